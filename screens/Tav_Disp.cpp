/*
 * Shows a typed text or a point's value in a coloured box with an optional frame. Update runs one
 * animation list for the box and one for the text, gets the text from RunTimeText and compares the
 * result with the state before to choose between a repaint and validating. Draw paints the box
 * from that state and leaves the text to DrawText. The box's conditions set the visible flag and
 * the text's the enabled flag, and Draw needs both. The typed text is kept apart from the shown
 * one, and Save writes the typed one.
 */
#include "screens/Tav_Disp.h"
#include "core/AddressSpace.h"
#include "core/FormatPkt.h"
#include "platform/Archive.h"
#include "platform/Dc.h"
#include "platform/Prompt.h"
#include "screens/CVitrel2View.h"
#include "screens/EditedScreen.h"
#include "screens/ElementHost.h"
#include "screens/ScreenRecord.h"
#include "screens/ui/DispMenu.h"
#include <QPainter>
#include <QStringList>
#include <utility>

namespace {

// The record's fields, read whole before any of them is taken.
struct DispRecord {
    CRect rect;
    uint8_t reservedByte = 1;
    COLORREF backColour = 0;
    uint8_t backBlink = 0;
    int32_t frame = 0;
    int32_t reservedWord = -1;
    uint8_t textBlink = 0;
    LogFont font;
    Adres point = -1;
    COLORREF textColour = 0;
    QString text;
    AnimList backgroundAnimations;
    AnimList textAnimations;
    // Records before version 3 carry no alignment, so their text is centred.
    int32_t alignment = Tav_Disp::kCentre;
};

// Whether drawing the rectangle can show anywhere: a context clipped elsewhere (the view repaints
// another element's part) makes it a waste.
bool ClipReaches(const Dc& dc, const CRect& rect)
{
    const QPainter* painter = dc.Painter();
    // Without a painter or a clip nothing limits the drawing, so the rectangle counts as reached.
    if (!painter || !painter->hasClipping())
        return true;
    // The clip's bounding rectangle is tested and not its exact shape. A clip made of separate
    // pieces may therefore report a gap as reached, which costs a needless drawing but loses none.
    return painter->clipBoundingRect().toAlignedRect().intersects(rect.NormalizedRect().ToQRect());
}

// An unknown frame gives 0, and Draw then neither paints an edge nor shrinks the box.
unsigned DispEdgeOf(int32_t frame)
{
    switch (frame) {
    case Tav_Disp::kPlainFrame: return Dc::EDGE_BUMP;
    case Tav_Disp::kSunkenFrame: return Dc::EDGE_SUNKEN;
    case Tav_Disp::kRaisedFrame: return Dc::EDGE_RAISED;
    default: return 0;
    }
}

}   // namespace

Tav_Disp::Tav_Disp()
    : Tav_ObrElem(kTypeCode), font_(LogFont::Make(12, QStringLiteral("Arial"), LogFont::EASTEUROPE_CHARSET))
{
}

Tav_Disp::Tav_Disp(const Tav_Disp& other) : Tav_ObrElem(other)
{
    Assign(other);
}

Tav_Disp::~Tav_Disp() = default;

// Takes over the settings and the text shown now, but starts the blink phase, visibility and tick
// afresh. The cached formatted_ is left alone, as RunTimeText compares its key before using it.
void Tav_Disp::Assign(const Tav_Disp& other)
{
    if (&other == this)
        return;
    SetRectOnly(other.GetRect());
    SetTrackRect(other.GetTrackRect());
    alignment_ = other.alignment_;
    backgroundAnimations_ = other.backgroundAnimations_;
    textAnimations_ = other.textAnimations_;
    reservedByte_ = other.reservedByte_;
    backBlink_ = other.backBlink_;
    textBlink_ = other.textBlink_;
    reservedWord_ = other.reservedWord_;
    frame_ = other.frame_;
    backColour_ = other.backColour_;
    typed_ = other.typed_;
    text_ = other.text_;
    textColour_ = other.textColour_;
    font_ = other.font_;
    point_ = other.point_;
    tick_ = 0;
    textShown_ = true;
    backShown_ = true;
    SetVisible(1);
    SetEnabled(1);
    SetNeedsRedraw(true);
}

void Tav_Disp::CopyFrom(const Tav_Element& other)
{
    if (const auto* display = dynamic_cast<const Tav_Disp*>(&other); display && display != this) {
        Tav_ObrElem::CopyFrom(other);
        Assign(*display);
    }
}

void Tav_Disp::SetTypedText(const QString& text)
{
    // Both texts are set, so the new one shows even before the next refresh.
    typed_ = text;
    text_ = text;
}

// ---------------------------------------------------------------- run time

