#include "screens/EditorOverlay.h"
#include "platform/Dc.h"
#include "screens/Tav_ObrElem.h"
#include <QPainter>
#include <algorithm>

namespace EditorOverlay {

namespace {
// The 3-pixel pen reaches one pixel past the outline on either side.
constexpr int kReach = 1;
}

void DrawDottedFrame(Dc& dc, const CRect& rect)
{
    const int level = dc.SaveDC();
    dc.SetROP2(Dc::R2_NOT);
    dc.SetBkMode(Dc::TRANSPARENT);   // the gaps between the dots stay as they are
    dc.SelectPen(DcPen::Create(DcPen::PS_DOT, 1, 0));
    dc.SelectBrush(DcBrush::Null());
    dc.Rectangle(rect.NormalizedRect());
    dc.RestoreDC(level);
}

void DrawSelectionFrame(Dc& dc, int shapeKind, const CRect& frame)
{
    if (shapeKind == Tav_ObrElem::kShapeLine) {
        const int level = dc.SaveDC();
        dc.SetROP2(Dc::R2_NOT);
        dc.SelectPen(DcPen::Solid(3, 0));
        dc.MoveTo(frame.left, frame.top);
        dc.LineTo(frame.right, frame.bottom);
        dc.RestoreDC(level);
        return;
    }
    QPainter* painter = dc.Painter();
    const CRect r = frame.NormalizedRect();
    // A closed outline through one point draws nothing.
    if (!painter || (r.left == r.right && r.top == r.bottom))
        return;
    // Inclusive pixel bands: top and bottom rows across the whole width, then the left and right
    // columns between them; where the rectangle is too small they meet without overlapping.
    auto band = [painter](int x0, int y0, int x1, int y1) {
        if (x1 >= x0 && y1 >= y0)
            painter->fillRect(QRect(QPoint(x0, y0), QPoint(x1, y1)), Qt::black);
    };
    painter->save();
    painter->setCompositionMode(QPainter::RasterOp_NotDestination);
    const int left = r.left - kReach, right = r.right + kReach;
    const int bottomFrom = std::max(r.bottom - kReach, r.top + kReach + 1);
    band(left, r.top - kReach, right, r.top + kReach);
    band(left, bottomFrom, right, r.bottom + kReach);
    band(left, r.top + kReach + 1, std::min(r.left + kReach, right), bottomFrom - 1);
    band(std::max(r.right - kReach, r.left + kReach + 1), r.top + kReach + 1, right, bottomFrom - 1);
    painter->restore();
}

CRect DottedFrameArea(const CRect& rect)
{
    const CRect r = rect.NormalizedRect();
    return CRect(r.left, r.top, r.right + 1, r.bottom + 1);
}

CRect SelectionFrameArea(int shapeKind, const CRect& frame)
{
    const CRect r = frame.NormalizedRect();
    // A line's round end reaches a little further than the frame's bands.
    const int reach = shapeKind == Tav_ObrElem::kShapeLine ? kReach + 1 : kReach;
    return CRect(r.left - reach, r.top - reach, r.right + reach + 1, r.bottom + reach + 1);
}

}
