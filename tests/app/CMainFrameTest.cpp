/*
 * Tests the main window together with its document: where the window opens, which bars and menus
 * each mode shows, which handler receives a command, and what the cycle timer does while steps
 * fail or windows stand open. The fixture makes a new default project and a frame on it; tests
 * then change the mode through the document or a command and read the result back from the frame's
 * widgets. Settings, the modem service and the keyboard light folder outlive a single frame, so
 * tests that change them put them back. Timer tests replace the cycle with a lambda and either
 * call OnTimer by hand, which makes ticks countable, or run a real event loop and allow slack in
 * the timing.
 */
#include "app/CMainFrame.h"
#include "app/CVitrel2Doc.h"
#include "app/MenuIds.h"
#include "app/ToolbarIcons.h"
#include "app/TpDefault.h"
#include "app/TpDziennik.h"
#include "app/TpLogIn.h"
#include "automation/TagMenu.h"
#include "automation/TpMenu.h"
#include "comm/Tav_Link.h"
#include "comm/TpNet.h"
#include "history/Tav_Alarm.h"
#include "history/TpAlarmy.h"
#include "history/TpArchiw.h"
#include "common/RunTimeWindowAnswers.h"
#include "common/ScriptedPrompt.h"
#include "TopEntries.h"
#include "platform/KeyboardLocks.h"
#include "platform/Paths.h"
#include "platform/SettingsStore.h"
#include "screens/CVitrel2View.h"
#include <QStatusBar>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QAction>
#include <QDialog>
#include <QDir>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <new>
#include <stdexcept>

using namespace Cmd;

namespace {

const QString kSection = QStringLiteral("Ustawienia");
// The order is x, y, width, height. The tests address these keys by index, so the clipping cases
// and the closing test both depend on it.
const QStringList kPlacementKeys = {QStringLiteral("Pozycja okna X"), QStringLiteral("Pozycja okna Y"),
                                    QStringLiteral("Rozmiar okna X"), QStringLiteral("Rozmiar okna Y")};

// The stored placement outlives a frame, so it is removed both before and after use; a leftover
// value would move the next frame away from its first-start position.
void ClearPlacement()
{
    for (const QString& key : kPlacementKeys)
        SettingsStore::Remove(kSection, key);
}

// A document with its default project and a frame made as start-up makes it, with the run-time
// windows answered at once.
struct CMainFrameTest : ::testing::Test {
    // Declared first and therefore destroyed last: members go in reverse order, so the frame goes
    // before the document it points to, and both go while the window answers are still in place.
    RunTimeWindowAnswers windows;
    CVitrel2Doc doc;
    std::unique_ptr<CMainFrame> frame;

    // The placement is cleared before the frame exists because PreCreateWindow takes the position
    // from the settings. The document must have its project before the frame is created on it, and
    // a fatal assertion here keeps the test body from running on a half-made window.
    void SetUp() override
    {
        ClearPlacement();
        ASSERT_EQ(doc.OnNewDocument(), 1);
        frame = std::make_unique<CMainFrame>(&doc);
        frame->PreCreateWindow();
        ASSERT_EQ(frame->OnCreate(), 0);
        frame->InstallMenu(frame->LoadMenu(IDR_MAINFRAME), 0);
    }
    // The frame goes first, so that clearing the keys is the last thing to touch the stored
    // placement.
    void TearDown() override
    {
        frame.reset();
        ClearPlacement();
    }
    // The flag is set before SetMenusForMode, because that call announces whatever mode the flag
    // holds at that moment. In the opposite order the frame would be told of the editor again and
    // keep its menu and toolbar.
    void EnterRunTime()
    {
        doc.SetRunTimeFlag(1);
        doc.SetMenusForMode();
        doc.StartRunTime();
    }
};

// Each case stores a placement, lets a fresh frame read it and compares the resulting rectangle.
// Position and size are corrected separately: a window at -8, -8 of 300 by 200 moves to 0, 0 but
// keeps its size, while sizes of 0 and -5 fall back to 800 by 600, or to the screen where that is
// smaller.
TEST_F(CMainFrameTest, PlacementIsClippedToTheScreen)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    struct Case {
        const char* what;
        std::vector<int> stored;   // x, y, width, height; empty: nothing stored
        QRect expected;
    };
    const Case cases[] = {
        {"first start", {}, QRect(0, 0, std::min(800, screen.width()), std::min(600, screen.height()))},
        {"kept as stored", {10, 20, 300, 200}, QRect(10, 20, 300, 200)},
        {"wider and taller than the screen", {0, 0, screen.width() + 500, screen.height() + 1},
         QRect(0, 0, screen.width(), screen.height())},
        {"closed maximised", {-8, -8, 300, 200}, QRect(0, 0, 300, 200)},
        {"beyond the screen", {screen.width() + 1, screen.height() + 1, 300, 200}, QRect(0, 0, 300, 200)},
        {"damaged sizes", {0, 0, 0, -5}, QRect(0, 0, std::min(800, screen.width()), std::min(600, screen.height()))},
    };
    for (const Case& c : cases) {
        ClearPlacement();
        // The first start has an empty list, so the loop writes nothing and the frame has to
        // manage without stored keys.
        for (size_t i = 0; i < c.stored.size(); ++i)
            SettingsStore::WriteInt(kSection, kPlacementKeys[int(i)], c.stored[i]);
        // A local frame without a document hides the fixture's one here. PreCreateWindow alone is
        // under test, so the window is neither created further nor shown.
        CMainFrame frame(nullptr);
        frame.PreCreateWindow();
        // The primary screen need not start at 0, 0 on a desktop with several screens, so its
        // corner is subtracted before comparing. The window has not been shown, so its geometry is
        // still the restored one although the maximised state is already set.
        EXPECT_EQ(QRect(frame.pos() - screen.topLeft(), frame.size()), c.expected) << c.what;
        EXPECT_TRUE(frame.windowState() & Qt::WindowMaximized) << c.what;
    }
    ClearPlacement();
}

TEST_F(CMainFrameTest, ClosingStoresThePlacementAndStopsTheTimer)
{
    // The frame starts maximised; that state has to go first for the position and size set below
    // to be the ones that count.
    frame->setWindowState(Qt::WindowNoState);
    frame->move(30, 40);
    frame->resize(320, 240);
    frame->show();
    frame->StartCycleTimer();
    EXPECT_EQ(frame->TimerId(), 1u);
    EnterRunTime();
    ASSERT_EQ(doc.IsRunTime(), 1);

    // close() returns true only when the close event was accepted. One close must stop the timer,
    // leave run time and write all four keys, which the checks below take in turn.
    EXPECT_TRUE(frame->close());
    EXPECT_EQ(frame->TimerId(), 0u);
    EXPECT_EQ(doc.IsRunTime(), 0);
    // The position is compared with what the frame reports and not with 30 and 40, because a
    // window manager may place the window elsewhere. The size must be exactly as set, and the
    // default of -1 exposes a key that was not written.
    EXPECT_EQ(SettingsStore::GetInt(kSection, kPlacementKeys[0], -1), frame->x());
    EXPECT_EQ(SettingsStore::GetInt(kSection, kPlacementKeys[1], -1), frame->y());
    EXPECT_EQ(SettingsStore::GetInt(kSection, kPlacementKeys[2], -1), 320);
    EXPECT_EQ(SettingsStore::GetInt(kSection, kPlacementKeys[3], -1), 240);
}

