#include "screens/ScreenEdit.h"
#include "screens/EditedScreen.h"
#include "screens/ScreenUndo.h"
#include "screens/Selection.h"

ScreenEdit::ScreenEdit(EditedScreen& screen, Selection* selection)
    : screen_(screen)
    , selection_(selection)
    , before_(ScreenUndo::Snapshot(screen.Elements()))
{
}

ScreenEdit::~ScreenEdit()
{
    if (committed_)
        return;
    if (selection_)
        selection_->Clear();
    screen_.ReplaceElements(std::move(before_));
}

void ScreenEdit::Commit()
{
    if (committed_)
        return;
    committed_ = true;
    screen_.GetUndo().PushUndo(std::move(before_));
    screen_.SetModified();
}
