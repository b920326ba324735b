#include "ByteFixture.h"
#include "app/TpTekstPkt.h"
#include <gtest/gtest.h>

namespace {

// The name record of one slot.
ByteFixture& Slot(ByteFixture& f, const QString& name, int used, int id = -1)
{
    return f.line(name).i32(used).i32(id).i32(0);
}

}   // namespace

TEST(TpTekstPkt, AddFillsTheFirstFreeSlot)
{
    TpTekstPkt t;
    EXPECT_EQ(t.GetCount(), 0);
    for (int i = 0; i < MAX_TEKST; ++i)
        ASSERT_EQ(t.Add(), i);
    EXPECT_EQ(t.Add(), -1);
    EXPECT_EQ(t.GetName(299), QStringLiteral("tekst_299"));
    t.SetValue(ADR_TEKST + 7, QStringLiteral("stary"));
    t.Delete(7);
    EXPECT_EQ(t.IsUsed(7), 0);
    EXPECT_TRUE(t.GetName(7).isNull());
    EXPECT_TRUE(t.GetValue(ADR_TEKST + 7).isNull());
    EXPECT_EQ(t.GetCount(), MAX_TEKST);
    EXPECT_EQ(t.Add(), 7);
    EXPECT_EQ(t.GetName(7), QStringLiteral("tekst_7"));
}

TEST(TpTekstPkt, SlotsOutsideTheTableAreNeverUsed)
{
    TpTekstPkt t;
    t.Add();
    for (int slot : {-1, 300, 1000})
        EXPECT_EQ(t.IsUsed(slot), 0) << slot;
    t.Delete(-1);
    t.Delete(300);
    t.Rename(ADR_TEKST + 300, QStringLiteral("x"));
    t.SetValue(ADR_TEKST - 1, QStringLiteral("x"));
    EXPECT_TRUE(t.GetValue(ADR_TEKST + 300).isNull());
    EXPECT_EQ(t.Copy(5), -1);
    EXPECT_EQ(t.Copy(-1), -1);
}

TEST(TpTekstPkt, CopyRenameAndTexts)
{
    TpTekstPkt t;
    t.Add();
    t.Rename(ADR_TEKST, QStringLiteral("Stan pompy"));
    EXPECT_EQ(t.Copy(0), 1);
    EXPECT_EQ(t.GetName(1), QStringLiteral("Stan pompy"));
    t.SetValue(ADR_TEKST + 1, QStringLiteral("Praca"));
    EXPECT_EQ(t.GetValue(ADR_TEKST + 1), QStringLiteral("Praca"));
    EXPECT_EQ(t.GetValue(ADR_TEKST), QString());
    t.Delete(1);
    t.Rename(ADR_TEKST + 1, QStringLiteral("nic"));   // not in use: ignored
    t.SetValue(ADR_TEKST + 1, QStringLiteral("nic"));
    EXPECT_TRUE(t.GetName(1).isNull());
    t.Reset();
    EXPECT_EQ(t.GetCount(), 0);
    EXPECT_EQ(t.IsUsed(0), 0);
}

TEST(TpTekstPkt, RecordKeepsNamesOnly)
{
    ByteFixture f;
    f.i32(3);
    Slot(f, QStringLiteral("Komunikat"), 1);
    Slot(f, QString(), 0);   // a freed slot
    Slot(f, QStringLiteral("Alarm łącza"), 1);
    f.i32(0);

    TpTekstPkt t;
    t.Add();
    t.SetValue(ADR_TEKST, QStringLiteral("old text"));
    ReadFrom(f.bytes, [&](Archive& ar) {
        t.Load(ar);
        EXPECT_TRUE(ar.AtEnd());
    });
    EXPECT_EQ(t.GetCount(), 3);
    EXPECT_EQ(t.GetName(0), QStringLiteral("Komunikat"));
    EXPECT_EQ(t.IsUsed(1), 0);
    EXPECT_EQ(t.GetName(2), QStringLiteral("Alarm łącza"));
    EXPECT_EQ(t.GetValue(ADR_TEKST), QString());   // texts start empty
    EXPECT_EQ(WriteWith([&](Archive& ar) { t.Save(ar); }), f.bytes);
    EXPECT_EQ(t.Add(), 1);
}

