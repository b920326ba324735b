/*
 * Draws one symbol of the symbol library as a screen element, and keeps, loads and saves its
 * settings. The element's own fields and arrays are the lasting state; a facade object, made on
 * demand by CreateLibObject, holds the copy the symbol is drawn from. Update evaluates the
 * conditions, blinking and position points and asks for a repaint when the picture has to change;
 * Draw then pushes the caption, values and texts and paints. GetRect is the designed place, which
 * is saved; drawn_ is where the symbol appears now, used for painting and clicks.
 */
#include "screens/Tav_LibObj.h"
#include "core/AddressSpace.h"
#include "core/BazaDocument.h"
#include "core/ui/XBaza.h"
#include "platform/Archive.h"
#include "platform/Dc.h"
#include "platform/Prompt.h"
#include "screens/CVitrel2View.h"
#include "screens/ElementHost.h"
#include "screens/ScreenRecord.h"
#include "screens/Tav_Akcja.h"
#include "screens/ui/LibObjMenu.h"
#include "symbols/CV2grafLib.h"
#include "symbols/Obiekt.h"
#include <algorithm>
#include <array>
#include <new>
#include <utility>

namespace {

const QString kDefaultCaption = QStringLiteral("Obiekt biblioteczny");
const QString kLibObjReadError = QStringLiteral("błąd odczytu: obiekt biblioteczny");
const QString kBadActionCode = QStringLiteral("Zły format KODAKCJA");

// What a new extra colour starts as.
constexpr COLORREF PresetColour(size_t i)
{
    // Entries 0, 1 and 2 start as 0, 256 and 512, so no two extra colours of a new symbol begin
    // equal.
    return COLORREF(i * 256);
}

// Bytes an array entry takes at least in the file.
constexpr int kColourBytes = 4;
constexpr int kOptionBytes = 4;

LogFont DefaultFont()
{
    return LogFont::Make(12, QStringLiteral("Arial"), LogFont::EASTEUROPE_CHARSET);
}

// An edge as far as the symbol library holds one.
int Bounded(int64_t v)
{
    // The clamp runs on 64 bits, before the narrowing, so a far-off edge ends at the limit instead
    // of wrapping round to the other side.
    return int(std::clamp<int64_t>(v, -CV2grafLib::CoordLimit, CV2grafLib::CoordLimit));
}

// What a text line of the record can carry back: up to a line feed, without the carriage returns
// a reader drops before it.
QString LineOf(const QString& text)
{
    // "Pump\r\nNo 2" gives "Pump". Only the written text is cut; the caption in memory keeps all
    // its lines.
    QString line = text.section(QLatin1Char('\n'), 0, 0);
    while (line.endsWith(QLatin1Char('\r')))
        line.chop(1);
    return line;
}

bool HasValue(int32_t v)
{
    // Zero and negative numbers above the marker are values; the marker itself and anything below
    // it are not.
    return v > BRAK_WARTOSCI;
}

// The record's fields, read whole before any of them is taken.
struct LibObjRecord {
    CRect rect;
    COLORREF fore = 0;
    COLORREF back = 0;
    uint8_t blink = 0;
    int32_t objectType = -1;
    Adres xPoint = -1;
    Adres yPoint = -1;
    int32_t xCoef = 0;
    int32_t yCoef = 0;
    Adres widthPoint = -1;
    Adres heightPoint = -1;
    QString caption;
    LogFont font1;
    COLORREF font1Colour = 0;
    LogFont font2;
    COLORREF font2Colour = 0;
    std::vector<TagFunArg> tags;
    std::vector<COLORREF> colours;
    std::vector<TagFunArg> texts;
    std::vector<int32_t> options;
    AnimList mainAnimations;
    // Stays null for a record of version 100 or lower, which Load takes as "no action read".
    std::unique_ptr<Tav_Akcja> action;
    AnimList backAnimations;
};

// Most entries an array of the record may hold: far above any symbol's own, low enough that a
// damaged count cannot make the reader hold much.
constexpr int32_t kMaxEntries = 4096;

// A count of the record: refused when negative, above kMaxEntries, or more entries than the rest
// of the file can hold. It is not held against the object type: entries past what the symbol uses
// (or of a type without a symbol) are kept and written back, and fewer are read as they are.
int32_t ReadCount(Archive& ar, int minBytesEach, const char* what)
{
    const int32_t count = ar.ReadInt32();
    // 4096 entries pass and 4097 are refused. The FileError ends up in Load's handler like any
    // other read error.
    if (count < 0 || count > kMaxEntries)
        throw FileError(FileError::BadFormat, QString(), QString::fromLatin1(what));
    ScreenRecord::CheckCount(ar, count, minBytesEach);
    return count;
}

std::vector<TagFunArg> ReadArgs(Archive& ar, int32_t count)
{
    std::vector<TagFunArg> args(static_cast<size_t>(count));
    for (TagFunArg& arg : args)
        arg.Load(ar);
    return args;
}

}   // namespace

