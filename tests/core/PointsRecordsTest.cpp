/*
 * Runs hand-built bytes through the Load methods of points, channels, blocks, units and named
 * groups, then checks the fields and the bytes that Save writes back. ByteFixture builds the
 * input, ReadFrom runs a load over it and WriteWith collects the output. The record tests rest on
 * two rules: a value outside its range stays as read, while a record cut short throws FileError.
 * The last tests turn to run-time state: what is copied, what is reset, and how a block's lock
 * guards its buffer.
 */
#include "ByteFixture.h"
#include "core/BlokRec.h"
#include "core/JednostkiTab.h"
#include "core/KanalRec.h"
#include "core/PktRec.h"
#include "core/TagBlokWew.h"
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

// A channel record as each file version carries it.
QByteArray ChannelBytes(int version)
{
    ByteFixture f;
    f.line(QStringLiteral("Kanał 1")).u8(3).u8(7).i16(3).u8(9).u8(2).u8(8).u8(1);
    // Each version only appends to the one before, so the conditions must stay in this order.
    // Nothing is added after version 4, which is why 9 gives the same bytes as 4.
    if (version > 1)
        f.i32(2).i32(1).i32(4).i32(5).line(QStringLiteral("10.0.0.1"));
    if (version > 2)
        f.i32(250);
    if (version > 3)
        f.i32(1502).i32(1).i32(17);
    return f.bytes;
}

QByteArray BlockBytes(int version)
{
    ByteFixture f;
    // The start register fills 16 bits without a sign: 40001 - 65536 = -25535 has the same bit
    // pattern as 40001, and Load has to give back 40001.
    f.line(QStringLiteral("Pompy")).u8(2).u8(3).i16(40001 - 65536).u8(125);
    if (version >= 5)
        f.i32(7);
    if (version >= 6)
        f.i32(1);
    return f.bytes;
}

}   // namespace

TEST(KanalRecRecord, ReadsEachVersionAndKeepsDefaultsOfMissingFields)
{
    for (int version : {1, 2, 3, 4, 9}) {
        SCOPED_TRACE(version);
        KanalRec k;
        ReadFrom(ChannelBytes(version), [&](Archive& ar) {
            k.Load(ar, version);
            EXPECT_TRUE(ar.AtEnd());
        });
        EXPECT_EQ(k.name, QStringLiteral("Kanał 1"));
        EXPECT_EQ(k.comPort, 3);
        EXPECT_EQ(k.deviceAddress, 7);
        EXPECT_EQ(k.baudCode, 3);
        EXPECT_EQ(k.reserved1, 9);
        EXPECT_EQ(k.frameCode, 2);
        EXPECT_EQ(k.reserved2, 8);
        EXPECT_EQ(k.protocol, 1);
        // A version 1 record ends after the protocol, so from here on its values are defaults: 0
        // for target, modem, timeout and modbusTcp, -1 for the two links, 502 for the port and 1
        // for the unit address.
        EXPECT_EQ(k.target, version > 1 ? 2 : 0);
        EXPECT_EQ(k.modem, version > 1 ? 1 : 0);
        EXPECT_EQ(k.modemServerLink, version > 1 ? 4 : -1);
        EXPECT_EQ(k.modemLink, version > 1 ? 5 : -1);
        EXPECT_EQ(k.serverIp, version > 1 ? QStringLiteral("10.0.0.1") : QString());
        EXPECT_EQ(k.replyTimeout, version > 2 ? 250 : 0);
        EXPECT_EQ(k.tcpPort, version > 3 ? 1502 : 502);
        EXPECT_EQ(k.modbusTcp, version > 3 ? 1 : 0);
        EXPECT_EQ(k.unitAddress, version > 3 ? 17 : 1);
        // Written back, every field is there: the current layout reads it to the same record.
        const QByteArray written = WriteWith([&](Archive& ar) { k.Save(ar); });
        KanalRec again;
        ReadFrom(written, [&](Archive& ar) {
            again.Load(ar, 9);
            EXPECT_TRUE(ar.AtEnd());
        });
        EXPECT_EQ(WriteWith([&](Archive& ar) { again.Save(ar); }), written);
    }
    KanalRec k;
    ReadFrom(ChannelBytes(9), [&](Archive& ar) { k.Load(ar, 9); });
    // Only the full layout can be compared with its own input. Save takes no version, so a version
    // 1 record is written back longer than it was read.
    EXPECT_EQ(WriteWith([&](Archive& ar) { k.Save(ar); }), ChannelBytes(9));
}

