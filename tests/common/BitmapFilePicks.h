#pragma once
#include "FileDialogAnswer.h"
#include "TestUi.h"
#include "screens/ui/BitmapFileDialog.h"
#include <functional>

// Answers the bitmap file dialog for its life span: the real dialog is set up as for a person, the
// answer is given it and gives the path to choose (empty: Cancel), typed into it.
class BitmapFilePicks : public TestUi {
public:
    using Answer = std::function<QString(BitmapFileDialog& dialog)>;
    explicit BitmapFilePicks(Answer answer = {}) : answer_(std::move(answer))
    {
        OnDialog<BitmapFileDialog>([this](BitmapFileDialog& dialog) {
            return AnswerFileDialog(dialog, answer_ ? answer_(dialog) : QString());
        });
    }
    void Answers(Answer answer) { answer_ = std::move(answer); }

private:
    Answer answer_;
};
