// The program itself, run as a child process on a plant that writes all the time, ended by
// SIGTERM, SIGINT or SIGHUP at a random moment of its first seconds (the first second's writes of
// every archive and report, the alarms' lines every second): what it had to write is on disk and
// the project is free, as when its window is closed, also with a box up and with a second signal
// while it ends.
#include "../automation/ScriptTestProject.h"
#include "app/CVitrel2Doc.h"
#include "app/TpLogIn.h"
#include "automation/TpProg.h"
#include "common/ReadAll.h"
#include "history/Tav_Alarm.h"
#include "history/Tav_RapLn.h"
#include "history/Tav_Raport.h"
#include "history/Tav_Rekord.h"
#include "history/TpAlarmy.h"
#include "history/TpArchiw.h"
#include "history/TpRaporty.h"
#include "platform/Cp1250.h"
#include "platform/FileWorker.h"
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <set>
#include <thread>

namespace {

// The plant's points: a counter of ticks, the seconds it makes (a tenth of it, so one more at every
// once-a-second step), their parity, and the archived points.
constexpr Adres kTicks = 0;
constexpr Adres kSeconds = 1;
constexpr Adres kParity = 2;
constexpr int kArchived = 600;
constexpr int kCounting = 400;   // alarm i rises once the seconds pass i: one a second
constexpr int kToggling = 500;   // all rise and return in turn: every second's lines
constexpr int kReports = 20;

// The project, saved by the program's own writers: the scripts count, the alarms follow the count,
// archives of a minute with their CSV lines, hourly reports of archive lines, the journal on. With
// `box`, a second script shows a message that nobody answers.
void BuildPlant(const QString& project, bool box)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(project).path()));
    CVitrel2Doc doc;
    ASSERT_EQ(doc.OnNewDocument(), 1);
    ASSERT_EQ(doc.OnNewDocument(), 1);
    PktRec tpl;
    tpl.block = -1;
    for (int i = 0; i < 3 + kArchived; ++i) {
        tpl.name = QStringLiteral("punkt_%1").arg(i);
        doc.AddPoint(tpl, 1);
    }
    doc.GetLogIn().SetJournalOn(1);

    TpArchiw& archives = doc.GetArchives();
    archives.Load(project);
    for (int i = 0; i < kArchived; ++i) {
        Tav_Rekord r;
        r.SetPoint(3 + i);
        r.SetArch1(1);
        r.SetArch15(0);
        r.SetCsvOn(1);
        archives.AddRecord(r);
    }
    TpAlarmy& alarms = doc.GetAlarms();
    alarms.Load(project);
    for (int i = 0; i < kCounting + kToggling; ++i) {
        Tav_Alarm a;
        Tav_Alarm::Settings s = a.GetSettings();
        s.point = i < kCounting ? kSeconds : kParity;
        s.highCheck = 1;
        s.highLimit = i < kCounting ? i : 0;
        s.highText = QStringLiteral("R%1").arg(i);
        a.SetSettings(s);
        alarms.AddAlarm(a);
    }
    TpRaporty& reports = doc.GetReports();
    reports.Load(project);
    for (int r = 0; r < kReports; ++r) {
        Tav_Raport report;
        report.SetName(QStringLiteral("Raport%1-").arg(r));
        report.SetMode(Tav_Raport::Automatic);
        report.SetPeriod(Tav_Raport::Hourly);
        for (int l = 0; l < 10; ++l) {
            Tav_RapLn line;
            line.SetKind(Tav_RapLn::FromArchive);
            line.SetPoint(3 + (r * 10 + l) % kArchived);
            line.SetAvg(true);
            report.AddLine(line, -1);
        }
        reports.AddReport(report);
    }
    TpProg& scripts = doc.GetScripts();
    scripts.Load(project);
    TagProg count;
    count.SetName(QStringLiteral("licznik"));
    count.SetParams(1, 0);
    count.AddStatement(Statement(1, {Point(kTicks), Const(1)}, {Point(kTicks)}));
    count.AddStatement(Statement(4, {Point(kTicks), Const(10)}, {Point(kSeconds)}));
    count.AddStatement(Statement(64, {Point(kSeconds), Const(2)}, {Point(kParity)}));
    scripts.AddScript(count);
    if (box) {
        TagProg message;
        message.SetName(QStringLiteral("komunikat"));
        message.SetParams(1, 0);
        message.AddStatement(Statement(22, {Literal(QStringLiteral("Nikt nie odpowie"))}, {}));
        scripts.AddScript(message);
    }
    ASSERT_EQ(doc.DoSave(project), 1);
    // The count starts at 0.
    std::fill(doc.GetValues(), doc.GetValues() + 3, 0);
    ASSERT_EQ(scripts.SaveValues(), 1);
    doc.GetFileWorker().Drain();
}

// The program on the project, with a home of its own.
struct ChildProgram {
    QProcess process;

