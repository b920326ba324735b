#pragma once
#include "core/ElementList.h"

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
// An edit left without Commit (an exception half way) is rolled back: the snapshot becomes the
// screen again and the selection given is emptied, because its elements were replaced. Nothing
// goes on the undo list and the modified flag stays as it was.
class ScreenEdit {
public:
    explicit ScreenEdit(EditedScreen& screen, Selection* selection = nullptr);
    ~ScreenEdit();
    ScreenEdit(const ScreenEdit&) = delete;
    ScreenEdit& operator=(const ScreenEdit&) = delete;

    void Commit();
    bool IsCommitted() const { return committed_; }

private:
    EditedScreen& screen_;
    Selection* selection_;
    ElementList before_;
    bool committed_ = false;
};
