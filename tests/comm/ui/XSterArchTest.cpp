/*
 * Checks the editing of a definition that lists controller points to archive, first through the
 * form alone and then through the dialog over it. The form sorts its lines for display while the
 * definition keeps its own order, and a key stored beside each point ties a line to its point.
 * Picks, additions and removals change the definition at once, whereas the name and the download
 * settings wait for Apply or OK. The dialog tests need an active document, which the project
 * fixture supplies, and those that pick points take them from a queue of answers.
 */
#include "common/PointPicks.h"
#include "common/ScriptedPrompt.h"
#include "core/ui/BazaTestDocument.h"
#include "core/Tav_Idx.h"
#include "core/ui/XBaza.h"
#include "comm/TagSterArch.h"
#include "comm/ui/SterArchForm.h"
#include "comm/ui/XSterArch.h"
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <map>
#include <gtest/gtest.h>

namespace {

// A project with named points 0 to 9, made the active document while it lives.
struct SterArchProject : BazaTestDocument {
    // Static, so that SterArchPointName can turn an address into a name in the form tests, which
    // make no project. A name's place in the list is its point's address: "Łódź" is point 1.
    static const QStringList& Names()
    {
        static const QStringList names{QStringLiteral("Zbiornik"), QStringLiteral("Łódź"),  QStringLiteral("Lublin"),
                                       QStringLiteral("ciśnienie"), QStringLiteral("Ala"),  QStringLiteral("dostęp_ust"),
                                       QStringLiteral("dostęp_stan"), QStringLiteral("indeks"), QStringLiteral("data"),
                                       QStringLiteral("czas")};
        return names;
    }

    // Points 0 to 9 on registers 0 to 9 of one controller; point 10 on another one, point 11
    // internal, point 12 on register 101 of the first.
    SterArchProject()
    {
        // Addresses follow the order of the Point calls, so these ten have to come first for the
        // names to match them. The 120 registers leave room for the far point on register 101.
        const int controller = Block(QStringLiteral("rejestry"), Channel(QStringLiteral("sterownik")), 0, 120);
        for (int i = 0; i < Names().size(); ++i)
            Point(Names()[i], controller, i);
        // Register 1 is close to the others, so what sets this point apart is its channel and not
        // its distance.
        Point(QStringLiteral("obcy"), Block(QStringLiteral("inne"), Channel(QStringLiteral("drugi")), 0, 4), 1);
        Point(QStringLiteral("wewnętrzny"), -1);
        Point(QStringLiteral("daleki"), controller, 101);
        XBaza::SetActiveDocument([this] { return static_cast<BazaDocument*>(this); });
    }
    // The hook holds this object's address and must not outlast it. The dialog tests declare their
    // project first, so it is still there while the dialog is destroyed.
    ~SterArchProject() { XBaza::SetActiveDocument(nullptr); }
};

// Answers the point picker with queued answers and notes what it was preselected on.
class SterArchPicks {
public:

