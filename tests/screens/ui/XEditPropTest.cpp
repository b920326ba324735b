/*
 * Checks the properties of an edit field in two layers: EditPropForm driven directly, without a
 * window, and XEditProp driven through its widgets. The form tests open a Tav_Edit, set boxes and
 * values, and compare the sets of ticked and disabled boxes or, after Apply, the field itself. The
 * dialog tests click and type in the same order as a user would, and expect edits to reach the
 * field through OK alone. The helpers turn boxes, styles and actions into plain values, so that
 * one assertion compares a whole state and a side effect on another box cannot slip by.
 */
#include "common/PointPicks.h"
#include "screens/EditTestWorld.h"
#include "screens/ElementTestSupport.h"
#include "ScriptedPrompt.h"
#include "core/ui/XBaza.h"
#include "platform/DialogCheck.h"
#include "screens/ui/KolorButton.h"
#include "screens/ui/XEditProp.h"
#include <QCheckBox>
#include <QColorDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>
#include <set>

namespace {

using PropBox = EditPropForm::Box;

// Asks for every box number from 0 to BoxCount - 1, so a box that was ticked as a side effect of
// another lands in the set too.
std::set<PropBox> PropChecked(const EditPropForm& form)
{
    std::set<PropBox> on;
    for (int b = 0; b < EditPropForm::BoxCount; ++b)
        if (form.IsChecked(PropBox(b)))
            on.insert(PropBox(b));
    return on;
}

// Kept apart from the ticks because a box can be ticked and disabled at once: a record with a
// password and several lines opens with MultiLine in both sets.
std::set<PropBox> PropDisabled(const EditPropForm& form)
{
    std::set<PropBox> off;
    for (int b = 0; b < EditPropForm::BoxCount; ++b)
        if (!form.IsEnabled(PropBox(b)))
            off.insert(PropBox(b));
    return off;
}

// Builds the expected styles from a list of boxes, so that the tests can name styles and boxes
// with the same constants.
Tav_Edit::Styles PropStyles(std::initializer_list<PropBox> on)
{
    Tav_Edit::Styles s;
    // A new field opens with horizontal scrolling ticked. Clearing the flag first makes an empty
    // list mean no style at all.
    s.autoHScroll = 0;
    for (PropBox b : on) {
        switch (b) {
        case EditPropForm::AutoHScroll: s.autoHScroll = 1; break;
        case EditPropForm::AutoVScroll: s.autoVScroll = 1; break;
        case EditPropForm::HScrollBar: s.hScrollBar = 1; break;
        case EditPropForm::VScrollBar: s.vScrollBar = 1; break;
        case EditPropForm::MultiLine: s.multiLine = 1; break;
        case EditPropForm::Password: s.password = 1; break;
        case EditPropForm::UpperCase: s.upperCase = 1; break;
        case EditPropForm::LowerCase: s.lowerCase = 1; break;
        // DateFilter ends here: it has no flag among the styles. The field keeps it as its date
        // mask, which the tests read through GetDateMask.
        default: break;
        }
    }
    return s;
}

// Gives the kind of the first action in the list. A null action, one without a list and one with
// an empty list all give -1, so a test that must tell these apart needs its own null check.
int32_t PropActionKind(const Tav_Akcja* action)
{
    if (!action || !action->GetActions() || action->GetActions()->IsEmpty())
        return -1;
    // The cast is unchecked and relies on the list holding TagAkcja elements.
    return static_cast<TagAkcja*>(action->GetActions()->Head())->GetKind();
}

}   // namespace

