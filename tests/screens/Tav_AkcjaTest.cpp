/*
 * Checks how a click area is read, written, copied and queried, mostly by feeding it records built
 * byte by byte. LoadFrom sets the file version first, because the version and not the record
 * decides which of the four layouts Load expects; SaveOf then writes the area back in the newest
 * layout. Comparing those bytes with a hand-built record covers the stored fields at once, while
 * ActionsOf unpacks the action list for checks on single values. The remaining tests look at
 * damaged input, ownership of the actions, hit testing, use of points and the TagAkcja class by
 * itself.
 */
#include "ByteFixture.h"
#include "ScriptedPrompt.h"
#include "platform/Archive.h"
#include "screens/TagAkcja.h"
#include "screens/Tav_Akcja.h"
#include <gtest/gtest.h>

namespace {
QByteArray ActionBytes(int32_t kind, int32_t point, int32_t argument, const char* text)
{
    // The kind is stored before the point, the other way round from the TagAkcja constructor,
    // which takes the point first.
    return ByteFixture().i32(kind).i32(point).i32(argument).rawLine(text).i32(0).bytes;
}

// A current record: rect, trigger, level, actions, condition, hint, Tab key flag.
QByteArray CurrentRecord(bool typeCode)
{
    // The type code is a 16-bit 6 in front of the record. A stand-alone record has it and a screen
    // file record does not; the rest is the same.
    ByteFixture b;
    if (typeCode)
        b.i16(6);
    b.i32(10).i32(20).i32(110).i32(70);     // rectangle
    b.i32(1).i32(50);                       // double click, level 50
    b.i32(2).raw(ActionBytes(7, 12, 15, "Zadana")).raw(ActionBytes(0, 3, 0, ""));
    // The leading 1 says that a condition follows: point 40, operators 1 and 4, combine 1, values
    // 5 and 9. A 0 here would end the record.
    b.i32(1).i32(40).i32(1).i32(4).i32(1).i32(5).i32(9);   // condition
    b.i32(1).rawLine("Pompa P1").i32(1).i32(0);            // hint, Tab key
    return b.bytes;
}

// Both fields are needed. A loader that takes too few bytes can still return 1, and then only
// atEnd shows that it used the wrong layout.
struct Loaded {
    int result;
    bool atEnd;
};

Loaded LoadFrom(Tav_Akcja& area, const QByteArray& bytes, int32_t version)
{
    // This must come before Load. The bytes carry no version number, so with a wrong one the same
    // record would be read with other field widths.
    area.SetFileVersion(version);
    Loaded loaded{};
    loaded.result = ReadFrom(bytes, [&](Archive& ar) { return area.Load(ar); }, &loaded.atEnd);
    return loaded;
}

QByteArray SaveOf(Tav_Akcja& area)
{
    return WriteWith([&](Archive& ar) { EXPECT_EQ(area.Save(ar), 1); });
}

struct ActionFields {
    int32_t point, kind, argument;
    QString text;
};

std::vector<ActionFields> ActionsOf(const Tav_Akcja& area)
{
    std::vector<ActionFields> out;
    // An area without a list and one with an empty list both give an empty vector. Tests that care
    // about the difference look at GetActions themselves.
    if (!area.GetActions())
        return out;
    for (Tav_Element* item : *area.GetActions()) {
        ActionFields f;
        static_cast<TagAkcja*>(item)->Get(f.point, f.kind, f.argument, f.text);
        out.push_back(f);
    }
    return out;
}

Tav_Akcja* AreaWithOneAction(int32_t trigger)
{
    // The caller owns the returned area; the tests put it straight into a unique_ptr.
    auto* area = new Tav_Akcja;
    area->SetRect(CRect(0, 0, 50, 50));
    area->SetTrigger(trigger);
    ElementList actions;
    actions.AddTail(new TagAkcja(5, AKCJA_ZERUJ, 0, QString()));
    area->SetActions(&actions);
    return area;
}
}

