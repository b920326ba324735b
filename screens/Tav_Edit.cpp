/*
 * Puts a text field of a screen into operation: run time gets a real KolorEdit control over the
 * element's rectangle, the editor a hatched box, and the printer a temporary Tav_Disp. Draw
 * creates the control when it is missing, and Update then carries the point's text, the animated
 * colour and visibility and the inactive point's lock into it. The control's signals come back
 * through the view to OnFocus and OnEditChange, which store the entry in the point and run the two
 * optional actions. The flags hasFocus_, edited_, retaking_ and storing_ tie these paths together
 * and keep Update from overwriting an entry in progress. Load and Save move the stored fields
 * through a versioned record.
 */
#include "screens/Tav_Edit.h"
#include "core/AddressSpace.h"
#include "platform/Archive.h"
#include "platform/Dc.h"
#include "platform/Prompt.h"
#include "screens/CVitrel2View.h"
#include "screens/EditedScreen.h"
#include "screens/ElementHost.h"
#include "screens/ScreenRecord.h"
#include "screens/Tav_Akcja.h"
#include "screens/Tav_Disp.h"
#include "screens/ValueEntry.h"
#include "screens/ui/KolorEdit.h"
#include <QFont>
#include <algorithm>
#include <utility>

namespace {

// The record's fields, read whole before any of them is taken.
struct EditRecord {
    CRect rect;
    int32_t frame = 0;
    Adres point = -1;
    COLORREF background = 0;
    int32_t maxLength = 0;
    int32_t password = 0;
    int32_t autoHScroll = 0;
    int32_t autoVScroll = 0;
    int32_t hScrollBar = 0;
    int32_t vScrollBar = 0;
    int32_t tabOrder = 0;
    Adres inactivePoint = -1;
    int32_t alignment = 0;
    int32_t reserved1 = 0;
    int32_t multiLine = 0;
    int32_t upperCase = 0;
    int32_t lowerCase = 0;
    int32_t reserved2 = 0;
    AnimList animations;
    // Both actions stay null for a record of version 100 or below; GetChangeAction and
    // GetFocusLostAction make empty ones when asked.
    std::unique_ptr<Tav_Akcja> changeAction;
    std::unique_ptr<Tav_Akcja> focusLostAction;
    int32_t dateMask = 0;
    // Stands for records below version 103, which carry no font.
    LogFont font = Tav_Edit::DefaultFont();
    COLORREF textColour = 0;
};

// A stand-alone action record; null when the action could not be read (its own message is shown).
std::unique_ptr<Tav_Akcja> ReadAction(Archive& ar)
{
    auto action = std::make_unique<Tav_Akcja>();
    // The version has to be set before Load, which reads the action by it.
    action->SetFileVersion(Tav_Akcja::WERSJA_OSOBNA);
    if (!action->Load(ar))
        return nullptr;
    return action;
}

// The value display's alignment for the field's.
int32_t DisplayAlignment(int32_t alignment)
{
    // Everything at or below the field's left value counts as left, and any value that is neither
    // that nor centre ends as right, so an odd number from a record still gives a valid display
    // alignment.
    if (alignment <= Tav_Edit::kLeft)
        return Tav_Disp::kLeft;
    if (alignment == Tav_Edit::kCentre)
        return Tav_Disp::kCentre;
    return Tav_Disp::kRight;
}

}   // namespace

LogFont Tav_Edit::DefaultFont()
{
    LogFont font = LogFont::Make(12, QStringLiteral("Arial"), LogFont::EASTEUROPE_CHARSET);
    font.SetWidth(8);
    return font;
}

Tav_Edit::Tav_Edit() : Tav_ObrElem(kTypeCode) {}

// The base copies its own part first; Assign then copies the field's part, without the control,
// the focus state or the shown text.
Tav_Edit::Tav_Edit(const Tav_Edit& other) : Tav_ObrElem(other)
{
    Assign(other);
}