    std::vector<Adres> answers;
    std::vector<Adres> asked;

private:
    // Declared after the two vectors, so they exist before the callback can run and are still
    // there until it is gone. With no answer queued it returns -1, the same as a cancelled pick,
    // so an unexpected question doesn't block the test.
    PointPicks picks_ { [this](Adres preselected) {
        asked.push_back(preselected);
        if (answers.empty())
            return Adres(-1);
        const Adres a = answers.front();
        answers.erase(answers.begin());
        return a;
    } };
};

// The archived points in the definition's own order, not in the sorted order of the lines. The
// cast relies on the list holding Tav_Idx elements, whose first number is the point.
std::vector<int32_t> SterArchPoints(TagSterArch& definition)
{
    std::vector<int32_t> points;
    for (Tav_Element* item : *definition.GetPointList())
        points.push_back(static_cast<Tav_Idx*>(item)->GetFirst());
    return points;
}

// The second number of each element is its key, in the same order as SterArchPoints, so the two
// results can be compared place by place.
std::vector<int32_t> SterArchKeys(TagSterArch& definition)
{
    std::vector<int32_t> keys;
    for (Tav_Element* item : *definition.GetPointList())
        keys.push_back(static_cast<Tav_Idx*>(item)->GetSecond());
    return keys;
}

// Replaces the whole list. Call it before a form or dialog opens on the definition, because
// opening is what gives the elements distinct keys.
void SterArchSetArchived(TagSterArch& definition, std::initializer_list<int32_t> points)
{
    definition.GetPointList()->Clear();
    for (int32_t p : points)
        definition.GetPointList()->AddTail(new Tav_Idx(p, 0));   // as loaded: every key 0
}

QStringList SterArchListLines(const QListWidget* list)
{
    QStringList lines;
    for (int row = 0; row < list->count(); ++row)
        lines << list->item(row)->text();
    return lines;
}

// The names in display order, to set against SterArchPoints, which gives the stored order.
QStringList SterArchFormLines(const SterArchForm& form)
{
    QStringList lines;
    for (const SterArchForm::Line& line : form.Lines())
        lines << line.name;
    return lines;
}

// Addresses outside 0 to 9 give an empty string. That covers -1, which is how an empty setting
// comes to show no name, but also the project's points 10 to 12.
QString SterArchPointName(int32_t p)
{
    return p >= 0 && p < SterArchProject::Names().size() ? SterArchProject::Names()[p] : QString();
}

// An array, so that a Slot value from kAccessRequest to kDataFlag can be used directly as the
// index of its setting.
struct SterArchSix {
    int32_t p[6] = {-1, -1, -1, -1, -1, -1};
};

SterArchSix SterArchHandshake(const TagSterArch& d)
{
    SterArchSix s;
    d.GetPoints(s.p[0], s.p[1], s.p[2], s.p[3], s.p[4], s.p[5]);
    return s;
}

}   // namespace

TEST(SterArchForm, OpeningKeysThePointsAndSortsTheLinesThePolishWay)
{
    TagSterArch definition;
    // Point 1 stands here twice, so its name can't tell the two entries apart; the keys have to.
    SterArchSetArchived(definition, {0, 1, 2, 3, 1});
    SterArchForm form(definition, SterArchPointName);
    EXPECT_EQ(SterArchPoints(definition), (std::vector<int32_t>{0, 1, 2, 3, 1}));
    EXPECT_EQ(SterArchKeys(definition), (std::vector<int32_t>{0, 1, 2, 3, 4}));
    // Ł sorts right after L, and case doesn't separate the names. Plain character codes would give
    // Lublin, Zbiornik, ciśnienie and then both Łódź.
    EXPECT_EQ(SterArchFormLines(form), (QStringList{"ciśnienie", "Lublin", "Łódź", "Łódź", "Zbiornik"}));
    std::vector<int32_t> keys;
    for (const auto& line : form.Lines())
        keys.push_back(line.key);
    // The keys read in line order: ciśnienie was fourth in the definition (3), Lublin third (2),
    // Zbiornik first (0). The two equal names keep their stored order, 1 before 4.
    EXPECT_EQ(keys, (std::vector<int32_t>{3, 2, 1, 4, 0}));

    // New points take the next keys and land in their sorted place.
    EXPECT_EQ(form.Add(4), 0);   // "Ala"
    // Add returns the row of the new line. With "Ala" now at row 0 the two older Łódź stand at
    // rows 3 and 4, so the third gets row 5 and pushes Zbiornik to 6.
    EXPECT_EQ(form.Add(1), 5);   // after the two of the same name
    EXPECT_EQ(SterArchKeys(definition).back(), 6);
    EXPECT_EQ(form.Lines()[5].key, 6);
}

TEST(SterArchForm, RemovingALineDeletesExactlyThePointOfItsKey)
{
    TagSterArch definition;
    SterArchSetArchived(definition, {1, 2, 1, 0});   // "Łódź" twice
    SterArchForm form(definition, SterArchPointName);
    // The second "Łódź" (key 2) goes; the first one stays where it was.
    EXPECT_TRUE(form.Remove(2));
    EXPECT_EQ(SterArchPoints(definition), (std::vector<int32_t>{1, 2, 0}));
    // The remaining keys are not renumbered, so the gap at 2 stays and lines already shown still
    // point to the right elements.
    EXPECT_EQ(SterArchKeys(definition), (std::vector<int32_t>{0, 1, 3}));
    EXPECT_EQ(SterArchFormLines(form), (QStringList{"Lublin", "Łódź", "Zbiornik"}));
    // A key already removed and one that never existed are both refused, and the list stays as it
    // was.
    EXPECT_FALSE(form.Remove(2));
    EXPECT_FALSE(form.Remove(99));
    EXPECT_EQ(SterArchPoints(definition), (std::vector<int32_t>{1, 2, 0}));
}

