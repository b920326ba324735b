/*
 * Draws a rectangle that can act as a bar graph, refreshes it from point values, and reads and
 * writes its record. Update limits the values to thousandths, moves the bar's right and top edges,
 * applies the animation list and asks the host for a repaint of what changed. Draw then paints
 * from the bar rectangle and the flags Update left. PlaceBar rebuilds the bar from the last values
 * when the element is moved or loaded, so it and Update must place the edges by the same formula.
 */
#include "screens/Tav_Bar.h"
#include "core/AddressSpace.h"
#include "core/BazaDocument.h"
#include "core/PaletteColor.h"
#include "platform/Archive.h"
#include "platform/Dc.h"
#include "screens/CVitrel2View.h"
#include "screens/ElementHost.h"
#include "screens/ScreenRecord.h"
#include "screens/ui/BarMenu.h"
#include <algorithm>

namespace {

// The point's value limited to 0..1000; no project or no value reads as an empty bar.
int32_t Thousandths(BazaDocument* project, Adres point)
{
    const int32_t value = project ? project->Values().GetValue(point) : BRAK_WARTOSCI;
    // A value of 1200 counts as 1000 and one of -5 as 0, so a share computed from the result stays
    // within its span.
    return std::clamp<int32_t>(value, 0, Tav_Bar::kFull);
}

// Where a share of the span from..to ends, truncated toward zero as the bar always was.
int32_t Share(int32_t from, int32_t to, int32_t thousandths)
{
    // The span is multiplied in 64 bits, because int edges times 1000 can pass 32 bits. From 10 to
    // 110 at 255 the end is 10 + 25 = 35; from 110 to 10 it is 110 - 25 = 85, as the division
    // drops the fraction in both directions.
    return int32_t(from + (int64_t(to) - from) * thousandths / Tav_Bar::kFull);
}

// One past an edge (the strip covers the edge itself); a damaged record's edge may already be the
// last int.
int32_t Past(int32_t edge)
{
    return SaturatedInt(int64_t(edge) + 1);
}

// A style outside the list, as a record may hold, gives 0 and Draw then paints no edge. InnerRect
// and Draw still take the frame's inset for such a style.
unsigned BarEdgeOf(int32_t frameStyle)
{
    switch (frameStyle) {
    case Tav_Bar::RAMKA_PROSTA: return Dc::EDGE_BUMP;
    case Tav_Bar::RAMKA_WKLESLA: return Dc::EDGE_SUNKEN;
    case Tav_Bar::RAMKA_WYPUKLA: return Dc::EDGE_RAISED;
    default: return 0;
    }
}

}   // namespace

Tav_Bar::Tav_Bar() : Tav_ObrElem(kTypeCode) {}

Tav_Bar::Tav_Bar(const Tav_Bar& other) : Tav_ObrElem(other)
{
    // The base part is copied first, because Assign sets the bar from GetRect().
    Assign(other);
}

Tav_Bar::~Tav_Bar() = default;

void Tav_Bar::Assign(const Tav_Bar& other)
{
    reservedByte_ = other.reservedByte_;
    blink_ = other.blink_;
    widthPoint_ = other.widthPoint_;
    heightPoint_ = other.heightPoint_;
    animations_ = other.animations_;
    fillColour_ = other.fillColour_;
    backColour_ = other.backColour_;
    reservedWord_ = other.reservedWord_;
    frameStyle_ = other.frameStyle_;
    tick_ = 0;
    barRect_ = GetRect();
    // The last values are dropped, so the copy shows a full bar until its first refresh.
    lastHeight_ = BRAK_WARTOSCI;
    lastWidth_ = BRAK_WARTOSCI;
    hidden_ = false;
    SetNeedsRedraw(true);
    SetVisible(1);
}

void Tav_Bar::CopyFrom(const Tav_Element& other)
{
    const auto* bar = dynamic_cast<const Tav_Bar*>(&other);
    // Another kind of element gives null from the cast. A copy onto itself would reset the last
    // values and the tick, so it is dropped too.
    if (!bar || bar == this)
        return;
    Tav_ObrElem::CopyFrom(other);
    Assign(*bar);
}

