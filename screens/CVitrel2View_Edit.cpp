#include "screens/CVitrel2View.h"
#include "screens/Tav_ObrElem.h"

// The editor's commands; in run time the clipboard commands go to the focused control.

void CVitrel2View::EditCopy()
{
    if (runTime_) {
        if (Tav_ObrElem* focused = FocusedElement())
            focused->Copy();
        return;
    }
}

void CVitrel2View::EditCut()
{
    if (runTime_) {
        if (Tav_ObrElem* focused = FocusedElement())
            focused->Cut();
        return;
    }
}

void CVitrel2View::EditPaste()
{
    if (runTime_) {
        if (Tav_ObrElem* focused = FocusedElement())
            focused->Paste();
        return;
    }
}

void CVitrel2View::EditDelete()
{
    if (runTime_) {
        if (Tav_ObrElem* focused = FocusedElement()) {
            focused->OnKey(46);
            focused->Clear();
        }
        return;
    }
}

bool CVitrel2View::HasClipboard() const { return false; }

void CVitrel2View::AlignSelection(int code) { (void)code; }

void CVitrel2View::SpaceSelection(int code) { (void)code; }

void CVitrel2View::CommonAxis(bool vertical) { (void)vertical; }

void CVitrel2View::CopyAnimations() {}

void CVitrel2View::PasteAnimations() {}

bool CVitrel2View::HasAnimationClipboard() const { return false; }

void CVitrel2View::DisableSelection() {}

void CVitrel2View::RestoreSelection() {}

bool CVitrel2View::HasLockedElement() const { return false; }
