/*
 * Runs the program's main window: it builds the menus, toolbars, status bar, accelerators and
 * serial control, and switches them between editor and run time when the document reports a mode
 * change. Menu entries, buttons and keys carry a command id and end in OnCommand, which hands it
 * to the router and then refreshes the enable and check states. A 100 ms timer drives the
 * document's cycle through OnTimer, which also shows the messages the cycle leaves behind.
 * OnCreate must run before the mode changes, because the bars and panes are used there without a
 * test. Each way of closing ends in OnDestroy, which does its work once.
 */
#include "app/CMainFrame.h"
#include "app/CVitrel2Doc.h"
#include "app/HelpFile.h"
#include "app/MenuIds.h"
#include "app/MenuTables.h"
#include "app/RecentProjects.h"
#include "app/TpDefault.h"
#include "app/ToolbarIcons.h"
#include "app/TpLogIn.h"
#include "app/ui/XLogIn.h"
#include "automation/TpMenu.h"
#include "comm/ModemConnection.h"
#include "comm/TpNet.h"
#include "history/TpAlarmy.h"
#include "history/TpArchiw.h"
#include "history/TpRaporty.h"
#include "platform/EventWaits.h"
#include "platform/KeyboardLocks.h"
#include "platform/Prompt.h"
#include "platform/SerialControl.h"
#include "platform/SettingsStore.h"
#include "platform/UiServices.h"
#include "screens/CVitrel2View.h"
#include "screens/Tav_Akcja.h"
#include "symbols/CV2grafLib.h"
#include "platform/WindowParents.h"
#include <QAction>
#include <QCloseEvent>
#include <QCursor>
#include <QDockWidget>
#include <QFileInfo>
#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QStatusBar>
#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QTimerEvent>
#include <QToolBar>
#include <QUrl>
#include <QWhatsThis>
#include <new>

using namespace Cmd;
using namespace MenuTables;

namespace {
// Set by the constructor and cleared by the destructor, so Main() gives null while there is no
// main window.
CMainFrame* g_main = nullptr;

const QString kSection = QStringLiteral("Ustawienia");
const QString kPosX = QStringLiteral("Pozycja okna X");
const QString kPosY = QStringLiteral("Pozycja okna Y");
const QString kSizeX = QStringLiteral("Rozmiar okna X");
const QString kSizeY = QStringLiteral("Rozmiar okna Y");
const QString kIdle = QStringLiteral("Gotowy ...");
const QString kNoAlarms = QStringLiteral("Brak Alarmów");
const QString kCommError = QStringLiteral("Błąd inicjowania MS Comm");
const QString kFatal = QStringLiteral("Program napotkał na problem i musi być zamknięty. Proszę uruchomić ponownie");
const QString kOomJournal = QStringLiteral("minimalizacja okna po wyjątku");
const QString kOpenRecent = QStringLiteral("Otwórz ten projekt");
// At 100 ms a tick, 150 ticks keep the window minimized and the cycle idle for about 15 seconds
// after memory ran out.
constexpr int kPauseTicks = 150;
constexpr int kTickMs = 100;

// The run-time menu bar's entry with that text (a pop-up or a command at the top level).
QAction* TopEntry(QMenuBar* bar, const QString& text)
{
    // The comparison is exact, ampersand included, so the text asked for must be spelled as in the
    // menu table.
    for (QAction* action : bar->actions())
        if (action->text() == text)
            return action;
    return nullptr;
}
}

CMainFrame* CMainFrame::Main() { return g_main; }

CMainFrame::CMainFrame(CVitrel2Doc* doc)
    : doc_(doc)
{
    // Published before the view is made, so that code run while the view is built already finds
    // the window through Main().
    g_main = this;
    WindowParents::SetMain(this);
    setWindowIcon(ToolbarIcons::ProgramIcon());
    view_ = new CVitrel2View(this);
    setCentralWidget(view_);
    if (doc_) {
        CVitrel2Doc::ViewHooks hooks;
        // The hooks and the mode listener capture this window, so the destructor has to take them
        // back from the document.
        hooks.deselectAll = [this] {
            if (view_)
                view_->DeselectAll();
        };
        hooks.update = [this](int hint) {
            if (view_)
                view_->OnUpdate(hint);
        };
        doc_->SetViewHooks(std::move(hooks));
        modeListener_ = doc_->AddModeListener([this](int runTime) { OnModeChanged(runTime); });
    }
}

CMainFrame::~CMainFrame()
{
    // The toolbar is made in OnCreate. A window that never got that far has no position worth
    // storing, and OnDestroy would overwrite the stored one.
    if (mainBar_)
        OnDestroy();
    if (doc_) {
        // The document can live longer than the window. Empty hooks, the removed listener and an
        // empty modem host leave it no pointer to the window or to its serial control.
        doc_->SetViewHooks({});
        doc_->RemoveModeListener(modeListener_);
        doc_->GetNet().Modem().SetHost({});
    }
    // Another window may have registered itself since; its registration must stay.
    if (g_main == this) {
        g_main = nullptr;
        WindowParents::SetMain(nullptr);
    }
}

// ---- Creation ----