void Tav_Bar::TakeDefaults(const ElementDefaults& defaults)
{
    fillColour_ = defaults.fillColour;
}

CRect Tav_Bar::InnerRect() const
{
    const CRect rect = GetRect().NormalizedRect();
    if (frameStyle_ == RAMKA_BRAK)
        return rect;
    // A framed rectangle 10,10 to 110,60 gives 12,12 to 108,58. The sums are made in 64 bits and
    // saturated, since edges near the int limits would overflow.
    return CRect(SaturatedInt(int64_t(rect.left) + kFrameInset), SaturatedInt(int64_t(rect.top) + kFrameInset),
                 SaturatedInt(int64_t(rect.right) - kFrameInset), SaturatedInt(int64_t(rect.bottom) - kFrameInset));
}

// Reads no points, so a move keeps the shares of the last refresh. In an inner area 0,0 to 200,100
// a last width of 250 and a last height of 400 give a bar from 0,60 to 50,100.
void Tav_Bar::PlaceBar()
{
    const CRect inner = InnerRect();
    barRect_ = inner;
    // A point that is set but not yet read leaves its edge at the inner area's edge.
    if (widthPoint_ >= 0 && lastWidth_ != BRAK_WARTOSCI)
        barRect_.right = Share(inner.left, inner.right, lastWidth_);
    if (heightPoint_ >= 0 && lastHeight_ != BRAK_WARTOSCI)
        barRect_.top = Share(inner.bottom, inner.top, lastHeight_);
}

void Tav_Bar::SetRect(const CRect& rect)
{
    // The base stores the rectangle first, since PlaceBar works from the stored one.
    Tav_ObrElem::SetRect(rect);
    PlaceBar();
}

void Tav_Bar::Offset(int dx, int dy)
{
    Tav_ObrElem::Offset(dx, dy);
    PlaceBar();
}

void Tav_Bar::CreateEnd(const CPoint& p)
{
    Tav_ObrElem::CreateEnd(p);
    PlaceBar();
}

// --- drawing and refresh ---

void Tav_Bar::Draw(Dc* dc, int hint)
{
    if (!dc || !IsVisible() || hidden_ || hint == CVitrel2View::HINT_BEZ_RYSOWANIA)
        return;
    if (!NeedsRedraw()) {
        // The skip holds for one call: the flag is set again before the hint is tested, so the
        // Draw after this one paints.
        SetNeedsRedraw(true);
        if (hint == CVitrel2View::HINT_ODSWIEZ)
            return;
    }
    CRect frame = GetRect().NormalizedRect();
    // Both rectangles are copies, because the print mapping changes corners in place and barRect_
    // must stay in screen coordinates.
    CRect bar = barRect_;
    if (dc->IsPrinting()) {
        const ElementHost& host = ElementHost::Current();
        host.ScaleForPrint(frame.left, frame.top);
        host.ScaleForPrint(frame.right, frame.bottom);
        host.ScaleForPrint(bar.left, bar.top);
        host.ScaleForPrint(bar.right, bar.bottom);
    }
    if (frameStyle_ != RAMKA_BRAK) {
        if (const unsigned edge = BarEdgeOf(frameStyle_)) {
            CRect edgeRect = frame;
            dc->DrawEdge(edgeRect, edge, Dc::BF_RECT);
        }
        frame.DeflateRect(kFrameInset);
    }
    dc->FillSolidRect(bar, fillColour_);
    // The part beside the bar takes the full inner height and the part above it the full inner
    // width. With both points set the corner is painted twice in the same colour.
    if (widthPoint_ >= 0)
        dc->FillSolidRect(CRect(bar.right, frame.top, frame.right, frame.bottom), backColour_);
    if (heightPoint_ >= 0)
        dc->FillSolidRect(CRect(frame.left, frame.top, frame.right, bar.top), backColour_);
}

