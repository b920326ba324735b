#include "screens/ScreenEdit.h"
#include "screens/EditedScreen.h"
#include "screens/ScreenUndo.h"
#include "screens/Selection.h"

ScreenEdit::ScreenEdit(EditedScreen& screen, Selection* selection)
    : screen_(screen)
    , selection_(selection)
    , before_(screen.SaveElements())
{
}

ScreenEdit::~ScreenEdit()
{
    if (committed_)
        return;
    try {
        if (screen_.SaveElements() == before_)
            return;
        if (selection_)
            selection_->Clear();
        screen_.RestoreElements(before_);
    } catch (...) {
        // A roll-back that cannot be made leaves the screen as the edit left it.
    }
}

void ScreenEdit::Commit()
{
    if (committed_)
        return;
    committed_ = true;
    ScreenUndo& undo = screen_.GetUndo();
    undo.PushUndo(before_);
    undo.ClearRedo();
    screen_.SetModified();
}
