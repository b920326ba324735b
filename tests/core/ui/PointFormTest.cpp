/*
 * Checks the form that stands between a point record and its dialog: FromRecord turns the record
 * into texts and numbers, WriteTo checks them and stores them back. Unit names live in a table of
 * the database and the record holds only an index, so writing a form can also add a name. The
 * tests use a small database with two blocks and two units, and look at both the record and the
 * unit table after each write.
 */
#include "core/PointsDatabase.h"
#include "core/ui/PointForm.h"
#include "platform/Archive.h"
#include <QBuffer>
#include <gtest/gtest.h>

namespace {

// Two blocks: block 0 at registers 10..14, block 1 at 65530 with 8 registers; units "°C", "bar".
struct PointFormDb {
    PointsDatabase db;

    PointFormDb()
    {
        db.AllocBaza();
        db.SetBlockCnt(2);
        db.GetBlock(0)->name = QStringLiteral("blok_0");
        db.GetBlock(0)->start = 10;
        db.GetBlock(0)->count = 5;
        db.GetBlock(1)->name = QStringLiteral("blok_1");
        // Eight registers from 65530 end at 65530 + 8 - 1 = 65537, past the 16-bit range, so the
        // range text has to be worked out in a wider type.
        db.GetBlock(1)->start = 65530;
        db.GetBlock(1)->count = 8;
        // The order of adding gives the indices: "°C" is 0 and "bar" is 1, so the next new name
        // gets 2.
        db.AddUnit(QStringLiteral("°C"));
        db.AddUnit(QStringLiteral("bar"));
    }
};

// A point with register 12, inside block 0, one decimal place and unit 0 ("°C"). Only the block
// differs between tests.
PktRec PointFormPoint(int16_t block)
{
    PktRec p;
    p.name = QStringLiteral("Temp_zasilania");
    p.block = block;
    p.reg = 12;
    p.format = FORMAT_1_MIEJSCE;
    p.unit = 0;
    p.min = -50;
    p.max = 150;
    return p;
}

}   // namespace

TEST(PointForm, RangeTextAndAddressFieldFollowTheBlock)
{
    PointFormDb t;
    struct Case {
        int16_t block;
        bool inBlock;
        const char* range;
    };
    const Case cases[] = {
        {0, true, "(10...14)"},
        {1, true, "(65530...65537)"},
        {2, false, "wewnętrzny"},    // past the block count
        {-1, false, "wewnętrzny"},
        {-603, false, "wewnętrzny"}, // member of group 3
    };
    for (const Case& c : cases) {
        const PointForm f = PointForm::FromRecord(PointFormPoint(c.block), t.db);
        EXPECT_EQ(f.inBlock, c.inBlock) << c.block;
        EXPECT_EQ(f.range, QString::fromUtf8(c.range)) << c.block;
        // A point in a block uses three number fields: the two limits and the register. Any other
        // point has no register field, which leaves two.
        EXPECT_EQ(f.UsedFields().size(), c.inBlock ? 3u : 2u) << c.block;
    }
    EXPECT_EQ(PointForm::Caption(PointFormPoint(0), 17), QStringLiteral("Punkt[17]: Temp_zasilania"));
}

TEST(PointForm, ShowsUnitAndFormatOfTheRecord)
{
    PointFormDb t;
    PktRec p = PointFormPoint(0);
    PointForm f = PointForm::FromRecord(p, t.db);
    EXPECT_EQ(f.units, QStringList({QStringLiteral("°C"), QStringLiteral("bar")}));
    EXPECT_EQ(f.unit, QStringLiteral("°C"));
    EXPECT_EQ(f.format, QStringLiteral("1234.5"));
    EXPECT_EQ(f.reg, 12);
    EXPECT_EQ(f.lower, -50);
    EXPECT_EQ(f.upper, 150);
    EXPECT_EQ(PointForm::FormatChoices(),
              QStringList({QStringLiteral("12345"), QStringLiteral("1234.5"), QStringLiteral("123.45"),
                           QStringLiteral("12.345"), QStringLiteral("HH:MM:SS"), QStringLiteral("DD-MM-YY"),
                           QString()}));

    struct Case {
        int16_t unit;
        int16_t format;
        const char* unitText;
        const char* formatText;
    };
    // Unit -1 means none, and 2 and 40 lie past the two names, so all three show an empty text.
    // Formats without an entry, such as 9 and -3, show as "12345".
    for (const Case& c : {Case{-1, FORMAT_DATA, "", "DD-MM-YY"}, Case{2, FORMAT_BRAK, "", "12345"},
                          Case{40, 9, "", "12345"}, Case{1, -3, "bar", "12345"}}) {
        p.unit = c.unit;
        p.format = c.format;
        f = PointForm::FromRecord(p, t.db);
        EXPECT_EQ(f.unit, QString::fromUtf8(c.unitText)) << c.unit;
        EXPECT_EQ(f.format, QString::fromUtf8(c.formatText)) << c.format;
    }
    // A register past 32767 is a 16-bit register number, not a negative one.
    p.reg = int16_t(-25536);
    EXPECT_EQ(PointForm::FromRecord(p, t.db).reg, 40000);
}

