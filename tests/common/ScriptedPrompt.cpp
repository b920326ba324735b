/*
 * Installs one prompt handler that records each request before answering it, so boxes answered
 * from the queue show up in Texts() and Saw() too. A queued answer is returned unchecked, even if
 * the box lacks that button.
 */
#include "ScriptedPrompt.h"
#include <QStringList>

ScriptedPrompt::ScriptedPrompt()
{
    OnPrompt([this](const Prompt::Request& r) {
        requests_.push_back(r);
        if (!answers_.empty()) {
            int a = answers_.front();
            answers_.pop_front();
            return a;
        }
        // Only the low four bits pick the case: a style of 0x24 is matched as 4.
        switch (r.style & 0x0F) {
        case Prompt::OkCancel:
        case Prompt::YesNoCancel:
        case Prompt::RetryCancel: return int(Prompt::AnswerCancel);
        case Prompt::YesNo: return int(Prompt::AnswerNo);
        case Prompt::AbortRetryIgnore: return int(Prompt::AnswerAbort);
        default: return int(Prompt::AnswerOk);
        }
    });
}

QStringList ScriptedPrompt::Texts() const
{
    QStringList out;
    for (const auto& r : requests_)
        out << r.text;
    return out;
}

bool ScriptedPrompt::Saw(const QString& text) const
{
    for (const auto& r : requests_)
        if (r.text.contains(text))
            return true;
    return false;
}