int CMainFrame::PreCreateWindow()
{
    int x = SettingsStore::GetInt(kSection, kPosX, 0);
    int y = SettingsStore::GetInt(kSection, kPosY, 0);
    int w = SettingsStore::GetInt(kSection, kSizeX, 800);
    int h = SettingsStore::GetInt(kSection, kSizeY, 600);
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->geometry() : QRect(0, 0, 800, 600);
    // A damaged store must not make a window without size.
    if (w <= 0)
        w = 800;
    if (h <= 0)
        h = 600;
    if (h > area.height())
        h = area.height();
    if (w > area.width())
        w = area.width();
    // A corner off the screen would hide the window, so that coordinate falls back to 0: on a
    // screen 1920 wide, a stored X of 2500 gives 0 and a stored 300 stays.
    if (x < 0 || x > area.width())
        x = 0;
    if (y < 0 || y > area.height())
        y = 0;
    move(area.x() + x, area.y() + y);
    resize(w, h);
    // The position and size set above become the normal geometry, which the window takes when the
    // user leaves the maximized state.
    setWindowState(windowState() | Qt::WindowMaximized);
    return 1;
}

// Makes the action for one menu entry, button or key. The owner deletes it; the frame only keeps a
// guarded pointer, so replacing a menu or refilling a bar needs no call back here.
QAction* CMainFrame::MakeAction(QObject* owner, int id, const QString& text)
{
    auto* action = new QAction(text, owner);
    // The id kept as data is how UpdateCommandUI, ActionsFor and ButtonIds recognize the action
    // later.
    action->setData(id);
    const auto& prompts = CommandPrompts();
    if (auto it = prompts.find(id); it != prompts.end()) {
        action->setStatusTip(QString::fromUtf8(it->second.prompt));
        // What the context-help mode tells about the entry or button.
        action->setWhatsThis(action->statusTip());
    }
    // Queued: a command may replace the menu bar or a toolbar that holds the action being triggered.
    connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); }, Qt::QueuedConnection);
    actions_.emplace_back(action);
    return action;
}

// Replaces the whole content of the bar, so it serves both the first filling and the refilling of
// the run-time bar at each mode change.
void CMainFrame::FillToolBar(QToolBar* bar, const std::vector<int>& ids)
{
    // Only actions that belong to this bar are deleted, and only later, because one of them may
    // still be in the middle of its own signal.
    for (QAction* old : bar->actions()) {
        bar->removeAction(old);
        if (old->parent() == bar)
            old->deleteLater();
    }
    const auto& prompts = CommandPrompts();
    for (int id : ids) {
        // An id of 0 in the list stands for a separator.
        if (id == 0) {
            bar->addSeparator();
            continue;
        }
        QString tip;
        if (auto it = prompts.find(id); it != prompts.end())
            tip = QString::fromUtf8(it->second.tip);
        // A command without a tip of its own takes its editor menu text, passed through PlainText.
        if (tip.isEmpty())
            tip = PlainText(MenuTextOf(id, EditorMenu()));
        QAction* action = MakeAction(bar, id, tip);
        action->setIcon(ToolbarIcons::For(id));
        action->setToolTip(tip);
        bar->addAction(action);
    }
}

// Builds everything that needs the window to exist, in an order that matters: bars and panes
// first, then the serial control, the modem host that borrows it, and the command handlers last.
int CMainFrame::OnCreate()
{
    setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowTabbedDocks);
    const QSize buttonSize(ToolbarIcons::kWidth, ToolbarIcons::kHeight);

    mainBar_ = new QToolBar(QStringLiteral("Pasek narzędzi"), this);
    mainBar_->setObjectName(QStringLiteral("mainToolBar"));
    mainBar_->setIconSize(buttonSize);
    mainBar_->setAllowedAreas(Qt::AllToolBarAreas);
    FillToolBar(mainBar_, MainButtons());
    addToolBar(Qt::TopToolBarArea, mainBar_);
    // All three bars start hidden; SetRunTimeBars decides which of them the mode shows.
    mainBar_->hide();

    runTimeBar_ = new QToolBar(QStringLiteral("Pasek Run Time"), this);
    runTimeBar_->setObjectName(QStringLiteral("runTimeToolBar"));
    runTimeBar_->setIconSize(buttonSize);
    runTimeBar_->setAllowedAreas(Qt::AllToolBarAreas);
    FillToolBar(runTimeBar_, RunTimeButtons());
    addToolBar(Qt::TopToolBarArea, runTimeBar_);
    runTimeBar_->hide();

    // The alignment bar floats on its own, in a dock that can be docked on any side.
    alignDock_ = new QDockWidget(QStringLiteral("Wyrównania"), this);
    alignDock_->setObjectName(QStringLiteral("alignmentBar"));
    alignDock_->setAllowedAreas(Qt::AllDockWidgetAreas);
    alignBar_ = new QToolBar(QStringLiteral("Wyrównania"), alignDock_);
    alignBar_->setIconSize(buttonSize);
    alignBar_->setOrientation(Qt::Horizontal);
    // The dock around it does the moving, so the toolbar gets no handle of its own.
    alignBar_->setMovable(false);
    FillToolBar(alignBar_, AlignButtons());
    alignDock_->setWidget(alignBar_);
    addDockWidget(Qt::TopDockWidgetArea, alignDock_);
    // Floated before it is moved, because the position of a docked widget belongs to the window's
    // layout and a move would not last.
    alignDock_->setFloating(true);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        alignDock_->move(area.x() + area.width() / 2, area.y() + area.height() / 3);
    }
    alignDock_->adjustSize();
    alignDock_->hide();

    idleText_ = kIdle;
    QStatusBar* bar = statusBar();
    panes_[PaneMessage] = new QLabel(idleText_, bar);
    bar->addWidget(panes_[PaneMessage], 1);
    panes_[PaneAlarm] = new QLabel(bar);
    panes_[PaneAlarm]->setMinimumWidth(panes_[PaneAlarm]->fontMetrics().horizontalAdvance(kNoAlarms) + 8);
    panes_[PaneCaps] = new QLabel(bar);
    // The Caps and Num panes are empty while their lock is off. The reserved width keeps them from
    // collapsing and shifting their neighbours.
    panes_[PaneCaps]->setMinimumWidth(panes_[PaneCaps]->fontMetrics().horizontalAdvance(QStringLiteral("CAP")) + 8);
    panes_[PaneNum] = new QLabel(bar);
    panes_[PaneNum]->setMinimumWidth(panes_[PaneNum]->fontMetrics().horizontalAdvance(QStringLiteral("NUM")) + 8);
    for (int p = PaneAlarm; p <= PaneNum; ++p) {
        panes_[p]->setAlignment(Qt::AlignCenter);
        panes_[p]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        bar->addPermanentWidget(panes_[p]);
    }
    // The idle text comes back when a menu prompt is taken away.
    connect(bar, &QStatusBar::messageChanged, this, [this](const QString& message) {
        panes_[PaneMessage]->setVisible(message.isEmpty());
    });

    // A serial control that cannot be made is reported but does not stop the start: comm_ stays
    // null, and OnComm tests for that.
    try {
        comm_ = std::make_unique<SerialControl>();
        connect(comm_.get(), &SerialControl::Comm, this, [this] { OnComm(); });
    } catch (...) {
        comm_.reset();
        Prompt::Show(kCommError);
    }
    // The modem connections borrow the serial control, the window and the status bar.
    if (doc_)
        doc_->GetNet().Modem().SetHost({ doc_, comm_.get(), this, [this](const QString& text) { SetStatusText(text); } });

    // The library is linked with the program: it is present when its tables answer.
    {
        CV2grafLib probe;
        libraryPresent_ = probe.GetObjectCnt() > 0 && probe.GetClassCnt() > 0 ? 1 : 0;
    }

    // The accelerators come before the handlers, because SetHandler refreshes the actions that
    // already exist with its id.
    CreateAccelerators();
    RegisterFrameCommands();
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(this);
    return 0;
}

