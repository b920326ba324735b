#pragma once
#include "app/CommandRouter.h"
#include "app/TickMessages.h"
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class CVitrel2Doc;
class CVitrel2View;
class QAction;
class QDockWidget;
class QLabel;
class QMenu;
class QMenuBar;
class QTimer;
class QToolBar;
class SerialControl;

// The main window: the menu bar of the current mode, the three toolbars, the four-pane status bar,
// the serial control lent to the modem connections, and the 100 ms timer that runs the project's
// cycle. It builds its menus and bars from the menu tables (MenuTables) whenever the document
// announces a mode, and its commands go through the command router (CommandRouter).
class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    using Route = CommandRouter::Route;
    static constexpr Route RouteView = CommandRouter::RouteView;
    static constexpr Route RouteDoc = CommandRouter::RouteDoc;
    static constexpr Route RouteFrame = CommandRouter::RouteFrame;
    static constexpr Route RouteApp = CommandRouter::RouteApp;
    using Command = CommandRouter::Command;

    // Status-bar panes.
    enum Pane { PaneMessage, PaneAlarm, PaneCaps, PaneNum };

    explicit CMainFrame(CVitrel2Doc* doc);
    ~CMainFrame() override;

    // The program's main frame (null while there is none), for the application's own use;
    // process-wide as the one main window is.
    static CMainFrame* Main();

    // Placement from the settings, clipped to the screen (the window is shown maximised).
    int PreCreateWindow();
    // Bars, status bar, serial control and symbol library: 0, or -1 when the frame cannot be made.
    int OnCreate();

    CVitrel2Doc* GetDocument() const { return doc_; }
    CVitrel2View* GetView() const { return view_; }

    // ---- Commands ----
    void SetHandler(int id, Route route, Command command);
    void RemoveHandler(int id, Route route);
    bool HasHandler(int id) const;
    bool IsCommandEnabled(int id) const;
    bool IsCommandChecked(int id) const;
    // Carries the command out when it has a handler and is enabled; true then. Failures inside the
    // handler are reported here and never leave it.
    bool OnCommand(int id);
    // Runs work of an event handler; a failure is reported in a message box and goes no further.
    static void RunGuarded(const std::function<void()>& work);
    // Enables, disables and checks every menu entry, toolbar button and accelerator (or only those
    // of one id) from the handlers.
    void UpdateCommandUI(int only = 0);
    // Every action (menu entry, toolbar button, accelerator) that sends this id.
    std::vector<QAction*> ActionsFor(int id) const;

    // ---- Menus ----
    // The document announced its mode: the menu bar of the mode (the run-time one without the
    // entries of empty sections, with the user menu items), the bars of the mode and the view.
    void OnModeChanged(int runTime);
    // A new menu bar of resource 128 (editor) or 131 (run time); not yet the window's.
    QMenuBar* LoadMenu(int resourceId);
    // Makes the menu bar the window's (the old one goes).
    void InstallMenu(QMenuBar* bar, int runTime);
    // The mode of the menu bar shown: 1 run time, 0 editor, -1 none yet.
    int MenuMode() const { return menuMode_; }

    // ---- Bars ----
    int SetRunTimeBars(int runTime);
    QToolBar* MainToolBar() const { return mainBar_; }
    QToolBar* RunTimeToolBar() const { return runTimeBar_; }
    QDockWidget* AlignmentBar() const { return alignDock_; }
    bool AlignmentBarWanted() const { return alignWanted_ != 0; }
    // Command ids of the bar's buttons in order, 0 for a separator.
    static std::vector<int> ButtonIds(QToolBar* bar);
    void SetStatusText(const QString& text);
    QString PaneText(int pane) const;
    void OnUpdateAlarmPane();

    // ---- Serial control ----
    // Null when the control could not be made.
    SerialControl* GetCommCtrl() const { return comm_.get(); }
    void OnComm();
    void OnDialDone();
    // What is done with the serial control (answering incoming calls, the receive hand-off,
    // hanging up after a dial): the network section's modem connection, unless a test puts its own.
    // Process-wide: the application makes its frame and answers at start-up, before a test could
    // reach the frame.
    struct ModemServiceHooks {
        std::function<void(SerialControl*)> initAutoAnswer;
        std::function<void(SerialControl*)> checkIncomingCall;
        std::function<void(SerialControl*)> disconnect;
    };
    static ModemServiceHooks& ModemService();

    // ---- Symbol library ----
    bool IsLibraryPresent() const { return libraryPresent_ != 0; }

    // ---- Timer ----
    // Timer 1 with 100 ms; the id is kept.
    unsigned StartCycleTimer();
    void StopCycleTimer();
    unsigned TimerId() const { return timerId_; }
    int PauseTicks() const { return pauseTicks_; }
    // One timer message.
    void OnTimer(unsigned id);
    // Tests put a cycle of their own in place of the document's.
    using CycleFn = std::function<void(CVitrel2Doc&)>;
    void SetCycleForTests(CycleFn cycle) { cycleForTests_ = std::move(cycle); }
    // The messages of the ticks: each shown once, after the tick, in a box of its own (a posted
    // call of the window's event loop), while the ticks go on.
    const TickMessages& GetTickMessages() const { return tickMessages_; }

    // Stops the timer and run time and stores the placement; done once, when the window goes.
    void OnDestroy();
    // Closes the window without asking about unsaved changes (after a fatal failure).
    void DestroyWithoutAsking();

