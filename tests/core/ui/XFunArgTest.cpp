/*
 * Checks how one function argument is edited, on two levels. The FunArgForm tests cover the rules
 * without a window: parsing constants, what a change of kind resets and what OK writes. The
 * XFunArg tests run the real dialog over ArgDialogProject, which answers the point and screen
 * pickers and records what they were asked to preselect. RunArgDialog drives the modal dialog from
 * a queued lambda, and the argument is compared with one built by MakeArg. The last test enters
 * through TagFunArg::Edit instead, which finds its project through XBaza.
 */
#include "common/PointPicks.h"
#include "ScriptedPrompt.h"
#include "common/UiDrive.h"
#include "core/TagFunArg.h"
#include "core/ui/BazaTestDocument.h"
#include "core/ui/FunArgForm.h"
#include "core/ui/XBaza.h"
#include "core/ui/XFunArg.h"
#include "platform/DialogCheck.h"
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace {

// Two named internal points, the point picker and the screen picker answered from queues.
class ArgDialogProject : public BazaTestDocument {
public:
    static constexpr Adres kTemp = 0;    // "temp"
    static constexpr Adres kCisn = 1;    // "ciśnienie"

    ArgDialogProject()
    {
        Name(kTemp, "temp");
        Name(kCisn, "ciśnienie");
        db.SetPointCnt(2);
        // Both setters are static and return the function they replace, which is kept so that the
        // destructor can put it back.
        previousChooser_ = XFunArg::SetScreenChooser([this](int preselected, QWidget*) {
            screensAsked.push_back(preselected);
            return screenPick;
        });
        // Only screen 2 has a name; any other number gives an empty one.
        previousNamer_ = TagFunArg::SetScreenNamer([](int n) {
            return n == 2 ? QStringLiteral("Hala") : QString();
        });
    }
    // The chooser captures this, so it must be replaced before the project goes away, and later
    // tests must not inherit either fake.
    ~ArgDialogProject()
    {
        XFunArg::SetScreenChooser(previousChooser_);
        TagFunArg::SetScreenNamer(previousNamer_);
    }

    // Answers for the point picker, taken from the front; an empty queue acts as a cancelled pick
    // (-1).
    std::vector<Adres> picks;
    std::vector<Adres> asked;
    int screenPick = -1;
    std::vector<int> screensAsked;

private:
    void Name(Adres point, const char* name)
    {
        PktRec* p = db.GetPoint(point);
        p->name = QString::fromUtf8(name);
        p->block = -1;
    }
    // Declared after picks and asked because its lambda uses both of them.
    PointPicks picker_ { [this](Adres preselected) {
        asked.push_back(preselected);
        const Adres a = picks.empty() ? -1 : picks.front();
        if (!picks.empty())
            picks.erase(picks.begin());
        return a;
    } };
    XFunArg::ScreenChooser previousChooser_;
    TagFunArg::ScreenNamer previousNamer_;
};

// The order differs from Set: here the kind comes first and the decimals are optional, while Set
// takes decimals, value, kind, text. MakeArg(ARG_STALA, 125, 2) stands for 1.25.
TagFunArg MakeArg(int32_t kind, int32_t value, int32_t decimals = 0, const QString& text = QString())
{
    TagFunArg arg;
    arg.Set(decimals, value, kind, text);
    return arg;
}

// Runs the dialog and drives it once it is up; a dialog still open afterwards is cancelled.
int RunArgDialog(XFunArg& dialog, std::function<void()> drive)
{
    // The timer fires only once exec is running its event loop, and the check for the active modal
    // widget confirms that. Without the reject below, a drive that failed to close the dialog
    // would hang the test.
    QTimer::singleShot(0, &dialog, [&dialog, drive] {
        EXPECT_EQ(QApplication::activeModalWidget(), &dialog);
        drive();
        if (dialog.isVisible())
            dialog.reject();
    });
    return dialog.exec();
}

// The kind doubles as the row in the list. Setting the index from code does not emit activated,
// which Qt keeps for a choice made by the user, so it is emitted by hand.
void ChooseKind(XFunArg& dialog, int kind)
{
    dialog.KindList()->setCurrentIndex(kind);
    emit dialog.KindList()->activated(kind);
}

}   // namespace