QString Tav_Disp::RunTimeText(const std::optional<QString>& animationText) const
{
    // The sources are tried in order: a condition's text unless it is empty, the typed text when
    // there is no point, then the point itself. When no values can be had, the text shown last
    // stays.
    if (animationText && !animationText->isEmpty())
        return *animationText;
    if (point_ < 0)
        return typed_;
    AddressSpace* values = ElementHost::Current().PointValues();
    if (!values)
        return text_;
    if (AddressSpace::IsTextAddr(point_)) {
        // A text point whose slot is not in use has no name.
        const bool textPoint = point_ >= ADR_TEKST && point_ < ADR_GRUPA;
        if (textPoint && values->GetAddrName(point_).isEmpty())
            return QString::fromLatin1(kNoText);
        QString text;
        values->GetValueText(point_, text);
        return text;
    }
    const int32_t value = values->GetValue(point_);
    const int format = values->GetFormat(point_);
    // The last formatted text is reused while point, value and format are all the same. The format
    // belongs to the key because the same value under another format must be formatted anew.
    if (formatted_.point != point_ || formatted_.value != value || formatted_.format != format)
        formatted_ = Formatted { point_, value, format, FormatValue(value, format) };
    return formatted_.text;
}

void Tav_Disp::Update(CVitrel2View* view, int hint)
{
    ElementHost& host = ElementHost::Current();
    // Set before any return, so that just the branch for an unchanged display leaves it cleared.
    SetNeedsRedraw(true);
    SetRect(GetRect().NormalizedRect());
    const CRect rect = GetRect();
    // A print refresh returns before the values are read, so the paper gets the text and colours
    // of the last refresh.
    if (hint == CVitrel2View::HINT_DRUK) {
        host.Invalidate(view, rect, false);
        return;
    }
    tick_ = host.GetTick();
    // The state is kept before the conditions overwrite it, since the tests at the end compare
    // against it.
    const COLORREF keptBack = backColour_;
    const COLORREF keptTextColour = textColour_;
    const int32_t keptVisible = IsVisible();
    const int32_t keptEnabled = IsEnabled();
    const QString keptText = text_;

    std::optional<QString> animationText;
    if (AddressSpace* values = host.PointValues()) {
        // The conditions work on a copy of the box's state. What they return is stored and is the
        // starting point of the next refresh.
        AnimEffect back;
        back.colour = backColour_;
        back.blink = backBlink_;
        back.visible = IsVisible();
        backgroundAnimations_.Eval(*values, back);
        backColour_ = back.colour;
        backBlink_ = uint8_t(back.blink);
        SetVisible(back.visible);

        AnimEffect text;
        text.colour = textColour_;
        text.blink = textBlink_;
        // For the text the enabled flag stands for visibility, so each list has a flag of its own.
        text.visible = IsEnabled();
        textAnimations_.Eval(*values, text);
        textColour_ = text.colour;
        textBlink_ = uint8_t(text.blink);
        SetEnabled(text.visible);
        // Only the text's list can replace the text; one set by the background's list is not used.
        animationText = std::move(text.text);
    }
    // Must follow the lists, because a condition's text goes before the point's value.
    text_ = RunTimeText(animationText);
    textShown_ = true;
    backShown_ = true;

    if (!host.IsRunTime()) {
        // The editor shows the display even when its conditions hide it, and both blink parts were
        // set to shown just above.
        SetVisible(1);
        SetEnabled(1);
        host.Invalidate(view, rect, false);
        return;
    }

    const bool visible = IsVisible() && IsEnabled();
    // A change of either flag ends the refresh here with both parts shown, so blinking is taken up
    // by the next one. The last argument is true as soon as one flag is off, because Draw then
    // paints nothing.
    if (IsVisible() != keptVisible || IsEnabled() != keptEnabled) {
        host.Invalidate(view, rect, !visible);
        return;
    }
    if (!IsVisible() && !IsEnabled())
        return;
    // Box and text blink in step, since they share the tick, but each has its own flag: blinking
    // text on a steady box drops just the text.
    if (backBlink_ && tick_ >= 5)
        backShown_ = false;
    if (textBlink_ && tick_ >= 5)
        textShown_ = false;
    // A blinking display is repainted where the phase turns. On other ticks it goes on to the
    // comparisons below, so a new value does not wait for the next turn.
    if ((backBlink_ || textBlink_) && (tick_ == 0 || tick_ == 5)) {
        host.Invalidate(view, rect, false);
        return;
    }
    if (text_ != keptText || backColour_ != keptBack || textColour_ != keptTextColour) {
        host.Invalidate(view, rect, false);
        return;
    }
    // Just the periodic refresh may validate an unchanged display; with another hint it is
    // repainted all the same.
    if (hint == CVitrel2View::HINT_ODSWIEZ) {
        host.Validate(view, rect);
        SetNeedsRedraw(false);
        return;
    }
    host.Invalidate(view, rect, false);
}