TEST(EditPropForm, TypeBoxesHoldOneAnother)
{
    using E = EditPropForm;
    // The seven boxes that a ticked Password clears and disables. Password itself and DateFilter
    // stay usable.
    const std::set<PropBox> held = {E::MultiLine, E::AutoHScroll, E::AutoVScroll, E::HScrollBar, E::VScrollBar,
                                    E::UpperCase, E::LowerCase};
    // In the first case six boxes start ticked. Password clears them and disables all seven,
    // LowerCase included; the click on MultiLine is then ignored and the one on DateFilter counts,
    // which leaves Password and DateFilter ticked. In the second case clearing Password enables
    // the boxes again but does not bring back the old ticks.
    const struct {
        const char* what;
        Tav_Edit::Styles start;
        // Applied in order. Each pair gives the state wanted, not a toggle, so a pair for a
        // disabled box is an attempt that the form has to ignore.
        std::vector<std::pair<PropBox, bool>> clicks;
        std::set<PropBox> checked;
        std::set<PropBox> disabled;
    } cases[] = {
        {"\"Hasło\" clears and disables the boxes it holds",
         PropStyles({E::MultiLine, E::AutoHScroll, E::AutoVScroll, E::HScrollBar, E::VScrollBar, E::UpperCase}),
         {{E::Password, true}, {E::MultiLine, true}, {E::DateFilter, true}},
         {E::Password, E::DateFilter},
         held},
        {"cleared, it gives them back empty", PropStyles({E::MultiLine, E::LowerCase}),
         {{E::Password, true}, {E::Password, false}},
         {},
         {}},
        {"upper case clears lower case", PropStyles({E::LowerCase}), {{E::UpperCase, true}}, {E::UpperCase}, {}},
        {"lower case clears upper case", PropStyles({E::UpperCase}), {{E::LowerCase, true}}, {E::LowerCase}, {}},
        {"vertical scrolling needs several lines", PropStyles({}), {{E::AutoVScroll, true}},
         {E::AutoVScroll, E::MultiLine}, {}},
        {"the horizontal bar needs several lines and horizontal scrolling", PropStyles({}), {{E::HScrollBar, true}},
         {E::HScrollBar, E::MultiLine, E::AutoHScroll}, {}},
        {"the vertical bar needs several lines and vertical scrolling", PropStyles({}), {{E::VScrollBar, true}},
         {E::VScrollBar, E::MultiLine, E::AutoVScroll}, {}},
        {"one line again drops the bars and vertical scrolling",
         PropStyles({E::MultiLine, E::AutoHScroll, E::AutoVScroll, E::HScrollBar, E::VScrollBar}),
         {{E::MultiLine, false}},
         {E::AutoHScroll},
         {}},
        {"no horizontal scrolling, no horizontal bar", PropStyles({E::MultiLine, E::AutoHScroll, E::HScrollBar}),
         {{E::AutoHScroll, false}},
         {E::MultiLine},
         {}},
        {"a record with a password and several lines opens held", PropStyles({E::Password, E::MultiLine}),
         {{E::MultiLine, false}, {E::UpperCase, true}},
         {E::Password, E::MultiLine},
         held},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Tav_Edit field;
        // The styles must be set before Open, which fills the boxes and applies the holding rules
        // to what the record contains.
        field.SetStyles(c.start);
        EditPropForm form;
        ASSERT_TRUE(form.Open(&field));
        for (const auto& [box, on] : c.clicks)
            form.SetChecked(box, on);
        // Apply is not called in this test: what is compared is the state of the form, not of the
        // field.
        EXPECT_EQ(PropChecked(form), c.checked);
        EXPECT_EQ(PropDisabled(form), c.disabled);
    }
}

