#include "platform/EventWaits.h"
#include "platform/DaoStopBox.h"
#include "platform/UiServices.h"
#include "platform/WindowParents.h"
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QPointingDevice>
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
    // Input kept back from a window, given again once no step holds the window at its level. A
    // pointer event is made anew then: one made now shares its point with the device, which the
    // next input moves.
    struct Kept {
        QPointer<QObject> target;
        QEvent::Type type;
        std::function<std::unique_ptr<QEvent>()> make;
        size_t level;   // the loops under way when it came
        int waits = 0;  // for its window to have the focus again
    };

    static constexpr int kMaxTurns = 64;

    static inline Hold* top = nullptr;
    static inline int count = 0;
    static inline int turning = 0;
    static inline std::vector<Loop> loops;
    static inline std::deque<Kept> kept;
    static inline bool replayPosted = false;
    static inline QPointer<DaoStopBox> box;
    static inline Hold* boxBase = nullptr;
    static inline Clock::time_point lastEvents{};
    static inline Clock::time_point inputServed{};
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
    static void PutUpBox(const Hold& asking, Hold* base)
    {
        const QString text = asking.arg_.isNull() ? asking.text_ : asking.text_.arg(asking.arg_);
        auto* shown = new DaoStopBox(asking.title_, text, WindowParents::ForModal());
        // Above a window that a step below waits on, which would take its input otherwise.
        if (QGuiApplication::modalWindow())
            shown->setWindowModality(Qt::ApplicationModal);
        box = shown;
        boxBase = base;
        QObject::connect(shown, &QDialog::finished, shown, [shown] {
            if (shown->Stopped())
                StopHeld(shown);
        });
        UiServices::Get().Show(*shown);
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
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->windowHandle() == window)
                return w->inherits("QMainWindow");
        return false;
    }
    // Keeps back what the operator gives to the windows while a step holds them.
    static bool Keep(QObject* watched, QEvent* event)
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
        // The main window's close button waits too; the other windows' closes are the program's own.
        if (event->type() == QEvent::Close && !IsMainWindow(static_cast<QWindow*>(watched)))
            return false;
        Prune();
        kept.push_back({watched, event->type(), Maker(*event), loops.size()});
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
    // The kept input of the levels no step holds now, given again in its order: a key once its
    // window has the focus again (the box had it), so that it meets the window's shortcuts.
    static void Replay()
    {
        replayPosted = false;
        constexpr int kFocusWaits = 25;
        while (!kept.empty() && !Holding()) {
            Prune();
            const auto from = std::find_if(kept.begin(), kept.end(), [](const Kept& k) { return k.level >= loops.size(); });
            if (from == kept.end())
                return;
            auto* window = qobject_cast<QWindow*>(from->target.data());
            const bool key = from->type == QEvent::KeyPress || from->type == QEvent::KeyRelease;
            if (window && key && QGuiApplication::focusWindow() != window && from->waits < kFocusWaits) {
                if (from->waits++ == 0)
                    window->requestActivate();
                ReplayLater(20);
                return;
            }
            Kept k = std::move(*from);
            kept.erase(from);
            if (!k.target)
                continue;
            const std::unique_ptr<QEvent> event = k.make();
            if (window && key) {
                const auto& given = static_cast<const QKeyEvent&>(*event);
                qt_handleKeyEvent(window, given.type(), given.key(), given.modifiers(), given.text(), given.isAutoRepeat(),
                                  ushort(given.count()));
            } else {
                QCoreApplication::sendEvent(k.target.data(), event.get());
            }
        }
    }
    static void ReplayLater(int ms = 0)
    {
        if (replayPosted || kept.empty() || Holding() || !QCoreApplication::instance())
            return;
        replayPosted = true;
        QTimer::singleShot(ms, QCoreApplication::instance(), [] { Replay(); });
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
    static QPointer<QAbstractEventDispatcher> watched;
    static QPointer<QCoreApplication> filtered;
    // Windows, and with them the operator's input, only with a widgets' application.
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (app && app != filtered) {
        filtered = app;
        auto* keeper = new Keeper;
        keeper->setParent(app);
        app->installEventFilter(keeper);
    }
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    if (!dispatcher || dispatcher == watched)
        return;
    watched = dispatcher;
    // A loop that goes to wait serves whatever the operator gives; under holds under way it is a
    // window that the step on top waits on, and the box of the steps below goes.
    QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, dispatcher, [] {
        S::lastEvents = S::inputServed = Clock::now();
        if (S::count == 0)
            return;
        S::EndBox();
        S::Prune();
        QWidget* window = nullptr;
        if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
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
    S::Prune();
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
    const bool windows = qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
    const auto waited = [] {
        const Hold* base = S::Base();
        return base && Clock::now() - std::max(S::inputServed, base->start_) >= kBoxAfter;
    };
    ++S::turning;
    if (windows && !S::box && waited()) {
        // What the operator gave before the box is kept for its windows, not taken by the box.
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (!S::box && !stopped_ && waited())
            S::PutUpBox(*this, S::Base());
    }
    // Paints and timers go on; the input goes to the box only, or waits.
    const bool input = S::box != nullptr;
    if (!stopped_)
        QCoreApplication::processEvents(input ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    --S::turning;
    S::lastEvents = Clock::now();
    if (input)
        S::inputServed = S::lastEvents;
    return stopped_;
}

}   // namespace EventWaits