TEST(FunArgForm, ConstantsAreReadWithTheDecimalsTyped)
{
    struct Case {
        const char* text;
        int32_t decimals;
        int32_t value;
    };
    // A constant is kept as an integer and a number of decimals, so "1.25" gives 125 and 2. Extra
    // decimals are dropped, not rounded: 12.3456 gives 12345, where rounding would give 12346.
    const Case cases[] = {
        {"12.3456", 3, 12345},   // more than 3 decimals are cut
        {"1,5", 1, 15},          // a decimal comma counts as the point
        {"1.25", 2, 125},
        {"-2.5", 1, -25},
        {"7.", 0, 7},
        {"123456789012", 0, 1234567890},   // the first 10 characters
        {"2147483647", 0, 2147483647},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // No case expects -1, so an output that was never written fails the comparison.
        int32_t decimals = -1, value = -1;
        EXPECT_TRUE(FunArgForm::ParseConstant(QString::fromUtf8(c.text), decimals, value));
        EXPECT_EQ(decimals, c.decimals);
        EXPECT_EQ(value, c.value);
    }
    // Too large, or no number at all (letters are no constant 0).
    for (const char* text : {"9999999999", "999999999.9", "", "abc", "1x", "1.2.3", "-"}) {
        // The limit applies to the scaled integer: 999999999.9 would have to be kept as 9999999999
        // with one decimal, which is above 2147483647.
        SCOPED_TRACE(text);
        int32_t decimals = 0, value = 0;
        EXPECT_FALSE(FunArgForm::ParseConstant(QString::fromLatin1(text), decimals, value));
    }
}

