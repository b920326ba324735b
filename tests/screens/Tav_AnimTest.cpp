/*
 * Exercises a single condition: comparing, evaluating, applying it to an AnimEffect, describing it
 * as text, and loading and saving its record. AnimOn builds a condition on a point,
 * AnimNewerRecord packs the matching bytes by hand, and AnimExpectFields compares the stored
 * fields. Evaluate only answers whether the condition holds, while Apply also hands out the look
 * and compares the value with the last one it took, so repeated Apply calls on one condition
 * depend on each other. Load chooses between two record layouts by the condition's record version;
 * Save writes the newer one.
 */
#include "ByteFixture.h"
#include "Tav_AnimTestProject.h"
#include "platform/Archive.h"
#include "screens/Tav_Anim.h"
#include <gtest/gtest.h>
#include <limits>

namespace {

constexpr int32_t kIntMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kIntMax = std::numeric_limits<int32_t>::max();

// With the default second operator the first comparison stands alone. A combine of 0 means OR, any
// other value AND.
Tav_Anim AnimOn(Adres point, int op1, int32_t value1, int op2 = POR_BRAK, int32_t value2 = 0, int combine = 0)
{
    Tav_Anim c;
    c.SetPoint(point);
    c.SetOperator1(op1);
    c.SetValue1(value1);
    c.SetOperator2(op2);
    c.SetValue2(value2);
    c.SetAnd(combine);
    return c;
}

// The newer record of "punkt_1 > 5 AND < 10, Alarm, red, blink, drawn", packed by hand.
QByteArray AnimNewerRecord(const char* text = "Alarm", int32_t reserved = 0)
{
    // The reserved word lies between the draw flag and the blink byte. Save writes 0 there, so
    // with the default argument these bytes are also the exact output expected from a save.
    return ByteFixture()
        .i32(AnimTestProject::kPunkt1)
        .u8(POR_WIEKSZY)
        .u8(POR_MNIEJSZY)
        .i32(5)
        .i32(10)
        .i32(0x0000FF)
        .u8(1)          // AND
        .i32(1)         // drawn
        .i32(reserved)
        .u8(1)          // blink
        .rawLine(text)
        .bytes;
}

// The last value and the record version are not compared here, so tests that care about them check
// them separately. A failure is reported at the line in this helper, not at the call.
void AnimExpectFields(const Tav_Anim& c, Adres point, int op1, int op2, int32_t v1, int32_t v2, COLORREF colour,
                      int combine, int32_t draw, int blink, const QString& text)
{
    EXPECT_EQ(c.GetPoint(), point);
    EXPECT_EQ(c.GetOperator1(), op1);
    EXPECT_EQ(c.GetOperator2(), op2);
    EXPECT_EQ(c.GetValue1(), v1);
    EXPECT_EQ(c.GetValue2(), v2);
    EXPECT_EQ(c.GetColour(), colour);
    EXPECT_EQ(c.GetAnd(), combine);
    EXPECT_EQ(c.GetDrawFlag(), draw);
    EXPECT_EQ(c.GetBlink(), blink);
    EXPECT_EQ(c.GetText(), text);
}

}   // namespace