void Tav_Bar::Update(CVitrel2View* view, int hint)
{
    ElementHost& host = ElementHost::Current();
    // Visibility and blink are kept before the conditions run, because the choice of repaint at
    // the end compares against them.
    const int32_t keptVisible = IsVisible();
    const int keptBlink = blink_;
    SetNeedsRedraw(true);
    hidden_ = false;
    SetRect(GetRect().NormalizedRect());
    const CRect rect = GetRect();
    barRect_ = InnerRect();
    if (hint == CVitrel2View::HINT_DRUK) {
        host.Invalidate(view, rect, false);
        return;
    }

    tick_ = host.GetTick();
    BazaDocument* project = host.Project();
    const CRect inner = barRect_;
    // Where the moving edges stood before this refresh.
    int32_t oldRight = barRect_.right;
    int32_t oldTop = barRect_.top;
    if (widthPoint_ >= 0) {
        // The old edge is worked out again from the last value on the present rectangle, so old
        // and new positions can be compared after a move. Before the first refresh the inner edge
        // stands in for it.
        if (lastWidth_ != BRAK_WARTOSCI)
            oldRight = Share(inner.left, inner.right, lastWidth_);
        lastWidth_ = Thousandths(project, widthPoint_);
        barRect_.right = Share(inner.left, inner.right, lastWidth_);
    }
    if (heightPoint_ >= 0) {
        if (lastHeight_ != BRAK_WARTOSCI)
            oldTop = Share(inner.bottom, inner.top, lastHeight_);
        lastHeight_ = Thousandths(project, heightPoint_);
        barRect_.top = Share(inner.bottom, inner.top, lastHeight_);
    }

    const COLORREF keptColour = fillColour_;
    if (animations_.Get()) {
        // The conditions work on a copy of the present colour, blink and visibility, and the
        // result is stored back. Without a project these return unchanged.
        AnimEffect effect;
        effect.colour = fillColour_;
        effect.blink = blink_;
        effect.visible = keptVisible;
        if (project)
            animations_.Eval(project->Values(), effect);
        fillColour_ = effect.colour;
        blink_ = uint8_t(effect.blink);
        SetVisible(effect.visible);
    } else {
        // Without a list no condition can hide the bar, so a flag left by an earlier list is
        // cleared.
        SetVisible(1);
    }
    if (!host.IsRunTime()) {
        // The editor shows the bar even when its conditions hide it, and hidden_ is still false
        // here, so it does not blink.
        SetVisible(1);
        host.Invalidate(view, rect, false);
        return;
    }

    const int tick = tick_ % 10;
    // Tick 13 is phase 3 and shows the bar, tick 17 is phase 7 and hides it. A repaint is asked
    // for just at phases 0 and 5, where the phase turns.
    if (blink_) {
        if (tick >= 5)
            hidden_ = true;
        if (tick == 0)
            host.Invalidate(view, rect, false);
        else if (tick == 5)
            host.Invalidate(view, rect, true);
    } else if (IsVisible() != keptVisible) {
        // The last argument is true when the bar has just disappeared and false when it has come
        // back.
        host.Invalidate(view, rect, !IsVisible());
    } else if (fillColour_ != keptColour || keptBlink) {
        // A bar that has stopped blinking may have been in its hidden half, so keptBlink alone is
        // enough for a repaint.
        host.Invalidate(view, rect, false);
    } else if (barRect_.right != oldRight) {
        if (barRect_.top != oldTop) {
            // One strip cannot cover two moved edges, so the whole rectangle is repainted.
            host.Invalidate(view, rect, false);
        } else {
            // With an inner area 0 to 200 wide, a step from 250 to 300 moves the right edge from
            // 50 to 60, and the strip runs from 50 to 61.
            const CRect strip(std::min(oldRight, barRect_.right), barRect_.top,
                              Past(std::max(oldRight, barRect_.right)), Past(barRect_.bottom));
            host.Invalidate(view, strip, false);
        }
    } else if (barRect_.top != oldTop) {
        // With an inner area 0 to 100 high, a step from 300 to 500 moves the top from 70 to 50,
        // and the strip runs from 50 to 71.
        const CRect strip(barRect_.left, std::min(oldTop, barRect_.top), Past(barRect_.right),
                          Past(std::max(oldTop, barRect_.top)));
        host.Invalidate(view, strip, false);
    } else {
        host.Validate(view, rect);
        SetNeedsRedraw(false);
    }
}