void Tav_Disp::Draw(Dc* dc, int hint)
{
    if (!dc || !IsVisible() || !IsEnabled() || hint == CVitrel2View::HINT_BEZ_RYSOWANIA)
        return;
    if (!NeedsRedraw()) {
        SetNeedsRedraw(true);
        // The refresh found nothing changed. The box is drawn all the same where the paint
        // reaches it: another element's repaint there has covered it with the background.
        if (hint == CVitrel2View::HINT_ODSWIEZ && !ClipReaches(*dc, GetRect()))
            return;
    }
    ElementHost& host = ElementHost::Current();
    CRect work = GetRect();
    if (dc->IsPrinting()) {
        host.ScaleForPrint(work.left, work.top);
        host.ScaleForPrint(work.right, work.bottom);
    }
    // The text is clipped to the whole box, so that is kept before the frame takes 2 off each
    // side.
    const CRect outer = work;
    if (const unsigned edge = DispEdgeOf(frame_)) {
        CRect edgeRect = work;
        dc->DrawEdge(edgeRect, edge, Dc::BF_RECT);
        work.DeflateRect(2, 2);
    }
    COLORREF fill = backColour_;
    // In its hidden half the box is filled with the screen's background and not left out, because
    // the colour painted in the shown half has to be covered. The frame and the text are still
    // drawn.
    if (!backShown_) {
        const EditedScreen* screen = host.CurrentScreen();
        fill = screen ? screen->GetBackground() : CVitrel2View::kNoScreenBackground;
    }
    dc->FillSolidRect(work, fill);
    if (textShown_)
        DrawText(*dc, outer);
}

// The text in the box R (the element's rectangle, mapped on a printer), clipped to it.
void Tav_Disp::DrawText(Dc& dc, const CRect& box)
{
    ElementHost& host = ElementHost::Current();
    const bool printing = dc.IsPrinting();
    const int lineFeeds = int(text_.count(QLatin1Char('\n')));
    LogFont font = font_;
    if (printing) {
        // The font is scaled apart from the corners: at a scale of 4.5 a height of 12 becomes 54.
        const double scale = host.GetPrintScale();
        font.SetHeight(TruncatedInt(font.Height() * scale));
        font.SetWidth(TruncatedInt(font.Width() * scale));
    }
    const LogFont previousFont = dc.SelectFont(font);
    // Measured after the font is selected, as the extent depends on the font in the dc. The size
    // of this one digit sets the margins and line spacing below.
    const CSize zero = dc.GetTextExtent(QStringLiteral("0"));
    const int w = zero.cx;
    const int h = zero.cy;
    // A single line uses alignment_ directly as the horizontal flag, so its constants must equal
    // the Dc's. Text with line feeds is set from the top left and ignores the alignment.
    const unsigned align = lineFeeds == 0 ? unsigned(alignment_) | Dc::TA_BOTTOM : Dc::TA_LEFT | Dc::TA_TOP;
    const unsigned previousAlign = dc.SetTextAlign(align);
    const int previousMode = dc.SetBkMode(Dc::TRANSPARENT);
    const COLORREF previousColour = dc.SetTextColor(textColour_);

    if (lineFeeds == 0) {
        // The unmapped rectangle is used here and not box, because the point found from it goes
        // through the print mapping itself.
        const CRect r = GetRect();
        int x = 0;
        // The middle is worked out in 64 bits, since the difference of two extreme edges can
        // overflow an int.
        int y = int(r.top + (int64_t(r.bottom) - r.top) / 2);
        int shift = 0;
        bool known = true;
        switch (alignment_) {
        case kCentre: x = int(r.left + (int64_t(r.right) - r.left) / 2); break;
        // Half a digit is kept free at the edge: with a digit 8 wide, text at a left edge of 10
        // starts at 14, and text at a right edge of 110 ends at 106.
        case kLeft: x = r.left; shift = w / 2; break;
        case kRight: x = r.right; shift = -(w / 2); break;
        // An alignment that is none of the three, as a record may hold, draws no text.
        default: known = false; break;
        }
        if (known) {
            // On paper the halves are printer units: they come after the mapping.
            if (printing)
                host.ScaleForPrint(x, y);
            // With TA_BOTTOM y is the text's lower edge, so half its height is added to centre it.
            // In a box from 100 to 140 with text 16 high the middle is 120, and the text runs from
            // 112 to 128.
            dc.ExtTextOut(SaturatedInt(int64_t(x) + shift), SaturatedInt(int64_t(y) + h / 2), Dc::ETO_CLIPPED, &box, text_);
        }
    } else {
        const QStringList lines = text_.split(QLatin1Char('\n'));
        const int x = box.left + (printing ? w / 2 : w);
        // With a top of 100 and a height of 16 the lines start at 104, 120 and 136. Lines that
        // pass the bottom of the box are clipped.
        for (int i = 0; i < lines.size(); ++i)
            dc.ExtTextOut(x, SaturatedInt(int64_t(box.top) + h / 4 + int64_t(i) * h), Dc::ETO_CLIPPED, &box, lines[i]);
    }

    // The dc's settings are put back, so that whatever is drawn next finds them as they were.
    dc.SetTextColor(previousColour);
    dc.SetBkMode(previousMode);
    dc.SetTextAlign(previousAlign);
    dc.SelectFont(previousFont);
}

