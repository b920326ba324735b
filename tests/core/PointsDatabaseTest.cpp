/*
 * Tests fixed-size tables of channels, blocks, points and groups, where a point refers to its
 * block and a block to its channel by index. AllocBaza has to succeed before records can be added.
 * A record with an empty name is a free slot, so deleting clears names without moving anything,
 * and adding may reuse such a slot before the count grows. Copying or deleting a channel carries
 * on to its blocks and their points. Poll counters and suspension are reached through an Adres, a
 * base such as ADR_KANAL plus the index.
 */
#include "core/PointsDatabase.h"
#include <gtest/gtest.h>

namespace {

struct PointsDatabaseTest : ::testing::Test {
    PointsDatabase db;
    void SetUp() override { ASSERT_EQ(db.AllocBaza(), 1); }

    int Point(const QString& name, int block, int reg = 0)
    {
        PktRec p;
        p.name = name;
        p.block = int16_t(block);
        p.reg = int16_t(reg);
        // Mode 1 appends at the count and leaves the name alone, so tests can foretell both index
        // and name; mode 0 would look for a free slot first.
        return db.AddPoint(p, 1);
    }
    int Block(int channel)
    {
        BlokRec b;
        b.channel = uint8_t(channel);
        b.type = BLOK_REJESTR;
        b.count = 10;
        // No source block is given and the name is left empty, so the database makes one from the
        // index, such as blok_127. The channel index is stored without a check that the channel
        // exists.
        return db.AddBlock(b, 0, -1);
    }
    int Channel()
    {
        KanalRec k;
        return db.AddChannel(k, 0, -1);
    }
    QString PointName(int i) { return db.GetPoint(i)->name; }
};

}   // namespace

TEST(PointsDatabase, FreshTablesAndNoTables)
{
    PointsDatabase db;
    EXPECT_EQ(db.GetPoint(0), nullptr);
    // Before AllocBaza the adders report failure in their own ways: -1 where an index is expected,
    // 0 where AddUnit would return 1.
    EXPECT_EQ(db.AddPoint(PktRec(), 0), -1);
    EXPECT_EQ(db.AddGroup(), -1);
    EXPECT_EQ(db.AddUnit(QStringLiteral("m")), 0);
    EXPECT_EQ(db.GetOkCnt(ADR_KANAL), -1);
    ASSERT_EQ(db.AllocBaza(), 1);
    for (int i : {0, 1000, 2047}) {
        EXPECT_TRUE(db.GetPoint(i)->name.isEmpty());
        EXPECT_EQ(db.GetPoint(i)->block, 0);
        EXPECT_EQ(db.GetValues()[i], BRAK_WARTOSCI);
    }
    EXPECT_EQ(db.GetPoint(2048), nullptr);
    EXPECT_EQ(db.GetPoint(-1), nullptr);
    EXPECT_EQ(db.GetChannel(32), nullptr);
    EXPECT_EQ(db.GetBlock(128), nullptr);
    EXPECT_EQ(db.GetGroup(128), nullptr);
    EXPECT_EQ(db.GetPointCnt() + db.GetChannelCnt() + db.GetBlockCnt() + db.GetGroupCnt() + db.GetUnitCnt(), 0);
    // Slots not yet in use can be read and already hold their defaults; the getters are bounded by
    // the table size, not by the count, which is still 0.
    EXPECT_EQ(db.GetChannel(31)->tcpPort, 502);
    EXPECT_EQ(db.GetBlock(127)->pollPeriod, 2);
    db.ClearBaza();
    EXPECT_EQ(db.GetPoint(0), nullptr);
    EXPECT_EQ(db.GetValues(), nullptr);
    EXPECT_EQ(db.GetPointCnt(), 0);
}

TEST_F(PointsDatabaseTest, AddPointReusesFreeSlotsAndCompletesNames)
{
    for (int i = 0; i < 8; ++i)
        ASSERT_EQ(Point(QStringLiteral("p%1").arg(i), 0), i);
    // Emptying two names frees slots 5 and 6 while the count stays 8; the lowest free one is taken
    // first.
    db.GetPoint(5)->name.clear();
    db.GetPoint(6)->name.clear();

    PktRec unnamed;
    EXPECT_EQ(db.AddPoint(unnamed, 0), 5);
    EXPECT_EQ(PointName(5), QStringLiteral("punkt_5"));
    PktRec temp;
    temp.name = QStringLiteral("Temp");
    temp.format = 2;
    temp.max = 100;
    EXPECT_EQ(db.AddPoint(temp, 0), 6);
    EXPECT_EQ(PointName(6), QStringLiteral("Temp_6"));
    EXPECT_EQ(db.GetPoint(6)->format, 2);
    EXPECT_EQ(db.GetPoint(6)->max, 100);
    EXPECT_EQ(db.GetPointCnt(), 8);
    EXPECT_EQ(db.AddPoint(temp, 0), 8);   // no free slot: at the count, name completed
    EXPECT_EQ(PointName(8), QStringLiteral("Temp_8"));

    db.GetPoint(3)->name.clear();
    EXPECT_EQ(db.AddPoint(temp, 1), 9);   // appending ignores the free slot and keeps the name
    EXPECT_EQ(PointName(9), QStringLiteral("Temp"));
    EXPECT_EQ(db.GetPointCnt(), 10);
}

