#pragma once
#include "TestUi.h"
#include "comm/XCloseCom.h"
#include "comm/XNoRsOn.h"
#include <functional>

// Answers the windows of run time for its life span: the wait for the polling threads at stop and
// the countdown after a loss of communication are made as for a person, their answer is given the
// wait (ms) or the delay (s), and the window then ends at once, as one opened and closed again. An
// empty answer leaves that window real.
class RunTimeWindowAnswers : public TestUi {
public:
    using Answer = std::function<void(int)>;
    static void None(int) {}

    explicit RunTimeWindowAnswers(Answer closing = None, Answer noCommunication = None)
    {
        Set(std::move(closing), std::move(noCommunication));
        OnShow<XCloseCom>([this](XCloseCom& window) { End(closing_, window, window.WaitTime()); });
        OnShow<XNoRsOn>([this](XNoRsOn& window) { End(noCommunication_, window, window.Delay()); });
    }
    void Set(Answer closing, Answer noCommunication)
    {
        closing_ = std::move(closing);
        noCommunication_ = std::move(noCommunication);
    }

private:
    Answer closing_;
    Answer noCommunication_;

    static void End(Answer answer, QDialog& window, int value)
    {
        if (!answer) {
            window.show();
            return;
        }
        answer(value);
        window.done(QDialog::Rejected);
    }
};
