/*
 * Holds the state behind editing an area's actions and its condition. Open copies the area's
 * actions into a working list, and the editing methods change only that list and the fields of the
 * action being built. Change loads a line into those fields, and the next Insert writes it back
 * instead of appending. The area itself is changed only by Accept, once the condition values are
 * readable.
 */
#include "screens/ui/AkcjaForm.h"
#include "core/AddressSpace.h"
#include "core/BazaDocument.h"
#include "core/FormatPkt.h"
#include "platform/DialogCheck.h"
#include "screens/ElementHost.h"
#include "screens/TagAkcja.h"
#include "screens/Tav_Akcja.h"
#include "screens/Tav_Anim.h"
#include "screens/ValueEntry.h"

AkcjaForm::AkcjaForm(ElementHost& host) : host_(host) {}

bool AkcjaForm::Open(Tav_Akcja* area)
{
    area_ = area;
    working_.Clear();
    nextKey_ = 0;
    if (!area_)
        return false;
    if (const ElementList* actions = area_->GetActions()) {
        for (Tav_Element* item : *actions) {
            auto* copy = new TagAkcja(*static_cast<TagAkcja*>(item));
            // The key names a line wherever it moves: three actions get 0, 1 and 2, and the next
            // one inserted gets 3.
            copy->SetDialogKey(nextKey_++);
            working_.AddTail(copy);
        }
    }
    area_->GetCondition(condPoint_, op1_, op2_, combine_, value1_, value2_);
    return true;
}

std::vector<AkcjaForm::Line> AkcjaForm::Lines() const
{
    std::vector<Line> lines;
    for (Tav_Element* item : working_) {
        const auto* action = static_cast<const TagAkcja*>(item);
        lines.push_back({action->Describe(), action->GetDialogKey()});
    }
    return lines;
}

int AkcjaForm::RowOfKey(int32_t key) const
{
    int row = 0;
    for (Tav_Element* item : working_) {
        if (static_cast<const TagAkcja*>(item)->GetDialogKey() == key)
            return row;
        ++row;
    }
    return -1;
}

TagAkcja* AkcjaForm::ActionOfKey(int32_t key) const
{
    for (Tav_Element* item : working_) {
        auto* action = static_cast<TagAkcja*>(item);
        if (action->GetDialogKey() == key)
            return action;
    }
    return nullptr;
}

QString AkcjaForm::AddressName(Adres address) const
{
    BazaDocument* project = host_.Project();
    return project && address >= 0 ? project->Values().GetAddrName(address) : QString();
}

int AkcjaForm::FormatOf(Adres address) const
{
    BazaDocument* project = host_.Project();
    // Without an open project there is no point to ask, so values are treated as whole numbers.
    return project ? project->Values().GetFormat(address) : FORMAT_CALKOWITY;
}

// ---- the action being built ----

void AkcjaForm::SelectKind(int32_t kind)
{
    kind_ = kind;
    value_.clear();
    // The point stays when the kind changes, so a text address chosen earlier still needs its
    // value field.
    valueEnabled_ = kind_ == AKCJA_USTAW || AddressSpace::IsTextAddr(point_);
    listButton_ = kind_ == AKCJA_Z_LISTY;
}

AkcjaForm::Picker AkcjaForm::ArgumentPicker() const
{
    if (kind_ < 0 || kind_ >= TagAkcja::kKindCount)
        return kNoPicker;
    if (kind_ == AKCJA_PLANSZA)
        return kScreenPicker;
    if (kind_ == AKCJA_SKRYPT)
        return kScriptPicker;
    return kPointPicker;
}

void AkcjaForm::TakeScreen(int screen)
{
    // point_ holds a screen number, a script index or a point address; kind_ decides how it is
    // read.
    point_ = screen;
    name_ = host_.ScreenName(screen);
}

void AkcjaForm::TakeScript(int index)
{
    point_ = index;
    name_ = index < 0 ? QString() : host_.ScriptName(index);
}

void AkcjaForm::TakePoint(Adres address)
{
    point_ = address;
    name_ = AddressName(address);
    valueEnabled_ = kind_ == AKCJA_USTAW || AddressSpace::IsTextAddr(address);
}

void AkcjaForm::TakeTextList(int32_t id)
{
    // The id waits here until Insert, which uses it only for AKCJA_Z_LISTY.
    argument_ = id;
    value_ = id < 0 ? QString() : host_.TextListName(id);
}

// Builds the argument in a local and checks it first, so a refusal leaves the list, the fields and
// the editing state untouched.
bool AkcjaForm::Insert(const QString& valueField, const QString& text, QString& message)
{
    int32_t argument = 0;
    // Tested before the text address case: a set action reads its value in the point's own format,
    // even on a text address.
    if (kind_ == AKCJA_USTAW && point_ >= 0) {
        const int format = FormatOf(point_);
        if (!ValueEntry::Read(format, valueField.left(kValueFieldChars), argument)) {
            message = ValueEntry::UnreadableMessage(format);
            return false;
        }
    } else if (AddressSpace::IsTextAddr(point_)) {
        // For a text address the number is a length: 0 and kMaxTextLength are accepted, -1 is
        // refused.
        if (!ValueEntry::Read(FORMAT_CALKOWITY, valueField, argument) || argument < 0 || argument > kMaxTextLength) {
            message = DialogCheck::RangeMessage(0, kMaxTextLength);
            return false;
        }
    } else if (kind_ == AKCJA_Z_LISTY) {
        argument = argument_;
    }
    // Other kinds store 0 here, so an argument from an earlier action does not leak into this one.
    argument_ = argument;
    text_ = text.left(kMaxText);

    if (!editing_) {
        auto* action = new TagAkcja(point_, kind_, argument_, text_);
        action->SetDialogKey(nextKey_++);
        working_.AddTail(action);
        return true;
    }
    editing_ = false;
    // The action is changed in place and so keeps its row.
    if (TagAkcja* action = ActionOfKey(editKey_))
        action->Set(point_, kind_, argument_, text_);
    return true;
}