TEST(EditPropForm, OkWritesCopiesAndOpeningMakesTheMissingActions)
{
    Tav_Edit field;
    // The fourth value, 55, is not edited below and has to come through Apply unchanged.
    field.SetParams({Tav_Edit::kCentre, 4, 10, 55, 2});
    EditPropForm form;
    // A refused Open leaves the form usable: the same object is opened on a real field next.
    EXPECT_FALSE(form.Open(nullptr));
    ASSERT_TRUE(form.Open(&field));
    // The field was made without actions. Open puts empty ones into the field itself, so that each
    // action line has something to edit.
    ASSERT_NE(field.ChangeAction(), nullptr);
    ASSERT_NE(field.FocusLostAction(), nullptr);
    EXPECT_EQ(form.Alignment(), Tav_Edit::kCentre);
    EXPECT_EQ(form.InactivePoint(), 4);

    form.SetAlignment(Tav_Edit::kRight);
    form.SetInactivePoint(9);
    form.SetMaxLength(20);
    form.SetTabOrder(6);
    form.SetBackground(0x112233);
    form.SetChecked(EditPropForm::DateFilter, true);
    form.SetChecked(EditPropForm::Password, true);
    // Action returns a reference to the form's own action, so Assign changes the copy and not the
    // field.
    form.Action(EditPropForm::ChangeLine).Assign(EditAction(AKCJA_ZERUJ, 3));
    form.Action(EditPropForm::FocusLostLine).Assign(EditAction(AKCJA_PLUS_1, 5));
    // Until OK the field keeps its own.
    EXPECT_EQ(PropActionKind(field.ChangeAction()), -1);
    form.Apply(field);
    EXPECT_EQ(field.GetParams(), (Tav_Edit::Params{Tav_Edit::kRight, 9, 20, 55, 6}));
    EXPECT_EQ(field.GetBackground(), 0x112233u);
    EXPECT_EQ(field.GetDateMask(), 1);
    // The new field had horizontal scrolling on; ticking Password cleared it, so Password is the
    // one style left.
    EXPECT_EQ(field.GetStyles(), PropStyles({EditPropForm::Password}));
    EXPECT_EQ(PropActionKind(field.ChangeAction()), AKCJA_ZERUJ);
    EXPECT_EQ(PropActionKind(field.FocusLostAction()), AKCJA_PLUS_1);
    // Copies: the form's are its own.
    form.Action(EditPropForm::ChangeLine).GetActions()->Clear();
    EXPECT_EQ(PropActionKind(field.ChangeAction()), AKCJA_ZERUJ);
}

TEST(XEditProp, DialogEditsTheFieldEndToEnd)
{
    TextDispWorld w;
    // Collects the message boxes, so that the refused OK further down does not wait for a user.
    ScriptedPrompt prompt;
    Tav_Edit field;
    // The two -1 values look different in the dialog: as inactive point -1 means none and shows
    // "...", as length it is shown as the number.
    field.SetParams({Tav_Edit::kLeft, -1, -1, 77, 0});
    XEditProp dialog;
    dialog.SetDocument(&w.project);
    dialog.SetElement(&field);
    int edits = 0;
    // Takes the place of the action dialog: it counts the calls, fills the action and returns 1,
    // the value of QDialog::Accepted.
    dialog.SetActionEditor([&](Tav_Akcja& action, QWidget*) {
        ++edits;
        action.Assign(EditAction(AKCJA_USTAW_1, TextDispProject::kStan));
        return 1;
    });
    // Shown without exec, so the test keeps control and can click and check step by step.
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Własności Pola Edycji"));
    EXPECT_EQ(dialog.TypeBox(EditPropForm::VScrollBar)->text(), QStringLiteral("Przewijak Pionowy"));
    EXPECT_TRUE(dialog.TypeBox(EditPropForm::AutoHScroll)->isChecked());
    EXPECT_TRUE(dialog.AlignmentButton(0)->isChecked());
    EXPECT_EQ(dialog.InactiveButton()->text(), QStringLiteral("..."));
    EXPECT_EQ(UiDrive::Lines(dialog.ActionList()), (QStringList{"Strata fokusu", "Zmiana"}));
    EXPECT_EQ(dialog.MaxLengthEdit()->text(), QStringLiteral("-1"));
    EXPECT_TRUE(dialog.OkButton()->isDefault());

    // The boxes hold one another as the engineer clicks them.
    dialog.TypeBox(EditPropForm::VScrollBar)->click();
    EXPECT_TRUE(dialog.TypeBox(EditPropForm::MultiLine)->isChecked());
    EXPECT_TRUE(dialog.TypeBox(EditPropForm::AutoVScroll)->isChecked());
    dialog.TypeBox(EditPropForm::Password)->click();
    EXPECT_FALSE(dialog.TypeBox(EditPropForm::MultiLine)->isChecked());
    EXPECT_FALSE(dialog.TypeBox(EditPropForm::MultiLine)->isEnabled());
    dialog.TypeBox(EditPropForm::Password)->click();
    EXPECT_TRUE(dialog.TypeBox(EditPropForm::MultiLine)->isEnabled());
    // This tick counts because Password has just been cleared; while Password was on, the box was
    // disabled.
    dialog.TypeBox(EditPropForm::UpperCase)->click();
    dialog.TypeBox(EditPropForm::DateFilter)->click();

    // The inactive point from the picker, shown by its name.
    std::optional<PointPicks> picker;
    // Answers the point picker for as long as the object lives. The optional lets it end right
    // after the one click that needs it.
    picker.emplace([](Adres) { return TextDispProject::kStan; });
    dialog.InactiveButton()->click();
    picker.reset();
    EXPECT_EQ(dialog.InactiveButton()->text(), QStringLiteral("stan"));

    dialog.AlignmentButton(2)->click();
    // "Zmiana" by a double click, "Strata fokusu" by "Edycja".
    UiDrive::DoubleClickRow(dialog.ActionList(), 1);
    // One call so far, for row 1, "Zmiana". The focus action is still empty, which is why its kind
    // is -1 at the end.
    EXPECT_EQ(edits, 1);

    {
        // Has to be in place before the click, because the colour dialog blocks inside click()
        // until it is answered.
        ElementTest::ModalAnswer<QColorDialog> answer([](QColorDialog* colours) {
            EXPECT_EQ(colours->currentColor(), QColor(255, 255, 255));
            colours->setCurrentColor(QColor(0x11, 0x22, 0x33));
            colours->accept();
        });
        dialog.BackgroundButton()->click();
    }
    EXPECT_EQ(dialog.BackgroundButton()->GetColor(), RGB(0x11, 0x22, 0x33));

    // A length that is no number: the message, the dialog stays open, the field unchanged.
    dialog.MaxLengthEdit()->setText(QStringLiteral("dużo"));
    dialog.OkButton()->click();
    EXPECT_TRUE(prompt.Saw(DialogCheck::NotANumberMessage()));
    EXPECT_TRUE(dialog.isVisible());
    // The date filter is already ticked in the dialog, so a mask of 0 shows that the refused OK
    // did not write even the valid part.
    EXPECT_EQ(field.GetDateMask(), 0);

    dialog.MaxLengthEdit()->setText(QStringLiteral("8"));
    dialog.TabOrderEdit()->setText(QStringLiteral("4"));
    dialog.OkButton()->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // Right alignment from button 2, the picked point, then 8 and 4 from the edits; 77 is
    // untouched.
    EXPECT_EQ(field.GetParams(), (Tav_Edit::Params{Tav_Edit::kRight, TextDispProject::kStan, 8, 77, 4}));
    // "Hasło" ticked and cleared again took the scrolling and the lines with it.
    EXPECT_EQ(field.GetStyles(), PropStyles({EditPropForm::UpperCase}));
    EXPECT_EQ(field.GetDateMask(), 1);
    EXPECT_EQ(field.GetBackground(), RGB(0x11, 0x22, 0x33));
    EXPECT_EQ(PropActionKind(field.ChangeAction()), AKCJA_USTAW_1);
    EXPECT_EQ(PropActionKind(field.FocusLostAction()), -1);
}