TEST(FunArgForm, EachKindEnablesItsControlsAndResetsOnChange)
{
    struct Case {
        int kind;
        bool choose;
        bool edit;
        int32_t value;
    };
    const Case cases[] = {
        {ARG_STALA, false, true, 0},
        {ARG_PUNKT, true, false, -1},
        {ARG_BRAK, false, false, -1},
        {ARG_PLANSZA, true, false, -1},
        {ARG_TEKST, false, true, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(FunArgForm::ChooseEnabled(c.kind), c.choose);
        EXPECT_EQ(FunArgForm::EditEnabled(c.kind), c.edit);
        FunArgForm form;
        // Opening on 1.25 gives the form a value, decimals and a text, so that the reset below has
        // something to clear.
        form.Open(MakeArg(ARG_STALA, 125, 2), nullptr);
        EXPECT_EQ(form.Get().text, QStringLiteral("1.25"));
        // The first case goes from constant to constant and still expects a full reset. A constant
        // restarts at 0, the other kinds at -1.
        form.ChangeKind(c.kind);
        EXPECT_EQ(form.Get().kind, c.kind);
        EXPECT_EQ(form.Get().value, c.value);
        EXPECT_EQ(form.Get().decimals, 0);
        EXPECT_TRUE(form.Get().text.isEmpty());
    }
}

TEST(FunArgForm, OkWritesWhatEachKindKeeps)
{
    struct Case {
        int kind;
        int32_t value;   // the form's value before OK
        const char* edit;
        TagFunArg expected;
    };
    // Only ARG_TEKST keeps the edited text. For a point or a screen the text is just the name on
    // display and the value is what counts, while a constant gets its value from the text: "3.14"
    // gives 314 with 2 decimals.
    const Case cases[] = {
        {ARG_STALA, 0, "3.14", MakeArg(ARG_STALA, 314, 2)},
        {ARG_PUNKT, 1, "ciśnienie", MakeArg(ARG_PUNKT, 1)},
        {ARG_BRAK, -1, "", MakeArg(ARG_BRAK, -1)},
        {ARG_PLANSZA, 2, "Hala", MakeArg(ARG_PLANSZA, 2)},
        {ARG_TEKST, -1, "Start pompy", MakeArg(ARG_TEKST, -1, 0, QStringLiteral("Start pompy"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        FunArgForm form;
        form.ChangeKind(c.kind);
        // Set after ChangeKind, which would otherwise reset it.
        form.Edit().value = c.value;
        // The target starts with a value, decimals and text that no case expects, so anything
        // Accept fails to overwrite shows up. Its id is meant to survive, and the expected copy is
        // therefore given the same one.
        TagFunArg arg = MakeArg(ARG_TEKST, 99, 3, QStringLiteral("stary"));
        arg.SetId(4);
        EXPECT_TRUE(form.Accept(QString::fromUtf8(c.edit), arg));
        TagFunArg expected = c.expected;
        expected.SetId(4);
        EXPECT_EQ(arg, expected);
    }
    // A constant too large for 32 bits writes nothing.
    FunArgForm form;
    form.ChangeKind(ARG_STALA);
    TagFunArg arg = MakeArg(ARG_PUNKT, 1);
    EXPECT_FALSE(form.Accept(QStringLiteral("4000000000"), arg));
    EXPECT_EQ(arg, MakeArg(ARG_PUNKT, 1));
}

TEST(FunArgForm, AChoiceBelowZeroLeavesTheFields)
{
    FunArgForm form;
    form.Open(MakeArg(ARG_PUNKT, 0), nullptr);
    // The form is open on point 0, a valid choice, so only numbers below zero may count as no
    // choice.
    form.Chosen(-1, QStringLiteral("nic"));
    EXPECT_EQ(form.Get().value, 0);
    form.Chosen(1, QStringLiteral("ciśnienie"));
    EXPECT_EQ(form.Get().value, 1);
    EXPECT_EQ(form.Get().text, QStringLiteral("ciśnienie"));
}

TEST(XFunArg, WithoutAnArgumentItEndsAsCancelled)
{
    // No argument was set and no timer is queued, so exec has to return on its own.
    XFunArg dialog;
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
}

TEST(XFunArg, OpensOnAConstantAndTakesATypedOne)
{
    ArgDialogProject project;
    TagFunArg arg = MakeArg(ARG_STALA, 125, 2);
    XFunArg dialog;
    dialog.SetDocument(&project);
    dialog.SetArgument(&arg);
    dialog.SetCaption(QStringLiteral("Strzałka"));
    const int result = RunArgDialog(dialog, [&] {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Strzałka"));
        EXPECT_EQ(dialog.KindList()->count(), 5);
        EXPECT_EQ(dialog.KindList()->currentText(), QStringLiteral("stała"));
        EXPECT_TRUE(dialog.KindList()->isEnabled());
        EXPECT_FALSE(dialog.ChooseButton()->isEnabled());
        QLineEdit* edit = dialog.ValueEdit();
        EXPECT_TRUE(edit->isEnabled());
        EXPECT_EQ(dialog.focusWidget(), edit);
        EXPECT_EQ(edit->selectedText(), QStringLiteral("1.25"));
        // The whole old text is selected when the dialog opens, so typing replaces "1.25" instead
        // of adding to it.
        UiDrive::TypeText(edit, QStringLiteral("-0.5"));
        UiDrive::PressKey(edit, Qt::Key_Return);
    });
    EXPECT_EQ(result, QDialog::Accepted);
    // The sign must survive a whole part of 0: "-0.5" is kept as -5 with one decimal.
    EXPECT_EQ(arg, MakeArg(ARG_STALA, -5, 1));
}

TEST(XFunArg, APointIsPickedAndNamed)
{
    ArgDialogProject project;
    // Only one answer is queued, so the second click on the choose button acts as a cancelled
    // pick.
    project.picks = {ArgDialogProject::kCisn};
    TagFunArg arg = MakeArg(ARG_TEKST, -1, 0, QStringLiteral("napis"));
    XFunArg dialog;
    dialog.SetDocument(&project);
    dialog.SetArgument(&arg);
    const int result = RunArgDialog(dialog, [&] {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Argument Funkcji"));
        EXPECT_EQ(dialog.ValueEdit()->text(), QStringLiteral("napis"));
        ChooseKind(dialog, ARG_PUNKT);
        EXPECT_TRUE(dialog.ValueEdit()->text().isEmpty());
        EXPECT_FALSE(dialog.ValueEdit()->isEnabled());
        EXPECT_TRUE(dialog.ChooseButton()->isEnabled());
        dialog.ChooseButton()->click();
        EXPECT_EQ(dialog.ValueEdit()->text(), QStringLiteral("ciśnienie"));
        // Cancelled picker: the choice stays.
        dialog.ChooseButton()->click();
        EXPECT_EQ(dialog.ValueEdit()->text(), QStringLiteral("ciśnienie"));
        dialog.OkButton()->click();
    });
    EXPECT_EQ(result, QDialog::Accepted);
    // The first pick preselects nothing (-1) because the change of kind reset the value; the
    // second preselects the point just chosen.
    EXPECT_EQ(project.asked, (std::vector<Adres>{-1, ArgDialogProject::kCisn}));
    EXPECT_EQ(arg, MakeArg(ARG_PUNKT, ArgDialogProject::kCisn));
}

TEST(XFunArg, AScreenIsChosenThroughTheScreensPicker)
{
    ArgDialogProject project;
    project.screenPick = 2;
    TagFunArg arg = MakeArg(ARG_PLANSZA, 0);
    XFunArg dialog;
    dialog.SetDocument(&project);
    dialog.SetArgument(&arg);
    const int result = RunArgDialog(dialog, [&] {
        EXPECT_TRUE(dialog.ChooseButton()->isEnabled());
        dialog.ChooseButton()->click();
        EXPECT_EQ(dialog.ValueEdit()->text(), QStringLiteral("Hala"));
        dialog.OkButton()->click();
    });
    EXPECT_EQ(result, QDialog::Accepted);
    // The chooser is offered the argument's current screen, 0, and its answer of 2 is then shown
    // under the name "Hala".
    EXPECT_EQ(project.screensAsked, std::vector<int>{0});
    EXPECT_EQ(arg, MakeArg(ARG_PLANSZA, 2));
}

TEST(XFunArg, AConstantTooLargeOrNoNumberIsRefusedAndCancelChangesNothing)
{
    ArgDialogProject project;
    ScriptedPrompt prompt;
    const TagFunArg before = MakeArg(ARG_PUNKT, ArgDialogProject::kTemp);
    TagFunArg arg = before;
    XFunArg dialog;
    dialog.SetDocument(&project);
    dialog.SetArgument(&arg);
    const int result = RunArgDialog(dialog, [&] {
        EXPECT_EQ(dialog.ValueEdit()->text(), QStringLiteral("temp"));
        ChooseKind(dialog, ARG_STALA);
        EXPECT_EQ(dialog.ValueEdit()->text(), QString());
        // 5000000000 does not fit in 32 bits, so OK prompts and leaves the dialog open for another
        // try.
        dialog.ValueEdit()->setText(QStringLiteral("5000000000"));
        dialog.OkButton()->click();
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(prompt.Texts(), QStringList{QStringLiteral("Zły format wartości.\nWpisz liczbę.")});
        // Letters are refused alike, not taken as 0.
        dialog.ValueEdit()->setText(QStringLiteral("abc"));
        dialog.OkButton()->click();
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(prompt.Texts().size(), 2);
        EXPECT_EQ(prompt.Texts().value(1), QStringLiteral("Zły format wartości.\nWpisz liczbę."));
        UiDrive::PressKey(dialog.ValueEdit(), Qt::Key_Escape);
    });
    // The form has already switched to a constant by now, but the argument itself is written only
    // on an accepted OK, so it still holds the point "temp".
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_EQ(arg, before);
}

TEST(XFunArg, EditWithAForcedPointLocksTheKind)
{
    ArgDialogProject project;
    // Edit is given no document, so the project has to be made the active one first. It is cleared
    // again at the end because the lambda refers to a local object.
    XBaza::SetActiveDocument([&project] { return static_cast<BazaDocument*>(&project); });
    project.picks = {ArgDialogProject::kTemp};
    TagFunArg arg = MakeArg(ARG_STALA, 10, 0);
    TestUi ui;
    // Counts the runs of the lambda; without it, the checks inside would be skipped unnoticed if
    // the dialog never opened.
    int shown = 0;
    ui.RunDialog<XFunArg>([&shown](XFunArg& dialog) {
        ++shown;
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Wskazówka"));
        EXPECT_FALSE(dialog.KindList()->isEnabled());
        EXPECT_EQ(dialog.KindList()->currentText(), QStringLiteral("punkt"));
        dialog.ChooseButton()->click();
        dialog.OkButton()->click();
    });
    // The true forces a point: the argument starts as the constant 10, yet the dialog opens on
    // "punkt" with the kind list disabled. An accepted dialog returns 1.
    EXPECT_EQ(arg.Edit(QStringLiteral("Wskazówka"), true), 1);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(arg, MakeArg(ARG_PUNKT, ArgDialogProject::kTemp));
    // The old constant 10 must not be taken for a point number, so the picker is asked with -1.
    EXPECT_EQ(project.asked, std::vector<Adres>{-1});
    XBaza::SetActiveDocument(nullptr);
}