TEST(Tav_AnimTest, DefaultsAndCopies)
{
    // The constructor's argument is the record version, not a point.
    Tav_Anim fresh(0);
    AnimExpectFields(fresh, -1, 0, 0, 0, 0, 0, 0, 1, 0, QString());
    // A condition that was never applied holds -32766, which differs from the -100000 left by a
    // reset or a false evaluation.
    EXPECT_EQ(fresh.GetLastValue(), -32766);
    EXPECT_EQ(fresh.GetRecordVersion(), 0);

    Tav_Anim c = AnimOn(7, POR_ROWNY, 3, POR_ROZNY, 4, 1);
    c.SetColour(0x123456);
    c.SetBlink(1);
    c.SetDrawFlag(0);
    c.SetText(QStringLiteral("Łódź"));
    // Version 0 differs from kNewerVersion, so the checks can tell a copied version from one that
    // the copy constructor sets itself.
    c.SetRecordVersion(0);
    // Moves the last value away from the -32766 of a new condition, so the check on the copy
    // proves that it was carried over.
    c.ResetLastValue();

    // The copy takes every field but the record version.
    const Tav_Anim copy(c);
    AnimExpectFields(copy, 7, POR_ROWNY, POR_ROZNY, 3, 4, 0x123456, 1, 0, 1, QStringLiteral("Łódź"));
    EXPECT_EQ(copy.GetLastValue(), BRAK_WARTOSCI);
    EXPECT_EQ(copy.GetRecordVersion(), Tav_Anim::kNewerVersion);

    // Assignment takes the record version too.
    Tav_Anim assigned(5);
    assigned = c;
    AnimExpectFields(assigned, 7, POR_ROWNY, POR_ROZNY, 3, 4, 0x123456, 1, 0, 1, QStringLiteral("Łódź"));
    EXPECT_EQ(assigned.GetRecordVersion(), 0);

    // Clone through the list item's interface.
    const std::unique_ptr<Tav_Element> clone = c.Clone();
    // Must be an ASSERT: the lines after it cast and dereference the clone without checking.
    ASSERT_NE(dynamic_cast<Tav_Anim*>(clone.get()), nullptr);
    AnimExpectFields(*static_cast<Tav_Anim*>(clone.get()), 7, POR_ROWNY, POR_ROZNY, 3, 4, 0x123456, 1, 0, 1,
                     QStringLiteral("Łódź"));

    // The last value returns to -32766 as in a new condition, not to the -100000 that
    // ResetLastValue had put there.
    c.SetDefaults();
    AnimExpectFields(c, -1, 0, 0, 0, 0, 0, 0, 1, 0, QString());
    EXPECT_EQ(c.GetLastValue(), -32766);
    EXPECT_EQ(c.GetRecordVersion(), 0);
}

TEST(Tav_AnimTest, OperatorsAtTheirBoundaries)
{
    struct Case {
        int op;
        int32_t v, c;
        bool holds;
    };
    // The value stands on the left: {POR_WIEKSZY, 6, 5} asks whether 6 > 5. POR_BRAK and numbers
    // outside the operator table, 8 and 255 here, do not hold whatever the sides are. POR_ZAWSZE
    // ignores both sides.
    const Case cases[] = {
        {POR_WIEKSZY, 6, 5, true},          {POR_WIEKSZY, 5, 5, false},         {POR_WIEKSZY, kIntMax, kIntMax - 1, true},
        {POR_WIEKSZY_ROWNY, 5, 5, true},    {POR_WIEKSZY_ROWNY, 4, 5, false},   {POR_WIEKSZY_ROWNY, kIntMin, kIntMin, true},
        {POR_MNIEJSZY_ROWNY, 5, 5, true},   {POR_MNIEJSZY_ROWNY, 6, 5, false},  {POR_MNIEJSZY_ROWNY, kIntMin, 0, true},
        {POR_MNIEJSZY, 4, 5, true},         {POR_MNIEJSZY, 5, 5, false},        {POR_MNIEJSZY, -1, 0, true},
        {POR_ROWNY, 5, 5, true},            {POR_ROWNY, 6, 5, false},           {POR_ROWNY, -100000, -100000, true},
        {POR_ROZNY, 6, 5, true},            {POR_ROZNY, 5, 5, false},
        {POR_ZAWSZE, kIntMin, kIntMax, true},
        {POR_BRAK, 5, 5, false},            {8, 5, 5, false},                   {255, 6, 5, false},
    };
    for (const Case& k : cases)
        EXPECT_EQ(Tav_Anim::Compare(k.op, k.v, k.c), k.holds) << k.op << ": " << k.v << " vs " << k.c;

    // Indexed by operator number, so the order must follow the POR_ constants. A new operator
    // needs a new entry here, or the loop runs past the end, and the check that 8 gives "?" has to
    // move with it.
    const QStringList texts{"", ">", ">=", "<=", "<", "=", "!=", "ALW"};
    for (int op = 0; op < LICZBA_OPERATOROW; ++op)
        EXPECT_EQ(Tav_Anim::OperatorText(op), texts[op]);
    EXPECT_EQ(Tav_Anim::OperatorText(8), QStringLiteral("?"));
    EXPECT_EQ(Tav_Anim::OperatorText(-1), QStringLiteral("?"));
}

