#pragma once
// The full plant of the run-time benchmarks, built into a document: 2048 points (values set
// directly, as polling would), 2048 archive records (half of them minute files, the rest
// quarter-hour files, a quarter of all with CSV lines), 2048 alarm definitions with about four
// events a second, 100 cyclic scripts of 20 statements and 20 hourly reports of 20 lines. With the
// screen: 500 value displays of the first 500 points and 4 trends of 8 archived pens each on the
// current screen (1280 x 1024). With a Modbus TCP device: one channel of 128 blocks of 16 holding
// registers, polled every 15 ticks.
// The project clock is simulated: 16.12.2026 10:59:00 at first, moved by the benchmark.
#include "../automation/ScriptTestProject.h"
#include "app/CVitrel2Doc.h"
#include "app/TpDziennik.h"
#include "app/TpLogIn.h"
#include "automation/TpProg.h"
#include "core/BlokRec.h"
#include "core/FormatPkt.h"
#include "core/KanalRec.h"
#include "history/TagTrend.h"
#include "history/Tav_Alarm.h"
#include "history/Tav_RapLn.h"
#include "history/Tav_Raport.h"
#include "history/Tav_Rekord.h"
#include "history/Tav_Trend.h"
#include "history/TpAlarmy.h"
#include "history/TpArchiw.h"
#include "history/TpRaporty.h"
#include "screens/Tav_Disp.h"

#include <QDateTime>
#include <QString>

