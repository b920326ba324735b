/*
 * Tests the editing of an object's animation conditions on two levels: AnimacjaForm, which holds
 * the logic, and XAnimacja, the dialog on top of it. The form opens on copies of an element's
 * list, builds or changes one edited condition, and replaces the element's list when OK succeeds.
 * Two facts decide when it asks before losing work: an edited condition not yet stored (IsChanged)
 * and something already stored in the working list (IsStored). While an entry is being changed,
 * the other list commands are refused until Insert puts it back. ScriptedPrompt supplies the
 * answers and must exist, with its answer queued, before the call that asks.
 */
#include "ScriptedPrompt.h"
#include "common/UiDrive.h"
#include "platform/DialogCheck.h"
#include "screens/Tav_AnimTestProject.h"
#include "screens/Tav_Anim.h"
#include "screens/ui/AnimacjaForm.h"
#include "screens/ui/KolorButton.h"
#include "screens/ui/XAnimacja.h"
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <limits>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Builds a condition on the heap for the caller to put into a list. The text is read as UTF-8;
// operator 2, the flags and the colour keep their defaults.
Tav_Anim* XAnimCondition(Adres point, int op1, int32_t value1, const char* text)
{
    auto* c = new Tav_Anim;
    c->SetPoint(point);
    c->SetOperator1(op1);
    c->SetValue1(value1);
    c->SetText(QString::fromUtf8(text));
    return c;
}

// Reduces a list to its texts, which is enough to check order and number. The cast is right just
// for lists that hold Tav_Anim entries.
QStringList XAnimTexts(const ElementList& list)
{
    QStringList texts;
    for (Tav_Element* item : list)
        texts << static_cast<Tav_Anim*>(item)->GetText();
    return texts;
}

// Gives the rows as shown, from top to bottom.
QStringList XAnimLines(const QListWidget* list)
{
    QStringList lines;
    for (int row = 0; row < list->count(); ++row)
        lines << list->item(row)->text();
    return lines;
}

// An element's list of three conditions on "stan": a, b, c.
struct XAnimElementList {
    // Stands for the element's own list; the tests compare it before and after OK to see when it
    // is written.
    ElementList list;
    XAnimElementList()
    {
        list.AddTail(XAnimCondition(AnimTestProject::kStan, POR_ROWNY, 1, "a"));
        list.AddTail(XAnimCondition(AnimTestProject::kStan, POR_ROWNY, 2, "b"));
        list.AddTail(XAnimCondition(AnimTestProject::kStan, POR_ROWNY, 3, "c"));
    }
};

// The values that the dialog would read from its fields when a condition is stored. The defaults
// are a drawn, steady condition with both values 0.
AnimacjaForm::Fields XAnimFields(const char* text, int32_t v1 = 0, int32_t v2 = 0, bool draw = true, bool blink = false)
{
    AnimacjaForm::Fields f;
    f.text = QString::fromUtf8(text);
    f.value1 = v1;
    f.value2 = v2;
    f.drawFlag = draw;
    f.blink = blink;
    return f;
}

// Answers the next modal dialog of type T once it is shown.
template <typename T> void XAnimAnswerModal(std::function<void(T*)> answer)
{
    // The callback is captured by value, since this function has returned by the time the timer
    // fires.
    QTimer::singleShot(0, [answer] {
        auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!dialog) {
            ADD_FAILURE() << "no modal dialog of the expected kind";
            // A modal dialog of another type is closed here, otherwise the click that opened it
            // would wait for ever.
            if (QWidget* other = QApplication::activeModalWidget())
                other->close();
            return;
        }
        answer(dialog);
    });
}

}   // namespace

// ---- The dialog's logic ----