TEST_F(PointsDatabaseTest, TablesRefuseRecordsPastTheirSize)
{
    PktRec p;
    p.name = QStringLiteral("x");
    for (int i = 0; i < MAX_PKT; ++i)
        ASSERT_EQ(db.AddPoint(p, 1), i);
    EXPECT_EQ(db.AddPoint(p, 1), -1);
    EXPECT_EQ(db.AddPoint(p, 0), -1);
    EXPECT_EQ(db.GetPointCnt(), MAX_PKT);
    // The count is at its limit, but one freed slot is enough for mode 0 to succeed without
    // growing.
    db.GetPoint(2000)->name.clear();
    EXPECT_EQ(db.AddPoint(p, 0), 2000);

    for (int i = 0; i < MAX_BLOK; ++i)
        ASSERT_EQ(Block(0), i);
    EXPECT_EQ(Block(0), -1);
    for (int i = 0; i < MAX_KANAL; ++i)
        ASSERT_EQ(Channel(), i);
    EXPECT_EQ(Channel(), -1);
    EXPECT_EQ(db.GetChannel(31)->name, QStringLiteral("kanal_31"));
    EXPECT_EQ(db.GetBlock(127)->name, QStringLiteral("blok_127"));
    for (int i = 0; i < MAX_GRUPA; ++i)
        ASSERT_EQ(db.AddGroup(), i);
    EXPECT_EQ(db.AddGroup(), -1);
    db.GetGroup(40)->SetName(QString());
    EXPECT_EQ(db.AddGroup(), 40);
    EXPECT_EQ(db.GetGroup(40)->GetName(), QStringLiteral("Grupa_40"));
    EXPECT_EQ(db.GetGroupCnt(), MAX_GRUPA);
}

TEST_F(PointsDatabaseTest, CopyingAChannelCopiesItsBlocksAndPointsInUse)
{
    const int c0 = Channel();
    const int c1 = Channel();
    // Channel 1 gets blocks 0, 2 and 3 and channel 0 gets block 1, so a copy that took
    // neighbouring blocks instead of matching the channel index would show.
    const int b0 = Block(c1);
    const int other = Block(c0);
    const int b1 = Block(c1);
    const int freed = Block(c1);
    for (int b : {b0, b1})
        for (int r = 0; r < 3; ++r)
            Point(QStringLiteral("P%1_%2").arg(b).arg(r), b, r);
    Point(QStringLiteral("gone"), b0);
    db.GetPoint(db.GetPointCnt() - 1)->name.clear();   // a freed point of block b0
    db.GetBlock(freed)->name.clear();
    // A point with block -1 belongs to no block, so it must not follow the channel's copy.
    Point(QStringLiteral("internal"), -1);
    db.GetChannel(c1)->serverIp = QStringLiteral("192.168.1.5");
    db.GetChannel(c1)->status = 1;

    const int pointsBefore = db.GetPointCnt();
    const int blocksBefore = db.GetBlockCnt();
    const int nc = db.AddChannel(*db.GetChannel(c1), 1, c1);
    ASSERT_EQ(nc, 2);
    EXPECT_EQ(db.GetChannel(nc)->name, QStringLiteral("kanal_1_2"));
    EXPECT_EQ(db.GetChannel(nc)->serverIp, QStringLiteral("192.168.1.5"));
    EXPECT_EQ(db.GetChannel(nc)->status, 1);
    // The freed block slot is reused by the first copy; freed records are not brought back.
    EXPECT_EQ(db.GetBlockCnt(), blocksBefore + 1);
    EXPECT_EQ(db.GetBlock(freed)->name, QStringLiteral("blok_0_3"));
    EXPECT_EQ(db.GetBlock(freed)->channel, nc);
    // With slot 3 taken by the first copy, the second is appended, so its index equals the former
    // count, 4.
    const int nb1 = blocksBefore;
    EXPECT_EQ(db.GetBlock(nb1)->name, QStringLiteral("blok_2_4"));
    EXPECT_EQ(db.GetBlock(nb1)->channel, nc);
    EXPECT_EQ(db.GetBlock(nb1)->type, BLOK_REJESTR);
    EXPECT_EQ(db.GetBlock(nb1)->count, 10);
    // Six points: the freed one of block b0 takes its slot back for the first copy.
    int copies = 0;
    for (int i = 0; i < db.GetPointCnt(); ++i) {
        const PktRec* p = db.GetPoint(i);
        // No point was ever put on the freed block, so whatever now refers to it, or to the new
        // block, must be a copy.
        if (p->block == freed || p->block == nb1) {
            ++copies;
            const int src = p->block == freed ? b0 : b1;
            EXPECT_TRUE(p->name.startsWith(QStringLiteral("P%1_%2_").arg(src).arg(p->reg))) << p->name.toStdString();
            EXPECT_TRUE(p->name.endsWith(QStringLiteral("_%1").arg(i)));
        }
    }
    EXPECT_EQ(copies, 6);
    // Eight slots were counted before: six points, the freed one and the internal one. Six copies
    // fill one hole and five new places, giving 13.
    EXPECT_EQ(db.GetPointCnt(), pointsBefore + 5);
    EXPECT_EQ(db.GetBlock(other)->channel, c0);
}

