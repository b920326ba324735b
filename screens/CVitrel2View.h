#pragma once
#include "platform/InputPlaces.h"
#include "core/ElementList.h"
#include "platform/DcTypes.h"
#include "screens/EditorCommands.h"
#include "screens/EditorTool.h"
#include "screens/PrintSource.h"
#include "screens/Selection.h"
#include <QImage>
#include <QRegion>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>

class Dc;
class EditedScreen;
class ElementList;
class PaintLog;
class QPrinter;
class QTimer;
class Tav_ObrElem;

// What the view needs of the open project: the current screen it shows, the editor's grid of the
// project defaults, and the two things of the document that a print changes: its print mapping
// and its drawn-to-screen flag, which the run-time cycle reads.
class ViewDocument {
public:
    // The grid of the project defaults.
    struct Grid {
        int32_t visible = 0;
        int32_t style = 0;   // 0 lines, 1 points
        COLORREF colour = 0;
        int32_t stepX = 10;
        int32_t stepY = 10;
    };

    virtual ~ViewDocument() = default;
    // The elements of the current screen in drawing order; null when there are none yet.
    virtual ElementList* GetScreenElements() = 0;
    // Every element of the current screen draws itself, in list order.
    virtual void DrawScreen(Dc* dc, int hint) = 0;
    virtual COLORREF GetBackground() const = 0;
    virtual Grid GetGrid() const = 0;
    // 1 when the last paint went to the screen, 0 when it went to a printer: the cycle refreshes
    // the views only on 1.
    virtual void SetDrawingToScreen(int flag) = 0;
    virtual void SetPrintScale(double scale, int marginX, int marginY) = 0;

    // ---- input ----
    // The document's click dispatch (trigger WyzwalaczAkcji); 1 when an element took the click.
    virtual int OnClick(int keyFlags, int x, int y, int trigger)
    {
        (void)keyFlags, (void)x, (void)y, (void)trigger;
        return 0;
    }
    // The first pane of the status bar.
    virtual void SetStatusText(const QString& text) { (void)text; }
    // The main window takes the keyboard focus (no control left to take it).
    virtual void FocusMainWindow() {}

    // ---- editor ----
    // The defaults' snap to grid ("Przyciąganie do siatki"); the steps are the grid's, and a step
    // below 2 snaps nothing.
    virtual int IsGridSnap() const { return 0; }
    // The editor changed the current screen (or ran an element's menu): the project is modified.
    virtual void SetProjectModified() {}
};

// The one view: it shows the current screen in both modes, in the editor lets the current tool
// edit it, and prints it.
//
// Updates: the document's update reaches every element of the current screen (Update), which
// invalidates what it changed; an update from inside a walk over the same elements (an action run
// by a click) leaves that walk its place.
//
// Painting: the screen's picture (background, grid and elements, drawn through Dc) is kept in a
// canvas image. Invalidating a part of the view marks that part of the picture dirty; a paint
// first draws the dirty part again (OnDraw, clipped to it) and then copies what the window asked
// for from the canvas, so a part nobody invalidated costs a copy only. In the editor the tool
// draws its overlay (selection frames, the rubber band, the outline being placed) on top; the
// overlay never reaches the canvas, so it needs no erasing and the picture under it is always the
// screen's own.
//
// Which paint is complete (background, grid and every element with the hint HINT_PELNY): one that
// follows an invalidation with erasing (every view update except the run-time refreshes that the
// elements take care of), a resize, the view being shown (at first or brought back), an
// activation, or no update at all. Otherwise the elements draw with the hint of the last update
// over what the canvas already holds, each redrawing only what it changed. A part of the window
// that the window system asks for without an invalidation is copied from the canvas as it stands.
//
// Editing: exactly one tool (EditorTool) holds the mouse and keys of the editor: the select tool
// unless an insert tool was set. The selection of the current screen lives here; it is emptied
// whenever the screen's elements are replaced or another screen is set.
//
// Printing: the screen itself, fitted into the page (PrintMapping::ForScreen), or the pages of a
// print source that put itself into its slot (PrintSource); the slots are emptied when the printout
// or the preview ends, and the live picture then goes on.
class CVitrel2View : public QWidget, public InputPlaces, private EditorHost {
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
    // The print sources, in the order the view asks them.
    enum PrintSlot : int {
        PrintArchiveViewer,
        PrintReportWindow,
        PrintAlarmWindow,
        PrintPages,
        PrintSlotCount,
    };
    // The background before a screen is set.
    static constexpr COLORREF kNoScreenBackground = 0xFFFFFF;

    explicit CVitrel2View(QWidget* parent = nullptr);
    ~CVitrel2View() override;

    // In run time: the elements hot at the point and how they look there (a click kept back while a
    // run held the window acts afterwards only on what it was given to).
    QByteArray PlaceAt(const QPoint& at) const override;

