// The run time as the program runs it: the main frame's 100 ms timer under the real event loop,
// with the scripts' windows opened through the program's own UI services (real boxes, exec()).
#include "RunTimeRig.h"
#include "OperatorStop.h"
#include "UiDrive.h"
#include "FullDisk.h"
#include "ScriptedPrompt.h"
#include "PtyName.h"
#include "history/Tav_Alarm.h"
#include "history/Tav_Rekord.h"
#include "history/TpAlarmy.h"
#include "history/TpArchiw.h"
#include <QDir>
#include <QFileInfo>
#include "app/CMainFrame.h"
#include "app/MenuIds.h"
#include "app/TpTekstPkt.h"
#include "comm/XCloseCom.h"
#include "automation/TagProg.h"
#include "automation/TpProg.h"
#include "platform/UiServices.h"
#include "screens/Tav_Anim.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace {

TagFunArg* Arg(int kind, int32_t value)
{
    auto* a = new TagFunArg;
    a->Set(0, value, kind, QString());
    return a;
}
TagFunArg* Text(const QString& text)
{
    auto* a = new TagFunArg;
    a->Set(0, 0, ARG_TEKST, text);
    return a;
}
TagProgFun* Statement(int code, std::initializer_list<TagFunArg*> inputs, std::initializer_list<TagFunArg*> outputs)
{
    auto* s = new TagProgFun;
    s->SetCode(code);
    s->Inputs()->Clear();
    s->Outputs()->Clear();
    for (TagFunArg* a : inputs)
        s->AddInput(a);
    for (TagFunArg* a : outputs)
        s->AddOutput(a);
    return s;
}
// p := p + 1
TagProgFun* Increment(Adres p) { return Statement(1, {Arg(ARG_PUNKT, p), Arg(ARG_STALA, 1)}, {Arg(ARG_PUNKT, p)}); }
TagProgFun* While() { return Statement(34, {}, {}); }
TagProgFun* End() { return Statement(35, {}, {}); }

TagProg Script(const QString& name, bool cyclic, std::initializer_list<TagProgFun*> statements)
{
    TagProg script;
    script.SetName(name);
    script.SetParams(cyclic ? 1 : 0, 0);
    for (TagProgFun* s : statements)
        script.AddStatement(s);
    return script;
}

// The program's own UI services in force for the scope: real boxes and dialogs run by exec().
struct ProgramUi {
    UiServices* previous = UiServices::Install(nullptr);
    ~ProgramUi() { UiServices::Install(previous); }
};

// A run-time document with the main frame that start-up makes, its timer not yet started.
struct FrameTick : ::testing::Test {
    RunTimeRig rig;
    std::unique_ptr<CMainFrame> frame;
    QStringList calls;   // the sections' calls, while a box is open
    bool boxOpen = false;

    void SetUp() override
    {
        frame = std::make_unique<CMainFrame>(&rig.doc);
        frame->PreCreateWindow();
        ASSERT_EQ(frame->OnCreate(), 0);
        frame->InstallMenu(frame->LoadMenu(Cmd::IDR_MAINFRAME), 0);
        SectionCalls::SetListener([this](const QString& call) {
            if (boxOpen)
                calls << call;
        });
    }
    void TearDown() override
    {
        frame->StopCycleTimer();
        SectionCalls::SetListener(nullptr);
        rig.doc.StopRunTime();
        frame.reset();
    }
    // An alarm on a new point, with the alarm section's files beside the project.
    int Alarm(const QString& project, const char* pointName)
    {
        EXPECT_TRUE(QDir().mkpath(QFileInfo(project).dir().filePath(QStringLiteral("ALARMY"))));
        const int point = rig.Point(-1, 0, pointName);
        TpAlarmy& alarms = rig.doc.GetAlarms();
        alarms.Load(project);
        alarms.SetBeep({});
        Tav_Alarm a;
        Tav_Alarm::Settings settings = a.GetSettings();
        settings.point = point;
        settings.highCheck = 1;
        settings.highLimit = 10;
        a.SetSettings(settings);
        alarms.AddAlarm(a);
        return point;
    }
    // The alarm's point raised and gone at every alarm tick: its file is written all the time.
    void ToggleAtEveryAlarmTick(int point)
    {
        SectionCalls::SetListener([this, point](const QString& call) {
            if (call == QStringLiteral("alarms.Tick"))
                rig.doc.SetValue(point, (toggled ^= 50));
        });
    }
    int toggled = 0;
    // A cyclic script that shows "Wiadomość" with the text each time the point is set to 1.
    void MessageScript(int show, const QString& text)
    {
        auto* box = Statement(22, {Text(text)}, {});
        box->SetCondition(show, POR_ROWNY, 0, 0, 1, 0);
        rig.doc.GetScripts().AddScript(Script(QStringLiteral("okno"), true,
                                              {box, Statement(63, {Arg(ARG_STALA, 0)}, {Arg(ARG_PUNKT, show)})}));
    }

