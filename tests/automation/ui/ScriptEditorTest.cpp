/*
 * Checks script and statement editing at two levels: the form classes called directly, and the
 * dialogs driven through their buttons and fields. Scripts are built from "Move" statements with
 * distinct constants, so reading the constants back shows which rows were added, moved or deleted.
 * Changes to rows and arguments reach the edited object at once, while a statement's condition is
 * read back after the dialog or form accepts it. Cut and paste between two scripts goes through
 * the clipboard owned by the project's script section. Where one dialog opens another, a handler
 * registered beforehand gives the answer, so it must be in place before the click.
 */
#include "../ScriptTestProject.h"
#include "TestUi.h"
#include "automation/ui/ScriptEditForm.h"
#include "automation/ui/StatementForm.h"
#include "automation/ui/XFunSel.h"
#include "automation/ui/XPFun.h"
#include "ScriptedPrompt.h"
#include "automation/ui/XProgEd.h"
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// A script of n "Move" statements storing 1, 2, ... into p0, so that each row tells its statement.
TagProg MovesScript(const QString& name, int n, int first = 1)
{
    TagProg script;
    script.SetName(name);
    // The constants start at first, so two scripts can be given ranges that don't overlap: n = 2
    // with first = 10 stores 10 and 11, which stay recognisable after a paste.
    for (int i = 0; i < n; ++i)
        script.AddStatement(Statement(63, {Const(first + i)}, {Point(0)}));
    return script;
}

// The constants moved, in statement order.
QList<int> MovedValues(const TagProg& script)
{
    // A script without a statement list gives an empty result. Every element is taken to be a
    // TagProgFun with at least one input, so this helper suits scripts of "Move" statements and
    // not arbitrary ones.
    QList<int> values;
    if (script.Statements())
        for (Tav_Element* item : *script.Statements())
            values.append(static_cast<TagProgFun*>(item)->Input(0)->GetValueField());
    return values;
}

}   // namespace

TEST(ScriptEditForm, AddChangeAndDeleteRows)
{
    ScriptProject p;
    TagProg script = MovesScript(QStringLiteral("a"), 3);
    ScriptEditForm form(script, nullptr, &p.Host());
    EXPECT_EQ(form.Rows(), (QStringList{"Move ... (Y : p0 )(X: 1 )", "Move ... (Y : p0 )(X: 2 )", "Move ... (Y : p0 )(X: 3 )"}));
    EXPECT_EQ(form.Statement(2)->GetListNumber(), 2);

    // After the one selected row; with two rows selected at the end.
    EXPECT_EQ(form.Add(std::unique_ptr<TagProgFun>(Statement(63, {Const(7)}, {Point(0)})), {0}), 1);
    // The script is 1, 7, 2, 3 by now. Two selected rows give no single place to insert after, so
    // the new statement goes to the end, at index 4.
    EXPECT_EQ(form.Add(std::unique_ptr<TagProgFun>(Statement(63, {Const(8)}, {Point(0)})), {0, 1}), 4);
    EXPECT_EQ(MovedValues(script), (QList<int>{1, 7, 2, 3, 8}));

    // Change takes the edited statement by reference, unlike Add, which is handed ownership. The
    // test therefore keeps this object and can offer it twice.
    std::unique_ptr<TagProgFun> edited(Statement(63, {Const(9)}, {Point(0)}));
    form.Rows();
    EXPECT_TRUE(form.Change(2, *edited));
    EXPECT_EQ(form.Statement(2)->GetListNumber(), 2);
    // Five rows have the indexes 0 to 4, so 5 is the first one out of range and is refused.
    EXPECT_FALSE(form.Change(5, *edited));

    // The rows come unsorted and all refer to the list as it was before the call. From 1, 7, 9, 3,
    // 8 the rows 0, 2 and 4 go, leaving 7, 3; removing them one by one in the given order would
    // shift the rows and leave 7, 9 instead.
    form.Delete({4, 0, 2});
    EXPECT_EQ(MovedValues(script), (QList<int>{7, 3}));
}