// A modified document puts one question, and Cancel must stop the close altogether: close()
// returns false and the window stays visible. The answer is queued beforehand because the question
// is asked inside close().
TEST_F(CMainFrameTest, ClosingAsksTheDocumentFirst)
{
    frame->show();
    doc.SetModifiedFlag();
    ScriptedPrompt prompt;
    prompt.Queue(Prompt::AnswerCancel);
    EXPECT_FALSE(frame->close());
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(prompt.Requests().size(), 1u);
    // The document is left unmodified so that nothing after this point can ask the question again.
    doc.SetModifiedFlag(false);
}

// ---- Bars ----

TEST_F(CMainFrameTest, ToolbarsHoldTheirButtonsAndStayHiddenUntilAModeIsChosen)
{
    // The vectors are compared element by element, so the order of the buttons is checked as well
    // as their ids.
    EXPECT_EQ(CMainFrame::ButtonIds(frame->MainToolBar()),
              (std::vector<int>{57603, 0, 32843, 32844, 0, 32847, 0, 32866, 32865, 32867, 0, 33460, 33461, 0,
                                57607, 0, 32779, 0, 57664, 57669}));
    EXPECT_EQ(CMainFrame::ButtonIds(frame->RunTimeToolBar()), (std::vector<int>{57607, 32773, 32856, 32851, 32886}));
    // The alignment bar is a floating window around a toolbar, so its buttons are read from the
    // QToolBar found inside it. findChild gives null when there is none, hence the fatal check
    // before use.
    auto* align = frame->AlignmentBar()->findChild<QToolBar*>();
    ASSERT_NE(align, nullptr);
    EXPECT_EQ(CMainFrame::ButtonIds(align), (std::vector<int>{32857, 32858, 32859, 32860, 33400, 33401, 33402, 33403,
                                                              33419, 33420, 33464, 33465}));
    EXPECT_EQ(frame->AlignmentBar()->windowTitle(), "Wyrównania");
    EXPECT_TRUE(frame->AlignmentBar()->isFloating());
    // isHidden is asked and not isVisible: the frame itself has not been shown, so isVisible would
    // be false for every bar and prove nothing.
    EXPECT_TRUE(frame->MainToolBar()->isHidden());
    EXPECT_TRUE(frame->RunTimeToolBar()->isHidden());
    EXPECT_TRUE(frame->AlignmentBar()->isHidden());

    // Every button has a picture of its own, 16 by 15.
    for (QToolBar* bar : {frame->MainToolBar(), frame->RunTimeToolBar(), align}) {
        for (QAction* a : bar->actions()) {
            if (a->isSeparator())
                continue;
            // QIcon does not enlarge a picture to the size asked for, so a source smaller than 16
            // by 15 fails the size check below.
            const QImage picture = a->icon().pixmap(QSize(16, 15)).toImage();
            ASSERT_FALSE(picture.isNull()) << a->data().toInt();
            EXPECT_EQ(picture.size(), QSize(16, 15)) << a->data().toInt();
            // Counts the pixels that are not fully transparent. Of the 240 in a 16 by 15 picture
            // more than 10 must be drawn, which tells a real icon from an empty one of the right
            // size.
            int drawn = 0;
            for (int y = 0; y < picture.height(); ++y)
                for (int x = 0; x < picture.width(); ++x)
                    drawn += qAlpha(picture.pixel(x, y)) > 0;
            EXPECT_GT(drawn, 10) << a->data().toInt();
            EXPECT_FALSE(a->toolTip().isEmpty()) << a->data().toInt();
        }
    }
}

// With no alarms, archives or other sections in use, the five run-time buttons 57607, 32773,
// 32856, 32851 and 32886 are cut down to the first and the last.
TEST_F(CMainFrameTest, RunTimeBarsWithEmptySectionsKeepPrintAndConnection)
{
    frame->show();
    EXPECT_EQ(frame->SetRunTimeBars(0), 1);
    // The alignment bar is opened in the editor so that entering run time has something to hide
    // and a wanted flag to clear.
    frame->OnCommand(ID_VIEW_ALIGNBAR);
    ASSERT_FALSE(frame->AlignmentBar()->isHidden());

    EXPECT_EQ(frame->SetRunTimeBars(1), 1);
    EXPECT_EQ(CMainFrame::ButtonIds(frame->RunTimeToolBar()), (std::vector<int>{57607, 32886}));
    EXPECT_FALSE(frame->RunTimeToolBar()->isHidden());
    EXPECT_TRUE(frame->MainToolBar()->isHidden());
    EXPECT_TRUE(frame->AlignmentBar()->isHidden());
    EXPECT_FALSE(frame->AlignmentBarWanted());

    // Back in the editor: the main toolbar, and not the alignment bar shown before run time.
    frame->SetRunTimeBars(0);
    EXPECT_FALSE(frame->MainToolBar()->isHidden());
    EXPECT_TRUE(frame->RunTimeToolBar()->isHidden());
    EXPECT_TRUE(frame->AlignmentBar()->isHidden());

    // Run time again restores all five before trimming: still the same two.
    frame->SetRunTimeBars(1);
    // The second call in the same mode matters: if it trimmed the already trimmed bar without
    // restoring it first, a button could be lost by position or removed twice.
    frame->SetRunTimeBars(1);
    EXPECT_EQ(CMainFrame::ButtonIds(frame->RunTimeToolBar()), (std::vector<int>{57607, 32886}));
}

// Each command is sent twice, so the test does not depend on a bar's starting state. For a bar
// that is shown, the first command must leave isHidden true and the check mark off, and the second
// must bring the bar back; for a hidden one the values are reversed.
TEST_F(CMainFrameTest, ViewCommandsToggleTheirBarsAndCheck)
{
    frame->show();
    frame->SetRunTimeBars(0);
    const std::pair<int, QWidget*> cases[] = {{ID_VIEW_TOOLBAR, frame->MainToolBar()},
                                              {ID_VIEW_STATUS_BAR, frame->statusBar()},
                                              {ID_VIEW_ALIGNBAR, frame->AlignmentBar()}};
    for (const auto& [id, bar] : cases) {
        const bool shown = !bar->isHidden();
        EXPECT_EQ(frame->IsCommandChecked(id), shown) << id;
        frame->OnCommand(id);
        EXPECT_EQ(bar->isHidden(), shown) << id;
        EXPECT_EQ(frame->IsCommandChecked(id), !shown) << id;
        // ActionsFor also returns the window's accelerator actions, recognised by their shortcut.
        // Only those without one are menu entries or buttons that display a check mark.
        for (QAction* a : frame->ActionsFor(id))
            if (a->shortcut().isEmpty())
                EXPECT_EQ(a->isChecked(), !shown) << id;
        frame->OnCommand(id);
        EXPECT_EQ(bar->isHidden(), !shown) << id;
    }
}

