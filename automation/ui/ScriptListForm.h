#pragma once
#include <QStringList>

class TagProg;
class TpProg;

// What the script list ("Lista skryptów") does to the scripts section, without widgets: one row
// per script in section order, each script's id its row number, and the buttons acting on the
// section at once.
class ScriptListForm {
public:
    explicit ScriptListForm(TpProg& section) : section_(section) {}

    // The scripts' names, their ids set to their rows.
    QStringList Rows();
    int RowCount() const;
    TagProg* Script(int row) const;

    // "Nowy" after OK in the script dialog: a copy appended; its row.
    int Add(const TagProg& script);
    // "Kopiuj": a copy of the row's script (name and every statement) appended; its row, -1
    // without that row.
    int Copy(int row);
    // "Usuń": the question, telling how many places name the row's script (RefCount); an empty
    // text when they cannot all be read (the reason was shown) and nothing is to be deleted.
    QString DeleteQuestion(int row);
    // "Usuń" after the question: the row's script deleted, the references to it emptied and those
    // to later scripts moved down (TpProg::DeleteScript); false without that row.
    bool Delete(int row);
    // A double click: the row's script takes the edited copy; false without that row.
    bool Change(int row, const TagProg& edited);

    // Whether a button changed the section.
    bool Changed() const { return changed_; }

private:
    TpProg& section_;
    bool changed_ = false;
};
