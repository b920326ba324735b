#include "app/CVitrel2Doc.h"
#include "app/Tav_Login.h"
#include "automation/TagLista.h"
#include "automation/TagMenu.h"
#include "comm/Tav_Link.h"
#include <gtest/gtest.h>

namespace {

struct CVitrel2DocBazaTest : ::testing::Test {
    CVitrel2Doc doc;
    void SetUp() override { ASSERT_EQ(doc.AllocBaza(), 1); }

    int Point(const QString& name, int block, int reg = 0)
    {
        PktRec p;
        p.name = name;
        p.block = int16_t(block);
        p.reg = int16_t(reg);
        return doc.AddPoint(p, 1);
    }
    int Block(int channel)
    {
        BlokRec b;
        b.channel = uint8_t(channel);
        b.type = BLOK_REJESTR;
        b.count = 10;
        return doc.AddBlock(b, 0, -1);
    }
    int Channel()
    {
        KanalRec k;
        return doc.AddChannel(k, 0, -1);
    }
    QString PointName(int i) { return doc.GetPoint(i)->name; }
};

}   // namespace

TEST(CVitrel2DocBaza, FreshTablesAndNoTables)
{
    CVitrel2Doc doc;
    EXPECT_EQ(doc.GetPoint(0), nullptr);
    EXPECT_EQ(doc.AddPoint(PktRec(), 0), -1);
    EXPECT_EQ(doc.AddGroup(), -1);
    EXPECT_EQ(doc.AddUnit(QStringLiteral("m")), 0);
    EXPECT_EQ(doc.GetOkCnt(ADR_KANAL), -1);
    ASSERT_EQ(doc.AllocBaza(), 1);
    for (int i : {0, 1000, 2047}) {
        EXPECT_TRUE(doc.GetPoint(i)->name.isEmpty());
        EXPECT_EQ(doc.GetPoint(i)->block, 0);
        EXPECT_EQ(doc.GetValues()[i], BRAK_WARTOSCI);
    }
    EXPECT_EQ(doc.GetPoint(2048), nullptr);
    EXPECT_EQ(doc.GetPoint(-1), nullptr);
    EXPECT_EQ(doc.GetChannel(32), nullptr);
    EXPECT_EQ(doc.GetBlock(128), nullptr);
    EXPECT_EQ(doc.GetGroup(128), nullptr);
    EXPECT_EQ(doc.GetPointCnt() + doc.GetChannelCnt() + doc.GetBlockCnt() + doc.GetGroupCnt() + doc.GetUnitCnt(), 0);
    EXPECT_EQ(doc.GetChannel(31)->tcpPort, 502);
    EXPECT_EQ(doc.GetBlock(127)->pollPeriod, 2);
    doc.ClearBaza();
    EXPECT_EQ(doc.GetPoint(0), nullptr);
    EXPECT_EQ(doc.GetValues(), nullptr);
    EXPECT_EQ(doc.GetPointCnt(), 0);
}

TEST_F(CVitrel2DocBazaTest, NewTablesLeaveNothingOfTheSectionsThatLiveOnThem)
{
    doc.GetTextPoints().Add();
    doc.GetTextLists().GetLists()->AddTail(new TagLista);
    doc.GetTextLists().SetNextId(5);
    doc.GetMenuItems().AddItem(TagMenu());
    doc.GetNet().GetLinks()->AddTail(new Tav_Link);
    doc.GetNet().SetServerAddress(QStringLiteral("10.0.0.9"));
    ASSERT_TRUE(doc.GetLogIn().Login(QStringLiteral("KESTO"), QStringLiteral("KESTO")));
    ASSERT_TRUE(doc.GetLogIn().AddUser(new Tav_Login));

    ASSERT_EQ(doc.AllocBaza(), 1);
    EXPECT_EQ(doc.GetTextPoints().GetCount(), 0);
    EXPECT_EQ(doc.GetTextPoints().IsUsed(0), 0);
    EXPECT_EQ(doc.GetTextLists().GetLists()->Count(), 0);
    EXPECT_EQ(doc.GetTextLists().GetNextId(), 0);
    EXPECT_TRUE(!doc.GetMenuItems().GetItems() || doc.GetMenuItems().GetItems()->IsEmpty());
    EXPECT_EQ(doc.GetNet().GetLinks()->Count(), 0);
    EXPECT_TRUE(doc.GetNet().GetServerAddress().isEmpty());
    EXPECT_TRUE(doc.GetLogIn().HasNoUsers());
    EXPECT_EQ(doc.GetLogIn().IsLoggedIn(), 0);
    QString op = QStringLiteral("x");
    doc.GetValueText(ADR_SYS + 10, op);
    EXPECT_EQ(op, QString());
}

