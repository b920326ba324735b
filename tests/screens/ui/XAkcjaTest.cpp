/*
 * Drives the XAkcja dialog through its widgets and checks what it shows, what it refuses and what
 * it writes to the area it edits. Each test builds its own XAkcjaWorld, hands the area to the
 * dialog with SetAction, calls Initialise and then clicks and types as a user would. Choices that
 * would open a picker are answered from queues, kept in XAkcjaPicks for points and in the host for
 * screens, scripts and text lists. A queue must therefore be filled before the click that uses it.
 * The dialog works apart from the area, so results are read back from the area after OK and
 * compared with a saved image after a refusal or Cancel.
 */
#include "common/PointPicks.h"
#include "../ActionTestProject.h"
#include "../ElementTestSupport.h"
#include "ScriptedPrompt.h"
#include "common/UiDrive.h"
#include "core/ui/XBaza.h"
#include "platform/DialogCheck.h"
#include "screens/TagAkcja.h"
#include "screens/Tav_Akcja.h"
#include "screens/Tav_Anim.h"
#include "screens/ValueEntry.h"
#include "screens/ui/XAkcja.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

using XP = ActionTestProject;

// The point picker answered from a queue while it lives (-1: cancelled).
class XAkcjaPicks {
public:
    // Answers are used from the front, one for each question. An empty queue answers -1, so a test
    // cancels a pick simply by queuing nothing.
    std::vector<Adres> answers;
    // The point each question came preselected with, in order; -1 means the field held no point
    // yet.
    std::vector<Adres> asked;

private:
    // Declared after the two vectors on purpose: members are built in order and destroyed in
    // reverse, so the callback cannot run before the vectors exist or after they are gone. It
    // captures this, so the object has to stay where it was built.
    PointPicks picks_ { [this](Adres preselected) {
        asked.push_back(preselected);
        // An empty vector has no front, so this test must come before the read below.
        if (answers.empty())
            return Adres(-1);
        // The answer is copied out before erase, which would invalidate a reference to the first
        // entry.
        const Adres a = answers.front();
        answers.erase(answers.begin());
        return a;
    } };
};

// One area with two actions, a condition, a level, a tab key and a hint. The expected texts in the
// tests are computed from these values, so a change here shifts many expectations.
struct XAkcjaWorld : ActionWorld {
    XAkcjaPicks picks;
    Tav_Akcja area;
    XAkcjaWorld()
    {
        // Screen 2 is the argument of the second action below, so the list shows this name instead
        // of the number.
        host.screenNames[2] = QStringLiteral("Kotłownia");
        // Scripts are chosen by index into this list: 0 is Start, 1 is Stop.
        host.scripts = QStringList{QStringLiteral("Start"), QStringLiteral("Stop")};
        host.textLists[3] = {QStringLiteral("Tryby"), {}};
        area.SetRect(CRect(0, 0, 40, 40));
        ElementList actions;
        // 15 is a raw value without its decimal point. With one decimal place it reads 1.5, with
        // two it reads 0.15.
        actions.AddTail(new TagAkcja(XP::kZadana, AKCJA_USTAW, 15, QStringLiteral("Zadana")));
        actions.AddTail(new TagAkcja(2, AKCJA_PLANSZA, 0, QString()));
        area.SetActions(&actions);
        // The condition seen through the dialog: operator 1 reads ">", the second operator 0 reads
        // as an empty text, 1 reads AND, and the first value 5 reads 0.5.
        area.SetCondition(XP::kZadana, POR_WIEKSZY, 0, 1, 5, 0);
        area.SetLevel(40);
        area.SetTabKey(1);
        area.SetHintText(QStringLiteral("Pompa P1"));
    }
};

QStringList XAkcjaLines(const QListWidget* list) { return UiDrive::Lines(list); }

// Chooses a kind as a user does. setCurrentIndex does not emit activated, which Qt keeps for the
// user's own choice, so the signal is emitted by hand; without it, a handler bound to activated
// would not run. The kind constants serve directly as row numbers of the combo box.
void ChooseKind(XAkcja& dialog, int kind)
{
    dialog.KindCombo()->setCurrentIndex(kind);
    emit dialog.KindCombo()->activated(kind);
}

}   // namespace