TEST(Tav_Akcja, CurrentAndStandAloneRecordsRoundTripByteForByte)
{
    for (bool standAlone : {false, true}) {
        SCOPED_TRACE(standAlone ? "stand-alone" : "screen file");
        Tav_Akcja area;
        const QByteArray record = CurrentRecord(standAlone);
        Loaded l = LoadFrom(area, record, standAlone ? Tav_Akcja::WERSJA_OSOBNA : 2);
        ASSERT_EQ(l.result, 1);
        EXPECT_TRUE(l.atEnd);

        EXPECT_EQ(area.GetRect(), CRect(10, 20, 110, 70));
        EXPECT_EQ(area.GetTrigger(), KLIK_PODWOJNY);
        EXPECT_EQ(area.GetLevel(), 50);
        int32_t point, op1, op2, combine, v1, v2;
        area.GetCondition(point, op1, op2, combine, v1, v2);
        // Six different values, so two fields swapped while reading would be noticed.
        EXPECT_EQ((std::vector<int32_t>{point, op1, op2, combine, v1, v2}), (std::vector<int32_t>{40, 1, 4, 1, 5, 9}));
        EXPECT_EQ(area.GetHintText(), QStringLiteral("Pompa P1"));
        EXPECT_EQ(area.GetTabKey(), 1);
        auto actions = ActionsOf(area);
        ASSERT_EQ(actions.size(), 2u);
        EXPECT_EQ(actions[0].kind, AKCJA_USTAW);
        EXPECT_EQ(actions[0].point, 12);
        EXPECT_EQ(actions[0].argument, 15);
        EXPECT_EQ(actions[0].text, QStringLiteral("Zadana"));
        EXPECT_EQ(actions[1].kind, AKCJA_PLANSZA);

        // Save always writes the type code and the newest layout.
        EXPECT_EQ(SaveOf(area), CurrentRecord(true));
    }
}

TEST(Tav_Akcja, OldestLayoutHasShortFieldsAndAnArgumentOnlyForSetValue)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        int32_t kind, point, argument;
    };
    // The layout is four 16-bit coordinates, then kind and point in 16 bits. Kind 7 is followed by
    // a 32-bit argument of which the low half counts, as a signed number: 0x0001FFFE gives 0xFFFE,
    // which is -2. Kind 1 ends after the point, so a loader that expected an argument there would
    // run out of data.
    const Case cases[] = {
        // 65537 keeps its low 16 bits: 1.
        {"set value", ByteFixture().i16(30).i16(40).i16(5).i16(-2).i16(7).i16(12).i32(65537).bytes, 7, 12, 1},
        {"negative argument", ByteFixture().i16(0).i16(0).i16(1).i16(1).i16(7).i16(3).i32(0x0001FFFE).bytes, 7, 3, -2},
        {"reset has no argument word", ByteFixture().i16(0).i16(0).i16(1).i16(1).i16(1).i16(-1).bytes, 1, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tav_Akcja area;
        Loaded l = LoadFrom(area, c.bytes, 0);
        ASSERT_EQ(l.result, 1);
        EXPECT_TRUE(l.atEnd);
        auto actions = ActionsOf(area);
        ASSERT_EQ(actions.size(), 1u);
        EXPECT_EQ(actions[0].kind, c.kind);
        EXPECT_EQ(actions[0].point, c.point);
        EXPECT_EQ(actions[0].argument, c.argument);
        EXPECT_TRUE(actions[0].text.isEmpty());
        // This layout carries neither trigger nor level, so these are the values a new area starts
        // with.
        EXPECT_EQ(area.GetTrigger(), KLIK_ZWOLNIENIE);
        EXPECT_EQ(area.GetLevel(), 100);
    }
    // The rectangle is sign-extended and normalised.
    Tav_Akcja area;
    LoadFrom(area, ByteFixture().i16(30).i16(40).i16(5).i16(-2).i16(7).i16(12).i32(65537).bytes, 0);
    EXPECT_EQ(area.GetRect(), CRect(5, -2, 30, 40));
}

