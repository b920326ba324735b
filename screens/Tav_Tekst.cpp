/*
 * Shows a line of text placed by an anchor point, either typed in the editor or taken at run time
 * from a point or an animation condition. Update works out the text, colour and visibility and
 * invalidates the area that changed; Draw then paints and, on screen, measures the text to set
 * both rectangles. The typed text is kept apart from the shown one, so run-time values never reach
 * the saved text. Load and Save store the anchor but no rectangle.
 */
#include "screens/Tav_Tekst.h"
#include "core/AddressSpace.h"
#include "core/FormatPkt.h"
#include "core/PaletteColor.h"
#include "core/ui/XNazwaProf.h"
#include "platform/Archive.h"
#include "platform/Dc.h"
#include "platform/UiServices.h"
#include "screens/CVitrel2View.h"
#include "screens/ElementHost.h"
#include "screens/RectGeometry.h"
#include "screens/ScreenRecord.h"
#include "screens/ui/TekstMenu.h"
#include <utility>

namespace {

// The record's fields, read whole before any of them is taken.
struct TekstRecord {
    int32_t anchorX = -1;
    int32_t anchorY = -1;
    COLORREF colour = 0;
    uint8_t blink = 0;
    Adres point = -1;
    // Alignment and font are missing from version 0 records: this default then applies, and
    // hasFont stays false so that the element keeps the font it has.
    int32_t alignment = Tav_Tekst::kLeft;
    bool hasFont = false;
    LogFont font;
    QString text;
    AnimList animations;
};

}   // namespace

Tav_Tekst::Tav_Tekst()
    : Tav_ObrElem(kTypeCode), font_(LogFont::Make(12, QStringLiteral("Arial"), LogFont::EASTEUROPE_CHARSET))
{
}

Tav_Tekst::Tav_Tekst(const Tav_Tekst& other) : Tav_ObrElem(other)
{
    Assign(other);
}

Tav_Tekst::~Tav_Tekst() = default;

// Copies the content but restarts the passing state: tick, blink phase and edit mark begin afresh
// in the target.
void Tav_Tekst::Assign(const Tav_Tekst& other)
{
    if (&other == this)
        return;
    SetRectOnly(other.GetRect());
    SetTrackRect(other.GetTrackRect());
    anchorX_ = other.anchorX_;
    anchorY_ = other.anchorY_;
    blink_ = other.blink_;
    point_ = other.point_;
    alignment_ = other.alignment_;
    typed_ = other.typed_;
    text_ = other.text_;
    colour_ = other.colour_;
    font_ = other.font_;
    animations_ = other.animations_;
    tick_ = 0;
    textEdited_ = false;
    hidden_ = false;
}

void Tav_Tekst::CopyFrom(const Tav_Element& other)
{
    if (const auto* text = dynamic_cast<const Tav_Tekst*>(&other); text && text != this) {
        Tav_ObrElem::CopyFrom(other);
        Assign(*text);
    }
}

std::unique_ptr<Tav_Tekst> Tav_Tekst::New(const ElementDefaults& defaults, QWidget* parent)
{
    auto text = std::make_unique<Tav_Tekst>();
    text->colour_ = defaults.textColour;
    text->font_ = defaults.font;
    // A cancelled prompt destroys the new element and gives null. An accepted one still has no
    // place: CreateBegin sets the anchor later.
    if (!text->EditText(parent))
        return nullptr;
    return text;
}

bool Tav_Tekst::EditText(QWidget* parent)
{
    XNazwaProf prompt(parent);
    prompt.SetCaption(QStringLiteral("Wprowadź tekst"));
    prompt.SetText(typed_);
    prompt.SetMaxLength(kMaxTyped);
    if (UiServices::Get().RunModal(prompt) != QDialog::Accepted)
        return false;
    SetTypedText(prompt.GetText());
    return true;
}

void Tav_Tekst::SetTypedText(const QString& text)
{
    typed_ = text;
    text_ = text;
    // Lets the next Draw on screen narrow the rectangle to the new text; without the mark TakeBox
    // would only widen it.
    textEdited_ = true;
}

void Tav_Tekst::SetAnchor(const CPoint& p)
{
    anchorX_ = p.x;
    anchorY_ = p.y;
}

// ---------------------------------------------------------------- run time