TEST(Tav_AnimTest, EvaluateJoinsTwoComparisons)
{
    AnimTestProject p;
    AddressSpace& values = p.Values();
    struct Case {
        const char* what;
        Tav_Anim condition;
        int32_t value;
        bool holds;
    };
    // Each false case is built so that a wrong rule would make it true. With combine 200 and value
    // 11, "11 >= 0" holds and "11 <= 10" does not, so OR would give true and only AND gives false.
    // In the first case "5 > 0" would hold, yet without a first comparison the whole condition is
    // false. An unknown operator counts as a false comparison, so under OR the other side can
    // still carry the result.
    const Case cases[] = {
        {"no first comparison: the second is never reached", AnimOn(0, POR_BRAK, 0, POR_WIEKSZY, 0), 5, false},
        {"first alone", AnimOn(0, POR_WIEKSZY, 10), 11, true},
        {"first alone, false", AnimOn(0, POR_WIEKSZY, 10), 10, false},
        {"OR outside 0..10: above", AnimOn(0, POR_WIEKSZY, 10, POR_MNIEJSZY, 0, 0), 11, true},
        {"OR outside 0..10: below", AnimOn(0, POR_WIEKSZY, 10, POR_MNIEJSZY, 0, 0), -1, true},
        {"OR outside 0..10: inside", AnimOn(0, POR_WIEKSZY, 10, POR_MNIEJSZY, 0, 0), 5, false},
        {"AND inside 0..10: low edge", AnimOn(0, POR_WIEKSZY_ROWNY, 0, POR_MNIEJSZY_ROWNY, 10, 1), 0, true},
        {"AND inside 0..10: high edge", AnimOn(0, POR_WIEKSZY_ROWNY, 0, POR_MNIEJSZY_ROWNY, 10, 1), 10, true},
        {"AND inside 0..10: past it", AnimOn(0, POR_WIEKSZY_ROWNY, 0, POR_MNIEJSZY_ROWNY, 10, 1), 11, false},
        {"any non-zero combine byte is AND", AnimOn(0, POR_WIEKSZY_ROWNY, 0, POR_MNIEJSZY_ROWNY, 10, 200), 11, false},
        {"a point without communication is below 0", AnimOn(0, POR_MNIEJSZY, 0), BRAK_WARTOSCI, true},
        {"an unknown first operator", AnimOn(0, 9, 0, POR_ZAWSZE, 0, 1), 5, false},
        {"an unknown second operator, OR", AnimOn(0, POR_ROWNY, 5, 9, 0, 0), 5, true},
    };
    for (const Case& k : cases) {
        // The conditions above are all built on point 0, so this is the value Evaluate reads.
        p.Set(0, k.value);
        EXPECT_EQ(k.condition.Evaluate(values), k.holds) << k.what;
    }
    // A negative point reads as no value; Evaluate does not look at the sign.
    EXPECT_TRUE(AnimOn(-1, POR_ROWNY, BRAK_WARTOSCI).Evaluate(values));
}

// Apply returns 0 when the condition does not hold, 1 when it holds and the value differs from the
// last one taken, and 2 when it holds with the same value.
TEST(Tav_AnimTest, ApplyHandsOutAndDetectsChanges)
{
    AnimTestProject p;
    AddressSpace& values = p.Values();
    Tav_Anim c = AnimOn(AnimTestProject::kStan, POR_WIEKSZY, 0);
    c.SetColour(0x0000FF);
    c.SetBlink(1);
    c.SetDrawFlag(0);
    c.SetText(QStringLiteral("Awaria"));

    // Every field differs from what the condition hands out, so each one has to be written for the
    // checks to pass.
    AnimEffect e{0x00FF00, 0, QStringLiteral("poprzedni"), 1};
    p.Set(AnimTestProject::kStan, 3);
    EXPECT_EQ(c.Apply(values, e), 1);   // first true evaluation
    EXPECT_EQ(e.colour, 0x0000FFu);
    EXPECT_EQ(e.blink, 1);
    EXPECT_EQ(e.text, QStringLiteral("Awaria"));
    EXPECT_EQ(e.visible, 0);
    EXPECT_EQ(c.GetLastValue(), 3);
    EXPECT_EQ(c.Apply(values, e), 2);   // same value
    // 3 and 4 both satisfy "> 0"; the change in value alone brings the 1 back.
    p.Set(AnimTestProject::kStan, 4);
    EXPECT_EQ(c.Apply(values, e), 1);

    // False: the text goes, the rest stays as handed out, the last value is forgotten.
    p.Set(AnimTestProject::kStan, 0);
    // Changed by hand to a colour the condition does not have, so an Apply that wrote the colour
    // on a false evaluation would be noticed.
    e.colour = 0x111111;
    EXPECT_EQ(c.Apply(values, e), 0);
    EXPECT_FALSE(e.text.has_value());
    EXPECT_EQ(e.colour, 0x111111u);
    EXPECT_EQ(e.visible, 0);
    EXPECT_EQ(c.GetLastValue(), BRAK_WARTOSCI);

    // A negative point is never applied and touches nothing, the last value included.
    Tav_Anim none = AnimOn(-1, POR_ZAWSZE, 0);
    // The operator is "ALW", so Evaluate would say true. The 0 below comes from the point's sign,
    // which Apply checks and Evaluate does not.
    AnimEffect untouched{1, 1, QStringLiteral("t"), 1};
    EXPECT_EQ(none.Apply(values, untouched), 0);
    EXPECT_EQ(untouched.text, QStringLiteral("t"));
    EXPECT_EQ(none.GetLastValue(), -32766);
}

