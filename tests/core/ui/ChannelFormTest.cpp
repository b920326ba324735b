/*
 * Exercises the form behind the channel editor: showing a KanalRec as texts, flags and numbers,
 * choosing which controls are visible, and storing the edited result. FromRecord turns codes and
 * link ids into list texts, and WriteTo turns them back using the same list of links. WriteTo
 * checks only the numbers that the chosen target and the MODBUS flag put to use; one of them out
 * of range makes it return false with the record unchanged, while a text that matches nothing
 * merely keeps its old code. Tests that write start from a fresh record made by the shared helper.
 */
#include "core/KanalRec.h"
#include "core/ui/ChannelForm.h"
#include <gtest/gtest.h>
#include <vector>

namespace {

// Two modem links and two servers, ids not in list order; "Stacja" names a link and a server.
std::vector<LinkChoice> ChannelFormLinks()
{
    // The last number is the kind, 0 for a modem link and 1 for a server. "Stacja" is therefore id
    // 7 among the links and id 4 among the servers, and a lookup that ignored the kind could
    // return the wrong one.
    return {{QStringLiteral("Stacja"), 7, 0}, {QStringLiteral("Serwer A"), 3, 1},
            {QStringLiteral("Pompownia"), 12, 0}, {QStringLiteral("Stacja"), 4, 1}};
}

// A device channel as the editor makes it, with every field off its default.
KanalRec ChannelFormDeviceRecord()
{
    KanalRec r;
    r.name = QStringLiteral("kanal_0");
    r.target = KAN_URZADZENIE;
    r.comPort = 2;
    r.deviceAddress = 17;
    // The form shows code 4 as "19200" and frame code 1 as "8e1"; neither is the text used as
    // fallback for unknown codes.
    r.baudCode = 4;
    r.frameCode = 1;
    r.protocol = PROT_MODBUS;
    r.replyTimeout = 150;
    r.modem = 1;
    r.modemLink = 12;
    r.modemServerLink = 4;
    r.serverIp = QStringLiteral("10.0.0.5");
    // A device channel does not use these, but they hold legal values, so a test that switches the
    // target to a network channel starts with a valid port and unit address.
    r.modbusTcp = 0;
    r.tcpPort = 502;
    r.unitAddress = 1;
    return r;
}

}   // namespace

TEST(ChannelForm, ShowsTheRecordAndFallsBackForCodesPastTheTables)
{
    const auto links = ChannelFormLinks();
    KanalRec r = ChannelFormDeviceRecord();
    ChannelForm f = ChannelForm::FromRecord(r, links);
    EXPECT_EQ(f.speed, QStringLiteral("19200"));
    EXPECT_EQ(f.frame, QStringLiteral("8e1"));
    EXPECT_EQ(f.protocol, QStringLiteral("Modbus"));
    EXPECT_EQ(f.com, 2);
    EXPECT_EQ(f.deviceAddress, 17);
    EXPECT_EQ(f.timeout, 150);
    EXPECT_TRUE(f.modem);
    EXPECT_FALSE(f.allLinks);
    // Each list looks the id up among its own kind: id 4 is the server "Stacja", not a link.
    EXPECT_EQ(f.modemLink, QStringLiteral("Pompownia"));
    EXPECT_EQ(f.modemServer, QStringLiteral("Stacja"));
    EXPECT_EQ(ChannelForm::ModemLinkNames(links), QStringList({QStringLiteral("Stacja"), QStringLiteral("Pompownia")}));
    EXPECT_EQ(ChannelForm::ModemServerNames(links), QStringList({QStringLiteral("Serwer A"), QStringLiteral("Stacja")}));
    EXPECT_EQ(ChannelForm::Caption(r), QStringLiteral("Kanał: kanal_0"));

    // Codes past the tables still need a text to show: speed 7 becomes "9600", frame 9 "8n1" and
    // protocol 6 "Modbus invCRC". The links differ: -1 means all connections, and 99, an id not in
    // the list, gives an empty text.
    r.baudCode = 7;
    r.frameCode = 9;
    r.protocol = 6;
    r.modemLink = -1;
    r.modemServerLink = 99;
    f = ChannelForm::FromRecord(r, links);
    EXPECT_EQ(f.speed, QStringLiteral("9600"));
    EXPECT_EQ(f.frame, QStringLiteral("8n1"));
    EXPECT_EQ(f.protocol, QStringLiteral("Modbus invCRC"));
    EXPECT_TRUE(f.allLinks);
    EXPECT_TRUE(f.modemLink.isEmpty());
    EXPECT_TRUE(f.modemServer.isEmpty());
    // A negative code must take the same fallback, so the lookup has to guard both ends of the
    // table.
    r.baudCode = -1;
    EXPECT_EQ(ChannelForm::FromRecord(r, links).speed, QStringLiteral("9600"));
}

