// What the network and connection dialogs show and write, without their widgets.
#include "ModemDialogsRig.h"
#include "comm/ui/LinkForms.h"
#include "comm/ui/NetForms.h"

#include <gtest/gtest.h>

namespace {

// Checks the dialogs' forms as plain values. A form is filled from the network section or from a
// link with FromNet or FromLink, its fields are set as the operator would set them, and WriteTo
// stores them; the tests then read the section or link back through its own getters. LinkListForm
// differs: it works on the section's list directly, so its additions and removals show there at
// once. No window, port or clock is needed, since today's date is passed in as numbers.
TEST(NetSettingsForm, ReadsAndWritesTheSection)
{
    TpNet net;
    net.SetNetFlags(0, 1);
    net.SetServerAddress(QStringLiteral("10.0.0.7"));
    net.SetLossParams(1, 900);
    // TCP/IP off: the stored address is not shown, and OK stores an empty one.
    NetSettingsForm f = NetSettingsForm::FromNet(net);
    EXPECT_FALSE(f.tcpIp);
    EXPECT_TRUE(f.modem);
    EXPECT_TRUE(f.serverAddress.isEmpty());
    EXPECT_FALSE(f.AddressEnabled());
    EXPECT_TRUE(f.ModemButtonsEnabled());
    EXPECT_TRUE(f.lossDetection);
    EXPECT_EQ(f.lossDelay, 900);
    // True means something was stored: the form's empty address replaces 10.0.0.7. The same call
    // two lines on finds the section equal to the form and returns false.
    EXPECT_TRUE(f.WriteTo(net));
    EXPECT_TRUE(net.GetServerAddress().isEmpty());
    EXPECT_FALSE(f.WriteTo(net));   // nothing left to change

    f.SetTcpIp(true);
    f.serverAddress = QStringLiteral("192.168.1.2");
    f.modem = false;
    f.controllerArchives = true;
    f.lossDelay = 60000;
    EXPECT_TRUE(f.WriteTo(net));
    int32_t tcpIp = 0, modem = 0, detection = 0, delay = 0;
    net.GetNetFlags(tcpIp, modem);
    net.GetLossParams(detection, delay);
    EXPECT_EQ(tcpIp, 1);
    EXPECT_EQ(modem, 0);
    EXPECT_EQ(net.GetArchiveFromControllers(), 1);
    EXPECT_EQ(net.GetServerAddress(), "192.168.1.2");
    EXPECT_EQ(delay, 60000);
    EXPECT_EQ(NetSettingsForm::FromNet(net).serverAddress, "192.168.1.2");

    f.SetTcpIp(false);
    EXPECT_TRUE(f.serverAddress.isEmpty());
    // Both values lie just outside the range; 60000, stored above, is its last value.
    EXPECT_FALSE(NetSettingsForm::kLossDelayRange.Contains(0));
    EXPECT_FALSE(NetSettingsForm::kLossDelayRange.Contains(60001));
}

TEST(ModemParamsForm, StoresOnlyAChange)
{
    TpNet net;
    ModemParamsForm f = ModemParamsForm::FromNet(net);
    EXPECT_TRUE(f.toneDialling);
    // -1 means the modem has no port of its own. It lies outside kComRange, so it marks the unset
    // state and is not a number to be entered.
    EXPECT_EQ(f.com, -1);
    EXPECT_EQ(f.initString, "ATV1Q0E0&D1");
    EXPECT_FALSE(f.WriteTo(net));
    f.com = 3;
    f.answerCalls = true;
    f.extraReplyTime = 4;
    EXPECT_TRUE(f.WriteTo(net));
    EXPECT_EQ(ModemParamsForm::FromNet(net), f);
    EXPECT_FALSE(ModemParamsForm::kComRange.Contains(0));
    EXPECT_FALSE(ModemParamsForm::kComRange.Contains(16));
    EXPECT_FALSE(ModemParamsForm::kExtraReplyRange.Contains(-1));
}

TEST(LinkListForm, ListsOneKindInPolishOrderAndNumbersNewLinks)
{
    TestNetDocument d;
    d.AddLink(QStringLiteral("Żary"), POL_URZADZENIE);
    d.AddLink(QStringLiteral("Serwer"), POL_SERWER);
    d.AddLink(QStringLiteral("Łódź"), POL_URZADZENIE);
    d.AddLink(QStringLiteral("Lublin"), POL_URZADZENIE);
    LinkListForm devices(d.Net(), LinkListForm::DeviceLinks);
    LinkListForm servers(d.Net(), LinkListForm::ServerLinks);
    EXPECT_EQ(devices.Caption(), "Połączenia do urządzeń");
    EXPECT_EQ(servers.Caption(), "Połączenia do serwerów");
    QStringList names;
    for (const auto& line : devices.Lines())
        names << QStringLiteral("%1#%2").arg(line.name).arg(line.id);
    // Ids follow the order of adding (Żary 0, Serwer 1, Łódź 2, Lublin 3), the list follows the
    // alphabet. Ł is a separate letter after L, so Lublin precedes Łódź; folding Ł to L would turn
    // the two round, as "o" sorts before "u".
    EXPECT_EQ(names, (QStringList { "Lublin#3", "Łódź#2", "Żary#0" }));
    ASSERT_EQ(servers.Lines().size(), 1u);
    EXPECT_EQ(servers.Find(0), nullptr);   // a device link is not in the server list

    // New definitions take the next ids; a deleted one's id is not given again.
    std::unique_ptr<Tav_Link> made = servers.NewLink();
    // The new link belongs to the caller until Add takes it over, so a cancelled dialog leaves the
    // list unmodified.
    EXPECT_EQ(made->GetKind(), POL_SERWER);
    EXPECT_EQ(made->GetName(), "Nowe połączenie");
    EXPECT_FALSE(servers.IsModified());
    EXPECT_EQ(servers.Add(std::move(made))->GetId(), 4);
    EXPECT_TRUE(servers.IsModified());
    EXPECT_TRUE(servers.Remove(4));
    EXPECT_FALSE(servers.Remove(4));
    // Link 4 is gone, yet its number stays used: the counter only moves on, here from 5 to 6.
    EXPECT_EQ(servers.Add(servers.NewLink())->GetId(), 5);
    EXPECT_EQ(d.Net().GetNextLinkId(), 6);
}

TEST(DeviceLinkForm, OptionWordsAsChecks)
{
    Tav_Link link;
    DeviceLinkForm f = DeviceLinkForm::FromLink(link);
    // A link never edited keeps -1 in its option words: unchecked, and written as 0 or 1.
    EXPECT_FALSE(f.variableAddress || f.noModemInit || f.leasedLine);
    f.name = QStringLiteral("Przepompownia");
    f.phone = QStringLiteral("0,225551234");
    f.leasedLine = true;
    f.WriteTo(link);
    int32_t variable = 0, noInit = 0, leased = 0;
    link.GetOptions(variable, noInit, leased);
    EXPECT_EQ(variable, 0);
    EXPECT_EQ(noInit, 0);
    EXPECT_EQ(leased, 1);
    EXPECT_EQ(link.GetName(), "Przepompownia");
    EXPECT_EQ(link.GetPhone(), "0,225551234");
    EXPECT_EQ(link.IsLeasedLine(), 1);
}

TEST(ServerLinkForm, DateOfTodayAndItsRanges)
{
    // A server link keeps year, month and day in the same three option words that hold a device
    // link's checks. They are still unset here, so the date passed in is shown.
    Tav_Link link;
    link.SetKind(POL_SERWER);
    ServerLinkForm f = ServerLinkForm::FromLink(link, 2024, 5, 17);
    EXPECT_EQ(f.year, 2024);
    EXPECT_EQ(f.month, 5);
    EXPECT_EQ(f.day, 17);
    EXPECT_TRUE(f.fetchAlarms && f.fetchArchives && f.fetchReports && f.setControl);
    EXPECT_EQ(f.statusPoint, -1);

    struct Case {
        int year, month, day;
        bool ok;
    };
    const Case cases[] = {
        { 2000, 1, 1, true }, { 3000, 12, 31, true }, { 1999, 5, 5, false },
        { 3001, 5, 5, false }, { 2024, 0, 5, false }, { 2024, 13, 5, false },
        { 2024, 5, 0, false }, { 2024, 5, 32, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.year * 10000 + c.month * 100 + c.day);
        Tav_Link target;
        ServerLinkForm g = f;
        g.year = c.year;
        g.month = c.month;
        g.day = c.day;
        g.fetchReports = false;
        g.statusPoint = 12;
        // A refused form must leave the link wholly untouched. With day 32 even the valid status
        // point 12 is not stored, and the words stay at -1.
        EXPECT_EQ(g.WriteTo(target), c.ok);
        int32_t year = 0, month = 0, day = 0;
        target.GetOptions(year, month, day);
        EXPECT_EQ(year, c.ok ? c.year : -1);
        EXPECT_EQ(month, c.ok ? c.month : -1);
        EXPECT_EQ(day, c.ok ? c.day : -1);
        EXPECT_EQ(target.GetStatusPoint(), c.ok ? 12 : -1);
    }
    // A stored date is shown as stored.
    link.SetOptions(2021, 3, 9);
    f = ServerLinkForm::FromLink(link, 2024, 5, 17);
    // The three fields are packed into one number: 2021 * 10000 + 3 * 100 + 9 = 20210309.
    EXPECT_EQ(f.year * 10000 + f.month * 100 + f.day, 20210309);
}

}   // namespace