Tav_Edit::~Tav_Edit()
{
    ReleaseControl();
}

// Makes this field equal in its stored settings but not in its run-time state. The old control
// goes first because it was built from the old settings, and the next run-time Draw makes a new
// one. The actions are copied deeply, so the two fields never share one, and a missing action
// stays missing.
void Tav_Edit::Assign(const Tav_Edit& other)
{
    if (&other == this)
        return;
    ReleaseControl();
    SetRectOnly(other.GetRect());
    SetTrackRect(other.GetTrackRect());
    font_ = other.font_;
    dateMask_ = other.dateMask_;
    changeAction_.reset(other.changeAction_ ? new Tav_Akcja(*other.changeAction_) : nullptr);
    focusLostAction_.reset(other.focusLostAction_ ? new Tav_Akcja(*other.focusLostAction_) : nullptr);
    alignment_ = other.alignment_;
    animations_ = other.animations_;
    reserved1_ = other.reserved1_;
    reserved2_ = other.reserved2_;
    tabOrder_ = other.tabOrder_;
    upperCase_ = other.upperCase_;
    lowerCase_ = other.lowerCase_;
    inactivePoint_ = other.inactivePoint_;
    vScrollBar_ = other.vScrollBar_;
    hScrollBar_ = other.hScrollBar_;
    autoVScroll_ = other.autoVScroll_;
    frame_ = other.frame_;
    background_ = other.background_;
    textColour_ = other.textColour_;
    autoHScroll_ = other.autoHScroll_;
    password_ = other.password_;
    maxLength_ = other.maxLength_;
    multiLine_ = other.multiLine_;
    point_ = other.point_;
    // An empty text makes the next Update or CreateControl fetch the text from the point again.
    text_.clear();
    shown_ = 1;
    busy_ = 0;
}

void Tav_Edit::CopyFrom(const Tav_Element& other)
{
    // An element of another type, or this field itself, is left without effect.
    if (const auto* field = dynamic_cast<const Tav_Edit*>(&other); field && field != this) {
        Tav_ObrElem::CopyFrom(other);
        Assign(*field);
    }
}

// ---------------------------------------------------------------- fields

Tav_Edit::Styles Tav_Edit::GetStyles() const
{
    // The flags are handed over exactly as stored. Conflicting ones, such as password with
    // multiLine, are settled only in CreateControl, so that an edit of the styles loses nothing.
    Styles s;
    s.autoHScroll = autoHScroll_;
    s.autoVScroll = autoVScroll_;
    s.hScrollBar = hScrollBar_;
    s.vScrollBar = vScrollBar_;
    s.multiLine = multiLine_;
    s.password = password_;
    s.upperCase = upperCase_;
    s.lowerCase = lowerCase_;
    return s;
}

void Tav_Edit::SetStyles(const Styles& s)
{
    autoHScroll_ = s.autoHScroll;
    autoVScroll_ = s.autoVScroll;
    hScrollBar_ = s.hScrollBar;
    vScrollBar_ = s.vScrollBar;
    multiLine_ = s.multiLine;
    password_ = s.password;
    upperCase_ = s.upperCase;
    lowerCase_ = s.lowerCase;
}

Tav_Edit::Params Tav_Edit::GetParams() const
{
    // The values are matched by position, so their order has to follow the declaration of Params.
    return {alignment_, inactivePoint_, maxLength_, reserved1_, tabOrder_};
}

void Tav_Edit::SetParams(const Params& p)
{
    alignment_ = p.alignment;
    inactivePoint_ = p.inactivePoint;
    maxLength_ = p.maxLength;
    reserved1_ = p.reserved1;
    tabOrder_ = p.tabOrder;
}

Tav_Akcja& Tav_Edit::GetChangeAction()
{
    // Made on first use, so a field without an action holds null until somebody asks. The code
    // that only runs or searches actions tests the pointer instead of calling this.
    if (!changeAction_)
        changeAction_ = std::make_unique<Tav_Akcja>();
    return *changeAction_;
}

