#pragma once
#include "FileDialogAnswer.h"
#include "TestUi.h"
#include "app/ui/ProjectFileDialog.h"
#include <functional>

// Answers the project file dialogs for its life span: the answer is given the dialog's caption and
// the name it was opened on and gives the path to choose (empty: Cancel), typed into the dialog.
class ProjectFilePicks : public TestUi {
public:
    using Answer = std::function<QString(const QString& caption, const QString& proposed)>;
    explicit ProjectFilePicks(Answer answer)
    {
        OnDialog<ProjectFileDialog>([answer = std::move(answer)](ProjectFileDialog& dialog) {
            return AnswerFileDialog(dialog, answer(dialog.windowTitle(), dialog.Proposed()));
        });
    }
};
