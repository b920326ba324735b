#include "platform/EventWaits.h"
#include "platform/HeldInput.h"
#include "platform/RunStopBox.h"
#include "platform/UiServices.h"
#include "platform/WindowParents.h"
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <vector>
#include <time.h>

namespace EventWaits {

// The holds under way, one inside another; the windows that steps wait on above them; the stop
// box. The input held back meanwhile is the held input's.
struct HoldStack {
    // A loop that waits for events while holds are under way: a window that the step on top waits
    // on (a message box, a dialog, a menu). The holds below it do not hold the window while it
    // lasts, and the input is the loop's.
    struct Loop {
        int holds;                 // holds under way when it began to wait
        int turning;               // turns under way then
        QPointer<QWidget> window;  // the modal or pop-up window it serves
        bool windowed;
    };
    // A hard stop for turns inside turns, well past kCrowdedTurns: the stack is not endless.
    static constexpr int kMaxTurns = 64;

    Hold* top = nullptr;
    int count = 0;
    int turning = 0;
    std::vector<Loop> loops;
    // The input of a level is given once no step holds the window at that level.
    HeldInput held;
    bool givePosted = false;
    QPointer<RunStopBox> box;
    Hold* boxBase = nullptr;
    bool stopChord = false;   // the box's Alt+R was taken: the rest of the chord too
    bool waitCursor = false;
    Clock::time_point lastEvents{};
    Clock::time_point holdStart{};

    // Drops the loops that are over: their window closed, the turn or the hold below them ended.
    void Prune()
    {
        while (!loops.empty()) {
            const Loop& loop = loops.back();
            const bool over = count < loop.holds || turning < loop.turning
                || (loop.windowed && (!loop.window || !loop.window->isVisible()));
            if (!over)
                break;
            loops.pop_back();
        }
    }
    // The lowest hold that holds the window now (above the innermost loop that waits); null: none.
    Hold* Base()
    {
        Prune();
        const int from = loops.empty() ? 0 : loops.back().holds;
        Hold* base = nullptr;
        for (Hold* h = top; h && h->depth_ >= from; h = h->below_)
            base = h;
        return base;
    }
    bool Holding() { return turning > 0 || Base() != nullptr; }
    // Input that comes now is held: a step turns, and no window it waits on is up above it.
    bool Keeping()
    {
        if (turning == 0)
            return false;
        Prune();
        return loops.empty() || loops.back().turning < turning;
    }
    // A hold the operator stopped still holds the window: it is on its way out.
    bool Stopping()
    {
        const Hold* base = Base();
        for (const Hold* h = top; h; h = h->below_) {
            if (h->stopped_)
                return true;
            if (h == base)
                break;
        }
        return false;
    }
    static bool Windows() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

