#pragma once
#include "core/Adres.h"
#include "core/Tav_Element.h"
#include "platform/DcTypes.h"
#include <QString>
#include <cstdint>
#include <functional>

class AddressSpace;
class Archive;
class QWidget;

// What an operator action does (the stored number).
enum RodzajAkcji : int32_t {
    AKCJA_PLANSZA = 0,   // change the screen (point field = screen file number)
    AKCJA_ZERUJ = 1,
    AKCJA_USTAW_1 = 2,
    AKCJA_NEGACJA = 3,
    AKCJA_EDYCJA = 4,    // argument: maximum text length for a text address
    AKCJA_PLUS_1 = 5,
    AKCJA_MINUS_1 = 6,
    AKCJA_USTAW = 7,     // argument: the value to set
    AKCJA_SKRYPT = 8,    // point field = script index
    AKCJA_Z_LISTY = 9,   // argument: text list id
};

// One operator action, an item of the action list of an action area (Tav_Akcja).
//
// Actions reach the program through the active ElementHost (project values, screens, scripts, text
// lists, journal). A value-changing action stores only into an address that takes a value (a point
// of the table, a channel's status, a block's error count: ValueEntry::TakesValue) and only through
// the address space's SetValue, which also hands a device point to its device; each value it
// stores leaves one journal line. Any other address makes the action do nothing.
class TagAkcja : public Tav_Element {
public:
    static constexpr int kKindCount = 10;
    // The command of the first entry of the text-list pop-up; entry i has this + i.
    static constexpr int ID_LISTA_PIERWSZY = 32902;
    // A maximum text length above this takes the multi-line text dialog.
    static constexpr int kOneLineMaxLength = 127;

    TagAkcja() = default;
    TagAkcja(int32_t point, int32_t kind, int32_t argument, const QString& text);
    // Copies kind, point, argument and text (the dialog key is not copied).
    TagAkcja(const TagAkcja& other);
    TagAkcja& operator=(const TagAkcja&) = delete;
    ~TagAkcja() override = default;

    void Get(int32_t& point, int32_t& kind, int32_t& argument, QString& text) const;
    void Set(int32_t point, int32_t kind, int32_t argument, const QString& text);
    int32_t GetPoint() const { return point_; }
    int32_t GetKind() const { return kind_; }
    int32_t GetArgument() const { return argument_; }
    const QString& GetText() const { return text_; }

    // The address the action uses, for the point-reference search: -1 for a screen change and a
    // script (their point field is no address).
    int32_t GetPointRef() const;
    // A script action offers its script position (the point field) to the visitor.
    void VisitScriptRef(const std::function<void(int32_t& script)>& visit);

    // Record: kind, point, argument (int32 each), the text line, reserved int32 (0). The archive's
    // FileError passes to the record of the action area that holds the action.
    int Load(Archive& ar);
    int Save(Archive& ar);

    // Carries the action out for a click at (x, y) of the view on the element whose rectangle is
    // given (the text dialog opens at its top-left corner). 0 stops the rest of the list: a screen
    // change (after which the element that ran the list is gone) or a cancelled entry dialog.
    // Anything else, done or refused, gives 1.
    int Execute(int x, int y, const CRect& rect);
    // The text-list pop-up of AKCJA_Z_LISTY at (x, y) of the view: one entry per item of the text
    // list whose id is the argument, the one whose value is the point's checked. 1 when an entry
    // was chosen and its value stored; 0 when nothing was shown, nothing chosen or nothing stored.
    int PickFromList(int x, int y);
    // "Ustawiono wartość ( <text> ) <name> = <value>" to the journal, when its option is on.
    void LogChange() const;
    // The one-line description of the action dialog's list:
    // "ustaw = 1.5, argument: punkt_7, [Zadana]"; "brak parametru" without a point or a kind.
    void Describe(QString& text) const;
    QString Describe() const;

    // Names of the kinds: in the one-line description, and in the action dialog's kind list.
    static QString DescriptionName(int32_t kind);
    static QString DialogName(int32_t kind);

    // Ties the action dialog's list-box lines to actions; not stored, not copied.
    int32_t GetDialogKey() const { return dialogKey_; }
    void SetDialogKey(int32_t key) { dialogKey_ = key; }

private:
    // The value stored through SetValue and the journal line; false when the address takes no
    // value or the store was refused.
    bool Store(AddressSpace& values, int32_t value) const;
    // +1 (delta 1) or -1 within the point's limits.
    void Step(AddressSpace& values, int delta) const;
    // AKCJA_EDYCJA: the text or the value dialog.
    int EditEntry(AddressSpace& values, const CRect& rect) const;

    int32_t kind_ = -1;
    int32_t point_ = -1;
    int32_t argument_ = 0;
    QString text_;
    int32_t dialogKey_ = 0;
};