    // Turns the event loop for that long, the frame's timer running.
    static void Run(int ms)
    {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    }
};

// A cyclic script waits in its "Wiadomość" box for two seconds: meanwhile the frame's ticks go on
// and run everything else (the other scripts, the copy of block values into points, the
// once-a-second work), while the waiting script is not run again; answered, it goes on.
TEST_F(FrameTick, AScriptsMessageBoxHoldsNothingElse)
{
    // A block whose channel has no name: no polling thread, the test fills the buffer.
    const int channel = rig.Channel(1, QString());
    const int block = rig.Block(channel);
    const int copied = rig.Point(block, 100, "z_bloku");
    const int counter = rig.Point(-1, 0, "licznik");
    const int show = rig.Point(-1, 0, "pokaz");
    MessageScript(show, QStringLiteral("Pompa stoi"));
    rig.doc.GetScripts().AddScript(Script(QStringLiteral("licznik"), true, {Increment(counter)}));
    ASSERT_EQ(rig.doc.StartRunTime(), 1);
    rig.doc.SetValue(counter, 0);
    rig.doc.SetValue(show, 1);

    // The operator answers the box two seconds after it opened; what the ticks did meanwhile is
    // read just before.
    QList<const QWidget*> boxes;
    int counterAtOpen = -1, counterAtAnswer = -1;
    int32_t copiedAtAnswer = BRAK_WARTOSCI;
    QElapsedTimer open;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* shown = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!shown)
            return;
        if (!boxes.contains(shown)) {
            boxes << shown;
            boxOpen = true;
            open.start();
            counterAtOpen = rig.doc.GetValue(counter);
            rig.SetBuffer(block, 0, 1234);
            return;
        }
        if (open.elapsed() < 2000)
            return;
        counterAtAnswer = rig.doc.GetValue(counter);
        copiedAtAnswer = rig.doc.GetValue(copied);
        boxOpen = false;
        shown->button(QMessageBox::Ok)->click();
    });
    watch.start(20);
    {
        ProgramUi ui;
        frame->StartCycleTimer();
        Run(4000);
        frame->StopCycleTimer();
    }

    ASSERT_EQ(boxes.size(), 1);
    ASSERT_GE(counterAtOpen, 0);
    // Two seconds of 100 ms ticks; a loaded machine may drop some of them.
    EXPECT_GE(counterAtAnswer - counterAtOpen, 10);
    EXPECT_EQ(copiedAtAnswer, 1234);
    EXPECT_TRUE(calls.contains(QStringLiteral("alarms.Tick"))) << calls.join(u',').toStdString();
    EXPECT_TRUE(calls.contains(QStringLiteral("reports.Tick")));
    // The waiting script went on after its box, once.
    EXPECT_EQ(rig.doc.GetValue(show), 0);
    EXPECT_GT(rig.doc.GetValue(counter), counterAtAnswer);
}