TEST(Tav_AnimTest, ApplyChangeEdgeCases)
{
    AnimTestProject p;
    AddressSpace& values = p.Values();
    AnimEffect e;

    // "ALW" reports a change on every refresh.
    Tav_Anim always = AnimOn(AnimTestProject::kStan, POR_ZAWSZE, 0);
    p.Set(AnimTestProject::kStan, 1);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(always.Apply(values, e), 1);
    // "ALW" in the second place is enough to report a change each time, although the value stays
    // at 1 and the first comparison is an ordinary one.
    Tav_Anim alwaysSecond = AnimOn(AnimTestProject::kStan, POR_ROWNY, 1, POR_ZAWSZE, 0, 1);
    EXPECT_EQ(alwaysSecond.Apply(values, e), 1);
    EXPECT_EQ(alwaysSecond.Apply(values, e), 1);

    // "=" -100000 on a point that loses communication: the false evaluation before left the last
    // value at -100000, so becoming true reports no change.
    Tav_Anim lost = AnimOn(AnimTestProject::kStan, POR_ROWNY, BRAK_WARTOSCI);
    p.Set(AnimTestProject::kStan, 7);
    EXPECT_EQ(lost.Apply(values, e), 0);
    p.Set(AnimTestProject::kStan, BRAK_WARTOSCI);
    // The condition went from false to true, yet this is 2, because only the last value is
    // compared and not whether the condition held before.
    EXPECT_EQ(lost.Apply(values, e), 2);

    // A new condition's first true evaluation reports a change unless the value is -32766.
    Tav_Anim fresh = AnimOn(AnimTestProject::kStan, POR_MNIEJSZY, 0);
    p.Set(AnimTestProject::kStan, -32766);
    EXPECT_EQ(fresh.Apply(values, e), 2);
    Tav_Anim fresh2 = AnimOn(AnimTestProject::kStan, POR_MNIEJSZY, 0);
    p.Set(AnimTestProject::kStan, -32765);
    EXPECT_EQ(fresh2.Apply(values, e), 1);

    // No output: only the draw flag is handed out, and the value is not taken, so the condition
    // goes on reporting a change.
    Tav_Anim quiet = AnimOn(AnimTestProject::kStan, POR_WIEKSZY, 0);
    quiet.SetColour(0xABCDEF);
    quiet.SetBlink(1);
    quiet.SetDrawFlag(0);
    quiet.SetText(QStringLiteral("x"));
    p.Set(AnimTestProject::kStan, 5);
    // Everything but the blink default differs from the condition on purpose: of these fields only
    // visible may change, from 1 to the draw flag's 0.
    AnimEffect kept{0x010203, 0, std::nullopt, 1};
    EXPECT_EQ(quiet.Apply(values, kept, true), 1);
    EXPECT_EQ(quiet.Apply(values, kept, true), 1);
    EXPECT_EQ(kept.colour, 0x010203u);
    EXPECT_EQ(kept.blink, 0);
    EXPECT_FALSE(kept.text.has_value());
    EXPECT_EQ(kept.visible, 0);
    // Still the value of a new condition, which is why both calls above returned 1 for the same 5.
    EXPECT_EQ(quiet.GetLastValue(), -32766);
}