Tav_LibObj::Tav_LibObj()
    : Tav_ObrElem(kTypeCode), font2_(DefaultFont()), font1_(DefaultFont()), caption_(kDefaultCaption)
{
    Tav_ObrElem::SetRect(CRect(-100, -100, -1, -1));
    // The base SetRect is called by its qualified name, so the drawn rectangle has to be set here
    // by hand.
    drawn_ = GetRect();
}

Tav_LibObj::Tav_LibObj(const Tav_LibObj& other) : Tav_ObrElem(other)
{
    Assign(other);
}

// Defined where the headers of the action and of the facade are included, so the owning pointers
// delete complete types.
Tav_LibObj::~Tav_LibObj() = default;

void Tav_LibObj::Assign(const Tav_LibObj& other)
{
    // Copying onto itself would drop the facade and forget the last point values for nothing.
    if (&other == this)
        return;
    SetRectOnly(other.GetRect());
    SetTrackRect(other.GetTrackRect());
    // The copy starts at the designed place, not where the points have moved the original.
    drawn_ = other.GetRect();
    mainAnimations_ = other.mainAnimations_;
    backAnimations_ = other.backAnimations_;
    fore_ = other.fore_;
    back_ = other.back_;
    blink_ = other.blink_;
    blink2_ = other.blink2_;
    objectType_ = other.objectType_;
    xPoint_ = other.xPoint_;
    yPoint_ = other.yPoint_;
    widthPoint_ = other.widthPoint_;
    heightPoint_ = other.heightPoint_;
    xCoef_ = other.xCoef_;
    yCoef_ = other.yCoef_;
    caption_ = other.caption_;
    font1_ = other.font1_;
    font2_ = other.font2_;
    font1Colour_ = other.font1Colour_;
    font2Colour_ = other.font2Colour_;
    tags_ = other.tags_;
    texts_ = other.texts_;
    options_ = other.options_;
    colours_ = other.colours_;
    // Each element owns its action, so the copy gets one of its own and a missing action stays
    // missing.
    action_ = other.action_ ? std::make_unique<Tav_Akcja>(*other.action_) : nullptr;
    // The facade is not shared or copied: it was set up for the old type and parameters, and the
    // next Draw or Update makes a new one from the fields taken above.
    facade_.reset();
    tick_ = 0;
    hidden_ = 0;
    animationText_.reset();
    // With the last values forgotten, the first readable point value counts as a change and
    // MoveByPoints places the copy.
    lastX_ = lastY_ = lastWidth_ = lastHeight_ = BRAK_WARTOSCI;
}

void Tav_LibObj::CopyFrom(const Tav_Element& other)
{
    // The type is checked before anything is copied, so an element of another kind leaves this one
    // untouched instead of half copied.
    if (const auto* symbol = dynamic_cast<const Tav_LibObj*>(&other); symbol && symbol != this) {
        Tav_ObrElem::CopyFrom(other);
        Assign(*symbol);
    }
}

// ---------------------------------------------------------------- the symbol

int Tav_LibObj::CreateLibObject(int id, int init)
{
    // With a facade present the call does nothing: id and init are ignored. To build for another
    // type, the facade has to be reset first, as Load does.
    if (facade_)
        return 1;
    SetElementId(id);
    try {
        facade_ = std::make_unique<CV2grafLib>();
    } catch (const std::bad_alloc&) {
        return 0;
    }
    drawn_ = GetRect();
    // The type goes in before SizeArrays and PushParams, because both ask the facade how many
    // entries the symbol uses.
    facade_->SetObjectType(objectType_);
    facade_->SetObjRect(GetRect());
    // A nonzero init replaces the arrays with the symbol's defaults. With 0 they stay as they are,
    // which Load, Draw and Update need in order to keep the settings already held.
    if (init)
        SizeArrays();
    PushParams(ElementHost::Current().Project());
    PushFonts();
    return 1;
}

// Sizes the four arrays from the facade's counts and discards what they held. When memory runs out
// the sizing stops quietly; arrays left short still work, since the push methods put a default in
// place of a missing entry.
void Tav_LibObj::SizeArrays()
{
    try {
        if (const int n = facade_->GetETagCnt())
            tags_.assign(size_t(n), TagFunArg());
        else
            tags_.clear();
        if (const int n = facade_->GetETextCnt())
            texts_.assign(size_t(n), TagFunArg());
        else
            texts_.clear();
        colours_.clear();
        for (int i = 0, n = facade_->GetEColorCnt(); i < n; ++i)
            colours_.push_back(PresetColour(size_t(i)));
        options_.assign(size_t(facade_->GetEOptionCnt()), 0);
    } catch (const std::bad_alloc&) {
    }
}

