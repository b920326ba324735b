#pragma once
#include "ArchSectionRig.h"
#include "TzScope.h"
#include "history/Tav_RapLn.h"
#include "history/Tav_Raport.h"
#include "history/TpRaporty.h"
#include <QDateTime>
#include <QTemporaryDir>
#include <QtEndian>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <tuple>
#include "platform/FileWorker.h"
#include <vector>

// Reports over a small project whose archive days the test writes itself, with a project clock
// the test sets.
namespace report_rig {

struct ReportRoles : arch_section::Roles {
    std::set<int32_t> archived;
    std::map<std::tuple<int32_t, int, int, int>, std::vector<int32_t>> days;
    int reads = 0;
    // Another station's reports by name, the requests made of it, and the wait cursor's turns.
    std::map<QString, QByteArray> remote;
    QStringList asked;
    QList<bool> busy;

    std::optional<QByteArray> RequestReport(const QString& name, const QString& server, int year, int month,
                                            int day) override
    {
        asked << QStringLiteral("%1@%2 %3-%4-%5").arg(name, server).arg(year).arg(month).arg(day);
        const auto it = remote.find(name);
        if (it == remote.end())
            return std::nullopt;
        return it->second;
    }
    void ShowBusy(bool on) override { busy << on; }
    // The run time's file worker, when the test gives one.
    FileWorker* worker = nullptr;
    FileWorker* Files() override { return worker; }

    bool HasArchive(int32_t point) const override { return archived.count(point) != 0; }
    bool ReadArchiveDay(int32_t point, int32_t* values, int year, int month, int day) override
    {
        ++reads;
        const auto it = days.find({ point, year, month, day });
        if (!archived.count(point) || it == days.end())
            return false;
        for (int k = 0; k < 1440; ++k)
            if (it->second[size_t(k)] != BRAK_WARTOSCI)
                values[k] = it->second[size_t(k)];
        return true;
    }
    // The point's days as they stand, read wherever the report is finished.
    ArchiveDayReader DayReaderOf(int32_t point) override
    {
        if (!archived.count(point))
            return [](int32_t*, int, int, int) { return false; };
        std::map<std::tuple<int, int, int>, std::vector<int32_t>> mine;
        for (const auto& [key, v] : days)
            if (std::get<0>(key) == point)
                mine[{ std::get<1>(key), std::get<2>(key), std::get<3>(key) }] = v;
        return [mine](int32_t* values, int year, int month, int day) {
            const auto it = mine.find({ year, month, day });
            if (it == mine.end())
                return false;
            for (int k = 0; k < 1440; ++k)
                if (it->second[size_t(k)] != BRAK_WARTOSCI)
                    values[k] = it->second[size_t(k)];
            return true;
        };
    }
    // Every minute of the day holds base + its minute number.
    void FillDay(int32_t point, int year, int month, int day, int32_t base)
    {
        archived.insert(point);
        std::vector<int32_t> v(1440);
        for (int k = 0; k < 1440; ++k)
            v[size_t(k)] = base + k;
        days[{ point, year, month, day }] = v;
    }
    std::vector<int32_t>& Day(int32_t point, int year, int month, int day)
    {
        archived.insert(point);
        auto& v = days[{ point, year, month, day }];
        if (v.empty())
            v.assign(1440, BRAK_WARTOSCI);
        return v;
    }
    void SetFormat(int32_t point, int format) { project.db.GetPoint(point)->format = int16_t(format); }
    void SetName(int32_t point, const QString& name) { project.db.GetPoint(point)->name = name; }
    void SetValue(int32_t point, int32_t v) { project.space.SetValue(point, v); }
    int32_t Value(int32_t point) { return project.space.GetValue(point); }
    // The project clock at that local time.
    void SetTime(int64_t t) { project.ms = t * 1000; }
};

// Seconds since 1970 of a local date and time.
inline int64_t ReportTime(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s)).toSecsSinceEpoch();
}

// Little-endian packing of hand-built fixtures.
struct RecordBytes {
    QByteArray data;
    RecordBytes& i32(int32_t v)
    {
        char b[4];
        qToLittleEndian<int32_t>(v, b);
        data.append(b, 4);
        return *this;
    }
    RecordBytes& i64(int64_t v)
    {
        char b[8];
        qToLittleEndian<int64_t>(v, b);
        data.append(b, 8);
        return *this;
    }
    // A text line in code page 1250.
    RecordBytes& line(const QByteArray& cp1250)
    {
        data += cp1250;
        data += '\n';
        return *this;
    }
};

// A section in a project of its own with a system clock the test sets; the project clock runs
// with it.
struct ReportSection {
    TzScope tz { "Europe/Warsaw" };
    QTemporaryDir dir;
    QString base = dir.path();   // the project's folder; a test may move it before Restart()
    ReportRoles roles;
    int64_t now = 0;
    std::unique_ptr<TpRaporty> reports;

    ReportSection() { Restart(); }
    // A new section over the same project folder, as after a program restart.
    void Restart()
    {
        reports = std::make_unique<TpRaporty>(roles, roles, roles);
        reports->SetClock([this] { return now; });
        reports->Load(Project());
    }
    QString Project() const { return base + QStringLiteral("/Projekt.v2p"); }
    QString Folder() const { return base + QStringLiteral("/RAPORTY"); }
    QString Day(int y, int m, int d) const { return Folder() + QStringLiteral("/ROK_%1/MSC_%2/DZN_%3/").arg(y).arg(m).arg(d); }
    void At(int64_t t)
    {
        now = t;
        roles.SetTime(t);
        reports->Tick();
    }
    Tav_Raport& Add(Tav_Raport report)
    {
        reports->AddReport(report);
        return *reports->FindById(report.GetKey());
    }
};

inline Tav_Raport Automatic(const char* name, int period, int startHour = 6, int dayCount = 1)
{
    Tav_Raport r;
    r.SetName(QString::fromUtf8(name));
    r.SetMode(Tav_Raport::Automatic);
    r.SetPeriod(period);
    r.SetStartHour(startHour);
    r.SetDayCount(dayCount);
    return r;
}

}   // namespace report_rig