TEST(AnimacjaFormTest, OpensOnCopiesAndWritesThemBackOnOk)
{
    AnimacjaForm form;
    // Without a list, Open refuses instead of starting with an empty one.
    EXPECT_FALSE(form.Open(nullptr));

    XAnimElementList element;
    Tav_Element* originalHead = element.list.Head();
    ASSERT_TRUE(form.Open(&element.list));
    EXPECT_EQ(form.Count(), 3);
    // A different first entry shows that the form works on copies.
    EXPECT_NE(form.Working().Head(), originalHead);
    // The edited condition starts as a default one.
    EXPECT_EQ(form.Edited().GetPoint(), -1);
    EXPECT_EQ(form.Edited().GetDrawFlag(), 1);
    // One check for three flags: it passes if none of them is set.
    EXPECT_FALSE(form.IsChanged() || form.IsStored() || form.IsEditing());

    // a, b, c becomes b, a, c, and the result is the entry's new row. Delete(2) then removes c,
    // which leaves b, a.
    EXPECT_EQ(form.MoveDown(0), 1);
    EXPECT_TRUE(form.Delete(2));
    EXPECT_EQ(XAnimTexts(element.list), (QStringList{"a", "b", "c"}));   // not before OK
    ScriptedPrompt prompt;
    EXPECT_TRUE(form.Ok());
    EXPECT_TRUE(prompt.Requests().empty());
    EXPECT_EQ(XAnimTexts(element.list), (QStringList{"b", "a"}));
    // Ok hands over copies too, so later edits in the form could not reach the element through a
    // shared entry.
    EXPECT_NE(element.list.Head(), form.Working().Head());
}

// Sets each part of the edited condition, stores it at the end and at the front, and reads it back
// from the element's list.
TEST(AnimacjaFormTest, BuildsAndStoresConditions)
{
    XAnimElementList element;
    AnimacjaForm form;
    form.Open(&element.list);

    // Operators step through the table, 7 wrapping to 0.
    for (int i = 1; i <= 8; ++i) {
        form.StepOperator1();
        EXPECT_EQ(form.Edited().GetOperator1(), i % 8);
    }
    EXPECT_TRUE(form.IsChanged());
    // Operator 1 is back at 0 after the loop, so one step makes it POR_WIEKSZY. Two steps take
    // operator 2 to POR_WIEKSZY_ROWNY.
    form.StepOperator1();
    form.StepOperator2();
    form.StepOperator2();
    form.ToggleAnd();
    EXPECT_EQ(form.Edited().GetAnd(), 1);
    form.PickPoint(AnimTestProject::kPoziom);
    form.PickPoint(-1);   // a cancelled pick keeps the point
    EXPECT_EQ(form.Edited().GetPoint(), AnimTestProject::kPoziom);
    form.SetColour(0x00FFFF);

    // Longer than kMaxText, to show that storing cuts the text instead of refusing it.
    const QString longText(300, QLatin1Char('x'));
    // The temporary QByteArray lives until the end of the full expression, so the pointer is still
    // valid while XAnimFields copies the text. Keeping that pointer in a variable would leave it
    // dangling.
    ASSERT_TRUE(form.AddToEnd(XAnimFields(longText.toUtf8().constData(), 5, -7, false, true)));
    // Storing clears the changed flag and sets the stored flag: the edited condition is no longer
    // at risk, but Cancel now has something to lose.
    EXPECT_FALSE(form.IsChanged());
    EXPECT_TRUE(form.IsStored());
    ASSERT_TRUE(form.AddToFront(XAnimFields("przód")));

    form.Ok();
    std::vector<Tav_Element*> items;
    for (Tav_Element* item : element.list)
        items.push_back(item);
    // Three entries from the start and two added. The assertion stops the test before front and
    // back are used on a wrong list.
    ASSERT_EQ(items.size(), 5u);
    const auto* front = static_cast<Tav_Anim*>(items.front());
    const auto* back = static_cast<Tav_Anim*>(items.back());
    EXPECT_EQ(front->GetText(), QStringLiteral("przód"));
    EXPECT_EQ(back->GetPoint(), AnimTestProject::kPoziom);
    EXPECT_EQ(back->GetOperator1(), POR_WIEKSZY);
    EXPECT_EQ(back->GetOperator2(), POR_WIEKSZY_ROWNY);
    EXPECT_EQ(back->GetAnd(), 1);
    EXPECT_EQ(back->GetColour(), 0x00FFFFu);
    EXPECT_EQ(back->GetValue1(), 5);
    EXPECT_EQ(back->GetValue2(), -7);
    EXPECT_EQ(back->GetDrawFlag(), 0);
    EXPECT_EQ(back->GetBlink(), 1);
    // The 300 letters are cut to the first kMaxText.
    EXPECT_EQ(back->GetText(), QString(AnimacjaForm::kMaxText, QLatin1Char('x')));
}