// Carries colours, caption, texts, options and extra colours to the facade. Each entry takes two
// calls, first the index and then the value, which applies to the index selected last. For a
// symbol with three options, a record holding two gives the third as 0; a record holding five
// passes on three, and the other two remain in the array for Save.
void Tav_LibObj::PushParams(ProjectValues* document)
{
    if (!facade_)
        return;
    CV2grafLib& lib = *facade_;
    lib.SetForeColor(fore_);
    lib.SetBackColor(back_);
    lib.SetCaption(caption_);
    // The facade gets as many entries as the symbol uses: one the record left out as a new
    // symbol's default, one past the symbol's own not at all. The arrays stay as read, so the
    // record is written back as it came.
    for (int i = 0, n = lib.GetETextCnt(); i < n; ++i) {
        QString text;
        (size_t(i) < texts_.size() ? texts_[size_t(i)] : TagFunArg()).GetText(document, text);
        lib.SetETextIdx(i);
        lib.SetETextValue(text);
    }
    for (int i = 0, n = lib.GetEOptionCnt(); i < n; ++i) {
        lib.SetEOptionIdx(i);
        lib.SetEOptionValue(size_t(i) < options_.size() ? options_[size_t(i)] : 0);
    }
    for (int i = 0, n = lib.GetEColorCnt(); i < n; ++i) {
        lib.SetEColorIdx(i);
        lib.SetEColorValue(size_t(i) < colours_.size() ? colours_[size_t(i)] : PresetColour(size_t(i)));
    }
}

void Tav_LibObj::PushFonts()
{
    if (!facade_)
        return;
    facade_->SetFont1(font1_);
    facade_->SetFont1Color(font1Colour_);
    facade_->SetFont2(font2_);
    facade_->SetFont2Color(font2Colour_);
}

// Draw calls this before each painting, so the facade afterwards holds the values last shown, and
// Update compares against them. A null or empty caption leaves the facade's caption as it is.
void Tav_LibObj::PushTagsAndTexts(ProjectValues* document, const QString* caption)
{
    if (!facade_)
        return;
    // As PushParams: the entries the symbol uses, defaults for those the record left out.
    for (int i = 0, n = facade_->GetETagCnt(); i < n; ++i) {
        const int32_t value = (size_t(i) < tags_.size() ? tags_[size_t(i)] : TagFunArg()).GetValue(document);
        facade_->SetETagIdx(i);
        facade_->SetETagValue(value);
    }
    if (caption && !caption->isEmpty())
        facade_->SetCaption(*caption);
    for (int i = 0, n = facade_->GetETextCnt(); i < n; ++i) {
        QString text;
        (size_t(i) < texts_.size() ? texts_[size_t(i)] : TagFunArg()).GetText(document, text);
        facade_->SetETextIdx(i);
        facade_->SetETextValue(text);
    }
}

// ---------------------------------------------------------------- drawing and run time

void Tav_LibObj::Draw(Dc* dc, int hint)
{
    if (!dc || !IsEnabled() || !IsVisible() || hint == CVitrel2View::HINT_BEZ_RYSOWANIA || hidden_)
        return;
    // An element that was never updated gets its facade here. If that fails, nothing is drawn and
    // the next Draw tries again.
    if (!facade_)
        CreateLibObject(GetId(), 0);
    if (!facade_)
        return;
    ElementHost& host = ElementHost::Current();
    // Scale and offsets are asked from the host at each printed drawing and must reach the facade
    // before its Draw.
    if (dc->IsPrinting()) {
        int offX = 0;
        int offY = 0;
        host.ScaleForPrint(offX, offY);
        facade_->SetPrintCoefficient(host.GetPrintScale());
        facade_->SetPrintOff(offX, offY);
    }
    // The drawn rectangle, not GetRect: in run time the points may have moved or resized the
    // symbol.
    facade_->SetObjRect(drawn_);
    // The text of the condition that holds stands for the caption while it holds.
    const QString caption = animationText_ && !animationText_->isEmpty() ? *animationText_ : caption_;
    facade_->SetCaption(caption);
    // The caption is passed as null because it has just been set above, with the condition's text
    // already taken into account.
    PushTagsAndTexts(host.Project(), nullptr);
    facade_->Draw(dc, RYS_PELNY);
}