// Scripts that would hold the window thread for minutes or hours: a loop that runs a looping
// script through "Uruchom skrypt", and a loop that compares two texts of 1 MiB. Each runs until the
// operator's "Przerwij", the frame's ticks going on meanwhile; the click ends it at once (no round
// after it), and the cyclic script stopped so is not run again until run time starts again.
TEST_F(FrameTick, HostileScriptsRunUntilTheOperatorStopsThem)
{
    const int counter = rig.Point(-1, 0, "licznik");
    const int same = rig.Point(-1, 0, "rowne");
    const int rounds = rig.Point(-1, 0, "rundy");
    TpTekstPkt& texts = rig.doc.GetTextPoints();
    const Adres a = ADR_TEKST + texts.Add();
    const Adres b = ADR_TEKST + texts.Add();
    const struct {
        const char* what;
        QStringList told;
        std::function<void(TpProg&)> add;
    } cases[] = {
        {"nested runs",
         {QStringLiteral("Skrypt \"wewnetrzna\" przerwany przez operatora"),
          QStringLiteral("Skrypt \"zewnetrzna\" przerwany przez operatora i wstrzymany do ponownego startu Run Time")},
         [&](TpProg& s) {
             s.AddScript(Script(QStringLiteral("zewnetrzna"), true,
                                {While(), Statement(25, {Arg(ARG_STALA, 2)}, {}), End()}));
             s.AddScript(Script(QStringLiteral("licznik"), true, {Increment(counter)}));
             s.AddScript(Script(QStringLiteral("wewnetrzna"), false, {While(), Increment(rounds), End()}));
         }},
        {"1 MiB texts",
         {QStringLiteral("Skrypt \"teksty\" przerwany przez operatora i wstrzymany do ponownego startu Run Time")},
         [&](TpProg& s) {
             s.AddScript(Script(QStringLiteral("teksty"), true,
                                {While(), Statement(58, {Arg(ARG_PUNKT, a), Arg(ARG_PUNKT, b)}, {Arg(ARG_PUNKT, same)}),
                                 Increment(rounds), End()}));
             s.AddScript(Script(QStringLiteral("licznik"), true, {Increment(counter)}));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const qsizetype journalBefore = rig.Journal().size();
        rig.doc.GetScripts().Reset();
        c.add(rig.doc.GetScripts());
        ASSERT_EQ(rig.doc.StartRunTime(), 1);
        const QString mib(1 << 20, QLatin1Char('x'));
        rig.doc.SetValueText(a, mib);
        rig.doc.SetValueText(b, mib);
        rig.doc.SetValue(counter, 0);
        rig.doc.SetValue(rounds, 0);

        // The operator stops the run once the ticks have gone on for a while inside it.
        int32_t roundsAtClick = -1;
        OperatorStop stop([&] { return rig.doc.GetValue(counter) >= 10; },
                          [&] { roundsAtClick = rig.doc.GetValue(rounds); });
        frame->StartCycleTimer();
        ASSERT_TRUE(UiDrive::WaitFor([&] { return stop.Clicks() > 0 && !OperatorStop::Shown(); }));
        // A second of ticks after the stop: the cycle goes on, the stopped script is left out.
        const int32_t counterAfter = rig.doc.GetValue(counter);
        Run(1000);
        frame->StopCycleTimer();
        stop.Stop();

        EXPECT_EQ(stop.Clicks(), 1);
        EXPECT_GT(roundsAtClick, 0);
        EXPECT_EQ(rig.doc.GetValue(rounds), roundsAtClick);
        EXPECT_GE(rig.doc.GetValue(counter), counterAfter + 5);
        EXPECT_EQ(rig.Journal().mid(journalBefore).filter(QStringLiteral("Skrypt")), c.told);
        rig.doc.StopRunTime();

        // Run time started again runs it again.
        ASSERT_EQ(rig.doc.StartRunTime(), 1);
        rig.doc.SetValue(rounds, 0);
        OperatorStop again;
        frame->StartCycleTimer();
        ASSERT_TRUE(UiDrive::WaitFor([&] { return again.Clicks() > 0 && !OperatorStop::Shown(); }));
        frame->StopCycleTimer();
        EXPECT_GT(rig.doc.GetValue(rounds), 0);
        rig.doc.StopRunTime();
    }
}

// A step of the tick that opens a window (here the views' refresh, whose update runs the ticks
// that come in the window's loop): the ticks inside leave that step out, so that it never runs
// inside itself, and run the rest, the once-a-second work included, on their own tick count.
TEST(RunTimeNesting, TheStepUnderWayIsLeftOutOfTheTicksInsideItsWindow)
{
    RunTimeRig rig;
    const int counter = rig.Point(-1, 0, "licznik");
    rig.doc.GetScripts().AddScript(Script(QStringLiteral("licznik"), true, {Increment(counter)}));
    ASSERT_EQ(rig.doc.StartRunTime(), 1);
    rig.doc.SetValue(counter, 0);
    bool opened = false;
    QStringList inside;
    rig.doc.SetViewHooks({nullptr, [&](int hint) {
                              rig.log << QStringLiteral("views %1").arg(hint);
                              if (opened)
                                  return;
                              opened = true;
                              const qsizetype from = rig.log.size();
                              for (int i = 0; i < 10; ++i)
                                  rig.doc.Cycle();
                              inside = rig.log.mid(from);
                          }});
    rig.doc.Cycle();
    ASSERT_TRUE(opened);
    EXPECT_EQ(inside.filter(QStringLiteral("views")), QStringList());
    EXPECT_EQ(inside.count(QStringLiteral("scripts.Tick")), 10);
    EXPECT_EQ(inside.count(QStringLiteral("alarms.Tick")), 1);
    EXPECT_EQ(rig.doc.GetValue(counter), 11);
    // Once the window is over, the step is taken again by every tick.
    rig.log.clear();
    rig.doc.Cycle();
    EXPECT_EQ(rig.log.filter(QStringLiteral("views")).size(), 1);
}

// A lost link found by a tick inside such a window neither stops nor restarts run time under the
// waiting step: the copy goes past it, and the first tick after the window begins the restart.
TEST(RunTimeNesting, ALostLinkIsLeftToTheTickAfterTheWindow)
{
    RunTimeRig rig;
    const int channel = rig.Channel(1);
    const int lost = rig.Block(channel, BLOK_REJESTR, 100, 2);
    const int other = rig.Block(rig.Channel(2, QStringLiteral("drugi")), BLOK_REJESTR, 200, 2, QStringLiteral("inny"));
    rig.Point(lost, 100, "a");
    const int c = rig.Point(other, 200, "c");
    rig.doc.GetNet().SetArchiveFromControllers(1);
    rig.doc.GetNet().SetLossParams(1, 90);
    ASSERT_EQ(rig.doc.StartRunTime(), 1);
    bool opened = false;
    int32_t copiedInside = BRAK_WARTOSCI;
    bool restartingInside = true;
    rig.doc.SetViewHooks({nullptr, [&](int) {
                              if (opened)
                                  return;
                              opened = true;
                              rig.doc.GetBlock(lost)->errorCount = 10;
                              rig.SetBuffer(other, 0, 77);
                              for (int i = 0; i < 3; ++i)
                                  rig.doc.Cycle();
                              copiedInside = rig.doc.GetValue(c);
                              restartingInside = rig.doc.IsRestartingRunTime();
                          }});
    rig.log.clear();
    rig.doc.Cycle();
    ASSERT_TRUE(opened);
    EXPECT_EQ(copiedInside, 77);
    EXPECT_FALSE(restartingInside);
    EXPECT_TRUE(rig.Only({"closing"}).isEmpty());
    EXPECT_EQ(rig.doc.IsRunTime(), 1);
    rig.doc.Cycle();
    EXPECT_EQ(rig.Only({"closing"}).size(), 1);
    EXPECT_TRUE(rig.Journal().contains(QStringLiteral("Brak komunikacji. Kanał: %1").arg(channel)));
}

}   // namespace

// A project on a file system that fills up, or turns read-only, while the frame's timer runs:
// the failing alarm file and the journal that cannot take its lines are each shown once in the
// window after a tick (the cycle goes on), not once per write; written again and failing anew,
// each is shown again.
TEST_F(FrameTick, WriteFailuresAndTheJournalsOwnAreShownOnceInTheWindow)
{
    for (const bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly ? "read-only" : "full");
        FullDisk disk(1024 * 1024);
        if (!disk.Mounted())
            GTEST_SKIP() << disk.Why().toStdString();
        const QString project = disk.File(QStringLiteral("p.v2p"));
        rig.doc.GetJournal().SetPath(project);
        const int point = Alarm(project, readOnly ? "temperatura2" : "temperatura");
        TpAlarmy& alarms = rig.doc.GetAlarms();
        const QString journal = disk.File(QStringLiteral("dziennik.txt"));
        const QString alarmFile = alarms.FilePath();
        ASSERT_EQ(rig.doc.StartRunTime(), 1);

        ScriptedPrompt prompt;
        const auto shown = [&](const QString& file) {
            return int(prompt.Texts().filter(QStringLiteral("Nie mogę zapisać pliku: ") + file).size());
        };
        // An alarm event at every alarm tick (raised, gone, raised...), for that long under the
        // frame's timer.
        ToggleAtEveryAlarmTick(point);
        const auto events = [&](int ms) {
            frame->StartCycleTimer();
            Run(ms);
            frame->StopCycleTimer();
        };
        const auto fail = [&] {
            if (readOnly) {
                ASSERT_TRUE(disk.SetReadOnly(true));
                return;
            }
            disk.LeaveFree(0);
            // The journal's last page still takes lines: the operator's go in until it is full.
            for (int i = 0; i < 200; ++i) {
                const qint64 before = QFileInfo(journal).size();
                rig.doc.WriteJournal(QStringLiteral("Otwarcie dostępu: operator %1").arg(i));
                if (QFileInfo(journal).size() == before)
                    break;
            }
        };
        const auto heal = [&] {
            if (readOnly)
                ASSERT_TRUE(disk.SetReadOnly(false));
            else
                disk.Empty();
            // A line that goes in: the journal is told anew when it fails again.
            rig.doc.WriteJournal(QStringLiteral("Zamknięto dostęp"));
        };

        events(1500);
        EXPECT_EQ(prompt.Texts(), QStringList());
        fail();
        events(4000);
        EXPECT_EQ(shown(journal), 1) << prompt.Texts().join(u'|').toStdString();
        EXPECT_EQ(shown(alarmFile), 1) << prompt.Texts().join(u'|').toStdString();
        // Written again, then failing anew: shown anew.
        heal();
        events(2000);
        EXPECT_EQ(shown(journal), 1);
        EXPECT_EQ(shown(alarmFile), 1);
        fail();
        events(3000);
        EXPECT_EQ(shown(journal), 2) << prompt.Texts().join(u'|').toStdString();
        EXPECT_EQ(shown(alarmFile), 2) << prompt.Texts().join(u'|').toStdString();
        heal();
        SectionCalls::SetListener(nullptr);
        rig.doc.StopRunTime();
        alarms.Reset();
    }
}

