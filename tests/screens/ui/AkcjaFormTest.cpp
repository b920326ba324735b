/*
 * Exercises the form that edits an area's actions, its condition and its other settings. Opening
 * loads the area's actions into a working list; choosing a kind and a point and then inserting,
 * changing, moving or deleting lines works on that list, and Accept writes the result to the area.
 * Each line has a key that stays with it when its row changes. Accept reads the condition's value
 * texts first and refuses the whole set if one is unreadable, so the area is not left half
 * changed.
 */
#include "../ActionTestProject.h"
#include "../ElementTestSupport.h"
#include "platform/DialogCheck.h"
#include "screens/TagAkcja.h"
#include "screens/Tav_Akcja.h"
#include "screens/Tav_Anim.h"
#include "screens/ValueEntry.h"
#include "screens/ui/AkcjaForm.h"
#include <gtest/gtest.h>
#include <memory>

namespace {

using AP = ActionTestProject;

// An area with three actions and a condition on pompa.
std::unique_ptr<Tav_Akcja> FormArea()
{
    auto area = std::make_unique<Tav_Akcja>();
    area->SetRect(CRect(0, 0, 40, 40));
    // This list ends with the function while the area lives on, so the area has to hold its own
    // actions after SetActions.
    ElementList actions;
    // The 15 is a scaled value: zadana has one decimal, so the form shows it as 1.5.
    actions.AddTail(new TagAkcja(AP::kZadana, AKCJA_USTAW, 15, QStringLiteral("Zadana")));
    // For this kind the first argument is a screen number, not a point address; FormWorld gives
    // screen 2 its name.
    actions.AddTail(new TagAkcja(2, AKCJA_PLANSZA, 0, QString()));
    actions.AddTail(new TagAkcja(AP::kPompa, AKCJA_PLUS_1, 0, QStringLiteral("krok")));
    area->SetActions(&actions);
    // The last two numbers are scaled by the format of zadana as well: 5 and 250 appear in the
    // form as 0.5 and 25.0.
    area->SetCondition(AP::kZadana, POR_WIEKSZY, POR_MNIEJSZY, 1, 5, 250);
    area->SetLevel(40);
    area->SetHintText(QStringLiteral("Pompa P1"));
    return area;
}

// Member order matters: the host comes from the base, which is built before the form that refers
// to it, and the area must exist before the constructor body opens the form on it.
struct FormWorld : ActionWorld {
    std::unique_ptr<Tav_Akcja> area = FormArea();
    AkcjaForm form{host};
    FormWorld()
    {
        // The names are in place before Open, so the form finds them whenever it builds a
        // description: screen 2 is Kotłownia, script 1 is Stop (scripts count from 0) and text
        // list 3 is Tryby.
        host.screenNames[2] = QStringLiteral("Kotłownia");
        host.scripts = QStringList{QStringLiteral("Start"), QStringLiteral("Stop")};
        host.textLists[3] = {QStringLiteral("Tryby"), {}};
        EXPECT_TRUE(form.Open(area.get()));
    }
    // The area's actions as their descriptions.
    QStringList AreaLines() const
    {
        QStringList lines;
        // The cast is unchecked and holds because the tests put nothing but TagAkcja objects into
        // an area's action list.
        for (Tav_Element* item : *area->GetActions())
            lines << static_cast<TagAkcja*>(item)->Describe();
        return lines;
    }
    QStringList FormLines() const
    {
        QStringList lines;
        for (const AkcjaForm::Line& line : form.Lines())
            lines << line.text;
        return lines;
    }
    // Drops the message and the number of the faulty edit, so tests of a refusal call Accept
    // themselves.
    bool Ok(const AkcjaForm::Settings& settings = {})
    {
        QString message;
        int bad = 0;
        return form.Accept(settings, message, bad);
    }
};

}   // namespace