void Tav_LibObj::Update(CVitrel2View* view, int hint)
{
    if (!facade_)
        CreateLibObject(GetId(), 0);
    if (!facade_)
        return;
    ElementHost& host = ElementHost::Current();
    // Ends the dark half of a blink. The blink branch below sets it again while the dark half
    // lasts, so any return before that branch leaves the symbol drawable.
    hidden_ = 0;
    // The base version is called so that RecalcDrawnRect does not run at every refresh; the drawn
    // rectangle belongs to MoveByPoints in run time.
    Tav_ObrElem::SetRect(GetRect().NormalizedRect());

    if (!host.IsRunTime()) {
        // What run time's conditions hid is shown again to the engineer.
        SetVisible(1);
        SetEnabled(1);
        animationText_.reset();
        // The facade must know the element's rectangle before it is asked for the one the symbol
        // really occupies.
        drawn_ = GetRect();
        facade_->SetObjRect(drawn_);
        // Snapped to what the symbol occupies; an element without a symbol keeps its place (the
        // facade's empty rectangle would send it to the corner).
        if (facade_->Current())
            Tav_ObrElem::SetRect(facade_->GetActObjRect());
        host.Invalidate(view, drawn_, false);
        return;
    }
    // For this hint only a repaint is asked for; conditions, blinking and position stay as they
    // were.
    if (hint == CVitrel2View::HINT_DRUK) {
        host.Invalidate(view, drawn_, false);
        return;
    }

    // The state before the conditions run, kept to tell below whether anything visible has
    // changed.
    const uint8_t keptBlink = blink_;
    const COLORREF keptFore = fore_;
    const COLORREF keptBack = back_;
    const int32_t keptEnabled = IsEnabled();
    const int32_t keptVisible = IsVisible();
    tick_ = host.GetTick();

    BazaDocument* project = host.Project();
    // Two separate sets of conditions: the main one governs the foreground colour, blinking,
    // caption text and the visible flag, the second one the background colour and the enabled
    // flag. Both start from the element's present state, and the symbol is drawn only while both
    // flags are set.
    AnimEffect main;
    main.colour = fore_;
    main.blink = blink_;
    main.visible = IsVisible();
    AnimEffect second;
    second.colour = back_;
    second.blink = blink2_;
    second.visible = IsEnabled();
    if (project) {
        mainAnimations_.Eval(project->Values(), main);
        backAnimations_.Eval(project->Values(), second);
    } else {
        // Without a project there are no values to test, so nothing may stay hidden by an earlier
        // result.
        main.visible = 1;
        second.visible = 1;
    }
    fore_ = main.colour;
    blink_ = uint8_t(main.blink);
    animationText_ = std::move(main.text);
    SetVisible(main.visible);
    back_ = second.colour;
    blink2_ = uint8_t(second.blink);
    SetEnabled(second.visible);
    facade_->SetForeColor(fore_);
    facade_->SetBackColor(back_);

    const bool flagsChanged = IsEnabled() != keptEnabled || IsVisible() != keptVisible;
    // The symbol has just disappeared: its old place is repainted once, and there is no point in
    // moving or comparing it.
    if (flagsChanged && (!IsEnabled() || !IsVisible())) {
        host.Invalidate(view, drawn_, true);
        return;
    }
    // Ticks 0 to 4 are the lit half. At tick 5 the place is repainted once to clear the symbol,
    // and from then on hidden_ keeps Draw from painting it. The return also puts off moves and
    // comparisons until the lit half, where tick 0 forces a repaint.
    if (blink_ && tick_ >= 5) {
        if (tick_ == 5)
            host.Invalidate(view, drawn_, true);
        hidden_ = 1;
        return;
    }
    // A move has already asked for a repaint of both the old and the new place, which covers every
    // other change too.
    if (MoveByPoints(view))
        return;

    bool repaint = flagsChanged || (blink_ && tick_ == 0) || blink_ != keptBlink || fore_ != keptFore ||
                   back_ != keptBack;
    if (!repaint) {
        const QString caption = animationText_ && !animationText_->isEmpty() ? *animationText_ : caption_;
        // The facade still holds the caption given to it last, so a condition's text that appears,
        // changes or goes away shows up as a difference here.
        repaint = caption != facade_->GetCaption();
    }
    // Compares only entries that exist in the array and are used by the symbol. The inner max
    // turns a negative count into 0, since the cast would make it a huge size.
    const size_t shownTags = std::min(tags_.size(), size_t(std::max(facade_->GetETagCnt(), 0)));
    for (size_t i = 0; !repaint && i < shownTags; ++i) {
        facade_->SetETagIdx(int(i));
        // The comparison is with the value pushed at the last drawing; the loop ends at the first
        // difference, as one is enough for a repaint.
        repaint = tags_[i].GetValue(project) != facade_->GetETagValue();
    }
    if (repaint)
        host.Invalidate(view, drawn_, false);
}