// Two statements cut from one script go into another after its row 0 through the section's
// clipboard, in their order; "Wstaw" with two rows selected does nothing.
TEST(ScriptEditForm, CutFromOneScriptPasteIntoAnother)
{
    ScriptProject p;
    TagProg from = MovesScript(QStringLiteral("z"), 4, 1);
    TagProg into = MovesScript(QStringLiteral("do"), 2, 10);
    ElementList& clipboard = p.scripts.Clipboard();
    {
        // The inner scope ends this form before the paste, which shows that the cut statements
        // live in the section's clipboard and not in the form that cut them.
        ScriptEditForm form(from, &clipboard, &p.Host());
        // The rows are given backwards, yet the values 2 and 4 are later pasted in script order,
        // not in selection order.
        form.Cut({3, 1});
    }
    EXPECT_EQ(MovedValues(from), (QList<int>{1, 3}));
    ASSERT_EQ(clipboard.Count(), 2);
    ScriptEditForm form(into, &clipboard, &p.Host());
    EXPECT_TRUE(form.Paste({0, 1}).isEmpty());
    // Paste returns the rows where the statements landed: after row 0 that is 1 and 2. With
    // nothing selected, as further down, they are appended to the four existing rows and become 4
    // and 5.
    EXPECT_EQ(form.Paste({0}), (QList<int>{1, 2}));
    EXPECT_EQ(MovedValues(into), (QList<int>{10, 2, 4, 11}));
    EXPECT_EQ(clipboard.Count(), 2);   // the clipboard keeps its statements
    EXPECT_EQ(form.Paste({}), (QList<int>{4, 5}));

    // Copy replaces the clipboard's content and doesn't add to it, so the count drops from 2 to 1.
    form.Copy({0});
    EXPECT_EQ(clipboard.Count(), 1);
    // A dialog without the section's clipboard has one of its own.
    TagProg other;
    ScriptEditForm alone(other, nullptr, &p.Host());
    EXPECT_TRUE(alone.Paste({}).isEmpty());
    EXPECT_NE(&alone.Clipboard(), &clipboard);
}

TEST(StatementForm, OperatorsFunctionsAndConditionValues)
{
    QList<int> seen;
    int op = 0;
    // There are eight operators, 0 to 7. The ninth round is there to record the step from 7 back
    // to 0.
    for (int i = 0; i < 9; ++i) {
        seen.append(op);
        op = StatementForm::NextOperator(op);
    }
    EXPECT_EQ(seen, (QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 0}));
    EXPECT_EQ(StatementForm::OperatorSign(7), QStringLiteral("ALW"));

    ScriptProject p({0, 1});
    TagProgFun statement;
    StatementForm form;
    form.Open(statement);
    EXPECT_EQ(statement.GetCode(), 0);   // a statement without function gets "NOP"
    EXPECT_EQ(form.PointText(&p.space), QStringLiteral("..."));

    // The tree's root or a category changes nothing; another function makes its references.
    EXPECT_FALSE(StatementForm::ChooseFunction(statement, XFunSel::kRootData));
    EXPECT_FALSE(StatementForm::ChooseFunction(statement, XFunSel::kCategoryData + 3));
    // The statement already has code 0 after Open, so choosing 0 again counts as no change.
    EXPECT_FALSE(StatementForm::ChooseFunction(statement, 0));
    EXPECT_TRUE(StatementForm::ChooseFunction(statement, 9));
    EXPECT_EQ(statement.OutputCount(), 3);

    form.Get().point = 1;
    form.Get().operator1 = 1;
    // The texts are scaled by the format of the chosen point, here one decimal place: "1.5" is
    // stored as 15 and "-2" as -20. ValueText goes the other way, turning 15 back into "1.5".
    EXPECT_TRUE(form.Accept(statement, QStringLiteral("1.5"), QStringLiteral("-2"), &p.space));
    Adres point;
    int op1, op2, combine;
    int32_t v1, v2;
    statement.GetCondition(point, op1, op2, combine, v1, v2);
    EXPECT_EQ(point, 1);
    EXPECT_EQ(v1, 15);
    EXPECT_EQ(v2, -20);
    EXPECT_EQ(form.ValueText(15, &p.space), QStringLiteral("1.5"));
}