// The operator leaves run time ("Edytor") and, while the window that waits for the polling threads
// is up, a box comes from the cycle that goes on under it: a script's "Wiadomość", or the stop's own
// writes failing on a full disk. The waiting window deletes itself when its wait is over, with the
// box still up; the box stays until the operator answers it, and run time then ends.
enum class BoxSource { Script, FullDisk };
struct BoxOverClosingWindow : FrameTick, ::testing::WithParamInterface<BoxSource> {};

TEST_P(BoxOverClosingWindow, OutlivesIt)
{
    using Source = BoxSource;
    const Source source = GetParam();
    {
        std::unique_ptr<FullDisk> disk;
        if (source == Source::FullDisk) {
            disk = std::make_unique<FullDisk>(1024 * 1024);
            if (!disk->Mounted())
                GTEST_SKIP() << disk->Why().toStdString();
            ToggleAtEveryAlarmTick(Alarm(disk->File(QStringLiteral("p.v2p")), "temperatura"));
        }
        const int show = rig.Point(-1, 0, "pokaz");
        if (source == Source::Script)
            MessageScript(show, QStringLiteral("Pompa stoi"));
        rig.doc.SetValue(show, 0);
        ASSERT_EQ(rig.doc.StartRunTime(), 1);
        // The waiting window's first look at the threads: long enough for the box of the
        // once-a-second tick to come first.
        XCloseCom::SetTickInterval(3000);

        // The operator reads the box until the closing window has gone, then answers it.
        QPointer<QDialog> closing;
        bool closingSeen = false, boxOverGoneWindow = false, answered = false;
        QStringList texts;
        QElapsedTimer boxUp;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (!closingSeen) {
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (auto* c = qobject_cast<XCloseCom*>(w); c && c->isVisible()) {
                        closing = c;
                        closingSeen = true;
                        rig.doc.SetValue(show, 1);
                    }
            }
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            if (!boxUp.isValid()) {
                boxUp.start();
                texts << box->text();
            }
            if (closingSeen && !closing)
                boxOverGoneWindow = true;
            // A box that has nothing to outlive goes after a while, so that no case hangs.
            if (boxOverGoneWindow || boxUp.elapsed() > 10000) {
                boxUp.invalidate();
                answered = true;
                box->button(QMessageBox::Ok)->click();
            }
        });
        watch.start(20);
        {
            ProgramUi ui;
            frame->StartCycleTimer();
            Run(300);
            QTimer::singleShot(0, frame.get(), [&] {
                // The disk fills as the operator leaves run time: the alarm file's writes fail in
                // the ticks that run during the stop.
                if (disk)
                    disk->LeaveFree(0);
                frame->OnCommand(ID_EDYTOR);
            });
            for (int i = 0; i < 600 && rig.doc.IsRunTime(); ++i)
                Run(100);
            frame->StopCycleTimer();
        }
        watch.stop();
        XCloseCom::SetTickInterval(1000);
        SectionCalls::SetListener(nullptr);
        if (disk)
            rig.doc.GetAlarms().Reset();
        EXPECT_FALSE(rig.doc.IsRunTime());
        EXPECT_TRUE(closingSeen);
        EXPECT_TRUE(boxOverGoneWindow) << texts.join(u'|').toStdString();
        EXPECT_TRUE(answered);
        if (source == Source::Script)
            EXPECT_EQ(texts.value(0), QStringLiteral("Pompa stoi"));
        else
            EXPECT_TRUE(texts.value(0).startsWith(QStringLiteral("Nie mogę zapisać "))) << texts.join(u'|').toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(FrameTick, BoxOverClosingWindow, ::testing::Values(BoxSource::Script, BoxSource::FullDisk),
                         [](const ::testing::TestParamInfo<BoxSource>& info) {
                             return info.param == BoxSource::Script ? "ScriptMessage" : "WriteFailureOnAFullDisk";
                         });

