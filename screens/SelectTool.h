#pragma once
#include "screens/EditorTool.h"

class ElementList;
class Tav_ObrElem;

// The editor's usual mode.
//
// Press: a click selects (lines and texts over what they lie on; Shift adds an element outside the
// selection; a click inside the selection keeps it), and then a drag on the selection moves it, a
// drag on a grip of a single selected element resizes it, and a drag on empty space pulls a rubber
// band (the mouse confined to the view) that selects what lies wholly inside it. Moves and resizes
// show as the selection frames' previews, with the cursor hidden, and change the elements once, on
// release, as one undoable edit. Press, release and the resize follow the grid snap; the move
// preview follows the mouse itself.
//
// The press delay: for 200 ms after a press the mouse moves nothing, and a move released before it
// ran out is dropped, so a quick click never shifts anything.
//
// Keys: the arrows move the frames one pixel as a preview, Enter applies the sum to the elements as
// one edit (a press before it drops it); Esc drops a drag under way. Right button: every element
// under the point opens its pop-up menu in turn (a menu that changes the screen's list ends the
// round).
class SelectTool : public EditorTool {
public:
    enum class Drag { None, Move, Band, Resize };

    void Deactivate() override;
    void Press(const CPoint& p, Qt::KeyboardModifiers modifiers) override;
    void Move(const CPoint& p, Qt::KeyboardModifiers modifiers) override;
    void Release(const CPoint& p, Qt::KeyboardModifiers modifiers) override;
    void RightPress(const CPoint& p) override { rightPoint_ = p; }
    void RightClick(const CPoint& p) override;
    bool Key(int key, Qt::KeyboardModifiers modifiers) override;
    void PressTimerFired() override { pressDelay_ = false; }
    void PaintOverlay(Dc& dc) const override;
    std::optional<QRegion> OverlayArea() const override;

    Drag GetDrag() const { return drag_; }
    const CRect& GetBand() const { return band_; }
    bool IsPressDelayRunning() const { return pressDelay_; }
    // The keyboard move waiting for Enter.
    CPoint GetArrowOffset() const { return arrow_; }

    // The element a click at p takes: lines and texts over whatever they lie on, otherwise the
    // first element hit in drawing order.
    static Tav_ObrElem* ElementAt(ElementList& elements, const CPoint& p);
    // The cursor over a handle: the edges' and corners' two-way arrows, the cross on a line's end
    // points, the four-way arrow anywhere else on the selection.
    static Qt::CursorShape CursorOfHandle(int handle);

private:
    Drag drag_ = Drag::None;
    bool pressDelay_ = false;
    CPoint down_;       // snapped
    CPoint last_;       // of the move preview
    CPoint rightPoint_;
    CPoint arrow_;
    CRect band_;
    int handle_ = 0;

    // The grip under p on the selection: 0 off it, HANDLE_INSIDE with more than one selected.
    int HandleAt(const CPoint& p) const;
    // A drag under way is dropped: the mouse and the cursor are given back, the frames go back on
    // their elements.
    void DropDrag();
    void ArrowMove(int dx, int dy);
    void ApplyArrowMove();
};
