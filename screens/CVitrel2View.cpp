#include "screens/CVitrel2View.h"
#include "core/ElementList.h"
#include "platform/Dc.h"
#include "screens/EditedScreen.h"
#include "screens/ElementWalk.h"
#include "screens/InsertTool.h"
#include "screens/PaintLog.h"
#include "screens/PrintMapping.h"
#include "screens/SelectTool.h"
#include "screens/Tav_ObrElem.h"
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPrinter>
#include <utility>

namespace {
CVitrel2View* g_activeView = nullptr;

CPoint PointOf(const QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    return {p.x(), p.y()};
}

// An update may come from inside a walk over the same list (an action run by a click refreshes the
// views): that walk gets its place in the list back.
void RestoreCursor(ElementList& elements, Tav_Element* item)
{
    int index = 0;
    for (Tav_Element* e : elements) {
        if (e == item) {
            elements.GetAt(index);
            return;
        }
        ++index;
    }
}
}

CVitrel2View::CVitrel2View(QWidget* parent)
    : QWidget(parent)
{
    setAutoFillBackground(false);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    SetTool(nullptr);
    g_activeView = this;
}

CVitrel2View::~CVitrel2View()
{
    if (g_activeView == this)
        g_activeView = nullptr;
    if (tool_)
        tool_->Deactivate();
}

CVitrel2View* CVitrel2View::GetActiveView() { return g_activeView; }

void CVitrel2View::SetDocument(std::unique_ptr<ViewDocument> document)
{
    doc_ = std::move(document);
    Invalidate(true);
}

void CVitrel2View::SetScreen(EditedScreen* screen)
{
    selection_.Clear();
    screen_ = screen;
    SetTool(nullptr);
    Invalidate(true);
}

ElementList* CVitrel2View::ScreenElements() const
{
    if (doc_)
        return doc_->GetScreenElements();
    return screen_ ? &screen_->Elements() : nullptr;
}

COLORREF CVitrel2View::Background() const
{
    if (doc_)
        return doc_->GetBackground();
    return screen_ ? screen_->GetBackground() : kNoScreenBackground;
}

void CVitrel2View::DrawElements(Dc& dc, int hint)
{
    if (doc_)
        doc_->DrawScreen(&dc, hint);
    else if (screen_)
        screen_->Elements().DrawAll(&dc, hint);
}

// ---- updates ----

void CVitrel2View::OnUpdate(int hint)
{
    hint_ = hint;
    UpdateElements(hint);
    // In run time these hints leave the picture to the elements, which invalidated what changed.
    const bool elementsOnly = runTime_ && (hint == 1 || hint == HINT_ODSWIEZ || hint == HINT_DRUK || hint == 6 || hint == 7);
    if (!elementsOnly)
        Invalidate(true);
    if (runTime_ && (hint == HINT_PELNY || hint == HINT_BRAK))
        TakeRunTimeKeyboard();
}

void CVitrel2View::UpdateElements(int hint)
{
    ElementList* elements = ScreenElements();
    if (!elements)
        return;
    Tav_Element* outer = elements->Cursor();
    WalkElements(*elements, [&](Tav_ObrElem& element) {
        element.Update(this, hint);
        return false;
    });
    if (outer)
        RestoreCursor(*elements, outer);
}

void CVitrel2View::OnModeChanged(int runTime)
{
    runTime_ = runTime;
    // In run time a click on the screen leaves the keyboard focus with the control that has it (an
    // edit field keeps what is being typed); the view takes it only when nothing of it has it.
    setFocusPolicy(runTime ? Qt::TabFocus : Qt::ClickFocus);
    selection_.Clear();
    SetTool(nullptr);
    Invalidate(true);
    if (runTime_)
        TakeRunTimeKeyboard();
}

void CVitrel2View::OnActivateView(bool activate)
{
    (void)activate;
    activated_ = 1;
}

// ---- invalidation ----

void CVitrel2View::InvalidateRect(const CRect& rect, bool erase)
{
    const QRegion area = QRegion(rect.NormalizedRect().ToQRect()) & this->rect();
    if (area.isEmpty())
        return;
    dirty_ += area;
    erase_ = erase_ || erase;
    update(area);
}

void CVitrel2View::Invalidate(bool erase)
{
    dirty_ = QRegion(rect());
    erase_ = erase_ || erase;
    update();
}

