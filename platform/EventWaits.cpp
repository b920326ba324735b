#include "platform/EventWaits.h"
#include "platform/DaoStopBox.h"
#include "platform/InputPlaces.h"
#include "platform/UiServices.h"
#include "platform/WindowParents.h"
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QPointingDevice>
#include <QScreen>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>
#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <vector>
#include <time.h>

// Exported by Qt's GUI library for its test library: a key given as the window system gives it, so
// that a key kept back meets the shortcuts when it is given again.
Q_GUI_EXPORT void qt_handleKeyEvent(QWindow* window, QEvent::Type type, int key, Qt::KeyboardModifiers modifiers,
                                    const QString& text, bool autoRepeat, ushort count);

namespace EventWaits {

namespace {

QWidget* WidgetOf(const QWindow* window)
{
    if (!window)
        return nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->windowHandle() == window)
            return w;
    return nullptr;
}

// What a kept event was given to: for a pointer event the widget under it and, on a widget that
// tells its places, what stood there; for a key the widget that had the focus.
struct Aim {
    QPointer<QWidget> widget;
    bool none = true;   // no widget took it
    QByteArray place;

    static Aim Of(const QWindow* window, const QEvent& event)
    {
        Aim aim;
        QWidget* top = WidgetOf(window);
        if (!top)
            return aim;
        QWidget* at = nullptr;
        if (event.isPointerEvent()) {
            const auto& pointer = static_cast<const QSinglePointEvent&>(event);
            const QPoint p = pointer.position().toPoint();
            at = top->childAt(p);
            if (!at)
                at = top;
            if (const auto* places = dynamic_cast<const InputPlaces*>(at))
                aim.place = places->PlaceAt(at->mapFrom(top, p));
        } else if (event.type() == QEvent::KeyPress || event.type() == QEvent::KeyRelease) {
            at = QApplication::focusWidget();
            if (at && at->window() != top)
                at = nullptr;
        } else {
            at = top;
        }
        aim.widget = at;
        aim.none = at == nullptr;
        return aim;
    }
    bool operator==(const Aim& other) const
    {
        return none == other.none && widget.data() == other.widget.data() && (none || widget) && place == other.place;
    }
};

}   // namespace