TEST(SterArchForm, PicksReplaceOneSettingAtOnce)
{
    TagSterArch definition;
    // Six different values, so that a setting written into a neighbour's place shows up.
    definition.SetPoints(10, 11, 12, 13, 14, 15);
    definition.SetMinutes(1, 16);
    definition.SetClearing(0, 17);
    for (int slot = SterArchForm::kAccessRequest; slot <= SterArchForm::kDataFlag; ++slot) {
        SCOPED_TRACE(slot);
        SterArchForm form(definition, SterArchPointName);
        // Taken anew in each round, since earlier picks stay in the definition. For slot 2 it
        // holds 40, 41, 12, 13, 14, 15, and the pick may change just the 12 to 42.
        const SterArchSix before = SterArchHandshake(definition);
        form.Pick(SterArchForm::Slot(slot), 40 + slot);
        const SterArchSix after = SterArchHandshake(definition);
        for (int other = 0; other < 6; ++other)
            EXPECT_EQ(after.p[other], other == slot ? 40 + slot : before.p[other]) << other;
        EXPECT_EQ(form.Point(SterArchForm::Slot(slot)), 40 + slot);
    }
    SterArchForm form(definition, SterArchPointName);
    // A cancelled pick empties the setting.
    form.Pick(SterArchForm::kIndex, -1);
    EXPECT_EQ(SterArchHandshake(definition).p[SterArchForm::kIndex], -1);

    // The minutes register keeps the definition's flag even while the dialog's box is cleared.
    form.SetMinutesFlag(false);
    form.Pick(SterArchForm::kMinutes, 5);
    // Neither flag is ever -1, so a getter that wrote nothing would fail the checks below.
    int32_t flag = -1;
    int32_t point = -1;
    definition.GetMinutes(flag, point);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(point, 5);
    // The clear coil takes the flag as the dialog has it.
    form.SetClearFlag(true);
    form.Pick(SterArchForm::kClear, 6);
    definition.GetClearing(flag, point);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(point, 6);
    EXPECT_EQ(form.Point(SterArchForm::kClear), 6);
}

TEST(SterArchForm, ApplyWritesTheNameAndEveryFlag)
{
    TagSterArch definition;
    // Both flags start opposite to what the form sets later, so Apply has to change each of them.
    definition.SetMinutes(0, 16);
    definition.SetClearing(1, 17);
    SterArchForm form(definition, SterArchPointName);
    EXPECT_FALSE(form.MinutesFlag());
    EXPECT_TRUE(form.ClearFlag());
    form.SetMinutesFlag(true);
    form.SetClearFlag(false);
    // The two booleans are automatic download and minimal delays, in that order, as the checks
    // below tell them apart.
    form.Apply(QStringLiteral("Kocioł 2"), false, true);
    EXPECT_EQ(definition.GetName(), QStringLiteral("Kocioł 2"));
    EXPECT_EQ(definition.GetAutoDownload(), 0);
    EXPECT_EQ(definition.GetMinimalDelays(), 1);
    int32_t flag = -1;
    int32_t point = -1;
    definition.GetMinutes(flag, point);
    // Apply rewrites the flags but has to carry the registers over: 16 and 17 are still there
    // afterwards.
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(point, 16);
    definition.GetClearing(flag, point);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(point, 17);
}