TEST_F(CVitrel2DocBazaTest, AddPointReusesFreeSlotsAndCompletesNames)
{
    for (int i = 0; i < 8; ++i)
        ASSERT_EQ(Point(QStringLiteral("p%1").arg(i), 0), i);
    doc.GetPoint(5)->name.clear();
    doc.GetPoint(6)->name.clear();

    PktRec unnamed;
    EXPECT_EQ(doc.AddPoint(unnamed, 0), 5);
    EXPECT_EQ(PointName(5), QStringLiteral("punkt_5"));
    PktRec temp;
    temp.name = QStringLiteral("Temp");
    temp.format = 2;
    temp.max = 100;
    EXPECT_EQ(doc.AddPoint(temp, 0), 6);
    EXPECT_EQ(PointName(6), QStringLiteral("Temp_6"));
    EXPECT_EQ(doc.GetPoint(6)->format, 2);
    EXPECT_EQ(doc.GetPoint(6)->max, 100);
    EXPECT_EQ(doc.GetPointCnt(), 8);
    EXPECT_EQ(doc.AddPoint(temp, 0), 8);   // no free slot: at the count, name completed
    EXPECT_EQ(PointName(8), QStringLiteral("Temp_8"));

    doc.GetPoint(3)->name.clear();
    EXPECT_EQ(doc.AddPoint(temp, 1), 9);   // appending ignores the free slot and keeps the name
    EXPECT_EQ(PointName(9), QStringLiteral("Temp"));
    EXPECT_EQ(doc.GetPointCnt(), 10);
}

TEST_F(CVitrel2DocBazaTest, TablesRefuseRecordsPastTheirSize)
{
    PktRec p;
    p.name = QStringLiteral("x");
    for (int i = 0; i < MAX_PKT; ++i)
        ASSERT_EQ(doc.AddPoint(p, 1), i);
    EXPECT_EQ(doc.AddPoint(p, 1), -1);
    EXPECT_EQ(doc.AddPoint(p, 0), -1);
    EXPECT_EQ(doc.GetPointCnt(), MAX_PKT);
    doc.GetPoint(2000)->name.clear();
    EXPECT_EQ(doc.AddPoint(p, 0), 2000);

    for (int i = 0; i < MAX_BLOK; ++i)
        ASSERT_EQ(Block(0), i);
    EXPECT_EQ(Block(0), -1);
    for (int i = 0; i < MAX_KANAL; ++i)
        ASSERT_EQ(Channel(), i);
    EXPECT_EQ(Channel(), -1);
    EXPECT_EQ(doc.GetChannel(31)->name, QStringLiteral("kanal_31"));
    EXPECT_EQ(doc.GetBlock(127)->name, QStringLiteral("blok_127"));
    for (int i = 0; i < MAX_GRUPA; ++i)
        ASSERT_EQ(doc.AddGroup(), i);
    EXPECT_EQ(doc.AddGroup(), -1);
    doc.GetGroup(40)->SetName(QString());
    EXPECT_EQ(doc.AddGroup(), 40);
    EXPECT_EQ(doc.GetGroup(40)->GetName(), QStringLiteral("Grupa_40"));
    EXPECT_EQ(doc.GetGroupCnt(), MAX_GRUPA);
}