    // The view of the program (the last one made and still there), for the windows that print
    // through it.
    static CVitrel2View* GetActiveView();

    // The open project; the view owns the link. Without one the view shows the screen set with
    // SetScreen, without a grid, and keeps the print mapping to itself.
    void SetDocument(std::unique_ptr<ViewDocument> document);
    ViewDocument* GetDocument() const { return doc_.get(); }

    // The screen edited, not owned (null: none). The selection is emptied and the select tool
    // takes over. Without a document it is also the screen shown.
    void SetScreen(EditedScreen* screen);
    EditedScreen* GetScreen() const { return screen_; }

    // ---- updates ----
    // The document's update of its views: every element refreshes itself (Update) and
    // invalidates what it changed. In run time the periodic refreshes (and hints 1, 4, 6, 7) leave
    // the picture at that; every other hint, and every hint in the editor, invalidates the whole
    // view with erasing.
    void OnUpdate(int hint);
    // The mode changed: the select tool takes over (a placing or drag under way is dropped), the
    // selection is emptied and everything redrawn.
    void OnModeChanged(int runTime);
    int IsRunTime() const { return runTime_; }
    // The window was activated or deactivated: the next paint is complete.
    void OnActivateView(bool activate);
    // The hint of the last update, for the next paint of the picture.
    int GetHint() const { return hint_; }
    // The next paint draws the background (and grid) whatever the hint.
    void SetFullRedraw() { fullRedraw_ = 1; }

    // ---- invalidation (what the elements call from Update) ----
    // That part is drawn again on the next paint; with erase the paint is a complete one.
    void InvalidateRect(const CRect& rect, bool erase);
    // Without erasing.
    void InvalidateCanvas(const CRect& rect) { InvalidateRect(rect, false); }
    // The whole view.
    void Invalidate(bool erase = true);
    // Takes that part out of what the next paint draws again (an element that did not change).
    void ValidateRect(const CRect& rect);
    // What the next paint draws again.
    const QRegion& GetInvalidRegion() const { return dirty_; }

    // ---- painting ----
    // Draws the invalid part of the picture into the canvas now (the first step of every paint);
    // the region drawn.
    QRegion UpdateCanvas();
    // Paints the current screen on the Dc: the invalid part of the picture on the screen (the
    // caller clips), or one page of a printout on a printing Dc.
    void OnDraw(Dc& dc);
    // The editor's grid over the client area: style 0 lines, 1 points, anything else nothing;
    // nothing for a step below 1.
    void DrawGrid(Dc& dc, int style, COLORREF colour, int stepX, int stepY);
    // The screen's picture as last drawn (without the overlay).
    const QImage& Canvas() const { return canvas_; }
    // Every drawing of the picture is logged there (null: no log).
    void SetPaintLog(PaintLog* log) { paintLog_ = log; }

    // ---- the tool slot ----
    // The tool takes over the editor's input; null puts the select tool back. The previous tool is
    // deactivated (a drag under way is dropped) and destroyed.
    void SetTool(std::unique_ptr<EditorTool> tool);
    EditorTool* GetTool() const { return tool_.get(); }
    // Places this new element with the mouse: the selection is emptied and an insert tool set.
    void SetInsertTool(std::unique_ptr<Tav_ObrElem> element);
    // Drops an insert tool (and its element) and empties the selection.
    void CancelInsertTool();

    // ---- selection ----
    Selection& GetSelection() override { return selection_; }
    const Selection& GetSelection() const { return selection_; }
    void DeselectAll();
    bool HasSelection() const { return !selection_.IsEmpty(); }
    int GetSelectionCount() const { return selection_.Count(); }