TEST(PointForm, UnitTextFindsOrAddsOneName)
{
    PointFormDb t;
    JednostkiTab& units = *t.db.GetUnits();
    EXPECT_EQ(PointForm::ResolveUnit(QString(), t.db), -1);
    EXPECT_EQ(PointForm::ResolveUnit(QStringLiteral("bar"), t.db), 1);
    EXPECT_EQ(PointForm::ResolveUnit(QStringLiteral("Bar"), t.db), 2);   // exact text: a new name
    // Eight characters are stored as seven; typing them again finds that name, not a further one.
    EXPECT_EQ(PointForm::ResolveUnit(QStringLiteral("m3/godz."), t.db), 3);
    EXPECT_EQ(units.Get(3), QStringLiteral("m3/godz"));
    EXPECT_EQ(PointForm::ResolveUnit(QStringLiteral("m3/godz."), t.db), 3);
    EXPECT_EQ(PointForm::ResolveUnit(QStringLiteral("m3/godz"), t.db), 3);
    EXPECT_EQ(units.Count(), 4);
    // The search shortens its text as storing does: "m3/godzina" becomes "m3/godz" and matches. A
    // text that is merely the start of a stored name does not.
    EXPECT_EQ(PointForm::FindUnit(QStringLiteral("m3/godzina"), units), 3);
    EXPECT_EQ(PointForm::FindUnit(QStringLiteral("m3/go"), units), -1);
}

TEST(PointForm, AnEightCharacterNameFromAFileIsMatchedWhole)
{
    // A project file keeps unit names of eight characters, one more than an added name.
    PointsDatabase db;
    db.AllocBaza();
    QBuffer file;
    file.open(QIODevice::ReadWrite);
    Archive out(&file, Archive::Store);
    out.WriteLine(QStringLiteral("m3/godzi"));
    // The same buffer is written and then read, so it has to be rewound in between.
    file.seek(0);
    Archive in(&file, Archive::Load);
    // The name enters the table by loading, not through AddUnit, and so keeps its eighth
    // character.
    db.GetUnits()->LoadName(in);
    ASSERT_EQ(db.GetUnits()->Get(0), QStringLiteral("m3/godzi"));

    EXPECT_EQ(PointForm::ResolveUnit(QStringLiteral("m3/godzi"), db), 0);
    // Another eighth character: the seven kept are a new name, met again by the next typing.
    EXPECT_EQ(PointForm::ResolveUnit(QStringLiteral("m3/godzX"), db), 1);
    EXPECT_EQ(db.GetUnits()->Get(1), QStringLiteral("m3/godz"));
    // Shortened to "m3/godz" as before, so it finds index 1 and the table stays at two names.
    EXPECT_EQ(PointForm::ResolveUnit(QStringLiteral("m3/godzY"), db), 1);
    EXPECT_EQ(db.GetUnitCnt(), 2);
}

