/*
 * Tests how a controller archive definition is stored, copied, matched to a channel and
 * downloaded. Hand-built records of versions 0 to 4 go through Load, small helpers turn the loaded
 * object into values that can be compared and printed, and Save leads back to bytes. The channel
 * tests use a project in memory, where a register leads to a block and the block to a channel. The
 * download test follows the return codes of DownloadStep: 0 to go on, 100 for the end, 200 for
 * failure.
 */
#include "core/AddressSpace.h"
#include "core/AddressSpaceHooks.h"
#include "core/MTime.h"
#include "core/PointsDatabase.h"
#include "core/ProjectValues.h"
#include "core/Tav_Idx.h"
#include "comm/TagSterArch.h"
#include "ArchiveDownloadFrames.h"
#include "ByteFixture.h"
#include "platform/Archive.h"
#include "common/TablesProject.h"
#include <gtest/gtest.h>

namespace {
// A record of version v: the common head, the fields of that version, two archived points.
QByteArray Record(int32_t v)
{
    // Fields add up, so a version 2 record also holds the version 1 field. Each versioned value
    // differs from a new definition's default, so a field left unread shows.
    ByteFixture b;
    // After the name come the id 3 and the points request, state, index, date, time and flag, 101
    // to 106. Byte B3 is ł in the Central European single-byte code pages, so the name also tests
    // the text conversion.
    b.i32(v).rawLine("Kocio\xB3").i32(3).i32(101).i32(102).i32(103).i32(104).i32(105).i32(106);
    if (v >= 1)
        b.i32(0);        // automatic download off
    if (v >= 2)
        b.i32(1);        // minimal delays
    if (v >= 3)
        b.i32(1).i32(107);
    if (v >= 4)
        b.i32(1).i32(108);
    // The archived points end the record in each version: the count 2, then one number per point.
    // A point's second value is not stored.
    b.i32(2).i32(10).i32(110);
    return b.bytes;
}

int LoadFrom(TagSterArch& def, const QByteArray& bytes, bool* atEnd = nullptr)
{
    return ReadFrom(bytes, [&](Archive& ar) { return def.Load(ar); }, atEnd);
}

QByteArray SaveOf(TagSterArch& def)
{
    return WriteWith([&](Archive& ar) { EXPECT_EQ(def.Save(ar), 1); });
}

struct Versioned {
    int32_t autoDownload, minimalDelays, minutesFlag, minutesReg, clearFlag, clearCoil;
    // A member added to the struct is compared without further work, but PrintTo and VersionedOf
    // have to be extended by hand.
    bool operator==(const Versioned&) const = default;
};

Versioned VersionedOf(const TagSterArch& def)
{
    Versioned v{};
    v.autoDownload = def.GetAutoDownload();
    v.minimalDelays = def.GetMinimalDelays();
    def.GetMinutes(v.minutesFlag, v.minutesReg);
    def.GetClearing(v.clearFlag, v.clearCoil);
    return v;
}

// GoogleTest finds this function through the namespace of its argument, so it must stay in the one
// that holds Versioned. Without it a failed comparison would print raw bytes.
void PrintTo(const Versioned& v, std::ostream* os)
{
    *os << v.autoDownload << ',' << v.minimalDelays << ',' << v.minutesFlag << ',' << v.minutesReg << ','
        << v.clearFlag << ',' << v.clearCoil;
}

std::vector<std::pair<int32_t, int32_t>> PointsOf(TagSterArch& def)
{
    std::vector<std::pair<int32_t, int32_t>> out;
    // The cast below is unchecked and holds only while the list contains nothing but Tav_Idx
    // elements.
    for (Tav_Element* item : *def.GetPointList()) {
        auto* idx = static_cast<Tav_Idx*>(item);
        out.emplace_back(idx->GetFirst(), idx->GetSecond());
    }
    return out;
}
}

