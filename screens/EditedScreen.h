#pragma once
#include "core/ElementList.h"
#include "platform/DcTypes.h"
#include <memory>

class ScreenUndo;
class Tav_ObrElem;

// Shown when an element that owns a run-time control cannot have an element id: every id of the
// screen is taken.
inline constexpr char kNoElementIdsText[] =
    "Brak zasobów do wykonania operacji.\nZapisz wprowadzone zmiany.\nNastępnie zmień plaszę lub utwórz nową.\n"
    "Następnie wróc do tej planszy i powtórz operację.";

// The current screen as the view and the editor see it: its elements, its snapshots and its undo
// history. The screens section is the one that keeps it; the view only borrows it.
class EditedScreen {
public:
    virtual ~EditedScreen() = default;

    // The elements in drawing order; the screen owns them.
    virtual ElementList& Elements() = 0;
    // Appends a new element (the screen hands it its element id when it needs one).
    virtual void AddElement(std::unique_ptr<Tav_ObrElem> element) = 0;
    virtual COLORREF GetBackground() const = 0;

    // Replaces every element by those of the list (an undo or redo snapshot). The screen hands
    // id-bearing elements new ids as they enter it. Pointers to the old elements die with them.
    virtual void ReplaceElements(ElementList elements) = 0;

    // The screen differs from its file.
    virtual void SetModified() = 0;
    virtual ScreenUndo& GetUndo() = 0;
};
