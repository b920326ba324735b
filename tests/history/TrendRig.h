#pragma once
#include "QuietRoles.h"
#include "core/ui/BazaTestDocument.h"
#include "history/TagTrend.h"
#include "history/TpArchiw.h"
#include "history/TrendOwner.h"
#include "history/TrendServices.h"
#include "screens/TestElementHost.h"
#include <QDateTime>
#include <QDir>
#include <QTemporaryDir>
#include <array>
#include <gtest/gtest.h>
#include <vector>

// Trends over a small project: points "p0".."p15" (format 1), the archive section in a temporary
// folder, an element host that gives the project, and a trend owner whose period, window, plot
// and clock the test sets.
namespace trend_rig {

struct TrendRoles : QuietRoles {
    BazaTestDocument& doc;
    explicit TrendRoles(BazaTestDocument& d) : doc(d) {}
    ProjectValues& Project() override { return doc; }
};

struct TrendTestOwner : TrendOwner {
    int previewActive = 0;
    int32_t period = 2;
    int32_t fixedStart = 0;
    int32_t startHour = 0;
    COLORREF backColor = 0x7F0000;
    QDateTime windowStart;
    QDateTime windowEnd;
    CRect plot{0, 0, 62, 102};
    LogFont font = LogFont::Make(12, QStringLiteral("Arial"));
    TpArchiw* archives = nullptr;
    QDateTime now;

    int IsPreviewActive() const override { return previewActive; }
    int32_t GetPeriod() const override { return period; }
    int32_t GetFixedStart() const override { return fixedStart; }
    int32_t GetStartHour() const override { return startHour; }
    COLORREF GetBackColor() const override { return backColor; }
    QDateTime GetWindowStart() const override { return windowStart; }
    QDateTime GetWindowEnd() const override { return windowEnd; }
    const CRect& GetPlotRect() const override { return plot; }
    const LogFont& GetFont() const override { return font; }
    TpArchiw* TrendArchives() override { return archives; }
    QDateTime TrendNow() override { return now; }
};

inline QDateTime TrendAt(int y, int mo, int d, int h, int mi)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi), Qt::LocalTime);
}

// The element host with the trend services: this world's archives and clock.
struct TrendHost : TestElementHost, TrendServices {
    TpArchiw* archives = nullptr;
    QDateTime now;
    TpArchiw* TrendArchives() override { return archives; }
    QDateTime TrendNow() override { return now; }
    // How often a trend asked for every view to be refreshed.
    int viewUpdates = 0;
    void UpdateAllViews() override { ++viewUpdates; }
};

struct TrendWorld {
    BazaTestDocument doc;
    TrendRoles roles{doc};
    TrendHost host;
    QTemporaryDir dir;
    TpArchiw archives{roles, roles};
    TrendTestOwner owner;

    explicit TrendWorld(int points = 16)
    {
        doc.db.SetPointCnt(points);
        for (int i = 0; i < points; ++i) {
            doc.db.GetPoint(i)->name = QStringLiteral("p%1").arg(i);
            doc.db.GetPoint(i)->block = -1;
            doc.db.GetPoint(i)->format = 1;
        }
        host.project = &doc;
        host.runTime = 1;
        archives.Load(dir.filePath(QStringLiteral("projekt.v2p")));
        owner.archives = &archives;
        host.archives = &archives;
    }

    // A record of the point (one-minute or quarter-hour files).
    Tav_Rekord* Record(int32_t point, bool oneMinute = false)
    {
        Tav_Rekord record(&roles);
        record.SetPoint(point);
        record.SetArch1(oneMinute ? 1 : 0);
        record.SetArch15(oneMinute ? 0 : 1);
        archives.AddRecord(record);
        return archives.FindRecord(point);
    }
    // Rings hold base + i at their i-th oldest place; day-table slot k holds base + k.
    static void FillBuffers(Tav_Rekord& record, int32_t base)
    {
        ArchBlok block{};
        for (int i = 0; i < 3 * kArchRing; ++i)
            block[size_t(6 + i)] = base + i % kArchRing;
        for (int k = 0; k < kArchDayTable; ++k)
            block[size_t(6 + 3 * kArchRing + k)] = base + k;
        record.ImportBuffers(block);
    }
    // A day file of the point: value f(slot) in every slot of its kind.
    template <typename F>
    void WriteDay(Tav_Rekord& record, int y, int mo, int d, F f)
    {
        const int slotCount = record.IsArch1() ? kArchSlots1 : kArchSlots15;
        std::vector<int32_t> values(static_cast<size_t>(slotCount));
        for (int s = 0; s < slotCount; ++s)
            values[size_t(s)] = f(s);
        ASSERT_EQ(record.WriteDay(roles, archives.GetDir(), values.data(), y, mo, d), 1);
    }
    // A pen of this world's owner.
    void Attach(TagTrend& pen, int32_t point, int index = 0)
    {
        pen.SetOwner(&owner);
        pen.SetId(index);
        pen.SetPoint(point);
    }
};

}   // namespace trend_rig