    // ---- editor commands (CVitrel2View_Edit.cpp) ----
    // Each runs its EditorCommands function on the current screen and the selection: every change
    // is one undoable edit (a snapshot first); the view then marks the project modified and
    // repaints. In run time the clipboard commands act on the focused control instead (RunTime*).
    // The element clipboard: copies of the selected elements, in selection order (a copy that
    // cannot be made ends the copy or cut there). Paste appends new copies over the originals and
    // selects them; id-bearing copies take new ids from the screen. The clipboard outlives screens.
    void EditCopy();
    void EditCut();
    void EditPaste();
    void EditDelete();
    bool HasClipboard() const;
    // The copies on the element clipboard (their script references follow deleted scripts).
    ElementList& ClipboardElements() { return clipboard_.elements; }
    // "Format": AlignSelection 0..7, SpaceSelection 8 (vertical) and 9 (horizontal); the common
    // axis, vertical ("pionowej") or horizontal ("poziomej").
    void AlignSelection(int code);
    void SpaceSelection(int code);
    void CommonAxis(bool vertical);
    // F7 / F8.
    void CopyAnimations();
    void PasteAnimations();
    bool HasAnimationClipboard() const;
    // "Wyłącz wybór" / "Przywróc wybór" (the latter in both modes).
    void DisableSelection();
    void RestoreSelection();
    bool HasLockedElement() const;
    // The reference search shows a hit: the first element in drawing order of the type hit at
    // (x, y) is selected alone; every element passed on the way is made selectable. The element,
    // or null (the selection then stays).
    Tav_ObrElem* SelectAt(int x, int y, int type);
    // The editor's keys as commands (the accelerators): the arrows move the selection's frames a
    // pixel, Enter moves the elements by the sum, Esc drops the placing of an insert tool (or a
    // drag). Nothing in run time.
    void EditorKey(int key);
    // The press delay (200 ms after a left-button press nothing moves). Tests take its timer over:
    // a manual one is never started, and the delay ends only with FirePressTimer.
    void SetManualPressTimer(bool manual) { manualPressTimer_ = manual; }
    void FirePressTimer();
    bool IsPressTimerRunning() const;
    // The cursor the editor chose, and whether it is hidden (during a move or resize drag).
    Qt::CursorShape GetCursorShape() const { return cursorShape_; }
    bool IsCursorHidden() const { return cursorHidden_; }
    bool IsCursorConfined() const { return cursorConfined_; }

    // ---- run-time input (CVitrel2View_RunTime.cpp) ----
    // Child controls (the edit fields') carry the ids 2002 to 4000 of the elements that own them.
    // Their notifications come here and go to the owning element: the first of the current screen
    // that can take the focus and whose id is the control's. Qt's own Tab chain is off on the
    // view: Tab, Shift+Tab and Enter move the focus in the elements' Tab order.
    static constexpr int kFirstControlId = 2002;
    static constexpr int kLastControlId = 4000;
    // What the status bar shows over no hot element (or one without a hint).
    static QString IdleStatusText() { return QStringLiteral("Gotowy ..."); }

    // The focused control's element: the first that can take the focus and has it; null if none.
    Tav_ObrElem* FocusedElement() const;
    // The focus operations scripts use: the focused element's Tab order (-1: none, or the editor);
    // whether the first element of that Tab order can take the focus; the focus to the first
    // element of that Tab order that can take it, or to the main window when none can.
    int GetFocusedControl() const;
    int CanFocusControl(int tabOrder) const;
    void FocusControl(int tabOrder);
    // "Cofnij" and "Przywróć" in run time.
    void UndoFocusedControl();
    // Tab and Enter (forward), Shift+Tab (back), run time only: the focus to the next control in
    // the Tab order, wrapping round; from nothing to the first in that order, even when it is the
    // only one. From the only control that can take the focus (or with none), to the main window.
    // The accelerators of these keys call it.
    void MoveFocus(bool forward);
    // The arrow keys (virtual-key codes 37 to 40) as commands: to the focused control.
    void KeyToFocusedControl(int virtualKey);
    // The run-time mouse-move work at (x, y) of the view: the status-bar hint of the element under
    // the mouse and the hand cursor. Child buttons hand their moves here in view coordinates, so the
    // hint shows over them too. Nothing in the editor.
    void OnMouseMoveWork(int keyFlags, int x, int y, int reserved);
    // A child control's notifications (run time only, the click in both modes): it gained (1) or
    // lost (0) the focus, its text changed, its button was clicked (every element in drawing order
    // until one answers; 1 when one did).
    void OnControlFocus(int controlId, int gained);
    void OnControlChange(int controlId);
    int OnControlClicked(int controlId);
    // The context of the connections that bring a control's notifications here: it goes before
    // the widget, so a control that loses the focus while the view is destroyed tells nobody.
    QObject* ControlContext() { return &controlContext_; }

