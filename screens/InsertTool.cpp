/*
 * Turns mouse events into one placed element, which the tool owns until the screen takes it over.
 * Press begins the rectangle, Move and Release act only while the element reports that it is
 * placing, and each point passes through the host's snap first. Release ends the tool whether the
 * element is kept or dropped.
 */
#include "screens/InsertTool.h"
#include "screens/EditedScreen.h"
#include "screens/ScreenEdit.h"
#include "screens/Selection.h"
#include "screens/Tav_ObrElem.h"
#include <utility>

InsertTool::InsertTool(std::unique_ptr<Tav_ObrElem> element) : element_(std::move(element)) {}

InsertTool::~InsertTool() = default;

void InsertTool::Press(const CPoint& p, Qt::KeyboardModifiers)
{
    if (!element_ || !host_ || !host_->Screen())
        return;
    element_->CreateBegin(host_->Snap(p));
    host_->OverlayChanged();
}

void InsertTool::Move(const CPoint& p, Qt::KeyboardModifiers)
{
    if (!element_ || !element_->IsPlacing() || !host_)
        return;
    element_->CreateTrack(host_->Snap(p));
    host_->OverlayChanged();
}

void InsertTool::Release(const CPoint& p, Qt::KeyboardModifiers)
{
    EditedScreen* screen = host_ ? host_->Screen() : nullptr;
    if (!element_ || !element_->IsPlacing() || !screen)
        return;
    element_->CreateEnd(host_->Snap(p));
    // A refused element is destroyed before any ScreenEdit exists, so the undo list and the
    // modified mark stay untouched.
    if (!element_->KeepPlaced()) {
        element_.reset();
        host_->OverlayChanged();
        host_->ToolDone();
        return;
    }
    // The snapshot must be taken before AddElement, so that undo brings back the screen without
    // the new element.
    ScreenEdit edit(*screen, &host_->GetSelection());
    screen->AddElement(std::move(element_));
    edit.Commit();
    host_->ScreenChanged();
    host_->ToolDone();
}

void InsertTool::RightClick(const CPoint&)
{
    if (host_)
        host_->ToolDone();
}

bool InsertTool::Key(int key, Qt::KeyboardModifiers)
{
    if (key != Qt::Key_Escape || !host_)
        return false;
    host_->ToolDone();
    return true;
}

void InsertTool::PaintOverlay(Dc& dc) const
{
    if (element_ && element_->IsPlacing())
        element_->DrawTracking(dc);
}