QString Tav_Tekst::RunTimeText(const std::optional<QString>& animationText) const
{
    // Address 0 is a valid point; a negative one means none. A point takes precedence over a
    // condition's text, and while there are no point values the text shown last stays.
    if (point_ >= 0) {
        AddressSpace* values = ElementHost::Current().PointValues();
        if (!values)
            return text_;
        if (AddressSpace::IsTextAddr(point_)) {
            QString text;
            values->GetValueText(point_, text);
            return text;
        }
        return FormatValue(values->GetValue(point_), values->GetFormat(point_));
    }
    // Without a point a true condition's text (an empty one too) is shown, else the typed one.
    return animationText ? *animationText : typed_;
}

// The tests below run in order of precedence and the first that applies returns, so one call
// invalidates at most one area. Moving a test changes which area is repainted when several things
// change at once.
void Tav_Tekst::Update(CVitrel2View* view, int hint)
{
    ElementHost& host = ElementHost::Current();
    hidden_ = false;
    SetRectOnly(GetRect().NormalizedRect());
    const CRect rect = GetRect();
    // Printing leaves before the tick and the conditions are looked at, so the page shows the
    // element in its present state.
    if (hint == CVitrel2View::HINT_DRUK) {
        host.Invalidate(view, rect, false);
        return;
    }
    tick_ = host.GetTick();
    // The old state has to be saved before the conditions run, since the later tests find changes
    // by comparing with it.
    const COLORREF keptColour = colour_;
    const QString keptText = text_;
    const uint8_t keptBlink = blink_;
    const int32_t keptVisible = IsVisible();

    std::optional<QString> animationText;
    if (animations_.Get()) {
        if (AddressSpace* values = host.PointValues()) {
            AnimEffect effect;
            // The effect starts from the present state, so whatever the evaluation leaves alone
            // comes back unchanged.
            effect.colour = colour_;
            effect.blink = blink_;
            effect.visible = IsVisible();
            animations_.Eval(*values, effect);
            colour_ = effect.colour;
            blink_ = uint8_t(effect.blink);
            SetVisible(effect.visible);
            animationText = std::move(effect.text);
        }
    }

    if (!host.IsRunTime()) {
        // The editor shows what was typed, always.
        SetVisible(1);
        text_ = typed_;
        host.Invalidate(view, rect, false);
        return;
    }

    text_ = RunTimeText(animationText);

    const int32_t visible = IsVisible();
    if (keptVisible && !visible) {
        host.Invalidate(view, rect, true);
        return;
    }
    // A blinking text is shown in ticks 0 to 4 and hidden from 5 on. Only tick 5 asks for a
    // repaint to remove it; at tick 6 or 7 it is already gone.
    if (blink_ && tick_ >= 5) {
        hidden_ = true;
        if (tick_ == 5)
            host.Invalidate(view, rect, true);
        return;
    }
    if (text_ != keptText) {
        // A longer text reaches beyond the place of the old one: that part is repainted too.
        host.Invalidate(view, RectGeometry::Union(rect, MeasureBox(text_)), true);
        return;
    }
    if (colour_ != keptColour) {
        host.Invalidate(view, rect, false);
        return;
    }
    // The text comes back either because it became visible again or because the blink cycle
    // restarted at tick 0.
    if ((!keptVisible && visible) || (blink_ && tick_ == 0)) {
        if (rect.IsRectEmpty()) {
            // Never drawn yet: its place is not known.
            if (view)
                host.Invalidate(view, CRect(0, 0, view->width(), view->height()), false);
        } else {
            host.Invalidate(view, rect, false);
        }
        return;
    }
    // Blinking may have stopped in its hidden phase, so the text must be painted once more.
    if (!blink_ && keptBlink) {
        host.Invalidate(view, rect, false);
        return;
    }
    // Nothing has changed here: the periodic refresh hint costs no repaint, while other hints
    // still get one.
    if (hint != CVitrel2View::HINT_ODSWIEZ)
        host.Invalidate(view, rect, false);
}