Tav_Akcja& Tav_Edit::GetFocusLostAction()
{
    if (!focusLostAction_)
        focusLostAction_ = std::make_unique<Tav_Akcja>();
    return *focusLostAction_;
}

void Tav_Edit::SetChangeAction(const Tav_Akcja& action)
{
    // The copy is complete before the old action is released, so the field's own action may be
    // passed in.
    changeAction_ = std::make_unique<Tav_Akcja>(action);
}

void Tav_Edit::SetFocusLostAction(const Tav_Akcja& action)
{
    focusLostAction_ = std::make_unique<Tav_Akcja>(action);
}

// ---------------------------------------------------------------- drawing

void Tav_Edit::Draw(Dc* dc, int hint)
{
    if (!dc)
        return;
    // Printing is tested before the mode: a control cannot be drawn into the printer's context, so
    // the field is painted as a value display in either mode.
    if (dc->IsPrinting()) {
        DrawAsDisplay(dc, hint);
        return;
    }
    // Placed by dragging leftwards or upwards, the field is put in order as it is drawn.
    SetRect(GetRect().NormalizedRect());
    ElementHost& host = ElementHost::Current();
    if (!host.IsRunTime()) {
        // A control left from run time would lie over the hatched box.
        ReleaseControl();
        const EditedScreen* screen = host.CurrentScreen();
        const COLORREF back = screen ? screen->GetBackground() : CVitrel2View::kNoScreenBackground;
        // The hatch takes the screen's background, or a fixed colour when no screen is being
        // edited. The earlier brush is put back afterwards, so later drawing in this context is
        // not hatched.
        const DcBrush previous = dc->SelectBrush(DcBrush::Hatched(DcBrush::HS_FDIAGONAL, back));
        dc->Rectangle(GetRect());
        dc->SelectBrush(previous);
        return;
    }
    // The control paints itself, so in run time Draw only sees to it that one exists. Without an
    // active view none is made, and the next Draw tries again.
    if (!control_)
        CreateControl();
}

void Tav_Edit::CreateControl()
{
    CVitrel2View* view = CVitrel2View::GetActiveView();
    if (!view)
        return;
    auto* control = new KolorEdit(view);
    control->SetColors(background_, textColour_);
    control->CreateBrush();
    KolorEdit::Style style;
    style.frame = frame_;
    style.password = password_ != 0;
    // Password wins over multi-line, and the scroll bars follow the result: with password_,
    // multiLine_ and vScrollBar_ all 1 the control is a single line without bars.
    style.multiLine = multiLine_ && !password_;
    style.verticalBar = style.multiLine && vScrollBar_;
    style.horizontalBar = style.multiLine && hScrollBar_;
    style.autoHScroll = autoHScroll_ != 0;
    style.autoVScroll = autoVScroll_ != 0;
    style.lowerCase = lowerCase_ != 0;
    // Lower case wins when both case flags are set.
    style.upperCase = !lowerCase_ && upperCase_;
    style.alignment = alignment_;
    // Zero and negative lengths are both passed on as 0.
    style.maxLength = maxLength_ > 0 ? maxLength_ : 0;
    control->SetStyle(style);
    control->setGeometry(GetRect().NormalizedRect().ToQRect());
    QFont font;
    if (KolorEdit::FontOf(font_, font))
        control->setFont(font);
    // The first text is set before the signals are connected, so it reaches neither OnControlFocus
    // nor OnControlChange. Keeping it in text_ saves the next Update from setting it again.
    if (AddressSpace* values = ElementHost::Current().PointValues(); values && point_ >= 0) {
        QString text;
        if (values->GetValueText(point_, text)) {
            control->SetText(text);
            text_ = text;
        }
    }
    // The notifications go to the view by the control id, which finds the element that owns it.
    const int id = GetId();
    // The lambdas hold the id and not this, because the element may be gone when a signal arrives.
    // Qt drops the connections when the context object is destroyed.
    QObject* context = view->ControlContext();
    QObject::connect(control, &KolorEdit::FocusGained, context, [view, id] { view->OnControlFocus(id, 1); });
    QObject::connect(control, &KolorEdit::FocusLost, context, [view, id] { view->OnControlFocus(id, 0); });
    QObject::connect(control, &KolorEdit::TextChanged, context, [view, id] { view->OnControlChange(id); });
    control->show();
    control->update();
    control_ = control;
}