    void ShowWaitCursor()
    {
        if (waitCursor || !Windows())
            return;
        waitCursor = true;
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    void EndWaitCursor()
    {
        if (!waitCursor)
            return;
        waitCursor = false;
        if (QGuiApplication::instance())
            QGuiApplication::restoreOverrideCursor();
    }

    void EndBox()
    {
        if (!box)
            return;
        RunStopBox* ending = box.data();
        box.clear();
        boxBase = nullptr;
        ending->End();
        ending->deleteLater();
    }
    // "Przerwij": every hold that holds the window now, not only the one on top; cyclic steps wait
    // (Stopping) until they are all over, so that none starts in the turns they leave.
    void StopHeld(RunStopBox* stopping)
    {
        if (stopping != box)
            return;
        Hold* base = Base();
        if (!base)
            base = boxBase;
        for (Hold* h = base ? top : nullptr; h; h = h->below_) {
            h->stopped_ = true;
            if (h == base)
                break;
        }
        box.clear();
        boxBase = nullptr;
        stopping->deleteLater();
    }
    // Places the box just below the window (above it when there is no room below).
    static void StandClear(QWidget& shown, const QRect& window)
    {
        shown.adjustSize();
        const QScreen* screen = QGuiApplication::screenAt(window.center());
        const QRect room = screen ? screen->availableGeometry() : window;
        const QSize size = shown.frameGeometry().size();
        constexpr int kGap = 12;
        QPoint at(window.center().x() - size.width() / 2, window.bottom() + kGap);
        if (at.y() + size.height() > room.bottom())
            at.setY(window.top() - kGap - size.height());
        at.setX(std::clamp(at.x(), room.left(), std::max(room.left(), room.right() - size.width())));
        at.setY(std::max(at.y(), room.top()));
        shown.move(at);
    }
    // The box takes the place of the held input that would be dropped anyway: what is typed into
    // a dialog, a box or a field waits on and is given after the run.
    void PutUpBox(const Hold& asking, Hold* base, Clock::time_point now)
    {
        Prune();
        const size_t level = loops.size();
        held.DropStale(level, now);
        const QString text = asking.arg_.isNull() ? asking.text_ : asking.text_.arg(asking.arg_);
        // A window of the modal one that a step below waits on: that one would block a window of
        // its own, and a modal box would block it, whose input the steps hold and then give. It
        // takes no focus from a box or a menu that the operator is answering, nor from what he is
        // typing into.
        QWidget* modal = QApplication::activeModalWidget();
        auto* shown = new RunStopBox(asking.title_, text, modal ? modal : WindowParents::ForModal());
        if (!modal && QGuiApplication::modalWindow())
            shown->setWindowModality(Qt::ApplicationModal);
        const bool answering = modal || QApplication::activePopupWidget() || held.TypingFrom(level);
        const QPointer<QWidget> answered = answering ? QApplication::activeWindow() : nullptr;
        shown->setAttribute(Qt::WA_ShowWithoutActivating, answering);
        // A window manager gives the focus to a window shown unless told it takes none; a click
        // on "Przerwij" works all the same.
        shown->setWindowFlag(Qt::WindowDoesNotAcceptFocus, answering);
        box = shown;
        boxBase = base;
        QObject::connect(shown, &QDialog::finished, shown, [shown] {
            if (shown->Stopped())
                Stack().StopHeld(shown);
        });
        // Not under the box he answers, which keeps the focus and so stays above: beside it. The
        // main window is not covered by it.
        if (answered && !answered->inherits("QMainWindow"))
            StandClear(*shown, answered->frameGeometry());
        // A window manager that activates every window shown (even one shown not to be): the
        // focus goes back to the window he answers, once.
        if (answered) {
            auto* once = new QObject(shown);
            QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, once, [shown, answered, once](QWindow* now) {
                if (!now || now != shown->windowHandle())
                    return;
                if (answered && answered->isVisible())
                    answered->activateWindow();
                once->deleteLater();
            });
        }
        UiServices::Get().Show(*shown);
        if (answered && QGuiApplication::focusWindow() == shown->windowHandle())
            answered->activateWindow();
    }