// Goes through the whole editing state: how it is entered, what is refused meanwhile and how
// Insert ends it.
TEST(AnimacjaFormTest, ChangeTakesAnEntryAndInsertPutsItBack)
{
    XAnimElementList element;
    AnimacjaForm form;
    form.Open(&element.list);
    ScriptedPrompt prompt;

    EXPECT_FALSE(form.Insert(XAnimFields("x")));   // only while editing
    // Rows count from 0, so 3 is one past the last of the three entries.
    EXPECT_FALSE(form.Change(3));                  // no such row

    // Unsaved changes are asked about; No keeps everything.
    form.StepOperator1();
    prompt.Queue(Prompt::AnswerNo);
    EXPECT_FALSE(form.Change(1));
    ASSERT_EQ(prompt.Requests().size(), 1u);
    EXPECT_EQ(prompt.Requests()[0].text, QStringLiteral("Wprowadzone zmiany zostaną utracone\nChcesz kontynuować ?"));
    EXPECT_EQ(prompt.Requests()[0].style, unsigned(Prompt::YesNo | Prompt::IconQuestion));
    EXPECT_FALSE(form.IsEditing());
    EXPECT_EQ(form.Edited().GetOperator1(), POR_WIEKSZY);

    prompt.Queue(Prompt::AnswerYes);
    ASSERT_TRUE(form.Change(1));
    EXPECT_TRUE(form.IsEditing());
    // Loading an entry is not itself a change; the flag starts clear and is set by the next edit.
    EXPECT_FALSE(form.IsChanged());
    EXPECT_EQ(form.Edited().GetText(), QStringLiteral("b"));
    EXPECT_EQ(form.Edited().GetValue1(), 2);

    // While editing the list commands are refused.
    EXPECT_FALSE(form.AddToEnd(XAnimFields("e")));
    EXPECT_FALSE(form.AddToFront(XAnimFields("f")));
    EXPECT_FALSE(form.Delete(0));
    EXPECT_FALSE(form.Change(0));
    EXPECT_EQ(form.MoveUp(1), -1);
    EXPECT_EQ(form.MoveDown(1), -1);
    // The entry being changed stays in the list, so the count does not drop while it is edited.
    EXPECT_EQ(form.Count(), 3);

    // The point comes from the edited condition, the text and value from the fields; Insert joins
    // both into the entry in row 1.
    form.PickPoint(AnimTestProject::kPunkt1);
    ASSERT_TRUE(form.Insert(XAnimFields("B", 20)));
    EXPECT_FALSE(form.IsEditing() || form.IsChanged());
    EXPECT_TRUE(form.IsStored());
    EXPECT_EQ(XAnimTexts(form.Working()), (QStringList{"a", "B", "c"}));
    // The iterator is moved on once from the start, which gives the second entry, the one just put
    // back.
    const auto* changed = static_cast<const Tav_Anim*>(*++form.Working().begin());
    EXPECT_EQ(changed->GetPoint(), AnimTestProject::kPunkt1);
    EXPECT_EQ(changed->GetValue1(), 20);

    // "Zmień" then "wstaw" without changes leaves the entry and its place as they were.
    ASSERT_TRUE(form.Change(2));
    ASSERT_TRUE(form.Insert(XAnimFields("c", 3)));
    EXPECT_EQ(XAnimTexts(form.Working()), (QStringList{"a", "B", "c"}));
    // The two questions are the No and the Yes above; nothing later added a third.
    EXPECT_EQ(prompt.Requests().size(), 2u);
}