// --- the reference search and the menu ---

void Tav_Bar::FindPoint(ElementList& hits, int32_t address, int screen)
{
    if (address != widthPoint_ && address != heightPoint_ && !animations_.UsesPoint(address))
        return;
    AddScreenHit(hits, address, screen, GetRect().left, GetRect().top);
}

void Tav_Bar::ContextMenu(int x, int y)
{
    BarMenu menu(ElementHost::Current(), *this);
    menu.Exec(x, y);
}

// --- the record ---

int Tav_Bar::Load(Archive& ar)
{
    const bool oldest = GetFileVersion() == 0;
    // The fields are read into locals and the members are set after the last read, so an error
    // part way changes nothing.
    CRect rect;
    COLORREF fill = 0;
    Adres widthPoint = -1;
    Adres heightPoint = -1;
    int32_t frameStyle = RAMKA_BRAK;
    int32_t reservedWord = -1;
    uint8_t reservedByte = 1;
    uint8_t blink = 0;
    // The oldest layout has 16-bit numbers, a palette index for the colour and no frame style, so
    // the defaults above stand for the rest.
    if (oldest) {
        rect.left = ar.ReadInt16();
        rect.top = ar.ReadInt16();
        rect.right = ar.ReadInt16();
        rect.bottom = ar.ReadInt16();
        reservedByte = ar.ReadUInt8();
        fill = PaletteColor(ar.ReadInt8());
        blink = ar.ReadUInt8();
        widthPoint = ar.ReadInt16();
        heightPoint = ar.ReadInt16();
    } else {
        rect = ScreenRecord::ReadRect(ar);
        reservedByte = ar.ReadUInt8();
        fill = COLORREF(ar.ReadInt32());
        blink = ar.ReadUInt8();
        widthPoint = ar.ReadInt32();
        heightPoint = ar.ReadInt32();
        frameStyle = ar.ReadInt32();
        reservedWord = ar.ReadInt32();
    }
    AnimList animations;
    animations.ReadAfterShortCount(ar, GetFileVersion());
    COLORREF back = backColour_;
    // Save writes the background under the same condition. Reading it without a point would take
    // bytes that belong to whatever follows, so the element keeps its present background then.
    if (widthPoint >= 0 || heightPoint >= 0) {
        back = COLORREF(ar.ReadInt32());
        ar.ReadInt32();   // reserved
    }

    SetRect(rect.NormalizedRect());
    reservedByte_ = reservedByte;
    fillColour_ = fill;
    blink_ = blink;
    widthPoint_ = widthPoint;
    heightPoint_ = heightPoint;
    frameStyle_ = frameStyle;
    reservedWord_ = reservedWord;
    animations_ = std::move(animations);
    backColour_ = back;
    lastWidth_ = BRAK_WARTOSCI;
    lastHeight_ = BRAK_WARTOSCI;
    // SetRect above placed the bar by the old frame style, points and last values, so it is placed
    // again now that the new ones are in.
    PlaceBar();
    return 1;
}

int Tav_Bar::Save(Archive& ar)
{
    try {
        // The order of the fields must match the newer branch of Load, which reads them back one
        // by one.
        ScreenRecord::WriteHead(ar, kTypeCode, GetRect());
        ar.WriteUInt8(reservedByte_);
        ar.WriteInt32(int32_t(fillColour_));
        ar.WriteUInt8(blink_);
        ar.WriteInt32(widthPoint_);
        ar.WriteInt32(heightPoint_);
        ar.WriteInt32(frameStyle_);
        ar.WriteInt32(reservedWord_);
        ar.WriteUInt16(uint16_t(animations_.Count()));
        animations_.Write(ar);
        if (HasPoint()) {
            ar.WriteInt32(int32_t(backColour_));
            ar.WriteInt32(0);   // reserved
        }
        return 1;
    } catch (const FileError&) {
        return 0;
    }
}
