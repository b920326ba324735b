#pragma once
#include "core/Adres.h"
#include "core/ElementList.h"
#include <QString>
#include <cstdint>
#include <vector>

class ElementHost;
class Tav_Akcja;
class TagAkcja;

// What the action dialog (XAkcja) does to an action area, without its widgets.
//
// The dialog works on copies: a working list of the area's actions, each tied to its list-box line
// by a key handed out from 0, and one action being built from the fields (kind, point field,
// argument, text). "Wstaw" appends the built action, or after "Zmień" puts it back in the place of
// the action taken for change; while one is taken, the list commands do nothing. OK writes the
// working list, the trigger, the level, the Tab key flag, the hint and the condition into the area;
// Cancel leaves the area as it was.
//
// Names, formats, screens, scripts and text lists come from the host given.
class AkcjaForm {
public:
    static constexpr int kMaxText = 195;
    static constexpr int kMaxHint = 80;
    static constexpr int kMaxConditionChars = 8;
    static constexpr int kMinLevel = 0;
    static constexpr int kMaxLevel = 101;
    // The value field is read up to this many characters.
    static constexpr int kValueFieldChars = 20;
    // The largest maximum text length of an edit action.
    static constexpr int kMaxTextLength = 32767;

    // What "Argument" opens for the kind.
    enum Picker { kNoPicker, kScreenPicker, kScriptPicker, kPointPicker };

    // One line of the list box.
    struct Line {
        QString text;
        int32_t key = 0;
        bool operator==(const Line&) const = default;
    };

    // The area's own fields as the dialog shows them on OK.
    struct Settings {
        int32_t level = 100;
        bool doubleClick = false;
        bool tabKey = false;
        QString hint;
        QString value1;
        QString value2;
    };

    explicit AkcjaForm(ElementHost& host);
    AkcjaForm(const AkcjaForm&) = delete;
    AkcjaForm& operator=(const AkcjaForm&) = delete;

    // Opening: the working list from the area's actions, the condition and the settings from the
    // area. False without an area: the dialog ends as cancelled.
    bool Open(Tav_Akcja* area);
    Tav_Akcja* Area() const { return area_; }

    // ---- the working list ----
    std::vector<Line> Lines() const;
    int Count() const { return working_.Count(); }
    // The line of the key; -1 when no action has it.
    int RowOfKey(int32_t key) const;
    const ElementList& Working() const { return working_; }

    // ---- the action being built ----
    int32_t Kind() const { return kind_; }
    Adres Point() const { return point_; }
    int32_t Argument() const { return argument_; }
    const QString& Text() const { return text_; }
    // The read-only name field, the value field, and what is enabled.
    const QString& NameText() const { return name_; }
    const QString& ValueText() const { return value_; }
    bool ValueEnabled() const { return valueEnabled_; }
    bool ListButtonEnabled() const { return listButton_; }
    bool IsEditing() const { return editing_; }
    int32_t EditedKey() const { return editKey_; }

    // The kind combo box: the value field emptied and enabled for "ustaw = ?" (or a text address),
    // "Wartość" enabled for "z listy".
    void SelectKind(int32_t kind);
    Picker ArgumentPicker() const;
    // The pickers' answers after OK: a screen's file number, a script's index, an address.
    void TakeScreen(int screen);
    void TakeScript(int index);
    void TakePoint(Adres address);
    // "Wartość": the chosen text list's id.
    void TakeTextList(int32_t id);

    // "Wstaw" with the value field and the text field. The argument: "ustaw = ?" on a point reads
    // the value field in the point's format; a text address reads it as the maximum text length;
    // "z listy" keeps the chosen list; anything else takes 0. False, with the message for the value
    // field, when the value field cannot be read.
    bool Insert(const QString& valueField, const QString& text, QString& message);
    // "Zmień" (or a double click) on a line: its action goes to the fields; the list is locked
    // until "Wstaw". False for a key no action has.
    bool Change(int32_t key);
    // "Usuń", "W górę", "W dół" on a line (nothing while an action is taken for change): true when
    // the list changed.
    bool Delete(int32_t key);
    bool MoveUp(int32_t key);
    bool MoveDown(int32_t key);

    // ---- the condition ----
    Adres ConditionPoint() const { return condPoint_; }
    int Operator1() const { return op1_; }
    int Operator2() const { return op2_; }
    int Combine() const { return combine_; }
    // The "..." button: the point's name, or "..." without a point.
    QString ConditionPointText() const;
    // The values as the edits open: in the condition point's format; empty without a point.
    QString Value1Text() const;
    QString Value2Text() const;
    void StepOperator1();
    void StepOperator2();
    void ToggleCombine();
    // The picker's answer; -1 (cancelled) removes the condition.
    void TakeConditionPoint(Adres address);

    // OK: false, with the message and which value edit (1 or 2) it is about, when a condition
    // value cannot be read in the condition point's format (an empty edit reads as 0).
    bool Accept(const Settings& settings, QString& message, int& badValue);

private:
    ElementHost& host_;
    Tav_Akcja* area_ = nullptr;
    ElementList working_;
    int32_t nextKey_ = 0;

    int32_t kind_ = -1;
    Adres point_ = -1;
    int32_t argument_ = 0;
    QString text_;
    QString name_;
    QString value_;
    bool valueEnabled_ = true;
    bool listButton_ = false;
    bool editing_ = false;
    int32_t editKey_ = -1;

    Adres condPoint_ = -1;
    int32_t op1_ = 0;
    int32_t op2_ = 0;
    int32_t combine_ = 0;
    int32_t value1_ = 0;
    int32_t value2_ = 0;

    TagAkcja* ActionOfKey(int32_t key) const;
    QString AddressName(Adres address) const;
    int FormatOf(Adres address) const;
    QString PointFieldName() const;
};