    bool InBox(QObject* watched) const
    {
        if (!box)
            return false;
        if (auto* window = qobject_cast<QWindow*>(watched))
            return window == box->windowHandle();
        auto* widget = qobject_cast<QWidget*>(watched);
        return widget && widget->window() == box.data();
    }
    // Alt+R, the box's "Przerwij", whatever window has the focus while the box is up: the box takes
    // no focus from what the operator types into, and his Alt+R is no letter of it nor a menu's
    // key. The rest of that chord (R repeating, R and Alt let go) goes with it.
    bool TakeStopKey(QEvent& event)
    {
        const QEvent::Type type = event.type();
        if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride)
            return false;
        const auto& key = static_cast<const QKeyEvent&>(event);
        if (stopChord) {
            if (key.key() == Qt::Key_R && (key.isAutoRepeat() || type != QEvent::KeyPress)) {
                event.accept();
                return true;
            }
            if (key.key() == Qt::Key_Alt && type == QEvent::KeyRelease) {
                stopChord = false;
                return true;
            }
            if (type == QEvent::KeyPress && !key.isAutoRepeat())
                stopChord = false;
        }
        if (!box || !box->isVisible() || held.Giving() || key.key() != Qt::Key_R
            || (key.modifiers() & ~Qt::KeypadModifier) != Qt::AltModifier)
            return false;
        event.accept();
        if (type == QEvent::KeyPress) {
            stopChord = true;
            box->StopButton()->click();
        }
        return true;
    }
    static bool IsMainWindow(const QWindow* window)
    {
        if (!window)
            return false;
        for (const QWidget* w : QApplication::topLevelWidgets())
            if (w->windowHandle() == window)
                return w->inherits("QMainWindow");
        return false;
    }
    // Holds what the operator gives to the windows while a step holds them, and what he gives
    // while held input is still to be given (it comes after that input, not before it).
    bool Keep(QObject* watched, QEvent* event)
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Close:
        case QEvent::Shortcut:
        case QEvent::ShortcutOverride:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TouchCancel:
        case QEvent::TabletPress:
        case QEvent::TabletMove:
        case QEvent::TabletRelease:
            break;
        default:
            return false;
        }
        if (TakeStopKey(*event))
            return true;
        if (InBox(watched))
            return false;
        if (!Keeping()) {
            if (held.Giving() || Holding())
                return false;
            Prune();
            if (!held.AnyFrom(loops.size()))
                return false;
            GiveLater();
        }
        // A key meets no shortcut while it is held; the key itself is held at its window.
        if (event->type() == QEvent::ShortcutOverride) {
            event->accept();
            return true;
        }
        // What the window system gives comes to a window first; a widget gets what its window passes.
        if (!watched->isWindowType() && event->type() != QEvent::Shortcut)
            return false;
        if (event->type() == QEvent::MouseMove && static_cast<QMouseEvent*>(event)->buttons() == Qt::NoButton)
            return true;   // the pointer passing over: the next move tells where it is
        // The main window's close button waits too; the other windows' closes are the program's own.
        if (event->type() == QEvent::Close && !IsMainWindow(qobject_cast<QWindow*>(watched)))
            return false;
        Prune();
        held.Hold(watched, *event, loops.size(), Clock::now());
        return true;
    }
    // The held input of the levels no step holds now, one event a time from the window's loop:
    // one that opens a window with a loop of its own leaves the next to that loop.
    void GiveLater()
    {
        if (givePosted || held.Idle() || !QCoreApplication::instance())
            return;
        givePosted = true;
        QTimer::singleShot(0, QCoreApplication::instance(), [] {
            Stack().givePosted = false;
            Stack().GiveOne();
        });
    }
    void GiveOne()
    {
        if (Holding())
            return;   // the hold's end asks again
        Prune();
        const size_t level = loops.size();
        if (held.AnyFrom(level))
            GiveLater();
        held.GiveNext(level);
    }
    // The operator's focus went elsewhere: keys held for where it was are never given. A stop
    // box's own (which gives it back; a window system may give it late, to a box that has ended)
    // and none at all (between two windows) do not count.
    void FocusMoved()
    {
        if (held.Empty())
            return;
        QWindow* window = QGuiApplication::focusWindow();
        if (!window || IsStopBox(window))
            return;
        held.FocusNowAt(window, QApplication::focusWidget());
    }
    static bool IsStopBox(const QWindow* window)
    {
        for (const QWidget* w : QApplication::topLevelWidgets())
            if (w->windowHandle() == window)
                return qobject_cast<const RunStopBox*>(w) != nullptr;
        return false;
    }

    static HoldStack& Stack()
    {
        static HoldStack stack;
        return stack;
    }
};

namespace {

HoldStack& S() { return HoldStack::Stack(); }

class Keeper : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        HoldStack& s = S();
        return (s.turning > 0 || !s.held.Empty()) && s.Keep(watched, event);
    }
};

}   // namespace

