/*
 * Keeps a straight line as two end points and draws, refreshes, hit-tests, moves and stores it.
 * The end points are the source: the track rectangle follows them, and the rectangle used for
 * repainting is rebuilt from them on load and on refresh. A refresh applies the animation
 * conditions, settles the visible flag and the blink phase, and asks the host for a repaint;
 * drawing only reads that state. While a new line is being placed the flow is reversed, and the
 * track rectangle supplies the end points.
 */
#include "screens/Tav_Linia.h"
#include "core/AddressSpace.h"
#include "core/BazaDocument.h"
#include "core/PaletteColor.h"
#include "platform/Archive.h"
#include "platform/Dc.h"
#include "screens/CVitrel2View.h"
#include "screens/ElementHost.h"
#include "screens/RectGeometry.h"
#include "screens/ScreenRecord.h"
#include "screens/ui/LiniaMenu.h"
#include <algorithm>

namespace {

// A pen of width 0 (or a damaged negative one) still draws one pixel, and is repainted as one.
int DrawnWidth(int32_t penWidth)
{
    return std::max<int32_t>(penWidth, 1);
}

// An edge moved out; a damaged record's edges may lie at the ends of the int range, and stop there.
int Moved(int edge, int by)
{
    return SaturatedInt(int64_t(edge) + by);
}

// Expects edges in order: (10, 20, 30, 40) by 3 gives (7, 17, 33, 43), while a rectangle with
// right < left would shrink instead.
CRect Widened(const CRect& rect, int by)
{
    return CRect(Moved(rect.left, -by), Moved(rect.top, -by), Moved(rect.right, by), Moved(rect.bottom, by));
}

}   // namespace

Tav_Linia::Tav_Linia() : Tav_ObrElem(kTypeCode) {}

Tav_Linia::Tav_Linia(const Tav_Linia& other) : Tav_ObrElem(other)
{
    Assign(other);
}

Tav_Linia::~Tav_Linia() = default;

// Shared by the copy constructor and CopyFrom, which both leave the base part to Tav_ObrElem. The
// blink phase is not taken over; the next refresh works it out again.
void Tav_Linia::Assign(const Tav_Linia& other)
{
    x1_ = other.x1_;
    y1_ = other.y1_;
    x2_ = other.x2_;
    y2_ = other.y2_;
    penWidth_ = other.penWidth_;
    colour_ = other.colour_;
    blink_ = other.blink_;
    animations_ = other.animations_;
    hidden_ = false;
    tick_ = 0;
    SetTrackRect(other.GetTrackRect());
}

void Tav_Linia::CopyFrom(const Tav_Element& other)
{
    const auto* line = dynamic_cast<const Tav_Linia*>(&other);
    // Another kind of element is turned away before the base copy, so it changes nothing at all.
    if (!line || line == this)
        return;
    Tav_ObrElem::CopyFrom(other);
    Assign(*line);
}

void Tav_Linia::TakeDefaults(const ElementDefaults& defaults)
{
    penWidth_ = defaults.penWidth;
    colour_ = defaults.lineColour;
}

// Leaves the rectangle alone; Load sets it separately and Update rebuilds it.
void Tav_Linia::SetEnds(const CPoint& start, const CPoint& end)
{
    x1_ = start.x;
    y1_ = start.y;
    x2_ = end.x;
    y2_ = end.y;
    SyncEnds();
}

void Tav_Linia::SyncEnds()
{
    SetTrackRect(EndPoints());
}

// --- drawing and refresh ---

void Tav_Linia::Draw(Dc* dc, int hint)
{
    if (!dc || hint == CVitrel2View::HINT_BEZ_RYSOWANIA || !IsVisible() || hidden_)
        return;
    // Copies, because the print mapping below changes the points in place and must not reach the
    // stored ends.
    CPoint from(x1_, y1_);
    CPoint to(x2_, y2_);
    int width = penWidth_;
    if (dc->IsPrinting()) {
        const ElementHost& host = ElementHost::Current();
        width = SaturatedInt(int64_t(width * host.GetPrintScale()));
        host.ScaleForPrint(from.x, from.y);
        host.ScaleForPrint(to.x, to.y);
    }
    const DcPen previous = dc->SelectPen(DcPen::Solid(width, colour_));
    dc->MoveTo(from);
    dc->LineTo(to);
    dc->SelectPen(previous);
}

// Normalised first, since a line drawn leftwards or upwards has its edges swapped and widening
// would then move them inwards.
CRect Tav_Linia::RepaintRect() const
{
    return Widened(GetRect().NormalizedRect(), DrawnWidth(penWidth_));
}

