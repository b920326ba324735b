#pragma once
#include "platform/DcTypes.h"
#include <Qt>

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
    // The elements changed: the picture is drawn again.
    virtual void ScreenChanged() = 0;
    // The tool has done its work; the view goes back to selecting once the tool's call returns
    // (the tool is not destroyed while it runs).
    virtual void ToolDone() = 0;
};

// One mode of the editor's mouse and keyboard (select and move, insert an element, ...). The view
// holds exactly one tool and hands it the input of the editor; in run time no tool gets anything.
// Points are the view's client pixels, the screen's own coordinates.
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
    // The right button was released.
    virtual void RightClick(const CPoint& p) { (void)p; }
    // True when the tool took the key.
    virtual bool Key(int key, Qt::KeyboardModifiers modifiers)
    {
        (void)key;
        (void)modifiers;
        return false;
    }
    // Draws over the screen's picture (frames, the rubber band, the outline being placed). Called
    // on every paint of the view, so it draws the whole of its state each time.
    virtual void PaintOverlay(Dc& dc) const = 0;

protected:
    EditorHost* host_ = nullptr;
};