void Tav_Disp::FindPoint(ElementList& hits, int32_t address, int screen)
{
    // A display without a point holds -1, which a negative address could match.
    if (address < 0)
        return;
    if (address != point_ && !backgroundAnimations_.UsesPoint(address) && !textAnimations_.UsesPoint(address))
        return;
    AddScreenHit(hits, address, screen, GetRect().left, GetRect().top);
}

void Tav_Disp::ContextMenu(int x, int y)
{
    DispMenu menu(ElementHost::Current(), *this);
    menu.Run(x, y);
}

// ---------------------------------------------------------------- record

int Tav_Disp::Load(Archive& ar)
{
    DispRecord r;
    try {
        const int32_t version = GetFileVersion();
        r.rect = ScreenRecord::ReadRect(ar);
        r.reservedByte = ar.ReadUInt8();
        r.backColour = ar.ReadUInt32();
        r.backBlink = ar.ReadUInt8();
        r.frame = ar.ReadInt32();
        r.reservedWord = ar.ReadInt32();
        r.textBlink = ar.ReadUInt8();
        r.font = ScreenRecord::ReadFont(ar);
        r.point = ar.ReadInt32();
        r.textColour = ar.ReadUInt32();
        r.text = ar.ReadLine();
        // The count is an argument, so it is taken from the archive before Read starts on the
        // items.
        r.backgroundAnimations.Read(ar, ar.ReadInt32(), version);
        r.textAnimations.Read(ar, ar.ReadInt32(), version);
        if (version >= 3) {
            r.alignment = ar.ReadInt32();
            ar.ReadInt32();   // reserved
        }
    } catch (const FileError&) {
        // Inside a screen file the error goes on to the caller; elsewhere the user is told and 0
        // is returned. The element is unchanged in both cases, as the fields are still in r.
        if (ScreenRecord::InScreenFile())
            throw;
        Prompt::Show(QStringLiteral("błąd odczytu: wyświetlacz"));
        return 0;
    }
    SetRect(r.rect.NormalizedRect());
    reservedByte_ = r.reservedByte;
    backColour_ = r.backColour;
    backBlink_ = r.backBlink;
    frame_ = r.frame;
    reservedWord_ = r.reservedWord;
    textBlink_ = r.textBlink;
    font_ = r.font;
    point_ = r.point;
    textColour_ = r.textColour;
    // The typed and the shown text start equal, which replaces a value left from an earlier
    // refresh.
    typed_ = r.text;
    text_ = r.text;
    backgroundAnimations_ = std::move(r.backgroundAnimations);
    textAnimations_ = std::move(r.textAnimations);
    alignment_ = r.alignment;
    return 1;
}

int Tav_Disp::Save(Archive& ar)
{
    try {
        // The fields must keep the order in which Load reads them for version 3 and later.
        ScreenRecord::WriteHead(ar, kTypeCode, GetRect());
        ar.WriteUInt8(reservedByte_);
        ar.WriteUInt32(backColour_);
        ar.WriteUInt8(backBlink_);
        ar.WriteInt32(frame_);
        ar.WriteInt32(reservedWord_);
        ar.WriteUInt8(textBlink_);
        font_.Write(ar);
        ar.WriteInt32(point_);
        ar.WriteUInt32(textColour_);
        // Load takes the text with a single ReadLine, so a line feed inside it would shift the
        // fields that follow. Only the first line is saved: Level, a line feed and Max are stored
        // as Level.
        ar.WriteLine(typed_.section(QLatin1Char('\n'), 0, 0));
        ar.WriteInt32(backgroundAnimations_.Count());
        backgroundAnimations_.Write(ar);
        ar.WriteInt32(textAnimations_.Count());
        textAnimations_.Write(ar);
        ar.WriteInt32(alignment_);
        ar.WriteInt32(0);   // reserved
        return 1;
    } catch (const FileError&) {
        return 0;
    }
}