TEST_F(PointsDatabaseTest, CopiesWithNegativeIndexesCopyNothing)
{
    const int c = Channel();
    const int b = Block(c);
    Point(QStringLiteral("a"), b);
    const int points = db.GetPointCnt();
    // -1 is also the block index that internal points carry, so without a check it could match
    // them as if it were a real source.
    db.CopyPointsOfBlock(-1, b);
    db.CopyPointsOfBlock(b, -1);
    db.CopyBlocksOfChannel(-1, c);
    db.CopyBlocksOfChannel(c, -1);
    EXPECT_EQ(db.GetPointCnt(), points);
    EXPECT_EQ(db.GetBlockCnt(), 1);
    // Block 0 copied without its points keeps only the layout.
    BlokRec tpl;
    tpl.AssignTemplate(*db.GetBlock(b));
    EXPECT_EQ(db.AddBlock(tpl, 0, b), 1);
    EXPECT_EQ(db.GetPointCnt(), points);
}

TEST_F(PointsDatabaseTest, DeletingAChannelEmptiesNamesOnly)
{
    const int c0 = Channel();
    const int c1 = Channel();
    const int c2 = Channel();
    const int keep = Block(c0);
    const int b1 = Block(c2);
    const int b2 = Block(c2);
    Point(QStringLiteral("k"), keep);
    Point(QStringLiteral("x"), b1, 4);
    Point(QStringLiteral("y"), b2);
    Point(QStringLiteral("i"), -1);
    db.DeleteChannel(c2);
    EXPECT_TRUE(db.GetChannel(c2)->name.isEmpty());
    EXPECT_TRUE(db.GetBlock(b1)->name.isEmpty());
    EXPECT_TRUE(db.GetBlock(b2)->name.isEmpty());
    EXPECT_TRUE(PointName(1).isEmpty());
    EXPECT_TRUE(PointName(2).isEmpty());
    EXPECT_EQ(PointName(0), QStringLiteral("k"));
    EXPECT_EQ(PointName(3), QStringLiteral("i"));
    EXPECT_EQ(db.GetChannel(c1)->name, QStringLiteral("kanal_1"));
    EXPECT_EQ(db.GetPoint(1)->reg, 4);        // other fields stay until reuse
    EXPECT_EQ(db.GetBlock(b1)->channel, c2);
    // Freed records still count, so the indexes of those behind them, like point 3, stay valid.
    EXPECT_EQ(db.GetChannelCnt(), 3);
    EXPECT_EQ(db.GetBlockCnt(), 3);
    EXPECT_EQ(db.GetPointCnt(), 4);
    db.DeleteChannel(99);   // nothing
    db.DeleteBlock(-1);
}

TEST_F(PointsDatabaseTest, UnitsAndGroups)
{
    // The 1 returned means success, not an index: the unit sits at 0, its name cut to seven
    // characters.
    EXPECT_EQ(db.AddUnit(QStringLiteral("kilopaskal")), 1);
    EXPECT_EQ(db.GetUnits()->Get(0), QStringLiteral("kilopas"));
    EXPECT_EQ(db.GetUnitCnt(), 1);
    EXPECT_EQ(db.AddGroup(), 0);
    EXPECT_EQ(db.AddGroup(), 1);
    EXPECT_EQ(db.GetGroup(1)->GetName(), QStringLiteral("Grupa_1"));
}