void CMainFrame::CreateAccelerators()
{
    struct Key {
        QKeySequence key;
        int id;
    };
    // Several keys may share one id: Ctrl+X and Shift+Delete both send ID_EDIT_CUT, each through
    // an action of its own.
    const Key keys[] = {
        { QKeySequence(Qt::CTRL | Qt::Key_A), ID_SELECT_ON }, { QKeySequence(Qt::CTRL | Qt::Key_C), ID_EDIT_COPY },
        { QKeySequence(Qt::CTRL | Qt::Key_N), ID_FILE_NEW }, { QKeySequence(Qt::CTRL | Qt::Key_O), ID_FILE_OPEN },
        { QKeySequence(Qt::CTRL | Qt::Key_P), ID_FILE_PRINT }, { QKeySequence(Qt::CTRL | Qt::Key_R), ID_RUNTIME },
        { QKeySequence(Qt::CTRL | Qt::Key_S), ID_FILE_SAVE }, { QKeySequence(Qt::CTRL | Qt::Key_V), ID_EDIT_PASTE },
        { QKeySequence(Qt::CTRL | Qt::Key_W), ID_SELECT_OFF }, { QKeySequence(Qt::CTRL | Qt::Key_X), ID_EDIT_CUT },
        { QKeySequence(Qt::CTRL | Qt::Key_Y), ID_REDO }, { QKeySequence(Qt::CTRL | Qt::Key_Z), ID_UNDO },
        { QKeySequence(Qt::Key_Delete), ID_EDIT_DELETE }, { QKeySequence(Qt::SHIFT | Qt::Key_Delete), ID_EDIT_CUT },
        { QKeySequence(Qt::CTRL | Qt::Key_Insert), ID_EDIT_COPY_STD },
        { QKeySequence(Qt::SHIFT | Qt::Key_Insert), ID_EDIT_PASTE },
        { QKeySequence(Qt::ALT | Qt::Key_Backspace), ID_EDIT_UNDO_STD }, { QKeySequence(Qt::Key_F1), ID_HELP },
        { QKeySequence(Qt::SHIFT | Qt::Key_F1), ID_CONTEXT_HELP }, { QKeySequence(Qt::Key_F6), ID_NEXT_PANE },
        { QKeySequence(Qt::SHIFT | Qt::Key_F6), ID_PREV_PANE }, { QKeySequence(Qt::Key_F7), ID_COPY_ANIM },
        { QKeySequence(Qt::Key_F8), ID_PASTE_ANIM }, { QKeySequence(Qt::Key_Left), ID_KEY_LEFT },
        { QKeySequence(Qt::Key_Right), ID_KEY_RIGHT }, { QKeySequence(Qt::Key_Up), ID_KEY_UP },
        { QKeySequence(Qt::Key_Down), ID_KEY_DOWN }, { QKeySequence(Qt::Key_Return), ID_KEY_ENTER },
        { QKeySequence(Qt::Key_Enter), ID_KEY_ENTER },   // the keypad's Enter is the same key
        { QKeySequence(Qt::Key_Escape), ID_KEY_ESC }, { QKeySequence(Qt::Key_Tab), ID_KEY_TAB },
        { QKeySequence(Qt::SHIFT | Qt::Key_Backtab), ID_KEY_BACKTAB },
    };
    // The accelerators live on the window, not in a menu, so that they work whichever menu bar is
    // shown. A disabled one lets its key through to the focused control.
    for (const Key& k : keys) {
        QAction* action = MakeAction(this, k.id, QString());
        action->setShortcut(k.key);
        action->setShortcutContext(Qt::WindowShortcut);
        // MakeAction has put the command's prompt here; a key has no entry to point at, so it is
        // taken away again.
        action->setStatusTip(QString());
        addAction(action);
        accelerators_.push_back(action);
    }
}