TEST(XFunSel, TreeOfCategoriesWithTheCurrentFunctionChosen)
{
    TagProgFun statement;
    statement.SetCode(64);   // "Modulo"
    XFunSel dialog;
    dialog.SetStatement(&statement);
    ASSERT_TRUE(dialog.Initialise());
    // Tree items are looked up by their data: a function by its code, a category by kCategoryData
    // plus its index, and the root by kRootData.
    QTreeWidgetItem* root = dialog.Item(XFunSel::kRootData);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->text(0), QStringLiteral("Funkcje"));
    ASSERT_EQ(root->childCount(), 11);
    int functions = 0;
    for (int c = 0; c < root->childCount(); ++c)
        functions += root->child(c)->childCount();
    EXPECT_EQ(functions, 79);
    EXPECT_EQ(root->child(0)->text(0), QStringLiteral("Arytmetyczne"));
    EXPECT_EQ(dialog.GetChosenCode(), 64);
    QTreeWidgetItem* modulo = dialog.Item(64);
    EXPECT_TRUE(modulo->font(0).bold());
    EXPECT_EQ(modulo->parent(), root->child(0));

    // With a category selected the chosen code is the category's marker, not a function. Callers
    // have to pass it through a check such as ChooseFunction, which refuses it.
    dialog.Tree()->setCurrentItem(dialog.Item(XFunSel::kCategoryData + 2));
    EXPECT_EQ(dialog.GetChosenCode(), XFunSel::kCategoryData + 2);

    // Without a statement exec returns Rejected by itself, so the test doesn't hang waiting for a
    // user.
    XFunSel empty;
    EXPECT_EQ(empty.exec(), QDialog::Rejected);
}

TEST(XPFun, ConditionButtonsFunctionAndArguments)
{
    ScriptProject p({0, 1});
    TagProgFun statement;
    statement.SetCode(2);
    // The arguments are point, first operator, second operator, combination and the two values.
    // Operator 1 shows as ">", operator 0 as an empty text, and the value 5 as "0.5" in the
    // point's format.
    statement.SetCondition(1, 1, 0, 0, 5, 0);
    XPFun dialog;
    dialog.SetStatement(&statement);
    dialog.SetHost(&p.Host());
    ASSERT_TRUE(dialog.Initialise());
    EXPECT_EQ(dialog.PointButton()->text(), QStringLiteral("p1"));
    EXPECT_EQ(dialog.Operator1Button()->text(), QStringLiteral(">"));
    EXPECT_EQ(dialog.Operator2Button()->text(), QString());
    EXPECT_EQ(dialog.Value1Edit()->text(), QStringLiteral("0.5"));
    EXPECT_EQ(dialog.CombineButton()->text(), QStringLiteral("OR"));
    EXPECT_EQ(dialog.FunctionButton()->text(), QStringLiteral("Y = A - B"));
    EXPECT_EQ(dialog.Inputs()->count(), 2);
    EXPECT_FALSE(dialog.AddInputButton()->isEnabled());
    EXPECT_FALSE(dialog.AddOutputButton()->isEnabled());

    dialog.Operator1Button()->click();
    EXPECT_EQ(dialog.Operator1Button()->text(), QStringLiteral(">="));
    dialog.CombineButton()->click();
    EXPECT_EQ(dialog.CombineButton()->text(), QStringLiteral("AND"));

    // Another function: its references, the add button of a variadic function.
    dialog.FunctionChosen(XFunSel::kCategoryData);
    EXPECT_EQ(statement.GetCode(), 2);
    dialog.FunctionChosen(1);
    EXPECT_EQ(dialog.FunctionButton()->text(), QStringLiteral("Y = X1 + .. + Xn"));
    EXPECT_TRUE(dialog.AddInputButton()->isEnabled());
    dialog.AddInputButton()->click();
    // The chosen function starts with one input, so the added one is the second and gets the label
    // X2.
    EXPECT_EQ(dialog.Inputs()->count(), 2);
    EXPECT_EQ(dialog.Inputs()->item(1)->text(), QStringLiteral("X2 : "));
    dialog.Inputs()->setCurrentRow(0);
    dialog.DeleteInputButton()->click();
    // The statement has lost the input before accept is called: argument edits are not held back
    // until OK.
    EXPECT_EQ(statement.InputCount(), 1);

    dialog.Value1Edit()->setText(QStringLiteral("2.5"));
    dialog.accept();
    Adres point;
    int op1, op2, combine;
    int32_t v1, v2;
    statement.GetCondition(point, op1, op2, combine, v1, v2);
    // One click moved the first operator from 1 to 2, and one click turned the combination from OR
    // (0) to AND (1).
    EXPECT_EQ(op1, 2);
    EXPECT_EQ(combine, 1);
    EXPECT_EQ(v1, 25);

    // The point picker cancelled removes the condition's point.
    XPFun again;
    again.SetStatement(&statement);
    again.SetHost(&p.Host());
    ASSERT_TRUE(again.Initialise());
    again.PointChosen(-1);
    EXPECT_EQ(again.PointButton()->text(), QStringLiteral("..."));
    again.accept();
    statement.GetCondition(point, op1, op2, combine, v1, v2);
    EXPECT_EQ(point, -1);
}

