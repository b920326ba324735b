#include "platform/HeldInput.h"
#include "platform/InputPlaces.h"
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QThread>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>
#include <algorithm>

// Exported by Qt's GUI library for its test library: a key given as the window system gives it, so
// that a key held back meets the shortcuts when it is given.
Q_GUI_EXPORT void qt_handleKeyEvent(QWindow* window, QEvent::Type type, int key, Qt::KeyboardModifiers modifiers,
                                    const QString& text, bool autoRepeat, ushort count);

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

bool IsKey(QEvent::Type type) { return type == QEvent::KeyPress || type == QEvent::KeyRelease; }

// A modal window that the window is not part of stands over it now.
bool Blocked(const QWindow* window)
{
    const QWindow* modal = QGuiApplication::modalWindow();
    if (!modal || modal == window)
        return false;
    for (const QWindow* w = window->transientParent(); w; w = w->transientParent())
        if (w == modal)
            return false;
    return true;
}

int LoopLevel() { return QThread::currentThread()->loopLevel(); }

// A key that only changes what the others do: alone it acts on nothing.
bool IsModifier(int key)
{
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_AltGr
        || key == Qt::Key_Meta || key == Qt::Key_Super_L || key == Qt::Key_Super_R;
}

// A widget the operator types a value into (a screen's field is one, the screen itself not).
bool IsField(const QWidget* widget)
{
    return widget && widget->testAttribute(Qt::WA_InputMethodEnabled) && !dynamic_cast<const InputPlaces*>(widget);
}

QRect PlaceOf(const QWidget* widget) { return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()); }

// A field of a window whose held input was dropped: it takes no key until the operator acts on it
// afresh, so that nothing he types completes what was dropped. Tab, Backtab and Escape go on, to
// leave it or its dialog. What a later run held and gives now he gave after the drop: his act too.
class FieldGuard : public QObject {
public:
    explicit FieldGuard(QWidget* field) : QObject(field) { field->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            const int key = static_cast<const QKeyEvent*>(event)->key();
            return key != Qt::Key_Tab && key != Qt::Key_Backtab && key != Qt::Key_Escape;
        }
        case QEvent::InputMethod:
            return true;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            Release(watched);
            return false;
        case QEvent::FocusIn: {
            const Qt::FocusReason reason = static_cast<const QFocusEvent*>(event)->reason();
            if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason)
                Release(watched);
            return false;
        }
        case QEvent::Show:
            Release(watched);
            return false;
        default:
            return false;
        }
    }

private:
    void Release(QObject* watched)
    {
        watched->removeEventFilter(this);
        setParent(nullptr);
        deleteLater();
    }
};

}   // namespace

HeldInput::HeldInput() = default;
HeldInput::~HeldInput() = default;

bool HeldInput::Aim::operator==(const Aim& other) const
{
    return none == other.none && widget.data() == other.widget.data() && (none || widget) && place == other.place;
}

QWidget* HeldInput::CaretIn(const QWindow* window, const Aim& aim)
{
    QWidget* focus = QApplication::focusWidget();
    if (!aim.widget || !IsField(focus) || QGuiApplication::focusWindow() != window || focus->window() != WidgetOf(window))
        return nullptr;
    return aim.widget == focus || focus->isAncestorOf(aim.widget) ? focus : nullptr;
}

HeldInput::Aim HeldInput::AimOf(const QWindow* window, const QEvent& event)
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
    } else if (IsKey(event.type())) {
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

bool HeldInput::Typed(const QWindow* window, const QEvent& event, const Aim& aim)
{
    if (!IsKey(event.type()) || !aim.widget || dynamic_cast<const InputPlaces*>(aim.widget.data()))
        return false;
    // On the main window a key is a command of the screen (a Tab, an arrow, a menu's Alt key),
    // unless it is typed into a field of it.
    const QWidget* top = WidgetOf(window);
    if (!qobject_cast<const QMainWindow*>(top))
        return true;
    const auto modifiers = static_cast<const QKeyEvent&>(event).modifiers();
    return aim.widget->testAttribute(Qt::WA_InputMethodEnabled)
        && !(modifiers & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier));
}