// Ends the control's life and resets everything that described the operator's work in it. It may
// be called with no control, and the destructor, Assign, Load and the editor's Draw rely on that.
void Tav_Edit::ReleaseControl()
{
    if (control_)
        control_->Release();
    control_ = nullptr;
    hasFocus_ = 0;
    edited_ = false;
    retaking_ = false;
    storing_ = false;
}

void Tav_Edit::DropFocus()
{
    if (control_)
        control_->DropFocus();
    // The flags are cleared after the control has dropped the focus, so whatever a notification
    // sets during that call, the field ends unfocused and with no entry pending. storing_ is left
    // alone, since a store may still be waiting under its message box.
    hasFocus_ = 0;
    edited_ = false;
    retaking_ = false;
}

void Tav_Edit::Update(CVitrel2View* view, int hint)
{
    // Printing leaves the control as it is; DrawAsDisplay fetches its own values.
    if (!control_ || hint == CVitrel2View::HINT_DRUK)
        return;
    ElementHost& host = ElementHost::Current();
    AddressSpace* values = host.PointValues();
    SetRect(GetRect().NormalizedRect());
    const COLORREF keptColour = textColour_;
    int changed = 0;
    if (animations_.Get() && values) {
        AnimEffect effect;
        // The evaluation starts from the present colour and visibility and its result is written
        // back, so a list that changes nothing keeps both.
        effect.colour = textColour_;
        effect.visible = IsVisible();
        changed = animations_.Eval(*values, effect);
        textColour_ = effect.colour;
        SetVisible(effect.visible);
        if (!IsVisible()) {
            if (control_->isVisible()) {
                // The focus is given up before hiding, so the keyboard does not stay with a field
                // the operator cannot see. shown_ at 0 then makes CanTakeFocus refuse it.
                DropFocus();
                control_->hide();
            }
            shown_ = 0;
            return;
        }
        control_->show();
    }
    shown_ = 1;

    if (inactivePoint_ >= 0 && values) {
        const int32_t value = values->GetValue(inactivePoint_);
        // A value above 0 locks the field and a value below 1 frees it. The test of the control's
        // state means the focus is dropped only at the change, not on each refresh.
        if (value > 0 && control_->isEnabled()) {
            DropFocus();
            control_->setEnabled(false);
        } else if (value < 1 && !control_->isEnabled()) {
            control_->setEnabled(true);
        }
    }
    // The operator's typing is not overwritten.
    if ((hasFocus_ || storing_) && control_->isEnabled()) {
        if (hint == CVitrel2View::HINT_PELNY)
            control_->update();
        return;
    }

    control_->SetColors(background_, textColour_);
    control_->CreateBrush();
    if (textColour_ != keptColour)
        changed = 1;
    if (values && point_ >= 0) {
        QString text;
        // Only a text that differs from the last one is set, so an unchanged value costs no
        // repaint. When the point gives no text, the control keeps the old one.
        if (values->GetValueText(point_, text) && text != text_) {
            control_->SetText(text);
            text_ = text;
            changed = 1;
        }
    }
    // These two hints repaint the control whether or not anything changed; otherwise a changed
    // colour, text or animation also invalidates the field's rectangle in the view.
    if (hint == CVitrel2View::HINT_PELNY || hint == CVitrel2View::HINT_BEZ_RYSOWANIA) {
        SetVisible(1);
        control_->update();
    } else if (changed) {
        control_->update();
        host.Invalidate(view, GetRect(), true);
    }
}

