/*
 * Tests how the network section and its links are read from and written to versioned records.
 * NetRecord assembles a record from the link and archive records below it, Read fills a TpNet, and
 * SettingsOf flattens the result into one struct for comparison. Older versions are read over
 * preset values, to tell fields that were read from fields that were kept. Further tests cover
 * Reset, damaged input, the two yes-or-no queries and the order of the option words in a link.
 */
#include "comm/Tav_Link.h"
#include "comm/NetLink.h"
#include "comm/TpNet.h"
#include "comm/TagSterArch.h"
#include "ByteFixture.h"
#include "platform/Archive.h"
#include <gtest/gtest.h>

namespace {
// The first four numbers are the server options alarms, archives, reports and set control. Then
// come the leased line, no initialisation and variable address words, the status point -1, the
// kind, the id and a closing word.
QByteArray LinkRecord(const QByteArray& name, int32_t kind, int32_t id)
{
    return ByteFixture()
        .rawLine(name)
        .rawLine("0225551234")
        .i32(1).i32(0).i32(1).i32(0).i32(1).i32(0).i32(1)
        .i32(-1).i32(kind).i32(id).i32(0)
        .bytes;
}

// A complete version 4 archive definition: id 0, points 1 to 6, the option values of a new
// definition, then two archived points, 10 and 11. It has no length in front, so the network
// section can go on reading only if this definition consumes exactly its own bytes.
QByteArray ControllerArchiveRecord()
{
    return ByteFixture()
        .i32(4)
        .rawLine("archiwum sterownika 1")
        .i32(0).i32(1).i32(2).i32(3).i32(4).i32(5).i32(6)
        .i32(1).i32(0).i32(0).i32(-1).i32(0).i32(-1).i32(2).i32(10).i32(11)
        .bytes;
}

// A network record of version v holding the fields of that version.
QByteArray NetRecord(int32_t v)
{
    ByteFixture b;
    b.i32(v);
    if (v >= 10)
        b.i32(1).i32(1).rawLine("127.0.0.1");
    // Next link id 5, modem port 3, modem flag 1, tone dialling 0, then the link count 2 and the
    // links themselves.
    if (v >= 20)
        b.i32(5).i32(3).i32(1).i32(0).i32(2).raw(LinkRecord("Stacja", 0, 3)).raw(LinkRecord("Serwer", 1, 4));
    if (v >= 21)
        b.rawLine("ATZ");
    // The record has the loss delay 900 before the detection flag 1, while SetLossParams and
    // GetLossParams take the flag first.
    if (v >= 22)
        b.i32(900).i32(1);
    if (v >= 23)
        b.i32(1);
    if (v >= 24)
        b.i32(1).raw(ControllerArchiveRecord());
    if (v >= 25)
        b.i32(7);
    if (v >= 26)
        b.i32(11).i32(12).i32(13);
    return b.bytes;
}

int ReadInto(TpNet& net, const QByteArray& bytes, bool* atEnd = nullptr)
{
    return ReadFrom(bytes, [&](Archive& ar) { return net.Read(ar); }, atEnd);
}

QByteArray WriteOf(TpNet& net)
{
    return WriteWith([&](Archive& ar) { EXPECT_EQ(net.Write(ar), 1); });
}

// Every stored setting, in one comparable line.
struct Settings {
    // For links and archives only the number of list elements is kept, so a change inside an
    // element does not show in this comparison.
    int32_t tcpIp, modem, archiveFromControllers, nextLinkId, links, toneDialling, modemPort, lossDetection, lossDelay,
        answerCalls, extraReply, archives, r1, r2, r3;
    QString server, init;
    bool operator==(const Settings&) const = default;
};

Settings SettingsOf(TpNet& net)
{
    Settings s{};
    net.GetNetFlags(s.tcpIp, s.modem);
    s.archiveFromControllers = net.GetArchiveFromControllers();
    s.nextLinkId = net.GetNextLinkId();
    s.links = net.GetLinks()->Count();
    net.GetModemParams(s.toneDialling, s.modemPort, s.init, s.answerCalls, s.extraReply);
    net.GetLossParams(s.lossDetection, s.lossDelay);
    s.archives = net.GetControllerArchives()->Count();
    net.GetReserved(s.r1, s.r2, s.r3);
    s.server = net.GetServerAddress();
    return s;
}

void PrintTo(const Settings& s, std::ostream* os)
{
    *os << s.tcpIp << ',' << s.modem << ',' << s.archiveFromControllers << ',' << s.nextLinkId << ',' << s.links << ','
        << s.toneDialling << ',' << s.modemPort << ',' << s.lossDetection << ',' << s.lossDelay << ',' << s.answerCalls
        << ',' << s.extraReply << ',' << s.archives << ',' << s.r1 << ',' << s.r2 << ',' << s.r3 << ','
        << s.server.toStdString() << ',' << s.init.toStdString();
}

// Settings that neither a fixture nor a new section holds, so that a field left unread, or reset
// instead of kept, shows.
void Preset(TpNet& net)
{
    // The reserved words are not preset; the 0, 502 and 1 expected from older records are what a
    // new section holds. The list sizes tell replacing from appending: with one link here and two
    // in the record, replacing gives 2 and appending would give 3. For the archives, two here and
    // one in the record, the results would be 1 and 3.
    net.SetNetFlags(5, 6);
    net.SetServerAddress(QStringLiteral("stary"));
    net.SetArchiveFromControllers(7);
    net.SetNextLinkId(99);
    net.SetModemParams(3, 8, QStringLiteral("ATQ0"), 4, 9);
    net.SetLossParams(2, 1700);
    net.GetLinks()->AddTail(new Tav_Link);
    net.GetControllerArchives()->AddTail(new TagSterArch);
    net.GetControllerArchives()->AddTail(new TagSterArch);
}
}

