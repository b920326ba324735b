#pragma once
#include "core/Adres.h"
#include "platform/DcTypes.h"
#include "screens/Tav_Akcja.h"
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

class AddressSpace;
class Tav_Edit;

// What the edit field's dialog "Własności Pola Edycji" does, without its widgets: the fields taken
// from the field, how the boxes of "Typ:" hold one another, and what OK writes back.
//
// The dialog works on copies, the two actions included; Cancel leaves the field as it was.
class EditPropForm {
public:
    // The boxes of "Typ:", in the dialog's order.
    enum Box : int {
        AutoHScroll,   // "Przewijanie poziome"
        AutoVScroll,   // "Przewijanie pionowe"
        HScrollBar,    // "Przewijak poziomy"
        VScrollBar,    // "Przewijak Pionowy"
        MultiLine,     // "Wiele linii"
        Password,      // "Hasło"
        UpperCase,     // "Tylko duże litery"
        LowerCase,     // "Tylko małe litery"
        DateFilter,    // "Filtr daty"
        BoxCount
    };
    // The lines of "Akcja gdy:".
    enum ActionLine : int { FocusLostLine, ChangeLine, ActionLineCount };

    static QString BoxText(Box box);
    static QString ActionLineText(ActionLine line);

    // Without a field the dialog ends as cancelled (false). The field gets empty actions where it
    // had none; the form keeps copies of them.
    bool Open(Tav_Edit* field);

    bool IsChecked(Box box) const { return checked_[box]; }
    // Boxes that "Hasło" holds are disabled while it is ticked.
    bool IsEnabled(Box box) const;
    // The engineer ticked or cleared a box; the boxes it holds follow.
    void SetChecked(Box box, bool on);

    Adres InactivePoint() const { return inactivePoint_; }
    void SetInactivePoint(Adres point) { inactivePoint_ = point; }
    // What the point button shows: the point's name, "..." without one.
    QString InactiveText(AddressSpace* values) const;
    int32_t Alignment() const { return alignment_; }
    void SetAlignment(int32_t alignment) { alignment_ = alignment; }
    int32_t MaxLength() const { return maxLength_; }
    void SetMaxLength(int32_t length) { maxLength_ = length; }
    int32_t TabOrder() const { return tabOrder_; }
    void SetTabOrder(int32_t order) { tabOrder_ = order; }
    COLORREF Background() const { return background_; }
    void SetBackground(COLORREF colour) { background_ = colour; }
    // The copy of the line's action, which the action dialog edits.
    Tav_Akcja& Action(ActionLine line) { return line == ChangeLine ? change_ : focusLost_; }

    // OK: the parameters (the reserved word unchanged), the eight style flags, the background, the
    // date filter, and copies of both actions.
    void Apply(Tav_Edit& field) const;

private:
    std::array<bool, BoxCount> checked_ {};
    Adres inactivePoint_ = -1;
    int32_t alignment_ = 0;
    int32_t maxLength_ = -1;
    int32_t reserved1_ = -1;
    int32_t tabOrder_ = 0;
    COLORREF background_ = 0xFFFFFF;
    Tav_Akcja change_;
    Tav_Akcja focusLost_;
};
