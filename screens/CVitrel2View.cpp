#include "CVitrel2View.h"
#include "CVitrel2Doc.h"
#include <QPaintEvent>
#include <QPainter>

CVitrel2View::CVitrel2View(CVitrel2Doc* doc, QWidget* parent)
    : QWidget(parent)
    , doc_(doc)
{
    setAutoFillBackground(false);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
}

void CVitrel2View::OnUpdate(int hint)
{
    // Only a complete refresh repaints the stand-in; the periodic one has nothing to redraw.
    if (hint != 2)
        update();
}

void CVitrel2View::OnModeChanged(int)
{
    update();
}

void CVitrel2View::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), Qt::white);
}