// Compares each field with the values set up in XAkcjaWorld, before anything is clicked.
TEST(XAkcja, ShowsTheAreaAndItsTexts)
{
    XAkcjaWorld w;
    XAkcja dialog(w.host);
    dialog.SetAction(&w.area);
    ASSERT_TRUE(dialog.Initialise());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Własności Akcji"));
    QStringList kinds;
    for (int i = 0; i < dialog.KindCombo()->count(); ++i)
        kinds << dialog.KindCombo()->itemText(i);
    EXPECT_EQ(kinds, (QStringList{"zmiana obrazu", "zeruj", "ustaw =1", "negacja", "edycja", "+1", "- 1",
                                  "ustaw = ?", "skrypt", "z listy"}));
    // No kind is chosen at the start, even though the area already has actions; the list and the
    // editing fields are separate.
    EXPECT_EQ(dialog.KindCombo()->currentIndex(), -1);
    EXPECT_EQ(XAkcjaLines(dialog.ActionList()),
              (QStringList{"ustaw = 1.5, argument: zadana, [Zadana]", "zmiana planszy, argument: Kotłownia, []"}));
    EXPECT_EQ(dialog.ActionList()->item(1)->data(Qt::UserRole).toInt(), 1);
    EXPECT_EQ(dialog.LevelEdit()->text(), QStringLiteral("40"));
    EXPECT_FALSE(dialog.DoubleClickBox()->isChecked());
    EXPECT_TRUE(dialog.TabKeyBox()->isChecked());
    EXPECT_EQ(dialog.HintEdit()->text(), QStringLiteral("Pompa P1"));
    EXPECT_EQ(dialog.HintEdit()->maxLength(), 80);
    EXPECT_EQ(dialog.TextEdit()->maxLength(), 195);
    EXPECT_EQ(dialog.Value1Edit()->maxLength(), 8);
    EXPECT_EQ(dialog.ConditionPointButton()->text(), QStringLiteral("zadana"));
    EXPECT_EQ(dialog.Operator1Button()->text(), QStringLiteral(">"));
    EXPECT_EQ(dialog.Operator2Button()->text(), QString());
    EXPECT_EQ(dialog.CombineButton()->text(), QStringLiteral("AND"));
    EXPECT_EQ(dialog.Value1Edit()->text(), QStringLiteral("0.5"));
    // Without a chosen kind the value can be typed, while the button for choosing a text list
    // stays off.
    EXPECT_TRUE(dialog.ValueEdit()->isEnabled());
    EXPECT_FALSE(dialog.ListButton()->isEnabled());
    EXPECT_TRUE(dialog.NameEdit()->isReadOnly());
    EXPECT_TRUE(dialog.OkButton()->isDefault());

    // With no area set, exec must return at once. If it entered its event loop, the test would
    // hang here.
    XAkcja without(w.host);
    EXPECT_EQ(without.exec(), QDialog::Rejected);
}