// The comparison of bytes at the end also covers what SettingsOf leaves out, such as the contents
// of the links and of the controller archive.
TEST(TpNet, NewestRecordReadsEveryFieldAndWritesBackTheSameBytes)
{
    TpNet net;
    bool atEnd = false;
    ASSERT_EQ(ReadInto(net, NetRecord(26), &atEnd), 1);
    EXPECT_TRUE(atEnd);
    Settings expected{1, 1, 1, 5, 2, 0, 3, 1, 900, 1, 7, 1, 11, 12, 13, QStringLiteral("127.0.0.1"), QStringLiteral("ATZ")};
    EXPECT_EQ(SettingsOf(net), expected);
    ASSERT_NE(net.FindLink(4), nullptr);
    EXPECT_EQ(net.FindLink(4)->GetName(), QStringLiteral("Serwer"));
    EXPECT_EQ(net.FindLink(4)->GetKind(), POL_SERWER);
    EXPECT_EQ(WriteOf(net), NetRecord(26));
}

TEST(TpNet, OlderRecordsReadOnlyTheirFieldsAndTheRestKeepsItsValues)
{
    struct Case {
        int32_t version;
        Settings expected;
    };
    const QString old = QStringLiteral("stary");
    const QString server = QStringLiteral("127.0.0.1");
    // Presets: tcp 5, modem 6, archive 7, next id 99, 1 link, tone 3, port 8, detection 2, delay 1700,
    // answer 4, extra 9, 2 archives, reserved 0/502/1, init "ATQ0".
    const Case cases[] = {
        {9, {5, 6, 7, 99, 1, 3, 8, 2, 1700, 4, 9, 2, 0, 502, 1, old, QStringLiteral("ATQ0")}},
        {19, {1, 6, 1, 99, 1, 3, 8, 2, 1700, 4, 9, 2, 0, 502, 1, server, QStringLiteral("ATQ0")}},
        {20, {1, 1, 1, 5, 2, 0, 3, 2, 1700, 4, 9, 2, 0, 502, 1, server, QStringLiteral("ATQ0")}},
        {21, {1, 1, 1, 5, 2, 0, 3, 2, 1700, 4, 9, 2, 0, 502, 1, server, QStringLiteral("ATZ")}},
        {22, {1, 1, 1, 5, 2, 0, 3, 1, 900, 4, 9, 2, 0, 502, 1, server, QStringLiteral("ATZ")}},
        {23, {1, 1, 1, 5, 2, 0, 3, 1, 900, 1, 9, 2, 0, 502, 1, server, QStringLiteral("ATZ")}},
        {24, {1, 1, 1, 5, 2, 0, 3, 1, 900, 1, 9, 1, 0, 502, 1, server, QStringLiteral("ATZ")}},
        {25, {1, 1, 1, 5, 2, 0, 3, 1, 900, 1, 7, 1, 0, 502, 1, server, QStringLiteral("ATZ")}},
    };
    // Version 9 lies below the first threshold, so its record is the version number alone and each
    // preset stays. Version 19 has the fields of version 10 and nothing more, which pins the next
    // threshold at 20.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        TpNet net;
        Preset(net);
        bool atEnd = false;
        ASSERT_EQ(ReadInto(net, NetRecord(c.version), &atEnd), 1);
        EXPECT_TRUE(atEnd);
        EXPECT_EQ(SettingsOf(net), c.expected);
    }
}

