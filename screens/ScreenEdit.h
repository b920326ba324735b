#pragma once
#include "core/ElementList.h"
#include <functional>

class EditedScreen;
class Selection;

// One change of the current screen by the editor, as a scope:
//
//     ScreenEdit edit(screen, &selection);
//     ... change the elements ...
//     edit.Commit();
//
// The snapshot (copies of the elements) is taken on entry, before the change. Commit puts it on
// the undo list and marks the screen modified; the redo list is left as it is.
//
// CommitIfChanged commits only when the elements differ from the snapshot (by their records); an
// edit that changed nothing ends without a trace: no snapshot, no mark, no rollback.
//
// An edit left without either (an exception half way) is rolled back: the snapshot becomes the
// screen again and the selection given is emptied, because its elements were replaced. Nothing
// goes on the undo list and the modified flag stays as it was.
class ScreenEdit {
public:
    explicit ScreenEdit(EditedScreen& screen, Selection* selection = nullptr);
    // The selection is not at hand (an element's menu): dropSelection empties it on a rollback.
    ScreenEdit(EditedScreen& screen, std::function<void()> dropSelection);
    ~ScreenEdit();
    ScreenEdit(const ScreenEdit&) = delete;
    ScreenEdit& operator=(const ScreenEdit&) = delete;

    void Commit();
    // True when there was a change, and so a commit.
    bool CommitIfChanged();
    bool IsCommitted() const { return committed_; }

private:
    EditedScreen& screen_;
    std::function<void()> dropSelection_;
    ElementList before_;
    bool committed_ = false;
};