TEST(BlokRecRecord, ReadsEachVersion)
{
    struct Case {
        int version;
        int period;
        int unsignedValues;
    };
    for (const Case& c : {Case{4, 2, 0}, Case{5, 7, 0}, Case{6, 7, 1}, Case{9, 7, 1}}) {
        SCOPED_TRACE(c.version);
        BlokRec b;
        // Values that no case expects, so a Load that leaves a missing field alone fails. For
        // version 4 the 99 must become 2 and the 5 must become 0; version 5 reads its period of 7
        // but still has no flag.
        b.pollPeriod = 99;
        b.unsignedValues = 5;
        ReadFrom(BlockBytes(c.version), [&](Archive& ar) {
            b.Load(ar, c.version);
            EXPECT_TRUE(ar.AtEnd());
        });
        EXPECT_EQ(b.name, QStringLiteral("Pompy"));
        EXPECT_EQ(b.channel, 2);
        EXPECT_EQ(b.type, BLOK_REJESTR);
        EXPECT_EQ(b.start, 40001);
        EXPECT_EQ(b.count, 125);
        EXPECT_EQ(b.pollPeriod, c.period);
        EXPECT_EQ(b.unsignedValues, c.unsignedValues);
    }
    BlokRec b;
    ReadFrom(BlockBytes(6), [&](Archive& ar) { b.Load(ar, 6); });
    EXPECT_EQ(WriteWith([&](Archive& ar) { b.Save(ar); }), BlockBytes(6));
}

TEST(PktRecRecord, UnitComesBeforeFormatInTheFile)
{
    // The words after the name are block, register, unit, format, maximum and minimum. Their
    // values all differ, so a swap in Load shows in the field checks, even if Save made the same
    // swap and the bytes still matched.
    const QByteArray bytes =
        ByteFixture().line(QStringLiteral("Temperatura zł")).i16(-601).i16(12).i16(4).i16(2).i16(1000).i16(-50).bytes;
    PktRec p;
    ReadFrom(bytes, [&](Archive& ar) { p.Load(ar); });
    EXPECT_EQ(p.name, QStringLiteral("Temperatura zł"));
    EXPECT_EQ(p.block, -601);
    EXPECT_EQ(p.reg, 12);
    EXPECT_EQ(p.unit, 4);
    EXPECT_EQ(p.format, 2);
    EXPECT_EQ(p.max, 1000);
    EXPECT_EQ(p.min, -50);
    EXPECT_TRUE(p.IsInternal());
    EXPECT_EQ(p.Group(), 1);
    EXPECT_EQ(WriteWith([&](Archive& ar) { p.Save(ar); }), bytes);
}

TEST(PktRecRecord, GroupOfTheBlockField)
{
    struct Case {
        int block;
        bool internal;
        int group;
    };
    // Negative blocks are internal, but only -600 down to -727 name a group, counted as -600 -
    // block: -601 gives 1 and -727 gives 127. The cases -599 and -728 lie just outside that range.
    for (const Case& c : {Case{0, false, -1}, Case{127, false, -1}, Case{-1, true, -1}, Case{-599, true, -1},
                          Case{-600, true, 0}, Case{-727, true, 127}, Case{-728, true, -1}, Case{-32768, true, -1}}) {
        PktRec p;
        p.block = int16_t(c.block);
        EXPECT_EQ(p.IsInternal(), c.internal) << c.block;
        EXPECT_EQ(p.Group(), c.group) << c.block;
    }
}