namespace {

// The last page of a file on a full disk still takes bytes: filled up to `room` bytes, so that
// the program's next lines meet the full disk as lines longer than that would.
void FillLastPage(const QString& path, qint64 room = 0)
{
    QFile file(path);
    if (!file.open(QIODevice::Append))
        return;
    for (int i = 0; i < 8192 && file.write("\n", 1) == 1 && file.flush(); ++i) {
    }
    file.close();
    file.resize(file.size() - room);
}

}   // namespace

// A full disk under the frame's timer, up to and through the stop: every file that cannot be
// written is named in one box. The alarm history, which its section tells besides the failed
// write; the day files of a quarter, in the one box of their second; the journal, which tells its
// own failure, takes the stop's short line and fails again after it; the retained values the stop
// writes.
TEST_F(FrameTick, EachFailedFileIsNamedInOneBoxThroughTheRunAndItsStop)
{
    FullDisk disk(1024 * 1024);
    if (!disk.Mounted())
        GTEST_SKIP() << disk.Why().toStdString();
    const QString project = disk.File(QStringLiteral("p.v2p"));
    ASSERT_TRUE(QDir().mkpath(disk.File(QStringLiteral("ALARMY"))));
    ASSERT_TRUE(QDir().mkpath(disk.File(QStringLiteral("PROGRAMY"))));
    rig.doc.GetJournal().SetPath(project);
    rig.doc.GetScripts().Load(project);
    // The project's clock goes with the real one from 10:14:55: the quarter comes in the run.
    const qint64 offset = QDateTime(QDate(2026, 12, 16), QTime(10, 14, 55)).toMSecsSinceEpoch()
        - QDateTime::currentMSecsSinceEpoch();
    rig.doc.GetClock() = MTime([offset] { return QDateTime::currentMSecsSinceEpoch() + offset; });
    const int point = Alarm(project, "temperatura");
    TpAlarmy& alarms = rig.doc.GetAlarms();
    TpArchiw& archives = rig.doc.GetArchives();
    archives.Load(project);
    QStringList dayFiles;
    for (const char* name : {"p1", "p2", "p3"}) {
        Tav_Rekord record;
        record.SetPoint(rig.Point(-1, 0, name));
        archives.AddRecord(record);
        dayFiles << Tav_Rekord::DayFilePath(archives.GetDir(), QString::fromLatin1(name), false, 2026, 12, 16);
    }
    ASSERT_EQ(rig.doc.StartRunTime(), 1);

    ScriptedPrompt prompt;
    ToggleAtEveryAlarmTick(point);
    const auto events = [&](int ms) {
        frame->StartCycleTimer();
        Run(ms);
        frame->StopCycleTimer();
    };
    events(1500);
    ASSERT_EQ(prompt.Texts(), QStringList());
    disk.LeaveFree(0);
    // Room in the journal for the stop's short line, not for a line that names a file: the disk
    // is no less full for that line.
    FillLastPage(disk.File(QStringLiteral("dziennik.txt")), 60);
    FillLastPage(alarms.HistoryPath());
    events(7000);
    // "Pliki" / "Edytor" while the disk is still full; the boxes of the stop come after it.
    frame->OnCommand(Cmd::ID_EDYTOR);
    events(500);
    SectionCalls::SetListener(nullptr);

    const QStringList boxes = prompt.Texts();
    const auto named = [&](const QString& file) {
        return int(boxes.filter(QStringLiteral(": ") + file).size());
    };
    const std::string all = boxes.join(QStringLiteral(" | ")).toStdString();
    for (const QString& file : QStringList{disk.File(QStringLiteral("dziennik.txt")), alarms.FilePath(),
                                           alarms.HistoryPath(), rig.doc.GetScripts().ValuesPath()})
        EXPECT_EQ(named(file), 1) << file.toStdString() << "\n" << all;
    for (const QString& file : dayFiles)
        EXPECT_EQ(named(file), 1) << file.toStdString() << "\n" << all;
    EXPECT_EQ(boxes.filter(QStringLiteral(".m15")).size(), 1) << all;
}

