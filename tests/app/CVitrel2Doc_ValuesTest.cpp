#include "app/CVitrel2Doc.h"
#include "app/TpLogIn.h"
#include "app/TpTekstPkt.h"
#include "comm/CMsg.h"
#include "comm/LinkMsg.h"
#include "comm/TKanal.h"
#include "comm/NetLink.h"
#include "comm/TpNet.h"
#include "TzScope.h"
#include <gtest/gtest.h>

// The address space itself is tested in the core; here: what the document's sections answer to it.
namespace {

struct CVitrel2DocValuesTest : ::testing::Test {
    CVitrel2Doc doc;

    void SetUp() override
    {
        ASSERT_EQ(doc.AllocBaza(), 1);
        doc.GetTextPoints().Add();
        doc.GetTextPoints().Add();
    }
};

}   // namespace

TEST_F(CVitrel2DocValuesTest, OperatorTextPointsAndDatabaseItemsComeFromTheSections)
{
    QString text = QStringLiteral("old");
    EXPECT_EQ(doc.GetValueText(ADR_SYS + 10, text), 1);
    EXPECT_EQ(text, QString());   // nobody logged in
    ASSERT_TRUE(doc.GetLogIn().Login(QStringLiteral("KESTO"), QStringLiteral("KESTO")));
    EXPECT_EQ(doc.GetValueText(ADR_SYS + 10, text), 1);
    EXPECT_EQ(text, QStringLiteral("KESTO"));
    EXPECT_EQ(doc.GetValueText(30005, text), 1);
    EXPECT_EQ(text, QStringLiteral("??Baza??"));
    EXPECT_EQ(doc.GetAddrName(30001), QStringLiteral("??Baza??"));
    doc.GetTextPoints().Rename(ADR_TEKST + 1, QStringLiteral("Komunikat"));
    EXPECT_EQ(doc.GetAddrName(ADR_TEKST + 1), QStringLiteral("Komunikat"));
    EXPECT_EQ(doc.GetAddrName(ADR_TEKST + 2), QString());

    // Without tables the database items are still named.
    CVitrel2Doc empty;
    EXPECT_EQ(empty.GetAddrName(30000), QStringLiteral("??Baza??"));
    EXPECT_EQ(empty.GetValue(30000), BRAK_WARTOSCI);
}

TEST_F(CVitrel2DocValuesTest, TextPointsTakeTexts)
{
    EXPECT_EQ(doc.SetValueText(ADR_TEKST + 1, QStringLiteral("Pompa włączona")), 1);
    QString text;
    doc.GetValueText(ADR_TEKST + 1, text);
    EXPECT_EQ(text, QStringLiteral("Pompa włączona"));
    EXPECT_EQ(doc.SetValueText(ADR_TEKST + 7, QStringLiteral("x")), 1);   // a slot not in use: ignored
    doc.GetValueText(ADR_TEKST + 7, text);
    EXPECT_EQ(text, QString());
    EXPECT_EQ(doc.GetValue(ADR_TEKST + 1), BRAK_WARTOSCI);
}

TEST_F(CVitrel2DocValuesTest, ClockVariablesComeFromTheLastRefresh)
{
    TzScope tz("Europe/Warsaw");
    // 2024-03-31 03:04:05 local summer time (01:04:05 UTC), a Sunday.
    const int64_t t = 1'711'847'045;
    doc.GetClock() = MTime([&] { return t * 1000; });
    doc.GetClock().Refresh();
    const int32_t expected[] = {int32_t(t), 5, 4, 3, 31, 3, 2024, 0};
    for (int n = 0; n < 8; ++n)
        EXPECT_EQ(doc.GetValue(ADR_SYS + n), expected[n]) << n;
    EXPECT_EQ(doc.GetTime(), t);
    EXPECT_EQ(doc.SplitTime(t)->hour, 3);
}

TEST_F(CVitrel2DocValuesTest, SectionVariables)
{
    // The network section's values: no modem connection, no link dialled, no link frame yet.
    const struct {
        int n;
        int32_t value;
    } resting[] = { { 8, 0 }, { 11, 0 }, { 12, BRAK_WARTOSCI }, { 13, 0 }, { 14, 0 }, { 15, 0 }, { 16, 0 }, { 18, 0 } };
    for (const auto& r : resting)
        EXPECT_EQ(doc.GetSysVar(r.n), r.value) << r.n;

    // Values requests, values replies and set points that the section handles count as link frames;
    // archive and report requests do not. The connection is not started: replies just queue.
    TpNet& net = doc.GetNet();
    TKanal peer(nullptr, QStringLiteral("127.0.0.1"), NetLink::kLinkPort, 1001, NetLink::kLinkPort);
    const QByteArray messages[] = { LinkMsg::Words({ LinkMsg::ValuesRequest, 0, 0, 2 }),
                                    LinkMsg::Words({ LinkMsg::ValuesReply, 0 }),
                                    LinkMsg::Words({ LinkMsg::SetPoint, 0, 5 }),
                                    LinkMsg::Words({ LinkMsg::ArchiveStateRequest, 0, 0 }),
                                    LinkMsg::ReportRequestOf(QStringLiteral("r"), 2024, 1, 1) };
    for (const QByteArray& m : messages)
        ASSERT_EQ(net.Link().HandleMessage(CMsg(RAMKA_DANE, m), peer, &doc), 1);
    EXPECT_EQ(doc.GetSysVar(18), 3);

    EXPECT_EQ(doc.GetSysVar(10), BRAK_WARTOSCI);
    EXPECT_EQ(doc.GetSysVar(19), BRAK_WARTOSCI);
    EXPECT_EQ(doc.GetSysVar(-1), BRAK_WARTOSCI);
}
