#pragma once
#include "platform/Prompt.h"
#include <QList>
#include <QString>
#include <functional>

// A message box that a tick asked for: its text and its style (Prompt's buttons and icon).
struct TickMessage {
    QString text;
    unsigned style = Prompt::Ok | Prompt::IconWarning;
    bool operator==(const TickMessage&) const = default;
};

// The messages that the ticks produced, shown by the frame one at a time once the tick is over. A
// text that is shown or waiting already is not queued again: a fault that every tick finds gives
// one box, not one per tick.
class TickMessages {
public:
    // Shows one message and returns when its box is closed; ticks may run meanwhile.
    using Show = std::function<void(const TickMessage& message)>;

    // False when the same text is shown or waiting already.
    bool Post(const TickMessage& message);
    // Shows the waiting messages in turn; nothing when called from inside a box that this shows.
    void ShowWaiting(const Show& show);

    bool IsShowing() const { return showing_; }
    const QString& Shown() const { return shown_; }
    const QList<TickMessage>& Waiting() const { return waiting_; }

private:
    QList<TickMessage> waiting_;
    QString shown_;
    bool showing_ = false;
};
