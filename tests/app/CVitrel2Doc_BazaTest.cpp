/*
 * Checks that no data of an earlier project survives when the document's tables are made anew or
 * cleared. The fixture calls AllocBaza before a test, which then fills points, lists, links or
 * users, calls AllocBaza or ClearBaza and looks for leftovers. Between ClearBaza and the next
 * AllocBaza there are no tables, yet reads must still be answered, with BRAK_WARTOSCI, a null
 * point or an empty name.
 */
#include "app/CVitrel2Doc.h"
#include "app/Tav_Login.h"
#include "app/TpLogIn.h"
#include "app/TpTekstPkt.h"
#include "automation/TagLista.h"
#include "automation/TagMenu.h"
#include "automation/TpListy.h"
#include "automation/TpMenu.h"
#include "comm/Tav_Link.h"
#include "comm/TpNet.h"
#include <gtest/gtest.h>

// The tables themselves are tested in the core; here: what the document does around them.
namespace {

struct CVitrel2DocBazaTest : ::testing::Test {
    CVitrel2Doc doc;
    void SetUp() override { ASSERT_EQ(doc.AllocBaza(), 1); }
};

}   // namespace

TEST_F(CVitrel2DocBazaTest, NewTablesLeaveNothingOfTheSectionsThatLiveOnThem)
{
    doc.GetTextPoints().Add();
    doc.GetTextLists().GetLists()->AddTail(new TagLista);
    doc.GetTextLists().SetNextId(5);
    doc.GetMenuItems().AddItem(TagMenu());
    doc.GetNet().GetLinks()->AddTail(new Tav_Link);
    doc.GetNet().SetServerAddress(QStringLiteral("10.0.0.9"));
    // Without a login here, the IsLoggedIn check below would pass even if AllocBaza left the login
    // alone.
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
    // Starts as "x", so the check fails if GetValueText leaves the string untouched.
    QString op = QStringLiteral("x");
    doc.GetValueText(ADR_SYS + 10, op);
    EXPECT_EQ(op, QString());
}

TEST_F(CVitrel2DocBazaTest, ClearedTablesLeaveNoValuesAndNoAddresses)
{
    PktRec p;
    p.name = QStringLiteral("p");
    // Block -1 makes the point an internal one, which takes a value without any block.
    p.block = -1;
    ASSERT_EQ(doc.AddPoint(p, 1), 0);
    ASSERT_EQ(doc.SetValue(0, 5), 1);
    doc.ClearBaza();
    EXPECT_FALSE(doc.HasTables());
    EXPECT_EQ(doc.GetPoint(0), nullptr);
    EXPECT_EQ(doc.GetValue(0), BRAK_WARTOSCI);
    EXPECT_EQ(doc.GetAddrName(0), QString());
    EXPECT_EQ(doc.GetPointCnt(), 0);
    ASSERT_EQ(doc.AllocBaza(), 1);
    EXPECT_EQ(doc.GetValue(0), BRAK_WARTOSCI);
    EXPECT_EQ(doc.GetPoint(0)->name, QString());
}