namespace full_plant {

inline constexpr int kPoints = 2048;
inline constexpr int kDisplays = 500;
inline constexpr int kTrends = 4;
inline constexpr int kModbusBlocks = 128;

inline int64_t StartMs() { return QDateTime(QDate(2026, 12, 16), QTime(10, 59, 0)).toMSecsSinceEpoch(); }

// Points, archives, alarms, reports and scripts of the project "p.v2p" in the folder; the clock
// of the archives, alarms and reports reads *ms.
inline void Build(CVitrel2Doc& doc, const QString& folder, const int64_t* ms)
{
    doc.GetClock() = MTime([ms] { return *ms; });
    doc.AllocBaza();
    PktRec tpl;
    for (int i = 0; i < kPoints; ++i) {
        tpl.name = QStringLiteral("punkt_%1").arg(i);
        tpl.block = -1;
        tpl.format = FORMAT_2_MIEJSCA;
        doc.AddPoint(tpl, 1);
    }
    const QString project = folder + QStringLiteral("/p.v2p");
    doc.GetJournal().SetPath(project);
    doc.GetLogIn().SetJournalOn(1);

    TpArchiw& archives = doc.GetArchives();
    archives.Load(project);
    for (int i = 0; i < kPoints; ++i) {
        Tav_Rekord r;
        r.SetPoint(i);
        r.SetArch1(i % 2 == 0 ? 1 : 0);
        r.SetArch15(i % 2 == 0 ? 0 : 1);
        r.SetCsvOn(i % 4 == 0 ? 1 : 0);
        archives.AddRecord(r);
    }
    archives.Save();

    TpAlarmy& alarms = doc.GetAlarms();
    alarms.Load(project);
    alarms.SetClock([ms] { return *ms / 1000; });
    alarms.SetBeep({});
    for (int i = 0; i < kPoints; ++i) {
        Tav_Alarm a;
        Tav_Alarm::Settings s = a.GetSettings();
        s.point = i % 1900;   // the points the scripts write have none
        s.highCheck = 1;
        s.lowCheck = 1;
        s.highLimit = 1000;
        s.lowLimit = 100;
        a.SetSettings(s);
        alarms.AddAlarm(a);
    }
    alarms.Save();

    TpRaporty& reports = doc.GetReports();
    reports.Load(project);
    reports.SetClock([ms] { return *ms / 1000; });
    for (int r = 0; r < 20; ++r) {
        Tav_Raport report;
        report.SetName(QStringLiteral("Godzinowy%1").arg(r));
        report.SetTitle(QStringLiteral("Raport godzinowy %1").arg(r));
        report.SetMode(Tav_Raport::Automatic);
        report.SetPeriod(Tav_Raport::Hourly);
        for (int l = 0; l < 20; ++l) {
            Tav_RapLn line;
            line.SetLabel(QStringLiteral("Linia %1").arg(l));
            const bool archived = l % 2 == 0;
            line.SetKind(archived ? Tav_RapLn::FromArchive : Tav_RapLn::Current);
            line.SetPoint((r * 20 + l) * 2 % kPoints);
            line.SetAvg(archived);
            line.SetMax(archived);
            line.SetMin(archived);
            report.AddLine(line, -1);
        }
        reports.AddReport(report);
    }
    reports.Save();

    TpProg& scripts = doc.GetScripts();
    scripts.Load(project);
    const int codes[] = { 1, 2, 3, 4, 64, 59 };
    for (int s = 0; s < 100; ++s) {
        TagProg script;
        script.SetName(QStringLiteral("s%1").arg(s));
        script.SetParams(1, 0);
        for (int i = 0; i < 20; ++i) {
            const Adres a = Adres(1900 + (s + i) % 100);
            const Adres y = Adres(1900 + (s + i + 3) % 100);
            script.AddStatement(Statement(codes[(s + i) % 6], { Point(a), Const(3 + i % 5, i % 3) }, { Point(y) }));
        }
        scripts.AddScript(script);
    }
}

// The current screen: 500 displays of points 0..499 in a grid over the upper half, 4 trends of
// 8 minute-archived pens over the lower half.
inline void BuildScreen(CVitrel2Doc& doc)
{
    for (int i = 0; i < kDisplays; ++i) {
        const int x = (i % 25) * 51 + 2, y = (i / 25) * 25 + 2;
        auto* display = new Tav_Disp;
        display->SetRect(CRect(x, y, x + 48, y + 22));
        display->SetPoint(i);
        display->SetTypedText(QStringLiteral("----"));
        display->SetFrame(Tav_Disp::kSunkenFrame);
        display->SetBackColour(RGB(255, 255, 255 - i % 64));
        display->SetTextColour(0);
        doc.AddElement(display);
    }
    for (int t = 0; t < kTrends; ++t) {
        auto* trend = new Tav_Trend;
        const int x = (t % 2) * 640, y = 520 + (t / 2) * 250;
        trend->SetRect(CRect(x, y, x + 630, y + 240));
        trend->SetPeriod(0);
        for (int p = 0; p < Tav_Trend::kPens; ++p) {
            TagTrend* pen = trend->GetPen(p);
            pen->SetPoint((t * Tav_Trend::kPens + p) * 2);   // even points: minute archives
            pen->SetColor(RGB(40 * p, 255 - 30 * p, 60 * t));
            pen->SetDrawRanges(0);
        }
        doc.AddElement(trend);
    }
}

// A Modbus TCP device at 127.0.0.1:port: 128 blocks of 16 holding registers, no points of their own.
inline void BuildModbus(CVitrel2Doc& doc, int port)
{
    KanalRec c;
    c.name = QStringLiteral("tcp");
    c.target = KAN_SERWER_SIECIOWY;
    c.modbusTcp = 1;
    c.serverIp = QStringLiteral("127.0.0.1");
    c.tcpPort = port;
    const int channel = doc.AddChannel(c, 0, -1);
    for (int i = 0; i < kModbusBlocks; ++i) {
        BlokRec b;
        b.name = QStringLiteral("blok%1").arg(i);
        b.channel = uint8_t(channel);
        b.type = uint8_t(BLOK_REJESTR);
        b.start = uint16_t((i % 60) * 16);
        b.count = 16;
        doc.AddBlock(b, 0, -1);
    }
}

// Values for second n: mid-range, with alarm points crossing a limit each second; every display's
// text changes once a second.
inline void SetValues(CVitrel2Doc& doc, int64_t n)
{
    int32_t* v = doc.GetValues();
    for (int i = 0; i < 1900; ++i)
        v[i] = 500 + int32_t((n + i) % 7);
    for (int i = 1900; i < kPoints; ++i)
        v[i] = 100 + i % 50;
    // Two rise and the two of the second before return: four events a second.
    for (int k = 0; k < 2; ++k)
        v[(n * 2 + k) % 1900] = 2000;
}

}   // namespace full_plant