TEST_F(PointsDatabaseTest, SuspendAndResumeAChannel)
{
    const int c0 = Channel();
    const int c1 = Channel();
    const int b0 = Block(c0);
    const int b1 = Block(c1);
    const int b2 = Block(c1);
    db.GetBlock(b0)->errorCount = 3;
    db.SuspendChannel(ADR_KANAL + c1);
    EXPECT_EQ(db.IsChannelSuspended(ADR_KANAL + c1), 1);
    EXPECT_EQ(db.GetChannel(c1)->status, 1);
    EXPECT_EQ(db.GetBlock(b1)->errorCount, 10);
    EXPECT_EQ(db.GetBlock(b2)->errorCount, 10);
    EXPECT_EQ(db.GetBlock(b0)->errorCount, 3);
    db.ResumeChannel(ADR_KANAL + c1);
    EXPECT_EQ(db.IsChannelSuspended(ADR_KANAL + c1), 0);
    EXPECT_EQ(db.GetChannel(c1)->status, 0);
    EXPECT_EQ(db.GetBlock(b1)->errorCount, 0);
    // Resuming a channel never suspended clears its blocks and status all the same.
    db.GetChannel(c0)->status = 1;
    db.ResumeChannel(ADR_KANAL + c0);
    EXPECT_EQ(db.GetBlock(b0)->errorCount, 0);
    EXPECT_EQ(db.GetChannel(c0)->status, 0);
    // Addresses that are no channel in use do nothing.
    for (Adres a : {ADR_KANAL + 2, ADR_KANAL + 999, ADR_KANAL - 1, ADR_BLOK, -1}) {
        db.SuspendChannel(a);
        EXPECT_EQ(db.IsChannelSuspended(a), 0) << a;
    }
    // Slot 2 lies inside the table but has no name; reading the field itself shows that nothing
    // was stored, which the query alone would not tell, as it gives 0 for an unnamed channel.
    EXPECT_EQ(db.GetChannel(2)->suspended, 0);
    db.SuspendChannel(ADR_KANAL + c0);
    db.GetChannel(c0)->name.clear();
    EXPECT_EQ(db.IsChannelSuspended(ADR_KANAL + c0), 0);
}

TEST_F(PointsDatabaseTest, PollCountersByAddress)
{
    const int c = Channel();
    const int b = Block(c);
    db.GetChannel(c)->okCount = 11;
    db.GetChannel(c)->failCount = 12;
    db.GetChannel(c)->lastGoodPoll = 1'700'000'001;
    db.GetBlock(b)->okCount = 21;
    db.GetBlock(b)->failCount = 22;
    db.GetBlock(b)->lastPoll = 1'700'000'002;
    db.GetChannel(5)->okCount = 7;   // slot not in use
    struct Case {
        Adres a;
        int32_t ok, fail;
        int64_t last;
    };
    // A slot inside the table can be read even when not in use, hence 7 for channel 5. Addresses
    // outside both tables give -1 for the counts and 0 for the time.
    const Case cases[] = {
        {ADR_KANAL + c, 11, 12, 1'700'000'001},
        {ADR_BLOK + b, 21, 22, 1'700'000'002},
        {ADR_KANAL + 5, 7, 0, 0},
        {ADR_KANAL + 31, 0, 0, 0},
        {ADR_KANAL + 32, -1, -1, 0},
        {ADR_BLOK + 128, -1, -1, 0},
        {ADR_BLOK - 1, -1, -1, 0},
        {17, -1, -1, 0},
        {-5, -1, -1, 0},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(db.GetOkCnt(k.a), k.ok) << k.a;
        EXPECT_EQ(db.GetFailCnt(k.a), k.fail) << k.a;
        EXPECT_EQ(db.GetLastPollTime(k.a), k.last) << k.a;
    }
    db.ResetCounters();
    EXPECT_EQ(db.GetOkCnt(ADR_KANAL + c), 0);
    EXPECT_EQ(db.GetFailCnt(ADR_BLOK + b), 0);
    // The reset clears the counts of good and failed polls but keeps the time of the last one.
    EXPECT_EQ(db.GetLastPollTime(ADR_BLOK + b), 1'700'000'002);
    EXPECT_EQ(db.GetOkCnt(ADR_KANAL + 5), 7);   // only records in use are reset
}

TEST_F(PointsDatabaseTest, CountsSetByTheReaderStayWithinTheTables)
{
    // The limit itself is allowed. A refused count returns false and leaves the old one, so the
    // point count stays at MAX_PKT after the attempt with one more.
    EXPECT_TRUE(db.SetPointCnt(MAX_PKT));
    EXPECT_FALSE(db.SetPointCnt(MAX_PKT + 1));
    EXPECT_FALSE(db.SetChannelCnt(-1));
    EXPECT_FALSE(db.SetBlockCnt(MAX_BLOK + 1));
    EXPECT_FALSE(db.SetGroupCnt(MAX_GRUPA + 1));
    EXPECT_EQ(db.GetPointCnt(), MAX_PKT);
    EXPECT_EQ(db.GetChannelCnt(), 0);
}