void Watch()
{
    // Once per application and dispatcher: a hold is made per cyclic script per tick.
    static QCoreApplication* lastApp = nullptr;
    static QAbstractEventDispatcher* lastDispatcher = nullptr;
    QCoreApplication* const instance = QCoreApplication::instance();
    if (instance && instance == lastApp && QAbstractEventDispatcher::instance() == lastDispatcher)
        return;
    static QPointer<QAbstractEventDispatcher> watched;
    static QPointer<QCoreApplication> filtered;
    // Windows, and with them the operator's input, only with a widgets' application.
    auto* app = qobject_cast<QApplication*>(instance);
    if (app && app != filtered) {
        filtered = app;
        auto* keeper = new Keeper;
        keeper->setParent(app);
        app->installEventFilter(keeper);
        QObject::connect(app, &QApplication::focusChanged, keeper, [] { S().FocusMoved(); });
        QObject::connect(app, &QGuiApplication::focusWindowChanged, keeper, [] { S().FocusMoved(); });
    }
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    lastApp = instance;
    lastDispatcher = dispatcher;
    if (!dispatcher || dispatcher == watched)
        return;
    watched = dispatcher;
    // A loop that goes to wait serves whatever the operator gives; under holds under way it is a
    // window that the step on top waits on, and the box and the wait cursor of the steps below go.
    QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, dispatcher, [] {
        HoldStack& s = S();
        s.lastEvents = Clock::now();
        if (s.count == 0)
            return;
        s.EndBox();
        s.EndWaitCursor();
        s.Prune();
        QWidget* window = nullptr;
        if (HoldStack::Windows()) {
            window = QApplication::activeModalWidget();
            if (!window)
                window = QApplication::activePopupWidget();
        }
        if (s.loops.empty() || s.loops.back().holds != s.count || s.loops.back().turning != s.turning)
            s.loops.push_back({s.count, s.turning, window, window != nullptr});
    });
    QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, dispatcher, [] { S().lastEvents = Clock::now(); });
}

bool InputKept() { return !S().held.Empty(); }

bool Holding() { return S().Holding(); }

bool HoldsInput() { return S().Keeping(); }

bool Crowded() { return S().turning >= kCrowdedTurns; }

bool Stopping() { return S().Stopping(); }

void WaitWhileMenuOpen()
{
    if (S().count == 0 || !HoldStack::Windows())
        return;
    // The loop serves the menu (it is the window the step waits on meanwhile); looked at again
    // every few milliseconds, as a menu closes without telling the step.
    while (QApplication::activePopupWidget()) {
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

Clock::time_point Coarse()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &ts);
    return Clock::time_point(std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec));
}

// A step holds the window from its start at the latest: what came before it was not held by it.
bool Due(Clock::time_point now)
{
    const HoldStack& s = S();
    return s.count > 0 && now - std::max(s.lastEvents, s.holdStart) >= kTurnEvery;
}

Hold::Hold(QString title, QString boxText, QString arg)
    : title_(std::move(title)), text_(std::move(boxText)), arg_(std::move(arg)), below_(S().top), depth_(S().count),
      start_(Coarse())
{
    HoldStack& s = S();
    if (s.count == 0) {
        Watch();
        s.holdStart = start_;
    }
    s.top = this;
    ++s.count;
}

Hold::~Hold()
{
    HoldStack& s = S();
    // Holds end in the reverse order of their start.
    for (Hold** at = &s.top; *at; at = &(*at)->below_)
        if (*at == this) {
            *at = below_;
            break;
        }
    --s.count;
    if (this == s.boxBase)
        s.EndBox();
    if (!s.Holding())
        s.EndWaitCursor();
    s.GiveLater();
}

bool Hold::Turn()
{
    if (stopped_)
        return true;
    HoldStack& s = S();
    if (!QCoreApplication::instance() || s.turning >= HoldStack::kMaxTurns)
        return false;
    Watch();
    // A window this step waited on is over, as it runs again.
    while (!s.loops.empty() && s.loops.back().holds > depth_)
        s.loops.pop_back();
    ++s.turning;
    // Paints and timers go on; the operator's input comes in to be held (the box's is the box's).
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (HoldStack::Windows() && !stopped_) {
        const Clock::time_point now = Clock::now();
        if (const Hold* base = s.Base(); base && now - base->start_ >= kBoxAfter)
            s.ShowWaitCursor();
        s.Prune();
        if (!s.box && s.held.WaitedFrom(s.loops.size(), now) >= kBoxAfter)
            s.PutUpBox(*this, s.Base(), now);
    }
    --s.turning;
    s.lastEvents = Clock::now();
    return stopped_;
}

}   // namespace EventWaits