// Moves return the entry's new row, or -1 when it cannot move or the row does not exist. A refused
// move leaves the order alone.
TEST(AnimacjaFormTest, MovesAtTheEnds)
{
    XAnimElementList element;
    AnimacjaForm form;
    form.Open(&element.list);
    EXPECT_EQ(form.MoveUp(0), -1);
    EXPECT_EQ(form.MoveDown(2), -1);
    EXPECT_EQ(form.MoveDown(-1), -1);
    EXPECT_EQ(form.MoveUp(5), -1);
    EXPECT_EQ(XAnimTexts(form.Working()), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(form.MoveDown(1), 2);   // the second-to-last becomes the last
    EXPECT_EQ(XAnimTexts(form.Working()), (QStringList{"a", "c", "b"}));
    // From a, c, b: moving row 2 up gives a, b, c, and moving row 1 up then gives b, a, c.
    EXPECT_EQ(form.MoveUp(2), 1);
    EXPECT_EQ(form.MoveUp(1), 0);
    EXPECT_EQ(XAnimTexts(form.Working()), (QStringList{"b", "a", "c"}));
    EXPECT_EQ(form.MoveDown(0), 1);
    EXPECT_EQ(XAnimTexts(form.Working()), (QStringList{"a", "b", "c"}));
    EXPECT_TRUE(form.Delete(0));
    // After the first Delete the rows are 0 and 1, so row 2 is out of range.
    EXPECT_FALSE(form.Delete(2));
    EXPECT_EQ(XAnimTexts(form.Working()), (QStringList{"b", "c"}));
}

// Ok asks about a condition that was built but not stored; Cancel asks when something was stored.
TEST(AnimacjaFormTest, OkAndCancelAskBeforeLosingWork)
{
    ScriptedPrompt prompt;
    {
        // OK with a condition built but not stored: No keeps the dialog, Yes loses it.
        XAnimElementList element;
        AnimacjaForm form;
        form.Open(&element.list);
        form.StepOperator1();
        prompt.Queue(Prompt::AnswerNo);
        EXPECT_FALSE(form.Ok());
        EXPECT_EQ(element.list.Count(), 3);
        // The same question again, this time answered Yes: the list is written, but without the
        // condition that was being built.
        prompt.Queue(Prompt::AnswerYes);
        EXPECT_TRUE(form.Ok());
        EXPECT_EQ(XAnimTexts(element.list), (QStringList{"a", "b", "c"}));
        EXPECT_EQ(prompt.Requests().size(), 2u);
    }
    // The prompt is shared by all three blocks, and the next ones count requests from zero.
    prompt.Clear();
    {
        // Cancel with nothing done closes at once.
        XAnimElementList element;
        AnimacjaForm form;
        form.Open(&element.list);
        form.MoveDown(0);   // reordering alone is not asked about
        EXPECT_TRUE(form.Cancel());
        EXPECT_TRUE(prompt.Requests().empty());
    }
    {
        // Something stored: asked; No stays, Yes closes without touching the element's list.
        XAnimElementList element;
        AnimacjaForm form;
        form.Open(&element.list);
        // Storing an entry is what makes Cancel ask, although no edited condition is pending any
        // more.
        form.AddToEnd(XAnimFields("d"));
        prompt.Queue(Prompt::AnswerNo);
        EXPECT_FALSE(form.Cancel());
        prompt.Queue(Prompt::AnswerYes);
        EXPECT_TRUE(form.Cancel());
        EXPECT_EQ(XAnimTexts(element.list), (QStringList{"a", "b", "c"}));
        EXPECT_EQ(prompt.Requests().size(), 2u);
    }
}

// ---- The dialog ----

TEST(XAnimacjaTest, ModeFlagsChooseWhatIsShown)
{
    struct Case {
        int mode;
        bool colour, text, choose;
    };
    // The modes behave as a set of bits: 1 shows the text, 2 the choose button and 4 the colour.
    // So 5 = 4 + 1 gives colour and text, and 11 = 8 + 2 + 1 gives text and choose but no colour.
    const Case cases[] = {
        {4, true, false, false},    // line, bar, the value display's background
        {5, true, true, false},     // text, the value display's text, edit field, library symbol
        {11, false, true, true},    // bitmap
        {7, true, true, true},      // the default
    };
    for (const Case& k : cases) {
        AnimTestProject p;
        ElementList list;
        XAnimacja dialog;
        dialog.SetDocument(&p);
        dialog.SetList(&list);
        dialog.SetMode(k.mode);
        ASSERT_TRUE(dialog.Initialise());
        // isHidden, not isVisible: the dialog is not shown here, so isVisible would be false for
        // every control, whatever the mode.
        EXPECT_EQ(!dialog.ColourButton()->isHidden(), k.colour) << k.mode;
        EXPECT_EQ(!dialog.TextEdit()->isHidden(), k.text) << k.mode;
        EXPECT_EQ(!dialog.ChooseButton()->isHidden(), k.choose) << k.mode;
    }
    XAnimacja byDefault;
    EXPECT_EQ(byDefault.Form().Mode(), 7);
    EXPECT_EQ(byDefault.windowTitle(), QStringLiteral("Animacje Obiektu"));
}

TEST(XAnimacjaTest, WithoutAListEndsAtOnce)
{
    XAnimacja dialog;
    // exec has to return at once; with nothing to edit, an open dialog would leave the test
    // waiting.
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
}

// Builds one condition entirely through the controls and compares its row in the list, then closes
// with Enter.
TEST(XAnimacjaTest, BuildsAConditionAndStoresItOnOk)
{
    AnimTestProject p;
    XAnimElementList element;
    XAnimacja dialog;
    dialog.SetDocument(&p);
    dialog.SetList(&element.list);
    dialog.SetMode(5);
    ASSERT_TRUE(dialog.Initialise());
    EXPECT_EQ(dialog.ConditionList()->count(), 3);
    EXPECT_EQ(dialog.ConditionList()->item(0)->text(), QStringLiteral("if( stan=1 ) a, kolor= 0, Rysowanie"));
    EXPECT_EQ(dialog.Operator1Button()->text(), QString());
    EXPECT_EQ(dialog.AndButton()->text(), QStringLiteral("OR"));
    EXPECT_TRUE(dialog.DrawBox()->isChecked());
    EXPECT_FALSE(dialog.InsertButton()->isEnabled());

    // One answer is queued for two clicks; the second finds the queue empty and counts as
    // cancelled.
    p.picks = {AnimTestProject::kPoziom};
    dialog.PointButton()->click();
    EXPECT_EQ(p.asked, (std::vector<Adres>{-1}));
    EXPECT_EQ(dialog.PointNameEdit()->text(), QStringLiteral("poziom"));
    dialog.PointButton()->click();   // cancelled: the point stays
    EXPECT_EQ(p.asked.back(), AnimTestProject::kPoziom);
    EXPECT_EQ(dialog.PointNameEdit()->text(), QStringLiteral("poziom"));

    // Operators start empty and each click steps on by one: two clicks reach ">=", four reach "<".
    dialog.Operator1Button()->click();
    dialog.Operator1Button()->click();
    EXPECT_EQ(dialog.Operator1Button()->text(), QStringLiteral(">="));
    dialog.AndButton()->click();
    EXPECT_EQ(dialog.AndButton()->text(), QStringLiteral("AND"));
    for (int i = 0; i < 4; ++i)
        dialog.Operator2Button()->click();
    EXPECT_EQ(dialog.Operator2Button()->text(), QStringLiteral("<"));
    // Values are typed here without a decimal point. The list row shows them in the format of the
    // point, so 125 reads 12.5 and 300 reads 30.0.
    dialog.Value1Edit()->setText(QStringLiteral("125"));
    dialog.Value2Edit()->setText(QStringLiteral("300"));
    // Set up before the click, because the colour dialog blocks inside click until it is accepted.
    XAnimAnswerModal<QColorDialog>([](QColorDialog* d) {
        d->setCurrentColor(QColor(255, 0, 0));
        d->accept();
    });
    dialog.ColourButton()->click();
    EXPECT_EQ(dialog.ColourButton()->GetColor(), RGB(255, 0, 0));
    UiDrive::TypeText(dialog.TextEdit(), QStringLiteral("Wysoki"));
    dialog.BlinkBox()->click();
    // The draw box starts checked, so this click clears it, and "Rysowanie" is missing from the
    // new row.
    dialog.DrawBox()->click();
    dialog.EndButton()->click();
    ASSERT_EQ(dialog.ConditionList()->count(), 4);
    // The colour is printed in hexadecimal. RGB keeps red in the lowest byte, so pure red reads
    // ff.
    EXPECT_EQ(dialog.ConditionList()->item(3)->text(),
              QStringLiteral("if( poziom>=12.5 ) AND ( poziom<30.0 ) Wysoki, kolor= ff, Mig"));

    // Enter presses OK.
    ScriptedPrompt prompt;
    // The condition is already stored, so OK must close without asking.
    dialog.show();
    UiDrive::PressKey(dialog.Value1Edit(), Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(prompt.Requests().empty());
    EXPECT_EQ(XAnimTexts(element.list), (QStringList{"a", "b", "c", "Wysoki"}));
}

// The dialog's side of changing an entry: which controls are locked, where the selection goes, and
// how leaving is confirmed.
TEST(XAnimacjaTest, ChangeDisablesTheListUntilInsert)
{
    AnimTestProject p;
    XAnimElementList element;
    XAnimacja dialog;
    dialog.SetDocument(&p);
    dialog.SetList(&element.list);
    // Showing the dialog is enough to fill its list; this test does not call Initialise itself.
    dialog.show();

    // A double click on a row does the same as selecting it and pressing the change button.
    UiDrive::DoubleClickRow(dialog.ConditionList(), 1);
    ASSERT_TRUE(dialog.Form().IsEditing());
    EXPECT_EQ(dialog.TextEdit()->text(), QStringLiteral("b"));
    EXPECT_EQ(dialog.Value1Edit()->text(), QStringLiteral("2"));
    EXPECT_EQ(dialog.Operator1Button()->text(), QStringLiteral("="));
    EXPECT_EQ(dialog.PointNameEdit()->text(), QStringLiteral("stan"));
    // These controls would move, remove or replace rows while one of them is being edited, so they
    // are all off until Insert.
    for (QWidget* w : std::initializer_list<QWidget*>{dialog.ConditionList(), dialog.FrontButton(), dialog.EndButton(),
                                                     dialog.DeleteButton(), dialog.ChangeButton(), dialog.UpButton(),
                                                     dialog.DownButton()})
        EXPECT_FALSE(w->isEnabled());
    EXPECT_TRUE(dialog.InsertButton()->isEnabled());

    // Selecting everything first makes the typed text replace "b" instead of being added to it.
    dialog.TextEdit()->selectAll();
    UiDrive::TypeText(dialog.TextEdit(), QStringLiteral("bb"));
    dialog.InsertButton()->click();
    EXPECT_TRUE(dialog.ConditionList()->isEnabled());
    EXPECT_FALSE(dialog.InsertButton()->isEnabled());
    EXPECT_EQ(dialog.ConditionList()->item(1)->text(), QStringLiteral("if( stan=2 ) bb, kolor= 0, Rysowanie"));

    // "W dół" keeps the entry selected in its new place.
    dialog.ConditionList()->setCurrentRow(1);
    dialog.DownButton()->click();
    EXPECT_EQ(dialog.ConditionList()->currentRow(), 2);
    EXPECT_EQ(dialog.ConditionList()->item(2)->text(), QStringLiteral("if( stan=2 ) bb, kolor= 0, Rysowanie"));
    dialog.DownButton()->click();   // the last stays the last
    EXPECT_EQ(dialog.ConditionList()->currentRow(), 2);
    dialog.ConditionList()->setCurrentRow(0);
    dialog.DeleteButton()->click();
    EXPECT_EQ(dialog.ConditionList()->count(), 2);

    // Stored work: Escape asks, and No keeps the dialog.
    ScriptedPrompt prompt;
    prompt.Queue(Prompt::AnswerNo);
    // A mark that is neither Accepted nor Rejected. A new dialog's result is already 0, the same
    // as Rejected, so without it a refused close would look like a finished one.
    dialog.setResult(-1);
    UiDrive::PressKey(&dialog, Qt::Key_Escape);
    EXPECT_EQ(prompt.Requests().size(), 1u);
    EXPECT_EQ(dialog.result(), -1);
    EXPECT_TRUE(dialog.isVisible());
    prompt.Queue(Prompt::AnswerYes);
    dialog.CancelButton()->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    // Yes throws away the changed text, the move and the deletion together, since all were made on
    // the copies.
    EXPECT_EQ(XAnimTexts(element.list), (QStringList{"a", "b", "c"}));
}

// Text that is not a number and numbers outside 32 bits are refused when storing; the lowest
// 32-bit value is accepted.
TEST(XAnimacjaTest, TypedValuesAreCheckedAndAskedAbout)
{
    AnimTestProject p;
    ElementList list;
    XAnimacja dialog;
    dialog.SetDocument(&p);
    dialog.SetList(&list);
    ASSERT_TRUE(dialog.Initialise());

    ScriptedPrompt prompt;
    dialog.Value1Edit()->setText(QStringLiteral("dużo"));
    dialog.EndButton()->click();
    EXPECT_EQ(prompt.Texts(), QStringList{DialogCheck::NotANumberMessage()});
    EXPECT_EQ(dialog.ConditionList()->count(), 0);
    // One more than the highest signed 32-bit number, 2147483647. It must be refused, not wrapped
    // round to a negative value.
    dialog.Value1Edit()->setText(QStringLiteral("2147483648"));
    dialog.FrontButton()->click();
    EXPECT_EQ(dialog.ConditionList()->count(), 0);
    EXPECT_EQ(prompt.Requests().size(), 2u);

    // A value typed but not stored is a change that OK asks about.
    prompt.Clear();
    dialog.Value1Edit()->clear();
    // Typed key by key, as a user would, so that the dialog sees an edit.
    UiDrive::TypeText(dialog.Value1Edit(), QStringLiteral("-2147483648"));
    prompt.Queue(Prompt::AnswerNo);
    dialog.setResult(-1);
    dialog.OkButton()->click();
    EXPECT_EQ(prompt.Texts(), QStringList{AnimacjaForm::LossQuestion()});
    EXPECT_EQ(dialog.result(), -1);
    // Stored now, so the second OK has nothing to ask about and closes the dialog.
    dialog.EndButton()->click();
    dialog.OkButton()->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(static_cast<Tav_Anim*>(list.Head())->GetValue1(), std::numeric_limits<int32_t>::min());
}

// For pictures the text is a file name, which the chooser callback can replace.
TEST(XAnimacjaTest, PictureConditionsChooseAFile)
{
    AnimTestProject p;
    ElementList list;
    list.AddTail(XAnimCondition(AnimTestProject::kStan, POR_ROWNY, 1, "pompa.bmp"));
    XAnimacja dialog;
    dialog.SetDocument(&p);
    dialog.SetList(&list);
    dialog.SetMode(11);
    dialog.SetText(QStringLiteral("zawor.bmp"));
    QString given;
    // The callback gets the current name by reference and writes the new one into it; returning
    // true accepts it.
    dialog.SetPictureChooser([&](QString& name, QWidget*) {
        given = name;
        name = QStringLiteral("alarm.png");
        return true;
    });
    ASSERT_TRUE(dialog.Initialise());
    // The text given with SetText fills the field for a new condition; the list keeps its own
    // entry.
    EXPECT_EQ(dialog.TextEdit()->text(), QStringLiteral("zawor.bmp"));
    dialog.ChooseButton()->click();
    EXPECT_EQ(given, QStringLiteral("zawor.bmp"));
    EXPECT_EQ(dialog.TextEdit()->text(), QStringLiteral("alarm.png"));
    // A chosen file counts as an edit just as typing does, so leaving without storing it would be
    // asked about.
    EXPECT_TRUE(dialog.Form().IsChanged());
    dialog.FrontButton()->click();
    dialog.OkButton()->click();
    EXPECT_EQ(XAnimTexts(list), (QStringList{"alarm.png", "pompa.bmp"}));

    // Without the picture flag "Wybierz" chooses nothing.
    XAnimacja plain;
    plain.SetDocument(&p);
    ElementList none;
    plain.SetList(&none);
    bool asked = false;
    // The assignment both records the call and gives the true to return.
    plain.SetPictureChooser([&](QString&, QWidget*) { return asked = true; });
    plain.Initialise();
    plain.ChooseButton()->click();
    EXPECT_FALSE(asked);
}