// Each record is loaded, saved, loaded into a second definition and saved again. Equal bytes from
// both saves show that the newest format loses nothing, whichever version came first.
TEST(TagSterArch, EveryVersionReadsItsFieldsAndIsWrittenBackAsVersionFour)
{
    struct Case {
        int32_t version;
        Versioned expected;   // on a new definition
    };
    const Case cases[] = {
        {0, {1, 0, 0, -1, 0, -1}},
        {1, {0, 0, 0, -1, 0, -1}},
        {2, {0, 1, 0, -1, 0, -1}},
        {3, {0, 1, 1, 107, 0, -1}},
        {4, {0, 1, 1, 107, 1, 108}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        TagSterArch def;
        bool atEnd = false;
        ASSERT_EQ(LoadFrom(def, Record(c.version), &atEnd), 1);
        EXPECT_TRUE(atEnd);
        EXPECT_EQ(VersionedOf(def), c.expected);
        EXPECT_EQ(def.GetName(), QStringLiteral("Kocioł"));
        EXPECT_EQ(def.GetId(), 3);
        int32_t request, state, index, date, time, flag;
        def.GetPoints(request, state, index, date, time, flag);
        EXPECT_EQ((std::vector<int32_t>{request, state, index, date, time, flag}),
                  (std::vector<int32_t>{101, 102, 103, 104, 105, 106}));
        EXPECT_EQ(PointsOf(def), (std::vector<std::pair<int32_t, int32_t>>{{10, 0}, {110, 0}}));

        // Written as the newest version with what was read and the defaults of the rest.
        TagSterArch rewritten;
        QByteArray saved = SaveOf(def);
        ASSERT_EQ(LoadFrom(rewritten, saved), 1);
        EXPECT_EQ(saved.left(4), ByteFixture().i32(4).bytes);
        EXPECT_EQ(VersionedOf(rewritten), c.expected);
        EXPECT_EQ(SaveOf(rewritten), saved);
    }
    TagSterArch def;
    LoadFrom(def, Record(4));
    EXPECT_EQ(SaveOf(def), Record(4));
}

// Load writes only the fields its record has. Version 1 brings automatic download 0, while the
// minimal delays, 1/55 and 1/66 set beforehand stay, so loading into a used definition mixes old
// and new settings.
TEST(TagSterArch, OlderRecordLeavesFieldsItDoesNotCarry)
{
    TagSterArch def;
    def.SetMinutes(1, 55);
    def.SetClearing(1, 66);
    def.SetMinimalDelays(1);
    ASSERT_EQ(LoadFrom(def, Record(1)), 1);
    EXPECT_EQ(VersionedOf(def), (Versioned{0, 1, 1, 55, 1, 66}));
}

// The point list, unlike the settings, is replaced and not merged: point 7 is gone after the load.
TEST(TagSterArch, LoadReplacesTheArchivedPointsWithKeyZero)
{
    TagSterArch def;
    def.GetPointList()->AddTail(new Tav_Idx(7, 12345));
    LoadFrom(def, Record(4));
    EXPECT_EQ(PointsOf(def), (std::vector<std::pair<int32_t, int32_t>>{{10, 0}, {110, 0}}));
}

TEST(TagSterArch, DamagedRecordThrowsTheFileError)
{
    const QByteArray full = Record(4);
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    // Seven bytes are the version and three letters of the name, 20 end among the seven numbers
    // after it, and two bytes off the end break the last point. The built records give version 0,
    // a name and 28 zero bytes for the id and six points, so the count comes next: -1, or 1000
    // with a single point behind it.
    const Case cases[] = {
        {"empty", QByteArray()},
        {"cut in the name", full.left(7)},
        {"cut in the point settings", full.left(20)},
        {"cut in the archived points", full.left(full.size() - 2)},
        {"negative point count", ByteFixture().i32(0).rawLine("x").raw(QByteArray(28, 0)).i32(-1).bytes},
        {"count beyond the record", ByteFixture().i32(0).rawLine("x").raw(QByteArray(28, 0)).i32(1000).i32(5).bytes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TagSterArch def;
        EXPECT_THROW(LoadFrom(def, c.bytes), FileError);
    }
}

// The destination starts with a point of its own, which CopyFrom must drop. The points are
// compared directly because the saved record lacks their second values: a lost 9 in the pair 200,
// 9 would not show in the bytes.
TEST(TagSterArch, CopyTakesEverySettingAndBothValuesOfEachPoint)
{
    TagSterArch source;
    LoadFrom(source, Record(4));
    source.GetPointList()->AddTail(new Tav_Idx(200, 9));
    source.SetRecordsWanted(5);

    TagSterArch copy;
    copy.GetPointList()->AddTail(new Tav_Idx(1, 1));
    copy.CopyFrom(source);
    EXPECT_EQ(PointsOf(copy), (std::vector<std::pair<int32_t, int32_t>>{{10, 0}, {110, 0}, {200, 9}}));
    EXPECT_EQ(copy.GetRecordsWanted(), 0);   // run-time state is not copied
    EXPECT_EQ(SaveOf(copy), SaveOf(source));

    TagSterArch fresh;
    EXPECT_EQ(fresh.GetName(), QStringLiteral("archiwum sterownika 1"));
    EXPECT_EQ(fresh.GetId(), -1);
    EXPECT_EQ(VersionedOf(fresh), (Versioned{1, 0, 0, -1, 0, -1}));
}

namespace {
// A project with channel 0 polled directly, channel 1 through a modem, channel 2 the network
// server, and one block and one point on each; point 3 is internal, point 4 on a block without a
// channel.
struct ChannelProject : TablesProject {
    ChannelProject()
    {
        EXPECT_EQ(db.AllocBaza(), 1);
        db.SetChannelCnt(3);
        db.SetBlockCnt(4);
        db.SetPointCnt(5);
        for (int i = 0; i < 3; ++i) {
            db.GetChannel(i)->name = QStringLiteral("k%1").arg(i);
            db.GetBlock(i)->name = QStringLiteral("b%1").arg(i);
            db.GetBlock(i)->channel = uint8_t(i);
            db.GetPoint(i)->name = QStringLiteral("p%1").arg(i);
            db.GetPoint(i)->block = int16_t(i);
        }
        db.GetChannel(1)->modem = 1;
        db.GetChannel(2)->target = KAN_SERWER_SIECIOWY;
        // The modem flag is set here too, to show that the network server target overrides it.
        db.GetChannel(2)->modem = 1;
        db.GetPoint(3)->name = QStringLiteral("wew");
        db.GetPoint(3)->block = -1;
        db.GetBlock(3)->name = QStringLiteral("bez kanalu");
        db.GetBlock(3)->channel = BlokRec::kNoChannel;
        db.GetPoint(4)->name = QStringLiteral("p4");
        db.GetPoint(4)->block = 3;
    }
};
}

TEST(TagSterArch, ChannelChecksFollowTheIndexRegistersChannel)
{
    ChannelProject project;
    struct Case {
        int32_t indexPoint;
        int direct, modem, onModem;
    };
    // The register leads to a channel through its block, and either step can fail: point 3 has
    // block -1, point 4 a block without a channel. The five points are 0 to 4, so 5 is the first
    // number past the end.
    const Case cases[] = {
        {0, 1, 0, 0},     // directly polled
        {1, 0, 1, 1},     // modem channel
        {2, 0, 0, 0},     // network server, even with the modem flag
        {3, 0, 0, 0},     // internal point
        {4, 0, 0, 0},     // block without a channel
        {-1, 0, 0, 0},
        {5, 0, 0, 0},     // past the point count
        {MAX_PKT + 3, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.indexPoint);
        TagSterArch def;
        // Only the index register is set, so the channel tests must manage without the other five
        // points.
        def.SetPoints(-1, -1, c.indexPoint, -1, -1, -1);
        EXPECT_EQ(def.IsEnabledDirect(&project), c.direct);
        EXPECT_EQ(def.IsEnabledModem(&project), c.modem);
        EXPECT_EQ(def.IsOnModemChannel(&project), c.onModem);
        // Automatic download off: only the plain channel test stays.
        def.SetAutoDownload(0);
        EXPECT_EQ(def.IsEnabledDirect(&project), 0);
        EXPECT_EQ(def.IsEnabledModem(&project), 0);
        EXPECT_EQ(def.IsOnModemChannel(&project), c.onModem);
    }
    TagSterArch def;
    def.SetPoints(-1, -1, 0, -1, -1, -1);
    TablesProject withoutTables;
    EXPECT_EQ(def.IsEnabledDirect(&withoutTables), 0);
    EXPECT_EQ(def.IsEnabledDirect(nullptr), 0);
}

TEST(TagSterArch, DownloadEndsAtOnceWhenIncompleteOrDisabledAndFailsAfterElevenFailedSteps)
{
    struct Case {
        const char* name;
        bool withPoint;
        int32_t request, state, index, date, autoDownload;
        bool emptyList;
    };
    const Case incomplete[] = {
        {"no point list", false, 1, 2, 3, 4, 1, false},
        {"empty point list", false, 1, 2, 3, 4, 1, true},
        {"no access request coil", true, -1, 2, 3, 4, 1, false},
        {"no access state coil", true, 1, -1, 3, 4, 1, false},
        {"no index register", true, 1, 2, -1, 4, 1, false},
        {"no date register", true, 1, 2, 3, -1, 1, false},
        {"automatic download off", true, 1, 2, 3, 4, 0, false},
    };
    for (const Case& c : incomplete) {
        SCOPED_TRACE(c.name);
        TagSterArch def;
        // The empty-list case calls GetPointList without adding anything, while the no-list case
        // never calls it.
        if (c.withPoint)
            def.GetPointList()->AddTail(new Tav_Idx(10, 0));
        else if (c.emptyList)
            def.GetPointList();
        def.SetPoints(c.request, c.state, c.index, c.date, 5, 6);
        def.SetAutoDownload(c.autoDownload);
        // The odd start values make a write visible: length has to go from 99 to 0, while done has
        // to keep -7.
        int32_t state = 0, done = -7, total = -7, length = 99;
        uint8_t frame[16] = {};
        EXPECT_EQ(def.DownloadStep(nullptr, state, done, total, 1, frame, &length), 100);
        EXPECT_EQ(length, 0);
        EXPECT_EQ(def.DownloadStep(nullptr, state, done, total, 0), 100);
        EXPECT_EQ(done, -7);   // nothing else changes
    }

    // A complete definition whose steps fail (its channel's port does not open): the twelfth call
    // reports the failure, then the count starts again.
    DownloadProject project;
    TagSterArch def;
    SetUpDefinition(def, {DownloadProject::kValue0});
    int32_t state = 0, done = 0, total = 0;
    for (int i = 0; i < 11; ++i)
        ASSERT_EQ(def.DownloadStep(&project, state, done, total, 0), 0) << i;
    EXPECT_EQ(def.DownloadStep(&project, state, done, total, 0), 200);
    EXPECT_EQ(def.DownloadStep(&project, state, done, total, 0), 0);
    // States outside the table end the download.
    for (int32_t other : {2, 3, 4, 15, -1}) {
        // DownloadStep takes the state by reference, so a copy is passed and the failure message
        // still names the state tried.
        int32_t s = other;
        EXPECT_EQ(def.DownloadStep(&project, s, done, total, 2), 100) << other;
    }
}