// Adds one action of each kind that has its own picker, then checks the whole list in the area
// after OK.
TEST(XAkcja, BuildsAnActionWithThePickersAndWritesItOnOk)
{
    XAkcjaWorld w;
    // Two decimal places for the point, set before Initialise. The stored 15 then reads 0.15, and
    // the value typed below reads 1.50.
    w.project.db.GetPoint(XP::kZadana)->format = FORMAT_2_MIEJSCA;
    XAkcja dialog(w.host);
    dialog.SetAction(&w.area);
    ASSERT_TRUE(dialog.Initialise());

    // "ustaw = ?" on a point picked with "Argument".
    ChooseKind(dialog, AKCJA_USTAW);
    EXPECT_TRUE(dialog.ValueEdit()->isEnabled());
    // Only one answer is queued, so the second click on the same button gets -1 and counts as
    // cancelled.
    w.picks.answers = {XP::kZadana};
    dialog.ArgumentButton()->click();
    // The argument was still empty, so the picker was opened with -1.
    EXPECT_EQ(w.picks.asked, std::vector<Adres>{-1});
    EXPECT_EQ(dialog.NameEdit()->text(), QStringLiteral("zadana"));
    // A cancelled picker keeps the argument.
    dialog.ArgumentButton()->click();
    EXPECT_EQ(dialog.NameEdit()->text(), QStringLiteral("zadana"));
    // A decimal comma is accepted too; the list shows the value with a point and filled up to two
    // places.
    UiDrive::TypeText(dialog.ValueEdit(), QStringLiteral("1,5"));
    UiDrive::TypeText(dialog.TextEdit(), QStringLiteral("opis"));
    dialog.InsertButton()->click();
    ASSERT_EQ(dialog.ActionList()->count(), 3);
    EXPECT_EQ(dialog.ActionList()->item(2)->text(), QStringLiteral("ustaw = 1.50, argument: zadana, [opis]"));

    // A screen change: the host's screen picker, preselected on the point field.
    ChooseKind(dialog, AKCJA_PLANSZA);
    EXPECT_FALSE(dialog.ValueEdit()->isEnabled());
    EXPECT_TRUE(dialog.ValueEdit()->text().isEmpty());
    // Screens come from the host's own queue, not from the point queue in picks.
    w.host.screenPicks = {2};
    dialog.ArgumentButton()->click();
    EXPECT_EQ(w.host.screenPicksAsked, std::vector<int>{XP::kZadana});
    EXPECT_EQ(dialog.NameEdit()->text(), QStringLiteral("Kotłownia"));
    // The text field is not cleared by an insert, so this entry and the later ones carry "opis" as
    // well, as the final list shows.
    dialog.InsertButton()->click();

    // "z listy": "Wartość" chooses the list; the value field only shows its name.
    ChooseKind(dialog, AKCJA_Z_LISTY);
    EXPECT_TRUE(dialog.ListButton()->isEnabled());
    w.picks.answers = {XP::kPompa};
    dialog.ArgumentButton()->click();
    w.host.textListPicks = {3};
    dialog.ListButton()->click();
    EXPECT_EQ(dialog.ValueEdit()->text(), QStringLiteral("Tryby"));
    EXPECT_FALSE(dialog.ValueEdit()->isEnabled());
    dialog.InsertButton()->click();

    // A script, through the host's script picker: a cancelled pick keeps none, the next one takes
    // the index chosen.
    ChooseKind(dialog, AKCJA_SKRYPT);
    // Three clicks are scripted: cancelled, index 1 (Stop), cancelled again.
    w.host.scriptPicks = {std::nullopt, 1, std::nullopt};
    const QString before = dialog.NameEdit()->text();
    dialog.ArgumentButton()->click();
    EXPECT_EQ(dialog.NameEdit()->text(), before);
    dialog.ArgumentButton()->click();
    EXPECT_EQ(dialog.NameEdit()->text(), QStringLiteral("Stop"));
    dialog.ArgumentButton()->click();   // the chosen script preselected, kept when cancelled
    EXPECT_EQ(dialog.NameEdit()->text(), QStringLiteral("Stop"));
    EXPECT_EQ(w.host.scriptPicksAsked.back(), 1);
    dialog.InsertButton()->click();

    // Installed before OK so that any message would be recorded; the check below wants none.
    ScriptedPrompt prompt;
    dialog.show();
    UiDrive::PressKey(dialog.HintEdit(), Qt::Key_Return);   // Enter is OK
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(prompt.Requests().empty());
    QStringList written;
    // Read from the area, not from the dialog's list box, to prove that OK wrote the actions back.
    // The cast relies on the list holding TagAkcja entries alone.
    for (Tav_Element* item : *w.area.GetActions())
        written << static_cast<TagAkcja*>(item)->Describe();
    EXPECT_EQ(written, (QStringList{"ustaw = 0.15, argument: zadana, [Zadana]", "zmiana planszy, argument: Kotłownia, []",
                                    "ustaw = 1.50, argument: zadana, [opis]", "zmiana planszy, argument: Kotłownia, [opis]",
                                    "z listy: Tryby, argument: pompa, [opis]", "skrypt , argument: Stop, [opis]"}));
}