// Recomputes the drawn rectangle from the position and size points and returns true when a point
// value changed. The start is the designed rectangle each time, so shifts never add up. With left
// 100, right 300, an x coefficient of 50 and both x and width values equal to kFull, dx is 50 and
// the width stays 200: the symbol is drawn from 150 to 350, as far as the limits allow.
bool Tav_LibObj::MoveByPoints(CVitrel2View* view)
{
    ElementHost& host = ElementHost::Current();
    BazaDocument* project = host.Project();
    auto read = [project](Adres point) {
        // Without a project the marker for "no value" comes back, which the lambda below ignores,
        // so the symbol stays where it is.
        return project ? project->Values().GetValue(point) : BRAK_WARTOSCI;
    };
    bool changed = false;
    // A value taken only when it is one; the last one stays otherwise.
    auto take = [&](Adres point, int32_t& last) {
        const int32_t value = read(point);
        if (HasValue(value) && value != last) {
            last = value;
            changed = true;
        }
    };
    const CRect& r = GetRect();
    // All sums and products are made on 64 bits: a coefficient times a point value, or a value
    // times a width, can exceed 32 bits before the division.
    int64_t dx = 0;
    int64_t dy = 0;
    int64_t w = int64_t(r.right) - r.left;
    int64_t h = int64_t(r.bottom) - r.top;
    // A coefficient of 0 switches the movement off and the point is not even read. Width and
    // height have no coefficient; there a value of kFull means the designed size and 0 means none.
    if (xPoint_ >= 0 && xCoef_ != 0) {
        take(xPoint_, lastX_);
        // The remembered value is used even if this reading failed, so a lost x value does not
        // throw the symbol back while another point moves it.
        if (HasValue(lastX_))
            dx = int64_t(xCoef_) * lastX_ / kFull;
    }
    if (yPoint_ >= 0 && yCoef_ != 0) {
        take(yPoint_, lastY_);
        if (HasValue(lastY_))
            dy = int64_t(yCoef_) * lastY_ / kFull;
    }
    if (widthPoint_ >= 0) {
        take(widthPoint_, lastWidth_);
        if (HasValue(lastWidth_))
            w = lastWidth_ * w / kFull;
    }
    if (heightPoint_ >= 0) {
        take(heightPoint_, lastHeight_);
        if (HasValue(lastHeight_))
            h = lastHeight_ * h / kFull;
    }
    if (!changed)
        return false;
    // The old place has to be reported before drawn_ is overwritten, or the symbol would leave its
    // former picture behind.
    host.Invalidate(view, drawn_, true);
    const int64_t left = r.left + dx;
    const int64_t top = r.top + dy;
    // The edges are limited one by one, and a negative width or height, which swaps them, is put
    // right by the normalising.
    drawn_ = CRect(Bounded(left), Bounded(top), Bounded(left + w), Bounded(top + h)).NormalizedRect();
    host.Invalidate(view, drawn_, false);
    return true;
}

// Tests the place where the symbol is drawn now. A symbol in the dark half of its blink still
// counts, since hidden_ is not looked at.
bool Tav_LibObj::IntersectsRect(const CRect& rect)
{
    if (!IsEnabled() || !IsVisible())
        return false;
    // Both rectangles are normalised first, because one dragged from right to left would have no
    // overlap with anything.
    drawn_ = drawn_.NormalizedRect();
    return !drawn_.Intersect(rect.NormalizedRect()).IsRectEmpty();
}

// ---------------------------------------------------------------- lists, references, geometry

void Tav_LibObj::SetAnimations2(const ElementList* list)
{
    // A null or empty list changes nothing, so the background conditions cannot be cleared through
    // this call. SetAnimations passes on whatever list it gets.
    if (list && list->Count() > 0)
        backAnimations_.Assign(list);
}

void Tav_LibObj::SetAnimations(const ElementList* list)
{
    mainAnimations_.Assign(list);
}

void Tav_LibObj::VisitScriptRefs(const std::function<void(int32_t& script)>& visit)
{
    if (action_)
        action_->VisitScriptRefs(visit);
}

