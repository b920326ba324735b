/*
 * Holds the state of the edit field's property dialog apart from the field. Open must come first:
 * it copies styles, parameters, colour and actions in. SetChecked then changes the boxes and keeps
 * dependent ones consistent, and Apply writes everything back in one go. Nothing is checked again
 * in Apply, so the box rules rest on SetChecked alone.
 */
#include "screens/ui/EditPropForm.h"
#include "core/AddressSpace.h"
#include "screens/Tav_Edit.h"

QString EditPropForm::BoxText(Box box)
{
    switch (box) {
    case AutoHScroll: return QStringLiteral("Przewijanie poziome");
    case AutoVScroll: return QStringLiteral("Przewijanie pionowe");
    case HScrollBar: return QStringLiteral("Przewijak poziomy");
    case VScrollBar: return QStringLiteral("Przewijak Pionowy");
    case MultiLine: return QStringLiteral("Wiele linii");
    case Password: return QStringLiteral("Hasło");
    case UpperCase: return QStringLiteral("Tylko duże litery");
    case LowerCase: return QStringLiteral("Tylko małe litery");
    case DateFilter: return QStringLiteral("Filtr daty");
    default: return QString();
    }
}

QString EditPropForm::ActionLineText(ActionLine line)
{
    // Any value but ChangeLine counts as the focus line, the same split that Action() makes.
    return line == ChangeLine ? QStringLiteral("Zmiana") : QStringLiteral("Strata fokusu");
}

bool EditPropForm::Open(Tav_Edit* field)
{
    if (!field)
        return false;
    // The styles are taken as the field has them, even when they break the rules of SetChecked.
    // Those rules apply only once a box is changed.
    const Tav_Edit::Styles s = field->GetStyles();
    checked_[AutoHScroll] = s.autoHScroll != 0;
    checked_[AutoVScroll] = s.autoVScroll != 0;
    checked_[HScrollBar] = s.hScrollBar != 0;
    checked_[VScrollBar] = s.vScrollBar != 0;
    checked_[MultiLine] = s.multiLine != 0;
    checked_[Password] = s.password != 0;
    checked_[UpperCase] = s.upperCase != 0;
    checked_[LowerCase] = s.lowerCase != 0;
    // The mask is held only as set or not set; Apply writes it as 1 or 0.
    checked_[DateFilter] = field->GetDateMask() != 0;
    const Tav_Edit::Params p = field->GetParams();
    alignment_ = p.alignment;
    inactivePoint_ = p.inactivePoint;
    maxLength_ = p.maxLength;
    reserved1_ = p.reserved1;
    tabOrder_ = p.tabOrder;
    background_ = field->GetBackground();
    change_.Assign(field->GetChangeAction());
    focusLost_.Assign(field->GetFocusLostAction());
    return true;
}

bool EditPropForm::IsEnabled(Box box) const
{
    switch (box) {
    case Password:
    case DateFilter:
        return true;
    default:
        return !checked_[Password];
    }
}

void EditPropForm::SetChecked(Box box, bool on)
{
    // The range check protects the array, since BoxCount is itself a value of Box. A box that is
    // disabled by the password box keeps its state.
    if (box < 0 || box >= BoxCount || !IsEnabled(box))
        return;
    checked_[box] = on;
    switch (box) {
    case Password:
        if (on) {
            // The boxes are cleared directly because SetChecked would refuse them: Password is
            // already ticked at this point, so IsEnabled gives false for each. Clearing Password
            // later does not bring their old ticks back.
            for (Box held : {MultiLine, AutoHScroll, AutoVScroll, HScrollBar, VScrollBar, UpperCase, LowerCase})
                checked_[held] = false;
        }
        break;
    case UpperCase:
        // The two letter cases exclude each other, but both may be off.
        if (on)
            checked_[LowerCase] = false;
        break;
    case LowerCase:
        if (on)
            checked_[UpperCase] = false;
        break;
    case AutoVScroll:
        if (on)
            checked_[MultiLine] = true;
        break;
    case HScrollBar:
        // A scroll bar brings along what it depends on. Ticking HScrollBar on an empty form leaves
        // HScrollBar, MultiLine and AutoHScroll ticked.
        if (on)
            checked_[MultiLine] = checked_[AutoHScroll] = true;
        break;
    case VScrollBar:
        if (on)
            checked_[MultiLine] = checked_[AutoVScroll] = true;
        break;
    case MultiLine:
        // Clearing this box undoes the same dependency from the other side. AutoHScroll is left
        // alone, as it does not require several lines.
        if (!on)
            checked_[HScrollBar] = checked_[VScrollBar] = checked_[AutoVScroll] = false;
        break;
    case AutoHScroll:
        if (!on)
            checked_[HScrollBar] = false;
        break;
    default:
        break;
    }
}

QString EditPropForm::InactiveText(AddressSpace* values) const
{
    if (inactivePoint_ < 0 || !values)
        return QStringLiteral("...");
    const QString name = values->GetAddrName(inactivePoint_);
    return name.isEmpty() ? QStringLiteral("...") : name;
}

void EditPropForm::Apply(Tav_Edit& field) const
{
    // The values are matched by position, so their order must follow that of Params. Several are
    // plain integers, and a swap would compile unnoticed.
    field.SetParams({alignment_, inactivePoint_, maxLength_, reserved1_, tabOrder_});
    Tav_Edit::Styles s;
    s.autoHScroll = checked_[AutoHScroll];
    s.autoVScroll = checked_[AutoVScroll];
    s.hScrollBar = checked_[HScrollBar];
    s.vScrollBar = checked_[VScrollBar];
    s.multiLine = checked_[MultiLine];
    s.password = checked_[Password];
    s.upperCase = checked_[UpperCase];
    s.lowerCase = checked_[LowerCase];
    field.SetStyles(s);
    field.SetBackground(background_);
    field.SetDateMask(checked_[DateFilter] ? 1 : 0);
    field.SetChangeAction(change_);
    field.SetFocusLostAction(focusLost_);
}
