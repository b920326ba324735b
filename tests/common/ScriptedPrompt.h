#pragma once
#include "TestUi.h"
#include <QString>
#include <QStringList>
#include <deque>
#include <vector>

// Answers the program's message boxes in a test: records every request and returns the queued
// answers in order; with the queue empty it answers Ok, or Cancel/No where the box has them.
// Dialogs go on to the services it replaced unless answered through TestUi's own setters.
class ScriptedPrompt : public TestUi {
public:
    ScriptedPrompt();

    void Queue(int answer) { answers_.push_back(answer); }
    const std::vector<::Prompt::Request>& Requests() const { return requests_; }
    QStringList Texts() const;
    bool Saw(const QString& text) const;   // a box whose text contains this
    void Clear() { requests_.clear(); }

private:
    std::deque<int> answers_;
    std::vector<::Prompt::Request> requests_;
};