// The constructor and Reset give different modem strings, one with &D1 at the end and one without,
// so each is checked against its own text. After Reset the extra time 7 and the reserved words 11,
// 12 and 13 are still those of the record.
TEST(TpNet, ResetGivesANewProjectsSettingsButKeepsAnswerCallsExtraTimeAndReservedWords)
{
    TpNet fresh;
    QString init;
    int32_t tone, port, answer, extra;
    fresh.GetModemParams(tone, port, init, answer, extra);
    EXPECT_EQ(init, QStringLiteral("ATV1Q0E0&D1"));
    EXPECT_EQ(port, -1);
    EXPECT_EQ(fresh.GetLossDelay(), 1500);

    TpNet net;
    ASSERT_EQ(ReadInto(net, NetRecord(26)), 1);
    net.Link().SetArchiveFetchTime(1234);
    net.Reset();
    Settings expected{0, 0, 0, 0, 0, 1, -1, 0, 1500, 1, 7, 0, 11, 12, 13, QString(), QStringLiteral("ATV1Q0E0")};
    EXPECT_EQ(SettingsOf(net), expected);
    EXPECT_EQ(net.Link().GetArchiveFetchTime(), 0);
    EXPECT_EQ(net.HasDeviceLink(), 0);
    EXPECT_EQ(net.HasArchiveDownload(), 0);
}

TEST(TpNet, DamagedRecordGivesZeroWithoutCrashing)
{
    const QByteArray full = NetRecord(26);
    // The cuts fall in different parts of the record: 3 is inside the version number and 10 inside
    // the second flag. Taking off 30 bytes removes the 16 after the controller archive and the
    // last 14 of the archive itself. That archive's Load throws FileError on a cut record, yet
    // Read has to answer with 0.
    const QList<int> cuts = {0, 3, 10, 30, 60, 150, int(full.size()) - 30, int(full.size()) - 1};
    for (int cut : cuts) {
        SCOPED_TRACE(cut);
        TpNet net;
        EXPECT_EQ(ReadInto(net, full.left(cut)), 0);
    }
    // Well formed up to the link count, so the -1 added below is what makes the read fail. The
    // version 24 record further down has no links and reaches its archive count, -4, in the same
    // way.
    const QByteArray prefix = ByteFixture().i32(20).i32(0).i32(0).rawLine("").i32(0).i32(1).i32(0).i32(1).bytes;
    TpNet negativeLinks;
    EXPECT_EQ(ReadInto(negativeLinks, prefix + ByteFixture().i32(-1).bytes), 0);
    TpNet negativeArchives;
    const QByteArray negativeArchiveCount = ByteFixture()
                                                .i32(24).i32(0).i32(0).rawLine("").i32(0).i32(1).i32(0).i32(1)
                                                .i32(0).rawLine("AT").i32(1).i32(0).i32(0).i32(-4)
                                                .bytes;
    EXPECT_EQ(ReadInto(negativeArchives, negativeArchiveCount), 0);
}

// A link of the server kind does not count as a device link, but a new Tav_Link does, as its
// default kind is the device. For the archive download either the flag or one controller archive
// is enough.
TEST(TpNet, DeviceLinkAndArchiveDownloadTests)
{
    TpNet net;
    EXPECT_EQ(net.HasDeviceLink(), 0);
    auto* server = new Tav_Link;
    server->SetKind(POL_SERWER);
    net.GetLinks()->AddTail(server);
    EXPECT_EQ(net.HasDeviceLink(), 0);
    net.GetLinks()->AddTail(new Tav_Link);
    EXPECT_EQ(net.HasDeviceLink(), 1);

    EXPECT_EQ(net.HasArchiveDownload(), 0);
    net.SetArchiveFromControllers(1);
    EXPECT_EQ(net.HasArchiveDownload(), 1);
    net.SetArchiveFromControllers(0);
    net.GetControllerArchives()->AddTail(new TagSterArch);
    EXPECT_EQ(net.HasArchiveDownload(), 1);
}

