#include "../ScriptTestProject.h"
#include "TestUi.h"
#include "automation/ui/ScriptListForm.h"
#include "automation/ui/XProgEd.h"
#include "automation/ui/XProgList.h"
#include "automation/ui/XPFun.h"
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// A script named so, of n "Move" statements storing first, first + 1, ... into p0.
TagProg Script(const QString& name, int n = 1, int first = 1)
{
    TagProg script;
    script.SetName(name);
    for (int i = 0; i < n; ++i)
        script.AddStatement(Statement(63, {Const(first + i)}, {Point(0)}));
    return script;
}

// The section's script names, in order.
QStringList Names(const TpProg& section)
{
    QStringList names;
    for (int i = 0; i < section.GetScriptCount(); ++i)
        names << section.GetScript(i)->Name();
    return names;
}

QStringList Rows(const QListWidget* list)
{
    QStringList rows;
    for (int i = 0; i < list->count(); ++i)
        rows << list->item(i)->text();
    return rows;
}

// Scripts whose names start alike: picking by a name prefix would take the wrong one.
struct ListProject : ScriptProject {
    ListProject()
    {
        for (const char* name : {"Pompa 2", "pompa", "Pompa", "Zawór"})
            scripts.AddScript(Script(QString::fromUtf8(name)));
    }
};

}   // namespace

// Ids follow the rows after every change; the buttons act on the section at once.
TEST(ScriptListForm, RowsAndIdsFollowEveryChange)
{
    ListProject p;
    ScriptListForm form(p.scripts);
    EXPECT_EQ(form.Rows(), (QStringList{"Pompa 2", "pompa", "Pompa", "Zawór"}));
    EXPECT_FALSE(form.Changed());

    EXPECT_EQ(form.Copy(1), 4);
    EXPECT_EQ(form.Copy(9), -1);
    EXPECT_EQ(form.Script(4)->StatementCount(), 1);
    EXPECT_NE(form.Script(4)->Statements()->GetAt(0), form.Script(1)->Statements()->GetAt(0));
    EXPECT_EQ(form.Add(Script(QStringLiteral("nowy"), 2)), 5);
    EXPECT_TRUE(form.Delete(0));
    EXPECT_FALSE(form.Delete(-1));
    EXPECT_FALSE(form.Delete(5));
    EXPECT_TRUE(form.Change(2, Script(QStringLiteral("Zawór 1"), 3)));
    EXPECT_FALSE(form.Change(5, Script(QStringLiteral("x"))));
    EXPECT_EQ(form.Rows(), (QStringList{"pompa", "Pompa", "Zawór 1", "pompa", "nowy"}));
    for (int row = 0; row < form.RowCount(); ++row)
        EXPECT_EQ(form.Script(row)->GetScriptId(), row);
    EXPECT_EQ(form.Script(2)->StatementCount(), 3);
    EXPECT_TRUE(form.Changed());
}

// "S&krypty" on real widgets: "Nowy" through the script dialog (a cancelled one adds nothing),
// "Kopiuj", "Usuń" after the question, a double click editing a copy, and OK.
TEST(XProgList, EditorButtons)
{
    ListProject p;
    TestUi ui;
    QString newName = QStringLiteral("Mieszadło");
    int answer = QDialog::Accepted;
    QStringList edited;
    ui.OnDialog<XProgEd>(std::function<int(XProgEd&)>([&](XProgEd& d) {
        EXPECT_TRUE(d.Initialise());
        edited << d.NameEdit()->text();
        d.NameEdit()->setText(newName);
        d.accept();
        return answer;
    }));
    QStringList questions;
    int reply = Prompt::AnswerNo;
    ui.OnPrompt([&](const Prompt::Request& r) {
        questions << r.text;
        EXPECT_EQ(r.style, unsigned(Prompt::YesNo | Prompt::IconQuestion));
        return reply;
    });

    XProgList dialog;
    dialog.SetSection(&p.scripts);
    ASSERT_TRUE(dialog.Initialise());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Lista skryptów"));
    EXPECT_EQ(dialog.DeleteButton()->text(), QStringLiteral("Usuń"));
    EXPECT_EQ(Rows(dialog.List()), (QStringList{"Pompa 2", "pompa", "Pompa", "Zawór"}));
    EXPECT_EQ(dialog.List()->currentItem(), nullptr);

    dialog.NewButton()->click();
    answer = QDialog::Rejected;
    dialog.NewButton()->click();
    EXPECT_EQ(Names(p.scripts), (QStringList{"Pompa 2", "pompa", "Pompa", "Zawór", "Mieszadło"}));
    EXPECT_EQ(dialog.List()->currentRow(), 4);

    dialog.List()->setCurrentRow(2);
    dialog.CopyButton()->click();
    EXPECT_EQ(dialog.List()->currentRow(), 5);
    EXPECT_EQ(Rows(dialog.List()).last(), QStringLiteral("Pompa"));

    dialog.List()->setCurrentRow(0);
    dialog.DeleteButton()->click();   // answered No
    EXPECT_EQ(p.scripts.GetScriptCount(), 6);
    reply = Prompt::AnswerYes;
    dialog.DeleteButton()->click();
    EXPECT_EQ(questions, (QStringList(2, QStringLiteral("Wskazany program będzie wykasowany (odwołań do niego: 0). Kasować"))));
    EXPECT_EQ(Rows(dialog.List()), (QStringList{"pompa", "Pompa", "Zawór", "Mieszadło", "Pompa"}));
    EXPECT_EQ(p.scripts.GetScript(4)->GetScriptId(), 4);

    // A cancelled edit leaves the script; OK copies the edited one back.
    newName = QStringLiteral("Zawór główny");
    emit dialog.List()->itemDoubleClicked(dialog.List()->item(2));
    answer = QDialog::Accepted;
    emit dialog.List()->itemDoubleClicked(dialog.List()->item(2));
    EXPECT_EQ(edited, (QStringList{"", "", "Zawór", "Zawór"}));
    EXPECT_EQ(dialog.List()->item(2)->text(), QStringLiteral("Zawór główny"));
    EXPECT_EQ(p.scripts.GetScript(2)->Name(), QStringLiteral("Zawór główny"));

    dialog.OkButton()->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.GetSelected(), 2);
    EXPECT_TRUE(dialog.Changed());
}

