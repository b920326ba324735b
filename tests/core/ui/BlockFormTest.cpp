/*
 * Pins down how a block record turns into the texts and numbers of an edit form and back again.
 * FromRecord fills the form from a BlokRec, the tests change its public fields as a user would,
 * and WriteTo either stores them and returns true or refuses a number out of range and returns
 * false. The block type ties the two directions together, because it sets the largest count. The
 * channel text is looked up in a PointsDatabase, and that pointer may be null.
 */
#include "core/ModbusWords.h"
#include "core/PointsDatabase.h"
#include "core/ui/BlockForm.h"
#include <gtest/gtest.h>

TEST(BlockForm, CountRangeIsTheBlockReadersRule)
{
    struct Case {
        int type;
        int max;
    };
    // Registers: what one Modbus read returns; bits and types past the table: one byte.
    for (const Case& c : {Case{BLOK_LOKALNY, 255}, Case{BLOK_FLAGA, 255}, Case{BLOK_BITOWE_WEJ, 255},
                          Case{BLOK_REJESTR, 125}, Case{BLOK_ANALOG_WEJ, 125}, Case{9, 255}}) {
        const FieldRange range = BlockForm::CountRange(c.type);
        EXPECT_EQ(range.min, 1) << c.type;
        EXPECT_EQ(range.max, c.max) << c.type;
        // Every count the dialog lets through is one the poller takes.
        EXPECT_TRUE(ModbusWords::RegisterCountAllowed(c.type, range.max)) << c.type;
        // One past the maximum must be refused, which makes the limit exact: 126 for registers,
        // 256 for the other types.
        EXPECT_FALSE(range.Contains(range.max + 1)) << c.type;
    }
    EXPECT_EQ(BlockForm::kStartRange.min, 0);
    EXPECT_EQ(BlockForm::kStartRange.max, 65535);
}

TEST(BlockForm, ShowsTypeChannelAndNumbers)
{
    PointsDatabase db;
    db.AllocBaza();
    // Three slots give the valid indexes 0 to 2, so channel 3 further down is the first one past
    // the end.
    db.SetChannelCnt(3);
    db.GetChannel(0)->name = QStringLiteral("Sterownik");
    db.GetChannel(2)->name = QStringLiteral("Licznik");   // slot 1 is free
    BlokRec b;
    b.name = QStringLiteral("blok_4");
    b.type = BLOK_ANALOG_WEJ;
    // 40001 does not fit a signed 16-bit number, so a start address read as signed would show up
    // here.
    b.start = 40001;
    b.count = 12;
    b.pollPeriod = 5;
    b.unsignedValues = 1;
    b.channel = 2;
    const BlockForm f = BlockForm::FromRecord(b, &db);
    EXPECT_EQ(BlockForm::Caption(b), QStringLiteral("Blok: blok_4"));
    EXPECT_EQ(f.type, QStringLiteral("Analog. Wej"));
    EXPECT_EQ(f.channel, QStringLiteral("Licznik"));
    EXPECT_EQ(f.start, 40001);
    EXPECT_EQ(f.count, 12);
    EXPECT_EQ(f.period, 5);
    EXPECT_TRUE(f.unsignedValues);
    EXPECT_EQ(BlockForm::TypeChoices(), QStringList({QStringLiteral("Flaga"), QStringLiteral("Bitowe Wej."),
                                                     QStringLiteral("Rejestr"), QStringLiteral("Analog. Wej")}));

    struct Case {
        int channel;
        const char* text;
    };
    // Index 0 has a name, 1 is a free slot inside the table, 3 is just past it and 255 is the most
    // a uint8_t holds. The last three must all end in the error text.
    for (const Case& c : {Case{0, "Sterownik"}, Case{1, "Błędny kanał"}, Case{3, "Błędny kanał"},
                          Case{255, "Błędny kanał"}}) {
        b.channel = uint8_t(c.channel);
        EXPECT_EQ(BlockForm::ChannelText(b, &db), QString::fromUtf8(c.text)) << c.channel;
    }
    b.channel = 0;
    // Channel 0 had a name a moment ago; without a database even that index gets the error text.
    EXPECT_EQ(BlockForm::ChannelText(b, nullptr), QStringLiteral("Błędny kanał"));

    // "Lokalny" is not on the list, nor is a type past the table: no selection.
    for (uint8_t type : {uint8_t(BLOK_LOKALNY), uint8_t(7)}) {
        b.type = type;
        EXPECT_TRUE(BlockForm::FromRecord(b, &db).type.isEmpty()) << int(type);
    }
}

