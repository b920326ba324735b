/*
 * Checks the section of user-defined menu items: reading and writing its record, filling a menu
 * bar from it, and copying and running single items. Each item carries a whole action record, so
 * the byte helpers nest: ActionRecord inside ItemRecord inside MenuRecord. ReadInto and WriteOf
 * pass those bytes through TpMenu, and the damage test cuts the same record at computed places.
 * Damage inside an action also raises a message, which ScriptedPrompt lets the test look for.
 */
#include "ScriptedPrompt.h"
#include "automation/TagMenu.h"
#include "automation/TpMenu.h"
#include "ByteFixture.h"
#include "platform/Archive.h"
#include "screens/TagAkcja.h"
#include <QAction>
#include <QMenuBar>
#include <gtest/gtest.h>

namespace {
// A stand-alone action record with one "set to 1" action, a condition and a hint.
QByteArray ActionRecord(int32_t trigger)
{
    ByteFixture b;
    // After the leading 16-bit number and four zero words come the trigger and the level, 101
    // here. The "negative action count" case below spells out this same head by hand, so a change
    // of layout has to be made in both places.
    b.i16(6).i32(0).i32(0).i32(0).i32(0).i32(trigger).i32(101);
    b.i32(1).i32(2).i32(17).i32(0).rawLine("Start").i32(0);
    b.i32(1).i32(17).i32(5).i32(0).i32(0).i32(0).i32(0);
    b.i32(1).rawLine("Uruchom").i32(0).i32(0);
    return b.bytes;
}

QByteArray ItemRecord(const QByteArray& name, int32_t id, int32_t trigger = 0)
{
    // The item's own closing word follows the action, which already ends with its own numbers.
    return ByteFixture().rawLine(name).i32(id).raw(ActionRecord(trigger)).i32(0).bytes;
}

QByteArray MenuRecord()
{
    // The second name is split before "d" because d is a hex digit: in one literal, \xF3d would be
    // taken as a single escape. The bytes are cp1250 and read back as "Zawory łódź".
    return ByteFixture()
        .i32(12)
        .i32(2)
        .raw(ItemRecord("Pompy", 0, 0))
        .raw(ItemRecord("Zawory \xB3\xF3" "d\x9F", 1, 1))
        .i32(0)
        .bytes;
}

int ReadInto(TpMenu& section, const QByteArray& bytes, bool* atEnd = nullptr)
{
    return ReadFrom(bytes, [&](Archive& ar) { return section.Read(ar); }, atEnd);
}

QByteArray WriteOf(TpMenu& section)
{
    return WriteWith([&](Archive& ar) { EXPECT_EQ(section.Write(ar), 1); });
}

TagMenu Named(const QString& name)
{
    TagMenu item;
    item.SetName(name);
    return item;
}
}

TEST(TpMenu, RecordReadsItemsWithTheirActionsAndWritesBackTheSameBytes)
{
    TpMenu section;
    bool atEnd = false;
    ASSERT_EQ(ReadInto(section, MenuRecord(), &atEnd), 1);
    EXPECT_TRUE(atEnd);
    EXPECT_EQ(section.GetNextId(), 12);
    ASSERT_EQ(section.GetItems()->Count(), 2);

    auto* second = static_cast<TagMenu*>(section.GetItems()->Tail());
    EXPECT_EQ(second->GetName(), QStringLiteral("Zawory łódź"));
    EXPECT_EQ(second->GetId(), 1);
    const Tav_Akcja& action = second->GetAction();
    // The second item was stored with trigger 1, the first with 0, so this also shows that each
    // item gets its own action's data.
    EXPECT_EQ(action.GetTrigger(), KLIK_PODWOJNY);
    EXPECT_EQ(action.GetLevel(), 101);
    EXPECT_EQ(action.GetHintText(), QStringLiteral("Uruchom"));
    ASSERT_EQ(action.GetActions()->Count(), 1);
    EXPECT_EQ(static_cast<TagAkcja*>(action.GetActions()->Head())->GetText(), QStringLiteral("Start"));

    EXPECT_EQ(WriteOf(section), MenuRecord());
}

TEST(TpMenu, ReadReplacesItemsAndNextIdWhileClearKeepsTheNextId)
{
    TpMenu section;
    section.SetNextId(40);
    section.AddItem(Named(QStringLiteral("stara")));
    section.Clear();
    EXPECT_EQ(section.GetItems()->Count(), 0);
    EXPECT_EQ(section.GetNextId(), 40);

    section.AddItem(Named(QStringLiteral("stara")));
    // One old item and two read ones give 2, not 3: Read drops what was there, where TpListy::Read
    // appends. The next id 40 gives way to the record's 12.
    ASSERT_EQ(ReadInto(section, MenuRecord()), 1);
    EXPECT_EQ(section.GetItems()->Count(), 2);
    EXPECT_EQ(section.GetNextId(), 12);
}

