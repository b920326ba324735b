#pragma once
#include "screens/EditorTool.h"
#include "screens/Selection.h"
#include <QImage>
#include <QRegion>
#include <QWidget>
#include <memory>

class EditedScreen;
class Tav_ObrElem;

// The one view: it shows the current screen in both modes and, in the editor, lets the current
// tool edit it.
//
// Painting: the screen's picture (background and elements, drawn through Dc) is kept in a canvas
// image, drawn again only where it was invalidated. A paint copies the canvas to the window and
// then, in the editor, lets the tool draw its overlay (selection frames, the rubber band, the
// outline being placed) on top. The overlay never reaches the canvas, so it needs no erasing and
// the picture under it is always the screen's own.
//
// Editing: exactly one tool (EditorTool) holds the mouse and keys of the editor: the select tool
// unless an insert tool was set. The selection of the current screen lives here; it is emptied
// whenever the screen's elements are replaced or another screen is set.
class CVitrel2View : public QWidget, private EditorHost {
    Q_OBJECT
public:
    // Update hints (HintObr).
    enum HintObr : int {
        HINT_BRAK = 0,             // none (a complete paint)
        HINT_ODSWIEZ = 2,          // the periodic run-time refresh
        HINT_BEZ_RYSOWANIA = 3,    // refresh of a print page's elements
        HINT_DRUK = 4,             // drawing a print page
        HINT_PELNY = 5,            // complete refresh
    };
    // The background before a screen is set.
    static constexpr COLORREF kNoScreenBackground = 0xFFFFFF;

    explicit CVitrel2View(QWidget* parent = nullptr);
    ~CVitrel2View() override;

    // The screen shown and edited, not owned (null: the background only). The selection is
    // emptied and the select tool takes over.
    void SetScreen(EditedScreen* screen);
    EditedScreen* GetScreen() const { return screen_; }

    // The document's update of its views. In run time the periodic refreshes (and hints 1, 4, 6,
    // 7) leave the picture to the elements, which invalidate their own rectangles; every other
    // hint, and every hint in the editor, redraws the whole picture.
    void OnUpdate(int hint);
    // The mode changed: the select tool takes over (a placing or drag under way is dropped), the
    // selection is emptied and everything redrawn.
    void OnModeChanged(int runTime);
    int IsRunTime() const { return runTime_; }
    // The hint of the last update, for the next paint of the picture.
    int GetHint() const { return hint_; }
    // That part of the picture is drawn again on the next paint.
    void InvalidateCanvas(const CRect& rect);

    // --- the tool slot ---
    // The tool takes over the editor's input; null puts the select tool back. The previous tool is
    // deactivated (a drag under way is dropped) and destroyed.
    void SetTool(std::unique_ptr<EditorTool> tool);
    EditorTool* GetTool() const { return tool_.get(); }
    // Places this new element with the mouse: the selection is emptied and an insert tool set.
    void SetInsertTool(std::unique_ptr<Tav_ObrElem> element);
    // Drops an insert tool (and its element) and empties the selection.
    void CancelInsertTool();

    // --- selection ---
    Selection& GetSelection() override { return selection_; }
    const Selection& GetSelection() const { return selection_; }
    void DeselectAll();
    bool HasSelection() const { return !selection_.IsEmpty(); }
    int GetSelectionCount() const { return selection_.Count(); }

    // The screen's picture as last drawn (without the overlay).
    const QImage& Canvas() const { return canvas_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    EditedScreen* screen_ = nullptr;
    Selection selection_;
    std::unique_ptr<EditorTool> tool_;
    bool toolDone_ = false;
    int runTime_ = 0;
    int hint_ = HINT_BRAK;
    QImage canvas_;
    QRegion dirty_;

    // EditorHost
    EditedScreen* Screen() override { return screen_; }
    void OverlayChanged() override;
    void ScreenChanged() override;
    void ToolDone() override { toolDone_ = true; }

    void InvalidateAll();
    // Draws the background and the elements into the canvas within the region.
    void DrawCanvas(const QRegion& region);
    // A tool that said it is done gives way to the select tool, now that its call has returned.
    void SettleTool();
    bool Editing() const { return !runTime_ && tool_; }
};
