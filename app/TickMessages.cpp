/*
 * Queues message texts and shows them in order of arrival, one box at a time.
 */
#include "app/TickMessages.h"
#include <algorithm>

bool TickMessages::Post(const TickMessage& message)
{
    if (message.text.isEmpty() || (showing_ && message.text == shown_)
        || std::any_of(waiting_.begin(), waiting_.end(),
                       [&](const TickMessage& waiting) { return waiting.text == message.text; }))
        return false;
    waiting_ << message;
    return true;
}

void TickMessages::ShowWaiting(const Show& show)
{
    if (showing_)
        return;
    // The list is checked anew each round, so a message posted while a box is open is shown by
    // this same call.
    while (!waiting_.isEmpty()) {
        const TickMessage message = waiting_.takeFirst();
        shown_ = message.text;
        showing_ = true;
        // Clears the state even when show throws; otherwise showing_ would block later calls.
        struct Done {
            TickMessages& messages;
            ~Done()
            {
                messages.showing_ = false;
                messages.shown_.clear();
            }
        } done { *this };
        show(message);
    }
}
