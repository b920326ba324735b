/*
 * Exercises an ordered list of conditions: which one decides how a screen element looks, and how
 * the list is copied, read and written. The evaluation tests set a point's value, call
 * EvalAnimations, then compare its result, the AnimEffect it filled and the last value each
 * condition kept. Conditions carry that last value from call to call, so the steps inside a test
 * depend on their order. The record tests pack bytes by hand and pass them through AnimList::Read
 * and Write.
 */
#include "ByteFixture.h"
#include "Tav_AnimTestProject.h"
#include "platform/Archive.h"
#include "screens/AnimList.h"
#include <gtest/gtest.h>
#include <vector>

namespace {

// Fills in only the first comparison, so that alone decides whether the condition holds. The tests
// hand the returned pointer straight to a list's AddTail and never delete it themselves.
Tav_Anim* AnimListCondition(Adres point, int op, int32_t value, COLORREF colour, int32_t draw = 1, int blink = 0,
                            const char* text = "")
{
    auto* c = new Tav_Anim;
    c->SetPoint(point);
    c->SetOperator1(op);
    c->SetValue1(value);
    c->SetColour(colour);
    c->SetDrawFlag(draw);
    c->SetBlink(blink);
    c->SetText(QString::fromUtf8(text));
    return c;
}

// A null list gives an empty vector. The pointers still belong to the list, and the cast is
// unchecked, so the list must hold nothing but Tav_Anim items.
std::vector<Tav_Anim*> AnimListItems(const ElementList* list)
{
    std::vector<Tav_Anim*> out;
    if (list) {
        for (Tav_Element* item : *list)
            out.push_back(static_cast<Tav_Anim*>(item));
    }
    return out;
}

// In list order, so a test can compare the state of the whole list in one step.
std::vector<int32_t> AnimListLastValues(const ElementList* list)
{
    std::vector<int32_t> out;
    for (Tav_Anim* c : AnimListItems(list))
        out.push_back(c->GetLastValue());
    return out;
}

// A newer-layout record, packed by hand.
QByteArray AnimListRecord(int32_t point, int op, int32_t value, const char* text)
{
    // Order: point, two operators, two values, colour, combine byte, draw flag, reserved word,
    // blink byte, text line. The fixed part is 28 bytes. The reserved word is 0 because that is
    // what a save writes, which lets the same bytes serve as expected output.
    return ByteFixture().i32(point).u8(op).u8(0).i32(value).i32(0).i32(0x00FF00).u8(0).i32(1).i32(0).u8(0).rawLine(text).bytes;
}

}   // namespace

TEST(Tav_AnimListTest, NoConditionsShowTheElement)
{
    AnimTestProject p;
    AnimEffect e{0x123, 1, QStringLiteral("t"), 0};
    EXPECT_EQ(EvalAnimations(nullptr, p.Values(), e), 0);
    EXPECT_EQ(e.visible, 1);
    ElementList empty;
    // Hidden beforehand, so the 1 checked below can only come from the evaluation.
    e.visible = 0;
    EXPECT_EQ(EvalAnimations(&empty, p.Values(), e), 0);
    EXPECT_EQ(e.visible, 1);
    // Nothing else is touched.
    EXPECT_EQ(e.colour, 0x123u);
    EXPECT_EQ(e.blink, 1);
    EXPECT_EQ(e.text, QStringLiteral("t"));
}