    // ---- printing (CVitrel2View_Print.cpp) ----
    // The source that prints its own pages through the view (not owned); the slot is emptied when
    // the printout ends.
    void SetPrintSource(PrintSlot slot, PrintSource* source);
    PrintSource* GetPrintSource(PrintSlot slot) const;
    // "Druk bez tła": the print of the screen leaves the background unfilled (on at first).
    int IsPrintWithoutBackground() const { return printWithoutBackground_; }
    void SetPrintWithoutBackground(int flag) { printWithoutBackground_ = flag ? 1 : 0; }
    // The printer that print set-up configures (not owned); without one the view keeps its own.
    void SetPrinter(QPrinter* printer) { printer_ = printer; }
    QPrinter& Printer();
    // The print commands: with the print dialog, straight to the printer, and the print preview.
    // False when nothing was printed: cancelled, nothing in the range, refused for a window of no
    // size, or a printer that could not be opened (with a message).
    bool OnFilePrint();
    bool OnFilePrintDirect();
    bool OnFilePrintPreview();
    // The steps of a printout. OnPreparePrinting: the last page the print dialog offers.
    // PrintDocument: OnBeginPrinting, then OnPrepareDC and OnDraw for every page of the range; the
    // number of pages printed, -1 when the printer could not be opened. OnEndPrinting empties the print slots and brings the live picture
    // back; OnEndPrintPreview does it after a preview and gives the bars of the mode back.
    void OnPreparePrinting(PrintInfo& info);
    void OnBeginPrinting(QPaintDevice& printer, PrintInfo& info);
    void OnPrepareDC(QPaintDevice& printer, PrintInfo& info);
    int PrintDocument(QPrinter& printer, PrintInfo& info);
    void OnEndPrinting();
    void OnEndPrintPreview();
    // What the main frame does after a preview: show the bars of the mode (1 run time) again.
    void SetEndPreviewHook(std::function<void(int runTime)> hook) { endPreview_ = std::move(hook); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    // Run-time input: Tab and Shift+Tab, from the view or a child control, move the focus in the
    // Tab order (MoveFocus); in the editor they are keys like any other.
    bool focusNextPrevChild(bool next) override;

private:
    std::unique_ptr<ViewDocument> doc_;
    EditedScreen* screen_ = nullptr;
    Selection selection_;
    std::unique_ptr<EditorTool> tool_;
    bool toolDone_ = false;
    int runTime_ = 0;
    int hint_ = HINT_BRAK;
    int fullRedraw_ = 0;
    int activated_ = 0;
    int printWithoutBackground_ = 1;
    PrintSource* sources_[PrintSlotCount] = {};
    QPrinter* printer_ = nullptr;
    std::unique_ptr<QPrinter> ownPrinter_;
    std::function<void(int)> endPreview_;

    QImage canvas_;
    // The part of the picture to draw again, and whether an invalidation asked for erasing.
    QRegion dirty_;
    bool erase_ = false;
    PaintLog* paintLog_ = nullptr;
    // How the last OnDraw drew: its hint, and whether it was complete.
    int drawnHint_ = HINT_BRAK;
    bool drawnComplete_ = false;

    // The editor's input and clipboards.
    EditorClipboard clipboard_;
    QTimer* pressTimer_ = nullptr;
    bool manualPressTimer_ = false;
    bool manualPressPending_ = false;
    Qt::CursorShape cursorShape_ = Qt::ArrowCursor;
    bool cursorHidden_ = false;
    bool cursorConfined_ = false;
    // Where the last paint may have drawn the overlay.
    QRegion overlayPainted_;

    // EditorHost
    EditedScreen* Screen() override { return screen_; }
    void OverlayChanged() override;
    void ScreenChanged() override;
    void ToolDone() override { toolDone_ = true; }
    CPoint Snap(const CPoint& p) const override;
    CRect ClientArea() const override { return CRect(0, 0, width(), height()); }
    void SetCursorShape(Qt::CursorShape shape) override;
    void HideCursor(bool hidden) override;
    void ConfineCursor(bool confined) override;
    void StartPressTimer() override;
    void StopPressTimer() override;
    void MenuRan() override;
    void ShowCursorShape();
    // The screen's elements of an editor command; null in run time or without a screen.
    EditedScreen* EditorScreen() const { return runTime_ ? nullptr : screen_; }

    ElementList* ScreenElements() const;
    COLORREF Background() const;
    void DrawElements(Dc& dc, int hint);
    // Every element of the current screen: Update (this view, hint).
    void UpdateElements(int hint);
    // A tool that said it is done gives way to the select tool, now that its call has returned.
    void SettleTool();
    bool Editing() const { return !runTime_ && tool_; }

    // Run-time input (CVitrel2View_RunTime.cpp); each takes the event in run time.
    void RunTimeRelease(QMouseEvent* event);
    void RunTimeDoubleClick(QMouseEvent* event);
    void RunTimeMove(QMouseEvent* event);
    void RunTimeKey(QKeyEvent* event);
    // The element that owns a child control's id, or null.
    Tav_ObrElem* ControlOwner(int controlId) const;
    // No control keeps the keyboard focus: the main window takes it (unless a field that refused
    // its entry as it lost the focus took the focus back).
    void FocusMainWindow();
    // Run time shows a screen (a complete update, the mode entered): the view takes the keyboard
    // focus unless it or one of its controls holds it, so that Tab and Enter reach the Tab order.
    void TakeRunTimeKeyboard();
    QObject controlContext_;

    PrintSource* FirstPrintSource() const;
    // A print of the screen needs a window of some size; a source prints its own pages.
    bool CanPrint() const;
    bool RefuseEmptyPrint();
    bool Print(bool withDialog);
};