TEST(Tav_Akcja, VersionOneLayoutCarriesOneActionWithText)
{
    Tav_Akcja area;
    // The fields are 32 bits wide here: rectangle, kind 9, point 100, argument 7 and the text.
    // There is no action count, since the layout holds exactly one action.
    const QByteArray bytes = ByteFixture().i32(1).i32(2).i32(3).i32(4).i32(9).i32(100).i32(7).rawLine("Lista").bytes;
    Loaded l = LoadFrom(area, bytes, 1);
    ASSERT_EQ(l.result, 1);
    EXPECT_TRUE(l.atEnd);
    auto actions = ActionsOf(area);
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0].kind, AKCJA_Z_LISTY);
    EXPECT_EQ(actions[0].point, 100);
    EXPECT_EQ(actions[0].argument, 7);
    EXPECT_EQ(actions[0].text, QStringLiteral("Lista"));
}

TEST(Tav_Akcja, RecordEndingAtConditionFlagZeroHasNoActionsNoConditionAndKeepsItsRectangle)
{
    Tav_Akcja area;
    // After the rectangle come trigger 0, level 100, an action count of 0 and the condition flag
    // 0. The record stops there, so no hint flag may be looked for.
    const QByteArray bytes = ByteFixture().i32(100).i32(80).i32(10).i32(20).i32(0).i32(100).i32(0).i32(0).bytes;
    Loaded l = LoadFrom(area, bytes, 2);
    ASSERT_EQ(l.result, 1);
    EXPECT_TRUE(l.atEnd);
    // Loading creates the list even for a count of 0, whereas an area that was never loaded or
    // given actions has a null one.
    ASSERT_NE(area.GetActions(), nullptr);
    EXPECT_EQ(area.GetActions()->Count(), 0);
    EXPECT_EQ(area.ConditionHolds(), 0);
    int32_t point, op1, op2, combine, v1, v2;
    area.GetCondition(point, op1, op2, combine, v1, v2);
    EXPECT_EQ(point, -1);
    EXPECT_EQ(area.GetRect(), CRect(100, 80, 10, 20));   // normalised only by the next drawing
    // Without a device nothing can be drawn, but the call still puts the corners in order and sets
    // the tracking rectangle.
    area.Draw(nullptr, 2);
    EXPECT_EQ(area.GetRect(), CRect(10, 20, 100, 80));
    EXPECT_EQ(area.GetTrackRect(), CRect(10, 20, 100, 80));
}

TEST(Tav_Akcja, HintFlagZeroLeavesHintAndTabKeyAbsent)
{
    Tav_Akcja area;
    ByteFixture bytes;
    bytes.i32(0).i32(0).i32(5).i32(5).i32(0).i32(100).i32(0);
    // Condition flag 1, point -1 and five zeros make a complete but unused condition. The last
    // zero is the hint flag, and with it the record ends: no text and no Tab key follow.
    bytes.i32(1).i32(-1).i32(0).i32(0).i32(0).i32(0).i32(0).i32(0);
    Loaded l = LoadFrom(area, bytes.bytes, 2);
    ASSERT_EQ(l.result, 1);
    EXPECT_TRUE(l.atEnd);
    EXPECT_TRUE(area.GetHintText().isEmpty());
}