void CVitrel2View::ValidateRect(const CRect& rect)
{
    const QRect area = rect.NormalizedRect().ToQRect();
    // Most of a refresh's elements validate a part that nothing invalidated.
    if (!dirty_.intersects(area))
        return;
    dirty_ -= QRegion(area);
    // Nothing left to paint: nothing to erase either.
    if (dirty_.isEmpty())
        erase_ = false;
}

// ---- painting ----

QRegion CVitrel2View::UpdateCanvas()
{
    // A new size makes a new canvas, drawn completely.
    if (canvas_.size() != size()) {
        canvas_ = QImage(size(), QImage::Format_RGB32);
        dirty_ = QRegion(rect());
        erase_ = true;
    }
    if (dirty_.isEmpty() || canvas_.isNull())
        return {};
    // The background is erased by the paint itself: the window system never does it, so nothing
    // flickers.
    if (erase_)
        hint_ = HINT_PELNY;
    erase_ = false;
    const QRegion region = std::exchange(dirty_, QRegion());
    {
        QPainter painter(&canvas_);
        painter.setClipRegion(region);
        Dc dc(&painter);
        OnDraw(dc);
    }
    if (paintLog_)
        paintLog_->Add({region, drawnHint_, drawnComplete_});
    return region;
}

void CVitrel2View::OnDraw(Dc& dc)
{
    int hint = hint_ >= 1 && hint_ <= 7 ? hint_ : int(HINT_PELNY);
    if (activated_) {
        activated_ = 0;
        hint = HINT_PELNY;
    }
    const bool printing = dc.IsPrinting();
    if (printing) {
        if (doc_)
            doc_->SetDrawingToScreen(0);
        if (PrintSource* source = FirstPrintSource()) {
            source->PrintPage(dc);
            return;
        }
        // The print of the screen is always complete, whatever the screen last drew.
        hint = HINT_PELNY;
    } else if (doc_) {
        doc_->SetDrawingToScreen(1);
    }

    const bool complete = hint == HINT_PELNY || fullRedraw_;
    const CRect client(0, 0, width(), height());
    if (complete) {
        const COLORREF background = Background();
        if (!printing) {
            dc.FillSolidRect(client, background);
            if (!runTime_ && doc_) {
                const ViewDocument::Grid grid = doc_->GetGrid();
                if (grid.visible)
                    DrawGrid(dc, grid.style, grid.colour, grid.stepX, grid.stepY);
            }
        } else {
            const auto mapping = PrintMapping::ForScreen(PrinterMetrics::Of(dc), client.Width(), client.Height());
            if (!mapping) {
                // A window of no size has no scale: nothing is printed.
                hint_ = HINT_BRAK;
                fullRedraw_ = 0;
                return;
            }
            if (doc_)
                doc_->SetPrintScale(mapping->scale, mapping->marginX, mapping->marginY);
            if (!printWithoutBackground_)
                dc.FillSolidRect(mapping->Map(client), background);
        }
    }
    DrawElements(dc, hint);
    drawnHint_ = hint;
    drawnComplete_ = complete;
    hint_ = HINT_BRAK;
    fullRedraw_ = 0;
}

void CVitrel2View::DrawGrid(Dc& dc, int style, COLORREF colour, int stepX, int stepY)
{
    if (stepX < 1 || stepY < 1)
        return;
    const int w = width();
    const int h = height();
    if (w <= 0 || h <= 0)
        return;
    // The same pixels as one-pixel pens and single pixels would give, drawn as whole rows and
    // columns: the editor repaints the grid on every change.
    if (style == 1) {
        QImage row(w, 1, QImage::Format_ARGB32_Premultiplied);
        row.fill(Qt::transparent);
        const QRgb dot = qRgb(GetRValue(colour), GetGValue(colour), GetBValue(colour));
        for (int x = 0; x < w; x += stepX)
            row.setPixel(x, 0, dot);
        for (int y = 0; y < h; y += stepY)
            dc.DrawImage(CRect(0, y, w, y + 1), row);
    } else if (style == 0) {
        for (int x = 0; x < w; x += stepX)
            dc.FillSolidRect(CRect(x, 0, x + 1, h), colour);
        for (int y = 0; y < h; y += stepY)
            dc.FillSolidRect(CRect(0, y, w, y + 1), colour);
    }
}