TEST(PointForm, AFullUnitTableGivesNoUnit)
{
    PointFormDb t;
    // Fills the table to MAX_JEDN - 1 names, the most it takes. Each name carries its own index,
    // so "u30" must be found at 30.
    for (int i = t.db.GetUnitCnt(); i < MAX_JEDN - 1; ++i)
        ASSERT_TRUE(t.db.AddUnit(QStringLiteral("u%1").arg(i)));
    EXPECT_EQ(PointForm::ResolveUnit(QStringLiteral("nowa"), t.db), -1);
    EXPECT_EQ(PointForm::ResolveUnit(QStringLiteral("u30"), t.db), 30);
    PktRec p = PointFormPoint(0);
    PointForm f = PointForm::FromRecord(p, t.db);
    f.unit = QStringLiteral("nowa");
    // A unit that finds no room does not make the write fail; the point is stored without a unit.
    ASSERT_TRUE(f.WriteTo(p, t.db));
    EXPECT_EQ(p.unit, -1);
    EXPECT_EQ(t.db.GetUnitCnt(), MAX_JEDN - 1);
}

TEST(PointForm, OkWritesLimitsUnitFormatAndTheRegisterOfABlockPoint)
{
    PointFormDb t;
    PktRec p = PointFormPoint(0);
    PointForm f = PointForm::FromRecord(p, t.db);
    // The limits themselves are still accepted; one step further, 32001, is refused in the range
    // test below.
    f.lower = -32000;
    f.upper = 32000;
    f.unit = QStringLiteral("kPa");
    f.format = QStringLiteral("HH:MM:SS");
    f.reg = 40000;
    ASSERT_TRUE(f.WriteTo(p, t.db));
    EXPECT_EQ(p.min, -32000);
    EXPECT_EQ(p.max, 32000);
    EXPECT_EQ(p.unit, 2);
    EXPECT_EQ(t.db.GetUnits()->Get(2), QStringLiteral("kPa"));
    EXPECT_EQ(p.format, FORMAT_CZAS);
    // The field holds 40000 as -25536, so it is cast to unsigned before comparing.
    EXPECT_EQ(uint16_t(p.reg), 40000);
    EXPECT_EQ(p.name, QStringLiteral("Temp_zasilania"));
    EXPECT_EQ(p.block, 0);

    // The empty entry of the format list and a cleared unit field.
    f.format = QString();
    f.unit = QString();
    ASSERT_TRUE(f.WriteTo(p, t.db));
    EXPECT_EQ(p.format, FORMAT_CZAS);
    EXPECT_EQ(p.unit, -1);

    // A format with no entry is shown as "12345" and so stored.
    p.format = FORMAT_BRAK;
    ASSERT_TRUE(PointForm::FromRecord(p, t.db).WriteTo(p, t.db));
    EXPECT_EQ(p.format, FORMAT_CALKOWITY);
}

TEST(PointForm, AnInternalPointKeepsItsRegister)
{
    PointFormDb t;
    // Three ways to be outside a block: no block at all, membership in a group, and an index past
    // the block count of 2.
    for (int16_t block : {int16_t(-1), int16_t(-605), int16_t(2)}) {
        PktRec p = PointFormPoint(block);
        p.reg = 777;
        PointForm f = PointForm::FromRecord(p, t.db);
        f.reg = 99999;   // not shown, so neither checked nor written
        ASSERT_TRUE(f.WriteTo(p, t.db)) << block;
        EXPECT_EQ(p.reg, 777) << block;
        EXPECT_EQ(p.block, block);
    }
}

TEST(PointForm, ANumberOutOfItsRangeWritesNothing)
{
    PointFormDb t;
    struct Case {
        PointForm::Field field;
        int value;
    };
    // Each value is one step outside its range: -32000 to 32000 for the limits and 0 to 65535 for
    // the register.
    for (const Case& c : {Case{PointForm::Lower, -32001}, Case{PointForm::Upper, 32001},
                          Case{PointForm::Register, 65536}, Case{PointForm::Register, -1}}) {
        const PktRec before = PointFormPoint(0);
        PktRec p = before;
        PointForm f = PointForm::FromRecord(p, t.db);
        // Valid new values for unit and format: were they written before the numbers are checked,
        // the record or the unit table would show it.
        f.unit = QStringLiteral("nowa");
        f.format = QStringLiteral("12345");
        f.SetNumber(c.field, c.value);
        EXPECT_FALSE(f.WriteTo(p, t.db)) << c.field << " = " << c.value;
        EXPECT_EQ(p.unit, before.unit);
        EXPECT_EQ(p.format, before.format);
        EXPECT_EQ(t.db.GetUnitCnt(), 2);   // no unit name added either
    }
}