void Tav_Tekst::Draw(Dc* dc, int hint)
{
    if (!dc || !IsVisible() || hint == CVitrel2View::HINT_BEZ_RYSOWANIA || hidden_)
        return;
    ElementHost& host = ElementHost::Current();
    const bool printing = dc->IsPrinting();
    LogFont font = font_;
    // The element's own font is left alone; only the local copy grows, for example from height 12
    // to 48 at a print scale of 4.
    if (printing)
        font.SetHeight(TruncatedInt(font.Height() * host.GetPrintScale()));
    const LogFont previousFont = dc->SelectFont(font);
    const int h = dc->GetTextExtent(QStringLiteral("W")).cy;
    // The alignment value is used directly as Dc flag bits, so the constants must stay equal to
    // the Dc's own.
    const unsigned previousAlign = dc->SetTextAlign(unsigned(alignment_) | Dc::TA_BOTTOM);
    const int previousMode = dc->SetBkMode(Dc::TRANSPARENT);
    const COLORREF previousColour = dc->SetTextColor(colour_);

    int x = anchorX_;
    int y = anchorY_;
    if (printing)
        host.ScaleForPrint(x, y);
    // The anchor marks the middle of the text's height, but output is aligned to the bottom. With
    // anchor y 100 and a height of 16 the bottom goes to 108 and the text covers 92 to 108. The
    // sum is made in 64 bits so that it cannot overflow.
    dc->TextOut(x, SaturatedInt(int64_t(y) + h / 2), text_);

    // The boxes are screen geometry: a printer's measures would leave them at the printer's scale.
    if (!printing) {
        // Must be measured before the previous font is selected again, as the extent depends on
        // the font in the Dc.
        const CSize size = dc->GetTextExtent(text_);
        const CRect box = BoxOf(size.cx, size.cy);
        SetTrackRect(box);
        TakeBox(box);
    }

    dc->SetTextColor(previousColour);
    dc->SetBkMode(previousMode);
    dc->SetTextAlign(previousAlign);
    dc->SelectFont(previousFont);
}

// For anchor (100, 50) and a text of 40 by 16, top and bottom are 42 and 58; left and right are
// 100 and 140 aligned left, 60 and 100 aligned right, 80 and 120 centred. Halves are rounded down,
// so a centred width of 41 gives a box 40 wide.
CRect Tav_Tekst::BoxOf(int width, int height) const
{
    const int64_t half = height / 2;
    const int64_t x = anchorX_;
    const int64_t y = anchorY_;
    const auto box = [](int64_t l, int64_t t, int64_t r, int64_t b) {
        return CRect(SaturatedInt(l), SaturatedInt(t), SaturatedInt(r), SaturatedInt(b));
    };
    switch (alignment_) {
    case kRight: return box(x - width, y - half, x, y + half);
    case kCentre: return box(x - width / 2, y - half, x + width / 2, y + half);
    default: return box(x, y - half, x + width, y + half);
    }
}

CRect Tav_Tekst::MeasureBox(const QString& text) const
{
    // Uses its own Dc because the callers have none at hand, and so needs no restoring of the
    // font.
    Dc dc;
    dc.SelectFont(font_);
    const CSize size = dc.GetTextExtent(text);
    return BoxOf(size.cx, size.cy);
}

void Tav_Tekst::TakeBox(const CRect& box)
{
    CRect rect = GetRect();
    rect.top = box.top;
    rect.bottom = box.bottom;
    // Normally the rectangle only widens, so it still covers a longer text drawn before: at width
    // 80 a box of 60 changes just top and bottom. After an edit the box of 60 is taken whole,
    // once.
    if (box.Width() >= rect.Width() || textEdited_) {
        rect.left = box.left;
        rect.right = box.right;
    }
    textEdited_ = false;
    SetRectOnly(rect);
}

void Tav_Tekst::SetAnimations(const ElementList* list)
{
    animations_.Assign(list);
    // The copied conditions lose the texts they came with and take this element's typed text. The
    // cast relies on the list holding nothing but Tav_Anim items.
    for (Tav_Element* item : *animations_.Get())
        static_cast<Tav_Anim*>(item)->SetText(typed_);
}

void Tav_Tekst::FindPoint(ElementList& hits, int32_t address, int screen)
{
    // Negative addresses are refused first, since -1 would otherwise match every text without a
    // point. An address used by both the point and a condition gives a single hit.
    if (address < 0 || (address != point_ && !animations_.UsesPoint(address)))
        return;
    AddScreenHit(hits, address, screen, anchorX_, anchorY_);
}

void Tav_Tekst::ContextMenu(int x, int y)
{
    TekstMenu menu(ElementHost::Current(), *this);
    menu.Run(x, y);
}