TEST(Tav_Link, OptionWordsKeepThreeOrders)
{
    // Record order: B (leased line / day), C (no initialisation / month), A (variable address / year).
    // The four server flags stored with distinct values, so that two swapped ones show.
    const QByteArray names = ByteFixture().rawLine("Kot\xB3ownia").rawLine("123").bytes;
    // The numbers are the server options 0 to 3, then B 31, C 12 and A 2007, status point 44, kind
    // 1, id 6 and a closing 9. No getter here reads the 9; only the comparison of the saved record
    // covers it.
    QByteArray record = ByteFixture()
                            .raw(names)
                            .i32(0).i32(1).i32(2).i32(3).i32(31).i32(12).i32(2007).i32(44).i32(1).i32(6).i32(9)
                            .bytes;
    Tav_Link link;
    bool atEnd = false;
    ASSERT_EQ(ReadFrom(record, [&](Archive& ar) { return link.Load(ar); }, &atEnd), 1);
    EXPECT_TRUE(atEnd);
    EXPECT_EQ(link.GetName(), QStringLiteral("Kotłownia"));

    // GetOptions order: A, C, B.
    int32_t a, c, b;
    link.GetOptions(a, c, b);
    EXPECT_EQ((std::vector<int32_t>{a, c, b}), (std::vector<int32_t>{2007, 12, 31}));
    // Device meanings of the memory words.
    EXPECT_EQ(link.IsVariableAddress(), 2007);
    // These queries return the stored word itself and not 0 or 1, so callers may test the result
    // for non-zero but not compare it with 1.
    EXPECT_EQ(link.IsNoModemInit(), 12);
    EXPECT_EQ(link.IsLeasedLine(), 31);
    int32_t alarms, archives, reports, setControl;
    link.GetServerOptions(alarms, archives, reports, setControl);
    EXPECT_EQ((std::vector<int32_t>{alarms, archives, reports, setControl}), (std::vector<int32_t>{0, 1, 2, 3}));
    EXPECT_EQ(link.GetStatusPoint(), 44);
    EXPECT_EQ(link.GetKind(), POL_SERWER);
    EXPECT_EQ(link.GetId(), 6);

    EXPECT_EQ(WriteWith([&](Archive& ar) { EXPECT_EQ(link.Save(ar), 1); }), record);

    // SetOptions takes A, C, B and the record puts them B, C, A.
    link.SetOptions(1, 2, 3);
    // The 16 bytes skipped after the two text lines are the four server options, and the next 12
    // are the option words. A = 1, C = 2 and B = 3 are therefore found as 3, 2, 1.
    const QByteArray words =
        WriteWith([&](Archive& ar) { link.Save(ar); }).mid(int(names.size()) + 16, 12);
    EXPECT_EQ(words, ByteFixture().i32(3).i32(2).i32(1).bytes);

    // SetServerOptions takes alarms, archives, reports, set and control: the record's own order.
    link.SetServerOptions(10, 11, 12, 13);
    const QByteArray flags =
        WriteWith([&](Archive& ar) { link.Save(ar); }).mid(int(names.size()), 16);
    EXPECT_EQ(flags, ByteFixture().i32(10).i32(11).i32(12).i32(13).bytes);
}

// A new link is a device with its four server options on, while the three option words and the
// status point start at -1.
TEST(Tav_Link, NewDefinitionDefaults)
{
    Tav_Link link;
    EXPECT_EQ(link.GetName(), QStringLiteral("Nowe połączenie"));
    EXPECT_TRUE(link.GetPhone().isEmpty());
    EXPECT_EQ(link.GetKind(), POL_URZADZENIE);
    int32_t a, c, b;
    link.GetOptions(a, c, b);
    EXPECT_EQ((std::vector<int32_t>{a, c, b}), (std::vector<int32_t>{-1, -1, -1}));
    EXPECT_EQ(link.GetStatusPoint(), -1);
    int32_t alarms, archives, reports, setControl;
    link.GetServerOptions(alarms, archives, reports, setControl);
    EXPECT_EQ((std::vector<int32_t>{alarms, archives, reports, setControl}), (std::vector<int32_t>{1, 1, 1, 1}));
}
