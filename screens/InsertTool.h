#pragma once
#include "screens/EditorTool.h"
#include <memory>

class Tav_ObrElem;

// Places one new element: the press starts its rectangle, moves drag the opposite corner (an
// outline over the screen), the release makes the element part of the screen as one undoable edit
// and ends the tool. Every point follows the grid snap. A right click or Esc ends it without placing; the element goes with the tool.
class InsertTool : public EditorTool {
public:
    explicit InsertTool(std::unique_ptr<Tav_ObrElem> element);
    ~InsertTool() override;

    void Press(const CPoint& p, Qt::KeyboardModifiers modifiers) override;
    void Move(const CPoint& p, Qt::KeyboardModifiers modifiers) override;
    void Release(const CPoint& p, Qt::KeyboardModifiers modifiers) override;
    void RightClick(const CPoint& p) override;
    bool Key(int key, Qt::KeyboardModifiers modifiers) override;
    void PaintOverlay(Dc& dc) const override;

    // The element waiting to be placed; null once it is in the screen.
    Tav_ObrElem* Element() const { return element_.get(); }

private:
    std::unique_ptr<Tav_ObrElem> element_;
};