TEST(AkcjaForm, OpensOnTheAreasActionsAndWritesThemBackUnchanged)
{
    FormWorld w;
    // Comparing saved bytes catches a change in whatever Save writes, without naming the fields
    // one by one.
    const QByteArray before = ElementTest::Save(*w.area);
    const std::vector<AkcjaForm::Line> lines = w.form.Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], (AkcjaForm::Line{QStringLiteral("ustaw = 1.5, argument: zadana, [Zadana]"), 0}));
    EXPECT_EQ(lines[1], (AkcjaForm::Line{QStringLiteral("zmiana planszy, argument: Kotłownia, []"), 1}));
    EXPECT_EQ(lines[2].key, 2);
    EXPECT_EQ(w.form.Kind(), -1);
    EXPECT_EQ(w.form.Point(), -1);
    // Right after opening, the value edit is enabled although no kind is chosen; choosing kind -1
    // with SelectKind disables it, as the next test shows.
    EXPECT_TRUE(w.form.ValueEnabled());
    EXPECT_FALSE(w.form.ListButtonEnabled());
    EXPECT_EQ(w.form.ConditionPointText(), QStringLiteral("zadana"));
    EXPECT_EQ(w.form.Value1Text(), QStringLiteral("0.5"));
    EXPECT_EQ(w.form.Value2Text(), QStringLiteral("25.0"));

    // Accept takes the level, the hint and the value texts from its argument, not from the area,
    // so they are filled with what the area already holds. Defaults would replace them and the
    // bytes would differ.
    AkcjaForm::Settings settings;
    settings.level = 40;
    settings.hint = QStringLiteral("Pompa P1");
    settings.value1 = w.form.Value1Text();
    settings.value2 = w.form.Value2Text();
    ASSERT_TRUE(w.Ok(settings));
    EXPECT_EQ(ElementTest::Save(*w.area), before);

    // An area without actions is a valid start and gives an empty list, whereas a null area makes
    // Open return false.
    Tav_Akcja none;
    AkcjaForm empty(w.host);
    EXPECT_TRUE(empty.Open(&none));
    EXPECT_TRUE(empty.Lines().empty());
    EXPECT_FALSE(AkcjaForm(w.host).Open(nullptr));
}

// The kind alone is not enough for the value edit: AKCJA_EDYCJA enables it for the text point
// kKomunikat, where the number is a text length, but not for kPompa.
TEST(AkcjaForm, KindAndPointDecideWhatTheFieldsOffer)
{
    struct Case {
        int32_t kind;
        Adres point;
        AkcjaForm::Picker picker;
        bool valueEnabled, listButton;
    };
    const Case cases[] = {
        {AKCJA_PLANSZA, -1, AkcjaForm::kScreenPicker, false, false},
        {AKCJA_ZERUJ, AP::kPompa, AkcjaForm::kPointPicker, false, false},
        {AKCJA_EDYCJA, AP::kPompa, AkcjaForm::kPointPicker, false, false},
        {AKCJA_EDYCJA, AP::kKomunikat, AkcjaForm::kPointPicker, true, false},
        {AKCJA_USTAW, AP::kPompa, AkcjaForm::kPointPicker, true, false},
        {AKCJA_SKRYPT, -1, AkcjaForm::kScriptPicker, false, false},
        {AKCJA_Z_LISTY, AP::kPompa, AkcjaForm::kPointPicker, false, true},
        {-1, -1, AkcjaForm::kNoPicker, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << ", point " << c.point);
        FormWorld w;
        w.form.SelectKind(c.kind);
        // A case with point -1 skips TakePoint, so the form is checked just as SelectKind left it.
        if (c.point >= 0)
            w.form.TakePoint(c.point);
        EXPECT_EQ(w.form.ArgumentPicker(), c.picker);
        EXPECT_EQ(w.form.ValueEnabled(), c.valueEnabled);
        EXPECT_EQ(w.form.ListButtonEnabled(), c.listButton);
        EXPECT_TRUE(w.form.ValueText().isEmpty());
    }
}

