#pragma once
#include <QByteArray>

class EditedScreen;
class Selection;

// One change of the current screen by the editor, as a scope:
//
//     ScreenEdit edit(screen, &selection);
//     ... change the elements ...
//     edit.Commit();
//
// The snapshot of the screen is taken on entry. Commit puts it on the undo list, empties the redo
// list (a new change ends the way forward) and marks the screen modified.
//
// An edit left without Commit (an early return, an exception) is rolled back: when the screen
// differs from the snapshot, the snapshot becomes the screen again and the selection given is
// emptied, because its elements were replaced. Nothing goes on the undo list and the modified
// flag stays as it was. An edit that changed nothing costs no restore.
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
    QByteArray before_;
    bool committed_ = false;
};