void Tav_Linia::Update(CVitrel2View* view, int hint)
{
    ElementHost& host = ElementHost::Current();
    SyncEnds();
    CRect rect = EndPoints();
    const int width = DrawnWidth(penWidth_);
    // A horizontal line has a rectangle of height 0, so it is opened across by the pen width. At y
    // 50 with pen 3 the rectangle runs from 47 to 53, and RepaintRect widens that to 44 to 56.
    if (y1_ == y2_) {
        rect.top = Moved(rect.top, -width);
        rect.bottom = Moved(rect.bottom, width);
    }
    if (x1_ == x2_) {
        rect.left = Moved(rect.left, -width);
        rect.right = Moved(rect.right, width);
    }
    SetRectOnly(rect);
    hidden_ = false;
    const CRect repaint = RepaintRect();
    // Printing leaves before the conditions and the tick; hidden_ is already cleared, so the blink
    // cannot drop the line from the page.
    if (hint == CVitrel2View::HINT_DRUK) {
        host.Invalidate(view, repaint, false);
        return;
    }

    tick_ = host.GetTick();
    const COLORREF keptColour = colour_;
    const int keptBlink = blink_;
    const int32_t keptVisible = IsVisible();
    if (animations_.Get()) {
        // The effect starts from the line's present values and is written back to the same fields,
        // so without a project nothing changes. The kept copies are what the run-time branches
        // below compare with.
        AnimEffect effect;
        effect.colour = colour_;
        effect.blink = blink_;
        effect.visible = keptVisible;
        if (BazaDocument* project = host.Project())
            animations_.Eval(project->Values(), effect);
        colour_ = effect.colour;
        blink_ = uint8_t(effect.blink);
        SetVisible(effect.visible);
    }
    if (!host.IsRunTime()) {
        // The editor shows the line even when a condition has just hidden it, so that it can still
        // be worked on.
        SetVisible(1);
        host.Invalidate(view, repaint, false);
        return;
    }

    // A blink cycle is ten ticks: 0 to 4 shown, 5 to 9 hidden. Repaints for the blink itself are
    // asked for only at ticks 5 and 0. The order of the branches matters: a colour change at tick
    // 7 falls into the hidden branch and is not repainted then, but shows with the repaint at tick
    // 0.
    const int tick = tick_ % 10;
    if (keptVisible && !IsVisible()) {
        host.Invalidate(view, repaint, true);
    } else if (blink_ && tick >= 5) {
        hidden_ = true;
        if (tick == 5)
            host.Invalidate(view, repaint, true);
    } else if (colour_ != keptColour || (!keptVisible && IsVisible())) {
        host.Invalidate(view, repaint, false);
    } else if (blink_) {
        if (tick == 0)
            host.Invalidate(view, repaint, false);
    } else if (keptBlink) {
        host.Invalidate(view, repaint, false);
    }
}

// --- the reference search and the menu ---

void Tav_Linia::FindPoint(ElementList& hits, int32_t address, int screen)
{
    if (!animations_.UsesPoint(address))
        return;
    AddScreenHit(hits, address, screen, x1_, y1_);
}

void Tav_Linia::ContextMenu(int x, int y)
{
    LiniaMenu menu(ElementHost::Current(), *this);
    menu.Exec(x, y);
}

// --- geometry ---

void Tav_Linia::Offset(int dx, int dy)
{
    // Each coordinate stops at the ends of the int range by itself, so a line pushed against them
    // can change its length.
    x1_ = SaturatedInt(int64_t(x1_) + dx);
    x2_ = SaturatedInt(int64_t(x2_) + dx);
    y1_ = SaturatedInt(int64_t(y1_) + dy);
    y2_ = SaturatedInt(int64_t(y2_) + dy);
    SyncEnds();
}

bool Tav_Linia::IsInside(const CRect& band) const
{
    // Both ends must lie in the band; a line that merely crosses it is not taken.
    return !IsSelectDisabled() && band.PtInRect(GetStart()) && band.PtInRect(GetEnd());
}

// Within the tolerance across the line: a steep or flat line by its bounding box widened across,
// any other by the line's y at the click's x. A line of length 0 has an empty box and is never hit.
bool Tav_Linia::HitTest(const CPoint& p) const
{
    if (IsSelectDisabled())
        return false;
    // In 64 bits: a damaged record's coordinates may lie anywhere in the int range.
    const int64_t left = std::min(x1_, x2_);
    const int64_t right = std::max(x1_, x2_);
    const int64_t top = std::min(y1_, y2_);
    const int64_t bottom = std::max(y1_, y2_);
    const int64_t x = p.x;
    const int64_t y = p.y;
    if (right - left < 3)
        return left - kHitTolerance <= x && x < right + kHitTolerance && top <= y && y < bottom;
    if (bottom - top < 3)
        return left <= x && x < right && top - kHitTolerance <= y && y < bottom + kHitTolerance;
    if (x < left || x >= right || y < top || y >= bottom)
        return false;
    // At least 3 pixels separate the ends in x here, so the divisor is never 0. For a line from
    // (0, 0) to (100, 50) and a click at x 40, yl is 50 * 40 / 100 = 20, and y from 19 to 22 hits.
    const int64_t yl = y1_ + (int64_t(y2_) - y1_) * (x - x1_) / (int64_t(x2_) - x1_);
    return y - kHitTolerance <= yl && yl < y + kHitTolerance;
}