// A comparison value is a value of the condition point's format: letters are refused with the
// edit fields' message at the field concerned and nothing is stored; a value that no comparison
// uses (operator none) keeps its value.
TEST(XPFun, AConditionValueThatIsNoNumberIsRefused)
{
    ScriptProject p({0, 1});
    ScriptedPrompt prompt;
    TagProgFun statement;
    statement.SetCode(2);
    // Both operators are set, so both values are checked on accept. The stored 5 and 7 are what
    // must survive each refusal.
    statement.SetCondition(1, 1, 1, 0, 5, 7);
    XPFun dialog;
    dialog.SetStatement(&statement);
    dialog.SetHost(&p.Host());
    ASSERT_TRUE(dialog.Initialise());
    // The dialog has to be shown, since its visibility is what tells a refused accept from one
    // that closed it.
    dialog.show();
    struct Case { const char* value1; const char* value2; };
    // The cases are letters in the first field, an empty second field, and a number with a
    // trailing letter. The comma in the last one is not the reason for refusal, as "2,5" is
    // accepted further down.
    for (const Case& c : {Case{"abc", "0.7"}, Case{"0.5", ""}, Case{"1,2x", "0.7"}}) {
        SCOPED_TRACE(c.value1);
        prompt.Clear();
        dialog.Value1Edit()->setText(QString::fromLatin1(c.value1));
        dialog.Value2Edit()->setText(QString::fromLatin1(c.value2));
        dialog.accept();
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(prompt.Texts(), QStringList{QStringLiteral("Zły format wartości.\nWpisz liczbę.")});
        Adres point;
        int op1, op2, combine;
        int32_t v1, v2;
        statement.GetCondition(point, op1, op2, combine, v1, v2);
        EXPECT_EQ(v1, 5);
        EXPECT_EQ(v2, 7);
    }
    // The second comparison off: its value is not looked at.
    while (dialog.Operator2Button()->text() != QString())
        dialog.Operator2Button()->click();
    dialog.Value1Edit()->setText(QStringLiteral("2,5"));
    dialog.accept();
    EXPECT_FALSE(dialog.isVisible());
    Adres point;
    int op1, op2, combine;
    int32_t v1, v2;
    statement.GetCondition(point, op1, op2, combine, v1, v2);
    EXPECT_EQ(v1, 25);
    EXPECT_EQ(v2, 7);
}