TEST(XEditProp, CancelLeavesTheFieldAndWithoutAFieldTheDialogEnds)
{
    TextDispWorld w;
    Tav_Edit field;
    field.SetChangeAction(EditAction(AKCJA_ZERUJ, 1));
    // Comparing the saved bytes covers everything that Save writes, more than a few getters would.
    const QByteArray before = ElementTest::Save(field);
    {
        // The inner scope destroys the dialog before the comparison, so a write at its destruction
        // would be caught as well.
        XEditProp dialog;
        dialog.SetDocument(&w.project);
        dialog.SetElement(&field);
        dialog.SetActionEditor([](Tav_Akcja& action, QWidget*) {
            action.Assign(EditAction(AKCJA_PLUS_1, 2));
            return 1;
        });
        dialog.show();
        dialog.TypeBox(EditPropForm::Password)->click();
        // The edit button works on the current row, so the row is chosen first; row 1 is "Zmiana".
        dialog.ActionList()->setCurrentRow(1);
        dialog.EditActionButton()->click();
        dialog.CancelButton()->click();
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
    EXPECT_EQ(ElementTest::Save(field), before);
    EXPECT_EQ(PropActionKind(field.ChangeAction()), AKCJA_ZERUJ);

    // Without an element exec has to return by itself. Nothing here would close the dialog, so
    // otherwise the test would hang.
    XEditProp none;
    EXPECT_EQ(none.exec(), QDialog::Rejected);
}