TEST(XSterArch, ShowsTheDefinitionByName)
{
    SterArchProject project;
    TagSterArch definition;
    definition.SetName(QStringLiteral("archiwum kotłowni"));
    // Points 5 to 9 have names in the project; the last setting is -1 and must show an empty
    // field.
    definition.SetPoints(5, 6, 7, 8, 9, -1);
    definition.SetMinutes(0, 3);
    definition.SetClearing(1, -1);
    definition.SetMinimalDelays(1);
    SterArchSetArchived(definition, {0, 1, 2});
    XSterArch dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Archiwiazcja w sterownikach"));
    dialog.SetDefinition(&definition);
    EXPECT_EQ(dialog.NameEdit()->text(), QStringLiteral("archiwum kotłowni"));
    const std::pair<SterArchForm::Slot, QString> shown[] = {
        {SterArchForm::kAccessRequest, "dostęp_ust"}, {SterArchForm::kAccessState, "dostęp_stan"},
        {SterArchForm::kIndex, "indeks"},             {SterArchForm::kDate, "data"},
        {SterArchForm::kTime, "czas"},                {SterArchForm::kDataFlag, ""},
        {SterArchForm::kMinutes, "ciśnienie"},        {SterArchForm::kClear, ""},
    };
    for (const auto& [slot, name] : shown)
        EXPECT_EQ(dialog.PointEdit(slot)->text(), name) << slot;
    // Nothing above sets automatic download, so this is the value a new definition starts with.
    EXPECT_TRUE(dialog.AutoDownloadBox()->isChecked());
    EXPECT_TRUE(dialog.MinimalDelaysBox()->isChecked());
    EXPECT_FALSE(dialog.MinutesBox()->isChecked());
    EXPECT_TRUE(dialog.ClearBox()->isChecked());
    // The button follows the flag, not the point: minutes has point 3 but flag 0 and is disabled,
    // clear has no point but flag 1 and is enabled.
    EXPECT_FALSE(dialog.PickButton(SterArchForm::kMinutes)->isEnabled());
    EXPECT_TRUE(dialog.PickButton(SterArchForm::kClear)->isEnabled());
    EXPECT_EQ(SterArchListLines(dialog.PointList()), (QStringList{"Lublin", "Łódź", "Zbiornik"}));
    EXPECT_TRUE(dialog.OkButton()->isDefault());
}

