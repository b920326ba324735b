/*
 * Edits a list of conditions on copies, so the element's own list stays as it was until Ok. Open
 * fills the working list and resets the edited condition; the add and insert calls take the
 * dialog's fields into that condition and put a copy of it into the working list. editing_ locks
 * the list commands between Change and Insert, changed_ marks edits not yet stored, and stored_
 * remembers that something went into the working list.
 */
#include "screens/ui/AnimacjaForm.h"
#include "platform/Prompt.h"

bool AnimacjaForm::Open(ElementList* elementList)
{
    element_ = elementList;
    working_.Clear();
    edited_ = Tav_Anim(Tav_Anim::kOldestVersion);
    editRow_ = -1;
    editing_ = changed_ = stored_ = false;
    if (!element_)
        return false;
    // The cast relies on the list holding Tav_Anim entries only; another element type in it would
    // be undefined behaviour.
    for (Tav_Element* item : *element_)
        working_.AddTail(new Tav_Anim(*static_cast<Tav_Anim*>(item)));
    return true;
}

QStringList AnimacjaForm::Lines(AddressSpace* values) const
{
    QStringList lines;
    for (Tav_Element* item : working_)
        lines << static_cast<const Tav_Anim*>(item)->Describe(values);
    return lines;
}

Tav_Anim* AnimacjaForm::At(int row) const
{
    int i = 0;
    for (Tav_Element* item : working_) {
        if (i++ == row)
            return static_cast<Tav_Anim*>(item);
    }
    return nullptr;
}

void AnimacjaForm::StepOperator1()
{
    edited_.SetOperator1((edited_.GetOperator1() + 1) % LICZBA_OPERATOROW);
    changed_ = true;
}

void AnimacjaForm::StepOperator2()
{
    edited_.SetOperator2((edited_.GetOperator2() + 1) % LICZBA_OPERATOROW);
    changed_ = true;
}

void AnimacjaForm::ToggleAnd()
{
    edited_.SetAnd(edited_.GetAnd() ? 0 : 1);
    changed_ = true;
}

void AnimacjaForm::PickPoint(Adres point)
{
    if (point < 0)
        return;
    edited_.SetPoint(point);
    changed_ = true;
}

void AnimacjaForm::SetColour(COLORREF colour)
{
    edited_.SetColour(colour);
    changed_ = true;
}

void AnimacjaForm::SetPicture(const QString& name)
{
    edited_.SetText(name.left(kMaxText));
    changed_ = true;
}

// Point, operators, the and flag and colour are not taken here, because their own setters have
// already written them to edited_.
void AnimacjaForm::Take(const Fields& fields)
{
    edited_.SetText(fields.text.left(kMaxText));
    edited_.SetDrawFlag(fields.drawFlag ? 1 : 0);
    edited_.SetBlink(fields.blink ? 1 : 0);
    edited_.SetValue1(fields.value1);
    edited_.SetValue2(fields.value2);
}

bool AnimacjaForm::AddToEnd(const Fields& fields)
{
    if (editing_)
        return false;
    Take(fields);
    working_.AddTail(new Tav_Anim(edited_));
    changed_ = false;
    stored_ = true;
    return true;
}

bool AnimacjaForm::AddToFront(const Fields& fields)
{
    if (editing_)
        return false;
    Take(fields);
    working_.InsertBefore(new Tav_Anim(edited_), 0);
    changed_ = false;
    stored_ = true;
    return true;
}

bool AnimacjaForm::Insert(const Fields& fields)
{
    // editRow_ still names the entry taken by Change, since adding, deleting and moving are
    // refused while editing_ is set.
    Tav_Anim* entry = editing_ ? At(editRow_) : nullptr;
    if (!entry)
        return false;
    Take(fields);
    *entry = Tav_Anim(edited_);
    changed_ = false;
    stored_ = true;
    editing_ = false;
    return true;
}

bool AnimacjaForm::Change(int row, QWidget* parent)
{
    const Tav_Anim* entry = editing_ ? nullptr : At(row);
    if (!entry || !ConfirmLoss(parent))
        return false;
    edited_ = *entry;
    editRow_ = row;
    editing_ = true;
    changed_ = false;
    return true;
}

bool AnimacjaForm::Delete(int row)
{
    Tav_Anim* entry = editing_ ? nullptr : At(row);
    return entry && working_.Delete(entry) == 0;
}

int AnimacjaForm::MoveUp(int row)
{
    Tav_Anim* entry = editing_ || row < 1 ? nullptr : At(row);
    if (!entry)
        return -1;
    // Detach, not Delete, because the same object goes back in. Moving row 2 up inserts it before
    // row 1, whose old entry becomes row 2.
    working_.Detach(entry);
    working_.InsertBefore(entry, row - 1);
    return row - 1;
}

int AnimacjaForm::MoveDown(int row)
{
    Tav_Anim* entry = editing_ || row < 0 || row + 1 >= working_.Count() ? nullptr : At(row);
    if (!entry)
        return -1;
    // Once the entry is out, its follower stands at its row.
    working_.Detach(entry);
    // With A, B, C and row 0, the detach leaves B, C, and inserting after row 0 gives B, A, C.
    working_.InsertAfter(entry, row);
    return row + 1;
}

bool AnimacjaForm::Ok(QWidget* parent)
{
    if (!ConfirmLoss(parent))
        return false;
    if (element_) {
        // Fresh copies go in, so the element's list and working_ share no object. An entry still
        // taken for change goes back as it stands in the working list, without the edits held in
        // edited_.
        element_->Clear();
        for (Tav_Element* item : working_)
            element_->AddTail(new Tav_Anim(*static_cast<Tav_Anim*>(item)));
    }
    return true;
}

bool AnimacjaForm::Cancel(QWidget* parent)
{
    // Stored entries count here as well, because cancelling drops the whole working list, while
    // ConfirmLoss asks only about the edited condition.
    if (!stored_ && !changed_)
        return true;
    return Prompt::Show(LossQuestion(), Prompt::YesNo | Prompt::IconQuestion, QString(), parent) == Prompt::AnswerYes;
}

bool AnimacjaForm::ConfirmLoss(QWidget* parent) const
{
    if (!changed_)
        return true;
    return Prompt::Show(LossQuestion(), Prompt::YesNo | Prompt::IconQuestion, QString(), parent) == Prompt::AnswerYes;
}

QString AnimacjaForm::LossQuestion()
{
    return QStringLiteral("Wprowadzone zmiany zostaną utracone\nChcesz kontynuować ?");
}