void Tav_Linia::SetRect(const CRect& rect)
{
    Tav_ObrElem::SetRect(rect);
    x1_ = rect.left;
    y1_ = rect.top;
    x2_ = rect.right;
    y2_ = rect.bottom;
}

int Tav_Linia::GetResizeHandle(const CPoint& p) const
{
    // The square is half open: for an end at x 10 it takes 8 to 11. The 64-bit parameters keep the
    // sums from overflowing near the ends of the int range.
    const auto near = [&p](int64_t x, int64_t y) {
        return x - kHitTolerance <= p.x && p.x < x + kHitTolerance && y - kHitTolerance <= p.y &&
               p.y < y + kHitTolerance;
    };
    if (near(x1_, y1_))
        return RectGeometry::HANDLE_LINE_START;
    if (near(x2_, y2_))
        return RectGeometry::HANDLE_LINE_END;
    return RectGeometry::HANDLE_INSIDE;
}

// --- placing ---

void Tav_Linia::CreateEnd(const CPoint& p)
{
    // The base goes first; the rubber line is read from the track rectangle after it.
    Tav_ObrElem::CreateEnd(p);
    const CRect rubber = GetTrackRect();
    SetEnds(rubber.TopLeft(), rubber.BottomRight());
}

void Tav_Linia::DrawTracking(Dc& dc) const
{
    const CRect rubber = GetTrackRect();
    const int level = dc.SaveDC();
    // With exclusive or, drawing the same rubber line a second time restores the pixels beneath,
    // so the caller can erase it by repeating the call.
    dc.SetROP2(Dc::R2_XORPEN);
    dc.SetBkMode(Dc::TRANSPARENT);   // the gaps between the dots stay as they are
    dc.SelectPen(DcPen::Create(DcPen::PS_DOT, 1, 0xFFFFFF));
    dc.MoveTo(rubber.TopLeft());
    dc.LineTo(rubber.BottomRight());
    dc.RestoreDC(level);
}

// --- the record ---

int Tav_Linia::Load(Archive& ar)
{
    const bool oldest = GetFileVersion() == 0;
    // Everything is read into locals and assigned only after the last read, so a FileError on the
    // way leaves the line untouched.
    CPoint start;
    CPoint end;
    int32_t penWidth = 1;
    COLORREF colour = 0;
    if (oldest) {
        start.x = ar.ReadInt16();
        start.y = ar.ReadInt16();
        end.x = ar.ReadInt16();
        end.y = ar.ReadInt16();
        penWidth = ar.ReadUInt8() == 2 ? kOldThickPen : 1;
        colour = PaletteColor(ar.ReadInt8());
    } else {
        const CRect ends = ScreenRecord::ReadRect(ar);
        start = ends.TopLeft();
        end = ends.BottomRight();
        penWidth = ScreenRecord::Bounded(ar.ReadInt32());
        colour = COLORREF(ar.ReadInt32());
        // Read only to move past the field; the blink byte follows it.
        ar.ReadInt32();   // reserved
    }
    const uint8_t blink = ar.ReadUInt8();
    AnimList animations;
    animations.ReadAfterShortCount(ar, GetFileVersion());

    SetEnds(start, end);
    SetRectOnly(EndPoints());
    penWidth_ = penWidth;
    colour_ = colour;
    blink_ = blink;
    animations_ = std::move(animations);
    return 1;
}

int Tav_Linia::Save(Archive& ar)
{
    try {
        // The type code comes before the record, and Load starts after it. The order of the fields
        // must match the newer branch there.
        ar.WriteInt16(kTypeCode);
        ar.WriteInt32(x1_);
        ar.WriteInt32(y1_);
        ar.WriteInt32(x2_);
        ar.WriteInt32(y2_);
        ar.WriteInt32(penWidth_);
        ar.WriteInt32(int32_t(colour_));
        ar.WriteInt32(0);   // reserved
        ar.WriteUInt8(blink_);
        ar.WriteUInt16(uint16_t(animations_.Count()));
        animations_.Write(ar);
        return 1;
    } catch (const FileError&) {
        return 0;
    }
}