TEST(Tav_AnimTest, Describe)
{
    AnimTestProject p;
    Tav_Anim c = AnimOn(AnimTestProject::kPunkt1, POR_WIEKSZY, 5, POR_MNIEJSZY, 10, 1);
    c.SetText(QStringLiteral("Alarm"));
    c.SetColour(255);
    c.SetBlink(1);
    c.SetDrawFlag(1);
    // The colour is printed in hex without leading zeros, so 255 reads "ff". "Mig" appears for
    // blink and "Rysowanie" for the draw flag, each only when set.
    EXPECT_EQ(c.Describe(&p.Values()), QStringLiteral("if( punkt_1>5 ) AND ( punkt_1<10 ) Alarm, kolor= ff, Mig, Rysowanie"));

    struct Case {
        Tav_Anim condition;
        const char* line;
    };
    // Takes the condition by value and returns the changed copy. Blink is left alone, so none of
    // the lines below contains "Mig".
    auto with = [](Tav_Anim a, COLORREF colour, int draw, const char* text) {
        a.SetColour(colour);
        a.SetDrawFlag(draw);
        a.SetText(QString::fromUtf8(text));
        return a;
    };
    // A raw 125 on poziom prints as 12.5 and -5 as -0.5. With POR_BRAK first, the comparison and
    // the AND/OR word are both left out, though the opening "if( " stays. With neither comparison
    // only that opening remains before the text. Operator 12 is outside the table and prints as
    // "?".
    const Case cases[] = {
        // Values in the point's format (poziom has one decimal).
        {with(AnimOn(AnimTestProject::kPoziom, POR_WIEKSZY_ROWNY, 125, POR_ROZNY, -5, 0), 0x123456, 0, "żółty"),
         "if( poziom>=12.5 ) OR ( poziom!=-0.5 ) żółty, kolor= 123456"},
        {with(AnimOn(AnimTestProject::kPunkt1, POR_ZAWSZE, 0), 0, 1, ""), "if( punkt_1ALW0 ) , kolor= 0, Rysowanie"},
        // A second comparison without a first reads on its own.
        {with(AnimOn(AnimTestProject::kPunkt1, POR_BRAK, 1, POR_ROWNY, 2, 1), 0, 0, "t"), "if( ( punkt_1=2 ) t, kolor= 0"},
        {with(AnimOn(-1, POR_BRAK, 0), 0xFF000000, 0, ""), "if(  , kolor= ff000000"},
        {with(AnimOn(AnimTestProject::kPunkt1, 12, 3), 0, 0, ""), "if( punkt_1?3 ) , kolor= 0"},
    };
    for (const Case& k : cases)
        EXPECT_EQ(k.condition.Describe(&p.Values()), QString::fromUtf8(k.line));

    // Without a project: no name, plain numbers.
    EXPECT_EQ(AnimOn(1, POR_MNIEJSZY, 125).Describe(nullptr), QStringLiteral("if( <125 ) , kolor= 0, Rysowanie"));
}