TEST(TpMenu, EmptySectionWritesCountZero)
{
    TpMenu section;
    // A new section starts with next id -1, and that value is written as it is.
    EXPECT_EQ(WriteOf(section), ByteFixture().i32(-1).i32(0).i32(0).bytes);
}

TEST(TpMenu, DamagedRecordGivesZeroWithoutCrashing)
{
    const QByteArray full = MenuRecord();
    // Offset where the second item begins: 8 bytes of next id and item count, then the whole first
    // item. The trigger is a fixed-size number, so leaving it out here does not change the length.
    // A cut 60 bytes further on is past the second item's name and id, inside its action.
    const int firstItem = 8 + int(ItemRecord("Pompy", 0).size());
    struct Case {
        const char* name;
        QByteArray bytes;
        int itemsKept;
        bool actionMessage;
    };
    const Case cases[] = {
        {"empty", QByteArray(), 0, false},
        {"cut in the first item's name", full.left(10), 0, false},
        {"cut in the first item's action", full.left(40), 0, true},
        {"cut in the second item's action", full.left(firstItem + 60), 1, true},
        {"cut before the reserved word", full.left(full.size() - 4), 2, false},
        {"negative item count", ByteFixture().i32(0).i32(-2).bytes, 0, false},
        {"negative action count",
         ByteFixture().i32(0).i32(1).rawLine("X").i32(0).i16(6).raw(QByteArray(16, 0)).i32(0).i32(100).i32(-1).bytes,
         0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh prompt for each case, made before the read, so that a message from one case
        // cannot satisfy the next.
        ScriptedPrompt prompt;
        TpMenu section;
        EXPECT_EQ(ReadInto(section, c.bytes), 0);
        EXPECT_EQ(section.GetOrCreateItems()->Count(), c.itemsKept);
        // The message is expected just where the damage lies inside an action; a cut name, a
        // missing closing word or a negative item count fails with result 0 alone.
        EXPECT_EQ(prompt.Saw(QStringLiteral("Błąd w odczycie akcji")), c.actionMessage);
    }
}

TEST(TpMenu, OnlyTheFirstSixteenItemsReachTheMenuBar)
{
    TpMenu section;
    for (int i = 0; i < 20; ++i)
        section.AddItem(Named(QStringLiteral("pozycja %1").arg(i)));
    QMenuBar bar;
    bar.addAction(QStringLiteral("&Edytor"));
    section.AppendToMenu(&bar, TpMenu::kFirstCommandId);
    const QList<QAction*> actions = bar.actions();
    // "&Edytor" was there before and stays first, so item i sits at index i + 1 and carries
    // command id 33500 + i; the sixteenth, "pozycja 15", has index 16 and id 33515.
    ASSERT_EQ(actions.size(), 17);
    EXPECT_EQ(actions[1]->text(), QStringLiteral("pozycja 0"));
    EXPECT_EQ(actions[1]->data().toInt(), 33500);
    EXPECT_EQ(actions[16]->text(), QStringLiteral("pozycja 15"));
    EXPECT_EQ(actions[16]->data().toInt(), 33515);
    // The other four stay in the project.
    EXPECT_EQ(section.GetItems()->Count(), 20);

    TpMenu none;
    QMenuBar empty;
    none.AppendToMenu(&empty, TpMenu::kFirstCommandId);
    EXPECT_TRUE(empty.actions().isEmpty());
}

TEST(TagMenu, DefaultsAndCopy)
{
    TagMenu item;
    QString text;
    item.GetDescription(text);
    EXPECT_EQ(text, QStringLiteral("akcja menu"));
    EXPECT_EQ(item.GetId(), -1);
    EXPECT_EQ(item.GetAction().GetActions(), nullptr);

    ElementList actions;
    actions.AddTail(new TagAkcja(4, AKCJA_ZERUJ, 0, QStringLiteral("Stop")));
    item.GetAction().SetActions(&actions);
    item.SetId(3);
    TagMenu copy(item);
    EXPECT_EQ(copy.GetId(), 3);
    ASSERT_NE(copy.GetAction().GetActions(), nullptr);
    // Different first elements show that copying an item copies its actions too.
    EXPECT_NE(copy.GetAction().GetActions()->Head(), item.GetAction().GetActions()->Head());
}

TEST(TagMenu, RunUsesTheActionsOwnAreaAndNeedsActions)
{
    TpMenu section;
    section.AddItem(Named(QStringLiteral("bez akcji")));
    // No item at these positions, and an item without actions: nothing happens.
    section.RunItem(-1);
    // With a single item, 1 is the first position past the end. These calls have no expectation of
    // their own: they fail the test by crashing.
    section.RunItem(1);
    section.RunItem(0);

    TagMenu item;
    EXPECT_EQ(item.Run(), 0);
    EXPECT_EQ(item.GetAction().GetTrackRect(), CRect(0, 0, 100, 100));
}
