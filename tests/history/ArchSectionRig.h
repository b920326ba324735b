#pragma once
#include "QuietRoles.h"
#include "core/AddressSpace.h"
#include "core/AddressSpaceHooks.h"
#include "core/MTime.h"
#include "core/PointsDatabase.h"
#include "core/ProjectValues.h"
#include "history/TpArchiw.h"
#include <QStringList>
#include <atomic>
#include <memory>

// The archive section on a small project of its own: internal points "p0".."p<n-1>" (format 0),
// a clock the test sets, and the journal kept.
namespace arch_section {

struct SectionProject : ProjectValues, private AddressSpaceHooks {
    PointsDatabase db;
    int64_t ms = 0;
    MTime clock { [this] { return ms; } };
    std::atomic<int32_t> failedWrites { 0 };
    AddressSpace space { db, clock, *this, failedWrites };

    explicit SectionProject(int points = 8)
    {
        db.AllocBaza();
        db.SetPointCnt(points);
        for (int i = 0; i < points; ++i) {
            db.GetPoint(i)->name = QStringLiteral("p%1").arg(i);
            db.GetPoint(i)->block = -1;
        }
    }
    PointsDatabase& Database() override { return db; }
    AddressSpace& Values() override { return space; }

private:
    QString TextPointValue(Adres) const override { return QString(); }
    void SetTextPointValue(Adres, const QString&) override {}
    QString TextPointName(int) const override { return QString(); }
    QString OperatorName() const override { return QString(); }
    int32_t CurrentScreenNumber() const override { return 0; }
    int32_t NetworkSysVar(int) const override { return 0; }
    QString DatabaseItemName(int) const override { return QString(); }
    void SendToDevice(Adres) override {}
};

struct Roles : QuietRoles {
    SectionProject project;
    QStringList journal;
    int64_t ProjectTime() override { return project.ms / 1000; }
    void WriteJournal(const QString& text) override { journal << text; }
    ProjectValues& Project() override { return project; }
};

// A record of the point with the one-minute or the fifteen-minute file.
inline Tav_Rekord RecordOf(Roles& roles, int32_t point, bool oneMinute = false, int id = -1)
{
    Tav_Rekord record(&roles);
    record.SetPoint(point);
    record.SetArch1(oneMinute ? 1 : 0);
    record.SetArch15(oneMinute ? 0 : 1);
    record.SetId(id);
    return record;
}

}   // namespace arch_section