void Tav_LibObj::FindPoint(ElementList& hits, int32_t address, int screen)
{
    // Unused points are kept as -1; without this test a search for -1 would report every symbol
    // that has one.
    if (address < 0)
        return;
    auto refers = [address](const std::vector<TagFunArg>& args) {
        return std::any_of(args.begin(), args.end(), [address](const TagFunArg& a) { return a.RefersTo(address); });
    };
    const bool used = address == xPoint_ || address == yPoint_ || address == widthPoint_ ||
                      address == heightPoint_ || refers(tags_) || refers(texts_) ||
                      mainAnimations_.UsesPoint(address) || backAnimations_.UsesPoint(address) ||
                      (action_ && action_->UsesPoint(address));
    // One hit per symbol, however many of its settings use the address, placed at the designed
    // corner and not the drawn one.
    if (used)
        AddScreenHit(hits, address, screen, GetRect().left, GetRect().top);
}

void Tav_LibObj::Offset(int dx, int dy)
{
    Tav_ObrElem::Offset(dx, dy);
    // The base class knows nothing of the drawn rectangle, so each change of the designed one must
    // be followed by this call; otherwise clicks and painting would stay at the old place.
    RecalcDrawnRect();
}

void Tav_LibObj::SetRect(const CRect& rect)
{
    Tav_ObrElem::SetRect(rect);
    RecalcDrawnRect();
}

void Tav_LibObj::CreateEnd(const CPoint& p)
{
    Tav_ObrElem::CreateEnd(p);
    SyncTrackRect();
    RecalcDrawnRect();
}

// A negative address leaves that property unbound: MoveByPoints reads only points from 0 up.
void Tav_LibObj::SetPoints(Adres x, Adres y, Adres width, Adres height)
{
    xPoint_ = x;
    yPoint_ = y;
    widthPoint_ = width;
    heightPoint_ = height;
}

void Tav_LibObj::SetCoefficients(int32_t x, int32_t y)
{
    xCoef_ = x;
    yCoef_ = y;
}

// ---------------------------------------------------------------- clicks and menu

int Tav_LibObj::GetHint(QString& text) const
{
    // Without an action text is left as the caller passed it.
    if (!action_)
        return 0;
    action_->GetHint(text);
    return 1;
}

bool Tav_LibObj::IsHot(int x, int y) const
{
    // The condition is evaluated last, only for a pointer inside the drawn symbol.
    return action_ && drawn_.PtInRect({x, y}) && action_->ConditionHolds();
}

int Tav_LibObj::OnClick(int x, int y, int trigger)
{
    if (!action_ || !drawn_.PtInRect({x, y}))
        return 0;
    // Nothing of the element is used after Run. Keep it so: an action may replace the screen and
    // with it destroy the element.
    return action_->Run(x, y, trigger);
}

// The reference holds until the action is replaced, for instance by Load. Running out of memory
// throws, which Save handles.
Tav_Akcja& Tav_LibObj::GetOrCreateAction()
{
    if (!action_)
        action_ = std::make_unique<Tav_Akcja>();
    return *action_;
}

void Tav_LibObj::ContextMenu(int x, int y)
{
    LibObjMenu menu(ElementHost::Current(), *this);
    menu.Run(x, y);
}

// ---------------------------------------------------------------- accessors

void Tav_LibObj::GetTagName(int i, QString& text) const
{
    // Without a facade, or with an index out of range, text is left alone. Asking for a name moves
    // the facade's current index although the method is const, so code that reads or sets a value
    // must select its index itself each time.
    if (facade_ && i >= 0 && i < GetTagCnt()) {
        facade_->SetETagIdx(i);
        text = facade_->GetETagName();
    }
}

TagFunArg Tav_LibObj::GetTag(int i) const
{
    return i >= 0 && i < GetTagCnt() ? tags_[size_t(i)] : TagFunArg();
}

void Tav_LibObj::SetTag(int i, const TagFunArg& arg)
{
    // Only the array changes; the facade gets the new argument at the next Draw. An index out of
    // range is ignored, so this cannot lengthen the array.
    if (i >= 0 && i < GetTagCnt())
        tags_[size_t(i)] = arg;
}

void Tav_LibObj::GetTextName(int i, QString& text) const
{
    if (facade_ && i >= 0 && i < GetTextCnt()) {
        facade_->SetETextIdx(i);
        text = facade_->GetETextName();
    }
}

TagFunArg Tav_LibObj::GetText(int i) const
{
    return i >= 0 && i < GetTextCnt() ? texts_[size_t(i)] : TagFunArg();
}

void Tav_LibObj::SetText(int i, const TagFunArg& arg)
{
    if (i >= 0 && i < GetTextCnt())
        texts_[size_t(i)] = arg;
}

void Tav_LibObj::GetOptionName(int i, QString& text) const
{
    if (facade_ && i >= 0 && i < GetOptionCnt()) {
        facade_->SetEOptionIdx(i);
        text = facade_->GetEOptionName();
    }
}