void Tav_Edit::DrawAsDisplay(Dc* dc, int hint)
{
    if (!dc)
        return;
    AddressSpace* values = ElementHost::Current().PointValues();
    if (point_ >= 0 && values) {
        QString text;
        // When the point gives no text, the last known text_ is printed.
        if (values->GetValueText(point_, text))
            text_ = text;
    }
    if (animations_.Get() && values) {
        AnimEffect effect;
        effect.colour = textColour_;
        effect.visible = IsVisible();
        animations_.Eval(*values, effect);
        SetVisible(effect.visible);
        if (!IsVisible())
            return;
    }
    // The display is given no point, so it shows the text handed to it as typed text instead of
    // fetching a value. It lives only for this one drawing.
    Tav_Disp display;
    display.SetRect(GetRect());
    display.SetAlignment(DisplayAlignment(alignment_));
    display.SetBackColour(background_);
    display.SetTextColour(textColour_);
    display.SetTypedText(text_);
    display.SetFrame(frame_);
    display.SetFont(font_);
    display.Draw(dc, hint);
}

// ---------------------------------------------------------------- run-time control

KolorEdit* Tav_Edit::Control() const
{
    return control_.data();
}

// Combines the last Update's result in shown_ with a fresh reading of the inactive point, so a
// point that has just risen above 0 refuses the focus before Update has locked the control.
int Tav_Edit::CanTakeFocus() const
{
    if (!shown_)
        return 0;
    if (inactivePoint_ >= 0) {
        AddressSpace* values = ElementHost::Current().PointValues();
        if (values && values->GetValue(inactivePoint_) > 0)
            return 0;
    }
    if (!control_)
        return 0;
    return control_->isEnabled() ? 1 : 0;
}

void Tav_Edit::SetFocus()
{
    if (!control_)
        return;
    // With the whole text selected, the first key typed replaces the old value.
    control_->SelectAll();
    control_->setFocus(Qt::OtherFocusReason);
}

void Tav_Edit::Paste()
{
    // The editing commands act only while this field holds the focus, so a command sent to several
    // fields changes just the one being typed in.
    if (hasFocus_ && control_)
        control_->Paste();
}

void Tav_Edit::Cut()
{
    if (hasFocus_ && control_)
        control_->Cut();
}

void Tav_Edit::Copy()
{
    if (hasFocus_ && control_)
        control_->Copy();
}

void Tav_Edit::Undo()
{
    if (hasFocus_ && control_ && control_->CanUndo())
        control_->Undo();
}

void Tav_Edit::Clear()
{
    if (hasFocus_ && control_)
        control_->Clear();
}

void Tav_Edit::OnKey(int virtualKey)
{
    if (hasFocus_ && control_)
        control_->SendKey(virtualKey);
}

void Tav_Edit::RunAction(const Tav_Akcja& action)
{
    // The list runs from a copy: the action may replace the screen and this element with it.
    Tav_Akcja copy(action);
    copy.Run(0, 0, KLIK_DOWOLNY);
}

void Tav_Edit::OnEditChange()
{
    // busy_ stops re-entry: the date filter sets the control's text, and a change reported from
    // inside that must not start the filter or the action again.
    if (!hasFocus_ || busy_)
        return;
    busy_ = 1;
    // Only the operator's own change marks the entry as edited; OnFocus stores nothing without
    // that mark.
    if (control_ && !control_->ChangingByProgram())
        edited_ = true;
    if (dateMask_ && control_)
        ApplyDateMaskToControl();
    if (changeAction_) {
        // The weak pointer expires with this element. If the action replaced the screen, even
        // clearing busy_ would write into freed memory.
        const std::weak_ptr<int> alive = life_;
        RunAction(*changeAction_);
        if (alive.expired())
            return;
    }
    busy_ = 0;
}

