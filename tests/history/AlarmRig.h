#pragma once
#include "QuietRoles.h"
#include "TzScope.h"
#include "core/FormatPkt.h"
#include "core/ui/BazaTestDocument.h"
#include "history/Tav_Alarm.h"
#include "history/TpAlarmy.h"
#include "platform/Cp1250.h"
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

// An alarm section over a real points table in a project folder of its own, on clocks the test
// sets: the project clock for the messages, the system clock for the once-a-second tick.
struct AlarmRoles : QuietRoles {
    BazaTestDocument doc;
    int64_t now = 1797417000;   // 16-12-2026 10:30:00 UTC
    QStringList journal;
    int64_t ProjectTime() override { return now; }
    void WriteJournal(const QString& text) override { journal << text; }
    int IsRunTime() const override { return 1; }
    ProjectValues& Project() override { return doc; }
};

struct AlarmRig {
    TzScope tz{"UTC"};
    QTemporaryDir dir;
    AlarmRoles roles;
    TpAlarmy alarms{roles, roles};
    int64_t system = 1000;
    int beeps = 0;
    QStringList reports;

    AlarmRig()
    {
        alarms.SetClock([this] { return system; });
        alarms.SetBeep([this] { ++beeps; });
        alarms.SetReport([this](const QString& t) { reports << t; });
        alarms.SetPath(ProjectPath());
    }
    QString ProjectPath() const { return dir.filePath(QStringLiteral("Projekt.v2p")); }
    QString Folder() const { return dir.filePath(QStringLiteral("ALARMY")); }

    // An internal point with the display format, its value set.
    int Point(const QString& name, int format, int32_t value)
    {
        const int p = roles.doc.Point(name, -1);
        roles.doc.db.GetPoint(p)->format = int16_t(format);
        Set(p, value);
        return p;
    }
    void Set(int point, int32_t value) { roles.doc.db.GetValues()[point] = value; }
    // One tick in the next second.
    void Tick(int64_t seconds = 1)
    {
        system += seconds;
        roles.now += seconds;
        alarms.Tick();
    }
    Tav_Alarm& First() { return *static_cast<Tav_Alarm*>(alarms.GetDefinitions()->Head()); }
    QStringList History() const
    {
        QFile f(dir.filePath(QStringLiteral("ALARMY/historia.alr")));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QStringList lines = Cp1250::Decode(f.readAll()).split('\n');
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }
};

inline Tav_Alarm MakeAlarm(int point, int high, int low, bool highCheck, bool lowCheck, int priority = 1)
{
    Tav_Alarm a;
    Tav_Alarm::Settings s;
    s.point = point;
    s.highLimit = high;
    s.lowLimit = low;
    s.highCheck = highCheck;
    s.lowCheck = lowCheck;
    s.priority = priority;
    a.SetSettings(s);
    return a;
}