int32_t Tav_LibObj::GetOption(int i) const
{
    return i >= 0 && i < GetOptionCnt() ? options_[size_t(i)] : 0;
}

void Tav_LibObj::SetOption(int i, int32_t value)
{
    // Unlike tags and texts, options and extra colours do not travel with Draw. A facade that
    // already exists learns of them only through PushParams.
    if (i >= 0 && i < GetOptionCnt())
        options_[size_t(i)] = value;
}

void Tav_LibObj::GetColorName(int i, QString& text) const
{
    if (facade_ && i >= 0 && i < GetColorCnt()) {
        facade_->SetEColorIdx(i);
        text = facade_->GetEColorName();
    }
}

COLORREF Tav_LibObj::GetColor(int i) const
{
    return i >= 0 && i < GetColorCnt() ? colours_[size_t(i)] : 0;
}

void Tav_LibObj::SetColor(int i, COLORREF colour)
{
    if (i >= 0 && i < GetColorCnt())
        colours_[size_t(i)] = colour;
}

QString Tav_LibObj::GetColorFgName() const { return facade_ ? facade_->GetColorFgName() : QString(); }
QString Tav_LibObj::GetColorBgName() const { return facade_ ? facade_->GetColorBgName() : QString(); }
QString Tav_LibObj::GetFont1Name() const { return facade_ ? facade_->GetFont1Name() : QString(); }
QString Tav_LibObj::GetFont2Name() const { return facade_ ? facade_->GetFont2Name() : QString(); }

Adres Tav_LibObj::PickPoint(Adres address, QWidget* parent)
{
    BazaDocument* project = ElementHost::Current().Project();
    // -1 is the same "no point" that the unbound fields hold.
    if (!project)
        return -1;
    return XBaza::PickPoint(*project, address, parent);
}

QString Tav_LibObj::GetPointName(Adres address)
{
    BazaDocument* project = ElementHost::Current().Project();
    return project && address >= 0 ? project->Values().GetAddrName(address) : QString();
}

// ---------------------------------------------------------------- record

int Tav_LibObj::Load(Archive& ar)
{
    // Everything is read into this local record first, so an error at any place leaves the element
    // as it was. The order of reads must match Save; the type code Save puts in front is not read
    // here.
    LibObjRecord r;
    try {
        const int32_t fileVersion = GetFileVersion();
        r.rect = ScreenRecord::ReadRect(ar);
        r.fore = ar.ReadUInt32();
        r.back = ar.ReadUInt32();
        r.blink = ar.ReadUInt8();
        r.objectType = ar.ReadInt32();
        r.xPoint = ar.ReadInt32();
        r.yPoint = ar.ReadInt32();
        r.xCoef = ar.ReadInt32();
        r.yCoef = ar.ReadInt32();
        r.widthPoint = ar.ReadInt32();
        r.heightPoint = ar.ReadInt32();
        r.caption = ar.ReadLine();
        r.font1 = ScreenRecord::ReadFont(ar);
        r.font1Colour = ar.ReadUInt32();
        r.font2 = ScreenRecord::ReadFont(ar);
        r.font2Colour = ar.ReadUInt32();
        // A damaged count must not make the reader allocate for entries that cannot be there.
        r.tags = ReadArgs(ar, ReadCount(ar, TagFunArg::kMinRecordBytes, "liczba wartości"));
        r.colours.resize(size_t(ReadCount(ar, kColourBytes, "liczba kolorów")));
        for (COLORREF& colour : r.colours)
            colour = ar.ReadUInt32();
        r.texts = ReadArgs(ar, ReadCount(ar, TagFunArg::kMinRecordBytes, "liczba tekstów"));
        r.options.resize(size_t(ReadCount(ar, kOptionBytes, "liczba opcji")));
        for (int32_t& option : r.options)
            option = ar.ReadInt32();

        // The version comes after the arrays, so the part above is the same for all versions and
        // only the tail differs: up to 100 it has the main conditions alone, 101 adds the action,
        // and higher ones add the background conditions as well.
        const int32_t version = ar.ReadInt32();
        r.mainAnimations.Read(ar, ar.ReadInt32(), fileVersion);
        if (version > 100) {
            if (ar.ReadInt16() != kActionCode)
                Prompt::Show(kBadActionCode);
            r.action = std::make_unique<Tav_Akcja>();
            // The action must know the file's version before its own Load.
            r.action->SetFileVersion(fileVersion);
            if (!r.action->Load(ar))
                return 0;
        }
        if (version > 101)
            r.backAnimations.Read(ar, ar.ReadInt32(), fileVersion);
    } catch (const FileError&) {
        // Inside a screen file the error goes on to the reader of the whole screen; an element
        // read on its own reports it and returns 0.
        if (ScreenRecord::InScreenFile())
            throw;
        Prompt::Show(kLibObjReadError);
        return 0;
    } catch (const std::bad_alloc&) {
        if (ScreenRecord::InScreenFile())
            throw;
        Prompt::Show(kLibObjReadError);
        return 0;
    }

    SetRect(r.rect.NormalizedRect());
    fore_ = r.fore;
    back_ = r.back;
    blink_ = r.blink;
    objectType_ = r.objectType;
    SetPoints(r.xPoint, r.yPoint, r.widthPoint, r.heightPoint);
    SetCoefficients(r.xCoef, r.yCoef);
    caption_ = r.caption;
    font1_ = r.font1;
    font1Colour_ = r.font1Colour;
    font2_ = r.font2;
    font2Colour_ = r.font2Colour;
    tags_ = std::move(r.tags);
    colours_ = std::move(r.colours);
    texts_ = std::move(r.texts);
    options_ = std::move(r.options);
    mainAnimations_ = std::move(r.mainAnimations);
    // A record without an action leaves the element's present one in place, whereas the background
    // conditions are replaced even by an empty list.
    if (r.action)
        action_ = std::move(r.action);
    backAnimations_ = std::move(r.backAnimations);
    // SetPoints does not touch the remembered values, which belong to the points bound before, so
    // they are forgotten here.
    lastX_ = lastY_ = lastWidth_ = lastHeight_ = BRAK_WARTOSCI;
    animationText_.reset();
    hidden_ = 0;
    // The symbol of the type read (a facade made before knew another one).
    facade_.reset();
    // The facade had to go first, or this call would return at once. An init of 0 keeps the arrays
    // just read; 1 would overwrite them with defaults.
    CreateLibObject(GetId(), 0);
    return 1;
}

