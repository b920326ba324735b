#include "screens/EditorOverlay.h"
#include "platform/Dc.h"
#include "screens/Tav_ObrElem.h"

namespace EditorOverlay {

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
    const int level = dc.SaveDC();
    dc.SetROP2(Dc::R2_NOT);
    dc.SelectPen(DcPen::Solid(3, 0));
    if (shapeKind == Tav_ObrElem::kShapeLine) {
        dc.MoveTo(frame.left, frame.top);
        dc.LineTo(frame.right, frame.bottom);
    } else {
        dc.Polyline({frame.TopLeft(), {frame.right, frame.top}, frame.BottomRight(), {frame.left, frame.bottom},
                     frame.TopLeft()});
    }
    dc.RestoreDC(level);
}

}
