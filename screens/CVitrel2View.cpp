#include "screens/CVitrel2View.h"
#include "core/ElementList.h"
#include "platform/Dc.h"
#include "screens/EditedScreen.h"
#include "screens/InsertTool.h"
#include "screens/SelectTool.h"
#include "screens/Tav_ObrElem.h"
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <utility>

namespace {
CPoint PointOf(const QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    return {p.x(), p.y()};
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
}

CVitrel2View::~CVitrel2View()
{
    if (tool_)
        tool_->Deactivate();
}

void CVitrel2View::SetScreen(EditedScreen* screen)
{
    selection_.Clear();
    screen_ = screen;
    SetTool(nullptr);
    InvalidateAll();
}

void CVitrel2View::OnUpdate(int hint)
{
    hint_ = hint;
    const bool elementsOnly = runTime_ && (hint == 1 || hint == HINT_ODSWIEZ || hint == HINT_DRUK || hint == 6 || hint == 7);
    if (!elementsOnly)
        InvalidateAll();
}

void CVitrel2View::OnModeChanged(int runTime)
{
    runTime_ = runTime;
    selection_.Clear();
    SetTool(nullptr);
    InvalidateAll();
}

void CVitrel2View::InvalidateCanvas(const CRect& rect)
{
    const QRect area = rect.NormalizedRect().ToQRect();
    dirty_ += area;
    update(area);
}

void CVitrel2View::InvalidateAll()
{
    dirty_ = QRegion(rect());
    update();
}

void CVitrel2View::SetTool(std::unique_ptr<EditorTool> tool)
{
    toolDone_ = false;
    if (tool_)
        tool_->Deactivate();
    std::unique_ptr<EditorTool> previous = std::move(tool_);
    tool_ = tool ? std::move(tool) : std::make_unique<SelectTool>();
    tool_->Activate(*this);
    if (dynamic_cast<InsertTool*>(tool_.get()))
        setCursor(Qt::CrossCursor);
    else
        unsetCursor();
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
    update();
}

void CVitrel2View::ScreenChanged()
{
    InvalidateAll();
}

void CVitrel2View::SettleTool()
{
    if (toolDone_)
        SetTool(nullptr);
}

void CVitrel2View::DrawCanvas(const QRegion& region)
{
    Dc dc(&canvas_);
    const COLORREF background = screen_ ? screen_->GetBackground() : kNoScreenBackground;
    // A paint that follows no update, or a complete one, draws everything in full.
    const int hint = hint_ >= 1 && hint_ <= 7 ? hint_ : int(HINT_PELNY);
    for (const QRect& area : region) {
        const CRect clip = CRect::FromQRect(area);
        dc.SelectClipRect(&clip);
        dc.FillSolidRect(clip, background);
        if (screen_)
            screen_->Elements().DrawAll(&dc, hint);
    }
    hint_ = HINT_BRAK;
}

void CVitrel2View::paintEvent(QPaintEvent* event)
{
    // A new size makes a new canvas, drawn in full.
    if (canvas_.size() != size()) {
        canvas_ = QImage(size(), QImage::Format_RGB32);
        dirty_ = QRegion(rect());
    }
    if (!dirty_.isEmpty()) {
        DrawCanvas(dirty_);
        dirty_ = QRegion();
    }
    QPainter painter(this);
    painter.drawImage(event->rect(), canvas_, event->rect());
    if (Editing()) {
        Dc dc(&painter);
        tool_->PaintOverlay(dc);
    }
}

void CVitrel2View::mousePressEvent(QMouseEvent* event)
{
    if (Editing() && event->button() == Qt::LeftButton) {
        tool_->Press(PointOf(event), event->modifiers());
        SettleTool();
        return;
    }
    QWidget::mousePressEvent(event);
}

void CVitrel2View::mouseMoveEvent(QMouseEvent* event)
{
    if (Editing()) {
        tool_->Move(PointOf(event), event->modifiers());
        SettleTool();
        return;
    }
    QWidget::mouseMoveEvent(event);
}

void CVitrel2View::mouseReleaseEvent(QMouseEvent* event)
{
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

void CVitrel2View::keyPressEvent(QKeyEvent* event)
{
    if (Editing() && tool_->Key(event->key(), event->modifiers())) {
        SettleTool();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}