signals:
    // A project file dropped on the window.
    void FileDropped(const QString& path);

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    // Clicks and keys anywhere in the program update the enable states after they are handled.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CVitrel2Doc* doc_ = nullptr;
    CVitrel2View* view_ = nullptr;

    int32_t libraryPresent_ = 0;
    int32_t alignWanted_ = 0;
    std::unique_ptr<SerialControl> comm_;
    unsigned timerId_ = 0;
    int qtTimerId_ = 0;
    int32_t pauseTicks_ = 0;
    // A cycle posted by the timer and not yet run.
    bool cyclePosted_ = false;
    // Ticks since the enable states were last updated by the timer; an update posted, not yet run.
    static constexpr int kCommandTicks = 10;
    int commandTicks_ = 0;
    bool commandUiPosted_ = false;
    bool destroyed_ = false;
    bool closingWithoutAsking_ = false;
    int menuMode_ = -1;
    CycleFn cycleForTests_;
    TickMessages tickMessages_;
    bool tickMessagesPosted_ = false;

    QToolBar* mainBar_ = nullptr;
    QToolBar* runTimeBar_ = nullptr;
    QToolBar* alignBar_ = nullptr;
    QDockWidget* alignDock_ = nullptr;
    QLabel* panes_[4] = {};
    QString idleText_;
    // The run time's alarm pane text and the count it was made for (-1: none yet).
    int alarmPaneCount_ = -1;
    QString alarmPaneText_;

    CommandRouter router_;
    int modeListener_ = 0;
    std::vector<QPointer<QAction>> actions_;
    std::vector<QAction*> accelerators_;

    QAction* MakeAction(QObject* owner, int id, const QString& text);
    void AddMenuAction(QMenu* menu, int id, const QString& text);
    void FillToolBar(QToolBar* bar, const std::vector<int>& ids);
    void CreateAccelerators();
    void RegisterFrameCommands();
    // "&Edytor" from run time: true when the user may leave for the editor, after a log-in when
    // one is needed.
    bool EditorAccessGranted();
    void FillRecentMenu(QMenu* menu);
    void RestoreAfterPause();
    void ShowTickMessagesLater();
    // The messages that wait, now, unless a tick is under way.
    void ShowTickMessages();
    void UpdateLockPanes();
    void UpdateCommandUISoon();
};