int Tav_LibObj::Save(Archive& ar)
{
    // The record always carries an action: the element keeps the empty one it is given.
    std::unique_ptr<Tav_Akcja> temporary;
    Tav_Akcja* action = action_.get();
    if (!action) {
        try {
            action = &GetOrCreateAction();
        } catch (const std::bad_alloc&) {
            // A last try that does not throw. This action serves the one record and is freed on
            // return, without being kept by the element.
            temporary.reset(new (std::nothrow) Tav_Akcja);
            action = temporary.get();
            if (!action)
                return 0;
        }
    }
    try {
        // The designed rectangle is written, so a shift made by the points in run time never gets
        // into the file.
        ScreenRecord::WriteHead(ar, kTypeCode, GetRect());
        ar.WriteUInt32(fore_);
        ar.WriteUInt32(back_);
        ar.WriteUInt8(blink_);
        ar.WriteInt32(objectType_);
        ar.WriteInt32(xPoint_);
        ar.WriteInt32(yPoint_);
        ar.WriteInt32(xCoef_);
        ar.WriteInt32(yCoef_);
        ar.WriteInt32(widthPoint_);
        ar.WriteInt32(heightPoint_);
        // A line feed inside the caption would end the field early, and Load would take the rest
        // of it for the font.
        ar.WriteLine(LineOf(caption_));
        font1_.Write(ar);
        ar.WriteUInt32(font1Colour_);
        font2_.Write(ar);
        ar.WriteUInt32(font2Colour_);
        // The counts are those of the arrays, not of the symbol, so entries the symbol does not
        // use survive a load and save.
        ar.WriteInt32(int32_t(tags_.size()));
        for (const TagFunArg& tag : tags_)
            tag.Save(ar);
        ar.WriteInt32(int32_t(colours_.size()));
        for (COLORREF colour : colours_)
            ar.WriteUInt32(colour);
        ar.WriteInt32(int32_t(texts_.size()));
        for (const TagFunArg& text : texts_)
            text.Save(ar);
        ar.WriteInt32(int32_t(options_.size()));
        for (int32_t option : options_)
            ar.WriteInt32(option);
        ar.WriteInt32(kRecordVersion);
        // The count is written apart from the list because Load reads it first and hands it to the
        // list's Read.
        ar.WriteInt32(mainAnimations_.Count());
        mainAnimations_.Write(ar);
        // Load expects kActionCode ahead of the action. It is not written here, so it has to come
        // from the action's own Save.
        if (!action->Save(ar))
            return 0;
        ar.WriteInt32(backAnimations_.Count());
        backAnimations_.Write(ar);
        return 1;
    } catch (const FileError&) {
        // What was written before the failure stays in the archive; the caller learns of it only
        // through the 0.
        return 0;
    }
}