// Losing the focus is what stores an entry. A field without a point, one not edited, or one whose
// text equals the point's text ends early, and then the focus-lost action does not run either. A
// refused entry brings the focus back, and the action still runs.
void Tav_Edit::OnFocus(int gained)
{
    hasFocus_ = gained ? 1 : 0;
    if (gained) {
        // Taking the focus back after a refused entry keeps the entry the operator's.
        if (!retaking_)
            edited_ = false;
        retaking_ = false;
        return;
    }
    if (point_ < 0 || !control_ || !edited_)
        return;
    AddressSpace* values = ElementHost::Current().PointValues();
    QString current;
    if (!values || !values->GetValueText(point_, current))
        return;
    // text_ takes the entry before it is stored, so Update later compares the point with what the
    // control shows. If "5" is entered and the point's text becomes "5.0", the next Update without
    // focus writes "5.0" into the control.
    text_ = control_->Text();
    if (text_ == current) {
        edited_ = false;
        return;
    }
    const std::weak_ptr<int> alive = life_;
    // A refusal shows its message (a modal box: the cycle goes on under it).
    storing_ = true;
    const int stored = ValueEntry::Store(*values, point_, text_);
    if (alive.expired())
        return;
    storing_ = false;
    if (stored) {
        edited_ = false;
    } else {
        // Both flags are set before SetFocus, because the focus notification may arrive during
        // that call. retaking_ then keeps edited_ at true, so leaving the field again repeats the
        // store.
        hasFocus_ = 1;
        retaking_ = true;
        SetFocus();
        if (alive.expired())
            return;
    }
    // Comes last because the action may destroy this element; no member may be used after it.
    if (focusLostAction_)
        RunAction(*focusLostAction_);
}

// ---------------------------------------------------------------- date filter

bool Tav_Edit::ApplyDateMask(QString& text, int& caret)
{
    const QString s = text;
    const int length = int(s.size());
    // A caret at the end of the text is outside the range and counts as 0; the length branch below
    // depends on this.
    const int k = caret >= 0 && caret < length ? caret : 0;
    QString t = s;
    int c = caret;
    bool changed = false;
    // Select (a, b) and replace by r, as the control does: the ends are held to the text.
    auto replace = [&](int a, int b, const QString& r) {
        const int n = int(t.size());
        a = std::clamp(a, 0, n);
        b = std::clamp(b, a, n);
        t = t.left(a) + r + t.mid(b);
        // The caret ends behind the inserted piece, so replacing a dash by a dash serves to step
        // over it.
        c = a + int(r.size());
        changed = true;
    };
    const int i1 = int(s.indexOf(QLatin1Char('-')));
    const int i2 = i1 < 0 ? -1 : int(s.indexOf(QLatin1Char('-'), i1 + 1));
    if (i1 < 0 || i2 < 0) {
        if (s.isEmpty())
            return false;
        if (s.at(0) == QLatin1Char('-')) {
            // The whole text is set: the caret goes to the start.
            t = QStringLiteral("--");
            c = 0;
            changed = true;
        } else {
            // With fewer than two dashes only the first character survives: "5" becomes "5--" with
            // the caret at 1.
            t = s.left(1) + QStringLiteral("--");
            c = 0;
            replace(0, 1, s.left(1));
        }
    } else if (i1 > 2) {
        if (k < 3) {
            // The first part is too long. "123-05-2024" with the caret at 1 loses the "2" and
            // gives "13-05-2024". With the caret at 2, "3-" is removed and the dash put back,
            // giving "12-05-2024" and caret 3.
            if (k == 2)
                replace(2, 4, QString());
            else
                replace(k, k + 1, QString());
            if (k == 2)
                replace(0, 2, s.left(2) + QLatin1Char('-'));
        } else {
            // The character was typed just before the dash: "123-05-2024" with the caret at 3
            // drops the "3" and keeps the caret behind the dash.
            replace(k - 1, k + 1, QStringLiteral("-"));
        }
    } else {
        // m is where the second dash stands when the middle part has two characters; a dash
        // further on means that part is too long.
        const int m = i1 + 3;
        if (i2 > m) {
            if (k <= m) {
                if (k == m)
                    replace(k, k + 2, QString());
                else
                    replace(k, k + 1, QString());
                // For "12-345-2024" with the caret at 5, the step above leaves "12-342024"; this
                // one turns the "4" into "4-", giving "12-34-2024" and caret 6.
                if (k == m)
                    replace(k - 1, k, QString(s.at(k - 1)) + QLatin1Char('-'));
            } else {
                replace(k - 1, k + 1, QStringLiteral("-"));
            }
        } else if (k == 2 && i1 == 2) {
            // Here and in the next branch the text stays the same and the caret moves over a dash,
            // for example from 2 to 3 in "12--".
            replace(2, 3, QStringLiteral("-"));
        } else if (k == i2 && i2 == m) {
            replace(k, k + 1, QStringLiteral("-"));
        } else if (length >= 11) {
            if (k > 0)
                replace(k, k + 1, QString());
            else
                replace(10, 11, QString());
        }
    }
    if (!changed)
        return false;
    text = t;
    caret = c;
    return true;
}

