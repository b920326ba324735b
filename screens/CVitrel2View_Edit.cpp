/*
 * Commands take one of two routes by runTime_: the clipboard ones go to the focused element in run
 * time, and otherwise EditorCommands works on the screen, selection_ and clipboard_, which
 * elements and animations share. The answer of a command decides what follows: ScreenChanged for
 * an edit, and only a redraw or a modified mark in a few cases. The other methods serve the tool
 * in tool_, passing it keys and the end of the press delay, and giving it grid snapping, the
 * cursor's look and the mouse grab.
 */
#include "screens/CVitrel2View.h"
#include "platform/Prompt.h"
#include "screens/EditedScreen.h"
#include "screens/EditorCommands.h"
#include "screens/RectGeometry.h"
#include "screens/Tav_ObrElem.h"
#include <QTimer>

// The editor's commands as the view routes them (they are EditorCommands over the screen and the
// selection; in run time the clipboard commands go to the focused control), and what the editor's
// tools use of the view.

namespace {
constexpr int kPressDelayMs = 200;
}

// ---- the element clipboard ----

void CVitrel2View::EditCopy()
{
    if (runTime_) {
        // With no control in focus FocusedElement gives null and the command does nothing; it does
        // not fall back to the editor's clipboard.
        if (Tav_ObrElem* focused = FocusedElement())
            focused->Copy();
        return;
    }
    EditorCommands::Copy(selection_, clipboard_);
}

void CVitrel2View::EditCut()
{
    if (runTime_) {
        if (Tav_ObrElem* focused = FocusedElement())
            focused->Cut();
        return;
    }
    // A null screen or a false answer from Cut ends the command without ScreenChanged. Delete,
    // Align and PasteAnimations keep the same rule.
    if (EditedScreen* screen = EditorScreen(); screen && EditorCommands::Cut(*screen, selection_, clipboard_))
        ScreenChanged();
}

void CVitrel2View::EditPaste()
{
    if (runTime_) {
        if (Tav_ObrElem* focused = FocusedElement())
            focused->Paste();
        return;
    }
    EditedScreen* screen = EditorScreen();
    if (!screen)
        return;
    const EditorCommands::PasteResult result = EditorCommands::Paste(*screen, selection_, clipboard_);
    if (result == EditorCommands::PasteResult::None)
        return;
    // Both results that get here count as a change, so ScreenChanged runs before the message, even
    // when the ids ran out.
    ScreenChanged();
    if (result == EditorCommands::PasteResult::NoIdsLeft)
        Prompt::Show(QString::fromUtf8(kNoElementIdsText), Prompt::Ok, QString(), this);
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
    if (EditedScreen* screen = EditorScreen(); screen && EditorCommands::Delete(*screen, selection_))
        ScreenChanged();
}

bool CVitrel2View::HasClipboard() const { return !clipboard_.elements.IsEmpty(); }

// ---- "Format" ----

void CVitrel2View::AlignSelection(int code)
{
    if (EditedScreen* screen = EditorScreen(); screen && EditorCommands::Align(*screen, selection_, code))
        ScreenChanged();
}

void CVitrel2View::SpaceSelection(int code)
{
    EditedScreen* screen = EditorScreen();
    if (!screen)
        return;
    switch (EditorCommands::Space(*screen, selection_, code)) {
    case EditorCommands::SpaceResult::Spaced:
        ScreenChanged();
        break;
    // A new order goes round ScreenChanged: fullRedraw_ is set first, then OnUpdate is called with
    // HINT_PELNY.
    case EditorCommands::SpaceResult::Reordered:
        fullRedraw_ = 1;
        OnUpdate(HINT_PELNY);
        break;
    case EditorCommands::SpaceResult::None:
        break;
    }
}

void CVitrel2View::CommonAxis(bool vertical)
{
    EditedScreen* screen = EditorScreen();
    if (!screen)
        return;
    switch (EditorCommands::CommonAxis(*screen, selection_, vertical)) {
    case EditorCommands::AxisResult::Moved:
        ScreenChanged();
        break;
    // The project is marked modified here, but ScreenChanged is left to the Moved case.
    case EditorCommands::AxisResult::Snapshot:
        if (doc_)
            doc_->SetProjectModified();
        break;
    case EditorCommands::AxisResult::None:
        break;
    }
}

// ---- the animation clipboard ----