// The picker preselects by index, never by a name that another script's name starts like; a
// double click chooses, "Anuluj" and Escape cancel; without a section it ends as cancelled.
TEST(XProgList, PickerPreselectsByIndex)
{
    ListProject p;
    struct Case {
        int preselected;
        int expectedRow;   // -1: none selected
    };
    for (const Case c : {Case{0, 0}, Case{1, 1}, Case{2, 2}, Case{3, 3}, Case{-1, -1}, Case{4, -1}}) {
        XProgList dialog;
        dialog.SetSection(&p.scripts);
        dialog.SetSelectMode();
        dialog.SetSelected(c.preselected);
        ASSERT_TRUE(dialog.Initialise());
        const QListWidgetItem* current = dialog.List()->currentItem();
        EXPECT_EQ(current && current->isSelected() ? dialog.List()->row(current) : -1, c.expectedRow)
            << "preselected " << c.preselected;
        dialog.OkButton()->click();
        EXPECT_EQ(dialog.GetSelected(), c.expectedRow);
    }

    XProgList dialog;
    dialog.SetSection(&p.scripts);
    dialog.SetSelectMode();
    ASSERT_TRUE(dialog.Initialise());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Wybierz program"));
    EXPECT_EQ(dialog.DeleteButton()->text(), QStringLiteral("Anuluj"));
    dialog.DeleteButton()->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(p.scripts.GetScriptCount(), 4);

    TestUi ui;
    ui.OnDialog<XProgList>(std::function<int(XProgList&)>([](XProgList& d) {
        EXPECT_TRUE(d.Initialise());
        EXPECT_EQ(d.List()->currentRow(), 2);
        emit d.List()->itemDoubleClicked(d.List()->item(1));
        return d.result();
    }));
    int index = 2;
    EXPECT_TRUE(XProgList::PickScript(p.scripts, index));
    EXPECT_EQ(index, 1);

    XProgList empty;
    EXPECT_EQ(empty.exec(), QDialog::Rejected);
}

// "S&krypty" marks the project changed on OK, or when the list changed the scripts and was closed
// otherwise.
TEST(XProgList, EditScriptsTellsAChange)
{
    ListProject p;
    TestUi ui;
    bool copy = false;
    int result = QDialog::Rejected;
    ui.OnDialog<XProgList>(std::function<int(XProgList&)>([&](XProgList& d) {
        EXPECT_TRUE(d.Initialise());
        if (copy) {
            d.List()->setCurrentRow(3);
            d.CopyButton()->click();
        }
        return result;
    }));
    EXPECT_FALSE(p.scripts.EditScripts());
    copy = true;
    EXPECT_TRUE(p.scripts.EditScripts());
    EXPECT_EQ(Names(p.scripts).last(), QStringLiteral("Zawór"));
    copy = false;
    result = QDialog::Accepted;
    EXPECT_TRUE(p.scripts.EditScripts());
}

// "Uruchom skrypt" takes its script from the picker: preselected on the script's index, OK gives
// a constant of 0 decimals with text "skrypt"; a cancelled pick or a host without a scripts
// section leaves the reference.
TEST(XProgList, RunScriptStatementChoosesThroughThePicker)
{
    ListProject p;
    std::unique_ptr<TagProgFun> statement(Statement(25, {Const(3)}, {}));
    TestUi ui;
    std::vector<int> preselected;
    int choose = 1;
    ui.OnDialog<XProgList>(std::function<int(XProgList&)>([&](XProgList& d) {
        EXPECT_TRUE(d.Initialise());
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Wybierz program"));
        preselected.push_back(d.List()->currentRow());
        if (choose < 0) {
            d.DeleteButton()->click();   // "Anuluj"
            return d.result();
        }
        d.List()->setCurrentRow(choose);
        d.OkButton()->click();
        return d.result();
    }));
    EXPECT_EQ(statement->EditInput(0, nullptr, &p.Host()), 1);
    int32_t decimals, value, kind;
    QString text;
    statement->Input(0)->Get(decimals, value, kind, text);
    EXPECT_EQ(decimals, 0);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(kind, ARG_STALA);
    EXPECT_EQ(text, QStringLiteral("skrypt"));

    choose = -1;
    EXPECT_EQ(statement->EditInput(0, nullptr, &p.Host()), 0);
    EXPECT_EQ(statement->EditInput(1, nullptr, &p.Host()), 0);
    EXPECT_EQ(statement->EditInput(0, nullptr, nullptr), 0);
    EXPECT_EQ(preselected, (std::vector<int>{3, 1}));
    statement->Input(0)->Get(decimals, value, kind, text);
    EXPECT_EQ(value, 1);

    // Through the statement dialog: a double click on the input.
    choose = 2;
    XPFun dialog;
    dialog.SetStatement(statement.get());
    dialog.SetHost(&p.Host());
    ASSERT_TRUE(dialog.Initialise());
    emit dialog.Inputs()->itemDoubleClicked(dialog.Inputs()->item(0));
    statement->Input(0)->Get(decimals, value, kind, text);
    EXPECT_EQ(value, 2);
}
