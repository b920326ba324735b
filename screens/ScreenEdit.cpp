/*
 * Wraps a screen change in a snapshot that ends up either on the undo list or back in the screen.
 * The constructor takes it, and the committed flag tells the destructor whether to restore it.
 */
#include "screens/ScreenEdit.h"
#include "screens/EditedScreen.h"
#include "screens/ScreenUndo.h"
#include "screens/Selection.h"

ScreenEdit::ScreenEdit(EditedScreen& screen, Selection* selection)
    : ScreenEdit(screen, selection ? std::function<void()>([selection] { selection->Clear(); }) : nullptr)
{
}

ScreenEdit::ScreenEdit(EditedScreen& screen, std::function<void()> dropSelection)
    : screen_(screen)
    , dropSelection_(std::move(dropSelection))
    , before_(ScreenUndo::Snapshot(screen.Elements()))
{
}

ScreenEdit::~ScreenEdit()
{
    if (committed_)
        return;
    // The selection is emptied while the elements it refers to still exist; ReplaceElements comes
    // after.
    if (dropSelection_)
        dropSelection_();
    screen_.ReplaceElements(std::move(before_));
}

void ScreenEdit::Commit()
{
    if (committed_)
        return;
    // Set before the snapshot is moved away, so the destructor cannot restore from a moved-out
    // list.
    committed_ = true;
    screen_.GetUndo().PushUndo(std::move(before_));
    screen_.SetModified();
}

bool ScreenEdit::CommitIfChanged()
{
    if (committed_)
        return false;
    if (ScreenUndo::SameContent(before_, screen_.Elements())) {
        committed_ = true;
        return false;
    }
    Commit();
    return true;
}