TEST(TpTekstPkt, NeverUsedSlotsAreWrittenEmpty)
{
    TpTekstPkt t;
    for (int i = 0; i < 3; ++i)
        t.Add();
    t.Reset();
    t.Add();
    ByteFixture f;
    f.i32(1);
    Slot(f, QStringLiteral("tekst_0"), 1);
    f.i32(0);
    EXPECT_EQ(WriteWith([&](Archive& ar) { t.Save(ar); }), f.bytes);
    EXPECT_EQ(WriteWith([&](Archive& ar) { TpTekstPkt().Save(ar); }), ByteFixture().i32(0).i32(0).bytes);
}

TEST(TpTekstPkt, DamagedRecordEndsTheReading)
{
    ByteFixture full;
    full.i32(2);
    Slot(full, QStringLiteral("a"), 1);
    Slot(full, QStringLiteral("b"), 1);
    full.i32(0);
    const QByteArray cases[] = {
        ByteFixture().i32(301).bytes,
        ByteFixture().i32(-1).bytes,
        full.bytes.left(3),
        full.bytes.left(10),
        full.bytes.left(full.bytes.size() - 2),
    };
    for (const QByteArray& bytes : cases) {
        TpTekstPkt t;
        EXPECT_THROW(ReadFrom(bytes, [&](Archive& ar) { t.Load(ar); }), FileError);
        EXPECT_LE(t.GetCount(), MAX_TEKST);
    }
    ByteFixture most;
    most.i32(300);
    for (int i = 0; i < 300; ++i)
        Slot(most, QStringLiteral("t%1").arg(i), 1);
    most.i32(0);
    TpTekstPkt t;
    ReadFrom(most.bytes, [&](Archive& ar) { t.Load(ar); });
    EXPECT_EQ(t.GetName(299), QStringLiteral("t299"));
    EXPECT_EQ(t.Add(), -1);
}

// The texts together stay within a bound (what the retained-values file keeps of them): a text that
// would pass it is refused, the slot keeps its text, and the refusal is told once until a store to
// that slot succeeds again. A shorter text is always taken.
TEST(TpTekstPkt, TextsTogetherStayWithinTheBound)
{
    TpTekstPkt t;
    t.Add();
    t.Add();
    const qsizetype bound = 10;
    EXPECT_EQ(t.SetValue(ADR_TEKST, QStringLiteral("123456"), bound), 1);
    const struct {
        int slot;
        QString text;
        int result;
        QString kept;
    } stores[] = {
        {1, QStringLiteral("12345"), 0, QString()},   // 6 + 5 > 10
        {1, QStringLiteral("12345"), -1, QString()},  // told already
        {1, QStringLiteral("1234"), 1, QStringLiteral("1234")},
        {1, QStringLiteral("12345"), 0, QStringLiteral("1234")},   // told again after a store
        {0, QStringLiteral("1"), 1, QStringLiteral("1")},          // shorter: always taken
        {1, QStringLiteral("123456789"), 1, QStringLiteral("123456789")},
    };
    for (const auto& s : stores) {
        SCOPED_TRACE(s.text.toStdString());
        EXPECT_EQ(t.SetValue(ADR_TEKST + s.slot, s.text, bound), s.result);
        EXPECT_EQ(t.GetValue(ADR_TEKST + s.slot), s.kept);
    }
}

// Line breaks count as the retained-values file reads them back: each one a CR LF, so a bare line
// feed counts two; CRs that end a text are not kept and count nothing.
TEST(TpTekstPkt, LineBreaksCountAsTheRetainedFileReadsThem)
{
    TpTekstPkt t;
    t.Add();
    t.Add();
    const qsizetype bound = 10;
    ASSERT_EQ(t.SetValue(ADR_TEKST, QStringLiteral("12345"), bound), 1);
    const struct {
        QString text;
        int result;
        QString kept;
    } stores[] = {
        {QStringLiteral("1\n2\n"), 0, QString()},                   // 4 characters, counts 6
        {QStringLiteral("1\n\r2"), 1, QStringLiteral("1\n\r2")},      // counts 5: to the bound
        {QStringLiteral("\n\n\n"), 0, QStringLiteral("1\n\r2")},      // counts 6
        {QStringLiteral("1\r\n2\n"), -1, QStringLiteral("1\n\r2")},   // counts 6; told already
        {QString(), 1, QString()},
        {QStringLiteral("1234\r\r"), 1, QStringLiteral("1234\r\r")},  // counts 4
        {QStringLiteral("12\r\n3"), 1, QStringLiteral("12\r\n3")},     // counts 5
    };
    for (const auto& s : stores) {
        SCOPED_TRACE(s.text.toStdString());
        EXPECT_EQ(t.SetValue(ADR_TEKST + 1, s.text, bound), s.result);
        EXPECT_EQ(t.GetValue(ADR_TEKST + 1), s.kept);
    }
}
