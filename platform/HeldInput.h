#pragma once
#include <QByteArray>
#include <QEvent>
#include <QPointer>
#include <QRect>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

class QWindow;
class QWidget;

// The operator's keys and clicks held back from the windows while a run held them, and the rule by
// which each is given afterwards, in its order:
// - what is typed into a dialog, a box or a field goes on whole, however long it waited, as long as
//   the focus stayed on the widget it was typed into; so does a click, a double click or a wheel
//   turn inside the field that has the focus (it moves only the caret or the selection), as long
//   as that field kept the focus and its place;
// - any other click (any pointer input, the main window's close) and a key to a screen act only
//   within kFreshFor of their coming, counted when each is given, and only on the widget (on a
//   screen, the element looking as it did) they were given to;
// - an event that cannot be given so is dropped, and with it every later one of its window: the
//   rest was given looking at what that one would have done. A key that only changes the others
//   (Shift, Alt...) goes alone;
// - the field that has the focus of a window whose event was dropped then takes no key (Tab,
//   Backtab and Escape go on past it) until the operator acts on it afresh: a click into it, a Tab
//   to it, its window shown again. What he types later cannot complete a part; the field keeps
//   what it held, and a beep tells him.
// A level tells which runs held an event (the windows those runs waited on): an event is given only
// once the caller gives its level. Window thread only.
class HeldInput {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kFreshFor{500};

    HeldInput();
    ~HeldInput();
    HeldInput(const HeldInput&) = delete;
    HeldInput& operator=(const HeldInput&) = delete;

    // Holds what was given to the target (a window, or the object of a shortcut) at `at`.
    void Hold(QObject* target, const QEvent& event, size_t level, Clock::time_point at = Clock::now());
    bool Empty() const { return held_.empty(); }
    // Nothing held, and nothing left of what was given or dropped: no level waits for its turn.
    bool Idle() const { return held_.empty() && series_.empty(); }
    // Something is held at that level or above.
    bool AnyFrom(size_t level) const;
    // How long the oldest event held at that level or above has waited (zero: none).
    Clock::duration WaitedFrom(size_t level, Clock::time_point now) const;
    // Keys held at that level or above that are typed into a dialog, a box or a field.
    bool TypingFrom(size_t level) const;
    // Drops, at that level or above, what would be dropped if given now (a box takes its place):
    // what typed goes on waits on.
    void DropStale(size_t level, Clock::time_point now);
    // Gives the oldest event held at that level or above, or drops it (and every later one of its
    // window) when it cannot be given; false when nothing is held there, and then what comes to
    // those levels later begins anew.
    bool GiveNext(size_t level);
    // The operator's focus is on the widget of the window now (a widget may be null): keys held for
    // another window or widget are never given.
    void FocusNowAt(const QWindow* window, const QWidget* widget);
    // An event the window system gives now is one this is giving (not the operator's fresh input).
    bool Giving() const;
    // The field takes no key until the operator acts on it afresh.
    static bool Guarded(const QWidget* field);

private:
    // What an event was given to: for a pointer event the widget under it and, on a widget that
    // tells its places, what stood there; for a key the widget that had the focus.
    struct Aim {
        QPointer<QWidget> widget;
        bool none = true;   // no widget took it
        QByteArray place;
        bool operator==(const Aim& other) const;
    };
    struct Held {
        QPointer<QObject> target;
        QEvent::Type type;
        std::function<std::unique_ptr<QEvent>()> make;   // null: never given (touch, pen)
        size_t level;
        Clock::time_point at;
        Aim aim;
        int key = 0;
        bool typed = false;   // a key typed into a dialog, a box or a field, a click into the field
        bool moved = false;   // typed, and its widget lost the focus meanwhile
        // For a click into the field that has the focus: that field and where it stood on the screen.
        QPointer<QWidget> field;
        QRect fieldAt;
    };
    // The events of one window and level given or dropped so far: what follows them goes with them.
    struct Series {
        const QObject* target;
        size_t level;
        bool dropped = false;
        bool given = false;     // an event of it was given: its keys go where the focus went
        bool pressed = false;   // a press was given: the rest of that click goes where it went
        QPointer<QWidget> caret;   // a press into the field was held: the rest of that click goes with it
    };

    static Aim AimOf(const QWindow* window, const QEvent& event);
    static bool Typed(const QWindow* window, const QEvent& event, const Aim& aim);
    // The field that has the focus, when the pointer event is a click (a wheel turn) into it.
    static QWidget* CaretIn(const QWindow* window, const Aim& aim);
    static std::function<std::unique_ptr<QEvent>()> Maker(const QEvent& event);
    static bool Fits(const Held& held, const Series& series, const QEvent& event, Clock::time_point now);
    static bool Stale(const Held& held, Clock::time_point now);
    Series& SeriesOf(const QObject* target, size_t level);
    // The series drops what follows; its window's field waits for a fresh act (the held event
    // dropped, if any, tells the widget it was given to).
    static void Drop(Series& series, const Held& held);
    // A key that only changes the others (Shift, Alt...): it acts on nothing, so it is dropped alone.
    static bool Alone(const Held& held);
    void Deliver(const Held& held, QEvent& event);

    std::deque<Held> held_;
    std::vector<Series> series_;
    // The event loop's level of the call that gives now, of any held input (the window system's
    // input is one for all); -1: none.
    static inline int givingAt_ = -1;
};
