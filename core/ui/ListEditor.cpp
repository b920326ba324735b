/*
 * Carries out the list dialog's commands on an ElementList and keeps rows_ as its picture in the
 * same order. Open numbers the items and builds the rows; Add, Change and Delete then alter the
 * list and the row together. Add and Change edit an object outside the list, which reaches it once
 * both its Edit and the owner's check have passed. The edit in progress is noted in a file-wide
 * record, through which the item's own dialog can run the same check.
 */
#include "core/ui/ListEditor.h"
#include "core/ElementList.h"
#include "core/Tav_Element.h"
#include "platform/Prompt.h"
#include <algorithm>
#include <limits>
#include <memory>

namespace {
constexpr int64_t kLastId = std::numeric_limits<int32_t>::max();

// The list whose item is being edited (lists nest: a database's tables, a table's fields).
struct Editing {
    const ListEditor::Check* check = nullptr;
    const Tav_Element* replaced = nullptr;
};
// Shared by every editor, since the static CheckEdited has no editor to ask. Its pointers are
// borrowed and valid while the Edit that EditItem started is running.
Editing current;
}

QString ListEditor::CheckEdited(const Tav_Element& item)
{
    return current.check && *current.check ? (*current.check)(item, current.replaced) : QString();
}

bool ListEditor::EditItem(Tav_Element& item, const Tav_Element* replaced) const
{
    // The item's Edit may open another list that edits items of its own. Putting the outer record
    // back afterwards lets CheckEdited serve the outer item again.
    const Editing outer = current;
    current = {&check_, replaced};
    const bool ok = item.Edit() != 0;
    current = outer;
    return ok;
}

int ListEditor::GetNextId() const
{
    // With no id left nextId_ is 2147483648, which does not fit an int, so 2147483647 is returned.
    // If an item holds that id, the next Open raises the counter past it again.
    return int(std::min(nextId_, kLastId));
}

QString ListEditor::DescriptionOf(Tav_Element* item)
{
    QString text;
    item->GetDescription(text);
    return text;
}

bool ListEditor::Open()
{
    rows_.clear();
    if (!list_)
        return false;
    // Above every id kept, before any is given: a renumbered item must not take an id that an
    // item further down already has.
    nextId_ = std::max<int64_t>(nextId_, firstId_);
    for (Tav_Element* item : *list_) {
        const int id = item->GetId();
        // With first id 1 and ids 0, 5, 0 the counter becomes 6 here; the loop below then gives 6
        // and 7 and leaves 8.
        if (id >= firstId_)
            nextId_ = std::max<int64_t>(nextId_, int64_t(id) + 1);
    }
    for (Tav_Element* item : *list_) {
        if (item->GetId() < firstId_ && nextId_ <= kLastId) {
            item->SetId(int(nextId_++));
            changed_ = true;
        }
        rows_.push_back({DescriptionOf(item), item->GetId(), item});
    }
    return true;
}

int ListEditor::PreselectedRow() const
{
    if (!selectMode_)
        return -1;
    for (size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].id == selectedId_)
            return int(i);
    return -1;
}

int ListEditor::Add()
{
    if (!CanAdd() || !list_)
        return -1;
    if (nextId_ > kLastId) {
        Prompt::Show(QStringLiteral("Brak wolnego numeru dla nowego elementu listy."), Prompt::Ok | Prompt::IconWarning);
        return -1;
    }
    std::unique_ptr<Tav_Element> item(factory_->NewInstance());
    // The check runs here even if the item's own dialog has already asked CheckEdited, as that
    // dialog need not do so.
    if (!item || !EditItem(*item, nullptr) || Refused(*item, nullptr))
        return -1;
    // Numbered after the last way out, so a cancelled or refused item uses up no id.
    item->SetId(int(nextId_++));
    Tav_Element* added = item.get();
    list_->AddTail(item.release());
    rows_.push_back({DescriptionOf(added), added->GetId(), added});
    changed_ = true;
    return int(rows_.size()) - 1;
}

bool ListEditor::Change(int row)
{
    if (selectMode_ || !ValidRow(row))
        return false;
    Row& r = rows_[row];
    // The item's own class makes the scratch copy, so a list of mixed items edits each as itself.
    std::unique_ptr<Tav_Element> scratch = r.item->Clone();
    if (!scratch || !EditItem(*scratch, r.item) || Refused(*scratch, r.item))
        return false;
    // Copied into the existing object, not swapped for the scratch, so the item pointers in the
    // list and in the row stay valid.
    r.item->CopyFrom(*scratch);
    r.text = DescriptionOf(r.item);
    r.id = r.item->GetId();
    changed_ = true;
    return true;
}

bool ListEditor::Refused(const Tav_Element& item, const Tav_Element* replaced) const
{
    if (!check_)
        return false;
    const QString message = check_(item, replaced);
    if (message.isEmpty())
        return false;
    Prompt::Show(message, Prompt::Ok | Prompt::IconWarning);
    return true;
}

bool ListEditor::Delete(int row, QWidget* parent)
{
    if (selectMode_ || !ValidRow(row) || !list_)
        return false;
    if (Prompt::Show(QStringLiteral("Wskazany element będzie wykasowany. Kasować"),
                     Prompt::YesNo | Prompt::IconQuestion, QString(), parent) != Prompt::AnswerYes)
        return false;
    // A non-zero result counts as a failure: the row stays, in step with the list.
    if (list_->Delete(rows_[row].item) != 0)
        return false;
    rows_.erase(rows_.begin() + row);
    changed_ = true;
    return true;
}

void ListEditor::Choose(int row)
{
    if (ValidRow(row))
        selectedId_ = rows_[row].id;
}