// The script dialog on real widgets: "Dodaj" answered by the statement dialog, cancel leaving the
// script alone, cut and paste between two dialogs, and OK storing name, flag and period.
TEST(XProgEd, ListButtonsAndOk)
{
    ScriptProject p;
    TagProg script = MovesScript(QStringLiteral("pierwszy"), 3);
    TestUi ui;
    // The handler captures this by reference, so assigning it later changes how the next statement
    // dialog is answered.
    int answer = QDialog::Accepted;
    ui.OnDialog<XPFun>(std::function<int(XPFun&)>([&](XPFun& d) {
        d.Initialise();
        d.FunctionChosen(63);   // "Move", of a point without address
        return answer;
    }));
    XProgEd dialog;
    dialog.SetScript(&script);
    dialog.SetClipboard(&p.scripts.Clipboard());
    dialog.SetHost(&p.Host());
    // The row to select is set before Initialise, which fills the list and selects it.
    dialog.SetSelectedRow(1);
    ASSERT_TRUE(dialog.Initialise());
    EXPECT_EQ(dialog.List()->count(), 3);
    EXPECT_EQ(dialog.Selected(), QList<int>{1});
    EXPECT_FALSE(dialog.PeriodEdit()->isEnabled());

    dialog.AddButton()->click();
    EXPECT_EQ(dialog.List()->count(), 4);
    // The new statement lands after the selected row 1. Its input has no constant yet and reads as
    // -1, which marks it among the others.
    EXPECT_EQ(MovedValues(script), (QList<int>{1, 2, -1, 3}));
    EXPECT_EQ(dialog.Selected(), QList<int>{2});
    answer = QDialog::Rejected;
    dialog.AddButton()->click();
    EXPECT_EQ(dialog.List()->count(), 4);

    // The added row 2 is still selected and would otherwise be cut along with rows 0 and 3.
    dialog.List()->clearSelection();
    dialog.List()->item(0)->setSelected(true);
    dialog.List()->item(3)->setSelected(true);
    dialog.CutButton()->click();
    EXPECT_EQ(MovedValues(script), (QList<int>{2, -1}));

    TagProg second = MovesScript(QStringLiteral("drugi"), 2, 10);
    XProgEd other;
    other.SetScript(&second);
    other.SetClipboard(&p.scripts.Clipboard());
    other.SetHost(&p.Host());
    ASSERT_TRUE(other.Initialise());
    other.List()->item(0)->setSelected(true);
    other.PasteButton()->click();
    EXPECT_EQ(MovedValues(second), (QList<int>{10, 1, 3, 11}));
    EXPECT_EQ(other.Selected(), (QList<int>{1, 2}));

    other.NameEdit()->setText(QStringLiteral("nowa nazwa"));
    other.CyclicBox()->setChecked(true);
    EXPECT_TRUE(other.PeriodEdit()->isEnabled());
    other.PeriodEdit()->setText(QStringLiteral("15"));
    other.accept();
    EXPECT_EQ(other.result(), QDialog::Accepted);
    int cyclic, period;
    second.GetParams(cyclic, period);
    EXPECT_EQ(cyclic, 1);
    EXPECT_EQ(period, 15);
    EXPECT_EQ(second.Name(), QStringLiteral("nowa nazwa"));
}

// The reference search opens the section's own script at the statement found.
TEST(XProgEd, EditScriptOpensTheFoundStatement)
{
    ScriptProject p;
    p.scripts.AddScript(MovesScript(QStringLiteral("a"), 1));
    p.scripts.AddScript(MovesScript(QStringLiteral("b"), 4));
    TestUi ui;
    int opened = 0;
    ui.OnDialog<XProgEd>(std::function<int(XProgEd&)>([&](XProgEd& d) {
        ++opened;
        EXPECT_TRUE(d.Initialise());
        EXPECT_EQ(d.NameEdit()->text(), QStringLiteral("b"));
        EXPECT_EQ(d.Selected(), QList<int>{2});
        // Deleting acts on the section's own script at once. Although the dialog is then rejected,
        // the value 3 in row 2 stays deleted and 1, 2, 4 remain.
        d.DeleteButton()->click();
        return int(QDialog::Rejected);
    }));
    p.scripts.EditScript(1, 2);
    // The section holds two scripts, so index 5 names none and no dialog opens; the counter stays
    // at 1.
    p.scripts.EditScript(5, 0);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(MovedValues(*p.scripts.GetScript(1)), (QList<int>{1, 2, 4}));
}