TEST(ChannelForm, VisibilityFollowsTargetModemAllConnectionsAndModbus)
{
    struct Case {
        int target;
        // These flags and the target are the inputs; the seven flags below are the expected
        // visibility.
        bool modem, allLinks, modbus;
        bool device, modemLinks, modemLinksEnabled, serverIp, modbusCheck, tcpFields, modemServer;
    };
    // For target 0 the modem flag shows the link list, and "all" greys it out without hiding it.
    // For target 1 the MODBUS flag reveals the port and unit address, and the modem flag has no
    // effect. Target 2 shows just the server list, and the unknown target 5 shows nothing.
    const Case cases[] = {
        {0, false, false, false, true, false, false, false, false, false, false},
        {0, false, true, true, true, false, false, false, false, false, false},
        {0, true, false, false, true, true, true, false, false, false, false},
        {0, true, true, false, true, true, false, false, false, false, false},
        {1, true, false, false, false, false, false, true, true, false, false},
        {1, false, false, true, false, false, false, true, true, true, false},
        {2, true, false, true, false, false, false, false, false, false, true},
        {5, true, false, true, false, false, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        const ChannelForm::Visibility v = ChannelForm::VisibilityFor(c.target, c.modem, c.allLinks, c.modbus);
        // The rows share the same EXPECT lines, so a failure needs this trace to tell which row it
        // came from.
        SCOPED_TRACE(testing::Message() << "target " << c.target << " modem " << c.modem << " all "
                                        << c.allLinks << " modbus " << c.modbus);
        EXPECT_EQ(v.device, c.device);
        EXPECT_EQ(v.modemLinks, c.modemLinks);
        EXPECT_EQ(v.modemLinksEnabled, c.modemLinksEnabled);
        EXPECT_EQ(v.serverIp, c.serverIp);
        EXPECT_EQ(v.modbus, c.modbusCheck);
        EXPECT_EQ(v.tcpFields, c.tcpFields);
        EXPECT_EQ(v.modemServer, c.modemServer);
    }
}

TEST(ChannelForm, ChecksOnlyTheNumbersTheTargetUses)
{
    using F = ChannelForm;
    struct Case {
        int target;
        bool modbus;
        std::vector<F::Field> used;
    };
    // Vectors compare element by element, so the order of the fields counts too. The first row
    // shows that MODBUS adds no port or unit address to a device channel, and the timeout is in
    // use for every target here.
    const Case cases[] = {
        {0, true, {F::Com, F::DeviceAddress, F::Timeout}},
        {1, false, {F::Timeout}},
        {1, true, {F::Port, F::UnitAddress, F::Timeout}},
        {2, true, {F::Timeout}},
    };
    for (const Case& c : cases) {
        F f;
        f.target = c.target;
        f.modbus = c.modbus;
        EXPECT_EQ(f.UsedFields(), c.used) << "target " << c.target << " modbus " << c.modbus;
    }
    // The ends of the ranges the dialog offers.
    struct Range {
        F::Field field;
        int min, max;
    };
    for (const Range& r : {Range{F::Com, 1, 255}, Range{F::DeviceAddress, 0, 247}, Range{F::Port, 1, 65535},
                           Range{F::UnitAddress, 0, 255}, Range{F::Timeout, 0, 2147483647}}) {
        EXPECT_EQ(F::RangeOf(r.field).min, r.min) << r.field;
        EXPECT_EQ(F::RangeOf(r.field).max, r.max) << r.field;
    }
}

TEST(ChannelForm, KoniecWritesCodesByExactTextAndLeavesUnmatchedFields)
{
    const auto links = ChannelFormLinks();
    KanalRec r = ChannelFormDeviceRecord();
    // The form has no part in these three fields; they are set so that the checks after the write
    // can show they survive it.
    r.status = 1;
    r.suspended = 1;
    r.okCount = 5;
    ChannelForm f = ChannelForm::FromRecord(r, links);
    f.speed = QStringLiteral("2400");
    f.frame = QStringLiteral("7o2");
    f.protocol = QStringLiteral("Danfos ECL 300");
    f.com = 255;
    f.deviceAddress = 247;
    f.timeout = 0;
    // This text exists in both lists. Looked up among the links it must give 7; taking the
    // server's entry would store 4.
    f.modemLink = QStringLiteral("Stacja");
    f.modemServer = QStringLiteral("Serwer A");
    ASSERT_TRUE(f.WriteTo(r, links));
    EXPECT_EQ(r.baudCode, 1);
    EXPECT_EQ(r.frameCode, 6);
    EXPECT_EQ(r.protocol, PROT_DANFOS);
    EXPECT_EQ(r.comPort, 255);
    EXPECT_EQ(r.deviceAddress, 247);
    EXPECT_EQ(r.replyTimeout, 0);
    EXPECT_EQ(r.modemLink, 7);          // the link "Stacja", not the server of that name
    EXPECT_EQ(r.modemServerLink, 3);
    EXPECT_EQ(r.name, QStringLiteral("kanal_0"));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.suspended, 1);
    EXPECT_EQ(r.okCount, 5);

    // Texts that name no entry (case and blanks count) leave the codes as they were.
    f.speed = QStringLiteral("9600 ");
    f.frame = QStringLiteral("8N1");
    f.protocol = QString();
    f.modemLink = QStringLiteral("stacja");
    f.modemServer = QStringLiteral("Nieznany");
    ASSERT_TRUE(f.WriteTo(r, links));
    EXPECT_EQ(r.baudCode, 1);
    EXPECT_EQ(r.frameCode, 6);
    EXPECT_EQ(r.protocol, PROT_DANFOS);
    EXPECT_EQ(r.modemLink, 7);
    EXPECT_EQ(r.modemServerLink, 3);

    // A speed code past the table, shown as "9600", is stored as "9600".
    r.baudCode = 7;
    ASSERT_TRUE(ChannelForm::FromRecord(r, links).WriteTo(r, links));
    // "9600" has code 3, so opening the form and confirming it unchanged replaces the unknown 7
    // with 3.
    EXPECT_EQ(r.baudCode, 3);
}