TEST_F(CVitrel2DocBazaTest, CopyingAChannelCopiesItsBlocksAndPointsInUse)
{
    const int c0 = Channel();
    const int c1 = Channel();
    const int b0 = Block(c1);
    const int other = Block(c0);
    const int b1 = Block(c1);
    const int freed = Block(c1);
    for (int b : {b0, b1})
        for (int r = 0; r < 3; ++r)
            Point(QStringLiteral("P%1_%2").arg(b).arg(r), b, r);
    Point(QStringLiteral("gone"), b0);
    doc.GetPoint(doc.GetPointCnt() - 1)->name.clear();   // a freed point of block b0
    doc.GetBlock(freed)->name.clear();
    Point(QStringLiteral("internal"), -1);
    doc.GetChannel(c1)->serverIp = QStringLiteral("192.168.1.5");
    doc.GetChannel(c1)->status = 1;

    const int pointsBefore = doc.GetPointCnt();
    const int blocksBefore = doc.GetBlockCnt();
    const int nc = doc.AddChannel(*doc.GetChannel(c1), 1, c1);
    ASSERT_EQ(nc, 2);
    EXPECT_EQ(doc.GetChannel(nc)->name, QStringLiteral("kanal_1_2"));
    EXPECT_EQ(doc.GetChannel(nc)->serverIp, QStringLiteral("192.168.1.5"));
    EXPECT_EQ(doc.GetChannel(nc)->status, 1);
    // The freed block slot is reused by the first copy; freed records are not brought back.
    EXPECT_EQ(doc.GetBlockCnt(), blocksBefore + 1);
    EXPECT_EQ(doc.GetBlock(freed)->name, QStringLiteral("blok_0_3"));
    EXPECT_EQ(doc.GetBlock(freed)->channel, nc);
    const int nb1 = blocksBefore;
    EXPECT_EQ(doc.GetBlock(nb1)->name, QStringLiteral("blok_2_4"));
    EXPECT_EQ(doc.GetBlock(nb1)->channel, nc);
    EXPECT_EQ(doc.GetBlock(nb1)->type, BLOK_REJESTR);
    EXPECT_EQ(doc.GetBlock(nb1)->count, 10);
    // Six points: the freed one of block b0 takes its slot back for the first copy.
    int copies = 0;
    for (int i = 0; i < doc.GetPointCnt(); ++i) {
        const PktRec* p = doc.GetPoint(i);
        if (p->block == freed || p->block == nb1) {
            ++copies;
            const int src = p->block == freed ? b0 : b1;
            EXPECT_TRUE(p->name.startsWith(QStringLiteral("P%1_%2_").arg(src).arg(p->reg))) << p->name.toStdString();
            EXPECT_TRUE(p->name.endsWith(QStringLiteral("_%1").arg(i)));
        }
    }
    EXPECT_EQ(copies, 6);
    EXPECT_EQ(doc.GetPointCnt(), pointsBefore + 5);
    EXPECT_EQ(doc.GetBlock(other)->channel, c0);
}

TEST_F(CVitrel2DocBazaTest, CopiesWithNegativeIndexesCopyNothing)
{
    const int c = Channel();
    const int b = Block(c);
    Point(QStringLiteral("a"), b);
    const int points = doc.GetPointCnt();
    doc.CopyPointsOfBlock(-1, b);
    doc.CopyPointsOfBlock(b, -1);
    doc.CopyBlocksOfChannel(-1, c);
    doc.CopyBlocksOfChannel(c, -1);
    EXPECT_EQ(doc.GetPointCnt(), points);
    EXPECT_EQ(doc.GetBlockCnt(), 1);
    // Block 0 copied without its points keeps only the layout.
    BlokRec tpl;
    tpl.AssignTemplate(*doc.GetBlock(b));
    EXPECT_EQ(doc.AddBlock(tpl, 0, b), 1);
    EXPECT_EQ(doc.GetPointCnt(), points);
}

TEST_F(CVitrel2DocBazaTest, DeletingAChannelEmptiesNamesOnly)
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
    doc.DeleteChannel(c2);
    EXPECT_TRUE(doc.GetChannel(c2)->name.isEmpty());
    EXPECT_TRUE(doc.GetBlock(b1)->name.isEmpty());
    EXPECT_TRUE(doc.GetBlock(b2)->name.isEmpty());
    EXPECT_TRUE(PointName(1).isEmpty());
    EXPECT_TRUE(PointName(2).isEmpty());
    EXPECT_EQ(PointName(0), QStringLiteral("k"));
    EXPECT_EQ(PointName(3), QStringLiteral("i"));
    EXPECT_EQ(doc.GetChannel(c1)->name, QStringLiteral("kanal_1"));
    EXPECT_EQ(doc.GetPoint(1)->reg, 4);        // other fields stay until reuse
    EXPECT_EQ(doc.GetBlock(b1)->channel, c2);
    EXPECT_EQ(doc.GetChannelCnt(), 3);
    EXPECT_EQ(doc.GetBlockCnt(), 3);
    EXPECT_EQ(doc.GetPointCnt(), 4);
    doc.DeleteChannel(99);   // nothing
    doc.DeleteBlock(-1);
}

TEST_F(CVitrel2DocBazaTest, UnitsAndGroups)
{
    EXPECT_EQ(doc.AddUnit(QStringLiteral("kilopaskal")), 1);
    EXPECT_EQ(doc.GetUnits()->Get(0), QStringLiteral("kilopas"));
    EXPECT_EQ(doc.GetUnitCnt(), 1);
    EXPECT_EQ(doc.AddGroup(), 0);
    EXPECT_EQ(doc.AddGroup(), 1);
    EXPECT_EQ(doc.GetGroup(1)->GetName(), QStringLiteral("Grupa_1"));
}