std::function<std::unique_ptr<QEvent>()> HeldInput::Maker(const QEvent& event)
{
    switch (event.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
        // Made anew when given: one made now shares its point with the device, which the next
        // input moves.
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
    // Touch and pen input is held too; it is never given, only dropped: it cannot be aimed as a click.
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
        return nullptr;
    default: {
        std::shared_ptr<QEvent> copy(event.clone());
        return [copy] { return std::unique_ptr<QEvent>(copy->clone()); };
    }
    }
}

HeldInput::Series& HeldInput::SeriesOf(const QObject* target, size_t level)
{
    for (Series& s : series_)
        if (s.target == target && s.level == level)
            return s;
    series_.push_back({target, level});
    return series_.back();
}

void HeldInput::Hold(QObject* target, const QEvent& event, size_t level, Clock::time_point at)
{
    Held held{target, event.type(), nullptr, level, at, {}};
    if (IsKey(event.type()))
        held.key = static_cast<const QKeyEvent&>(event).key();
    Series& series = SeriesOf(target, level);
    // Behind an event of its window that was dropped it goes too: nothing to aim.
    if (!series.dropped) {
        held.make = Maker(event);
        if (const auto* window = qobject_cast<const QWindow*>(target); window && held.make) {
            held.aim = AimOf(window, event);
            held.typed = Typed(window, event, held.aim);
            // A click into the field that has the focus moves its caret: typed, as its keys are.
            // The rest of that click (a drag, the release) goes with its press.
            QWidget* field = nullptr;
            switch (event.type()) {
            case QEvent::MouseButtonPress:
                field = CaretIn(window, held.aim);
                series.caret = field;
                break;
            case QEvent::MouseButtonDblClick:
            case QEvent::Wheel:
                field = CaretIn(window, held.aim);
                break;
            case QEvent::MouseMove:
                field = series.caret;
                break;
            case QEvent::MouseButtonRelease:
                field = series.caret;
                if (static_cast<const QMouseEvent&>(event).buttons() == Qt::NoButton)
                    series.caret = nullptr;
                break;
            default:
                break;
            }
            if (field) {
                held.typed = true;
                held.field = field;
                held.fieldAt = PlaceOf(field);
            }
        }
    }
    held_.push_back(std::move(held));
}

bool HeldInput::AnyFrom(size_t level) const
{
    return std::any_of(held_.begin(), held_.end(), [level](const Held& h) { return h.level >= level; });
}

HeldInput::Clock::duration HeldInput::WaitedFrom(size_t level, Clock::time_point now) const
{
    const auto first = std::find_if(held_.begin(), held_.end(), [level](const Held& h) { return h.level >= level; });
    return first == held_.end() ? Clock::duration::zero() : now - first->at;
}

bool HeldInput::TypingFrom(size_t level) const
{
    return std::any_of(held_.begin(), held_.end(), [level](const Held& h) { return h.level >= level && h.typed; });
}

bool HeldInput::Stale(const Held& held, Clock::time_point now) { return !held.typed && now - held.at > kFreshFor; }

bool HeldInput::Alone(const Held& held) { return IsKey(held.type) && IsModifier(held.key); }

void HeldInput::DropStale(size_t level, Clock::time_point now)
{
    for (auto it = held_.begin(); it != held_.end();) {
        if (it->level < level) {
            ++it;
            continue;
        }
        Series& series = SeriesOf(it->target.data(), it->level);
        if (series.dropped || !it->make || Stale(*it, now)) {
            if (!Alone(*it))
                Drop(series, *it);
            it = held_.erase(it);
        } else {
            ++it;
        }
    }
}