// Change loads the selected entry into the fields and locks the list; Insert then overwrites that
// entry instead of appending one.
TEST(XAkcja, ChangeLocksTheListUntilWstaw)
{
    XAkcjaWorld w;
    XAkcja dialog(w.host);
    dialog.SetAction(&w.area);
    ASSERT_TRUE(dialog.Initialise());
    dialog.ActionList()->setCurrentRow(0);
    dialog.ChangeButton()->click();
    EXPECT_FALSE(dialog.ActionList()->isEnabled());
    EXPECT_EQ(dialog.KindCombo()->currentIndex(), AKCJA_USTAW);
    EXPECT_EQ(dialog.ValueEdit()->text(), QStringLiteral("1.5"));
    EXPECT_EQ(dialog.TextEdit()->text(), QStringLiteral("Zadana"));
    EXPECT_EQ(dialog.NameEdit()->text(), QStringLiteral("zadana"));
    // Delete has no effect while an entry is being changed, or Insert would lose the row it has to
    // write to.
    dialog.DeleteButton()->click();
    EXPECT_EQ(dialog.ActionList()->count(), 2);

    // The point has one decimal place here, so "2" comes back as 2.0 in the list.
    dialog.ValueEdit()->setText(QStringLiteral("2"));
    dialog.InsertButton()->click();
    EXPECT_TRUE(dialog.ActionList()->isEnabled());
    EXPECT_EQ(XAkcjaLines(dialog.ActionList()).first(), QStringLiteral("ustaw = 2.0, argument: zadana, [Zadana]"));
    EXPECT_EQ(dialog.ActionList()->currentRow(), 0);

    // The entry moves from row 0 to row 1 and the selection goes with it, so the Delete below
    // removes the moved entry.
    dialog.DownButton()->click();
    EXPECT_EQ(dialog.ActionList()->currentRow(), 1);
    EXPECT_EQ(XAkcjaLines(dialog.ActionList()).last(), QStringLiteral("ustaw = 2.0, argument: zadana, [Zadana]"));
    dialog.DeleteButton()->click();
    EXPECT_EQ(dialog.ActionList()->count(), 1);
}

// Feeds one bad field at a time; each gives one message and leaves the dialog open and the area as
// it was.
TEST(XAkcja, RefusedFieldsKeepTheDialogOpenAndCancelChangesNothing)
{
    XAkcjaWorld w;
    // A saved image of the area covers all that it stores, so one comparison finds any unwanted
    // write.
    const QByteArray before = ElementTest::Save(w.area);
    {
        XAkcja dialog(w.host);
        dialog.SetAction(&w.area);
        ASSERT_TRUE(dialog.Initialise());
        dialog.show();

        ScriptedPrompt prompt;
        ChooseKind(dialog, AKCJA_USTAW);
        w.picks.answers = {XP::kZadana};
        dialog.ArgumentButton()->click();
        // The text is not a number, so Insert adds nothing. The message depends on the format of
        // the picked point, here one decimal place.
        dialog.ValueEdit()->setText(QStringLiteral("pięć"));
        dialog.InsertButton()->click();
        EXPECT_EQ(prompt.Texts(), QStringList{ValueEntry::UnreadableMessage(FORMAT_1_MIEJSCE)});
        EXPECT_EQ(dialog.ActionList()->count(), 2);

        // Texts gathers messages until it is cleared, and each check compares the complete list.
        prompt.Clear();
        dialog.LevelEdit()->setText(QStringLiteral("102"));
        dialog.OkButton()->click();
        EXPECT_EQ(prompt.Texts(), QStringList{DialogCheck::RangeMessage(0, 101)});
        EXPECT_TRUE(dialog.isVisible());

        prompt.Clear();
        // 101 is the highest level allowed. It has to pass here, so that the one message below
        // comes from the condition value.
        dialog.LevelEdit()->setText(QStringLiteral("101"));
        dialog.Value1Edit()->setText(QStringLiteral("?.?"));
        dialog.OkButton()->click();
        EXPECT_EQ(prompt.Texts(), QStringList{ValueEntry::UnreadableMessage(FORMAT_1_MIEJSCE)});
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(ElementTest::Save(w.area), before);

        // The condition picker cancelled: no condition, so the value edits are not read.
        dialog.ConditionPointButton()->click();
        EXPECT_EQ(dialog.ConditionPointButton()->text(), QStringLiteral("..."));
        UiDrive::Key(&dialog, Qt::Key_Escape);
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
    // Compared once more after the dialog is destroyed, so a write made while closing would show
    // too.
    EXPECT_EQ(ElementTest::Save(w.area), before);
}
