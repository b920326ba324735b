#pragma once
#include "screens/EditorTool.h"

class ElementList;
class Tav_ObrElem;

// The editor's usual mode: a click selects (Shift adds), a drag on the selection moves it, a drag
// on a grip of a single selected element resizes it, a drag on empty space pulls a rubber band
// that selects what lies wholly inside it. Moves and resizes show as outlines over the screen and
// change the elements once, on release, as one undoable edit.
//
// The press delay, the grid snap, the cursors, the arrow keys and the right-button menus are
// added by the editor's input handling on top of this.
class SelectTool : public EditorTool {
public:
    enum class Drag { None, Move, Band, Resize };

    void Deactivate() override;
    void Press(const CPoint& p, Qt::KeyboardModifiers modifiers) override;
    void Move(const CPoint& p, Qt::KeyboardModifiers modifiers) override;
    void Release(const CPoint& p, Qt::KeyboardModifiers modifiers) override;
    // Esc drops a drag under way.
    bool Key(int key, Qt::KeyboardModifiers modifiers) override;
    void PaintOverlay(Dc& dc) const override;

    Drag GetDrag() const { return drag_; }
    const CRect& GetBand() const { return band_; }

    // The element a click at p takes: lines and texts over whatever they lie on, otherwise the
    // first element hit in drawing order.
    static Tav_ObrElem* ElementAt(ElementList& elements, const CPoint& p);

private:
    Drag drag_ = Drag::None;
    CPoint down_;
    CPoint offset_;   // of a move under way
    CRect band_;
    CRect track_;     // of a resize under way
    int handle_ = 0;

    // The grip under p on the selection: 0 off it, HANDLE_INSIDE with more than one selected.
    int HandleAt(const CPoint& p) const;
};
