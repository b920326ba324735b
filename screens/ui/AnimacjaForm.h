#pragma once
#include "core/Adres.h"
#include "core/ElementList.h"
#include "platform/DcTypes.h"
#include "screens/Tav_Anim.h"
#include <QString>
#include <QStringList>
#include <cstdint>

class AddressSpace;
class QWidget;

// What the animation dialog does to an element's list of conditions, without its widgets.
//
// The dialog works on copies (the working list) and one condition being edited; it writes the
// working list back into the element's list on OK. "Zmień" takes an entry for change and "wstaw"
// puts the edited condition back in its place; until then the list commands are refused. Changes
// to the edited condition not yet put into the list are asked about before they are lost.
class AnimacjaForm {
public:
    // Mode flags: what the dialog shows of a condition.
    enum ModeFlag : int {
        kText = 1,      // the text field
        kChoose = 2,    // "Wybierz"
        kColour = 4,    // the colour button
        kPicture = 8,   // the text is a picture file, chosen with "Wybierz"
        kDefaultMode = kText | kChoose | kColour,
    };
    static constexpr int kMaxText = 255;

    // The fields of the edited condition that the dialog takes before storing it.
    struct Fields {
        QString text;
        bool drawFlag = true;
        bool blink = false;
        int32_t value1 = 0;
        int32_t value2 = 0;
    };

    AnimacjaForm() = default;
    AnimacjaForm(const AnimacjaForm&) = delete;
    AnimacjaForm& operator=(const AnimacjaForm&) = delete;

    void SetMode(int mode) { mode_ = mode; }
    int Mode() const { return mode_; }
    bool ShowsText() const { return mode_ & kText; }
    bool ShowsChoose() const { return mode_ & kChoose; }
    bool ShowsColour() const { return mode_ & kColour; }
    bool ChoosesPicture() const { return mode_ & kPicture; }

    // Opening: the working list takes a copy of each of the element's conditions; the edited one
    // is a default condition. False without a list: the dialog ends as cancelled.
    bool Open(ElementList* elementList);

    const Tav_Anim& Edited() const { return edited_; }
    const ElementList& Working() const { return working_; }
    int Count() const { return working_.Count(); }
    // One line per working condition.
    QStringList Lines(AddressSpace* values) const;

    bool IsEditing() const { return editing_; }
    bool IsChanged() const { return changed_; }
    bool IsStored() const { return stored_; }

    // ---- The edited condition (each marks it changed) ----
    // The next operator code, 7 wrapping to 0.
    void StepOperator1();
    void StepOperator2();
    void ToggleAnd();
    // A pick's answer; a cancelled pick (-1) keeps the point.
    void PickPoint(Adres point);
    void SetColour(COLORREF colour);
    // The engineer typed into the text or value fields or clicked a check box.
    void FieldEdited() { changed_ = true; }
    // A picture chosen with "Wybierz".
    void SetPicture(const QString& name);

    // ---- Storing (each takes the fields first; false when refused while editing) ----
    // "na koniec" / "na początek": a copy of the edited condition at the end / the head.
    bool AddToEnd(const Fields& fields);
    bool AddToFront(const Fields& fields);
    // "wstaw": the edited condition back into the entry taken for change.
    bool Insert(const Fields& fields);

    // ---- List commands (refused while editing, and for a row that is not there) ----
    // "Zmień": the entry becomes the edited condition, after the question when there are changes
    // (No keeps everything).
    bool Change(int row, QWidget* parent = nullptr);
    // "Usuń": no question.
    bool Delete(int row);
    // "W górę" / "W dół": the row the entry moved to, or -1 when it did not move.
    int MoveUp(int row);
    int MoveDown(int row);

    // OK: after the question when there are changes; then the element's list takes a copy of
    // each working condition. True when the dialog closes.
    bool Ok(QWidget* parent = nullptr);
    // "Anuluj": closes at once when nothing was stored or changed, otherwise after the question;
    // the element's list is not touched.
    bool Cancel(QWidget* parent = nullptr);

    static QString LossQuestion();

private:
    int mode_ = kDefaultMode;
    ElementList* element_ = nullptr;
    ElementList working_;
    Tav_Anim edited_{Tav_Anim::kOldestVersion};
    int editRow_ = -1;
    bool editing_ = false;
    bool changed_ = false;
    bool stored_ = false;

    void Take(const Fields& fields);
    bool ConfirmLoss(QWidget* parent) const;
    Tav_Anim* At(int row) const;
};