    ChildProgram(const QString& project, const QString& home)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
        env.insert(QStringLiteral("XDG_STATE_HOME"), home + QStringLiteral("/state"));
        const QString runtime = home + QStringLiteral("/run");
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(QStringLiteral(VITREL2_PROGRAM), {project});
    }
    ~ChildProgram()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(30000);
        }
    }
    void Signal(int signal) { ::kill(pid_t(process.processId()), signal); }
};

// The journal's line of run time's start, as the journal holds it.
const QByteArray kStarted = Cp1250::Encode(QStringLiteral("Początek programu"));

QByteArray JournalOf(const QString& folder) { return ReadAll(folder + QStringLiteral("/dziennik.txt")); }

// Waits for the journal to hold the text (the program's start can be slow on a loaded machine).
bool JournalHolds(const QString& folder, const QByteArray& text, ChildProgram& program)
{
    for (int i = 0; i < 1200; ++i) {
        if (JournalOf(folder).contains(text))
            return true;
        if (program.process.state() == QProcess::NotRunning)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

QStringList FilesBelow(const QString& folder, const QString& pattern)
{
    QStringList found;
    QDirIterator it(folder, {pattern}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        found << QFileInfo(it.next()).completeBaseName();
    return found;
}

// What the ended program left: the run was stopped, everything it had decided to write is on
// disk, and the project opens again here (its lock is free).
void ExpectEndedInOrder(const QString& folder, const QString& project)
{
    const QByteArray journal = JournalOf(folder);
    EXPECT_EQ(journal.count(kStarted), 1) << journal.toStdString();
    EXPECT_TRUE(journal.endsWith("Zamykanie programu\n\r\n")) << journal.right(300).toStdString();

    QProcess probe;
    probe.start(QStringLiteral(VITREL2_LOCK_HOLDER), {QStringLiteral("try"), folder});
    ASSERT_TRUE(probe.waitForFinished(30000));
    EXPECT_EQ(probe.readAllStandardOutput().trimmed(), QByteArray("wolny"));

    CVitrel2Doc doc;
    ASSERT_EQ(doc.OnNewDocument(), 1);
    ASSERT_EQ(doc.OnNewDocument(), 1);
    ASSERT_EQ(doc.OnOpenDocument(project), 1);
    doc.GetFileWorker().Drain();
    // The values as run time's stop saved them.
    doc.GetScripts().LoadValues();
    const int32_t ticks = doc.GetValues()[kTicks];
    const int32_t seconds = doc.GetValues()[kSeconds];
    ASSERT_GE(ticks, 0);
    ASSERT_EQ(seconds, ticks / 10);

    // A rise names its alarm; a return names only the point. The counting alarms rise once and
    // never return; the toggling ones rise and return all together.
    std::set<int> risen;
    std::map<int, int> rises;
    int returns = 0;
    const QRegularExpression named(QStringLiteral("^A .*  R(\\d+)$"));
    for (const QByteArray& line : ReadAll(folder + QStringLiteral("/ALARMY/historia.alr")).split('\n')) {
        if (line.endsWith("Stan Normalny")) {
            ++returns;
            continue;
        }
        const QRegularExpressionMatch m = named.match(QString::fromLatin1(line));
        if (!m.hasMatch())
            continue;
        const int alarm = m.captured(1).toInt();
        if (alarm < kCounting)
            risen.insert(alarm);
        else
            ++rises[alarm];
    }
    // Alarm i rose at the first once-a-second step that saw the seconds past i; the step of the
    // last second may have been the program's last, or (a step in the same second of the clock
    // as the one before does nothing) not.
    for (int i = 0; i + 1 < std::min(seconds, kCounting); ++i)
        EXPECT_TRUE(risen.count(i)) << "the rise of alarm " << i << " is not in the history; seconds " << seconds;
    EXPECT_TRUE(risen.empty() || *risen.rbegin() < seconds) << "seconds " << seconds;
    const int toggles = rises.empty() ? 0 : rises.begin()->second;
    for (int i = kCounting; i < kCounting + kToggling; ++i)
        ASSERT_EQ(rises[i], toggles) << "alarm " << i;
    ASSERT_EQ(returns % kToggling, 0) << returns;
    ASSERT_TRUE(returns / kToggling == toggles || returns / kToggling + 1 == toggles) << returns << ", " << toggles;
    // The alarm file, written after each second's lines, agrees with them: every alarm's last line
    // is its state.
    int i = 0;
    for (Tav_Element* e : *doc.GetAlarms().GetDefinitions()) {
        const bool active = static_cast<Tav_Alarm*>(e)->IsActive();
        if (i < kCounting)
            EXPECT_EQ(active, risen.count(i) == 1) << "alarm " << i;
        else
            EXPECT_EQ(active, returns / kToggling < toggles) << "alarm " << i;
        ++i;
    }
    // The first second's writes, handed to the file worker at once: every record's day file and
    // CSV file, every report with its state; once that second's step has run (its seconds are
    // counted, its first file or its alarm lines are there).
    const bool stepRan = seconds > 0 || toggles > 0 || !risen.empty()
        || !QDir(folder + QStringLiteral("/ARCHIWUM")).entryList({QStringLiteral("ROK_*")}, QDir::Dirs).isEmpty();
    if (!stepRan)
        return;
    const QStringList dayFiles = FilesBelow(folder + QStringLiteral("/ARCHIWUM"), QStringLiteral("*.m1"));
    const QStringList csvFiles = FilesBelow(folder + QStringLiteral("/CSV"), QStringLiteral("*.csv"));
    for (int p = 3; p < 3 + kArchived; ++p) {
        const QString name = QStringLiteral("punkt_%1").arg(p);
        EXPECT_TRUE(dayFiles.contains(name)) << name.toStdString();
        EXPECT_TRUE(csvFiles.contains(name)) << name.toStdString();
    }
    // A report's file: its name and the hour.
    const QStringList reportFiles = FilesBelow(folder + QStringLiteral("/RAPORTY"), QStringLiteral("*.rap"));
    for (int r = 0; r < kReports; ++r) {
        const QString name = QStringLiteral("Raport%1-").arg(r);
        EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/RAPORTY/") + name + QStringLiteral(".rpx")))
            << name.toStdString();
        EXPECT_TRUE(std::any_of(reportFiles.begin(), reportFiles.end(),
                                [&](const QString& f) { return f.startsWith(name); }))
            << name.toStdString();
    }
}

// Waits for the first second's writes to begin: the first date folder of the archives.
bool WritesBegun(const QString& folder, ChildProgram& program)
{
    const QDir archives(folder + QStringLiteral("/ARCHIWUM"));
    for (int i = 0; i < 30000; ++i) {
        if (!archives.entryList({QStringLiteral("ROK_*")}, QDir::Dirs).isEmpty())
            return true;
        if (program.process.state() == QProcess::NotRunning)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

struct Round {
    const char* what;
    int signal;
    bool box;
    bool inWrites;   // in the first second's writes; else anywhere in the first seconds
    int second;      // a second signal once the first end is under way; 0 none
};

}   // namespace

TEST(EndOnSignal, WhatWasDecidedIsOnDiskAndTheProjectFree)
{
    const Round rounds[] = {
        {"SIGTERM in the writes", SIGTERM, false, true, 0},
        {"SIGINT in the writes", SIGINT, false, true, 0},
        {"SIGHUP in the writes", SIGHUP, false, true, 0},
        {"SIGTERM", SIGTERM, false, false, 0},
        {"SIGTERM in the writes, a box up", SIGTERM, true, true, 0},
        {"SIGINT, a box up", SIGINT, true, false, 0},
        {"SIGTERM in the writes, then SIGINT while it ends", SIGTERM, false, true, SIGINT},
        {"SIGHUP, a box up, then SIGTERM while it ends", SIGHUP, true, false, SIGTERM},
    };
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE(seed);
    std::mt19937 random(seed);
    QTemporaryDir templates;
    for (const bool box : {false, true})
        BuildPlant(templates.filePath(box ? QStringLiteral("box/z.v2p") : QStringLiteral("plain/z.v2p")), box);
    for (const Round& round : rounds) {
        SCOPED_TRACE(round.what);
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("plant"));
        const QString from = templates.filePath(round.box ? QStringLiteral("box") : QStringLiteral("plain"));
        for (QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
            const QString file = it.next();
            const QString to = folder + QLatin1Char('/') + QDir(from).relativeFilePath(file);
            QDir().mkpath(QFileInfo(to).path());
            ASSERT_TRUE(QFile::copy(file, to));
        }
        const QString project = folder + QStringLiteral("/z.v2p");
        QDir().mkpath(dir.filePath(QStringLiteral("home")));
        ChildProgram program(project, dir.filePath(QStringLiteral("home")));
        ASSERT_TRUE(program.process.waitForStarted(30000));
        ASSERT_TRUE(JournalHolds(folder, kStarted, program)) << "run time never began";
        if (round.inWrites)
            ASSERT_TRUE(WritesBegun(folder, program)) << "the first second's writes never began";
        std::this_thread::sleep_for(std::chrono::milliseconds(random() % (round.inWrites ? 60 : 3500)));
        program.Signal(round.signal);
        if (round.second) {
            ASSERT_TRUE(JournalHolds(folder, "Zamykanie programu", program)) << "the end never began";
            program.Signal(round.second);
        }
        ASSERT_TRUE(program.process.waitForFinished(120000)) << "the program did not end";
        EXPECT_EQ(program.process.exitStatus(), QProcess::CrashExit);
        ExpectEndedInOrder(folder, project);
    }
}
