#pragma once
#include "core/Tav_Element.h"
#include <QString>
#include <cstdint>

class Archive;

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
class TagAkcja : public Tav_Element {
public:
    static constexpr int kKindCount = 10;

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

    // Record: kind, point, argument (int32 each), the text line, reserved int32 (0). The archive's
    // FileError passes to the record of the action area that holds the action.
    int Load(Archive& ar);
    int Save(Archive& ar);

    // Carries the action out for a click at (x, y) in the given rectangle; 0 stops the rest of the
    // list. Stand-in until the screens subsystem lands: the action's effect on values, screens,
    // scripts and entry dialogs is not carried out yet and the list goes on (1).
    int Execute(int x, int y, int left, int top, int right, int bottom);

    // Names of the kinds: in the one-line description, and in the action dialog's kind list.
    static QString DescriptionName(int32_t kind);
    static QString DialogName(int32_t kind);

    // Ties the action dialog's list-box lines to actions; not stored, not copied.
    int32_t GetDialogKey() const { return dialogKey_; }
    void SetDialogKey(int32_t key) { dialogKey_ = key; }

private:
    int32_t kind_ = -1;
    int32_t point_ = -1;
    int32_t argument_ = 0;
    QString text_;
    int32_t dialogKey_ = 0;
};
