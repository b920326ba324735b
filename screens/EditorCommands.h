#pragma once
#include "core/ElementList.h"

class EditedScreen;
class Selection;
class Tav_ObrElem;

// What the editor's commands copy and paste: copies of elements, and of one element's colour
// conditions (F7 / F8). It outlives screens.
struct EditorClipboard {
    ElementList elements;
    ElementList animations;
    ElementList animations2;

    bool HasAnimations() const { return !animations.IsEmpty() || !animations2.IsEmpty(); }
};

// The editor's commands over the edited screen and its selection, as the view's menus and keys
// run them. Every change of the elements is one undoable edit (ScreenEdit). They never paint: the
// caller repaints as the answer says.
namespace EditorCommands {

// Copies of the selected elements, in selection order (a copy that cannot be made ends the copy
// there). Nothing without a selection.
void Copy(const Selection& selection, EditorClipboard& clipboard);
// Copy, and the copied elements leave the screen; the selection is emptied. True when it ran.
bool Cut(EditedScreen& screen, Selection& selection, EditorClipboard& clipboard);

enum class PasteResult { None, Pasted, NoIdsLeft };
// New copies of the clipboard appended to the screen and selected; id-bearing copies take new ids
// from the screen. NoIdsLeft: a copy got none, so it went again and the paste ended there (the
// caller says so, with kNoElementIdsText).
PasteResult Paste(EditedScreen& screen, Selection& selection, const EditorClipboard& clipboard);
// The selected elements leave the screen. True when it ran.
bool Delete(EditedScreen& screen, Selection& selection);

// "Format" (Alignment codes). Lines take no part. Each needs two selected elements.
// Alignment 0..7: one edit, taken even when nothing moves. True when it ran.
bool Align(EditedScreen& screen, Selection& selection, int code);
// Equal spacing (codes 8 and 9): the spaced elements go to the end of the selection in their
// spacing order.
enum class SpaceResult { None, Spaced, Reordered };
SpaceResult Space(EditedScreen& screen, Selection& selection, int code);
// The common axis: Moved when two rectangles or more took part, Snapshot when the edit changed
// nothing (it is on the undo list all the same).
enum class AxisResult { None, Moved, Snapshot };
AxisResult CommonAxis(EditedScreen& screen, Selection& selection, bool vertical);

// F7: the conditions of the one selected element.
void CopyAnimations(const Selection& selection, EditorClipboard& clipboard);
// F8: onto every selected element. True when it ran.
bool PasteAnimations(EditedScreen& screen, Selection& selection, const EditorClipboard& clipboard);

// "Wyłącz wybór": the selected elements cannot be selected any more; the selection is emptied.
// True when it ran.
bool DisableSelection(Selection& selection);
// "Przywróć wybór": every element can be selected again.
void RestoreSelection(ElementList& elements);
bool HasLockedElement(const ElementList& elements);

// The first element in drawing order of the type hit at (x, y) is selected alone; every element
// passed on the way is made selectable. The element, or null (the selection then stays).
Tav_ObrElem* SelectAt(ElementList& elements, Selection& selection, int x, int y, int type);

}   // namespace EditorCommands