TEST(Tav_Akcja, FieldsAnOlderLayoutDoesNotCarryKeepTheirValues)
{
    struct Case {
        const char* name;
        int32_t version;
        QByteArray bytes;
        bool conditionRead, hintRead;
    };
    // Rectangle, trigger 0, level 100 and no actions: the part that the two version 2 rows share
    // before their condition flag.
    const QByteArray v2Head = ByteFixture().i32(0).i32(0).i32(5).i32(5).i32(0).i32(100).i32(0).bytes;
    const QByteArray condition = ByteFixture().i32(1).i32(8).i32(2).i32(3).i32(0).i32(4).i32(6).bytes;
    const Case cases[] = {
        {"oldest", 0, ByteFixture().i16(0).i16(0).i16(5).i16(5).i16(1).i16(3).bytes, false, false},
        {"version 1", 1, ByteFixture().i32(0).i32(0).i32(5).i32(5).i32(1).i32(3).i32(0).rawLine("").bytes, false,
         false},
        {"no condition", 2, ByteFixture().raw(v2Head).i32(0).bytes, false, false},
        {"no hint", 2, ByteFixture().raw(v2Head).raw(condition).i32(0).bytes, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tav_Akcja area;
        // The values set from here on differ from the defaults, so a field that Load resets can be
        // told from one it leaves alone.
        area.SetTrigger(KLIK_PODWOJNY);
        area.SetLevel(7);
        area.SetCondition(40, 1, 4, 1, 5, 9);
        area.SetHintText(QStringLiteral("Pompa P1"));
        area.SetTabKey(1);
        Loaded l = LoadFrom(area, c.bytes, c.version);
        ASSERT_EQ(l.result, 1);
        EXPECT_TRUE(l.atEnd);
        // From version 2 on, trigger and level are in the record, so 0 and 100 from the file
        // replace the values set above. The two older layouts leave 1 and 7 in place.
        if (c.version >= 2) {
            EXPECT_EQ(area.GetTrigger(), KLIK_ZWOLNIENIE);
            EXPECT_EQ(area.GetLevel(), 100);
        } else {
            EXPECT_EQ(area.GetTrigger(), KLIK_PODWOJNY);
            EXPECT_EQ(area.GetLevel(), 7);
        }
        int32_t point, op1, op2, combine, v1, v2;
        area.GetCondition(point, op1, op2, combine, v1, v2);
        // A condition flag of 0 means "not stored", not "remove it": the condition set before the
        // load survives. The row with flag 1 brings its own six values.
        EXPECT_EQ((std::vector<int32_t>{point, op1, op2, combine, v1, v2}),
                  c.conditionRead ? (std::vector<int32_t>{8, 2, 3, 0, 4, 6}) : (std::vector<int32_t>{40, 1, 4, 1, 5, 9}));
        EXPECT_EQ(area.GetHintText(), QStringLiteral("Pompa P1"));
        EXPECT_EQ(area.GetTabKey(), 1);
        // The newest layout is written whatever was read.
        const QByteArray saved = SaveOf(area);
        // The saved bytes begin with the type code, so they have to be read back as a stand-alone
        // record. Saving that area again must give the same bytes.
        Tav_Akcja reread;
        ASSERT_EQ(LoadFrom(reread, saved, Tav_Akcja::WERSJA_OSOBNA).result, 1);
        EXPECT_EQ(SaveOf(reread), saved);
        EXPECT_EQ(reread.GetHintText(), QStringLiteral("Pompa P1"));
    }
}

TEST(Tav_Akcja, DamagedRecordShowsTheReadErrorAndKeepsWhatWasRead)
{
    const QByteArray full = CurrentRecord(true);
    // Cut inside the rectangle, inside the first action's text, in the condition and in the hint.
    for (int cut : {5, 40, 90, int(full.size()) - 6}) {
        SCOPED_TRACE(cut);
        // A new prompt for each cut, so that Texts() must hold exactly one message: a failed read
        // is reported once, not again by every field after it.
        ScriptedPrompt prompt;
        Tav_Akcja area;
        Loaded l = LoadFrom(area, full.left(cut), Tav_Akcja::WERSJA_OSOBNA);
        EXPECT_EQ(l.result, 0);
        EXPECT_EQ(prompt.Texts(), QStringList{QStringLiteral("Błąd w odczycie akcji")});
        // Even the shortest cut, which ends before the action count, leaves an area with a list
        // that can be walked.
        ASSERT_NE(area.GetActions(), nullptr);
    }
    ScriptedPrompt prompt;
    Tav_Akcja area;
    // The count of -5 is treated as damage. Taking it for "no actions" would let the load go on
    // with whatever follows.
    QByteArray negativeCount = ByteFixture().i16(6).i32(0).i32(0).i32(1).i32(1).i32(0).i32(100).i32(-5).bytes;
    EXPECT_EQ(LoadFrom(area, negativeCount, Tav_Akcja::WERSJA_OSOBNA).result, 0);
    EXPECT_TRUE(prompt.Saw(QStringLiteral("Błąd w odczycie akcji")));
}

TEST(Tav_Akcja, LoadReplacesTheActionsItHeld)
{
    std::unique_ptr<Tav_Akcja> area(AreaWithOneAction(0));
    LoadFrom(*area, CurrentRecord(true), Tav_Akcja::WERSJA_OSOBNA);
    // Two, not three: the action held before the load is dropped and not kept in front of the new
    // ones.
    EXPECT_EQ(area->GetActions()->Count(), 2);
}

TEST(Tav_Akcja, CopyIsDeepAndClearsTheSelectionLock)
{
    Tav_Akcja area;
    LoadFrom(area, CurrentRecord(true), Tav_Akcja::WERSJA_OSOBNA);
    // The lock is set so that the copy has something to clear; the copy starts out selectable
    // although its source is not.
    area.DisableSelect();
    Tav_Akcja copy(area);
    EXPECT_EQ(copy.IsSelectDisabled(), 0);
    EXPECT_EQ(copy.GetType(), 6);
    ASSERT_NE(copy.GetActions(), area.GetActions());
    EXPECT_EQ(copy.GetActions()->Count(), 2);
    // Comparing the first items as well as the lists catches a copy that has a new list but shares
    // the actions in it, which two owners would then both hold.
    EXPECT_NE(copy.GetActions()->Head(), area.GetActions()->Head());
    copy.EnableSelect();
    EXPECT_EQ(SaveOf(copy), SaveOf(area));

    Tav_Akcja empty;
    Tav_Akcja emptyCopy(empty);
    // A missing list stays missing in the copy and does not turn into an empty one.
    EXPECT_EQ(emptyCopy.GetActions(), nullptr);
}

TEST(Tav_Akcja, HitTestAndHotness)
{
    std::unique_ptr<Tav_Akcja> area(AreaWithOneAction(0));
    EXPECT_TRUE(area->HitTest({0, 0}));
    EXPECT_TRUE(area->HitTest({49, 49}));
    EXPECT_FALSE(area->HitTest({50, 10}));   // right and bottom are outside
    EXPECT_TRUE(area->IsHot(10, 10));
    area->DisableSelect();
    EXPECT_FALSE(area->HitTest({10, 10}));
    EXPECT_FALSE(area->IsHot(10, 10));
    // A locked area ignores the click and returns 0, so a dispatch goes on to the next element.
    EXPECT_EQ(area->OnClick(10, 10, 0), 0);

    Tav_Akcja empty;
    empty.SetRect(CRect(0, 0, 50, 50));
    EXPECT_FALSE(empty.IsHot(10, 10));   // no actions: never the hand cursor
    QString hint = QStringLiteral("old");
    // GetHint returns 1 even with no hint set, and it overwrites the caller's string, so an old
    // hint cannot stay behind.
    EXPECT_EQ(empty.GetHint(hint), 1);
    EXPECT_TRUE(hint.isEmpty());
}

TEST(Tav_Akcja, UsesPointLooksAtConditionAndActionAddresses)
{
    Tav_Akcja area;
    ElementList actions;
    actions.AddTail(new TagAkcja(7, AKCJA_PLANSZA, 0, QString()));   // a screen number, no address
    actions.AddTail(new TagAkcja(2, AKCJA_SKRYPT, 0, QString()));    // a script index, no address
    actions.AddTail(new TagAkcja(33, AKCJA_USTAW, 4, QString()));
    area.SetActions(&actions);
    area.SetCondition(44, 1, 0, 0, 0, 0);
    // 33 is found through an action and 44 through the condition. 7 and 2 are stored in the same
    // field as 33, so the kind of the action has to decide whether the number counts as an
    // address.
    EXPECT_EQ(area.UsesPoint(33), 1);
    EXPECT_EQ(area.UsesPoint(44), 1);
    EXPECT_EQ(area.UsesPoint(7), 0);
    EXPECT_EQ(area.UsesPoint(2), 0);
    // SetActions copied: the given list still owns its own items.
    EXPECT_EQ(actions.Count(), 3);
    EXPECT_NE(area.GetActions()->Head(), actions.Head());
}

TEST(TagAkcja, DefaultsCopyAndNames)
{
    TagAkcja never;
    EXPECT_EQ(never.GetKind(), -1);
    EXPECT_EQ(never.GetPoint(), -1);
    EXPECT_EQ(never.GetArgument(), 0);
    // The sense is the opposite of Tav_Akcja::Run: here 1 lets the list go on, there 1 stops the
    // walk.
    EXPECT_EQ(never.Execute(0, 0, CRect(0, 0, 1, 1)), 1);   // does nothing; the list goes on

    TagAkcja action(12, AKCJA_USTAW, 15, QStringLiteral("Zadana"));
    action.SetDialogKey(99);
    TagAkcja copy(action);
    // The dialog key belongs to the one object and is not copied, unlike the text.
    EXPECT_EQ(copy.GetDialogKey(), 0);
    EXPECT_EQ(copy.GetText(), QStringLiteral("Zadana"));

    EXPECT_EQ(TagAkcja::DescriptionName(AKCJA_USTAW), QStringLiteral("ustaw = "));
    EXPECT_EQ(TagAkcja::DescriptionName(AKCJA_Z_LISTY), QStringLiteral("z listy: "));
    EXPECT_EQ(TagAkcja::DialogName(AKCJA_PLANSZA), QStringLiteral("zmiana obrazu"));
    EXPECT_EQ(TagAkcja::DialogName(AKCJA_MINUS_1), QStringLiteral("- 1"));
    // Kinds outside the table, on either side, give an empty name, so the lookup has to check its
    // range before it indexes.
    EXPECT_TRUE(TagAkcja::DescriptionName(10).isEmpty());
    EXPECT_TRUE(TagAkcja::DescriptionName(-1).isEmpty());
}

// Each of the four layouts read and written again: always the type code and the newest record,
// the fields an older layout lacks at their defaults.
TEST(Tav_Akcja, EveryLayoutIsWrittenBackAsTheNewestRecord)
{
    // The newest record with the defaults of trigger, level, condition, hint and Tab key.
    const auto newest = [](const CRect& r, const QByteArray& actions, int count) {
        ByteFixture b;
        b.i16(6).i32(r.left).i32(r.top).i32(r.right).i32(r.bottom);
        b.i32(0).i32(100).i32(count).raw(actions);
        // A missing condition is written in full, with flag 1, point -1 and five zeros, not as
        // flag 0. A record saved this way therefore still has room for the hint that follows.
        b.i32(1).i32(-1).i32(0).i32(0).i32(0).i32(0).i32(0);
        b.i32(1).rawLine("").i32(0).i32(0);
        return b.bytes;
    };
    struct Case {
        const char* name;
        int32_t version;
        QByteArray in;
        QByteArray out;
    };
    // In the first row the rectangle comes out in order, (30,40,5,-2) as (5,-2,30,40), and the
    // argument 65537 comes out as 1, so what is written is the value as it was understood, not the
    // original bytes.
    const Case cases[] = {
        {"oldest", 0, ByteFixture().i16(30).i16(40).i16(5).i16(-2).i16(7).i16(12).i32(65537).bytes,
         newest(CRect(5, -2, 30, 40), ActionBytes(7, 12, 1, ""), 1)},
        {"version 1", 1, ByteFixture().i32(1).i32(2).i32(3).i32(4).i32(9).i32(100).i32(7).rawLine("Lista").bytes,
         newest(CRect(1, 2, 3, 4), ActionBytes(9, 100, 7, "Lista"), 1)},
        {"screen file", 2, CurrentRecord(false), CurrentRecord(true)},
        {"stand-alone", Tav_Akcja::WERSJA_OSOBNA, CurrentRecord(true), CurrentRecord(true)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tav_Akcja area;
        Loaded l = LoadFrom(area, c.in, c.version);
        ASSERT_EQ(l.result, 1);
        EXPECT_TRUE(l.atEnd);
        EXPECT_EQ(SaveOf(area), c.out);
    }
}
