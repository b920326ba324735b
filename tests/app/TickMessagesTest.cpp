#include "app/TickMessages.h"

#include <gtest/gtest.h>

namespace {

// What the operator sees as the ticks post their messages: one box at a time, in order, and a text
// that is shown or waiting already is not queued again.
TEST(TickMessages, OneBoxPerTextInOrder)
{
    struct Case {
        const char* what;
        QStringList beforeShowing;   // posted by ticks before the frame shows anything
        QStringList whileShowing;    // posted by ticks while the first box is open
        QStringList boxes;
    };
    const Case cases[] = {
        { "the same text from every tick", { "a", "a", "a" }, { "a", "a" }, { "a" } },
        { "two faults, each once", { "a", "b", "a", "b" }, {}, { "a", "b" } },
        { "a new fault while a box is open waits its turn", { "a" }, { "a", "b", "b" }, { "a", "b" } },
        { "the shown text again while the next waits", { "a", "b" }, { "a" }, { "a", "b" } },
        { "nothing to show", {}, {}, {} },
        { "an empty text is no message", { "" }, { "" }, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TickMessages messages;
        for (const QString& text : c.beforeShowing)
            messages.Post({ text });
        QStringList boxes;
        int open = 0, mostOpen = 0;
        bool first = true;
        messages.ShowWaiting([&](const TickMessage& message) {
            const QString& text = message.text;
            boxes << text;
            mostOpen = std::max(mostOpen, ++open);
            EXPECT_TRUE(messages.IsShowing());
            EXPECT_EQ(messages.Shown(), text);
            if (first) {
                first = false;
                for (const QString& later : c.whileShowing)
                    messages.Post({ later });
                // The frame asks again from the box's event loop: nothing opens over the box.
                messages.ShowWaiting([&](const TickMessage& nested) { boxes << "nested " + nested.text; });
            }
            --open;
        });
        EXPECT_EQ(boxes, c.boxes);
        EXPECT_LE(mostOpen, 1);
        EXPECT_FALSE(messages.IsShowing());
        EXPECT_TRUE(messages.Waiting().isEmpty());
    }
}

// Once its box is closed, a fault that is still there is shown again.
TEST(TickMessages, AClosedBoxsTextIsShownAgain)
{
    TickMessages messages;
    QList<TickMessage> boxes;
    auto show = [&](const TickMessage& message) { boxes << message; };
    EXPECT_TRUE(messages.Post({ "a", Prompt::Ok }));
    messages.ShowWaiting(show);
    EXPECT_TRUE(messages.Post({ "a", Prompt::Ok }));
    EXPECT_FALSE(messages.Post({ "a", Prompt::YesNo }));
    messages.ShowWaiting(show);
    // Each box with the style it was asked for.
    EXPECT_EQ(boxes, (QList<TickMessage> { { "a", Prompt::Ok }, { "a", Prompt::Ok } }));
}

}