void CVitrel2View::CopyAnimations()
{
    if (!runTime_)
        EditorCommands::CopyAnimations(selection_, clipboard_);
}

void CVitrel2View::PasteAnimations()
{
    if (EditedScreen* screen = EditorScreen(); screen && EditorCommands::PasteAnimations(*screen, selection_, clipboard_))
        ScreenChanged();
}

bool CVitrel2View::HasAnimationClipboard() const { return clipboard_.HasAnimations(); }

// ---- the selection lock ----

void CVitrel2View::DisableSelection()
{
    // The mode is tested first, so in run time the command is not called and the selection stays
    // as it is.
    if (runTime_ || !EditorCommands::DisableSelection(selection_))
        return;
    fullRedraw_ = 1;
    OnUpdate(HINT_PELNY);
}

void CVitrel2View::RestoreSelection()
{
    if (ElementList* elements = ScreenElements())
        EditorCommands::RestoreSelection(*elements);
}

bool CVitrel2View::HasLockedElement() const
{
    const ElementList* elements = ScreenElements();
    return elements && EditorCommands::HasLockedElement(*elements);
}

Tav_ObrElem* CVitrel2View::SelectAt(int x, int y, int type)
{
    ElementList* elements = ScreenElements();
    Tav_ObrElem* found = elements ? EditorCommands::SelectAt(*elements, selection_, x, y, type) : nullptr;
    if (found)
        OverlayChanged();
    return found;
}

// ---- keys and the press delay ----

void CVitrel2View::EditorKey(int key)
{
    if (!Editing())
        return;
    tool_->Key(key, Qt::NoModifier);
    SettleTool();
}

// Starting again while the delay runs begins it anew: a second call 150 ms after the first moves
// the firing to 350 ms. With manualPressTimer_ set no QTimer is started, and only the pending flag
// is raised.
void CVitrel2View::StartPressTimer()
{
    if (manualPressTimer_) {
        manualPressPending_ = true;
        return;
    }
    if (!pressTimer_) {
        // Created on the first start and owned by the view as its parent; until then pressTimer_
        // is null, which is why the other methods test it.
        pressTimer_ = new QTimer(this);
        pressTimer_->setSingleShot(true);
        pressTimer_->setInterval(kPressDelayMs);
        connect(pressTimer_, &QTimer::timeout, this, &CVitrel2View::FirePressTimer);
    }
    pressTimer_->start();
}

void CVitrel2View::StopPressTimer()
{
    manualPressPending_ = false;
    if (pressTimer_)
        pressTimer_->stop();
}

bool CVitrel2View::IsPressTimerRunning() const
{
    return manualPressPending_ || (pressTimer_ && pressTimer_->isActive());
}

void CVitrel2View::FirePressTimer()
{
    // The delay is ended before the tool is told, so a new one that the tool starts from
    // PressTimerFired is not cancelled here.
    StopPressTimer();
    if (tool_)
        tool_->PressTimerFired();
}

// ---- what the tools use ----

CPoint CVitrel2View::Snap(const CPoint& p) const
{
    if (!doc_ || !doc_->IsGridSnap())
        return p;
    const ViewDocument::Grid grid = doc_->GetGrid();
    return RectGeometry::SnapToGrid(p, grid.stepX, grid.stepY);
}

void CVitrel2View::SetCursorShape(Qt::CursorShape shape)
{
    cursorShape_ = shape;
    ShowCursorShape();
}

void CVitrel2View::HideCursor(bool hidden)
{
    if (cursorHidden_ == hidden)
        return;
    cursorHidden_ = hidden;
    ShowCursorShape();
}

void CVitrel2View::ShowCursorShape()
{
    // Hiding leaves cursorShape_ alone, so a shape set while the cursor is hidden appears once it
    // is shown again.
    setCursor(cursorHidden_ ? Qt::BlankCursor : cursorShape_);
}

void CVitrel2View::ConfineCursor(bool confined)
{
    // Repeated calls with the same value stop here, which pairs each grabMouse with a single
    // releaseMouse.
    if (cursorConfined_ == confined)
        return;
    cursorConfined_ = confined;
    // Every mouse event comes here while the view holds the mouse; the tool clamps the points.
    if (confined)
        grabMouse();
    else
        releaseMouse();
}

void CVitrel2View::MenuRan()
{
    if (doc_)
        doc_->SetProjectModified();
    if (screen_)
        screen_->SetModified();
}