// Registers the commands that the frame carries out itself. In a command's braces the first
// function does the work, the second place is left empty here, and the third tells whether the
// entry is checked.
void CMainFrame::RegisterFrameCommands()
{
    SetHandler(ID_RUNTIME, RouteFrame, { [this] {
        // In run time only the accelerator can send it, and it does nothing there.
        if (!doc_ || doc_->IsRunTime())
            return;
        doc_->StartRunTime();
        doc_->SetMenusForMode();
        // A function set in ModemService takes the place of the document's own modem; OnComm and
        // OnDialDone choose in the same way.
        if (ModemService().initAutoAnswer)
            ModemService().initAutoAnswer(comm_.get());
        else
            doc_->GetNet().Modem().InitAutoAnswer();
    } });
    SetHandler(ID_EDYTOR, RouteFrame, { [this] {
        // Access is asked for before anything is stopped, so a refused or cancelled log-in leaves
        // the run time going undisturbed.
        if (!doc_ || !EditorAccessGranted())
            return;
        doc_->StopRunTime();
        doc_->GetNet().ClosePort();
        doc_->SetMenusForMode();
        doc_->RefreshAll();
    } });
    // isHidden() tells whether the bar itself was hidden. isVisible() would also be false for a
    // shown bar whose window is not on the screen yet, and the toggle would go the wrong way.
    SetHandler(ID_VIEW_TOOLBAR, RouteFrame, { [this] { mainBar_->setVisible(mainBar_->isHidden()); }, {},
                                              [this] { return !mainBar_->isHidden(); } });
    SetHandler(ID_VIEW_STATUS_BAR, RouteFrame, { [this] { statusBar()->setVisible(statusBar()->isHidden()); }, {},
                                                 [this] { return !statusBar()->isHidden(); } });
    SetHandler(ID_VIEW_ALIGNBAR, RouteFrame, { [this] {
        alignDock_->setVisible(alignDock_->isHidden());
        alignWanted_ = alignDock_->isHidden() ? 0 : 1;
    }, {}, [this] {
        // The state is read again here because the dock's own close button hides it without
        // sending this command. SetRunTimeBars uses alignWanted_ on the way back to the editor.
        alignWanted_ = alignDock_->isHidden() ? 0 : 1;
        return alignWanted_ != 0;
    } });
    // F1: in run time the project's own help action, which any trigger runs; the help file in the
    // editor.
    SetHandler(ID_HELP, RouteFrame, { [this] {
        if (doc_ && doc_->IsRunTime())
            doc_->GetDefaults().GetHelpAction()->Run(0, 0, -1);
        else
            HelpFile::Show(this);
    } });
    SetHandler(ID_HELP_FINDER, RouteFrame, { [this] { HelpFile::Show(this); } });
    SetHandler(ID_DEFAULT_HELP, RouteFrame, { [this] { HelpFile::Show(this); } });
    SetHandler(ID_CONTEXT_HELP, RouteFrame, { [] { QWhatsThis::enterWhatsThisMode(); } });
    // One handler for each possible user item. The offset from the first id is the item's index:
    // ID_USER_MENU_FIRST + 2 runs item 2.
    for (int id = ID_USER_MENU_FIRST; id <= ID_USER_MENU_LAST; ++id)
        SetHandler(id, RouteFrame, { [this, id] {
            if (doc_)
                doc_->GetMenuItems().RunItem(id - ID_USER_MENU_FIRST);
        } });
}

bool CMainFrame::EditorAccessGranted()
{
    // An operator must not reach the editor, and with it the users and the access settings: with
    // access control on and users defined only the administrator level leaves run time.
    TpLogIn& users = doc_->GetLogIn();
    // No question is asked in the editor, nor when level 0 is already granted. The caller has made
    // sure that there is a document.
    if (!doc_->IsRunTime() || users.HasAccess(0))
        return true;
    XLogIn dialog(&users, this);
    if (UiServices::Get().RunModal(dialog) != QDialog::Accepted)
        return false;
    // An accepted dialog is not enough: the answer is the check of level 0 made after it, so
    // confirming the dialog without that level still keeps the user in run time.
    return users.CheckAccess(0);
}

CMainFrame::ModemServiceHooks& CMainFrame::ModemService()
{
    // One set for the whole program, empty until someone fills it, so each use tests the function
    // before calling it.
    static ModemServiceHooks hooks;
    return hooks;
}

// ---- Commands ----

void CMainFrame::SetHandler(int id, Route route, Command command)
{
    router_.SetHandler(id, route, std::move(command));
    // Brings the existing entries, buttons and keys of this id in line with the new handler at
    // once, without waiting for the next general refresh.
    UpdateCommandUI(id);
}

void CMainFrame::RemoveHandler(int id, Route route)
{
    router_.RemoveHandler(id, route);
    UpdateCommandUI(id);
}

bool CMainFrame::HasHandler(int id) const { return router_.HasHandler(id); }

bool CMainFrame::IsCommandEnabled(int id) const { return router_.IsEnabled(id); }

bool CMainFrame::IsCommandChecked(int id) const { return router_.IsChecked(id); }