TEST(Tav_AnimTest, NewerRecordReadsAndWritesByteExact)
{
    const QByteArray bytes = AnimNewerRecord();
    // These versions all read the same layout, and the version leaves no trace in the saved bytes.
    for (int32_t version : {1, 2, 4, 10000}) {
        Tav_Anim c(version);
        bool atEnd = false;
        EXPECT_EQ(ReadFrom(bytes, [&](Archive& ar) { return c.Load(ar); }, &atEnd), 1);
        // At the end means the line feed after the text was consumed too, so a following record
        // would start at the right byte.
        EXPECT_TRUE(atEnd);
        AnimExpectFields(c, 0, POR_WIEKSZY, POR_MNIEJSZY, 5, 10, 0x0000FF, 1, 1, 1, QStringLiteral("Alarm"));
        EXPECT_EQ(WriteWith([&](Archive& ar) { c.Save(ar); }), bytes) << version;
    }

    // Raw bytes are kept: a colour with its high byte, operator and flag bytes outside their
    // tables, any draw flag; the reserved word is dropped and written 0.
    const QByteArray odd = ByteFixture()
                               .i32(-7)
                               .u8(200)
                               .u8(8)
                               .i32(kIntMin)
                               .i32(kIntMax)
                               .i32(int64_t(0xFF123456))
                               .u8(5)
                               .i32(-2)
                               .i32(77)
                               .u8(9)
                               .raw("Zbiornik \xb3\xb9ka")   // cp1250 "łąka"
                               .u8('\n')
                               .bytes;
    Tav_Anim c;
    ReadFrom(odd, [&](Archive& ar) { return c.Load(ar); });
    // Nothing is clamped or normalised on load: operators 200 and 8, combine 5, draw flag -2 and
    // blink 9 all come back as stored. The text bytes are decoded from cp1250.
    AnimExpectFields(c, -7, 200, 8, kIntMin, kIntMax, 0xFF123456u, 5, -2, 9, QStringLiteral("Zbiornik łąka"));
    QByteArray expected = odd;
    // The sum is the offset of the reserved word, 23: point 4, operators 1 + 1, values 4 + 4,
    // colour 4, combine 1, draw flag 4. The 77 stored there becomes 0, and every other byte must
    // match.
    expected.replace(4 + 1 + 1 + 4 + 4 + 4 + 1 + 4, 4, QByteArray(4, '\0'));
    EXPECT_EQ(WriteWith([&](Archive& ar) { c.Save(ar); }), expected);
}

TEST(Tav_AnimTest, OldestRecordReadsSignExtendedWithPaletteColour)
{
    // The plain ints are what goes into the narrow record fields; the want members are what the
    // condition must hold after the load.
    struct Case {
        int point, value1, value2;
        int colourIndex;
        Adres wantPoint;
        int32_t want1, want2;
        COLORREF wantColour;
    };
    // Point and values are 16-bit and signed: 0xFFFF becomes -1, 0x8000 becomes -32768 and 0x7FFF
    // stays 32767. Colour indexes 0 to 15 are looked up in the palette; -1 and 16 lie just outside
    // it and give 0.
    const Case cases[] = {
        {0xFFFF, 0xFFFF, 0x7FFF, 12, -1, -1, 32767, 0x0000FF},   // value 0xFFFF reads as -1
        {5, 0x8000, 3, 1, 5, -32768, 3, 0x7F0000},
        {0x7FFF, 0, 0, 15, 32767, 0, 0, 0xFFFFFF},
        {2, 0, 0, 0, 2, 0, 0, 0},
        {2, 0, 0, -1, 2, 0, 0, 0},                                // read signed: not a palette index
        {2, 0, 0, 16, 2, 0, 0, 0},
    };
    for (const Case& k : cases) {
        const QByteArray bytes = ByteFixture()
                                     .i16(k.point)
                                     .u8(POR_ROWNY)
                                     .u8(POR_ROZNY)
                                     .i16(k.value1)
                                     .i16(k.value2)
                                     .u8(k.colourIndex)
                                     .u8(1)
                                     .rawLine("stary")
                                     .bytes;
        Tav_Anim c(0);
        // The oldest record has neither a combine byte nor a draw flag, so Load has to set both
        // itself. These are the opposite of what it must set and would show through if it left
        // them alone.
        c.SetAnd(1);
        c.SetDrawFlag(0);
        bool atEnd = false;
        EXPECT_EQ(ReadFrom(bytes, [&](Archive& ar) { return c.Load(ar); }, &atEnd), 1);
        EXPECT_TRUE(atEnd);
        // OR and drawn, whatever the condition held before.
        AnimExpectFields(c, k.wantPoint, POR_ROWNY, POR_ROZNY, k.want1, k.want2, k.wantColour, 0, 1, 1,
                         QStringLiteral("stary"));

        // Saved in the newer layout.
        const QByteArray newer = ByteFixture()
                                     .i32(k.wantPoint)
                                     .u8(POR_ROWNY)
                                     .u8(POR_ROZNY)
                                     .i32(k.want1)
                                     .i32(k.want2)
                                     .i32(k.wantColour)
                                     .u8(0)
                                     .i32(1)
                                     .i32(0)
                                     .u8(1)
                                     .rawLine("stary")
                                     .bytes;
        // Save uses the newer layout even for a condition loaded as version 0, so these bytes must
        // be read back with a non-zero version.
        EXPECT_EQ(WriteWith([&](Archive& ar) { c.Save(ar); }), newer) << k.point;
    }
}

