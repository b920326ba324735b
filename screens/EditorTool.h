#pragma once
#include "platform/DcTypes.h"
#include <QRegion>
#include <Qt>
#include <optional>

class Dc;
class EditedScreen;
class Selection;

// What an editor tool may use of the view it works in. The view is the one host.
class EditorHost {
public:
    virtual ~EditorHost() = default;
    // The screen being edited; null when there is none (the tool then does nothing).
    virtual EditedScreen* Screen() = 0;
    virtual Selection& GetSelection() = 0;
    // What the tool draws over the screen changed; the screen's picture did not.
    virtual void OverlayChanged() = 0;
    // The elements changed (an edit was made): the project is marked modified and the picture is
    // drawn again (the document's complete refresh).
    virtual void ScreenChanged() = 0;
    // The tool has done its work; the view goes back to selecting once the tool's call returns
    // (the tool is not destroyed while it runs).
    virtual void ToolDone() = 0;

    // The point on the project's grid when snapping is on, else the point itself.
    virtual CPoint Snap(const CPoint& p) const = 0;
    // The client area of the view (points are clamped to it while the mouse is confined).
    virtual CRect ClientArea() const = 0;
    // The view's cursor (remembered, and shown unless hidden).
    virtual void SetCursorShape(Qt::CursorShape shape) = 0;
    // Hides or shows the mouse cursor; repeated calls change nothing.
    virtual void HideCursor(bool hidden) = 0;
    // Confines the mouse to the view (it is grabbed; the tool clamps the points) or lets it go;
    // repeated calls change nothing.
    virtual void ConfineCursor(bool confined) = 0;
    // The press delay's timer: the tool's PressTimerFired comes when it runs out, unless it was
    // stopped first. Starting it again restarts it.
    virtual void StartPressTimer() = 0;
    virtual void StopPressTimer() = 0;
    // An element's pop-up menu has run: the project and the screen are marked modified.
    virtual void MenuRan() = 0;
};

// One mode of the editor's mouse and keyboard (select and move, insert an element, ...). The view
// holds exactly one tool and hands it the input of the editor; in run time no tool gets anything.
// Points are the view's client pixels, the screen's own coordinates; the tools snap them to the
// grid themselves where the editor does.
class EditorTool {
public:
    virtual ~EditorTool() = default;
    EditorTool() = default;
    EditorTool(const EditorTool&) = delete;
    EditorTool& operator=(const EditorTool&) = delete;

    // The tool goes into the view's slot.
    virtual void Activate(EditorHost& host) { host_ = &host; }
    // The tool leaves the slot: whatever is under way is dropped, nothing is applied.
    virtual void Deactivate() { host_ = nullptr; }

    virtual void Press(const CPoint& p, Qt::KeyboardModifiers modifiers) = 0;
    virtual void Move(const CPoint& p, Qt::KeyboardModifiers modifiers) = 0;
    virtual void Release(const CPoint& p, Qt::KeyboardModifiers modifiers) = 0;
    // The right button was pressed.
    virtual void RightPress(const CPoint& p) { (void)p; }
    // The right button was released.
    virtual void RightClick(const CPoint& p) { (void)p; }
    // True when the tool took the key.
    virtual bool Key(int key, Qt::KeyboardModifiers modifiers)
    {
        (void)key;
        (void)modifiers;
        return false;
    }
    // The press delay's timer ran out.
    virtual void PressTimerFired() {}
    // Draws over the screen's picture (frames, the rubber band, the outline being placed). Called
    // on every paint of the view, so it draws the whole of its state each time.
    virtual void PaintOverlay(Dc& dc) const = 0;
    // Where PaintOverlay draws now; none: anywhere in the view. The view repaints where the
    // overlay was and where it is when it changes, and nothing else.
    virtual std::optional<QRegion> OverlayArea() const { return std::nullopt; }

protected:
    EditorHost* host_ = nullptr;
};
