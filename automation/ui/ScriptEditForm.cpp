/*
 * Edits a script's statements by their 0-based row and exchanges them with a clipboard list. Every
 * edit acts at once on the script's own list, so rows behind an insertion or removal shift.
 * Delete, Copy and Cut take rows in any order: Sorted arranges them and Statement screens out
 * those out of range.
 */
#include "automation/ui/ScriptEditForm.h"
#include "automation/TagProg.h"
#include "automation/TagProgFun.h"
#include <algorithm>

ScriptEditForm::ScriptEditForm(TagProg& script, ElementList* clipboard, ScriptHost* host)
    : script_(script), clipboard_(clipboard), host_(host)
{
    // Without a clipboard from the caller the form owns one, so the methods below can use the
    // pointer unchecked.
    if (!clipboard_) {
        own_ = std::make_unique<ElementList>();
        clipboard_ = own_.get();
    }
}

ScriptEditForm::~ScriptEditForm() = default;

ElementList& ScriptEditForm::Statements() { return script_.StatementList(); }

QList<int> ScriptEditForm::Sorted(QList<int> rows)
{
    std::sort(rows.begin(), rows.end());
    // Only adjacent repeats are dropped, hence the sort first: 3, 1, 3 becomes 1, 3.
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

QStringList ScriptEditForm::Rows()
{
    QStringList rows;
    if (!script_.Statements())
        return rows;
    int n = 0;
    for (Tav_Element* item : *script_.Statements()) {
        auto* statement = static_cast<TagProgFun*>(item);
        statement->SetListNumber(n++);
        QString text;
        statement->Describe(text, host_);
        rows.append(text);
    }
    return rows;
}

int ScriptEditForm::RowCount() const { return script_.StatementCount(); }

TagProgFun* ScriptEditForm::Statement(int row) const
{
    if (row < 0 || row >= RowCount())
        return nullptr;
    return static_cast<TagProgFun*>(script_.Statements()->GetAt(row));
}

int ScriptEditForm::Add(std::unique_ptr<TagProgFun> statement, const QList<int>& selected)
{
    ElementList& list = Statements();
    // Only a single valid row counts as the place: with row 2 selected, the new statement becomes
    // row 3.
    if (selected.size() == 1 && Statement(selected[0])) {
        list.InsertAfter(statement.release(), selected[0]);
        return selected[0] + 1;
    }
    list.AddTail(statement.release());
    return list.Count() - 1;
}

bool ScriptEditForm::Change(int row, const TagProgFun& edited)
{
    TagProgFun* statement = Statement(row);
    if (!statement)
        return false;
    // The row keeps its own number, whatever number the edited copy carries.
    const int number = statement->GetListNumber();
    statement->Assign(edited);
    statement->SetListNumber(number);
    return true;
}

void ScriptEditForm::Delete(const QList<int>& selected)
{
    const QList<int> rows = Sorted(selected);
    // From the last row up, so that with rows 1 and 3 chosen, deleting 3 leaves 1 in place.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        if (TagProgFun* statement = Statement(*it))
            script_.Statements()->Delete(statement);
}

void ScriptEditForm::Copy(const QList<int>& selected)
{
    clipboard_->Clear();
    for (int row : Sorted(selected))
        if (TagProgFun* statement = Statement(row))
            clipboard_->AddTail(new TagProgFun(*statement));
}

void ScriptEditForm::Cut(const QList<int>& selected)
{
    clipboard_->Clear();
    // All pointers are gathered before the first Detach, which would shift the later rows.
    QList<TagProgFun*> taken;
    for (int row : Sorted(selected))
        if (TagProgFun* statement = Statement(row))
            taken.append(statement);
    for (TagProgFun* statement : taken)
        clipboard_->AddTail(script_.Statements()->Detach(statement));
}

QList<int> ScriptEditForm::Paste(const QList<int>& selected)
{
    QList<int> rows;
    if (clipboard_->IsEmpty() || selected.size() > 1)
        return rows;
    // Advances with each insertion to keep the clipboard's order: two statements pasted at row 4
    // become rows 5 and 6. -1 means append.
    int after = selected.size() == 1 && Statement(selected[0]) ? selected[0] : -1;
    ElementList& list = Statements();
    for (Tav_Element* item : *clipboard_) {
        auto* copy = new TagProgFun(*static_cast<TagProgFun*>(item));
        if (after < 0) {
            list.AddTail(copy);
            rows.append(list.Count() - 1);
        } else {
            list.InsertAfter(copy, after);
            rows.append(++after);
        }
    }
    return rows;
}