TEST(Tav_AnimTest, DamagedRecordsLeaveTheConditionAsItWas)
{
    const QByteArray oldest = ByteFixture().i16(3).u8(1).u8(0).i16(4).i16(0).u8(9).u8(0).rawLine("abc").bytes;
    for (int32_t version : {0, 1}) {
        // The record's layout has to match the version the condition is built with, since the
        // bytes do not say which one they are.
        const QByteArray whole = version == 0 ? oldest : AnimNewerRecord("abc");
        // Every cut, up to the text's line feed: a text that the data ends before its line feed
        // was cut too.
        for (qsizetype cut = 0; cut < whole.size(); ++cut) {
            Tav_Anim c(version);
            // Point 99 and "przed" occur in neither record, so a load that stored some fields
            // before failing would be caught.
            c.SetPoint(99);
            c.SetText(QStringLiteral("przed"));
            // The oldest record is 14 bytes and the newer one 32, so every length from 0 to 13 and
            // from 0 to 31 must throw. The last cut of each lacks nothing but the line feed.
            EXPECT_THROW(ReadFrom(whole.left(cut), [&](Archive& ar) { return c.Load(ar); }), FileError)
                << version << " cut at " << cut;
            EXPECT_EQ(c.GetPoint(), 99);
            EXPECT_EQ(c.GetText(), QStringLiteral("przed"));
        }
        // The uncut record must load, which shows that the failures above come from the cutting
        // and not from the bytes themselves.
        Tav_Anim last(version);
        EXPECT_EQ(ReadFrom(whole, [&](Archive& ar) { return last.Load(ar); }), 1);
        EXPECT_EQ(last.GetText(), QStringLiteral("abc"));
    }

    // A text line up to 4096 bytes is a text; a longer one is a damaged record.
    const QByteArray longest(Tav_Anim::kMaxTextBytes, 'x');
    Tav_Anim c;
    EXPECT_EQ(ReadFrom(AnimNewerRecord(longest.constData()), [&](Archive& ar) { return c.Load(ar); }), 1);
    EXPECT_EQ(c.GetText().size(), Tav_Anim::kMaxTextBytes);
    // EXPECT_THROW would check only the type. The cause matters here too: the line is complete but
    // too long, which counts as bad format.
    try {
        const QByteArray tooLong = longest + 'x';
        ReadFrom(AnimNewerRecord(tooLong.constData()), [&](Archive& ar) { return c.Load(ar); });
        ADD_FAILURE() << "a text line of 4097 bytes was read";
    } catch (const FileError& e) {
        EXPECT_EQ(e.cause(), FileError::BadFormat);
    }
    // The failed load leaves the 4096-byte text from the successful one in place.
    EXPECT_EQ(c.GetText().size(), Tav_Anim::kMaxTextBytes);
}

TEST(Tav_AnimTest, SaveWritesATextTheReaderTakesBack)
{
    Tav_Anim c = AnimOn(0, POR_WIEKSZY, 5, POR_MNIEJSZY, 10, 1);
    c.SetColour(0x0000FF);
    c.SetBlink(1);
    c.SetText(QStringLiteral("Alarm\ndruga linia"));
    // The text is stored as one line, so Save ends it at the first line feed and "druga linia" is
    // dropped. If it were written, Load would stop after "Alarm" and the rest would be taken for
    // the start of the next record.
    EXPECT_EQ(WriteWith([&](Archive& ar) { c.Save(ar); }), AnimNewerRecord());

    // 4106 characters of one byte each. Save cuts them to the 4096 that Load accepts; written in
    // full, the record would be refused as damaged.
    c.SetText(QString(Tav_Anim::kMaxTextBytes + 10, QLatin1Char('y')));
    Tav_Anim back;
    ReadFrom(WriteWith([&](Archive& ar) { c.Save(ar); }), [&](Archive& ar) { return back.Load(ar); });
    EXPECT_EQ(back.GetText(), QString(Tav_Anim::kMaxTextBytes, QLatin1Char('y')));
}