void Tav_Edit::ApplyDateMaskToControl()
{
    QString text = control_->Text();
    int caret = control_->CaretPosition();
    if (!ApplyDateMask(text, caret))
        return;
    // The text goes in before the caret, since the position refers to the new text.
    control_->SetText(text);
    control_->SetCaretPosition(caret);
}

// ---------------------------------------------------------------- editor

void Tav_Edit::FindPoint(ElementList& hits, int32_t address, int screen)
{
    // Unset points are -1, so a negative address would match fields that use no point.
    if (address < 0)
        return;
    // However many of the field's parts use the address, the field adds one hit.
    const bool uses = address == point_ || address == inactivePoint_ || animations_.UsesPoint(address)
                      || (changeAction_ && changeAction_->UsesPoint(address))
                      || (focusLostAction_ && focusLostAction_->UsesPoint(address));
    if (uses)
        AddScreenHit(hits, address, screen, GetRect().left, GetRect().top);
}

void Tav_Edit::VisitScriptRefs(const std::function<void(int32_t& script)>& visit)
{
    // The visitor receives references, so it can renumber the scripts inside the actions in place.
    if (changeAction_)
        changeAction_->VisitScriptRefs(visit);
    if (focusLostAction_)
        focusLostAction_->VisitScriptRefs(visit);
}

// ---------------------------------------------------------------- record