// The holds under way, one inside another; the windows that steps wait on above them; the stop
// box; the input kept back from the windows while steps held them.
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
    // Input kept back from a window, given again once no step holds the window at its level, if
    // that comes within kBoxAfter of it. A pointer event is made anew then: one made now shares its
    // point with the device, which the next input moves.
    struct Kept {
        QPointer<QObject> target;
        QEvent::Type type;
        std::function<std::unique_ptr<QEvent>()> make;
        size_t level;   // the loops under way when it came
        Clock::time_point at;
        Aim aim;        // what it was given to
    };
    // A hard stop for turns inside turns, well past kCrowdedTurns: the stack is not endless.
    static constexpr int kMaxTurns = 64;

    static inline Hold* top = nullptr;
    static inline int count = 0;
    static inline int turning = 0;
    static inline std::vector<Loop> loops;
    static inline std::deque<Kept> kept;
    static inline bool replayPosted = false;
    static inline QPointer<DaoStopBox> box;
    static inline Hold* boxBase = nullptr;
    static inline bool waitCursor = false;
    static inline Clock::time_point lastEvents{};
    static inline Clock::time_point holdStart{};

    // Drops the loops that are over: their window closed, the turn or the hold below them ended.
    static void Prune()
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
    static Hold* Base()
    {
        Prune();
        const int from = loops.empty() ? 0 : loops.back().holds;
        Hold* base = nullptr;
        for (Hold* h = top; h && h->depth_ >= from; h = h->below_)
            base = h;
        return base;
    }
    static bool Holding() { return turning > 0 || Base() != nullptr; }
    // Input that comes now is kept back: a step turns, and no window it waits on is up above it.
    static bool Keeping()
    {
        if (turning == 0)
            return false;
        Prune();
        return loops.empty() || loops.back().turning < turning;
    }
    static bool Windows() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

    static void ShowWaitCursor()
    {
        if (waitCursor || !Windows())
            return;
        waitCursor = true;
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    static void EndWaitCursor()
    {
        if (!waitCursor)
            return;
        waitCursor = false;
        if (QGuiApplication::instance())
            QGuiApplication::restoreOverrideCursor();
    }

    static void EndBox()
    {
        if (!box)
            return;
        DaoStopBox* ending = box.data();
        box.clear();
        boxBase = nullptr;
        ending->End();
        ending->deleteLater();
    }
    // "Przerwij": every hold that held the window when the box was put up, and those begun since.
    static void StopHeld(DaoStopBox* stopping)
    {
        if (stopping != box)
            return;
        for (Hold* h = top; h; h = h->below_) {
            h->stopped_ = true;
            if (h == boxBase)
                break;
        }
        box.clear();
        boxBase = nullptr;
        stopping->deleteLater();
    }
    // The kept input of the level the holds hold now: the oldest first.
    static std::deque<Kept>::iterator FirstHeld()
    {
        Prune();
        return std::find_if(kept.begin(), kept.end(), [](const Kept& k) { return k.level >= loops.size(); });
    }
    static bool HeldTooLong(Clock::time_point now)
    {
        const auto first = FirstHeld();
        return first != kept.end() && now - first->at >= kBoxAfter;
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
    // The box takes the place of the input the holds kept: it never acts later.
    static void PutUpBox(const Hold& asking, Hold* base)
    {
        kept.erase(std::remove_if(kept.begin(), kept.end(), [](const Kept& k) { return k.level >= loops.size(); }),
                   kept.end());
        const QString text = asking.arg_.isNull() ? asking.text_ : asking.text_.arg(asking.arg_);
        auto* shown = new DaoStopBox(asking.title_, text, WindowParents::ForModal());
        // Above a window that a step below waits on, which would take its input otherwise; and it
        // takes no focus from a box or a menu that the operator is answering.
        const bool answering = QApplication::activeModalWidget() || QApplication::activePopupWidget();
        const QPointer<QWidget> answered = answering ? QApplication::activeWindow() : nullptr;
        if (QGuiApplication::modalWindow())
            shown->setWindowModality(Qt::ApplicationModal);
        shown->setAttribute(Qt::WA_ShowWithoutActivating, answering);
        // A window manager gives the focus to a window shown unless told it takes none; a click
        // on "Przerwij" works all the same.
        shown->setWindowFlag(Qt::WindowDoesNotAcceptFocus, answering);
        box = shown;
        boxBase = base;
        QObject::connect(shown, &QDialog::finished, shown, [shown] {
            if (shown->Stopped())
                StopHeld(shown);
        });
        // Not under the box he answers, which keeps the focus and so stays above: beside it.
        if (answered)
            StandClear(*shown, answered->frameGeometry());
        // A window manager that activates every window shown (even one shown not to be): the
        // focus goes back to the box he answers, once.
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

    static bool InBox(QObject* watched)
    {
        if (!box)
            return false;
        if (auto* window = qobject_cast<QWindow*>(watched))
            return window == box->windowHandle();
        auto* widget = qobject_cast<QWidget*>(watched);
        return widget && widget->window() == box.data();
    }
    static bool IsMainWindow(const QWindow* window)
    {
        const QWidget* widget = WidgetOf(window);
        return widget && widget->inherits("QMainWindow");
    }
    // Keeps back what the operator gives to the windows while a step holds them.
    static bool Keep(QObject* watched, QEvent* event)
    {
        bool replayable = true;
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
            break;
        // Touch and pen input is held too; it is never given again, only dropped.
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TouchCancel:
        case QEvent::TabletPress:
        case QEvent::TabletMove:
        case QEvent::TabletRelease:
            replayable = false;
            break;
        default:
            return false;
        }
        if (!Keeping() || InBox(watched))
            return false;
        // A key meets no shortcut while the window is held; the key itself is kept at its window.
        if (event->type() == QEvent::ShortcutOverride) {
            event->accept();
            return true;
        }
        // What the window system gives comes to a window first; a widget gets what its window passes.
        if (!watched->isWindowType() && event->type() != QEvent::Shortcut)
            return false;
        if (event->type() == QEvent::MouseMove && static_cast<QMouseEvent*>(event)->buttons() == Qt::NoButton)
            return true;   // the pointer passing over: the next move tells where it is
        auto* window = qobject_cast<QWindow*>(watched);
        // The main window's close button waits too; the other windows' closes are the program's own.
        if (event->type() == QEvent::Close && !IsMainWindow(window))
            return false;
        Prune();
        Kept k{watched, event->type(), replayable ? Maker(*event) : nullptr, loops.size(), Clock::now(), {}};
        if (replayable && window)
            k.aim = Aim::Of(window, *event);
        kept.push_back(std::move(k));
        return true;
    }
    static std::function<std::unique_ptr<QEvent>()> Maker(const QEvent& event)
    {
        switch (event.type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove: {
            const auto& m = static_cast<const QMouseEvent&>(event);
            return [type = m.type(), position = m.position(), scene = m.scenePosition(), global = m.globalPosition(),
                    button = m.button(), buttons = m.buttons(), modifiers = m.modifiers(), time = m.timestamp(),
                    device = QPointer<const QPointingDevice>(m.pointingDevice())] {
                auto made = std::make_unique<QMouseEvent>(type, position, scene, global, button, buttons, modifiers,
                                                          device ? device.data() : QPointingDevice::primaryPointingDevice());
                made->setTimestamp(time);
                return std::unique_ptr<QEvent>(std::move(made));
            };
        }
        case QEvent::Wheel: {
            const auto& w = static_cast<const QWheelEvent&>(event);
            return [position = w.position(), global = w.globalPosition(), pixels = w.pixelDelta(), angle = w.angleDelta(),
                    buttons = w.buttons(), modifiers = w.modifiers(), phase = w.phase(), inverted = w.inverted(),
                    source = w.source(), time = w.timestamp(), device = QPointer<const QPointingDevice>(w.pointingDevice())] {
                auto made = std::make_unique<QWheelEvent>(position, global, pixels, angle, buttons, modifiers, phase, inverted,
                                                          source, device ? device.data() : QPointingDevice::primaryPointingDevice());
                made->setTimestamp(time);
                return std::unique_ptr<QEvent>(std::move(made));
            };
        }
        default: {
            std::shared_ptr<QEvent> copy(event.clone());
            return [copy] { return std::unique_ptr<QEvent>(copy->clone()); };
        }
        }
    }
    // The kept input of the levels no step holds now, given again in its order: only what waited no
    // longer than kBoxAfter, and only to what it was given to. Once one does not find its window or
    // its widget (a screen's element) as it was, the rest of its level goes too: it was given
    // looking at what that one would have done.
    static void Replay()
    {
        replayPosted = false;
        const Clock::time_point now = Clock::now();
        std::vector<size_t> clicked;   // levels where a kept click has acted: their keys follow it
        while (!kept.empty() && !Holding()) {
            Prune();
            const auto from = std::find_if(kept.begin(), kept.end(), [](const Kept& k) { return k.level >= loops.size(); });
            if (from == kept.end())
                return;
            Kept k = std::move(*from);
            kept.erase(from);
            if (!k.target || !k.make || now - k.at > kBoxAfter)
                continue;
            const std::unique_ptr<QEvent> event = k.make();
            auto* window = qobject_cast<QWindow*>(k.target.data());
            const bool key = k.type == QEvent::KeyPress || k.type == QEvent::KeyRelease;
            const bool afterClick = std::find(clicked.begin(), clicked.end(), k.level) != clicked.end();
            bool fits = true;
            if (window && key)
                fits = QGuiApplication::focusWindow() == window && (afterClick || Aim::Of(window, *event) == k.aim);
            else if (window && event->isPointerEvent())
                // The rest of a click whose press acted goes where the press went.
                fits = window->isVisible()
                    && ((afterClick && k.type != QEvent::MouseButtonPress && k.type != QEvent::Wheel)
                        || Aim::Of(window, *event) == k.aim);
            if (!fits) {
                kept.erase(std::remove_if(kept.begin(), kept.end(), [&k](const Kept& o) { return o.level == k.level; }),
                           kept.end());
                continue;
            }
            if (k.type == QEvent::MouseButtonPress)
                clicked.push_back(k.level);
            if (window && key) {
                const auto& given = static_cast<const QKeyEvent&>(*event);
                qt_handleKeyEvent(window, given.type(), given.key(), given.modifiers(), given.text(), given.isAutoRepeat(),
                                  ushort(given.count()));
            } else {
                QCoreApplication::sendEvent(k.target.data(), event.get());
            }
        }
    }
    static void ReplayLater()
    {
        if (replayPosted || kept.empty() || Holding() || !QCoreApplication::instance())
            return;
        replayPosted = true;
        QTimer::singleShot(0, QCoreApplication::instance(), [] { Replay(); });
    }
};

namespace {

using S = HoldStack;

class Keeper : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        return S::turning > 0 && S::Keep(watched, event);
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
        S::lastEvents = Clock::now();
        if (S::count == 0)
            return;
        S::EndBox();
        S::EndWaitCursor();
        S::Prune();
        QWidget* window = nullptr;
        if (S::Windows()) {
            window = QApplication::activeModalWidget();
            if (!window)
                window = QApplication::activePopupWidget();
        }
        if (S::loops.empty() || S::loops.back().holds != S::count || S::loops.back().turning != S::turning)
            S::loops.push_back({S::count, S::turning, window, window != nullptr});
    });
    QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, dispatcher, [] { S::lastEvents = Clock::now(); });
}