// Where the stored argument comes from depends on the kind: text read in the point's format, a
// plain number for a text length, the id of the chosen list, or 0 with the typed text ignored.
TEST(AkcjaForm, InsertReadsTheArgumentByKindAndRefusesWhatItCannotRead)
{
    struct Case {
        const char* name;
        int32_t kind;
        Adres point;
        const char* value;
        int32_t listId;   // chosen with "Wartość" (-1: none)
        bool taken;
        int32_t argument;
        const char* line;
    };
    const Case cases[] = {
        {"ustaw = ? in the point's format", AKCJA_USTAW, AP::kZadana, "1,5", -1, true, 150,
         "ustaw = 1.50, argument: zadana, [opis]"},
        {"ustaw = ? unreadable", AKCJA_USTAW, AP::kZadana, "1,5x", -1, false, 0, nullptr},
        {"ustaw = ? still the no-value text", AKCJA_USTAW, AP::kZadana, "?.??", -1, false, 0, nullptr},
        {"text length", AKCJA_EDYCJA, AP::kKomunikat, "200", -1, true, 200, "edycja, argument: komunikat, [opis]"},
        {"text length not a number", AKCJA_EDYCJA, AP::kKomunikat, "dużo", -1, false, 0, nullptr},
        {"text length negative", AKCJA_EDYCJA, AP::kKomunikat, "-1", -1, false, 0, nullptr},
        {"a list keeps its id", AKCJA_Z_LISTY, AP::kPompa, "whatever", 3, true, 3,
         "z listy: Tryby, argument: pompa, [opis]"},
        {"any other kind takes 0", AKCJA_ZERUJ, AP::kPompa, "17", -1, true, 0, "zeruj, argument: pompa, [opis]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FormWorld w;
        // The format changes from one decimal to two after the form was opened, so "1,5" must give
        // 150 and not 15: Insert has to use the point's present format.
        w.project.db.GetPoint(AP::kZadana)->format = FORMAT_2_MIEJSCA;
        w.form.SelectKind(c.kind);
        w.form.TakePoint(c.point);
        // The form shows the list's name, but Insert must store the id 3 and pay no attention to
        // the typed "whatever".
        if (c.listId >= 0) {
            w.form.TakeTextList(c.listId);
            EXPECT_EQ(w.form.ValueText(), QStringLiteral("Tryby"));
        }
        QString message;
        EXPECT_EQ(w.form.Insert(QString::fromUtf8(c.value), QStringLiteral("opis"), message), c.taken);
        // A refusal must give a reason and leave the three opening lines as they were.
        if (!c.taken) {
            EXPECT_FALSE(message.isEmpty());
            EXPECT_EQ(w.form.Count(), 3);
            continue;
        }
        ASSERT_EQ(w.form.Count(), 4);
        // With no line taken for editing, Insert appends, so the new action is the tail of the
        // working list.
        const auto* added = static_cast<TagAkcja*>(w.form.Working().Tail());
        EXPECT_EQ(added->GetArgument(), c.argument);
        EXPECT_EQ(added->GetKind(), c.kind);
        // The opening lines hold keys 0 to 2, so the added one gets key 3.
        EXPECT_EQ(w.form.Lines().back(), (AkcjaForm::Line{QString::fromUtf8(c.line), 3}));
    }

    // The table asks only for some message on a refusal; here the wording is checked. An
    // unreadable value names the form expected by the point's format, a bad text length names its
    // limits.
    FormWorld w;
    w.project.db.GetPoint(AP::kZadana)->format = FORMAT_2_MIEJSCA;
    QString message;
    w.form.SelectKind(AKCJA_USTAW);
    w.form.TakePoint(AP::kZadana);
    w.form.Insert(QStringLiteral("abc"), QString(), message);
    EXPECT_EQ(message, ValueEntry::UnreadableMessage(FORMAT_2_MIEJSCA));
    w.form.SelectKind(AKCJA_EDYCJA);
    w.form.TakePoint(AP::kKomunikat);
    w.form.Insert(QStringLiteral("abc"), QString(), message);
    EXPECT_EQ(message, DialogCheck::RangeMessage(0, AkcjaForm::kMaxTextLength));
}

// Change loads a line into the fields and keeps it marked as being edited. The next successful
// Insert replaces that line instead of appending, and ends the editing.
TEST(AkcjaForm, ChangeShowsTheActionAndWstawPutsItBackInPlace)
{
    FormWorld w;
    ASSERT_TRUE(w.form.Change(0));
    EXPECT_TRUE(w.form.IsEditing());
    EXPECT_EQ(w.form.Kind(), AKCJA_USTAW);
    EXPECT_EQ(w.form.Point(), AP::kZadana);
    EXPECT_EQ(w.form.Text(), QStringLiteral("Zadana"));
    EXPECT_EQ(w.form.ValueText(), QStringLiteral("1.5"));
    EXPECT_TRUE(w.form.ValueEnabled());
    EXPECT_EQ(w.form.NameText(), QStringLiteral("zadana"));

    // While an action is taken, the list commands do nothing.
    EXPECT_FALSE(w.form.Delete(1));
    EXPECT_FALSE(w.form.MoveUp(1));
    EXPECT_FALSE(w.form.MoveDown(1));
    EXPECT_EQ(w.form.Count(), 3);

    QString message;
    const QStringList before = w.FormLines();
    // Feeding back the texts the form shows must rebuild an equal action: 15 appears as "1.5" and
    // is read as 15 again.
    ASSERT_TRUE(w.form.Insert(w.form.ValueText(), w.form.Text(), message));
    EXPECT_FALSE(w.form.IsEditing());
    EXPECT_EQ(w.FormLines(), before);

    // Changed: the new values in the same place, under the same key.
    ASSERT_TRUE(w.form.Change(2));
    // Only the kind is chosen anew; the point loaded by Change, pompa, must survive it, as the
    // expected line shows.
    w.form.SelectKind(AKCJA_MINUS_1);
    ASSERT_TRUE(w.form.Insert(QString(), QStringLiteral("w dół"), message));
    EXPECT_EQ(w.form.Lines()[2], (AkcjaForm::Line{QStringLiteral("-1, argument: pompa, [w dół]"), 2}));
    EXPECT_EQ(w.form.Count(), 3);
    EXPECT_FALSE(w.form.Change(17));
}

TEST(AkcjaForm, ChangeFillsTheValueAndNameFieldsByKind)
{
    struct Case {
        TagAkcja action;
        const char* value;
        bool valueEnabled;
        bool listButton;
        const char* name;
    };
    // The first number is a point, a screen or a script depending on the kind, so 2 gives the name
    // Kotłownia and 1 gives Stop. A list id of -1 leaves the value text empty but keeps the list
    // button enabled, so a list can still be chosen.
    const Case cases[] = {
        {TagAkcja(AP::kZadana, AKCJA_USTAW, 15, QString()), "1.5", true, false, "zadana"},
        {TagAkcja(AP::kKomunikat, AKCJA_EDYCJA, 64, QString()), "64", true, false, "komunikat"},
        {TagAkcja(AP::kPompa, AKCJA_Z_LISTY, 3, QString()), "Tryby", false, true, "pompa"},
        {TagAkcja(AP::kPompa, AKCJA_Z_LISTY, -1, QString()), "", false, true, "pompa"},
        {TagAkcja(2, AKCJA_PLANSZA, 0, QString()), "", false, false, "Kotłownia"},
        {TagAkcja(1, AKCJA_SKRYPT, 0, QString()), "", false, false, "Stop"},
        {TagAkcja(-1, AKCJA_ZERUJ, 0, QString()), "", false, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action.Describe().toStdString());
        FormWorld w;
        ElementList one;
        one.AddTail(new TagAkcja(c.action));
        w.area->SetActions(&one);
        // The form was already opened by FormWorld, so this second Open must replace the three
        // earlier lines with the single new one.
        ASSERT_TRUE(w.form.Open(w.area.get()));
        ASSERT_TRUE(w.form.Change(0));
        EXPECT_EQ(w.form.ValueText(), QString::fromUtf8(c.value));
        EXPECT_EQ(w.form.ValueEnabled(), c.valueEnabled);
        EXPECT_EQ(w.form.ListButtonEnabled(), c.listButton);
        EXPECT_EQ(w.form.NameText(), QString::fromUtf8(c.name));
    }
}

// The move and delete calls take keys, not rows. From keys 0, 1, 2, MoveDown(1) gives 0, 2, 1 and
// MoveUp(2) gives 2, 0, 1; Delete(0) then removes the middle row and leaves 2, 1.
TEST(AkcjaForm, DeleteAndMovesReorderTheListThatOkWrites)
{
    FormWorld w;
    EXPECT_FALSE(w.form.MoveUp(0));     // the first line
    EXPECT_FALSE(w.form.MoveDown(2));   // the last line
    ASSERT_TRUE(w.form.MoveDown(1));    // second-to-last becomes the last
    EXPECT_EQ(w.form.RowOfKey(1), 2);
    ASSERT_TRUE(w.form.MoveUp(2));
    EXPECT_EQ(w.form.RowOfKey(2), 0);
    const QStringList order = w.FormLines();
    ASSERT_TRUE(w.form.Delete(0));
    EXPECT_EQ(w.form.RowOfKey(0), -1);
    // The remaining lines keep their keys, so key 0 no longer finds a line even though row 0
    // exists.
    EXPECT_FALSE(w.form.Delete(0));

    ASSERT_TRUE(w.Ok());
    // The order was noted before the deletion, so its entry 1 is the deleted line and entries 0
    // and 2 must remain.
    EXPECT_EQ(w.AreaLines(), (QStringList{order[0], order[2]}));
}

TEST(AkcjaForm, ConditionEditingAndOk)
{
    FormWorld w;
    for (int step = 0; step < 7; ++step)
        w.form.StepOperator1();
    EXPECT_EQ(w.form.Operator1(), 0);   // ">" seven steps on wraps past "ALW" to none
    w.form.StepOperator2();
    EXPECT_EQ(w.form.Operator2(), POR_ROWNY);
    w.form.ToggleCombine();
    EXPECT_EQ(w.form.Combine(), 0);

    AkcjaForm::Settings settings;
    settings.level = 101;
    settings.doubleClick = true;
    settings.tabKey = true;
    settings.hint = QStringLiteral("podpowiedź");
    settings.value1 = QStringLiteral("1,5");
    settings.value2 = QString();   // an empty value edit reads as 0
    ASSERT_TRUE(w.Ok(settings));
    int32_t point, op1, op2, combine, v1, v2;
    w.area->GetCondition(point, op1, op2, combine, v1, v2);
    // With one decimal "1,5" is stored as 15. The first operator is 0 because it was stepped round
    // to none.
    EXPECT_EQ((std::vector<int32_t>{point, op1, op2, combine, v1, v2}),
              (std::vector<int32_t>{AP::kZadana, 0, POR_ROWNY, 0, 15, 0}));
    EXPECT_EQ(w.area->GetLevel(), 101);
    EXPECT_EQ(w.area->GetTrigger(), KLIK_PODWOJNY);
    EXPECT_EQ(w.area->GetTabKey(), 1);
    EXPECT_EQ(w.area->GetHintText(), QStringLiteral("podpowiedź"));

    // An unreadable value is refused, naming its edit; the area keeps what it had.
    settings.value2 = QStringLiteral("dwa");
    QString message;
    int bad = 0;
    EXPECT_FALSE(w.form.Accept(settings, message, bad));
    EXPECT_EQ(bad, 2);
    EXPECT_EQ(message, ValueEntry::UnreadableMessage(FORMAT_1_MIEJSCE));
    // Level 7 would show in the area if Accept wrote settings before it had read both values. Both
    // texts are unreadable now, and the first one is reported.
    settings.level = 7;
    settings.value1 = QStringLiteral("???");
    EXPECT_FALSE(w.form.Accept(settings, message, bad));
    EXPECT_EQ(bad, 1);
    EXPECT_EQ(w.area->GetLevel(), 101);

    // Cancelling the point picker removes the condition; the value edits are then not read and
    // the stored values stay.
    w.form.TakeConditionPoint(-1);
    EXPECT_EQ(w.form.ConditionPointText(), QStringLiteral("..."));
    // These are the settings refused just above. The 15 and 0 checked below come from the first
    // successful Accept.
    ASSERT_TRUE(w.form.Accept(settings, message, bad));
    w.area->GetCondition(point, op1, op2, combine, v1, v2);
    EXPECT_EQ(point, -1);
    EXPECT_EQ(v1, 15);
    EXPECT_EQ(v2, 0);
}