void HeldInput::Drop(Series& series, const Held& held)
{
    if (series.dropped)
        return;
    series.dropped = true;
    const auto* window = qobject_cast<const QWindow*>(held.target.data());
    QWidget* top = WidgetOf(window);
    if (!top)
        return;
    // The field the window's keys go to now, and the one the dropped event was for.
    bool guarded = false;
    for (QWidget* field : {top->focusWidget(), IsKey(held.type) ? held.aim.widget.data() : held.field.data()}) {
        if (IsField(field) && field->window() == top && !Guarded(field)) {
            new FieldGuard(field);
            guarded = true;
        }
    }
    if (guarded)
        QApplication::beep();
}

bool HeldInput::Fits(const Held& held, const Series& series, const QEvent& event, Clock::time_point now)
{
    if (series.dropped || !held.target || Stale(held, now))
        return false;
    const auto* window = qobject_cast<const QWindow*>(held.target.data());
    if (!window)
        return true;   // a shortcut's object
    if (!window->isVisible() || Blocked(window))
        return false;
    if (IsKey(held.type)) {
        if (held.moved || QGuiApplication::focusWindow() != window)
            return false;
        // Once one was given, the next go where it left the focus, as typed ahead.
        return series.given || AimOf(window, event) == held.aim;
    }
    if (event.isPointerEvent()) {
        // A click into the field: while that field kept the focus and its place.
        if (held.typed
            && (held.moved || !held.field || QGuiApplication::focusWindow() != window
                || QApplication::focusWidget() != held.field || PlaceOf(held.field) != held.fieldAt))
            return false;
        // The rest of a click whose press acted goes where the press went.
        const bool rest = series.pressed && held.type != QEvent::MouseButtonPress && held.type != QEvent::Wheel;
        return rest || AimOf(window, event) == held.aim;
    }
    return true;
}

void HeldInput::Deliver(const Held& held, QEvent& event)
{
    const int outer = givingAt_;
    givingAt_ = LoopLevel();
    auto* window = qobject_cast<QWindow*>(held.target.data());
    if (window && IsKey(held.type)) {
        const auto& key = static_cast<const QKeyEvent&>(event);
        qt_handleKeyEvent(window, key.type(), key.key(), key.modifiers(), key.text(), key.isAutoRepeat(), ushort(key.count()));
    } else {
        QCoreApplication::sendEvent(held.target.data(), &event);
    }
    givingAt_ = outer;
}

bool HeldInput::GiveNext(size_t level)
{
    const auto first = std::find_if(held_.begin(), held_.end(), [level](const Held& h) { return h.level >= level; });
    if (first == held_.end()) {
        // Those levels are given out: what comes to them later begins anew.
        series_.erase(std::remove_if(series_.begin(), series_.end(), [level](const Series& s) { return s.level >= level; }),
                      series_.end());
        return false;
    }
    const Held held = std::move(*first);
    held_.erase(first);
    // Its age is counted now: an earlier event may have opened a window that waited.
    const Clock::time_point now = Clock::now();
    Series& series = SeriesOf(held.target.data(), held.level);
    const std::unique_ptr<QEvent> event = held.make ? held.make() : nullptr;
    if (!event || !Fits(held, series, *event, now)) {
        if (!Alone(held))
            Drop(series, held);
        return true;
    }
    series.given = true;
    if (held.type == QEvent::MouseButtonPress)
        series.pressed = true;
    // Given last: it may open a window whose loop gives the next ones meanwhile.
    Deliver(held, *event);
    return true;
}

void HeldInput::FocusNowAt(const QWindow* window, const QWidget* widget)
{
    // What the keys given do to the focus is theirs.
    if (Giving())
        return;
    for (Held& h : held_) {
        const bool key = IsKey(h.type);
        if (h.moved || !(key || h.typed))
            continue;
        const QWidget* aimed = key ? h.aim.widget.data() : h.field.data();
        if (h.target.data() != window || (widget && widget != aimed))
            h.moved = true;
    }
}

bool HeldInput::Giving() const { return givingAt_ >= 0 && givingAt_ == LoopLevel(); }

bool HeldInput::Guarded(const QWidget* field)
{
    if (!field)
        return false;
    const QObjectList& children = field->children();
    return std::any_of(children.begin(), children.end(), [](const QObject* o) { return dynamic_cast<const FieldGuard*>(o); });
}