// Returns false only when the router refused the command. An ignored one counts as dealt with, but
// changes nothing and so needs no refresh.
bool CMainFrame::OnCommand(int id)
{
    switch (router_.Run(id)) {
    case CommandRouter::Ignored: return true;
    case CommandRouter::Refused: return false;
    case CommandRouter::CarriedOut: break;
    }
    // All commands are refreshed, not just this one, since carrying out one can change what others
    // allow.
    UpdateCommandUI();
    return true;
}

void CMainFrame::RunGuarded(const std::function<void()>& work) { CommandRouter::RunGuarded(work); }

// Brings the actions in line with the router; 0 means all ids. Nothing called from the loop may
// make a new action, because that would grow the list being walked.
void CMainFrame::UpdateCommandUI(int only)
{
    // Deleted actions leave null pointers behind. They must go first, as the loop below uses each
    // pointer without a test.
    actions_.erase(std::remove_if(actions_.begin(), actions_.end(), [](const QPointer<QAction>& a) { return a.isNull(); }),
                   actions_.end());
    for (const QPointer<QAction>& action : actions_) {
        const int id = action->data().toInt();
        if (only != 0 && id != only)
            continue;
        // The hidden placeholder of the recent projects shares its id with the first real entry;
        // it is left as it is.
        if (id >= ID_FILE_MRU_FIRST && id <= ID_FILE_MRU_LAST && action->menu() == nullptr && !action->isVisible())
            continue;
        action->setEnabled(IsCommandEnabled(id));
        const bool checked = IsCommandChecked(id);
        // An action becomes checkable the first time its command reports a check, and stays so, in
        // order that the mark can go away again. Plain commands never get a check box this way.
        if (checked != action->isChecked() || action->isCheckable()) {
            action->setCheckable(checked || action->isCheckable());
            action->setChecked(checked);
        }
    }
}

std::vector<QAction*> CMainFrame::ActionsFor(int id) const
{
    std::vector<QAction*> found;
    // One id can belong to a menu entry, a button and a key at once. The pointer is tested because
    // deleted actions stay listed until the next UpdateCommandUI.
    for (const QPointer<QAction>& action : actions_)
        if (action && action->data().toInt() == id)
            found.push_back(action.data());
    return found;
}

// ---- Menus ----

void CMainFrame::AddMenuAction(QMenu* menu, int id, const QString& text)
{
    QAction* action = MakeAction(menu, id, text);
    // The recent projects are put in front of this entry each time the menu opens.
    if (id == ID_FILE_MRU_FIRST)
        action->setProperty("mruPlaceholder", true);
    menu->addAction(action);
}

// Builds a menu bar from the run-time or the editor table. The bar has no parent: it belongs to
// the caller until InstallMenu hands it to the window.
QMenuBar* CMainFrame::LoadMenu(int resourceId)
{
    auto* bar = new QMenuBar;
    const std::vector<Entry>& entries = resourceId == IDR_RUNTIME ? RunTimeMenu() : EditorMenu();
    // Calls itself for nested pop-ups: id 0 gives a separator, kPopup a submenu filled from its
    // own list, and other ids a command.
    std::function<void(QMenu*, const std::vector<Entry>&)> fill = [&](QMenu* menu, const std::vector<Entry>& list) {
        for (const Entry& e : list) {
            if (e.id == 0) {
                menu->addSeparator();
            } else if (e.id == kPopup) {
                QMenu* sub = menu->addMenu(QString::fromUtf8(e.text));
                fill(sub, e.sub);
            } else {
                AddMenuAction(menu, e.id, QString::fromUtf8(e.text));
            }
        }
    };
    for (const Entry& e : entries) {
        if (e.id == kPopup) {
            QMenu* menu = bar->addMenu(QString::fromUtf8(e.text));
            fill(menu, e.sub);
            // Connected before the refresh below. Slots run in the order of connection, so the
            // recent entries exist by the time their states are set.
            if (e.text == std::string_view("&Projekt"))
                connect(menu, &QMenu::aboutToShow, this, [this, menu] { FillRecentMenu(menu); });
            connect(menu, &QMenu::aboutToShow, this, [this] { UpdateCommandUI(); });
        } else {
            bar->addAction(MakeAction(bar, e.id, QString::fromUtf8(e.text)));
        }
    }
    return bar;
}

// Rebuilds the recent entries each time the menu opens. The placeholder stays in the menu
// throughout, since it marks where they go.
void CMainFrame::FillRecentMenu(QMenu* menu)
{
    QAction* placeholder = nullptr;
    // actions() returns a copy of the list, so entries can be taken out of the menu while it is
    // walked.
    for (QAction* action : menu->actions()) {
        const int id = action->data().toInt();
        if (action->property("mruPlaceholder").toBool())
            placeholder = action;
        else if (id >= ID_FILE_MRU_FIRST && id <= ID_FILE_MRU_LAST) {
            menu->removeAction(action);
            action->deleteLater();
        }
    }
    if (!placeholder)
        return;
    const QStringList recent = RecentProjects::List();
    // The placeholder shows, greyed, only when there are no recent projects.
    placeholder->setVisible(recent.isEmpty());
    placeholder->setEnabled(false);
    for (int i = 0; i < recent.size() && i < RecentProjects::kMax; ++i) {
        // The number is filled in before the path, so a percent sign in a path is not taken for a
        // marker. The first entry reads "&1" and its path, which makes 1 its access key.
        const QString text = QStringLiteral("&%1 %2").arg(i + 1).arg(recent[i]);
        QAction* entry = MakeAction(menu, ID_FILE_MRU_FIRST + i, text);
        entry->setStatusTip(kOpenRecent);
        // Each entry goes directly in front of the placeholder, and so behind the ones inserted
        // before it: the order of the list is kept.
        menu->insertAction(placeholder, entry);
    }
}

