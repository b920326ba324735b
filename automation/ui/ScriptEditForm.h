#pragma once
#include "core/ElementList.h"
#include <QList>
#include <QStringList>
#include <memory>

class ScriptHost;
class TagProg;
class TagProgFun;

// What the script dialog ("Właściwości skryptu") does to its script's statements, without
// widgets: one row per statement, the rows numbered from 0 (each statement keeps its row number
// as its list number), and the list buttons acting on the script at once. Selections are row
// numbers; the clipboard is the scripts section's when given, else one of the form's own.
class ScriptEditForm {
public:
    ScriptEditForm(TagProg& script, ElementList* clipboard, ScriptHost* host);
    ~ScriptEditForm();
    ScriptEditForm(const ScriptEditForm&) = delete;
    ScriptEditForm& operator=(const ScriptEditForm&) = delete;

    // The rows' texts (TagProgFun::Describe), renumbering the statements.
    QStringList Rows();
    int RowCount() const;
    TagProgFun* Statement(int row) const;

    // "Dodaj": after the one selected row, else appended; the new row.
    int Add(std::unique_ptr<TagProgFun> statement, const QList<int>& selected);
    // "Zmień": the statement of the row takes the edited one; false without that row.
    bool Change(int row, const TagProgFun& edited);
    // "Usuń": every selected statement, without a question.
    void Delete(const QList<int>& selected);
    // "Kopiuj" and "Wytnij": the clipboard emptied, then the selected statements in row order.
    void Copy(const QList<int>& selected);
    void Cut(const QList<int>& selected);
    // "Wstaw": copies of the clipboard in its order after the one selected row (appended with no
    // row selected); nothing with two or more rows selected or an empty clipboard. The rows
    // inserted.
    QList<int> Paste(const QList<int>& selected);

    ElementList& Clipboard() { return *clipboard_; }

private:
    TagProg& script_;
    ElementList* clipboard_;
    std::unique_ptr<ElementList> own_;
    ScriptHost* host_;

    ElementList& Statements();
    static QList<int> Sorted(QList<int> rows);
};