// ---------------------------------------------------------------- geometry

void Tav_Tekst::SyncTrackRect()
{
    // Measured anew rather than copied from the rectangle, which may be wider than the present
    // text.
    SetTrackRect(MeasureBox(text_));
}

void Tav_Tekst::Offset(int dx, int dy)
{
    CRect track = GetTrackRect();
    track.OffsetRect(dx, dy);
    // Draw derives the boxes from the anchor, so if the anchor stayed behind, the text would jump
    // back at the next paint. SetRect then gives both rectangles the moved track rectangle.
    anchorX_ = SaturatedInt(int64_t(anchorX_) + dx);
    anchorY_ = SaturatedInt(int64_t(anchorY_) + dy);
    SetRect(track);
}

int Tav_Tekst::GetResizeHandle(const CPoint& p) const
{
    (void)p;
    // A text's size follows from its font and content, so there are no edges to drag. The answer
    // does not depend on p; whether p hits the text is for HitTest to say.
    return RectGeometry::HANDLE_INSIDE;
}

void Tav_Tekst::CreateBegin(const CPoint& p)
{
    Tav_ObrElem::CreateBegin(p);
    SetAnchor(p);
}

// The track rectangle stays empty at the starting point, and CreateEnd takes it over as it is. The
// first Draw on screen gives it a size.
void Tav_Tekst::CreateTrack(const CPoint& p)
{
    (void)p;
}

void Tav_Tekst::DrawTracking(Dc& dc) const
{
    (void)dc;
}

// ---------------------------------------------------------------- record

int Tav_Tekst::Load(Archive& ar)
{
    // Everything is read into a local record first, so a read that fails halfway leaves the
    // element untouched.
    TekstRecord r;
    try {
        const int32_t version = GetFileVersion();
        if (version == 0) {
            // Version 0 holds 16-bit coordinates and a palette index; other versions hold 32-bit
            // values and a full colour.
            r.anchorX = ar.ReadInt16();
            r.anchorY = ar.ReadInt16();
            ar.ReadUInt8();   // not used
            r.colour = PaletteColor(ar.ReadInt8());
            r.blink = ar.ReadUInt8();
            r.point = ar.ReadInt16();
        } else {
            r.anchorX = ScreenRecord::Bounded(ar.ReadInt32());
            r.anchorY = ScreenRecord::Bounded(ar.ReadInt32());
            r.colour = ar.ReadUInt32();
            r.blink = ar.ReadUInt8();
            r.point = ar.ReadInt32();
            r.alignment = ar.ReadInt32();
            r.font = ScreenRecord::ReadFont(ar);
            r.hasFont = true;
        }
        r.text = ar.ReadLine();
        r.animations.ReadAfterShortCount(ar, version);
    } catch (const FileError&) {
        if (ScreenRecord::InScreenFile())
            throw;
        return 0;
    }
    anchorX_ = r.anchorX;
    anchorY_ = r.anchorY;
    colour_ = r.colour;
    blink_ = r.blink;
    point_ = r.point;
    alignment_ = r.alignment;
    if (r.hasFont)
        font_ = r.font;
    typed_ = r.text;
    text_ = r.text;
    animations_ = std::move(r.animations);
    return 1;
}

// Writes the layout Load expects for versions other than 0, whatever version the element was read
// from. The type code comes first, and Load starts after it.
int Tav_Tekst::Save(Archive& ar)
{
    try {
        ar.WriteInt16(kTypeCode);
        ar.WriteInt32(anchorX_);
        ar.WriteInt32(anchorY_);
        ar.WriteUInt32(colour_);
        ar.WriteUInt8(blink_);
        ar.WriteInt32(point_);
        ar.WriteInt32(alignment_);
        font_.Write(ar);
        // The text is stored as one line, so only the part before the first line feed is written:
        // "ab", line feed, "cd" is saved as "ab". More would be read back as the fields that
        // follow.
        ar.WriteLine(typed_.section(QLatin1Char('\n'), 0, 0));
        ar.WriteUInt16(uint16_t(animations_.Count()));
        animations_.Write(ar);
        return 1;
    } catch (const FileError&) {
        // Fields written before the failure stay in the archive, so the caller must treat the
        // output as incomplete.
        return 0;
    }
}