TEST(BlockForm, KoniecWritesTheTypeByTextAndTheNumbersUncut)
{
    BlokRec b;
    b.name = QStringLiteral("blok_0");
    b.type = BLOK_LOKALNY;
    b.channel = 1;
    // The null database affects only the channel text shown: the record's channel number is still
    // 1 after the write.
    BlockForm f = BlockForm::FromRecord(b, nullptr);
    f.start = 65535;
    f.count = 255;
    f.period = 0;
    f.unsignedValues = true;
    // Confirmed without a type: a block of type 0 stays so.
    ASSERT_TRUE(f.WriteTo(b));
    EXPECT_EQ(b.type, BLOK_LOKALNY);
    EXPECT_EQ(b.start, 65535);
    EXPECT_EQ(b.count, 255);
    EXPECT_EQ(b.pollPeriod, 0);
    EXPECT_EQ(b.unsignedValues, 1);
    EXPECT_EQ(b.name, QStringLiteral("blok_0"));
    EXPECT_EQ(b.channel, 1);

    struct Case {
        const char* text;
        int type;
    };
    // One record runs through all the cases, so their order matters: each starts from the type the
    // previous one stored. "Lokalny" turns Flaga into type 0 although the list does not offer it,
    // and the empty text after it leaves that 0 in place.
    for (const Case& c : {Case{"Rejestr", BLOK_REJESTR}, Case{"rejestr", BLOK_REJESTR}, Case{"Flaga", BLOK_FLAGA},
                          Case{"Flaga ", BLOK_FLAGA}, Case{"Lokalny", BLOK_LOKALNY}, Case{"", BLOK_LOKALNY}}) {
        f.type = QString::fromUtf8(c.text);
        // 8 is within the limit of every type, so the text alone decides the outcome.
        f.count = 8;
        ASSERT_TRUE(f.WriteTo(b)) << c.text;
        EXPECT_EQ(b.type, c.type) << c.text;
    }
}

TEST(BlockForm, TheCountIsCheckedAgainstTheTypeBeingWritten)
{
    struct Case {
        int recordType;
        const char* text;
        int count;
        bool written;
    };
    const Case cases[] = {
        {BLOK_FLAGA, "Flaga", 200, true},
        {BLOK_FLAGA, "Rejestr", 200, false},      // switched to registers: 200 cannot be read at once
        {BLOK_FLAGA, "Rejestr", 125, true},
        {BLOK_REJESTR, "Bitowe Wej.", 200, true},
        {BLOK_REJESTR, "Analog. Wej", 126, false},
        {BLOK_REJESTR, "nic", 126, false},         // no match: the record's register type rules
        {BLOK_FLAGA, "Flaga", 0, false},
        {BLOK_FLAGA, "Flaga", 256, false},
    };
    for (const Case& c : cases) {
        BlokRec b;
        b.type = uint8_t(c.recordType);
        // 3 is legal for every type and is no case's count, so finding it afterwards proves that a
        // refused write left the count alone.
        b.count = 3;
        BlockForm f = BlockForm::FromRecord(b, nullptr);
        f.type = QString::fromUtf8(c.text);
        f.count = c.count;
        EXPECT_EQ(f.WriteTo(b), c.written) << c.text << " " << c.count;
        EXPECT_EQ(b.count, c.written ? c.count : 3) << c.text << " " << c.count;
    }
    BlokRec b;
    BlockForm f = BlockForm::FromRecord(b, nullptr);
    // A count of 1 fits any type, which leaves the start as the reason for the refusal.
    f.count = 1;
    for (int start : {-1, 65536}) {
        f.start = start;
        EXPECT_FALSE(f.WriteTo(b)) << start;
    }
    // The start goes back into range first, so that the period of -1 is what gets refused; 0 was
    // accepted in an earlier test.
    f.start = 0;
    f.period = -1;
    EXPECT_FALSE(f.WriteTo(b));
}