bool AkcjaForm::Change(int32_t key)
{
    const TagAkcja* action = ActionOfKey(key);
    if (!action)
        return false;
    editing_ = true;
    editKey_ = key;
    action->Get(point_, kind_, argument_, text_);
    // The cases follow the same order as in Insert, so the argument is shown in the form in which
    // it will be read back.
    if (kind_ == AKCJA_USTAW && point_ >= 0) {
        value_ = FormatValue(argument_, FormatOf(point_));
        valueEnabled_ = true;
    } else if (AddressSpace::IsTextAddr(point_)) {
        value_ = QString::number(argument_);
        valueEnabled_ = true;
    } else {
        valueEnabled_ = false;
        value_ = kind_ == AKCJA_Z_LISTY && argument_ >= 0 ? host_.TextListName(argument_) : QString();
    }
    listButton_ = kind_ == AKCJA_Z_LISTY;
    if (point_ < 0) {
        name_.clear();
    } else if (kind_ == AKCJA_SKRYPT) {
        // A script that is no longer there keeps the name shown before.
        const QString script = host_.ScriptName(point_);
        if (!script.isNull())
            name_ = script;
    } else {
        name_ = kind_ == AKCJA_PLANSZA ? host_.ScreenName(point_) : AddressName(point_);
    }
    return true;
}

bool AkcjaForm::Delete(int32_t key)
{
    // Refused during editing, because Insert must still find the action by editKey_.
    if (editing_)
        return false;
    TagAkcja* action = ActionOfKey(key);
    return action && working_.Delete(action) != -1;
}

bool AkcjaForm::MoveUp(int32_t key)
{
    // A key that is not in the list gives -1 and is refused together with the top row.
    const int row = RowOfKey(key);
    if (editing_ || row <= 0)
        return false;
    Tav_Element* action = working_.Detach(ActionOfKey(key));
    working_.InsertBefore(action, row - 1);
    return true;
}

bool AkcjaForm::MoveDown(int32_t key)
{
    // With A, B, C and A moved, detaching leaves B, C; inserting after row 0 gives B, A, C.
    const int row = RowOfKey(key);
    if (editing_ || row < 0 || row >= working_.Count() - 1)
        return false;
    Tav_Element* action = working_.Detach(ActionOfKey(key));
    // The line that followed now stands at the row: the action goes after it.
    working_.InsertAfter(action, row);
    return true;
}

// ---- the condition ----

QString AkcjaForm::ConditionPointText() const
{
    return condPoint_ >= 0 ? AddressName(condPoint_) : QStringLiteral("...");
}

QString AkcjaForm::Value1Text() const
{
    // Without a point there is no format to show the value in, so the text is empty.
    return condPoint_ >= 0 ? FormatValue(value1_, FormatOf(condPoint_)) : QString();
}

QString AkcjaForm::Value2Text() const
{
    return condPoint_ >= 0 ? FormatValue(value2_, FormatOf(condPoint_)) : QString();
}

// Steps through 0 to POR_ZAWSZE and wraps to 0; a negative operator also restarts at 0.
void AkcjaForm::StepOperator1() { op1_ = op1_ >= POR_ZAWSZE || op1_ < 0 ? 0 : op1_ + 1; }

void AkcjaForm::StepOperator2() { op2_ = op2_ >= POR_ZAWSZE || op2_ < 0 ? 0 : op2_ + 1; }

void AkcjaForm::ToggleCombine() { combine_ = combine_ ? 0 : 1; }

// Every negative address becomes -1, the one form of "no point".
void AkcjaForm::TakeConditionPoint(Adres address) { condPoint_ = address < 0 ? -1 : address; }

bool AkcjaForm::Accept(const Settings& settings, QString& message, int& badValue)
{
    if (!area_)
        return false;
    // Starting from the present values means that, without a condition point, the typed texts are
    // ignored and the old values are kept.
    int32_t value1 = value1_;
    int32_t value2 = value2_;
    if (condPoint_ >= 0) {
        const int format = FormatOf(condPoint_);
        const auto read = [format](const QString& text, int32_t& value) {
            // A blank field counts as 0 and is not an error.
            if (text.trimmed().isEmpty()) {
                value = 0;
                return true;
            }
            return ValueEntry::Read(format, text, value);
        };
        if (!read(settings.value1, value1) || !read(settings.value2, value2)) {
            // Reading the first text again tells which one failed: 1 for the first, also when both
            // are unreadable, else 2.
            badValue = read(settings.value1, value1) ? 2 : 1;
            message = ValueEntry::UnreadableMessage(format);
            return false;
        }
    }
    // Nothing below can refuse, so the actions, settings and condition are handed over together.
    area_->SetActions(&working_);
    area_->SetLevel(settings.level);
    area_->SetTrigger(settings.doubleClick ? KLIK_PODWOJNY : KLIK_ZWOLNIENIE);
    area_->SetTabKey(settings.tabKey ? 1 : 0);
    area_->SetHintText(settings.hint.left(kMaxHint));
    area_->SetCondition(condPoint_, op1_, op2_, combine_, value1, value2);
    // Kept in step with the area, so that Value1Text and Value2Text show what was accepted.
    value1_ = value1;
    value2_ = value2;
    return true;
}