TEST(Tav_AnimListTest, TheFirstTrueConditionDecides)
{
    AnimTestProject p;
    const Adres s = AnimTestProject::kStan;
    ElementList list;
    list.AddTail(AnimListCondition(s, POR_WIEKSZY, 10, 0x0000FF, 1, 1, "alarm"));   // false at 5
    list.AddTail(AnimListCondition(s, POR_WIEKSZY, 0, 0x00FF00, 0, 0, "praca"));    // true
    list.AddTail(AnimListCondition(s, POR_WIEKSZY, 1, 0xFF0000, 1, 1, "trzeci"));   // true too, but later
    list.AddTail(AnimListCondition(s, POR_ZAWSZE, 0, 0xFFFFFF));
    // 5 fails "> 10" but passes the other three conditions, so only their order can pick the
    // winner.
    p.Set(s, 5);

    AnimEffect e;
    EXPECT_EQ(EvalAnimations(&list, p.Values(), e), 1);
    EXPECT_EQ(e.colour, 0x00FF00u);
    EXPECT_EQ(e.blink, 0);
    EXPECT_EQ(e.visible, 0);
    EXPECT_EQ(e.text, QStringLiteral("praca"));
    // The first two as applied, the later ones only reset.
    EXPECT_EQ(AnimListLastValues(&list), (std::vector<int32_t>{BRAK_WARTOSCI, 5, BRAK_WARTOSCI, BRAK_WARTOSCI}));

    // The same value again: no repaint asked.
    EXPECT_EQ(EvalAnimations(&list, p.Values(), e), 0);
    // A result of 0 covers both a winner whose value has not changed, as here, and no condition
    // holding at all.
    EXPECT_EQ(e.colour, 0x00FF00u);

    // The first one wins now; the second, reset, reports a change when it wins again.
    p.Set(s, 11);
    EXPECT_EQ(EvalAnimations(&list, p.Values(), e), 1);
    EXPECT_EQ(e.colour, 0x0000FFu);
    EXPECT_EQ(e.blink, 1);
    EXPECT_EQ(e.visible, 1);
    EXPECT_EQ(AnimListLastValues(&list), (std::vector<int32_t>{11, BRAK_WARTOSCI, BRAK_WARTOSCI, BRAK_WARTOSCI}));
    p.Set(s, 5);
    // The second condition had already taken 5. Without the reset made while the first one won, 5
    // would be compared with 5 and the result would be 0.
    EXPECT_EQ(EvalAnimations(&list, p.Values(), e), 1);
    EXPECT_EQ(e.colour, 0x00FF00u);

    // With reset-all every condition ends reset, so from then on the winner reports a change
    // every time (this first time it still has the value taken above).
    EXPECT_EQ(EvalAnimations(&list, p.Values(), e, true), 0);
    EXPECT_EQ(AnimListLastValues(&list), std::vector<int32_t>(4, BRAK_WARTOSCI));
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(EvalAnimations(&list, p.Values(), e, true), 1);
        EXPECT_EQ(AnimListLastValues(&list), std::vector<int32_t>(4, BRAK_WARTOSCI));
    }
}

TEST(Tav_AnimListTest, AppliedValuesAreLatchedUntilAnotherConditionApplies)
{
    AnimTestProject p;
    const Adres s = AnimTestProject::kStan;
    ElementList list;
    list.AddTail(AnimListCondition(s, POR_ROWNY, 1, 0x0000FF, 0, 1, "alarm.png"));
    list.AddTail(AnimListCondition(s, POR_ROWNY, 2, 0x00FF00, 1, 0, "praca"));

    // The element's own fields before any condition held.
    AnimEffect e{0xC0C0C0, 0, std::nullopt, 1};
    p.Set(s, 0);
    EXPECT_EQ(EvalAnimations(&list, p.Values(), e), 0);
    EXPECT_EQ(e.colour, 0xC0C0C0u);
    EXPECT_EQ(e.visible, 1);
    EXPECT_FALSE(e.text.has_value());

    p.Set(s, 1);
    EXPECT_EQ(EvalAnimations(&list, p.Values(), e), 1);
    // Dereferencing the text is valid only because a condition has just applied; it is empty
    // whenever none holds.
    EXPECT_EQ(AnimPictureName(*e.text), QStringLiteral("alarm.png"));

    // None holds any more: colour, blink and visibility stay as the last one left them; there is
    // no text (a bitmap keeps the picture it took).
    p.Set(s, 0);
    EXPECT_EQ(EvalAnimations(&list, p.Values(), e), 0);
    EXPECT_EQ(e.colour, 0x0000FFu);
    EXPECT_EQ(e.blink, 1);
    // Still hidden although nothing holds. This differs from an empty or missing list, which sets
    // visible to 1.
    EXPECT_EQ(e.visible, 0);
    EXPECT_FALSE(e.text.has_value());

    p.Set(s, 2);
    EXPECT_EQ(EvalAnimations(&list, p.Values(), e), 1);
    EXPECT_EQ(e.colour, 0x00FF00u);
    EXPECT_EQ(e.blink, 0);
    EXPECT_EQ(e.visible, 1);
    EXPECT_EQ(AnimPictureName(*e.text), QStringLiteral("praca.bmp"));
}