namespace {

// A serial port whose device never answers: a pseudo-terminal whose other side only takes the
// requests, mapped to that COM number by a name of the test's own.
struct SilentDevice {
    int master = -1;
    int slave = -1;
    std::unique_ptr<PtyName> name;

    explicit SilentDevice(int com)
    {
        char terminal[128] = {};
        termios raw {};
        cfmakeraw(&raw);
        if (openpty(&master, &slave, terminal, &raw, nullptr) != 0)
            return;
        fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
        name = std::make_unique<PtyName>(QString::fromLocal8Bit(terminal));
        SettingsStore::WriteString(QStringLiteral("Porty"), QStringLiteral("COM%1").arg(com), name->Path());
    }
    ~SilentDevice()
    {
        name.reset();
        if (master >= 0)
            ::close(master);
        if (slave >= 0)
            ::close(slave);
    }
    bool Open() const { return master >= 0 && name && !name->Path().isEmpty(); }
    // A request has come (taken and left unanswered).
    bool Asked()
    {
        char buffer[256];
        bool asked = false;
        while (::read(master, buffer, sizeof buffer) > 0)
            asked = true;
        return asked;
    }
};

}   // namespace

// A retained counter that a cyclic script raises at every tick, with a polling thread that waits
// for a device that never answers when run time stops: the value the counter has once run time is
// over is the one the next start reads back, whether "Edytor" stops it (the cycle runs on while the
// threads end), the window is closed, or an end signal comes while the stop of "Edytor" waits (the
// program ends there: what is on disk then is what the next start reads).
TEST(RunTimeStopKeepsValues, TheLastTicksCountIsTheNextStartsCount)
{
    enum class Stop { Editor, Close, SignalInEditorsWait };
    const struct {
        const char* what;
        Stop stop;
    } cases[] = {
        {"Edytor", Stop::Editor},
        {"window closed", Stop::Close},
        {"end signal while Edytor waits", Stop::SignalInEditorsWait},
    };
    // The closing window's first look at the threads comes late: the ticks go on in its wait.
    XCloseCom::SetTickInterval(2000);
    struct Interval {
        ~Interval() { XCloseCom::SetTickInterval(1000); }
    } interval;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RunTimeRig rig;
        const int channel = rig.Channel(5);
        SilentDevice device(5);
        ASSERT_TRUE(device.Open());
        rig.doc.GetChannel(channel)->replyTimeout = 5000;
        const int block = rig.Block(channel);
        rig.doc.GetBlock(block)->pollPeriod = 1;
        rig.Point(block, 100, "z_urzadzenia");
        const int counter = rig.Point(-1, 0, "licznik");
        const QString project = rig.dir.filePath(QStringLiteral("p.v2p"));
        TpProg& scripts = rig.doc.GetScripts();
        scripts.Load(project);
        scripts.AddScript(Script(QStringLiteral("licznik"), true, {Increment(counter)}));
        rig.doc.SetModifiedFlag(false);
        auto frame = std::make_unique<CMainFrame>(&rig.doc);
        frame->PreCreateWindow();
        ASSERT_EQ(frame->OnCreate(), 0);
        frame->InstallMenu(frame->LoadMenu(Cmd::IDR_MAINFRAME), 0);
        ASSERT_EQ(rig.doc.StartRunTime(), 1);
        rig.doc.SetValue(counter, 0);

        // The signal's end while the closing window waits and the ticks have run on: the frame ends
        // as the program does, and the retained values on disk then are kept aside.
        const QString kept = rig.dir.filePath(QStringLiteral("kept.war"));
        int32_t atSignal = BRAK_WARTOSCI;
        int32_t atWindow = BRAK_WARTOSCI;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (c.stop != Stop::SignalInEditorsWait || atSignal != BRAK_WARTOSCI)
                return;
            bool waiting = false;
            for (QWidget* w : QApplication::topLevelWidgets())
                waiting = waiting || (qobject_cast<XCloseCom*>(w) && w->isVisible());
            if (!waiting)
                return;
            if (atWindow == BRAK_WARTOSCI)
                atWindow = rig.doc.GetValue(counter);
            if (rig.doc.GetValue(counter) < atWindow + 3)
                return;
            frame->OnDestroy();
            rig.doc.GetFileWorker().Drain();
            atSignal = rig.doc.GetValue(counter);
            QFile::copy(scripts.ValuesPath(), kept);
        });
        watch.start(20);

        int32_t atStop = BRAK_WARTOSCI;
        {
            ProgramUi ui;
            frame->StartCycleTimer();
            // The stop comes while the thread waits for the device's reply.
            ASSERT_TRUE(UiDrive::WaitFor([&] { return device.Asked(); }, {}, std::chrono::seconds(30)));
            FrameTick::Run(300);
            if (c.stop == Stop::Close)
                frame->close();
            else
                frame->OnCommand(Cmd::ID_EDYTOR);
            ASSERT_EQ(rig.doc.IsRunTime(), 0);
            frame->StopCycleTimer();
            atStop = rig.doc.GetValue(counter);
        }
        watch.stop();
        if (c.stop == Stop::SignalInEditorsWait) {
            ASSERT_NE(atSignal, BRAK_WARTOSCI);
            atStop = atSignal;
            ASSERT_TRUE(QFile::remove(scripts.ValuesPath()));
            ASSERT_TRUE(QFile::copy(kept, scripts.ValuesPath()));
        }
        ASSERT_GT(atStop, 0);

        ASSERT_EQ(rig.doc.StartRunTime(), 1);
        EXPECT_EQ(rig.doc.GetValue(counter), atStop);
        rig.doc.StopRunTime();
        frame.reset();
    }
}