TEST_F(CMainFrameTest, AlignmentBarCommandTogglesAndChecks)
{
    frame->show();
    frame->SetRunTimeBars(0);
    EXPECT_FALSE(frame->IsCommandChecked(ID_VIEW_ALIGNBAR));
    frame->OnCommand(ID_VIEW_ALIGNBAR);
    EXPECT_FALSE(frame->AlignmentBar()->isHidden());
    EXPECT_TRUE(frame->IsCommandChecked(ID_VIEW_ALIGNBAR));
    EXPECT_TRUE(frame->AlignmentBarWanted());
    // Closed by its own button: the flag follows the bar at the next update.
    frame->AlignmentBar()->hide();
    // This query comes before the flag is read: it is the only call between hide() and that
    // reading, and so the update in which the flag catches up with the bar.
    EXPECT_FALSE(frame->IsCommandChecked(ID_VIEW_ALIGNBAR));
    EXPECT_FALSE(frame->AlignmentBarWanted());
}

// One pane has two uses: in run time it shows the number of alarms, in the editor the mouse
// position. OnUpdateAlarmPane refreshes it together with the Caps Lock and Num Lock panes, so
// every change below is followed by that call before the text is read.
TEST_F(CMainFrameTest, StatusBarPanes)
{
    EXPECT_EQ(frame->PaneText(CMainFrame::PaneMessage), "Gotowy ...");
    frame->SetStatusText("Łączenie z modemem");
    EXPECT_EQ(frame->PaneText(CMainFrame::PaneMessage), "Łączenie z modemem");

    EnterRunTime();
    frame->OnUpdateAlarmPane();
    EXPECT_EQ(frame->PaneText(CMainFrame::PaneAlarm), "Brak Alarmów");
    // Two alarms raised by the once-a-second check.
    PktRec point;
    point.name = QStringLiteral("poziom");
    point.block = -1;
    // The returned index links the parts of this setup: the alarm watches point p, and the value
    // that trips it is written to the same place in the value table.
    const int p = doc.AddPoint(point, 1);
    Tav_Alarm alarm;
    Tav_Alarm::Settings limits = alarm.GetSettings();
    limits.point = p;
    limits.highCheck = 1;
    // The limit is 10 and the value written below is 11, so the tick finds the high limit passed.
    // The same alarm is added twice, and both copies count, which gives "Alarmy = 2".
    limits.highLimit = 10;
    alarm.SetSettings(limits);
    doc.GetAlarms().AddAlarm(alarm);
    doc.GetAlarms().AddAlarm(alarm);
    doc.GetValues()[p] = 11;
    // The tick saves the raised state: away from the default project that later tests open.
    QTemporaryDir alarmFolder;
    doc.GetAlarms().SetPath(alarmFolder.filePath(QStringLiteral("p.v2p")));
    doc.GetAlarms().SetBeep({});
    doc.GetAlarms().Tick();
    frame->OnUpdateAlarmPane();
    EXPECT_EQ(frame->PaneText(CMainFrame::PaneAlarm), "Alarmy = 2");
    doc.GetAlarms().Reset();

    // Caps Lock and Num Lock from the keyboard lights: any keyboard's light counts.
    QTemporaryDir leds;
    // Builds one light the way Linux presents keyboard lights: a folder per light with a
    // brightness file in it. The file closes when the lambda returns, so its content is written
    // out before the pane reads it. A failed assertion in here leaves only the lambda, not the
    // test.
    auto light = [&](const QString& name, const char* value) {
        QDir().mkpath(leds.filePath(name));
        QFile f(leds.filePath(name + "/brightness"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(value);
    };
    // Caps Lock is dark on one keyboard and lit on another, which must give "CAP". Num Lock has
    // only a dark light, and the lit Scroll Lock must not be taken for either of them.
    light("input3::capslock", "0\n");
    light("input7::capslock", "1\n");
    light("input3::numlock", "0\n");
    light("input3::scrolllock", "1\n");
    KeyboardLocks::SetLedFolderForTests(leds.path().toLocal8Bit().constData());
    frame->OnUpdateAlarmPane();
    EXPECT_EQ(frame->PaneText(CMainFrame::PaneCaps), "CAP");
    EXPECT_EQ(frame->PaneText(CMainFrame::PaneNum), "");
    light("input3::numlock", "1\n");
    frame->OnUpdateAlarmPane();
    EXPECT_EQ(frame->PaneText(CMainFrame::PaneNum), "NUM");
    // A folder that does not exist must read as no lights at all: the pane that showed "CAP"
    // becomes empty again.
    KeyboardLocks::SetLedFolderForTests(leds.filePath("brak").toLocal8Bit().constData());
    frame->OnUpdateAlarmPane();
    EXPECT_EQ(frame->PaneText(CMainFrame::PaneCaps), "");
    // The folder setting is static and the temporary folder vanishes at the end of the test, so
    // the setting must not go on pointing to it.
    KeyboardLocks::SetLedFolderForTests(nullptr);

    // In the editor the pane follows the mouse inside the client area, and is empty outside it.
    doc.StopRunTime();
    frame->setWindowState(Qt::WindowNoState);
    frame->resize(400, 300);
    frame->show();
    QCursor::setPos(frame->mapToGlobal(QPoint(120, 45)));
    // Some platforms do not let a program move the pointer. The text is checked only if the
    // pointer really arrived, otherwise the test would depend on the desktop it runs on.
    if (frame->mapFromGlobal(QCursor::pos()) == QPoint(120, 45)) {
        frame->OnUpdateAlarmPane();
        EXPECT_EQ(frame->PaneText(CMainFrame::PaneAlarm), "120, 45");
    }
    QCursor::setPos(frame->mapToGlobal(QPoint(-5, 45)));
    if (frame->mapFromGlobal(QCursor::pos()) == QPoint(-5, 45)) {
        frame->OnUpdateAlarmPane();
        EXPECT_EQ(frame->PaneText(CMainFrame::PaneAlarm), "");
    }
}

// ---- Menus of the mode ----

TEST_F(CMainFrameTest, MenusFollowTheModeAndTheSections)
{
    // In the editor all eleven menus stand regardless of the project's content. Run time starts
    // from its own menu and keeps an entry only when the project has a use for it, so the empty
    // project leaves "&Pliki" alone.
    EXPECT_EQ(TopEntries(frame->menuBar()),
              (QStringList{"&Projekt", "&Edycja", "&Narzędzia", "&Obiekty", "&Format", "Pl&ansze", "&Raporty",
                           "&Archiwum", "A&larmy", "&Widok", "&Pomoc"}));

    EnterRunTime();
    EXPECT_EQ(frame->MenuMode(), 1);
    EXPECT_EQ(TopEntries(frame->menuBar()), QStringList{"&Pliki"});

    // Run-time configuration allowed, and two user menu items.
    doc.StopRunTime();
    doc.GetDefaults().reportConfig = 1;
    TagMenu first, second;
    first.SetName("Pompa 1");
    second.SetName("Pompa 2");
    doc.GetMenuItems().AddItem(first);
    doc.GetMenuItems().AddItem(second);
    EnterRunTime();
    EXPECT_EQ(TopEntries(frame->menuBar()), (QStringList{"&Pliki", "Kon&figuracje", "Pompa 1", "Pompa 2"}));
    const QList<QAction*> top = frame->menuBar()->actions();
    // User items take consecutive ids from 33500 in the order they were added and stand after the
    // fixed menus. Here two fixed menus precede them, so positions 2 and 3 hold 33500 and 33501.
    EXPECT_EQ(top[2]->data().toInt(), 33500);
    EXPECT_EQ(top[3]->data().toInt(), 33501);
    EXPECT_TRUE(frame->IsCommandEnabled(33501));

    doc.StopRunTime();
    doc.SetMenusForMode();
    EXPECT_EQ(frame->MenuMode(), 0);
    EXPECT_EQ(TopEntries(frame->menuBar()).size(), 11);
    doc.GetDefaults().reportConfig = 0;
    doc.GetMenuItems().Clear();
}

// Turns on one section at a time and then all of them, so that an entry tied to the wrong section
// shows up as both a missing and an unexpected one.
TEST_F(CMainFrameTest, RunTimeMenuAndToolbarKeepTheEntriesOfSectionsInUse)
{
    // Each section's test keeps its own menu entry and button, never a neighbour's.
    struct Case {
        const char* what;
        bool alarms, archives, link, config;
        QStringList menu;
        std::vector<int> buttons;
    };
    // The device link and the configuration add a menu but no button, since 32886 is there in
    // every case. In the last case the menu has archives before alarms, while the toolbar has the
    // alarm button 32856 before the archive button 32851; a position in one therefore says nothing
    // about the other.
    const Case cases[] = {
        {"alarms", true, false, false, false, {"&Pliki", "A&larmy"}, {57607, 32856, 32886}},
        {"archives", false, true, false, false, {"&Pliki", "Arc&hiwum"}, {57607, 32851, 32886}},
        {"device link", false, false, true, false, {"&Pliki", "Po&łącz"}, {57607, 32886}},
        {"configuration", false, false, false, true, {"&Pliki", "Kon&figuracje"}, {57607, 32886}},
        {"all", true, true, true, true, {"&Pliki", "Arc&hiwum", "A&larmy", "Po&łącz", "Kon&figuracje"},
         {57607, 32856, 32851, 32886}},
    };
    struct Item : Tav_Element {};
    frame->show();
    for (const Case& c : cases) {
        // The frame and the document are shared by all cases, so each case starts from a new
        // project.
        ASSERT_EQ(doc.OnNewDocument(), 1) << c.what;
        if (c.alarms)
            doc.GetAlarms().AddAlarm(Tav_Alarm());
        if (c.archives)
            doc.GetArchives().AddRecord(Tav_Rekord());
        if (c.link)
            doc.GetNet().GetLinks()->AddTail(new Tav_Link);
        doc.GetDefaults().reportConfig = c.config ? 1 : 0;
        EnterRunTime();
        EXPECT_EQ(TopEntries(frame->menuBar()), c.menu) << c.what;
        EXPECT_EQ(CMainFrame::ButtonIds(frame->RunTimeToolBar()), c.buttons) << c.what;
        // Run time is left and the editor announced before the sections are emptied, so the next
        // EnterRunTime is a real change of mode. Emptying them keeps one case from lending its
        // entries to the next.
        doc.StopRunTime();
        doc.SetMenusForMode();
        doc.GetAlarms().Reset();
        doc.GetArchives().Reset();
        doc.GetNet().GetLinks()->DeleteAll();
        doc.GetDefaults().reportConfig = 0;
    }
}

// Any number of listeners can follow the mode; the frame is one of them. The listener here hears
// the change to 1, is removed, and must not hear the change to 0 that the frame still receives.
TEST_F(CMainFrameTest, TheDocumentAnnouncesItsModeToWhoeverListens)
{
    std::vector<int> heard;
    const int id = doc.AddModeListener([&](int runTime) { heard.push_back(runTime); });
    doc.SetRunTimeFlag(1);
    doc.SetMenusForMode();
    EXPECT_EQ(frame->MenuMode(), 1);
    doc.RemoveModeListener(id);
    doc.SetRunTimeFlag(0);
    doc.SetMenusForMode();
    EXPECT_EQ(frame->MenuMode(), 0);
    EXPECT_EQ(heard, std::vector<int>{1});

    // A frame that is gone is told nothing; another frame on the document is.
    frame.reset();
    // The destroyed frame must have given up its registration, as otherwise this call would reach
    // a dead object.
    doc.SetMenusForMode();
    CMainFrame second(&doc);
    second.PreCreateWindow();
    ASSERT_EQ(second.OnCreate(), 0);
    // A frame learns the mode only when it is announced. This one was given no menu and has heard
    // nothing yet, so it reports -1 until the next SetMenusForMode.
    EXPECT_EQ(second.MenuMode(), -1);
    doc.SetMenusForMode();
    EXPECT_EQ(second.MenuMode(), 0);
}

// Follows the two mode commands through all their effects: the document's flag, the frame's menu,
// the toolbars, and the modem being set to answer when run time begins.
TEST_F(CMainFrameTest, ModeCommands)
{
    frame->show();
    doc.SetMenusForMode();
    ASSERT_EQ(doc.IsRunTime(), 0);
    int answering = 0;
    // The service is shared by all frames and this lambda refers to local variables and the
    // fixture, so it has to be cleared before the test returns.
    CMainFrame::ModemService().initAutoAnswer = [&](SerialControl* control) {
        EXPECT_EQ(control, frame->GetCommCtrl());
        ++answering;
    };

    // Ctrl+R in the editor: run time with its menu and toolbar, and the modem answers calls.
    EXPECT_TRUE(frame->OnCommand(ID_RUNTIME));
    EXPECT_EQ(doc.IsRunTime(), 1);
    EXPECT_EQ(frame->MenuMode(), 1);
    EXPECT_FALSE(frame->RunTimeToolBar()->isHidden());
    EXPECT_EQ(answering, 1);

    // Ctrl+R again in run time changes nothing.
    QMenuBar* bar = frame->menuBar();
    frame->OnCommand(ID_RUNTIME);
    EXPECT_EQ(frame->menuBar(), bar);
    EXPECT_EQ(answering, 1);

    // "&Edytor": back to the editor's menu and toolbar.
    EXPECT_TRUE(frame->OnCommand(ID_EDYTOR));
    EXPECT_EQ(doc.IsRunTime(), 0);
    EXPECT_EQ(frame->MenuMode(), 0);
    EXPECT_FALSE(frame->MainToolBar()->isHidden());
    EXPECT_TRUE(frame->RunTimeToolBar()->isHidden());

    // Chosen from the menu it replaces: the entry's own action sends it.
    frame->OnCommand(ID_RUNTIME);
    QAction* entry = nullptr;
    // The accelerator for a command carries a shortcut and the menu entry does not; the entry is
    // wanted here because it belongs to the menu that the command is about to replace.
    for (QAction* a : frame->ActionsFor(ID_EDYTOR))
        if (a->shortcut().isEmpty())
            entry = a;
    ASSERT_NE(entry, nullptr);
    entry->trigger();
    // Delivers whatever trigger() left posted, so the checks below hold whether the command ran at
    // once or from the event queue.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(frame->MenuMode(), 0);
    EXPECT_EQ(doc.IsRunTime(), 0);
    CMainFrame::ModemService() = {};
}

TEST_F(CMainFrameTest, MenuEntriesCarryTheirTextsAndIds)
{
    // Every command entry of a menu bar: id, exact text, and the pop-up that holds it where that
    // is fixed (empty: anywhere). Each id is in the bar once, and the bar has no other commands.
    struct Entry {
        int id;
        const char* text;
        const char* popup;
    };
    // The third column is filled only where the entry must sit in a given pop-up. "(top)" marks a
    // command placed directly on the menu bar, such as "&Raporty" in the editor.
    const std::vector<Entry> editor = {
        {57600, "&Nowy Projekt\tCtrl+N", "&Projekt"}, {57601, "&Otwórz Projekt...\tCtrl+O", "&Projekt"},
        {57603, "&Zapisz Projekt\tCtrl+S", ""}, {57604, "Zapisz Projekt &Jako...", ""},
        {57607, "&Drukuj...\tCtrl+P", ""}, {57609, "Podgląd w&ydruku", ""}, {57606, "&Ustawienia wydruku...", ""},
        {57616, "Ostatnie projekty", "&Projekt"}, {32779, "Run &Time\tCtrl+R", ""}, {57665, "&Koniec", ""},
        {33460, "Cofnij\tCtrl+Z", ""}, {33461, "Przywróć\tCtrl+Y", ""}, {32865, "Kopiuj\tCtrl+C", ""},
        {32866, "Wytnij\tCtrl+X", ""}, {32867, "Wstaw\tCtrl+V", ""}, {32868, "Usuń\tDel", ""},
        {33488, "Kopiuj animacje\tF7", ""}, {33489, "Wklej animacje\tF8", ""},
        {33471, "Wyłącz wybór\tCtrl+W", ""}, {33472, "Przywróc wybór\tCtrl+A", ""},
        {33486, "Szukaj ..", "&Edycja"}, {32853, "&Punkty", "&Narzędzia"}, {32871, "&Sieć", ""},
        {32879, "P&ołączenia", ""}, {32890, "S&krypty", ""}, {32901, "&Listy tekstowe", ""},
        {33415, "Bazy &Danych", ""}, {33421, "&Rozszerzenia menu ...", ""}, {33466, "Opcje ...", "&Narzędzia"},
        {32811, "&Tekst", ""}, {32821, "&Prostokąt", ""}, {32822, "&Linia", ""}, {32823, "&Bitmapa", ""},
        {32832, "&Akcja", ""}, {32824, "Tren&d", ""}, {32825, "&Wyświetlacz", ""}, {33479, "Pole &Edycji", ""},
        {33444, "Obiekt ...", ""}, {32816, "Czcionka", "&Format"}, {32817, "Kolor linii", "&Format"},
        {32834, "Pióro", "&Format"}, {32818, "Kolor wypełnienia", "&Format"},
        {32857, "górnego", "Wyrównaj do ..."}, {32858, "dolnego", "Wyrównaj do ..."},
        {32859, "lewego", "Wyrównaj do ..."}, {32860, "prawego", "Wyrównaj do ..."},
        {33400, "najwyższego", "Rozmiar do ..."}, {33401, "najniższego", "Rozmiar do ..."},
        {33402, "najszerszego", "Rozmiar do ..."}, {33403, "najwęższego", "Rozmiar do ..."},
        {33419, "pionowo", "Równe odstępy"}, {33420, "poziomo", "Równe odstępy"},
        {33464, "pionowej", "Do wspólnej osi ..."}, {33465, "poziomej", "Do wspólnej osi ..."},
        {32843, "&Nowa Plansza", "Pl&ansze"}, {32844, "&Otwórz Planszę", "Pl&ansze"},
        {32847, "&Zapisz Planszę", "Pl&ansze"}, {32846, "Zapisz Planszę &Jako", "Pl&ansze"},
        {32896, "&Kolor tła", "&Właściwości"}, {32898, "Z&miana nazwy", ""}, {33475, "&Eksport planszy", ""},
        {33476, "&Import planszy", ""}, {32854, "&Raporty", "(top)"}, {32852, "&Struktura", "&Archiwum"},
        {33477, "&Ze sterowników ...", ""}, {32855, "A&larmy", ""}, {59392, "Pasek &Narzędzi", "&Widok"},
        {59393, "Pasek &Statusu", "&Widok"}, {33409, "Pasek &Wyrównywania", ""},
        {57667, "&Tematy Pomocy", "&Pomoc"}, {57664, "&O programie...", ""},
    };
    const std::vector<Entry> runTime = {
        {32771, "&Edytor", "&Pliki"}, {57607, "&Drukuj", ""}, {57609, "&Podgląd wydruku", ""},
        {57606, "&Ustawienia wydruku", ""}, {32894, "Druk bez &tła", ""}, {32884, "Otwórz dostęp", ""},
        {32885, "Zamknij dostęp", ""}, {32888, "Dziennik ...", ""}, {57665, "&Koniec", ""},
        {32773, "&Raporty", "(top)"}, {32851, "Arc&hiwum", "(top)"}, {32856, "A&larmy", "(top)"},
        {32886, "z urządzeniem", "Po&łącz"}, {32887, "z serwerem", "Po&łącz"}, {32892, "parametry modemu", "Po&łącz"},
        {32854, "&Raporty", "Kon&figuracje"},
    };
    for (const auto& [resource, expected] : {std::pair{IDR_MAINFRAME, editor}, std::pair{IDR_RUNTIME, runTime}}) {
        // This bar is loaded only to be read and is not installed in the frame, so the test owns
        // it and deletes it at the end of each pass.
        std::unique_ptr<QMenuBar> bar(frame->LoadMenu(resource));
        std::map<int, std::vector<std::pair<QString, QString>>> found;   // id -> (text, pop-up)
        // A std::function is used because the lambda calls itself for each submenu. An entry with
        // a submenu is not recorded as a command; its text becomes the pop-up name for what it
        // holds, so in nested menus the innermost name counts, as with "górnego" under "Wyrównaj
        // do ...".
        std::function<void(const QList<QAction*>&, const QString&)> walk = [&](const QList<QAction*>& actions,
                                                                               const QString& popup) {
            for (QAction* a : actions) {
                if (a->menu())
                    walk(a->menu()->actions(), a->text());
                else if (!a->isSeparator())
                    found[a->data().toInt()].emplace_back(a->text(), popup);
            }
        };
        walk(bar->actions(), "(top)");
        for (const Entry& e : expected) {
            // Looking up an absent id creates an empty list, so a missing entry fails here with
            // size 0 and a repeated one with 2 or more. The check is fatal because the next lines
            // use element 0.
            ASSERT_EQ(found[e.id].size(), 1u) << resource << " " << e.id;
            EXPECT_EQ(found[e.id][0].first, QString::fromUtf8(e.text)) << resource << " " << e.id;
            if (*e.popup)
                EXPECT_EQ(found[e.id][0].second, QString::fromUtf8(e.popup)) << resource << " " << e.id;
            // Entries that were expected are struck off; what remains after the loop is in the
            // menu but not in the table, and is reported below.
            found.erase(e.id);
        }
        for (const auto& [id, entries] : found)
            ADD_FAILURE() << resource << ": unexpected entry " << id << " " << entries[0].first.toStdString();
    }
}

// ---- Command routing ----

TEST_F(CMainFrameTest, CommandsGoToTheFirstHandlerOnTheRoute)
{
    // Without a handler an entry is disabled and the command does nothing.
    EXPECT_FALSE(frame->HasHandler(ID_BAZA));
    EXPECT_FALSE(frame->IsCommandEnabled(ID_BAZA));
    EXPECT_FALSE(frame->OnCommand(ID_BAZA));
    for (QAction* a : frame->ActionsFor(ID_BAZA))
        EXPECT_FALSE(a->isEnabled());

    // The element pop-up ids are accepted and ignored.
    for (int id : {32799, 32806, 32810, 32835, 32869, 32902, 33399, 33433, 33437})
        EXPECT_TRUE(frame->IsCommandEnabled(id)) << id;
    // These ids stand directly after accepted ones: 32806 is ignored and 32807 is not, 33399 is
    // and 33400 is not. They guard the upper ends of the ignored ranges, where real commands
    // begin.
    for (int id : {32807, 32811, 33400, 33438})
        EXPECT_FALSE(Cmd::IsIgnoredByFrame(id)) << id;

    // The view comes before the document, the frame and the application.
    QStringList calls;
    // The handlers are installed in the reverse of the route, so the result shows that precedence
    // comes from the route and not from the order of installation. With the view's handler removed
    // the frame's is next, and the application's is not called at all.
    frame->SetHandler(ID_BAZA, CMainFrame::RouteApp, {[&] { calls << "app"; }});
    frame->SetHandler(ID_BAZA, CMainFrame::RouteFrame, {[&] { calls << "frame"; }});
    frame->SetHandler(ID_BAZA, CMainFrame::RouteView, {[&] { calls << "view"; }});
    frame->OnCommand(ID_BAZA);
    frame->RemoveHandler(ID_BAZA, CMainFrame::RouteView);
    frame->OnCommand(ID_BAZA);
    EXPECT_EQ(calls, (QStringList{"view", "frame"}));

    // A disabled command is not carried out; the menu entries follow the enable rule.
    bool enabled = false;
    // The second function is the enable rule. It reads a local variable by reference, so the test
    // can change the answer later without installing the handler again.
    frame->SetHandler(ID_BAZA, CMainFrame::RouteFrame, {[&] { calls << "frame"; }, [&] { return enabled; }});
    // The application's handler is still installed and has no enable rule. The false result
    // therefore also shows that a disabled handler ends the search and the command does not pass
    // on to the next place on the route.
    EXPECT_FALSE(frame->OnCommand(ID_BAZA));
    frame->UpdateCommandUI();
    ASSERT_FALSE(frame->ActionsFor(ID_BAZA).empty());
    for (QAction* a : frame->ActionsFor(ID_BAZA))
        EXPECT_FALSE(a->isEnabled());
    enabled = true;
    // Changing the rule's answer does not touch the actions by itself; they take the new state
    // when UpdateCommandUI asks again.
    frame->UpdateCommandUI();
    for (QAction* a : frame->ActionsFor(ID_BAZA))
        EXPECT_TRUE(a->isEnabled());
}

// Exceptions must not escape OnCommand, because Qt's event loop is no place to catch them. An
// ordinary exception is shown with its own text, while bad_alloc gets a fixed message about
// memory.
TEST_F(CMainFrameTest, AFailingCommandIsReportedAndGoesNoFurther)
{
    frame->SetHandler(ID_BAZA, CMainFrame::RouteView, {[] { throw std::runtime_error("Zły plik"); }});
    frame->SetHandler(ID_SIEC, CMainFrame::RouteView, {[] { throw std::bad_alloc(); }});
    ScriptedPrompt prompt;
    EXPECT_NO_THROW(frame->OnCommand(ID_BAZA));
    EXPECT_NO_THROW(frame->OnCommand(ID_SIEC));
    EXPECT_EQ(prompt.Texts(), (QStringList{"Zły plik", "Za mało pamięci."}));
}

// Run time replaces the whole menu bar, so shortcuts kept on menu entries would disappear with it.
// They are looked up among the window's own actions, first in the editor and then in run time, and
// must be the same in both.
TEST_F(CMainFrameTest, AcceleratorsLiveOnTheWindowInBothModes)
{
    struct Case {
        QKeySequence key;
        int id;
    };
    // Several keys may share a command: Ctrl+X and Shift+Del both give 32866, and the main and
    // keypad Enter keys both give 32876. Shift+Tab is listed as Backtab, the key Qt reports for
    // it.
    const Case cases[] = {
        {QKeySequence("Ctrl+A"), 33472},     {QKeySequence("Ctrl+C"), 32865},     {QKeySequence("Ctrl+N"), 57600},
        {QKeySequence("Ctrl+O"), 57601},     {QKeySequence("Ctrl+P"), 57607},     {QKeySequence("Ctrl+R"), 32779},
        {QKeySequence("Ctrl+S"), 57603},     {QKeySequence("Ctrl+V"), 32867},     {QKeySequence("Ctrl+W"), 33471},
        {QKeySequence("Ctrl+X"), 32866},     {QKeySequence("Ctrl+Y"), 33461},     {QKeySequence("Ctrl+Z"), 33460},
        {QKeySequence("Del"), 32868},        {QKeySequence("Shift+Del"), 32866},  {QKeySequence("Ctrl+Ins"), 57634},
        {QKeySequence("Shift+Ins"), 32867},  {QKeySequence("Alt+Backspace"), 57643}, {QKeySequence("F1"), 57670},
        {QKeySequence("Shift+F1"), 57669},   {QKeySequence("F6"), 57680},         {QKeySequence("Shift+F6"), 57681},
        {QKeySequence("F7"), 33488},         {QKeySequence("F8"), 33489},         {QKeySequence("Left"), 32872},
        {QKeySequence("Right"), 32873},      {QKeySequence("Up"), 32874},         {QKeySequence("Down"), 32875},
        {QKeySequence(Qt::Key_Return), 32876}, {QKeySequence(Qt::Key_Enter), 32876}, {QKeySequence("Esc"), 33459},
        {QKeySequence("Tab"), 33480},        {QKeySequence(Qt::SHIFT | Qt::Key_Backtab), 33483}};
    auto acceleratorFor = [&](const QKeySequence& key) -> QAction* {
        for (QAction* a : frame->actions())
            if (a->shortcut() == key)
                return a;
        return nullptr;
    };
    for (int mode : {0, 1}) {
        if (mode)
            EnterRunTime();
        for (const Case& c : cases) {
            QAction* a = acceleratorFor(c.key);
            ASSERT_NE(a, nullptr) << c.key.toString().toStdString();
            EXPECT_EQ(a->data().toInt(), c.id) << c.key.toString().toStdString();
            EXPECT_EQ(a->shortcutContext(), Qt::WindowShortcut);
        }
    }
    // An accelerator sends its command through the route like the menu entry.
    int called = 0;
    frame->SetHandler(ID_ACCESS_OPEN, CMainFrame::RouteView, {[&] { ++called; }});
    frame->SetHandler(ID_UNDO, CMainFrame::RouteView, {[&] { ++called; }});
    acceleratorFor(QKeySequence("Ctrl+Z"))->trigger();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(called, 1);
}

// ---- Timer ----

// The timer updates the enable states once a second, not on every tick: what the ticks change in
// them shows within ten ticks; a click or a key updates them as soon as it has been handled.
TEST_F(CMainFrameTest, EnableStatesFollowTheTicksOnceASecondAndTheUserAtOnce)
{
    EnterRunTime();
    frame->show();
    frame->StartCycleTimer();
    // An empty cycle leaves the ticks with nothing but their own work, so changes in the count
    // come from updating the enable states.
    frame->SetCycleForTests([](CVitrel2Doc&) {});
    const std::vector<int> buttons = CMainFrame::ButtonIds(frame->RunTimeToolBar());
    ASSERT_FALSE(buttons.empty());
    // A button from the run-time toolbar is used because its id has actions in the current mode.
    // With no actions the checks on all of them would pass without testing anything.
    const int id = buttons.front();
    int asked = 0;
    bool enabled = true;
    frame->SetHandler(id, CMainFrame::RouteView, { [] {}, [&] {
                                                       ++asked;
                                                       return enabled;
                                                   } });
    const std::vector<QAction*> actions = frame->ActionsFor(id);
    ASSERT_FALSE(actions.empty());
    auto allEnabled = [&](bool state) {
        return std::all_of(actions.begin(), actions.end(), [&](QAction* a) { return a->isEnabled() == state; });
    };
    QCoreApplication::processEvents();
    // Showing the window and entering run time may already have asked the rule, so pending events
    // are handled first and the count starts from zero.
    asked = 0;
    for (int i = 0; i < 30; ++i)
        frame->OnTimer(1);
    // Thirty ticks make three updates, and each update asks the rule once for every action with
    // this id: with two actions that would be 6 questions, not 60.
    EXPECT_EQ(asked, 3 * int(actions.size()));

    enabled = false;
    int ticks = 0;
    // The loop allows up to ten ticks and does not assume where in the ten-tick round the counter
    // stands.
    while (!allEnabled(false) && ticks < 10) {
        frame->OnTimer(1);
        ++ticks;
    }
    EXPECT_TRUE(allEnabled(false)) << "still enabled after ten ticks";

    enabled = true;
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    // The event goes straight to the view, and the update follows once the event has been handled;
    // processEvents gives it the chance to run before the state is checked.
    QCoreApplication::sendEvent(frame->GetView(), &release);
    QCoreApplication::processEvents();
    EXPECT_TRUE(allEnabled(true));
    enabled = false;
    QKeyEvent key(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier);
    QCoreApplication::sendEvent(frame->GetView(), &key);
    QCoreApplication::processEvents();
    EXPECT_TRUE(allEnabled(false));
}

// Timer id 1 counts only while the timer is set. Before StartCycleTimer even the right id is
// ignored, and afterwards the ids 2 and 0 still are, so the cycle runs exactly once.
TEST_F(CMainFrameTest, TimerRunsTheCycleOnlyForItsOwnId)
{
    int cycles = 0;
    frame->SetCycleForTests([&](CVitrel2Doc&) { ++cycles; });
    frame->OnTimer(1);
    EXPECT_EQ(cycles, 0);   // no timer set yet
    frame->StartCycleTimer();
    frame->OnTimer(2);
    frame->OnTimer(0);
    EXPECT_EQ(cycles, 0);
    frame->OnTimer(1);
    EXPECT_EQ(cycles, 1);
}

// Running out of memory is treated as passing: the window is minimised, the cycle rests for 150
// ticks and then resumes, with the timer set throughout.
TEST_F(CMainFrameTest, OutOfMemoryInTheCyclePausesFor150Ticks)
{
    // The journal has to be on, because the test ends by looking for the entry written when the
    // window was minimised.
    doc.GetLogIn().SetJournalOn(1);
    frame->show();
    frame->StartCycleTimer();
    int cycles = 0;
    bool fail = true;
    frame->SetCycleForTests([&](CVitrel2Doc&) {
        ++cycles;
        if (fail)
            throw std::bad_alloc();
    });
    frame->OnTimer(1);
    // Only the first cycle fails. From here on it is the pause alone that keeps the count at 1.
    fail = false;
    EXPECT_EQ(cycles, 1);
    EXPECT_TRUE(frame->isMinimized());
    EXPECT_EQ(frame->PauseTicks(), 150);
    // These ticks take the pause from 150 down to 1. The next one ends it and restores the window,
    // and only the one after that runs the cycle again.
    for (int i = 0; i < 149; ++i)
        frame->OnTimer(1);
    EXPECT_EQ(cycles, 1);
    EXPECT_TRUE(frame->isMinimized());
    frame->OnTimer(1);   // the 150th: the window comes back maximised, still no cycle
    EXPECT_EQ(cycles, 1);
    EXPECT_TRUE(frame->isMaximized());
    frame->OnTimer(1);
    EXPECT_EQ(cycles, 2);
    EXPECT_EQ(frame->TimerId(), 1u);

    QFile journal(Paths::Resolve(Paths::Join(doc.GetJournal().GetFolder(), "dziennik.txt")));
    ASSERT_TRUE(journal.open(QIODevice::ReadOnly));
    // The journal is compared as bytes, because its text is in a single-byte coding where "ą" is
    // B9, as in Windows-1250, and not in UTF-8 like the other texts here.
    EXPECT_TRUE(journal.readAll().contains("minimalizacja okna po wyj\xb9tku"));
    journal.close();
    // The file is removed so that a later run cannot find this entry and pass without writing its
    // own.
    journal.remove();
    doc.GetLogIn().SetJournalOn(0);
}

// A failure other than lack of memory is final. The operator first gets the general notice and
// then the text of the exception, after which the timer is stopped and the window closed, with
// nothing thrown out of OnTimer.
TEST_F(CMainFrameTest, AnyOtherFailureInTheCycleClosesTheProgram)
{
    frame->show();
    frame->StartCycleTimer();
    doc.SetModifiedFlag();   // closing must not ask about it
    frame->SetCycleForTests([](CVitrel2Doc&) { throw std::runtime_error("Błąd odczytu bloku"); });
    ScriptedPrompt prompt;
    EXPECT_NO_THROW(frame->OnTimer(1));
    EXPECT_EQ(prompt.Texts(), (QStringList{"Program napotkał na problem i musi być zamknięty. Proszę uruchomić ponownie",
                                          "Błąd odczytu bloku"}));
    EXPECT_EQ(frame->TimerId(), 0u);
    EXPECT_FALSE(frame->isVisible());
    doc.SetModifiedFlag(false);
}

// The ticks go on in the event loop of any window: one that a step of the cycle opened (a script's
// message box: the cycle then runs inside it and leaves out itself what is under way), and one
// opened from a command.
TEST_F(CMainFrameTest, CycleGoesOnUnderAnyModalWindow)
{
    int cycles = 0;
    int nested = 0;
    int depth = 0;
    int deepest = 0;
    bool nest = true;
    // Depth rises on entry and falls on exit, so a value above 1 means that a cycle was started
    // from inside another one.
    frame->SetCycleForTests([&](CVitrel2Doc&) {
        ++cycles;
        deepest = std::max(deepest, ++depth);
        if (depth > 1)
            ++nested;
        if (nest) {
            // Cleared before the inner loop starts; otherwise each nested tick would open a loop
            // of its own and the depth would keep growing.
            nest = false;
            QEventLoop loop;
            // At ten ticks a second, 350 ms leaves room for about three nested cycles. The test
            // asks for two, which allows for a slow machine.
            QTimer::singleShot(350, &loop, &QEventLoop::quit);
            loop.exec();
        }
        --depth;
    });
    frame->StartCycleTimer();
    {
        QEventLoop first;
        QTimer::singleShot(500, &first, &QEventLoop::quit);
        first.exec();
    }
    EXPECT_EQ(deepest, 2);
    EXPECT_GE(nested, 2);
    const int before = cycles;

    // A modal dialog opened from a command.
    QDialog dialog(frame.get());
    // The dialog stays for 450 ms, enough for about four ticks, of which two are required. The
    // cycle no longer opens a loop, so the greatest depth must remain 2.
    QTimer::singleShot(450, &dialog, &QDialog::accept);
    dialog.exec();
    EXPECT_GE(cycles - before, 2);
    EXPECT_EQ(deepest, 2);
}

// A message that the ticks produce: shown once, after its tick, from the window's event loop, and
// the ticks keep their period meanwhile without ever running inside one another. The same fault
// found by every tick while its box is open does not stack a second box.
TEST_F(CMainFrameTest, ATicksMessageIsShownAfterItWhileTheTicksGoOn)
{
    KanalRec c;
    c.comPort = 1;
    const int channel = doc.AddChannel(c, 0, -1);
    doc.GetChannel(channel)->name.clear();   // no port, no polling thread
    BlokRec b;
    b.channel = uint8_t(channel);
    b.type = BLOK_REJESTR;
    // The block starts at 100 and holds 4. The cycle below sets the point to 99, one short of the
    // start, and the copy is expected to bring it back to 100.
    b.start = 100;
    b.count = 4;
    const int block = doc.AddBlock(b, 0, -1);
    doc.GetBlock(block)->name = QStringLiteral("blok");
    PktRec p;
    p.name = QStringLiteral("zly");
    p.block = int16_t(block);
    const int point = doc.AddPoint(p, 1);
    EnterRunTime();
    ASSERT_EQ(doc.IsRunTime(), 1);
    const QString text = QStringLiteral("Zły adres punktu: zly, w bloku: blok");

    // Every tick finds the point outside its block again (the copy corrects it each time).
    bool faulty = true;
    int depth = 0, deepest = 0;
    bool boxOpen = false;
    QElapsedTimer clock;
    std::vector<qint64> ticksInBox;
    bool stacked = false;
    // Wraps the document's real cycle: it spoils the point beforehand, measures whether ticks run
    // inside one another, and notes the time of each tick that ends while the box is open.
    frame->SetCycleForTests([&](CVitrel2Doc& d) {
        deepest = std::max(deepest, ++depth);
        if (faulty)
            d.GetPoint(point)->reg = 99;
        d.Cycle();
        --depth;
        if (boxOpen)
            ticksInBox.push_back(clock.elapsed());
    });
    QStringList boxes;
    int openBoxes = 0, mostOpen = 0;
    QEventLoop done;
    TestUi ui;
    // This handler plays the operator. It runs its own event loop to hold the box open, so the
    // frame's timer can fire in the meantime, and returns the answer only after that loop ends.
    ui.OnPrompt([&](const Prompt::Request& r) {
        boxes << r.text;
        mostOpen = std::max(mostOpen, ++openBoxes);
        boxOpen = true;
        clock.start();
        // The operator leaves the box open for a while; the frame's timer goes on.
        QEventLoop open;
        QTimer checks;
        // Looks every 20 ms for a message queued behind the open box. The ticks keep finding the
        // same fault during this time, so a single sighting is enough to fail the test.
        QObject::connect(&checks, &QTimer::timeout, [&] {
            stacked = stacked || !frame->GetTickMessages().Waiting().isEmpty();
        });
        checks.start(20);
        QTimer::singleShot(800, &open, &QEventLoop::quit);
        open.exec();
        boxOpen = false;
        // The fault stops when the box closes, because a new one found afterwards could rightly
        // open another box and spoil the count.
        faulty = false;
        --openBoxes;
        // Waits another 300 ms before ending the test, so that a second box coming late would
        // still be caught.
        QTimer::singleShot(300, &done, &QEventLoop::quit);
        return int(Prompt::AnswerOk);
    });
    frame->StartCycleTimer();
    // If no box ever appears, this limit ends the wait after ten seconds and the checks below
    // fail, where the test would otherwise hang.
    QTimer::singleShot(10000, &done, &QEventLoop::quit);
    done.exec();
    // The timer is stopped and the handler dropped while the local variables they refer to still
    // exist.
    frame->StopCycleTimer();
    ui.OnPrompt({});

    EXPECT_EQ(boxes, QStringList { text });
    EXPECT_EQ(mostOpen, 1);
    EXPECT_FALSE(stacked);
    EXPECT_EQ(deepest, 1);
    // The ticks went on at their period while the box was open.
    EXPECT_GE(ticksInBox.size(), 4u);
    // Finds the longest silence while the box was open, counting from its opening to the first
    // tick and then from tick to tick. With ticks at 100 ms, a limit of 400 allows for delays but
    // not for ticks that stop behind the box.
    qint64 gap = ticksInBox.empty() ? 0 : ticksInBox.front();
    for (size_t i = 1; i < ticksInBox.size(); ++i)
        gap = std::max(gap, ticksInBox[i] - ticksInBox[i - 1]);
    EXPECT_LE(gap, 400);
    EXPECT_EQ(doc.GetPoint(point)->reg, 100);
}

}   // namespace