TEST(Tav_AnimListTest, BlinkPhasesAndPictureNames)
{
    // Ticks 0 to 4 show the element and 5 to 9 hide it.
    for (int tick = 0; tick < 10; ++tick)
        EXPECT_EQ(BlinkPhaseShown(tick), tick <= 4) << tick;

    // Both kinds of slash end a directory part, and only what follows the last one counts. A name
    // without a dot gets ".bmp"; one with a dot stays as it is, even "pompa.1". An empty last part
    // or ".." gives no name.
    const struct {
        const char* text;
        const char* picture;
    } cases[] = {
        {"alarm", "alarm.bmp"},    {"alarm.png", "alarm.png"},     {"..\\..\\etc\\alarm", "alarm.bmp"},
        {"c:/obrazy/a.jpg", "a.jpg"}, {"..", ""},                   {"dir/..", ""},
        {"", ""},                  {"BMP\\", ""},                  {"pompa.1", "pompa.1"},
    };
    for (const auto& k : cases)
        EXPECT_EQ(AnimPictureName(QString::fromUtf8(k.text)), QString::fromUtf8(k.picture)) << k.text;
}

TEST(Tav_AnimListTest, OwnedListCopiesDeep)
{
    AnimList missing;
    EXPECT_EQ(missing.Get(), nullptr);
    AnimList copyOfMissing(missing);
    EXPECT_EQ(copyOfMissing.Get(), nullptr);

    AnimList list;
    list.GetOrCreate().AddTail(AnimListCondition(4, POR_ROWNY, 1, 0x0000FF, 1, 0, "a"));
    list.GetOrCreate().AddTail(AnimListCondition(5, POR_ROWNY, 2, 0x00FF00, 1, 0, "b"));
    AnimList copy(list);
    ASSERT_EQ(copy.Count(), 2);
    EXPECT_NE(copy.Get()->Head(), list.Get()->Head());
    static_cast<Tav_Anim*>(copy.Get()->Head())->SetText(QStringLiteral("zmieniony"));
    EXPECT_EQ(AnimListItems(list.Get())[0]->GetText(), QStringLiteral("a"));
    EXPECT_TRUE(list.UsesPoint(5));
    EXPECT_FALSE(list.UsesPoint(6));
    // -1 is the point of a condition with default fields, yet a missing list uses no point at all.
    EXPECT_FALSE(missing.UsesPoint(-1));

    // Assigning a missing list drops this one; assigning a list copies it.
    copy = missing;
    EXPECT_EQ(copy.Get(), nullptr);
    copy = list;
    EXPECT_EQ(copy.Count(), 2);

    // SetAnimations: made when missing, emptied, copies appended; a missing source leaves it empty.
    AnimList target;
    target.Assign(list.Get());
    EXPECT_EQ(target.Count(), 2);
    // Assign empties the target before appending, so its own list as the source needs separate
    // handling or the items would be gone before they were copied.
    target.Assign(target.Get());   // itself: unchanged
    ASSERT_EQ(target.Count(), 2);
    EXPECT_EQ(AnimListItems(target.Get())[1]->GetText(), QStringLiteral("b"));
    target.Assign(nullptr);
    // An empty list remains here, whereas operator= from a missing list leaves a null one.
    ASSERT_NE(target.Get(), nullptr);
    EXPECT_EQ(target.Count(), 0);
}

