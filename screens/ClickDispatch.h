#pragma once
#include <functional>

class ElementList;

// The document's click dispatch: a click in the view offered to the elements of the current
// screen. The document picks the mode's function and does its own part around it.
//
// Both walk the list through its cursor (ElementWalk.h): an element whose click deletes it, or an
// action that changes the screen, ends the dispatch there, and nothing after it is offered the
// click.
namespace ClickDispatch {

// Editor (a double click): the first element hit (HitTest; a locked element is never hit) opens
// its pop-up menu (ContextMenu). 1 when an element was hit; the document then marks the project
// and the screen modified and refreshes the views. 0 when none was hit.
int EditorClick(ElementList& elements, int x, int y);

// Run time, trigger KLIK_ZWOLNIENIE (button up) or KLIK_PODWOJNY (double click):
//  1. every element in drawing order gets OnClick (x, y, trigger); the first non-zero answer ends
//     the dispatch with 1;
//  2. a single click that none took: every element gets OnMouseUp (keyFlags, x, y);
//  3. a double click that none took: when mayConfigure() (the logged-in user's access to the
//     run-time configuration, with that option on), every element gets OnDblClick (x, y).
// A click under which the screen changed (an element deleted, the screen emptied or read anew)
// was taken: 1, and nothing more is offered. Otherwise 0. mayConfigure is asked only for a double
// click that no element took; an empty function means no.
int RunTimeClick(ElementList& elements, int keyFlags, int x, int y, int trigger,
                 const std::function<bool()>& mayConfigure);

}