TEST(XSterArch, RemovingTheSecondOfThreeArchivedPoints)
{
    SterArchProject project;
    // List order Zbiornik, Lublin, Łódź; the lines read Lublin, Łódź, Zbiornik, so no line stands
    // at its point's place in the list.
    TagSterArch definition;
    SterArchSetArchived(definition, {0, 2, 1});
    XSterArch dialog;
    dialog.SetDefinition(&definition);
    QListWidget* list = dialog.PointList();
    ASSERT_EQ(SterArchListLines(list), (QStringList{"Lublin", "Łódź", "Zbiornik"}));

    dialog.RemoveButton()->click();   // nothing selected: nothing happens
    EXPECT_EQ(SterArchPoints(definition), (std::vector<int32_t>{0, 2, 1}));

    // Row 0 carries key 1, which belongs to point 2. Taking the row for a place in the definition
    // would delete Zbiornik instead.
    list->setCurrentRow(0);   // "Lublin", the second archived point
    dialog.RemoveButton()->click();
    EXPECT_EQ(SterArchPoints(definition), (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(SterArchListLines(list), (QStringList{"Łódź", "Zbiornik"}));
    // The keys still tie the remaining lines to their points.
    list->setCurrentRow(1);
    // Row 1 is now Zbiornik with key 0, first in the definition; by its row number point 1 would
    // go.
    dialog.RemoveButton()->click();
    EXPECT_EQ(SterArchPoints(definition), (std::vector<int32_t>{1}));
    EXPECT_EQ(SterArchListLines(list), (QStringList{"Łódź"}));
}

TEST(XSterArch, PicksChangeTheDefinitionAndShowTheName)
{
    SterArchProject project;
    SterArchPicks picks;
    TagSterArch definition;
    definition.SetPoints(5, 6, 7, 8, 9, -1);
    definition.SetMinutes(1, 3);
    definition.SetClearing(1, 4);
    XSterArch dialog;
    dialog.SetDefinition(&definition);

    const struct {
        SterArchForm::Slot slot;
        Adres current;
        Adres answer;
    } cases[] = {
        {SterArchForm::kAccessRequest, 5, 0}, {SterArchForm::kAccessState, 6, 1}, {SterArchForm::kIndex, 7, 2},
        {SterArchForm::kDate, 8, 3},          {SterArchForm::kTime, 9, 4},         {SterArchForm::kDataFlag, -1, 5},
        {SterArchForm::kMinutes, 3, 6},       {SterArchForm::kClear, 4, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.slot);
        // One answer for one click: a second question would be noted in asked and fail the
        // comparison below.
        picks.answers = {c.answer};
        picks.asked.clear();
        project.Database().SetLastPickedAddr(-1);   // the picker would offer it for no point
        dialog.PickButton(c.slot)->click();
        // The picker opens on the point the setting holds now, and on -1 where it is empty, as for
        // kDataFlag.
        EXPECT_EQ(picks.asked, (std::vector<Adres>{c.current}));
        EXPECT_EQ(dialog.PointEdit(c.slot)->text(), SterArchPointName(c.answer));
    }
    const SterArchSix after = SterArchHandshake(definition);
    // Checked after all the picks, so a later one that overwrote an earlier setting would be seen
    // here.
    EXPECT_EQ(std::vector<int32_t>(after.p, after.p + 6), (std::vector<int32_t>{0, 1, 2, 3, 4, 5}));
    int32_t flag = -1;
    int32_t point = -1;
    definition.GetMinutes(flag, point);
    EXPECT_EQ(point, 6);
    definition.GetClearing(flag, point);
    EXPECT_EQ(point, 7);

    // A cancelled pick empties the setting and its name.
    picks.answers = {-1};
    dialog.PickButton(SterArchForm::kDate)->click();
    EXPECT_EQ(SterArchHandshake(definition).p[SterArchForm::kDate], -1);
    EXPECT_EQ(dialog.PointEdit(SterArchForm::kDate)->text(), QString());

    // "Dodaj" asks without a preselection; a cancelled pick adds nothing.
    picks.asked.clear();
    // Three clicks: point 3 is added, the second is cancelled, point 4 is added.
    picks.answers = {3, -1, 4};
    for (int i = 0; i < 3; ++i) {
        project.Database().SetLastPickedAddr(-1);
        dialog.AddButton()->click();
    }
    EXPECT_EQ(picks.asked, (std::vector<Adres>{-1, -1, -1}));
    EXPECT_EQ(SterArchPoints(definition), (std::vector<int32_t>{3, 4}));
    EXPECT_EQ(SterArchListLines(dialog.PointList()), (QStringList{"Ala", "ciśnienie"}));
    // Row 1 is "ciśnienie", point 3, which was added first and so stands first in the definition;
    // the removal again has to go by key.
    dialog.PointList()->setCurrentRow(1);
    dialog.RemoveButton()->click();
    EXPECT_EQ(SterArchPoints(definition), (std::vector<int32_t>{4}));
}

TEST(XSterArch, MinutesAndClearBoxesEnableTheirButtons)
{
    SterArchProject project;
    TagSterArch definition;
    XSterArch dialog;
    dialog.SetDefinition(&definition);
    QPushButton* minutes = dialog.PickButton(SterArchForm::kMinutes);
    QPushButton* clear = dialog.PickButton(SterArchForm::kClear);
    // Both flags are off in a new definition, so both buttons start disabled.
    EXPECT_FALSE(minutes->isEnabled());
    EXPECT_FALSE(clear->isEnabled());
    dialog.MinutesBox()->click();
    EXPECT_TRUE(minutes->isEnabled());
    EXPECT_FALSE(clear->isEnabled());
    dialog.ClearBox()->click();
    EXPECT_TRUE(clear->isEnabled());
    // The second click clears the minutes box again, which is why OK writes 0 for it below while
    // the clear flag becomes 1.
    dialog.MinutesBox()->click();
    EXPECT_FALSE(minutes->isEnabled());
    EXPECT_TRUE(clear->isEnabled());
    // The flags reach the definition only with OK.
    int32_t flag = -1;
    int32_t point = 0;
    definition.GetClearing(flag, point);
    EXPECT_EQ(flag, 0);
    dialog.OkButton()->click();
    definition.GetClearing(flag, point);
    EXPECT_EQ(flag, 1);
    definition.GetMinutes(flag, point);
    EXPECT_EQ(flag, 0);
}

TEST(XSterArch, EditGivesOneOnOkOnly)
{
    SterArchProject project;
    for (bool ok : {true, false}) {
        SCOPED_TRACE(ok);
        TagSterArch definition;
        // Edit() blocks in the dialog's own loop, so the script is queued first and finds the
        // dialog there as the active modal widget.
        QTimer::singleShot(0, [ok] {
            auto* dialog = qobject_cast<XSterArch*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            dialog->NameEdit()->setText(QStringLiteral("Kocioł"));
            dialog->AutoDownloadBox()->setChecked(false);
            if (ok)
                dialog->OkButton()->click();
            else
                dialog->reject();
        });
        EXPECT_EQ(definition.Edit(), ok ? 1 : 0);
        // After a rejected dialog the definition still has its starting name and automatic
        // download on, though both were changed in the window.
        EXPECT_EQ(definition.GetName(), ok ? QStringLiteral("Kocioł") : QStringLiteral("archiwum sterownika 1"));
        EXPECT_EQ(definition.GetAutoDownload(), ok ? 0 : 1);
    }
    // Without a definition the dialog does not open.
    XSterArch empty;
    EXPECT_EQ(empty.exec(), QDialog::Rejected);
}

TEST(XSterArch, ArchivedPointsStayWithinTheirBounds)
{
    SterArchProject project;
    SterArchPicks picks;
    ScriptedPrompt prompts;
    TagSterArch definition;
    // The index setting is point 7, on the first controller. Its channel is the one the archived
    // points are checked against.
    definition.SetPoints(5, 6, 7, 8, 9, 2);
    XSterArch dialog;
    dialog.SetDefinition(&definition);
    // A new definition's empty list cannot be downloaded yet.
    EXPECT_FALSE(dialog.ProblemLabel()->isHidden());
    EXPECT_EQ(dialog.ProblemLabel()->text(), "Lista nie będzie pobierana: Lista danych archiwowanych jest pusta");

    struct Case {
        Adres point;
        const char* refusal;   // empty: added
    };
    // The order matters: point 0 on register 0 goes in first, so that point 12 on register 101 is
    // one register over the limit of 100. Point 3 at the end shows that refusals don't stop later
    // additions.
    const Case cases[] = {
        {0, ""},
        {10, "Punkt obcy nie należy do kanału indeksu danych"},
        {11, "Punkt wewnętrzny nie jest punktem sterownika"},
        {12, "Rejestry danych archiwowanych mogą być odległe najwyżej o 100"},
        {3, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.point);
        prompts.Clear();
        picks.answers = {c.point};
        dialog.AddButton()->click();
        if (*c.refusal) {
            // A refusal gives exactly one prompt, and the list check after the loop shows that the
            // refused points were left out.
            ASSERT_EQ(prompts.Texts().size(), 1);
            EXPECT_EQ(prompts.Texts()[0], QString::fromUtf8(c.refusal));
        } else {
            EXPECT_TRUE(prompts.Texts().isEmpty());
        }
    }
    EXPECT_EQ(SterArchPoints(definition), (std::vector<int32_t>{0, 3}));
    EXPECT_TRUE(dialog.ProblemLabel()->isHidden());

    // An index register picked on another controller leaves the list unusable, and says so.
    picks.answers = {10};
    dialog.PickButton(SterArchForm::kIndex)->click();
    EXPECT_FALSE(dialog.ProblemLabel()->isHidden());
    // The points already listed are measured against the new index's channel, and the message
    // names Zbiornik, the first of them in the definition.
    EXPECT_EQ(dialog.ProblemLabel()->text(),
              "Lista nie będzie pobierana: Punkt Zbiornik nie należy do kanału indeksu danych");
}

TEST(XSterArch, ADefinitionReadOutsideTheBoundsIsKeptAndShownUnusable)
{
    SterArchProject project;
    TagSterArch definition;
    definition.SetPoints(5, 6, 7, 8, 9, 2);
    // Put straight into the list, past the check the add button makes, as a stored definition
    // would bring them.
    SterArchSetArchived(definition, {0, 12});   // registers 0 and 101
    XSterArch dialog;
    dialog.SetDefinition(&definition);
    EXPECT_EQ(SterArchListLines(dialog.PointList()), (QStringList{"daleki", "Zbiornik"}));
    EXPECT_EQ(dialog.ProblemLabel()->text(),
              "Lista nie będzie pobierana: Rejestry danych archiwowanych są odległe o więcej niż 100");
    EXPECT_FALSE(dialog.ProblemLabel()->isHidden());
    dialog.OkButton()->click();
    // OK doesn't drop or repair points out of bounds; the list is the same as before.
    EXPECT_EQ(SterArchPoints(definition), (std::vector<int32_t>{0, 12}));
    // Removing the far point makes it usable.
    dialog.PointList()->setCurrentRow(0);
    // Row 0 is "daleki", second in the definition. Without it register 0 stands alone and no
    // distance is left to exceed the limit.
    dialog.RemoveButton()->click();
    EXPECT_TRUE(dialog.ProblemLabel()->isHidden());
}