TEST(Tav_AnimListTest, ReadsAndWritesRecords)
{
    const QByteArray two = AnimListRecord(4, POR_WIEKSZY, 7, "pierwszy") + AnimListRecord(5, POR_ZAWSZE, 0, "drugi");
    AnimList list;
    bool atEnd = false;
    ReadFrom(two, [&](Archive& ar) { list.Read(ar, 0, 1); return 0; }, &atEnd);   // a count of 0 reads nothing
    EXPECT_EQ(list.Get(), nullptr);
    EXPECT_FALSE(atEnd);
    ReadFrom(two + QByteArray("reszta"), [&](Archive& ar) { list.Read(ar, -5, 1); return 0; }, &atEnd);
    EXPECT_EQ(list.Get(), nullptr);
    EXPECT_FALSE(atEnd);

    ReadFrom(two, [&](Archive& ar) { list.Read(ar, 2, 3); return 0; }, &atEnd);
    EXPECT_TRUE(atEnd);
    const std::vector<Tav_Anim*> read = AnimListItems(list.Get());
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0]->GetText(), QStringLiteral("pierwszy"));
    EXPECT_EQ(read[1]->GetPoint(), 5);
    // The version given to Read is stored in each condition it makes.
    EXPECT_EQ(read[1]->GetRecordVersion(), 3);
    // The output is the two records and nothing else. The count is not part of it, so whoever
    // calls Write must store the count for a later Read.
    EXPECT_EQ(WriteWith([&](Archive& ar) { list.Write(ar); }), two);
    EXPECT_EQ(WriteWith([&](Archive& ar) { AnimList().Write(ar); }), QByteArray());

    // Oldest records append to what is there.
    const QByteArray old = ByteFixture().i16(-1).u8(POR_ROWNY).u8(0).i16(3).i16(0).u8(10).u8(1).rawLine("s").bytes;
    // Version 0 selects the oldest layout. The list held two conditions, so one more makes three.
    ReadFrom(old, [&](Archive& ar) { list.Read(ar, 1, 0); return 0; });
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(AnimListItems(list.Get())[2]->GetColour(), 0x00FF00u);
}

TEST(Tav_AnimListTest, DamagedListsKeepTheListAsItWas)
{
    const QByteArray one = AnimListRecord(4, POR_WIEKSZY, 7, "pierwszy");
    // Long enough that two records could fit, so the second is read and found cut short.
    const QByteArray longOne = AnimListRecord(4, POR_WIEKSZY, 7, "tekst dłuższy niż jeden rekord");
    struct Case {
        const char* what;
        QByteArray bytes;
        int64_t count;
        int32_t version;
    };
    // A newer record takes at least 29 bytes, 28 fixed and a line feed. The first case has 72
    // bytes, room for two; the second has 74, too few for the 87 that three need. An oldest record
    // takes at least 11, so 21 bytes cannot hold three.
    const Case cases[] = {
        {"the second record cut short", longOne + one.left(10), 2, 1},
        {"a count past what is left", one + one, 3, 1},
        {"a huge count", one, 0x7FFFFFFF, 1},
        {"oldest records counted past the data", QByteArray(21, '\x01'), 3, 0},
    };
    for (const Case& k : cases) {
        // The single condition put in beforehand must be the only one afterwards. In the first
        // case a whole record is read before the failure, so this also shows that records already
        // read are not appended when a later one fails.
        AnimList list;
        list.GetOrCreate().AddTail(AnimListCondition(1, POR_ROWNY, 1, 0));
        EXPECT_THROW(ReadFrom(k.bytes, [&](Archive& ar) { list.Read(ar, k.count, k.version); return 0; }), FileError)
            << k.what;
        EXPECT_EQ(list.Count(), 1) << k.what;
    }
}