TEST(ChannelForm, ModemConnectionIsMinusOneUnlessOneLinkIsChosen)
{
    const auto links = ChannelFormLinks();
    struct Case {
        bool modem, allLinks;
        int32_t stored;
    };
    // The form starts with "Pompownia", id 12, selected in every case. That id is stored only with
    // the modem on and "all" off; otherwise -1 replaces it even though the text still names a
    // link.
    for (const Case& c : {Case{true, false, 12}, Case{true, true, -1}, Case{false, false, -1}, Case{false, true, -1}}) {
        KanalRec r = ChannelFormDeviceRecord();
        ChannelForm f = ChannelForm::FromRecord(r, links);
        f.modem = c.modem;
        f.allLinks = c.allLinks;
        ASSERT_TRUE(f.WriteTo(r, links));
        EXPECT_EQ(r.modemLink, c.stored) << "modem " << c.modem << " all " << c.allLinks;
        EXPECT_EQ(r.modem, c.modem ? 1 : 0);
    }
}

TEST(ChannelForm, NumbersOfAnotherTargetKeepTheirRecordValues)
{
    const auto links = ChannelFormLinks();
    KanalRec r = ChannelFormDeviceRecord();
    r.comPort = 0;   // as a new channel has it: not a port, but no network channel needs one
    ChannelForm f = ChannelForm::FromRecord(r, links);
    // The form still carries com 0, which the range 1 to 255 would refuse on a device channel.
    // With the network target the field is out of use, so the write passes and leaves 0 in the
    // record.
    f.target = KAN_SERWER_SIECIOWY;
    f.modbus = true;
    f.port = 65535;
    f.unitAddress = 255;
    f.serverIp = QStringLiteral("192.168.1.20");
    ASSERT_TRUE(f.WriteTo(r, links));
    EXPECT_EQ(r.target, KAN_SERWER_SIECIOWY);
    EXPECT_EQ(r.comPort, 0);
    EXPECT_EQ(r.deviceAddress, 17);
    EXPECT_EQ(r.modbusTcp, 1);
    EXPECT_EQ(r.tcpPort, 65535);
    EXPECT_EQ(r.unitAddress, 255);
    EXPECT_EQ(r.serverIp, QStringLiteral("192.168.1.20"));

    // MODBUS off: the port and unit address are hidden and kept.
    f.modbus = false;
    // Both numbers are out of range, yet the write succeeds: with MODBUS off they are neither
    // checked nor stored, and the record keeps 65535 and 255 from the write before.
    f.port = 0;
    f.unitAddress = 999;
    ASSERT_TRUE(f.WriteTo(r, links));
    EXPECT_EQ(r.modbusTcp, 0);
    EXPECT_EQ(r.tcpPort, 65535);
    EXPECT_EQ(r.unitAddress, 255);
}

TEST(ChannelForm, ANumberOutOfItsRangeWritesNothing)
{
    const auto links = ChannelFormLinks();
    struct Case {
        int target;
        ChannelForm::Field field;
        int value;
    };
    // Each value lies one step outside its range, such as 0 and 256 around 1 to 255 for the com
    // port, and is paired with a target that uses the field.
    for (const Case& c : {Case{0, ChannelForm::Com, 0}, Case{0, ChannelForm::Com, 256},
                          Case{0, ChannelForm::DeviceAddress, 248}, Case{0, ChannelForm::DeviceAddress, -1},
                          Case{1, ChannelForm::Port, 0}, Case{1, ChannelForm::Port, 65536},
                          Case{1, ChannelForm::UnitAddress, 256}, Case{2, ChannelForm::Timeout, -1}}) {
        const KanalRec before = ChannelFormDeviceRecord();
        KanalRec r = before;
        ChannelForm f = ChannelForm::FromRecord(r, links);
        f.target = c.target;
        // Without this flag, target 1 would not use the port and unit address, and their bad
        // values would go unnoticed.
        f.modbus = true;
        // A valid change beside the bad number: if WriteTo stored anything before finishing its
        // checks, the speed code would no longer match the copy taken before.
        f.speed = QStringLiteral("1200");
        f.SetNumber(c.field, c.value);
        EXPECT_FALSE(f.WriteTo(r, links)) << c.field << " = " << c.value;
        EXPECT_EQ(r.target, before.target);
        EXPECT_EQ(r.baudCode, before.baudCode);
        EXPECT_EQ(r.comPort, before.comPort);
    }
}