// A field past its table is kept as read and only marked unusable; only a record cut short is a
// damaged file.
TEST(PointsRecords, FieldsPastTheirTablesAreKeptAndMarkedUnusable)
{
    auto point = [](int block, int unit, int format) {
        return ByteFixture().line(QStringLiteral("p")).i16(block).i16(0).i16(unit).i16(format).i16(0).i16(0).bytes;
    };
    // This is the full layout, read as version 9. Baud code and target are signed and can hold -1,
    // while frame and protocol are single bytes that reach 255.
    auto channel = [](int baud, int frame, int protocol, int target) {
        return ByteFixture().line(QStringLiteral("k")).u8(1).u8(1).i16(baud).u8(0).u8(frame).u8(0).u8(protocol)
            .i32(target).i32(0).i32(-1).i32(-1).line(QString()).i32(0).i32(502).i32(0).i32(1).bytes;
    };
    // The count defaults to 1 so that the cases about the type stay clear of the limit on
    // registers.
    auto block = [](int type, int count = 1) {
        return ByteFixture().line(QStringLiteral("b")).u8(0).u8(type).i16(0).u8(count).i32(2).i32(0).bytes;
    };

    enum Kind { Point, Channel, Block };
    struct Case {
        const char* what;
        QByteArray bytes;
        Kind kind;
        bool usable;
        const char* fields;   // what the open-time message names
    };
    // Most limits are tried from both sides: block 127 and 128, unit 31 and 32, format 6 and 7,
    // type 4 and 5. Unit -1 means no unit and is usable, but format -1 is not. At most 125
    // registers fit a block of type 3 or 4, while types 0, 1 and 2 may use all 255. Several bad
    // fields are listed in one message, joined by commas.
    const Case cases[] = {
        {"point block 127", point(127, 0, 0), Point, true, ""},
        {"point block 128", point(128, 0, 0), Point, false, "blok 128"},
        {"point block 32767", point(32767, 0, 0), Point, false, "blok 32767"},
        {"internal point far below the groups", point(-32768, 0, 0), Point, true, ""},
        {"point unit 31", point(0, 31, 0), Point, true, ""},
        {"point unit none", point(0, -1, 0), Point, true, ""},
        {"point unit 32", point(0, 32, 0), Point, false, "jednostka 32"},
        {"point format 6", point(0, 0, 6), Point, true, ""},
        {"point format 7", point(0, 0, 7), Point, false, "format 7"},
        {"point format -1", point(0, 0, -1), Point, false, "format -1"},
        {"point with three", point(130, 40, 9), Point, false, "blok 130, jednostka 40, format 9"},
        {"channel good", channel(4, 7, 4, 2), Channel, true, ""},
        {"channel baud 5", channel(5, 0, 0, 0), Channel, false, "szybkość 5"},
        {"channel baud -1", channel(-1, 0, 0, 0), Channel, false, "szybkość -1"},
        {"channel frame 8", channel(0, 8, 0, 0), Channel, false, "format 8"},
        {"channel protocol 255", channel(0, 0, 255, 0), Channel, false, "protokół 255"},
        {"channel target 3", channel(0, 0, 0, 3), Channel, false, "cel 3"},
        {"channel target -1", channel(0, 0, 0, -1), Channel, false, "cel -1"},
        {"channel baud 9 protocol 7", channel(9, 0, 7, 0), Channel, false, "szybkość 9, protokół 7"},
        {"block type 4", block(4), Block, true, ""},
        {"block type 5", block(5), Block, false, "typ 5"},
        {"register block of 125", block(3, 125), Block, true, ""},
        {"register block of 126", block(3, 126), Block, false, "liczba rejestrów 126"},
        {"input register block of 255", block(4, 255), Block, false, "liczba rejestrów 255"},
        {"coil block of 255", block(1, 255), Block, true, ""},
        {"input bit block of 255", block(2, 255), Block, true, ""},
        {"local block of 255", block(0, 255), Block, true, ""},
        {"unknown type of 200", block(200, 200), Block, false, "typ 200"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PktRec p;
        KanalRec k;
        BlokRec b;
        bool atEnd = false;
        // A value out of range must not throw, and the record must still be read to its end, or
        // whatever follows it would be read from the wrong byte.
        ASSERT_NO_THROW(ReadFrom(c.bytes, [&](Archive& ar) {
            if (c.kind == Point)
                p.Load(ar);
            else if (c.kind == Channel)
                k.Load(ar, 9);
            else
                b.Load(ar, 9);
        }, &atEnd));
        EXPECT_TRUE(atEnd);
        bool usable = false;
        QString fields;
        QByteArray written;
        if (c.kind == Point) {
            usable = p.HasUsableFields();
            fields = p.UnusableFields();
            written = WriteWith([&](Archive& ar) { p.Save(ar); });
        } else if (c.kind == Channel) {
            usable = k.HasUsableCodes();
            fields = k.UnusableFields();
            written = WriteWith([&](Archive& ar) { k.Save(ar); });
        } else {
            usable = b.HasUsableSettings();
            fields = b.UnusableFields();
            written = WriteWith([&](Archive& ar) { b.Save(ar); });
        }
        EXPECT_EQ(usable, c.usable);
        EXPECT_EQ(fields, QString::fromUtf8(c.fields));
        EXPECT_EQ(written, c.bytes);   // kept as read
    }
}

TEST(PointsRecords, RecordsCutShortEndTheReadingAndAreNotTaken)
{
    const QByteArray point =
        ByteFixture().line(QStringLiteral("p")).i16(0).i16(0).i16(0).i16(0).i16(0).i16(0).bytes;
    const QByteArray channel = ByteFixture().line(QStringLiteral("k")).u8(1).u8(1).i16(0).u8(0).u8(0).u8(0).u8(0)
        .i32(0).i32(0).i32(-1).i32(-1).line(QString()).i32(0).i32(502).i32(0).i32(1).bytes;
    const QByteArray block =
        ByteFixture().line(QStringLiteral("b")).u8(0).u8(3).i16(0).u8(10).i32(2).i32(0).bytes;
    // Every cut, the one inside the name line included.
    for (int cut = 0; cut < point.size(); ++cut) {
        PktRec p;
        EXPECT_THROW(ReadFrom(point.left(cut), [&](Archive& ar) { p.Load(ar); }), FileError) << cut;
        // The name comes first in the file, yet it must be empty even when the cut falls in the
        // last field. Load therefore may not fill the name before the whole record has been read.
        EXPECT_TRUE(p.name.isEmpty()) << cut;
    }
    for (int cut = 0; cut < channel.size(); ++cut) {
        KanalRec k;
        // Version 9 needs all 43 bytes. Version 1 would be content with the first 10 and accept
        // the longer cuts.
        EXPECT_THROW(ReadFrom(channel.left(cut), [&](Archive& ar) { k.Load(ar, 9); }), FileError) << cut;
        EXPECT_TRUE(k.name.isEmpty()) << cut;
    }
    for (int cut = 0; cut < block.size(); ++cut) {
        BlokRec b;
        EXPECT_THROW(ReadFrom(block.left(cut), [&](Archive& ar) { b.Load(ar, 9); }), FileError) << cut;
        EXPECT_TRUE(b.name.isEmpty()) << cut;
    }
}

TEST(PktRec, UnitSlotToShow)
{
    // Slots 0 to 31 come back unchanged and the other numbers as -1, so a caller need not tell a
    // point without a unit from one whose unit lies past the table.
    for (const auto& [unit, slot] : std::initializer_list<std::pair<int, int>>{
             {-1, -1}, {-7, -1}, {0, 0}, {31, 31}, {32, -1}, {40, -1}, {32767, -1}}) {
        PktRec p;
        p.unit = int16_t(unit);
        EXPECT_EQ(p.UnitSlot(), slot) << unit;
    }
}

TEST(JednostkiTab, AddCutsToSevenAndRefusesTheThirtySecond)
{
    JednostkiTab units;
    EXPECT_EQ(units.Add(QStringLiteral("m³/godzinę")), 1);
    EXPECT_EQ(units.Get(0), QStringLiteral("m³/godz"));
    // Thirty more names make 31, in slots 0 to 30. The table can hold 32 when read from a file,
    // but Add leaves the last slot free, so slot 31 still gives an empty text.
    for (int i = 1; i < 31; ++i)
        ASSERT_EQ(units.Add(QStringLiteral("u%1").arg(i)), 1);
    EXPECT_EQ(units.Count(), 31);
    EXPECT_EQ(units.Add(QStringLiteral("extra")), 0);
    EXPECT_EQ(units.Count(), 31);
    EXPECT_EQ(units.Get(31), QString());
    EXPECT_EQ(units.Get(-1), QString());
    EXPECT_EQ(units.Get(32), QString());
}

TEST(JednostkiTab, NamesReadKeepEightCharactersAndStopAtTheTable)
{
    const QByteArray bytes = ByteFixture().line(QStringLiteral("°C")).line(QStringLiteral("abcdefghijk")).line(QString()).bytes;
    JednostkiTab units;
    ReadFrom(bytes, [&](Archive& ar) {
        for (int i = 0; i < 3; ++i)
            units.LoadName(ar);
    });
    // The empty line counts as a unit too. Points refer to units by slot, so dropping it would
    // shift the names behind it.
    EXPECT_EQ(units.Count(), 3);
    EXPECT_EQ(units.Get(0), QStringLiteral("°C"));
    EXPECT_EQ(units.Get(1), QStringLiteral("abcdefgh"));
    EXPECT_EQ(units.Get(2), QString());
    const QByteArray out = WriteWith([&](Archive& ar) { units.SaveName(ar, 0); });
    // The literal is split because C is also a hex digit: written together, it would be taken as
    // part of the escape. The degree sign is one byte in the file.
    EXPECT_EQ(out, QByteArray("\xb0" "C\n"));

    ByteFixture many;
    for (int i = 0; i < 33; ++i)
        many.line(QStringLiteral("j%1").arg(i));
    JednostkiTab full;
    // The 33rd name throws, but the 32 read before it stay in the table.
    EXPECT_THROW(ReadFrom(many.bytes, [&](Archive& ar) {
        for (int i = 0; i < 33; ++i)
            full.LoadName(ar);
    }), FileError);
    EXPECT_EQ(full.Count(), 32);
}

TEST(TagBlokWew, RecordIsNameAndAnIgnoredWord)
{
    // The word is not kept: 77 is read below and 0 is written in its place.
    const QByteArray bytes = ByteFixture().line(QStringLiteral("Grupa_3")).i32(0).bytes;
    TagBlokWew g;
    ReadFrom(ByteFixture().line(QStringLiteral("Grupa_3")).i32(77).bytes, [&](Archive& ar) {
        g.Load(ar);
        EXPECT_TRUE(ar.AtEnd());
    });
    EXPECT_EQ(g.GetName(), QStringLiteral("Grupa_3"));
    EXPECT_EQ(WriteWith([&](Archive& ar) { g.Save(ar); }), bytes);
}

TEST(KanalRec, AssignCopiesRunTimeFieldsAndSuspendResume)
{
    KanalRec a;
    ReadFrom(ChannelBytes(9), [&](Archive& ar) { a.Load(ar, 9); });
    // Save leaves these four out, so the byte comparison below cannot show whether they were
    // copied and each needs its own check.
    a.status = 1;
    a.okCount = 5;
    a.failCount = 6;
    a.lastGoodPoll = 1'700'000'000;
    KanalRec b;
    b.Assign(a);
    EXPECT_EQ(WriteWith([&](Archive& ar) { b.Save(ar); }), ChannelBytes(9));
    EXPECT_EQ(b.status, 1);
    EXPECT_EQ(b.okCount, 5);
    EXPECT_EQ(b.failCount, 6);
    EXPECT_EQ(b.lastGoodPoll, 1'700'000'000);
    // Suspend only raises the flag. Resume lowers it and also clears the status, so a status from
    // before the suspension does not outlive it.
    b.Suspend();
    EXPECT_EQ(b.suspended, 1);
    EXPECT_EQ(b.status, 1);
    b.Resume();
    EXPECT_EQ(b.suspended, 0);
    EXPECT_EQ(b.status, 0);
}

TEST(BlokRec, AssignTemplateTakesTheLayoutAndResetsRunTimeState)
{
    BlokRec src;
    src.name = QStringLiteral("B");
    src.channel = 3;
    src.type = BLOK_ANALOG_WEJ;
    src.start = 100;
    src.count = 10;
    src.pollPeriod = 9;
    src.unsignedValues = 1;
    BlokRec dst;
    dst.errorCount = 10;
    dst.replyWait = 4;
    dst.pollPeriod = 5;
    dst.okCount = 8;
    dst.lock.AllocBuffer(4);
    dst.lock.spare = 3;
    dst.AssignTemplate(src);
    EXPECT_EQ(dst.name, QStringLiteral("B"));
    EXPECT_EQ(dst.channel, 3);
    EXPECT_EQ(dst.type, BLOK_ANALOG_WEJ);
    EXPECT_EQ(dst.start, 100);
    EXPECT_EQ(dst.count, 10);
    EXPECT_EQ(dst.errorCount, 0);
    EXPECT_EQ(dst.replyWait, 0);
    EXPECT_EQ(dst.GetBuffer(), nullptr);
    EXPECT_EQ(dst.lock.spare, -1);
    EXPECT_EQ(dst.pollPeriod, 5);      // kept
    EXPECT_EQ(dst.okCount, 8);         // kept
    // The source has 1 and the target its default 0, so 0 shows that the flag was not taken over.
    EXPECT_EQ(dst.unsignedValues, 0);  // kept
}

// A block replaced in run time while a polling thread holds its lock to store a reply: the buffer
// the thread writes into stays until the thread lets go.
TEST(BlokRec, AssignTemplateLeavesTheBufferWhileItsLockIsHeld)
{
    BlokRec block;
    block.count = 4;
    block.lock.AllocBuffer(4);
    // Must not start at 0, or the waiting loop below would end before the editor has done
    // anything.
    block.errorCount = 5;
    BlokRec replacement;
    replacement.name = QStringLiteral("nowy");

    // Taken before the thread exists: a failed ASSERT returns at once, and destroying a thread
    // that is still joinable terminates the program.
    ASSERT_TRUE(block.lock.Lock(1000));
    std::thread editor([&] { block.AssignTemplate(replacement); });
    // The error count is reset just before the buffer is let go: from then on the replacement
    // waits for the lock, and a free without it would come at once.
    while (block.errorCount.load() != 0)
        std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    int32_t* buffer = block.lock.GetBuffer();
    // EXPECT and not ASSERT, because leaving here would skip both the unlock and the join.
    EXPECT_NE(buffer, nullptr);
    if (buffer)
        buffer[3] = 7;   // what a poll stores
    EXPECT_EQ(block.lock.GetBufferSize(), 4);
    // Has to come before the join: the editor is waiting for this lock, so joining first would
    // leave each thread waiting for the other.
    block.lock.Unlock();
    editor.join();
}