void CMainFrame::InstallMenu(QMenuBar* bar, int runTime)
{
    setMenuBar(bar);   // the old bar is deleted
    menuMode_ = runTime ? 1 : 0;
    // The actions of a new bar start enabled, so their real states have to be set before the user
    // opens it.
    UpdateCommandUI();
}

// Follows the document into the other mode: a fresh menu bar first, then the toolbars, then the
// view. The menu is loaded anew each time, so entries removed for one project come back for
// another.
void CMainFrame::OnModeChanged(int runTime)
{
    QMenuBar* bar = LoadMenu(runTime ? IDR_RUNTIME : IDR_MAINFRAME);
    if (runTime && doc_) {
        // From the last position backwards: entries whose sections have nothing to show.
        const struct {
            const char* text;
            bool keep;
        } entries[] = {
            { "Kon&figuracje", doc_->GetDefaults().reportConfig != 0 },
            { "Po&łącz", doc_->GetNet().HasDeviceLink() != 0 },
            { "A&larmy", doc_->GetAlarms().HasAlarms() },
            { "Arc&hiwum", doc_->GetArchives().HasRecords() },
            { "&Raporty", doc_->GetReports().HasRunTimeReports() != 0 },
        };
        for (const auto& entry : entries) {
            if (entry.keep)
                continue;
            // An entry that the table does not hold is simply passed over.
            if (QAction* action = TopEntry(bar, QString::fromUtf8(entry.text))) {
                bar->removeAction(action);
                action->deleteLater();
            }
        }
        // Done after the removals, so a user item that happens to have the same text as one of the
        // entries above is not taken out.
        doc_->GetMenuItems().AppendToMenu(bar, ID_USER_MENU_FIRST);
        // The user items' actions send their ids through the frame like every other entry.
        for (QAction* action : bar->actions()) {
            const int id = action->data().toInt();
            if (id >= ID_USER_MENU_FIRST && id <= ID_USER_MENU_LAST && !action->property("routed").toBool()) {
                // The mark prevents a second connection, with which one click would run the item
                // twice.
                action->setProperty("routed", true);
                connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); }, Qt::QueuedConnection);
            }
        }
    }
    InstallMenu(bar, runTime);
    SetRunTimeBars(runTime);
    if (view_)
        view_->OnModeChanged(runTime);
}

// ---- Bars ----

std::vector<int> CMainFrame::ButtonIds(QToolBar* bar)
{
    std::vector<int> ids;
    if (!bar)
        return ids;
    // A separator is given as 0, the same mark that FillToolBar takes.
    for (QAction* action : bar->actions())
        ids.push_back(action->isSeparator() ? 0 : action->data().toInt());
    return ids;
}

int CMainFrame::SetRunTimeBars(int runTime)
{
    if (runTime) {
        alignDock_->hide();
        mainBar_->hide();
        runTimeBar_->show();
        // Filled again on each entry, because the removals below were made for the project as it
        // was last time.
        FillToolBar(runTimeBar_, RunTimeButtons());
        // A copy of the full list, so its indexes hold while buttons are removed. They are tied to
        // the order of RunTimeButtons: 1 for reports, 2 for alarms, 3 for archives, separators
        // counted as well.
        const QList<QAction*> buttons = runTimeBar_->actions();
        if (doc_) {
            if (!doc_->GetArchives().HasRecords())
                runTimeBar_->removeAction(buttons[3]);
            if (!doc_->GetAlarms().HasAlarms())
                runTimeBar_->removeAction(buttons[2]);
            if (!doc_->GetReports().HasRunTimeReports())
                runTimeBar_->removeAction(buttons[1]);
        }
        // The alignment bar therefore does not come back with the editor until the user asks for
        // it again.
        alignWanted_ = 0;
    } else {
        alignDock_->setVisible(alignWanted_ != 0);
        runTimeBar_->hide();
        mainBar_->show();
    }
    UpdateCommandUI();
    return 1;
}

void CMainFrame::SetStatusText(const QString& text)
{
    // A temporary message covers the pane, so it is cleared first or the new text would not be
    // seen.
    statusBar()->clearMessage();
    panes_[PaneMessage]->setText(text);
    // Painted at once, not from the event loop, so the text is visible even if the caller keeps
    // the program busy right after.
    panes_[PaneMessage]->repaint();
}

// Returns what the user sees in the pane: for the message pane, a temporary message comes before
// the pane's own text. An unknown pane, or one not made yet, gives an empty string.
QString CMainFrame::PaneText(int pane) const
{
    if (pane < PaneMessage || pane > PaneNum || !panes_[pane])
        return QString();
    if (pane == PaneMessage) {
        // Looked up instead of calling statusBar(), which would create a bar when there is none.
        const auto* bar = findChild<QStatusBar*>(QString(), Qt::FindDirectChildrenOnly);
        const QString message = bar ? bar->currentMessage() : QString();
        if (!message.isEmpty())
            return message;
    }
    return panes_[pane]->text();
}