int Tav_Edit::Load(Archive& ar)
{
    // The record is gathered here first, so a failure part-way leaves the field and its control
    // untouched. Reading starts at the record version; the type code that Save writes first must
    // already have been consumed.
    EditRecord r;
    try {
        const int32_t version = ar.ReadInt32();
        r.rect = ScreenRecord::ReadRect(ar);
        r.frame = ar.ReadInt32();
        r.point = ar.ReadInt32();
        r.background = ar.ReadUInt32();
        r.maxLength = ar.ReadInt32();
        r.password = ar.ReadInt32();
        r.autoHScroll = ar.ReadInt32();
        r.autoVScroll = ar.ReadInt32();
        r.hScrollBar = ar.ReadInt32();
        r.vScrollBar = ar.ReadInt32();
        r.tabOrder = ar.ReadInt32();
        r.inactivePoint = ar.ReadInt32();
        r.alignment = ar.ReadInt32();
        r.reserved1 = ar.ReadInt32();
        r.multiLine = ar.ReadInt32();
        r.upperCase = ar.ReadInt32();
        r.lowerCase = ar.ReadInt32();
        r.reserved2 = ar.ReadInt32();
        r.animations.Read(ar, ar.ReadInt32(), GetFileVersion());
        // Each version adds to the end of the record: 101 has both actions, 102 also the date
        // mask, 103 also the font and text colour. A new field has to follow the same way, in Load
        // and Save alike.
        if (version > 100) {
            r.changeAction = ReadAction(ar);
            if (!r.changeAction)
                return 0;
            r.focusLostAction = ReadAction(ar);
            if (!r.focusLostAction)
                return 0;
        }
        if (version > 101)
            r.dateMask = ar.ReadInt32();
        if (version >= 103) {
            r.font = ScreenRecord::ReadFont(ar);
            r.textColour = ar.ReadUInt32();
        }
    } catch (const FileError&) {
        if (ScreenRecord::InScreenFile())
            throw;
        Prompt::Show(QStringLiteral("błąd odczytu: pole edycji"));
        return 0;
    }
    // The old control was built from the fields about to be replaced; the next run-time Draw
    // builds one from the new ones.
    ReleaseControl();
    SetRect(r.rect);
    frame_ = r.frame;
    point_ = r.point;
    background_ = r.background;
    maxLength_ = r.maxLength;
    password_ = r.password;
    autoHScroll_ = r.autoHScroll;
    autoVScroll_ = r.autoVScroll;
    hScrollBar_ = r.hScrollBar;
    vScrollBar_ = r.vScrollBar;
    tabOrder_ = r.tabOrder;
    inactivePoint_ = r.inactivePoint;
    alignment_ = r.alignment;
    reserved1_ = r.reserved1;
    multiLine_ = r.multiLine;
    upperCase_ = r.upperCase;
    lowerCase_ = r.lowerCase;
    reserved2_ = r.reserved2;
    animations_ = std::move(r.animations);
    changeAction_ = std::move(r.changeAction);
    focusLostAction_ = std::move(r.focusLostAction);
    dateMask_ = r.dateMask;
    font_ = r.font;
    textColour_ = r.textColour;
    return 1;
}

int Tav_Edit::Save(Archive& ar)
{
    // The newest record holds both actions, so missing ones are created empty before writing; Save
    // thereby changes the element itself.
    Tav_Akcja& change = GetChangeAction();
    Tav_Akcja& focusLost = GetFocusLostAction();
    try {
        const CRect& rect = GetRect();
        ar.WriteInt16(kTypeCode);
        ar.WriteInt32(kRecordVersion);
        ar.WriteInt32(rect.left);
        ar.WriteInt32(rect.top);
        ar.WriteInt32(rect.right);
        ar.WriteInt32(rect.bottom);
        ar.WriteInt32(frame_);
        ar.WriteInt32(point_);
        ar.WriteUInt32(background_);
        ar.WriteInt32(maxLength_);
        ar.WriteInt32(password_);
        ar.WriteInt32(autoHScroll_);
        ar.WriteInt32(autoVScroll_);
        ar.WriteInt32(hScrollBar_);
        ar.WriteInt32(vScrollBar_);
        ar.WriteInt32(tabOrder_);
        ar.WriteInt32(inactivePoint_);
        ar.WriteInt32(alignment_);
        ar.WriteInt32(reserved1_);
        ar.WriteInt32(multiLine_);
        ar.WriteInt32(upperCase_);
        ar.WriteInt32(lowerCase_);
        ar.WriteInt32(reserved2_);
        // The count goes before the list, because Load passes it to the list's Read.
        ar.WriteInt32(animations_.Count());
        animations_.Write(ar);
        // An action that fails ends the save with 0, and what was written before it stays in the
        // archive.
        if (!change.Save(ar) || !focusLost.Save(ar))
            return 0;
        ar.WriteInt32(dateMask_);
        font_.Write(ar);
        ar.WriteUInt32(textColour_);
        return 1;
    } catch (const FileError&) {
        return 0;
    }
}