bool InputKept() { return !S::kept.empty(); }

bool Holding() { return S::Holding(); }

bool HoldsInput() { return S::Keeping(); }

bool Crowded() { return S::turning >= kCrowdedTurns; }

void WaitWhileMenuOpen()
{
    if (S::count == 0 || !S::Windows())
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
bool Due(Clock::time_point now) { return S::count > 0 && now - std::max(S::lastEvents, S::holdStart) >= kTurnEvery; }

Hold::Hold(QString title, QString boxText, QString arg)
    : title_(std::move(title)), text_(std::move(boxText)), arg_(std::move(arg)), below_(S::top), depth_(S::count),
      start_(Coarse())
{
    if (S::count == 0) {
        Watch();
        S::holdStart = start_;
    }
    S::top = this;
    ++S::count;
}

Hold::~Hold()
{
    // Holds end in the reverse order of their start.
    for (Hold** at = &S::top; *at; at = &(*at)->below_)
        if (*at == this) {
            *at = below_;
            break;
        }
    --S::count;
    if (this == S::boxBase)
        S::EndBox();
    if (!S::Holding())
        S::EndWaitCursor();
    S::ReplayLater();
}

bool Hold::Turn()
{
    if (stopped_)
        return true;
    if (!QCoreApplication::instance() || S::turning >= S::kMaxTurns)
        return false;
    Watch();
    // A window this step waited on is over, as it runs again.
    while (!S::loops.empty() && S::loops.back().holds > depth_)
        S::loops.pop_back();
    ++S::turning;
    // Paints and timers go on; the operator's input comes in to be kept (the box's is the box's).
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (S::Windows() && !stopped_) {
        const Clock::time_point now = Clock::now();
        if (const Hold* base = S::Base(); base && now - base->start_ >= kBoxAfter)
            S::ShowWaitCursor();
        if (!S::box && S::HeldTooLong(now))
            S::PutUpBox(*this, S::Base());
    }
    --S::turning;
    S::lastEvents = Clock::now();
    return stopped_;
}

}   // namespace EventWaits