// Has two uses: the number of active alarms in run time, and in the editor the mouse position
// relative to the window, empty when the mouse is outside it.
void CMainFrame::OnUpdateAlarmPane()
{
    if (!doc_ || !panes_[PaneAlarm])
        return;
    QString text;
    if (doc_->IsRunTime()) {
        panes_[PaneAlarm]->setEnabled(true);
        // Asked every tick: the text is made again only when the count changed.
        const int active = doc_->GetAlarms().CountActive();
        if (active != alarmPaneCount_) {
            alarmPaneCount_ = active;
            alarmPaneText_ = active > 0 ? QStringLiteral("Alarmy = %1").arg(active) : kNoAlarms;
        }
        text = alarmPaneText_;
    } else {
        const QPoint p = mapFromGlobal(QCursor::pos());
        if (p.x() > 0 && p.x() < width() && p.y() > 0 && p.y() < height())
            text = QStringLiteral("%1, %2").arg(p.x()).arg(p.y());
    }
    // Called on nearly every tick, so an unchanged text is not set again and the pane is not
    // redrawn ten times a second.
    if (panes_[PaneAlarm]->text() != text)
        panes_[PaneAlarm]->setText(text);
    UpdateLockPanes();
}

void CMainFrame::UpdateLockPanes()
{
    const KeyboardLocks::State locks = KeyboardLocks::Read();
    // The pane's own text serves as the memory of the last state, so the label is touched only
    // when a lock changes.
    if (locks.caps != (panes_[PaneCaps]->text() == QLatin1String("CAP")))
        panes_[PaneCaps]->setText(locks.caps ? QStringLiteral("CAP") : QString());
    if (locks.num != (panes_[PaneNum]->text() == QLatin1String("NUM")))
        panes_[PaneNum]->setText(locks.num ? QStringLiteral("NUM") : QString());
}

// ---- Serial control ----

void CMainFrame::OnComm()
{
    // Events other than received data are of no interest here.
    if (!comm_ || comm_->GetCommEvent() != SerialControl::EvReceive)
        return;
    if (ModemService().checkIncomingCall)
        RunGuarded([this] { ModemService().checkIncomingCall(comm_.get()); });
    else if (doc_)
        RunGuarded([this] { doc_->GetNet().Modem().CheckIncomingCall(); });
}

void CMainFrame::OnDialDone()
{
    if (ModemService().disconnect)
        RunGuarded([this] { ModemService().disconnect(comm_.get()); });
    else if (doc_)
        RunGuarded([this] { doc_->GetNet().Modem().Disconnect(); });
}

// ---- Timer ----

unsigned CMainFrame::StartCycleTimer()
{
    // A second start replaces the running timer; two of them would double the pace of the cycle.
    if (qtTimerId_)
        killTimer(qtTimerId_);
    qtTimerId_ = startTimer(kTickMs, Qt::PreciseTimer);
    // Two ids are kept: qtTimerId_ is the one Qt hands out, timerId_ the program's own, which
    // OnTimer compares. If Qt cannot start a timer, both are 0 and the caller gets 0.
    timerId_ = qtTimerId_ ? ID_TIMER_CYCLE : 0;
    return timerId_;
}

void CMainFrame::StopCycleTimer()
{
    if (qtTimerId_)
        killTimer(qtTimerId_);
    qtTimerId_ = 0;
    timerId_ = 0;
}

void CMainFrame::timerEvent(QTimerEvent* event)
{
    if (qtTimerId_ && event->timerId() == qtTimerId_) {
        // The cycle runs from a posted call, not inside the timer's event: a timer's event is never
        // delivered inside itself, and the ticks must go on in a window that the cycle opens (a
        // script's message box). One call waits at a time.
        if (!cyclePosted_) {
            cyclePosted_ = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    // Cleared before the cycle runs, not after it, so that a tick inside a message
                    // box opened by the cycle can post the next call.
                    cyclePosted_ = false;
                    OnTimer(ID_TIMER_CYCLE);
                },
                Qt::QueuedConnection);
        }
        return;
    }
    QMainWindow::timerEvent(event);
}

// One step of the program's clock: shows messages left over, runs the document's cycle, deals with
// its failure, then collects new messages and refreshes the status bar.
void CMainFrame::OnTimer(unsigned id)
{
    // A call posted before StopCycleTimer can still arrive after it; timerId_ is 0 by then and the
    // call is dropped.
    if (id != timerId_ || timerId_ == 0 || !doc_)
        return;
    // After memory ran out, ticks only count down. The one that reaches 0 brings the window back
    // maximized, and the cycle starts again with the tick after it.
    if (pauseTicks_ > 0) {
        if (--pauseTicks_ == 0)
            showMaximized();
        return;
    }
    // What the ticks before told and could not show yet comes before this tick's work: the call
    // posted after them may come only after this tick's call, and this tick may start a run that
    // holds the window again (a cyclic script's query, run again once it failed).
    ShowTickMessages();
    // A tick comes while a script of an earlier one waits in its message box: the cycle runs
    // inside it and leaves out by itself what is still under way below.
    QString fatal;
    bool failed = false;
    try {
        if (cycleForTests_)
            cycleForTests_(*doc_);
        else
            doc_->Cycle();
    } catch (const std::bad_alloc&) {
        showMinimized();
        pauseTicks_ = kPauseTicks;
        // Writing the journal may need memory as well; a failure here must not leave the handler.
        try {
            doc_->WriteJournal(kOomJournal);
        } catch (...) {
        }
    } catch (const std::exception& e) {
        failed = true;
        fatal = QString::fromLocal8Bit(e.what());
    } catch (...) {
        failed = true;
    }
    if (failed) {
        // Stopped before the prompts, since the ticks go on while a message box is open and would
        // run the failed cycle again beneath it.
        StopCycleTimer();
        Prompt::Show(kFatal);
        // Only a std::exception brings a text; for anything else the general message stands alone.
        if (!fatal.isEmpty())
            Prompt::Show(fatal);
        // Closes without asking the document, so that nothing can keep the window open after the
        // failure.
        DestroyWithoutAsking();
        return;
    }
    for (const TickMessage& message : doc_->TakeTickMessages())
        tickMessages_.Post(message);
    ShowTickMessagesLater();
    // The idle work: the alarm pane follows the project on every tick; the enable states once a
    // second, for what the ticks change in them (a script's log-out), while the user's own
    // commands, clicks and keys update them at once.
    if (++commandTicks_ >= kCommandTicks) {
        commandTicks_ = 0;
        UpdateCommandUI();
    }
    OnUpdateAlarmPane();
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyRelease:
        // Only asks for a later refresh and passes the event on, so the control concerned still
        // gets it.
        UpdateCommandUISoon();
        break;
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}