TEST_F(CVitrel2DocBazaTest, SuspendAndResumeAChannel)
{
    const int c0 = Channel();
    const int c1 = Channel();
    const int b0 = Block(c0);
    const int b1 = Block(c1);
    const int b2 = Block(c1);
    doc.GetBlock(b0)->errorCount = 3;
    doc.SuspendChannel(ADR_KANAL + c1);
    EXPECT_EQ(doc.IsChannelSuspended(ADR_KANAL + c1), 1);
    EXPECT_EQ(doc.GetChannel(c1)->status, 1);
    EXPECT_EQ(doc.GetBlock(b1)->errorCount, 10);
    EXPECT_EQ(doc.GetBlock(b2)->errorCount, 10);
    EXPECT_EQ(doc.GetBlock(b0)->errorCount, 3);
    doc.ResumeChannel(ADR_KANAL + c1);
    EXPECT_EQ(doc.IsChannelSuspended(ADR_KANAL + c1), 0);
    EXPECT_EQ(doc.GetChannel(c1)->status, 0);
    EXPECT_EQ(doc.GetBlock(b1)->errorCount, 0);
    // Resuming a channel never suspended clears its blocks and status all the same.
    doc.GetChannel(c0)->status = 1;
    doc.ResumeChannel(ADR_KANAL + c0);
    EXPECT_EQ(doc.GetBlock(b0)->errorCount, 0);
    EXPECT_EQ(doc.GetChannel(c0)->status, 0);
    // Addresses that are no channel in use do nothing.
    for (Adres a : {ADR_KANAL + 2, ADR_KANAL + 999, ADR_KANAL - 1, ADR_BLOK, -1}) {
        doc.SuspendChannel(a);
        EXPECT_EQ(doc.IsChannelSuspended(a), 0) << a;
    }
    EXPECT_EQ(doc.GetChannel(2)->suspended, 0);
    doc.SuspendChannel(ADR_KANAL + c0);
    doc.GetChannel(c0)->name.clear();
    EXPECT_EQ(doc.IsChannelSuspended(ADR_KANAL + c0), 0);
}

TEST_F(CVitrel2DocBazaTest, PollCountersByAddress)
{
    const int c = Channel();
    const int b = Block(c);
    doc.GetChannel(c)->okCount = 11;
    doc.GetChannel(c)->failCount = 12;
    doc.GetChannel(c)->lastGoodPoll = 1'700'000'001;
    doc.GetBlock(b)->okCount = 21;
    doc.GetBlock(b)->failCount = 22;
    doc.GetBlock(b)->lastPoll = 1'700'000'002;
    doc.GetChannel(5)->okCount = 7;   // slot not in use
    struct Case {
        Adres a;
        int32_t ok, fail;
        int64_t last;
    };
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
        EXPECT_EQ(doc.GetOkCnt(k.a), k.ok) << k.a;
        EXPECT_EQ(doc.GetFailCnt(k.a), k.fail) << k.a;
        EXPECT_EQ(doc.GetLastPollTime(k.a), k.last) << k.a;
    }
    doc.ResetCounters();
    EXPECT_EQ(doc.GetOkCnt(ADR_KANAL + c), 0);
    EXPECT_EQ(doc.GetFailCnt(ADR_BLOK + b), 0);
    EXPECT_EQ(doc.GetLastPollTime(ADR_BLOK + b), 1'700'000'002);
    EXPECT_EQ(doc.GetOkCnt(ADR_KANAL + 5), 7);   // only records in use are reset
}

TEST_F(CVitrel2DocBazaTest, CountsSetByTheReaderStayWithinTheTables)
{
    EXPECT_TRUE(doc.SetPointCnt(MAX_PKT));
    EXPECT_FALSE(doc.SetPointCnt(MAX_PKT + 1));
    EXPECT_FALSE(doc.SetChannelCnt(-1));
    EXPECT_FALSE(doc.SetBlockCnt(MAX_BLOK + 1));
    EXPECT_FALSE(doc.SetGroupCnt(MAX_GRUPA + 1));
    EXPECT_EQ(doc.GetPointCnt(), MAX_PKT);
    EXPECT_EQ(doc.GetChannelCnt(), 0);
}