void CVitrel2View::paintEvent(QPaintEvent* event)
{
    // A part that nobody invalidated (under a child window that went, or a grab of the widget) is
    // the picture as it stands: copied, not drawn again.
    UpdateCanvas();
    QPainter painter(this);
    for (const QRect& area : event->region())
        painter.drawImage(area, canvas_, area);
    if (Editing()) {
        Dc dc(&painter);
        tool_->PaintOverlay(dc);
        overlayPainted_ = tool_->OverlayArea().value_or(QRegion(rect()));
    } else {
        overlayPainted_ = QRegion();
    }
}

void CVitrel2View::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Shown (at first, or the window brought back from the task bar): the whole view is exposed.
    Invalidate(true);
}

void CVitrel2View::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ActivationChange)
        OnActivateView(isActiveWindow());
    QWidget::changeEvent(event);
}

// ---- tools and selection ----

void CVitrel2View::SetTool(std::unique_ptr<EditorTool> tool)
{
    toolDone_ = false;
    if (tool_)
        tool_->Deactivate();
    std::unique_ptr<EditorTool> previous = std::move(tool_);
    tool_ = tool ? std::move(tool) : std::make_unique<SelectTool>();
    tool_->Activate(*this);
    SetCursorShape(dynamic_cast<InsertTool*>(tool_.get()) ? Qt::CrossCursor : Qt::ArrowCursor);
    OverlayChanged();
}

void CVitrel2View::SetInsertTool(std::unique_ptr<Tav_ObrElem> element)
{
    DeselectAll();
    SetTool(std::make_unique<InsertTool>(std::move(element)));
}

void CVitrel2View::CancelInsertTool()
{
    if (dynamic_cast<InsertTool*>(tool_.get()))
        SetTool(nullptr);
    DeselectAll();
}

void CVitrel2View::DeselectAll()
{
    selection_.Clear();
    OverlayChanged();
}

void CVitrel2View::OverlayChanged()
{
    // Where the overlay was last painted and where it is now; the rest of the view stays.
    const std::optional<QRegion> now = Editing() ? tool_->OverlayArea() : std::optional<QRegion>(QRegion());
    if (!now)
        update();
    else
        update(overlayPainted_ + *now);
}

void CVitrel2View::ScreenChanged()
{
    if (doc_)
        doc_->SetProjectModified();
    fullRedraw_ = 1;
    OnUpdate(HINT_PELNY);
}

void CVitrel2View::SettleTool()
{
    if (toolDone_)
        SetTool(nullptr);
}

void CVitrel2View::mousePressEvent(QMouseEvent* event)
{
    if (Editing() && (event->button() == Qt::LeftButton || event->button() == Qt::RightButton)) {
        if (event->button() == Qt::LeftButton)
            tool_->Press(PointOf(event), event->modifiers());
        else
            tool_->RightPress(PointOf(event));
        SettleTool();
        return;
    }
    if (runTime_ && event->button() == Qt::LeftButton && !hasFocus() && !isAncestorOf(QApplication::focusWidget()))
        setFocus(Qt::MouseFocusReason);
    QWidget::mousePressEvent(event);
}

void CVitrel2View::mouseMoveEvent(QMouseEvent* event)
{
    if (runTime_) {
        RunTimeMove(event);
        return;
    }
    if (Editing()) {
        tool_->Move(PointOf(event), event->modifiers());
        SettleTool();
        return;
    }
    QWidget::mouseMoveEvent(event);
}

void CVitrel2View::mouseReleaseEvent(QMouseEvent* event)
{
    if (runTime_) {
        RunTimeRelease(event);
        return;
    }
    if (Editing() && (event->button() == Qt::LeftButton || event->button() == Qt::RightButton)) {
        if (event->button() == Qt::LeftButton)
            tool_->Release(PointOf(event), event->modifiers());
        else
            tool_->RightClick(PointOf(event));
        SettleTool();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void CVitrel2View::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (runTime_) {
        RunTimeDoubleClick(event);
        return;
    }
    // The editor's double click: the first element hit opens its menu (the document's dispatch).
    if (event->button() == Qt::LeftButton && doc_) {
        const CPoint p = PointOf(event);
        doc_->OnClick(0, p.x, p.y, 1);
        return;
    }
    QWidget::mouseDoubleClickEvent(event);
}

void CVitrel2View::keyPressEvent(QKeyEvent* event)
{
    if (runTime_) {
        RunTimeKey(event);
        return;
    }
    if (Editing() && tool_->Key(event->key(), event->modifiers())) {
        SettleTool();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}