void CMainFrame::UpdateCommandUISoon()
{
    // Many events before the refresh lead to just one, for instance the two releases of a quick
    // key combination.
    if (commandUiPosted_)
        return;
    commandUiPosted_ = true;
    // After the event has been handled (a selection made, a field typed in).
    QTimer::singleShot(0, this, [this] {
        // Cleared before the refresh, so an event that arrives during it can ask for another.
        commandUiPosted_ = false;
        UpdateCommandUI();
    });
}

void CMainFrame::ShowTickMessagesLater()
{
    // Nothing to do when a call is already waiting, when a box is open, or when no message waits.
    if (tickMessagesPosted_ || tickMessages_.IsShowing() || tickMessages_.Waiting().isEmpty())
        return;
    // Shown from the window's event loop once this tick is over; the ticks go on in the box's loop.
    tickMessagesPosted_ = true;
    QTimer::singleShot(0, this, [this] {
        tickMessagesPosted_ = false;
        ShowTickMessages();
    });
}

void CMainFrame::ShowTickMessages()
{
    // Ticks go on inside an open box and come here again; this test keeps them from opening a
    // second box over the first.
    if (tickMessages_.IsShowing() || tickMessages_.Waiting().isEmpty())
        return;
    // Not in the turn of a run that a tick holds (a script's long query): the next tick shows them,
    // before its own work. Nor before the input that a run kept back has had its way, nor under a
    // menu that is open: the box would take what the operator meant for the window.
    if ((doc_ && doc_->IsInCycle()) || EventWaits::InputKept() || QApplication::activePopupWidget())
        return;
    tickMessages_.ShowWaiting([](const TickMessage& message) { Prompt::Show(message.text, message.style); });
}

// ---- Destruction ----

void CMainFrame::OnDestroy()
{
    // The close event, DestroyWithoutAsking and the destructor can all lead here. The flag is set
    // before the work, so a call made from within it returns at once.
    if (destroyed_)
        return;
    destroyed_ = true;
    // The timer goes first, so that no new tick starts a cycle while the run time is being
    // stopped.
    StopCycleTimer();
    if (doc_) {
        // An error while stopping is swallowed, so the window's position and size are still
        // stored.
        try {
            doc_->StopRunTime();
        } catch (...) {
        }
    }
    const QRect r = geometry();
    // x() and y() count the window's frame, as move() does, while the width and height leave it
    // out, as resize() does. PreCreateWindow reads the values back in just that way.
    SettingsStore::WriteInt(kSection, kPosX, x());
    SettingsStore::WriteInt(kSection, kPosY, y());
    SettingsStore::WriteInt(kSection, kSizeX, r.width());
    SettingsStore::WriteInt(kSection, kSizeY, r.height());
    SettingsStore::Sync();
}

void CMainFrame::DestroyWithoutAsking()
{
    closingWithoutAsking_ = true;
    close();
    // close() normally gets here through closeEvent. When it does not, the clean-up is still done.
    if (!destroyed_)
        OnDestroy();
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    if (!closingWithoutAsking_ && doc_ && !destroyed_) {
        // No document or an exception must not be confused: without a document the window closes
        // freely, but if the question itself fails the answer counts as no and the window stays
        // open.
        int may = 0;
        try {
            may = doc_->CanCloseFrame();
        } catch (...) {
            may = 0;
        }
        if (!may) {
            event->ignore();
            return;
        }
    }
    OnDestroy();
    event->accept();
}

// ---- Dropped files ----

void CMainFrame::dragEnterEvent(QDragEnterEvent* event)
{
    // One local file among the dragged items is enough to accept them; links that are not local
    // files are left to the base class.
    if (event->mimeData()->hasUrls()) {
        for (const QUrl& url : event->mimeData()->urls())
            if (url.isLocalFile()) {
                event->acceptProposedAction();
                return;
            }
    }
    QMainWindow::dragEnterEvent(event);
}

void CMainFrame::dropEvent(QDropEvent* event)
{
    // Only the first file is opened: one project at a time.
    for (const QUrl& url : event->mimeData()->urls()) {
        // Items that are not local files are skipped: of a web link followed by two files, the
        // first file is the one opened.
        if (url.isLocalFile()) {
            event->acceptProposedAction();
            activateWindow();
            // The frame only announces the path; opening the project is up to whoever is connected
            // to the signal.
            emit FileDropped(url.toLocalFile());
            return;
        }
    }
    QMainWindow::dropEvent(event);
}
