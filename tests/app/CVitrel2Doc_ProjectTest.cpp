#include "app/CVitrel2Doc.h"
#include "app/RecentProjects.h"
#include "app/Tav_Login.h"
#include "app/TpDefault.h"
#include "app/TpDziennik.h"
#include "app/TpLogIn.h"
#include "app/TpTekstPkt.h"
#include "app/ui/SealProgress.h"
#include "common/ProjectFilePicks.h"
#include "history/Tav_Alarm.h"
#include "history/TpAlarmy.h"
#include "history/TpArchiw.h"
#include "automation/TpListy.h"
#include "automation/TpProg.h"
#include "common/ByteFixture.h"
#include "common/FullDisk.h"
#include "common/ReadAll.h"
#include "core/SectionCalls.h"
#include "common/ScriptedPrompt.h"
#include "platform/Archive.h"
#include "platform/Cp1250.h"
#include "platform/PasswordHash.h"
#include "platform/PasswordSealer.h"
#include "platform/Paths.h"
#include "screens/Tav_Akcja.h"
#include "screens/TagAkcja.h"
#include "screens/Tav_Linia.h"
#include "screens/TpObrazy.h"
#include <QCoreApplication>
#include "screens/PrintMapping.h"
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <csignal>
#include <random>
#include <thread>
#include <sys/wait.h>
#include <QDirIterator>
#include "history/DayFileWrite.h"
#include "platform/FileWorker.h"
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include "platform/ProjectLock.h"
#include "platform/ReplacedFiles.h"
#include <QMap>
#include <cstdio>
#include <memory>
#include <QFileInfo>
#include <chrono>
#include <QElapsedTimer>
#include "platform/SettingsStore.h"
#include <gtest/gtest.h>
#include <climits>

namespace {

// An empty screen file titled "PLANSZA": a header line, the title, a colour and no elements.
const QByteArray kProjectTestScreen = QByteArray("Vitrel2 plansza. QOR 2007\nPLANSZA\n") + QByteArray(6, '\0');

// A project file built by hand, field by field, with knobs for every layout and every damage.
struct Fixture {
    QString kind = CVitrel2Doc::kKindLine;
    int version = 3;              // 1 (1998), 2 (2000), 3 (2006); 0: an unknown line
    int sub = 6;
    int flags = 5;                // flag blocks present before a 0 ends the reading
    bool end = true;              // the closing 0
    int32_t marker = CVitrel2Doc::ZNACZNIK_BAZY;
    int channels = 1, blocks = 1, points = 3, units = 2, groups = 2, textPoints = 2, users = 1;
    QString title = QStringLiteral("Kotłownia.v2p");
    int16_t pointBlock = 0, pointUnit = 1;
    uint8_t blockType = 1, blockCount = 10;
    int16_t channelBaud = 3;
    uint8_t channelProtocol = 1;
    // Where the unit names end: the points database ends there, the sections follow.
    mutable qsizetype tablesEnd = 0;

    int RecordVersion() const { return version == 1 ? 1 : version + sub; }

    QByteArray Build() const
    {
        const int v = RecordVersion();
        ByteFixture b;
        b.line(kind);
        b.line(version >= 1 && version <= 3 ? CVitrel2Doc::kVersionLines[version - 1] : QStringLiteral("Inna wersja"));
        b.line(title);
        if (version > 1)
            b.i32(sub);
        b.i16(int16_t(channels));
        for (int i = 0; i < std::min(channels, 1); ++i) {
            b.line("K1").u8(2).u8(7).i16(channelBaud).u8(0).u8(1).u8(0).u8(channelProtocol);
            if (v > 1)
                b.i32(0).i32(1).i32(4).i32(5).line("10.0.0.1");
            if (v > 2)
                b.i32(250);
            if (v > 3)
                b.i32(1502).i32(1).i32(9);
        }
        b.i16(int16_t(blocks));
        for (int i = 0; i < std::min(blocks, 1); ++i) {
            b.line("B1").u8(0).u8(blockType).i16(100).u8(blockCount);
            if (v >= 5)
                b.i32(7);
            if (v >= 6)
                b.i32(1);
        }
        b.i32(marker);
        b.i16(int16_t(points));
        for (int i = 0; i < std::min(points, 3); ++i) {
            if (i == 1)
                b.line("").i16(0).i16(0).i16(0).i16(0).i16(0).i16(0);   // a deleted point
            else
                b.line(i == 0 ? "Temp" : "Ciśnienie").i16(i == 0 ? pointBlock : -1).i16(100).i16(pointUnit).i16(1)
                    .i16(500).i16(-20);
        }
        b.i16(int16_t(units));
        for (int i = 0; i < std::min(units, 2); ++i)
            b.line(i == 0 ? "kg" : "°C");
        tablesEnd = b.bytes.size();
        if (v < 2)
            return b.bytes;
        b.i32(0);   // network record of version 0: nothing after its version
        const int32_t blocksPresent[5] = {flags > 0, flags > 1, flags > 2, flags > 3, flags > 4};
        b.i32(blocksPresent[0]);
        if (!blocksPresent[0])
            return b.bytes;
        // Defaults of version 10 (no title, no actions), then the users.
        QByteArray font = ByteFixture().i32(-13).i32(0).i32(0).i32(0).i32(400).bytes;
        font.append(QByteArray("\0\0\0\xEE\0\0\0\0", 8));
        QByteArray face("Arial");
        face.resize(32, '\0');
        b.i32(0x0000FF).raw(font + face).i32(2).i32(0x00FF00).i32(0xFF0000).i32(10);
        b.i32(1).i32(1).i32(8).i32(8).i32(0).i32(0x808080);
        b.i32(1).i32(users);
        for (int i = 0; i < std::min(users, 1); ++i)
            b.line("Jan").line("abc").i32(5).i32(0);
        b.i32(10).i32(1).line("Szef").line("tajne");
        b.i32(blocksPresent[1]);
        if (!blocksPresent[1])
            return b.bytes;
        b.i32(3).i32(0).i32(0);   // text lists: next id, none, reserved
        b.i32(blocksPresent[2]);
        if (!blocksPresent[2])
            return b.bytes;
        b.i32(textPoints);
        for (int i = 0; i < std::min(textPoints, 2); ++i)
            b.line(i == 0 ? "Komunikat" : "").i32(i == 0 ? 1 : 0).i32(-1).i32(0);
        b.i32(0);
        b.i32(blocksPresent[3]);
        if (!blocksPresent[3])
            return b.bytes;
        b.i32(4).i32(0).i32(0);   // menu items: next id, none, reserved
        b.i32(blocksPresent[4]);
        if (!blocksPresent[4])
            return b.bytes;
        b.i32(groups);
        for (int i = 0; i < std::min(groups, 2); ++i)
            b.line(i == 0 ? "Grupa A" : "Grupa B").i32(0);
        if (end)
            b.i32(0);
        return b.bytes;
    }
};

int Read(CVitrel2Doc& doc, const QByteArray& bytes)
{
    doc.ClearBaza();
    doc.AllocBaza();
    return ReadFrom(bytes, [&](Archive& ar) { return doc.ReadProject(ar); });
}

QByteArray Write(CVitrel2Doc& doc)
{
    return WriteWith([&](Archive& ar) { doc.WriteProject(ar); });
}

bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The document's calls into its sections, as the sections' trace (SectionCalls) tells them. The
// journal and the defaults note no calls: their hand-offs show in their state, so each call is noted
// with the journal's folder and whether the defaults still hold their help action at that moment.
// A test's probe runs after each call is noted.
struct HandOffs {
    struct Call {
        QString name;
        QString journal;
        bool help;
    };
    CVitrel2Doc& doc;
    std::vector<Call> log;
    std::function<void(const QString& call)> probe;

    explicit HandOffs(CVitrel2Doc& d) : doc(d)
    {
        SectionCalls::SetListener([this](const QString& call) {
            log.push_back({call, doc.GetJournal().GetFolder(), doc.GetDefaults().HasHelpAction()});
            if (probe)
                probe(call);
        });
    }
    ~HandOffs() { SectionCalls::SetListener(nullptr); }

    QStringList Names(size_t from = 0) const
    {
        QStringList names;
        for (size_t i = from; i < log.size(); ++i)
            names << log[i].name;
        return names;
    }
    // The n-th call of that name (0 first), or null.
    const Call* Find(const QString& name, int n = 0) const
    {
        for (const Call& c : log)
            if (c.name == name && n-- == 0)
                return &c;
        return nullptr;
    }
    void Clear() { log.clear(); }
};

// Answers the save-as dialog.
struct SaveAs {
    QStringList proposed;
    QString answer;
    ProjectFilePicks picks { [this](const QString&, const QString& p) {
        proposed << p;
        return answer;
    } };
    explicit SaveAs(QString a) : answer(std::move(a)) {}
};

// A document past its first new project, so later news are plain empty projects.
void StartDocument(CVitrel2Doc& doc)
{
    QFile::remove(Paths::Resolve(CVitrel2Doc::LastProjectFile()));
    ASSERT_EQ(doc.OnNewDocument(), 1);   // the default project
    ASSERT_EQ(doc.OnNewDocument(), 1);
}

// ---------------------------------------------------------------------------------------------

TEST(CVitrel2Doc_ProjectTest, CurrentLayoutReadsEveryTable)
{
    CVitrel2Doc doc;
    ASSERT_EQ(Read(doc, Fixture().Build()), 1);
    EXPECT_EQ(doc.GetChannelCnt(), 1);
    EXPECT_EQ(doc.GetChannel(0)->name, "K1");
    EXPECT_EQ(doc.GetChannel(0)->unitAddress, 9);
    EXPECT_EQ(doc.GetBlockCnt(), 1);
    EXPECT_EQ(doc.GetBlock(0)->pollPeriod, 7);
    EXPECT_EQ(doc.GetBlock(0)->unsignedValues, 1);
    EXPECT_EQ(doc.GetPointCnt(), 3);
    EXPECT_EQ(doc.GetPoint(0)->name, "Temp");
    EXPECT_EQ(doc.GetPoint(1)->name, "");
    EXPECT_EQ(doc.GetPoint(2)->name, "Ciśnienie");
    EXPECT_EQ(doc.GetUnitCnt(), 2);
    EXPECT_EQ(doc.GetUnits()->Get(1), "°C");
    EXPECT_EQ(doc.GetDefaults().gridStepX, 8);
    EXPECT_EQ(doc.GetDefaults().GetPenWidth(), 2);
    EXPECT_EQ(doc.GetLogIn().GetUsers().Count(), 1);
    EXPECT_EQ(doc.GetLogIn().GetAdminName(), "Szef");
    EXPECT_EQ(doc.GetLogIn().IsJournalOn(), 1);
    EXPECT_EQ(doc.GetTextLists().GetNextId(), 3);
    EXPECT_EQ(doc.GetTextPoints().GetName(0), "Komunikat");
    EXPECT_EQ(doc.GetTextPoints().IsUsed(1), 0);
    EXPECT_EQ(doc.GetGroupCnt(), 2);
    EXPECT_EQ(doc.GetGroup(1)->GetName(), "Grupa B");
}

TEST(CVitrel2Doc_ProjectTest, OldestLayoutEndsAfterTheUnits)
{
    Fixture f;
    f.version = 1;
    CVitrel2Doc doc;
    ASSERT_EQ(Read(doc, f.Build()), 1);
    const KanalRec fresh;
    const KanalRec& k = *doc.GetChannel(0);
    EXPECT_EQ(k.name, "K1");
    EXPECT_EQ(k.baudCode, 3);
    // Fields read only from version 2 on keep the constructor's values.
    EXPECT_EQ(k.target, fresh.target);
    EXPECT_EQ(k.modem, fresh.modem);
    EXPECT_EQ(k.modemServerLink, fresh.modemServerLink);
    EXPECT_EQ(k.modemLink, fresh.modemLink);
    EXPECT_EQ(k.serverIp, fresh.serverIp);
    EXPECT_EQ(k.replyTimeout, fresh.replyTimeout);
    EXPECT_EQ(k.tcpPort, fresh.tcpPort);
    EXPECT_EQ(k.unitAddress, fresh.unitAddress);
    EXPECT_EQ(doc.GetBlock(0)->pollPeriod, 2);
    EXPECT_EQ(doc.GetBlock(0)->unsignedValues, 0);
    EXPECT_EQ(doc.GetPointCnt(), 3);
    EXPECT_EQ(doc.GetUnitCnt(), 2);
    EXPECT_TRUE(doc.GetLogIn().HasNoUsers());
    EXPECT_EQ(doc.GetGroupCnt(), 0);
}

TEST(CVitrel2Doc_ProjectTest, SubVersionsGateTheChannelAndBlockFields)
{
    struct Case {
        int version, sub;
        bool replyTimeout, tcp, period, unsignedFlag;
    };
    const Case cases[] = {
        {2, 0, false, false, false, false},   // v 2
        {2, 1, true, false, false, false},    // v 3
        {2, 2, true, true, false, false},     // v 4
        {3, 2, true, true, true, false},      // v 5
        {3, 3, true, true, true, true},       // v 6
        {3, 6, true, true, true, true},       // v 9, written now
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version * 10 + c.sub);
        Fixture f;
        f.version = c.version;
        f.sub = c.sub;
        CVitrel2Doc doc;
        ASSERT_EQ(Read(doc, f.Build()), 1);
        const KanalRec& k = *doc.GetChannel(0);
        EXPECT_EQ(k.serverIp, "10.0.0.1");
        EXPECT_EQ(k.replyTimeout, c.replyTimeout ? 250 : 0);
        EXPECT_EQ(k.tcpPort, c.tcp ? 1502 : 502);
        EXPECT_EQ(doc.GetBlock(0)->pollPeriod, c.period ? 7 : 2);
        EXPECT_EQ(doc.GetBlock(0)->unsignedValues, c.unsignedFlag ? 1 : 0);
        EXPECT_EQ(doc.GetGroupCnt(), 2);   // the rest of the file is read in every case
    }
}

TEST(CVitrel2Doc_ProjectTest, AZeroFlagEndsTheReadingWithEmptySections)
{
    for (int flags = 0; flags <= 5; ++flags) {
        SCOPED_TRACE(flags);
        Fixture f;
        f.flags = flags;
        CVitrel2Doc doc;
        // What an earlier project left behind must not survive the reading.
        ASSERT_EQ(Read(doc, Fixture().Build()), 1);
        ASSERT_EQ(Read(doc, f.Build()), 1);
        EXPECT_EQ(doc.GetLogIn().GetUsers().Count(), flags > 0 ? 1 : 0);
        EXPECT_EQ(doc.GetLogIn().IsJournalOn(), flags > 0 ? 1 : 0);
        EXPECT_EQ(doc.GetTextLists().GetNextId(), flags > 1 ? 3 : 0);
        EXPECT_EQ(doc.GetTextPoints().IsUsed(0), flags > 2 ? 1 : 0);
        EXPECT_EQ(doc.GetGroupCnt(), flags > 4 ? 2 : 0);
        EXPECT_EQ(doc.GetPointCnt(), 3);
    }
}

TEST(CVitrel2Doc_ProjectTest, WrittenFileReadsBackAndWritesTheSameBytes)
{
    CVitrel2Doc first;
    ASSERT_EQ(Read(first, Fixture().Build()), 1);
    first.GetDefaults().title = "Kotłownia";
    Tav_Akcja help;
    help.SetHintText("Pomoc");
    first.GetDefaults().SetHelpAction(&help);
    const QByteArray written = Write(first);
    EXPECT_TRUE(written.startsWith(Cp1250::Encode(CVitrel2Doc::kKindLine + "\n" + CVitrel2Doc::kVersionLines[2] + "\n")));
    EXPECT_FALSE(written.contains("\nabc\n"));     // passwords only in stored form
    EXPECT_FALSE(written.contains("\ntajne\n"));

    CVitrel2Doc second;
    ASSERT_EQ(Read(second, written), 1);
    EXPECT_EQ(Write(second), written);
    EXPECT_EQ(second.GetPointCnt(), first.GetPointCnt());
    for (int i = 0; i < first.GetPointCnt(); ++i) {
        EXPECT_EQ(second.GetPoint(i)->name, first.GetPoint(i)->name);
        EXPECT_EQ(second.GetPoint(i)->max, first.GetPoint(i)->max);
    }
    EXPECT_EQ(second.GetChannel(0)->unitAddress, 9);
    EXPECT_EQ(second.GetBlock(0)->pollPeriod, 7);
    EXPECT_EQ(second.GetGroup(0)->GetName(), "Grupa A");
    EXPECT_EQ(second.GetDefaults().title, "Kotłownia");
    EXPECT_EQ(second.GetDefaults().GetHelpAction()->GetHintText(), "Pomoc");
    EXPECT_TRUE(second.GetLogIn().Login("abc", "Jan"));
    EXPECT_TRUE(second.GetLogIn().Login("tajne", "Szef"));
}

TEST(CVitrel2Doc_ProjectTest, DamagedFilesTakeTheErrorPath)
{
    std::vector<std::pair<std::string, Fixture>> cases;
    const auto add = [&cases](std::string what, auto change) {
        Fixture f;
        change(f);
        cases.push_back({std::move(what), f});
    };
    add("kind line one character off", [](Fixture& f) { f.kind.replace(0, 1, "W"); });
    add("unknown version line", [](Fixture& f) { f.version = 0; });
    add("wrong marker", [](Fixture& f) { f.marker = 16934; });
    add("no closing word", [](Fixture& f) { f.end = false; });
    add("negative channel count", [](Fixture& f) { f.channels = -1; });
    add("33 channels", [](Fixture& f) { f.channels = 33; });
    add("negative block count", [](Fixture& f) { f.blocks = -3; });
    add("129 blocks", [](Fixture& f) { f.blocks = 129; });
    add("negative point count", [](Fixture& f) { f.points = -1; });
    add("2049 points", [](Fixture& f) { f.points = 2049; });
    add("negative unit count", [](Fixture& f) { f.units = -1; });
    add("33 units", [](Fixture& f) { f.units = 33; });
    add("negative group count", [](Fixture& f) { f.groups = -1; });
    add("129 groups", [](Fixture& f) { f.groups = 129; });
    add("301 text points", [](Fixture& f) { f.textPoints = 301; });
    add("users past the data", [](Fixture& f) { f.users = 1000000; });
    add("negative sub-version", [](Fixture& f) { f.sub = -4; });
    add("title line past the line limit", [](Fixture& f) { f.title = QString(Archive::kMaxLineBytes + 1, u'T'); });

    for (const auto& [what, f] : cases) {
        CVitrel2Doc doc;
        EXPECT_EQ(Read(doc, f.Build()), 0) << what;
        EXPECT_LE(doc.GetPointCnt(), MAX_PKT) << what;
    }

    // Cut anywhere before the closing word.
    const QByteArray whole = Fixture().Build();
    for (int cut = 0; cut < whole.size(); cut += 3) {
        CVitrel2Doc doc;
        EXPECT_EQ(Read(doc, whole.left(cut)), 0) << "cut at " << cut;
    }
}

// ---- Fields past their tables --------------------------------------------------------------

namespace {
const QString kUnusableHead = QStringLiteral("Projekt zawiera wartości spoza dopuszczalnego zakresu:\n");

// A project the earlier editor could store: a register block of 200, unit 40, a point of block
// 130, a channel of baud code 9 and protocol 7.
Fixture OutOfRange(const QString& fileName)
{
    Fixture f;
    f.title = fileName;
    f.blockType = BLOK_REJESTR;
    f.blockCount = 200;
    f.pointUnit = 40;
    f.pointBlock = 130;
    f.channelBaud = 9;
    f.channelProtocol = 7;
    return f;
}
}   // namespace

TEST(CVitrel2Doc_ProjectTest, FieldsPastTheirTablesOpenAreNamedOnceAndSavedBack)
{
    QTemporaryDir dir;
    const QString project = dir.filePath("Zakres.v2p");
    const Fixture f = OutOfRange("Zakres.v2p");
    const QByteArray original = f.Build();
    ASSERT_TRUE(WriteFile(project, original));
    CVitrel2Doc doc;
    StartDocument(doc);
    ScriptedPrompt prompt;
    ASSERT_EQ(doc.OnOpenDocument(project), 1);
    EXPECT_EQ(prompt.Texts(), QStringList{kUnusableHead
                                          + "kanał: K1 (szybkość 9, protokół 7)\n"
                                            "blok: B1 (liczba rejestrów 200)\n"
                                            "punkt: Temp (blok 130, jednostka 40)\n"
                                            "punkt: Ciśnienie (jednostka 40)"});
    EXPECT_EQ(doc.GetGroupCnt(), 2);   // the whole file was read

    // Kept as read, and left out where it would be used.
    const BlokRec& block = *doc.GetBlock(0);
    EXPECT_EQ(block.count, 200);
    EXPECT_FALSE(block.HasUsableSettings());
    EXPECT_EQ(doc.GetValue(ADR_BLOK), BlokRec::kFailedErrorCount);
    EXPECT_FALSE(doc.GetChannel(0)->HasUsableCodes());
    const PktRec& temp = *doc.GetPoint(0);
    EXPECT_EQ(temp.block, 130);
    EXPECT_FALSE(temp.IsInternal());
    EXPECT_EQ(doc.SetValue(0, 5), 0);
    EXPECT_EQ(doc.GetValue(0), BRAK_WARTOSCI);
    EXPECT_EQ(doc.GetUnits()->Get(doc.GetPoint(2)->UnitSlot()), QString());
    EXPECT_EQ(doc.SetValue(2, 5), 1);   // an internal point: its unit alone does not stop it
    EXPECT_EQ(doc.GetValue(2), 5);

    // A save writes the points database back byte for byte; what follows is the newest layout
    // of the sections, which reads back and writes the same bytes again.
    prompt.Clear();
    doc.SetModifiedFlag();
    ASSERT_EQ(doc.SaveProject(), 1);
    const QByteArray saved = ReadAll(project);
    EXPECT_EQ(saved.left(f.tablesEnd), original.left(f.tablesEnd));
    ASSERT_EQ(doc.OnOpenDocument(project), 1);
    EXPECT_EQ(prompt.Texts().size(), 1);
    doc.SetModifiedFlag();
    ASSERT_EQ(doc.SaveProject(), 1);
    EXPECT_EQ(ReadAll(project), saved);

    // The last project opened at start-up says so as well.
    CVitrel2Doc startUp;
    prompt.Clear();
    ASSERT_EQ(startUp.OnNewDocument(), 1);
    EXPECT_EQ(startUp.GetPathName(), project);
    ASSERT_EQ(prompt.Texts().size(), 1);
    EXPECT_TRUE(prompt.Texts()[0].startsWith(kUnusableHead));
}

TEST(CVitrel2Doc_ProjectTest, UsableProjectOpensWithoutTheNote)
{
    QTemporaryDir dir;
    const QString project = dir.filePath("k.v2p");
    Fixture f;
    f.blockType = BLOK_REJESTR;
    f.blockCount = 125;
    f.pointUnit = 31;
    f.pointBlock = 127;
    f.channelBaud = 4;
    f.channelProtocol = 4;
    ASSERT_TRUE(WriteFile(project, f.Build()));
    CVitrel2Doc doc;
    StartDocument(doc);
    ScriptedPrompt prompt;
    ASSERT_EQ(doc.OnOpenDocument(project), 1);
    EXPECT_TRUE(prompt.Texts().isEmpty());
}

TEST(CVitrel2Doc_ProjectTest, NoteNamesTheFirstTwentyRecords)
{
    CVitrel2Doc made;
    ASSERT_EQ(made.AllocBaza(), 1);
    for (int i = 0; i < 25; ++i) {
        PktRec p;
        p.name = QStringLiteral("p%1").arg(i);
        p.format = int16_t(7 + i);
        ASSERT_EQ(made.AddPoint(p, 1), i);
    }
    made.GetPoint(3)->name.clear();   // a free slot is not named
    QTemporaryDir dir;
    const QString project = dir.filePath("k.v2p");
    ASSERT_TRUE(WriteFile(project, Write(made)));
    CVitrel2Doc doc;
    StartDocument(doc);
    ScriptedPrompt prompt;
    ASSERT_EQ(doc.OnOpenDocument(project), 1);
    ASSERT_EQ(prompt.Texts().size(), 1);
    QStringList lines = prompt.Texts()[0].split('\n');
    ASSERT_EQ(lines.size(), 1 + 20 + 1);
    EXPECT_EQ(lines[1], "punkt: p0 (format 7)");
    EXPECT_EQ(lines[3], "punkt: p2 (format 9)");
    EXPECT_EQ(lines[4], "punkt: p4 (format 11)");
    EXPECT_EQ(lines[20], "punkt: p20 (format 27)");
    EXPECT_EQ(lines[21], "...");
}

// ---- Definitions export -------------------------------------------------------------------

TEST(CVitrel2Doc_ProjectTest, DefinitionsExport)
{
    QTemporaryDir dir;
    CVitrel2Doc doc;
    ASSERT_EQ(Read(doc, Fixture().Build()), 1);
    doc.GetTextPoints().Add();   // slot 1 comes back into use as "tekst_1"
    ASSERT_EQ(doc.WriteDefinitions(dir.filePath("p.v2p")), 1);
    const QByteArray expected = Cp1250::Encode(
        "#define Temp 0\n"
        "#define  1\n"
        "#define Ciśnienie 2\n"
        "\n// Kanały\n"
        "#define K1 20000\n"
        "\n// Bloki\n"
        "#define B1 21000\n"
        "\n// Punkty tekstowe\n"
        "#define Komunikat\t0\n"
        "#define tekst_1\t1\n");
    EXPECT_EQ(ReadAll(dir.filePath("punkty.h")), expected);
}

TEST(CVitrel2Doc_ProjectTest, DefinitionsExportThatCannotBeWrittenSaysSo)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("punkty.h"));   // a folder where the file should go
    CVitrel2Doc doc;
    doc.AllocBaza();
    ScriptedPrompt prompt;
    EXPECT_EQ(doc.WriteDefinitions(dir.filePath("p.v2p")), 0);
    EXPECT_EQ(prompt.Texts(), QStringList{"Błąd przy otwieraniu pliku opisu punktów!!!"});
}

// ---- New, open, save -------------------------------------------------------------------------

TEST(CVitrel2Doc_ProjectTest, FirstDocumentOpensTheLastProject)
{
    QTemporaryDir dir;
    const QString project = dir.filePath("Kotłownia/k.v2p");
    ASSERT_TRUE(WriteFile(project, Fixture().Build()));
    ASSERT_TRUE(WriteFile(Paths::Resolve(CVitrel2Doc::LastProjectFile()), Cp1250::Encode(project) + "\r\n"));

    CVitrel2Doc doc;
    HandOffs calls(doc);
    ASSERT_EQ(doc.OnNewDocument(), 1);
    EXPECT_EQ(doc.GetPathName(), project);
    EXPECT_FALSE(doc.IsUntitled());
    EXPECT_EQ(doc.GetPointCnt(), 3);
    EXPECT_EQ(doc.GetRefreshCountdown(), 5);
    EXPECT_EQ(doc.GetValue(0), BRAK_WARTOSCI);
    EXPECT_EQ(RecentProjects::List().value(0), project);
    // After the tables made for the reading (the network section lives on them), the path goes
    // to the sections, the journal between the alarms and the databases.
    const QStringList names = calls.Names();
    const QStringList afterTables = names.mid(names.lastIndexOf("network.Reset") + 1);
    EXPECT_EQ(afterTables, (QStringList{"screens.LoadScreenList", "reports.Load", "alarms.Load",
                                        "databases.Load", "screens.OpenScreen", "scripts.Load"}));
    ASSERT_TRUE(calls.Find("alarms.Load") && calls.Find("databases.Load"));
    EXPECT_EQ(calls.Find("alarms.Load")->journal, "");
    EXPECT_EQ(calls.Find("databases.Load")->journal, dir.filePath("Kotłownia"));
    EXPECT_EQ(doc.GetJournal().GetFolder(), dir.filePath("Kotłownia"));

    // A later new project is an empty one called "Nowy".
    doc.OnNewDocument();
    EXPECT_EQ(doc.GetPathName(), "Nowy");
    EXPECT_EQ(doc.GetPointCnt(), 0);
    EXPECT_EQ(doc.GetJournal().GetFolder(), "");
}

TEST(CVitrel2Doc_ProjectTest, FirstDocumentFallsBackToTheDefaultProject)
{
    QTemporaryDir dir;
    const QString damaged = dir.filePath("zly.v2p");
    ASSERT_TRUE(WriteFile(damaged, Fixture().Build().left(100)));
    const QString lastFile = Paths::Resolve(CVitrel2Doc::LastProjectFile());
    const QString defaultPath = Paths::Join(Paths::ProgramHome(), "Nowy/Nowy.v2p");
    const std::pair<std::string, QByteArray> cases[] = {
        {"no last-project file", QByteArray()},
        {"empty last-project file", QByteArray("")},
        {"missing project", Cp1250::Encode(dir.filePath("brak.v2p")) + "\n"},
        {"damaged project", Cp1250::Encode(damaged) + "\n"},
    };
    for (const auto& [what, contents] : cases) {
        QFile::remove(lastFile);
        if (!contents.isNull())
            ASSERT_TRUE(WriteFile(lastFile, contents));
        CVitrel2Doc doc;
        ASSERT_EQ(doc.OnNewDocument(), 1) << what;
        EXPECT_EQ(doc.GetPathName(), defaultPath) << what;
        EXPECT_TRUE(doc.IsUntitled()) << what;
        EXPECT_EQ(doc.GetPointCnt(), 0) << what;
        EXPECT_TRUE(QFileInfo(Paths::Join(Paths::ProgramHome(), "Nowy")).isDir());
        EXPECT_FALSE(QFile::exists(defaultPath)) << what;   // nothing written until saved
        EXPECT_NE(RecentProjects::List().value(0), defaultPath);
    }
    QFile::remove(lastFile);
}

TEST(CVitrel2Doc_ProjectTest, NoDefaultProjectFolderMeansNoStart)
{
    QTemporaryDir dir;
    const QString home = Paths::ProgramHome();
    ASSERT_TRUE(WriteFile(dir.filePath("dom"), "plik, nie katalog"));
    Paths::SetProgramHomeForTests(dir.filePath("dom"));
    CVitrel2Doc doc;
    ScriptedPrompt prompt;
    EXPECT_EQ(doc.OnNewDocument(), 0);
    EXPECT_TRUE(prompt.Saw("Nie mogę utworzyć katalogu: "));
    Paths::SetProgramHomeForTests(home);
}

// The last-project file and the default project live in the user's data folder, never beside the
// program, even a writable one: there a build folder shared by two users gave one of them the
// other's project. An old last-project file beside the program is not read.
TEST(CVitrel2Doc_ProjectTest, PerUserFilesLiveInTheUsersDataFolder)
{
    QTemporaryDir data;
    QTemporaryDir userHome;
    QTemporaryDir projects;
    const QByteArray savedData = qgetenv("XDG_DATA_HOME");
    const QByteArray savedHome = qgetenv("HOME");
    const QString savedOverride = Paths::ProgramHome();
    Paths::SetProgramHomeForTests(QString());
    qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
    qputenv("HOME", QFile::encodeName(userHome.path()));
    const QString userFolder = data.path() + "/Vitrel2";

    // Someone else's project, named by a last-project file beside the program.
    const QString others = projects.filePath("cudzy.v2p");
    ASSERT_TRUE(WriteFile(others, Fixture().Build()));
    const QString beside = Paths::Join(Paths::ProgramFolder(), QFileInfo(CVitrel2Doc::LastProjectFile()).fileName());
    ASSERT_TRUE(QFileInfo(Paths::ProgramFolder()).isWritable());
    QFile besideFile(beside);
    const bool hadBeside = besideFile.exists();
    QByteArray besideBefore;
    if (hadBeside && besideFile.open(QIODevice::ReadOnly)) {
        besideBefore = besideFile.readAll();
        besideFile.close();
    }
    const QByteArray besideText = Cp1250::Encode(others) + "\n";
    ASSERT_TRUE(WriteFile(beside, besideText));

    EXPECT_EQ(QFileInfo(CVitrel2Doc::LastProjectFile()).path(), userFolder);
    {
        CVitrel2Doc doc;
        ASSERT_EQ(doc.OnNewDocument(), 1);
        EXPECT_EQ(doc.GetPathName(), Paths::Join(userFolder, "Nowy/Nowy.v2p"));
        EXPECT_TRUE(QFileInfo(Paths::Join(userFolder, "Nowy")).isDir());
        EXPECT_TRUE(doc.IsUntitled());
    }
    // Opening a project names it in the user's file; the one beside the program stays as it was.
    {
        CVitrel2Doc doc;
        ASSERT_EQ(doc.OnOpenDocument(others), 1);
    }
    EXPECT_EQ(ReadAll(Paths::Join(userFolder, QFileInfo(beside).fileName())).trimmed(), Cp1250::Encode(others));
    EXPECT_EQ(ReadAll(beside), besideText);

    if (hadBeside)
        WriteFile(beside, besideBefore);
    else
        QFile::remove(beside);
    if (savedData.isNull())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", savedData);
    qputenv("HOME", savedHome);
    Paths::SetProgramHomeForTests(savedOverride);
}

TEST(CVitrel2Doc_ProjectTest, NewProjectResetsTheSectionsInOrder)
{
    CVitrel2Doc doc;
    StartDocument(doc);
    doc.SetModifiedFlag();
    Tav_Akcja help;
    doc.GetDefaults().SetHelpAction(&help);
    HandOffs calls(doc);
    ASSERT_EQ(doc.OnNewDocument(), 1);
    // The sections in their order, the defaults last (they lose their help action after the
    // scripts), then the network section again with the new tables.
    EXPECT_EQ(calls.Names(), (QStringList{"screens.Reset", "reports.Reset", "alarms.Reset",
                                          "network.Reset", "databases.Reset", "scripts.Reset", "network.Reset"}));
    std::vector<bool> helpAtCall;
    for (const HandOffs::Call& c : calls.log)
        helpAtCall.push_back(c.help);
    EXPECT_EQ(helpAtCall, (std::vector<bool>{true, true, true, true, true, true, false}));
    EXPECT_FALSE(doc.GetDefaults().HasHelpAction());
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.IsRunTime(), 0);
}

// Once, after the reading: a section that reads a damaged file tells it and keeps its copy once.
TEST(CVitrel2Doc_ProjectTest, OpenHandsThePathOverOnceAfterReading)
{
    QTemporaryDir dir;
    const QString project = dir.filePath("k.v2p");
    ASSERT_TRUE(WriteFile(project, Fixture().Build()));
    CVitrel2Doc doc;
    StartDocument(doc);
    int deselected = 0;
    doc.SetViewHooks({[&] { ++deselected; }, nullptr});
    HandOffs calls(doc);
    // The journal is taken elsewhere at each script load: only a hand-off after it brings it back.
    calls.probe = [&](const QString& call) {
        if (call == "scripts.Load")
            doc.GetJournal().SetPath(dir.filePath("gdzie/indziej.v2p"));
    };
    ASSERT_EQ(doc.OnOpenDocument(project), 1);
    // After the reading (the tables made for it reset the network section).
    const QStringList handOff{"screens.LoadScreenList", "reports.Load", "alarms.Load",
                              "scripts.Load", "databases.Load"};
    EXPECT_EQ(calls.Names(), QStringList{"network.Reset"} + handOff + QStringList{"screens.OpenScreen"});
    ASSERT_TRUE(calls.Find("databases.Load", 0));
    EXPECT_EQ(calls.Find("databases.Load", 0)->journal, dir.path());
    EXPECT_EQ(doc.GetJournal().GetFolder(), dir.path());
    EXPECT_EQ(deselected, 1);
    EXPECT_EQ(doc.GetPointCnt(), 3);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(ReadAll(Paths::Resolve(CVitrel2Doc::LastProjectFile())), Cp1250::Encode(project) + "\n");
    EXPECT_EQ(RecentProjects::List().value(0), project);
}

TEST(CVitrel2Doc_ProjectTest, FailedOpenLeavesAnEmptyNewProject)
{
    QTemporaryDir dir;
    const QString good = dir.filePath("dobry.v2p");
    const QString bad = dir.filePath("zly.v2p");
    ASSERT_TRUE(WriteFile(good, Fixture().Build()));
    Fixture damaged;
    damaged.groups = 500;
    ASSERT_TRUE(WriteFile(bad, damaged.Build()));
    CVitrel2Doc doc;
    StartDocument(doc);
    ASSERT_EQ(doc.OnOpenDocument(good), 1);
    ScriptedPrompt prompt;
    EXPECT_EQ(doc.OnOpenDocument(bad), 0);
    EXPECT_TRUE(prompt.Saw(bad));
    EXPECT_EQ(doc.GetPathName(), "Nowy");
    EXPECT_EQ(doc.GetPointCnt(), 0);
    EXPECT_EQ(doc.GetGroupCnt(), 0);
    EXPECT_TRUE(doc.GetLogIn().HasNoUsers());
    EXPECT_EQ(ReadAll(Paths::Resolve(CVitrel2Doc::LastProjectFile())), Cp1250::Encode(good) + "\n");
}

TEST(CVitrel2Doc_ProjectTest, SaveWritesProjectExportSectionsAndLastProject)
{
    QTemporaryDir dir;
    const QString project = dir.filePath("k.v2p");
    ASSERT_TRUE(WriteFile(project, Fixture().Build()));
    CVitrel2Doc doc;
    StartDocument(doc);
    ASSERT_EQ(doc.OnOpenDocument(project), 1);
    doc.GetPoint(0)->name = "Zapisany";
    doc.SetModifiedFlag();
    const QString lastFile = Paths::Resolve(CVitrel2Doc::LastProjectFile());
    QFile::remove(lastFile);
    ASSERT_FALSE(QFile::exists(dir.filePath("punkty.h")));
    // What is on disk at each section's save: the project file, "punkty.h", the last project.
    HandOffs calls(doc);
    QStringList onDisk;
    calls.probe = [&](const QString&) {
        onDisk << QStringLiteral("%1%2%3")
                      .arg(ReadAll(project).contains("Zapisany\n") ? 'p' : '-')
                      .arg(QFile::exists(dir.filePath("punkty.h")) ? 'h' : '-')
                      .arg(QFile::exists(lastFile) ? 'c' : '-');
    };
    ASSERT_EQ(doc.SaveProject(), 1);
    EXPECT_EQ(calls.Names(), (QStringList{"reports.Save", "alarms.Save", "scripts.Save",
                                          "screens.SaveScreen", "databases.Save"}));
    // The project file and the export before the sections, the last project after them.
    EXPECT_EQ(onDisk, QStringList(5, "ph-"));
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(ReadAll(Paths::Resolve(CVitrel2Doc::LastProjectFile())), Cp1250::Encode(project) + "\r\n");
    EXPECT_TRUE(QFile::exists(dir.filePath("punkty.h")));
    CVitrel2Doc again;
    ASSERT_EQ(Read(again, ReadAll(project)), 1);
    EXPECT_EQ(Write(again), ReadAll(project).replace(Cp1250::Encode("\nk.v2p\n"), Cp1250::Encode("\n\n")));
}

TEST(CVitrel2Doc_ProjectTest, LastProjectFileThatCannotBeWrittenDoesNotFailTheSave)
{
    QTemporaryDir dir;
    const QString project = dir.filePath("k.v2p");
    ASSERT_TRUE(WriteFile(project, Fixture().Build()));
    CVitrel2Doc doc;
    StartDocument(doc);
    ASSERT_EQ(doc.OnOpenDocument(project), 1);
    const QString lastFile = Paths::Resolve(CVitrel2Doc::LastProjectFile());
    QFile::remove(lastFile);
    ASSERT_TRUE(QDir().mkdir(lastFile));   // a folder in its place
    doc.SetModifiedFlag();
    EXPECT_EQ(doc.SaveProject(), 1);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_TRUE(QFile::exists(dir.filePath("punkty.h")));
    ASSERT_TRUE(QDir().rmdir(lastFile));
}

TEST(CVitrel2Doc_ProjectTest, SaveAsMovesTheSectionsFirst)
{
    QTemporaryDir dir;
    const QString oldProject = dir.filePath("stary/k.v2p");
    ASSERT_TRUE(WriteFile(oldProject, Fixture().Build()));
    // An alarm file with no definitions and no groups, as the alarm section writes it.
    const QByteArray alarms("\x60\x79\xFE\xFF\x65\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 20);
    ASSERT_TRUE(WriteFile(dir.filePath("stary/Alarmy/alarmy.arc"), alarms));
    ASSERT_TRUE(WriteFile(dir.filePath("stary/OBRAZY/o0.obr"), kProjectTestScreen));
    ASSERT_TRUE(WriteFile(dir.filePath("stary/BMP/tlo.bmp"), "BM"));
    CVitrel2Doc doc;
    StartDocument(doc);
    ASSERT_EQ(doc.OnOpenDocument(oldProject), 1);

    const QString newProject = dir.filePath("nowy/kopia.v2p");
    QDir().mkpath(dir.filePath("nowy"));
    SaveAs dialog(dir.filePath("nowy/kopia.txt"));   // the extension becomes ".v2p"
    HandOffs calls(doc);
    QStringList written;   // whether the new project file exists at each call
    calls.probe = [&](const QString&) { written << (QFile::exists(newProject) ? "tak" : "nie"); };
    ASSERT_EQ(doc.DoSave(QString()), 1);
    EXPECT_EQ(dialog.proposed, QStringList{oldProject});
    // Every section moves before anything is written, the journal between scripts and databases.
    EXPECT_EQ(calls.Names().mid(0, 6),
              (QStringList{"screens.CopyOnSaveAs", "reports.SetPath", "alarms.SetPath",
                           "scripts.SetPath", "databases.SetPath", "reports.Save"}));
    EXPECT_EQ(written.mid(0, 6), (QStringList{"nie", "nie", "nie", "nie", "nie", "tak"}));
    ASSERT_TRUE(calls.Find("scripts.SetPath") && calls.Find("databases.SetPath"));
    EXPECT_EQ(calls.Find("scripts.SetPath")->journal, dir.filePath("stary"));
    EXPECT_EQ(calls.Find("databases.SetPath")->journal, dir.filePath("nowy"));
    EXPECT_EQ(doc.GetPathName(), newProject);
    EXPECT_EQ(doc.GetTitle(), "kopia.v2p");
    EXPECT_TRUE(QFile::exists(newProject));
    EXPECT_EQ(ReadAll(Paths::Resolve(dir.filePath("nowy/ALARMY/alarmy.arc"))), alarms);
    EXPECT_EQ(ReadAll(Paths::Resolve(dir.filePath("nowy/OBRAZY/o0.obr"))), kProjectTestScreen);
    EXPECT_EQ(ReadAll(Paths::Resolve(dir.filePath("nowy/BMP/tlo.bmp"))), "BM");
    EXPECT_EQ(doc.GetJournal().GetFolder(), dir.filePath("nowy"));
    EXPECT_EQ(RecentProjects::List().value(0), newProject);

    // A later plain save moves nothing.
    calls.Clear();
    ASSERT_EQ(doc.SaveProject(), 1);
    EXPECT_FALSE(calls.Names().contains("reports.SetPath"));
    EXPECT_TRUE(calls.Names().contains("reports.Save"));
    EXPECT_EQ(dialog.proposed.size(), 1);
}

TEST(CVitrel2Doc_ProjectTest, SaveAsBesideTheOldFileKeepsScreensAndBitmaps)
{
    QTemporaryDir dir;
    const QString oldProject = dir.filePath("k.v2p");
    ASSERT_TRUE(WriteFile(oldProject, Fixture().Build()));
    ASSERT_TRUE(WriteFile(dir.filePath("OBRAZY/o0.obr"), kProjectTestScreen));
    ASSERT_TRUE(WriteFile(dir.filePath("BMP/tlo.bmp"), "BM"));
    CVitrel2Doc doc;
    StartDocument(doc);
    ASSERT_EQ(doc.OnOpenDocument(oldProject), 1);
    SaveAs dialog(dir.filePath("druga.v2p"));   // same folder, another name
    ScriptedPrompt prompt;
    ASSERT_EQ(doc.DoSave(QString()), 1);
    EXPECT_TRUE(prompt.Texts().isEmpty());
    EXPECT_EQ(ReadAll(dir.filePath("OBRAZY/o0.obr")), kProjectTestScreen);
    EXPECT_EQ(ReadAll(dir.filePath("BMP/tlo.bmp")), "BM");
}

TEST(CVitrel2Doc_ProjectTest, FailedSaveAsLeavesTheSectionsWithTheOpenProject)
{
    QTemporaryDir dir;
    const QString oldProject = dir.filePath("stary/k.v2p");
    ASSERT_TRUE(WriteFile(oldProject, Fixture().Build()));
    ASSERT_TRUE(WriteFile(dir.filePath("stary/OBRAZY/o0.obr"), kProjectTestScreen));
    // The chosen folder holds another project's screens.
    ASSERT_TRUE(WriteFile(dir.filePath("inny/OBRAZY/o0.obr"), "OBCA 0"));
    ASSERT_TRUE(WriteFile(dir.filePath("inny/OBRAZY/o1.obr"), "OBCA 1"));
    CVitrel2Doc doc;
    StartDocument(doc);
    ASSERT_EQ(doc.OnOpenDocument(oldProject), 1);
    doc.SetModifiedFlag();
    ASSERT_TRUE(QDir().mkpath(dir.filePath("inny/kopia.v2p")));   // a folder where the file should go
    SaveAs dialog(dir.filePath("inny/kopia.v2p"));
    ScriptedPrompt prompt;
    EXPECT_EQ(doc.DoSave(QString()), 0);
    EXPECT_EQ(prompt.Texts(), QStringList{"Błąd przy zapisie projektu\n" + dir.filePath("inny/kopia.v2p")});
    EXPECT_EQ(doc.GetPathName(), oldProject);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(doc.GetScreens().GetProjectPath(), oldProject);
    EXPECT_EQ(doc.GetJournal().GetFolder(), dir.filePath("stary"));
    // Nothing of the other folder comes into the open project's folder.
    EXPECT_EQ(ReadAll(dir.filePath("stary/OBRAZY/o0.obr")), kProjectTestScreen);
    EXPECT_FALSE(QFile::exists(dir.filePath("stary/OBRAZY/o1.obr")));
}

TEST(CVitrel2Doc_ProjectTest, ProjectNeverSavedGoesThroughSaveAs)
{
    QTemporaryDir dir;
    CVitrel2Doc doc;
    StartDocument(doc);
    {
        SaveAs cancel{QString()};
        EXPECT_EQ(doc.SaveProject(), 0);
        EXPECT_EQ(cancel.proposed, QStringList{"Nowy.v2p"});
        EXPECT_EQ(doc.SaveProjectFile(), 0);
    }
    SaveAs dialog(dir.filePath("pierwszy"));
    ASSERT_EQ(doc.SaveProject(), 1);
    EXPECT_EQ(doc.GetPathName(), dir.filePath("pierwszy.v2p"));
    EXPECT_FALSE(doc.IsUntitled());
    EXPECT_TRUE(QFile::exists(dir.filePath("pierwszy.v2p")));
    EXPECT_EQ(doc.SaveProjectFile(), 1);
    EXPECT_EQ(dialog.proposed.size(), 1);
}

TEST(CVitrel2Doc_ProjectTest, FailedSaveKeepsTheOldFileAndTheModifiedFlag)
{
    QTemporaryDir dir;
    // A name so long that no temporary file can be made beside it.
    const QString project = dir.filePath(QString(246, QLatin1Char('p')) + ".v2p");
    ASSERT_TRUE(WriteFile(project, Fixture().Build()));
    CVitrel2Doc doc;
    StartDocument(doc);
    ASSERT_EQ(doc.OnOpenDocument(project), 1);
    const QByteArray lastBefore = ReadAll(Paths::Resolve(CVitrel2Doc::LastProjectFile()));
    QFile::remove(Paths::Resolve(CVitrel2Doc::LastProjectFile()));
    doc.GetPoint(0)->name = "Zmieniony";
    doc.SetModifiedFlag();
    ScriptedPrompt prompt;
    EXPECT_EQ(doc.SaveProject(), 0);
    EXPECT_EQ(prompt.Texts(), QStringList{"Błąd przy zapisie projektu\n" + project});
    EXPECT_EQ(ReadAll(project), Fixture().Build());
    EXPECT_TRUE(doc.IsModified());
    EXPECT_FALSE(QFile::exists(dir.filePath("punkty.h")));
    EXPECT_FALSE(QFile::exists(Paths::Resolve(CVitrel2Doc::LastProjectFile())));
    EXPECT_FALSE(lastBefore.isEmpty());
}

TEST(CVitrel2Doc_ProjectTest, ProjectFileAloneOverTheCurrentPath)
{
    QTemporaryDir dir;
    const QString project = dir.filePath("k.v2p");
    ASSERT_TRUE(WriteFile(project, Fixture().Build()));
    CVitrel2Doc doc;
    StartDocument(doc);
    ASSERT_EQ(doc.OnOpenDocument(project), 1);
    doc.GetPoint(2)->name = "Nowa";
    HandOffs calls(doc);
    ASSERT_EQ(doc.SaveProjectFile(), 1);
    EXPECT_TRUE(calls.Names().isEmpty());   // no section writes its files
    CVitrel2Doc again;
    ASSERT_EQ(Read(again, ReadAll(project)), 1);
    EXPECT_EQ(again.GetPoint(2)->name, "Nowa");
    EXPECT_TRUE(ReadAll(dir.filePath("punkty.h")).contains("#define Nowa 2\n"));

    // "punkty.h" that cannot be written: the project file is, and the save says it failed.
    ASSERT_TRUE(QFile::remove(dir.filePath("punkty.h")));
    ASSERT_TRUE(QDir(dir.path()).mkdir("punkty.h"));
    doc.GetPoint(2)->name = "Trzecia";
    {
        ScriptedPrompt prompt;
        EXPECT_EQ(doc.SaveProjectFile(), 0);
        EXPECT_EQ(prompt.Texts(), (QStringList{"Błąd przy otwieraniu pliku opisu punktów!!!",
                                               "Błąd przy zapisie projektu !!!"}));
    }
    ASSERT_EQ(Read(again, ReadAll(project)), 1);
    EXPECT_EQ(again.GetPoint(2)->name, "Trzecia");

    // A project file that cannot be written is left as it was.
    const QString longName = dir.filePath(QString(246, QLatin1Char('q')) + ".v2p");
    ASSERT_TRUE(WriteFile(longName, Fixture().Build()));
    ASSERT_EQ(doc.OnOpenDocument(longName), 1);
    doc.GetPoint(0)->name = "Inna";
    ScriptedPrompt prompt;
    EXPECT_EQ(doc.SaveProjectFile(), 0);
    ASSERT_EQ(prompt.Texts().size(), 1);
    EXPECT_TRUE(prompt.Texts()[0] == "Błąd przy otwieraniu projektu do zapisu!!!"
                || prompt.Texts()[0] == "Błąd przy zapisie projektu !!!");
    EXPECT_EQ(ReadAll(longName), Fixture().Build());
}

TEST(CVitrel2Doc_ProjectTest, SaveModifiedAsksWithThePathName)
{
    QTemporaryDir dir;
    struct Case {
        int answer;
        int result;
        bool saved;
    };
    const Case cases[] = {{Prompt::AnswerYes, 1, true}, {Prompt::AnswerNo, 1, false}, {Prompt::AnswerCancel, 0, false}};
    for (const Case& c : cases) {
        const QString project = dir.filePath(QStringLiteral("p%1.v2p").arg(c.answer));
        ASSERT_TRUE(WriteFile(project, Fixture().Build()));
        CVitrel2Doc doc;
        StartDocument(doc);
        ASSERT_EQ(doc.OnOpenDocument(project), 1);
        EXPECT_EQ(doc.SaveModified(), 1);   // nothing to ask
        doc.SetModifiedFlag();
        ScriptedPrompt prompt;
        prompt.Queue(c.answer);
        EXPECT_EQ(doc.CanCloseFrame(), c.result);
        ASSERT_EQ(prompt.Texts().size(), 1);
        EXPECT_EQ(prompt.Texts()[0], "Zapisać zmiany do Projektu: " + project);
        EXPECT_EQ(prompt.Requests()[0].style & 0x0F, unsigned(Prompt::YesNoCancel));
        EXPECT_EQ(doc.IsModified(), !c.saved);
    }
}

TEST(CVitrel2Doc_ProjectTest, RecentListKeepsTenLatestFirst)
{
    for (int i = 0; i < 12; ++i)
        RecentProjects::Add(QStringLiteral("/p/%1.v2p").arg(i));
    RecentProjects::Add("/p/5.v2p");
    const QStringList list = RecentProjects::List();
    ASSERT_EQ(list.size(), 10);
    EXPECT_EQ(list[0], "/p/5.v2p");
    EXPECT_EQ(list[1], "/p/11.v2p");
    EXPECT_EQ(list.count("/p/5.v2p"), 1);
    EXPECT_FALSE(list.contains("/p/1.v2p"));
    RecentProjects::Remove("/p/5.v2p");
    EXPECT_EQ(RecentProjects::List().value(0), "/p/11.v2p");
}

TEST(CVitrel2Doc_ProjectTest, JournalFollowsTheOptionAndTheProjectFolder)
{
    QTemporaryDir dir;
    const QString project = dir.filePath("k.v2p");
    Fixture f;
    ASSERT_TRUE(WriteFile(project, f.Build()));   // journal option on in the users record
    CVitrel2Doc doc;
    StartDocument(doc);
    doc.WriteJournal("bez projektu");   // no project folder: nothing, nowhere
    ASSERT_EQ(doc.OnOpenDocument(project), 1);
    ASSERT_EQ(doc.GetLogIn().IsJournalOn(), 1);
    doc.WriteJournal("Początek programu");
    const QByteArray journal = ReadAll(dir.filePath("dziennik.txt"));
    EXPECT_TRUE(journal.endsWith(Cp1250::Encode("   - Początek programu\r\n")));
    doc.GetLogIn().SetJournalOn(0);
    doc.WriteJournal("nie");
    EXPECT_EQ(ReadAll(dir.filePath("dziennik.txt")), journal);
}

TEST(CVitrel2Doc_ProjectTest, ScaleForPrint)
{
    CVitrel2Doc doc;
    doc.SetPrintScale(1.5, 10, 20);
    int x = 7, y = -3;
    doc.ScaleForPrint(x, y);
    EXPECT_EQ(x, 20);   // 10.5 truncated + 10
    EXPECT_EQ(y, 16);   // -4.5 truncated + 20

    // A point far off the screen, or a scale far above a page's, lands on the print's range.
    doc.SetPrintScale(4000.0, 10, 20);
    x = 1000000;
    y = INT_MIN;
    doc.ScaleForPrint(x, y);
    EXPECT_EQ(x, PrintMapping::kMaxMapped);
    EXPECT_EQ(y, -PrintMapping::kMaxMapped);
}

// ---- Users in the project file --------------------------------------------------------------

// The fixture's project with its one user record replaced by these users' records.
QByteArray WithUsers(const std::vector<QString>& passwords)
{
    const QByteArray one = ByteFixture().i32(1).line("Jan").line("abc").i32(5).i32(0).bytes;
    QByteArray bytes = Fixture().Build();
    const qsizetype at = bytes.indexOf(one);
    if (at < 0 || bytes.indexOf(one, at + 1) >= 0)
        return {};
    ByteFixture users;
    users.i32(int32_t(passwords.size()));
    for (size_t i = 0; i < passwords.size(); ++i)
        users.line(QStringLiteral("u%1").arg(i)).line(passwords[i]).i32(int32_t(i % 5)).i32(0);
    return bytes.replace(at, one.size(), users.bytes);
}

TEST(CVitrel2Doc_ProjectTest, ManyUsersOpenAndSaveWithoutHashing)
{
    const QString current = PasswordHash::Make("c");
    const QString old = PasswordHash::MakePbkdf2("p", QByteArray(16, 's'), PasswordHash::kPbkdf2Iterations);
    std::vector<QString> passwords;
    for (int i = 0; i < 200; ++i)
        passwords.push_back(i == 7 ? QStringLiteral("plain") : i % 2 ? current : old);
    const QByteArray bytes = WithUsers(passwords);
    ASSERT_FALSE(bytes.isEmpty()) << "the fixture's users record was not found";

    const auto beforeOpen = PasswordHash::Derivations();
    CVitrel2Doc first;
    ASSERT_EQ(Read(first, bytes), 1);
    EXPECT_EQ(first.GetLogIn().GetUsers().Count(), 200);
    EXPECT_EQ(first.GetPointCnt(), 3);   // the reading went on past the users
    EXPECT_EQ(first.GetGroupCnt(), 2);
    EXPECT_EQ(PasswordHash::Derivations(), beforeOpen);

    // The save hashes only the plain passwords: one user's and the administrator's.
    const QByteArray written = Write(first);
    EXPECT_EQ(PasswordHash::Derivations(), beforeOpen + 2);
    EXPECT_FALSE(written.contains("\nplain\n"));
    EXPECT_FALSE(written.contains("\ntajne\n"));

    const auto beforeSecond = PasswordHash::Derivations();
    CVitrel2Doc second;
    ASSERT_EQ(Read(second, written), 1);
    EXPECT_EQ(Write(second), written);
    EXPECT_EQ(PasswordHash::Derivations(), beforeSecond);
    EXPECT_TRUE(second.GetLogIn().Login("plain", "u7"));
    EXPECT_TRUE(second.GetLogIn().Login("p", "u0"));
    EXPECT_TRUE(second.GetLogIn().Login("tajne", "Szef"));
}

// The plain passwords of an opened file are hashed on worker threads once the window is back
// from the opening; the save then hashes nothing and writes none of them.
TEST(CVitrel2Doc_ProjectTest, PlainPasswordsAreHashedAfterOpeningNotAtTheSave)
{
    const QByteArray bytes = WithUsers({"plain0", "plain1", "plain2", "plain3", "plain4"});
    ASSERT_FALSE(bytes.isEmpty());
    QTemporaryDir dir;
    const QString project = dir.filePath("Stary.v2p");
    ASSERT_TRUE(WriteFile(project, bytes));
    CVitrel2Doc doc;
    StartDocument(doc);
    ScriptedPrompt prompt;
    const auto beforeOpen = PasswordHash::Derivations();
    ASSERT_EQ(doc.OnOpenDocument(project), 1);
    EXPECT_EQ(PasswordHash::Derivations(), beforeOpen);
    EXPECT_EQ(doc.GetLogIn().PasswordsToSeal(), 6);   // five users and the administrator
    for (int i = 0; i < 3000 && doc.GetLogIn().PasswordsToSeal() > 0; ++i) {
        QCoreApplication::processEvents();
        PasswordSealer::WaitForMore(PasswordSealer::Finished(), std::chrono::milliseconds(20));
    }
    ASSERT_EQ(doc.GetLogIn().PasswordsToSeal(), 0);

    const auto beforeSave = PasswordHash::Derivations();
    ASSERT_EQ(doc.SaveProject(), 1);
    EXPECT_EQ(PasswordHash::Derivations(), beforeSave);
    const QByteArray saved = ReadAll(project);
    EXPECT_FALSE(saved.contains("\nplain"));
    EXPECT_FALSE(saved.contains("\ntajne\n"));
    EXPECT_EQ(saved.count("\n$argon2id$"), 6);
}

// A save that comes before the hashes are done waits for them; nothing plain is written.
TEST(CVitrel2Doc_ProjectTest, ASaveRightAfterOpeningWritesNoPlainPassword)
{
    const QByteArray bytes = WithUsers({"plain0", "plain1", "plain2"});
    ASSERT_FALSE(bytes.isEmpty());
    QTemporaryDir dir;
    const QString project = dir.filePath("Stary.v2p");
    ASSERT_TRUE(WriteFile(project, bytes));
    CVitrel2Doc doc;
    StartDocument(doc);
    ScriptedPrompt prompt;
    ASSERT_EQ(doc.OnOpenDocument(project), 1);
    ASSERT_EQ(doc.SaveProjectFile(), 1);
    const QByteArray saved = ReadAll(project);
    EXPECT_FALSE(saved.contains("\nplain"));
    EXPECT_FALSE(saved.contains("\ntajne\n"));
    EXPECT_EQ(saved.count("\n$argon2id$"), 4);
    CVitrel2Doc again;
    StartDocument(again);
    ASSERT_EQ(again.OnOpenDocument(project), 1);
    EXPECT_TRUE(again.GetLogIn().Login("plain2", "u2"));
    EXPECT_TRUE(again.GetLogIn().Login("tajne", "Szef"));
}

// A plain administrator's password in the settings is nothing new of the project: opening and
// running hash nothing (every start would hash it again, for nothing is saved); a save does.
TEST(CVitrel2Doc_ProjectTest, APlainSettingsPasswordIsHashedOnlyBySave)
{
    SettingsStore::WriteString(TpLogIn::kSettingsSection, TpLogIn::kAdminPasswordKey, "tajne");
    QTemporaryDir dir;
    const auto before = PasswordHash::Derivations();
    {
        CVitrel2Doc doc;
        StartDocument(doc);
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 300)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_EQ(PasswordHash::Derivations(), before);
        EXPECT_EQ(doc.GetLogIn().PasswordsToSeal(), 1);

        SaveAs answer(dir.filePath("Ustawienia.v2p"));
        ASSERT_EQ(doc.SaveProject(), 1);
        EXPECT_EQ(doc.GetLogIn().PasswordsToSeal(), 0);
        const QByteArray saved = ReadAll(dir.filePath("Ustawienia.v2p"));
        EXPECT_FALSE(saved.contains("\ntajne\n"));
        EXPECT_EQ(saved.count("\n$argon2id$"), 1);
    }
    SettingsStore::Remove(TpLogIn::kSettingsSection, TpLogIn::kAdminPasswordKey);
}

TEST(CVitrel2Doc_ProjectTest, ANewProjectsFirstSaveHashesNothing)
{
    QTemporaryDir dir;
    CVitrel2Doc doc;
    StartDocument(doc);
    SaveAs answer(dir.filePath("Pierwszy.v2p"));
    const auto before = PasswordHash::Derivations();
    ASSERT_EQ(doc.SaveProject(), 1);
    EXPECT_EQ(PasswordHash::Derivations(), before);
    EXPECT_FALSE(ReadAll(dir.filePath("Pierwszy.v2p")).contains("\nKESTO\nKESTO\n"));
    EXPECT_TRUE(doc.GetLogIn().Login("KESTO", "KESTO"));
}

TEST(CVitrel2Doc_ProjectTest, NegativeUserCountOpensWithoutUsers)
{
    Fixture f;
    f.users = -1;
    CVitrel2Doc doc;
    ASSERT_EQ(Read(doc, f.Build()), 1);
    EXPECT_TRUE(doc.GetLogIn().HasNoUsers());
    EXPECT_EQ(doc.GetLogIn().IsLoggedIn(), 0);
    EXPECT_EQ(doc.GetLogIn().GetAdminName(), "Szef");
    EXPECT_EQ(doc.GetTextLists().GetNextId(), 3);   // the sections after the users were read
    EXPECT_EQ(doc.GetGroupCnt(), 2);
}

TEST(CVitrel2Doc_ProjectTest, CostlyPasswordHashDoesNotStopTheProject)
{
    const QString hostile = PasswordHash::MakePbkdf2("x", QByteArray(16, 's'), 1)
                                .replace(QStringLiteral("$1$"), QStringLiteral("$10000000$"));
    const QByteArray bytes = WithUsers({hostile, "dobre"});
    ASSERT_FALSE(bytes.isEmpty());
    CVitrel2Doc doc;
    ASSERT_EQ(Read(doc, bytes), 1);
    EXPECT_EQ(doc.GetLogIn().AccountsWithDamagedPassword(), QStringList{"u0"});
    const auto before = PasswordHash::Derivations();
    EXPECT_FALSE(doc.GetLogIn().Login("x", "u0"));
    EXPECT_EQ(PasswordHash::Derivations(), before);
    EXPECT_TRUE(doc.GetLogIn().Login("dobre", "u1"));
}

} // namespace

// The archive section follows the project: opening reads "archiwum.arc" (a second record of a point
// skipped and told once, after the opening), saving writes it, save-as writes it beside the new
// file, a new project empties it.
TEST(CVitrel2Doc_ProjectTest, ArchivesFollowTheProject)
{
    QTemporaryDir dir;
    const QString project = dir.filePath("k.v2p");
    ASSERT_TRUE(WriteFile(project, Fixture().Build()));
    auto record = [](ByteFixture& b, int32_t point, const char* label) {
        b.i32(1).i32(0).i32(point).i32(-1).i32(3).i32(-1).i32(0).i32(0).i32(0).line(QString::fromUtf8(label)).i32(0);
    };
    ByteFixture arc;
    arc.i32(-1).i32(1).i32(1).i32(0).i32(3);
    record(arc, 0, "pierwszy");
    record(arc, 0, "drugi");
    record(arc, 1, "trzeci");
    ASSERT_TRUE(WriteFile(dir.filePath("ARCHIWUM/archiwum.arc"), arc.bytes));
    ByteFixture kept;
    kept.i32(-1).i32(1).i32(1).i32(0).i32(2);
    record(kept, 0, "pierwszy");
    record(kept, 1, "trzeci");

    CVitrel2Doc doc;
    StartDocument(doc);
    ScriptedPrompt prompts;
    ASSERT_EQ(doc.OnOpenDocument(project), 1);
    TpArchiw& archives = doc.GetArchives();
    ASSERT_TRUE(archives.HasRecords());
    EXPECT_EQ(archives.GetRecords()->Count(), 2);
    EXPECT_EQ(archives.FindRecord(0)->GetLabel(), "pierwszy");
    EXPECT_EQ(archives.GetDir(), dir.filePath("ARCHIWUM"));
    ASSERT_EQ(prompts.Texts().size(), 1);
    EXPECT_TRUE(prompts.Texts()[0].contains("Temp")) << prompts.Texts()[0].toStdString();

    ASSERT_EQ(doc.SaveProject(), 1);
    EXPECT_EQ(ReadAll(dir.filePath("ARCHIWUM/archiwum.arc")), kept.bytes);

    QDir().mkpath(dir.filePath("nowy"));
    SaveAs dialog(dir.filePath("nowy/kopia.v2p"));
    ASSERT_EQ(doc.DoSave(QString()), 1);
    EXPECT_EQ(archives.GetDir(), dir.filePath("nowy/ARCHIWUM"));
    EXPECT_EQ(ReadAll(dir.filePath("nowy/ARCHIWUM/archiwum.arc")), kept.bytes);

    ASSERT_EQ(doc.OnNewDocument(), 1);
    EXPECT_FALSE(archives.HasRecords());
    EXPECT_EQ(prompts.Texts().size(), 1);
}

// "Zapisz" on a full disk: the project file stays whole (QSaveFile alone would put an empty one
// in its place and say nothing), the message comes once, and the project stays modified.
TEST(CVitrel2Doc_ProjectTest, SaveOnAFullDiskKeepsTheOldFileAndSaysSo)
{
    FullDisk disk(512 * 1024);
    if (!disk.Mounted())
        GTEST_SKIP() << disk.Why().toStdString();
    const QString project = disk.File(QStringLiteral("k.v2p"));
    ASSERT_TRUE(WriteFile(project, Fixture().Build()));
    CVitrel2Doc doc;
    StartDocument(doc);
    ASSERT_EQ(doc.OnOpenDocument(project), 1);
    doc.GetPoint(0)->name = "Zmieniony";
    doc.SetModifiedFlag();
    disk.LeaveFree(0);
    struct Case {
        const char* what;
        int (CVitrel2Doc::*save)();
        const char* message;
    };
    const Case cases[] = {{"Zapisz", &CVitrel2Doc::SaveProject, "Błąd przy zapisie projektu"},
                          {"the project file alone", &CVitrel2Doc::SaveProjectFile, "Błąd przy zapisie projektu !!!"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedPrompt prompt;
        EXPECT_EQ((doc.*c.save)(), 0);
        // One box; a whole save names the files that failed, the project file among them.
        ASSERT_EQ(prompt.Texts().size(), 1);
        const QString text = prompt.Texts()[0];
        EXPECT_EQ(text.section(QLatin1Char('\n'), 0, 0), QString::fromUtf8(c.message));
        if (c.save == &CVitrel2Doc::SaveProject)
            EXPECT_TRUE(text.contains(project)) << text.toStdString();
        EXPECT_EQ(ReadAll(project), Fixture().Build());
        EXPECT_TRUE(doc.IsModified());
    }
    disk.Empty();
    ASSERT_EQ(doc.SaveProject(), 1);
    EXPECT_TRUE(ReadAll(project).contains("Zmieniony\n"));
}

// The temporary files that a killed run left in the project's folder, its sections' folders and
// the dated folders go at the next opening of the project, by either way of opening. The user's
// own files stay, those named like a save's temporary among them (older versions' temporaries,
// which look just the same, stay too), and so do temporaries outside the folders the run writes.
TEST(CVitrel2Doc_ProjectTest, OpeningRemovesOnlyTheTemporariesOfAKilledRun)
{
    // Files a run writes through temporaries, in each kind of folder.
    const QStringList written{"k.v2p", "punkty.h", "OBRAZY/o0.obr", "obrazy/o1.OBR", "BAZA/bd.arc", "BAZA/Magazyn.db",
                              "RAPORTY/Dzienny.rpx", "ALARMY/alarmy.arc", "BMP/tlo.bmp", "PROGRAMY/punkty.war",
                              "ARCHIWUM/ROK_2026/MSC_12/DZN_17/p0.m15", "ARCHIWUM/ROK_2025/MSC_1/DZN_3/p2.m1",
                              "RAPORTY/ROK_2026/MSC_12/DZN_17/Zmiana6.rap", "CSV/ROK_2026/MSC_12/DZN_17/p1.csv"};
    const QStringList elsewhere{"INNE/o0.obr", "ARCHIWUM/STARE/p1.m15", "INNE/ROK_2026/MSC_12/DZN_17/p1.m15"};
    const QStringList users{"k.v2p.AbCdEf", "notatki.txt.AbCdEf", "punkty.h.QwErTy", "OBRAZY/o0.obr.ZxCvBn",
                            "OBRAZY/o0.obr.kopia1", "BAZA/Magazyn.db.LkJhGf", "ALARMY/alarmy.arc.tmp",
                            "RAPORTY/ROK_2026/MSC_12/DZN_17/R.rap.backup", "RAPORTY/ROK_2026/MSC_12/DZN_17/R.rap.tmp",
                            "RAPORTY/ROK_2026/MSC_12/DZN_17/Zmiana6.rap.QwErTy", "CSV/ROK_2026/MSC_12/P.csv.backup",
                            "CSV/ROK_2026/MSC_12/DZN_17/p1.csv.AsDfGh", "ARCHIWUM/ROK_2026/MSC_12/DZN_17/p1.m15.tmp",
                            "ARCHIWUM/ROK_2026/MSC_12/DZN_17/p0.m15.AbCdEf", "ARCHIWUM/ROK_2026/MSC_12/DZN_17/p1.m15"};
    for (const bool lastProject : {false, true}) {
        SCOPED_TRACE(lastProject ? "the last project at start" : "Otwórz");
        QTemporaryDir dir;
        const QString project = dir.filePath("k.v2p");
        ASSERT_TRUE(WriteFile(project, Fixture().Build()));
        for (const QString& name : users)
            ASSERT_TRUE(WriteFile(dir.filePath(name), "x"));
        // A run that ended before its renames: the temporaries its writers made.
        for (const QString& name : written + elsewhere)
            ASSERT_TRUE(QDir().mkpath(QFileInfo(dir.filePath(name)).path()));
        const pid_t run = ::fork();
        ASSERT_GE(run, 0);
        if (run == 0) {
            for (const QString& name : written + elsewhere)
                ::close(::open(Paths::TemporaryFor(QFile::encodeName(dir.filePath(name))).constData(),
                               O_WRONLY | O_CREAT | O_EXCL, 0666));
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(run, &status, 0), run);
        const auto temporaries = [&] {
            QStringList found;
            QDirIterator it(dir.path(), {".*.vitrel2-tmp.*"}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
            while (it.hasNext())
                found << QDir(dir.path()).relativeFilePath(QFileInfo(it.next()).path());
            found.sort();
            return found;
        };
        ASSERT_EQ(temporaries().size(), written.size() + elsewhere.size());

        CVitrel2Doc doc;
        if (lastProject) {
            doc.WriteLastProject(project, false);
            ASSERT_EQ(doc.OnNewDocument(), 1);
            ASSERT_EQ(doc.GetPathName(), project);
        } else {
            StartDocument(doc);
            ASSERT_EQ(doc.OnOpenDocument(project), 1);
        }
        // The dated folders are the file worker's, before any write handed to it after the open.
        doc.GetFileWorker().Drain();
        QStringList left;
        for (const QString& name : elsewhere)
            left << QFileInfo(name).path();
        left.sort();
        EXPECT_EQ(temporaries().join(' ').toStdString(), left.join(' ').toStdString());
        for (const QString& name : users)
            EXPECT_TRUE(QFile::exists(dir.filePath(name))) << name.toStdString();
    }
}

// A run killed while it replaced day files whole leaves their temporaries in the dated folders;
// the next open removes every one.
TEST(CVitrel2Doc_ProjectTest, OpeningRemovesTheDayFileTemporariesOfAKilledRun)
{
    QTemporaryDir dir;
    const QString project = dir.filePath("k.v2p");
    ASSERT_TRUE(WriteFile(project, Fixture().Build()));
    const QString archive = dir.filePath("ARCHIWUM");
    const auto temporaries = [&] {
        QStringList found;
        QDirIterator it(archive, {".*.vitrel2-tmp.*"}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            found << it.next();
        return found;
    };
    std::mt19937 random(4646);
    for (int round = 0; round < 400 && temporaries().isEmpty(); ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // New day files, one after another, until killed.
            const QByteArray day(4 * (4 + 96), '\x01');
            for (int k = 0;; ++k) {
                DayFileWrite w;
                w.folder = archive;
                w.year = 2026;
                w.month = 12;
                w.day = 1 + k % 28;
                w.path = QStringLiteral("%1/ROK_2026/MSC_12/DZN_%2/p%3.m15").arg(archive).arg(w.day).arg(k % 64);
                w.encoded = QFile::encodeName(w.path);
                w.whole = day;
                std::vector<DayFileWrite::Outcome> outcomes;
                w.Perform(outcomes);
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(5000 + random() % 25000));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
    }
    int dayFiles = 0;
    for (QDirIterator it(archive, {"*.m15"}, QDir::Files, QDirIterator::Subdirectories); it.hasNext(); it.next())
        ++dayFiles;
    ASSERT_FALSE(temporaries().isEmpty()) << "no kill left a temporary file; day files: " << dayFiles;
    CVitrel2Doc doc;
    StartDocument(doc);
    ASSERT_EQ(doc.OnOpenDocument(project), 1);
    doc.GetFileWorker().Drain();
    EXPECT_EQ(temporaries(), QStringList());
}

// ---------------------------------------------------------------------------------------------
// Nothing of a save goes unsaid: every file is tried, those that fail are named in one box, the
// save gives 0 and the project stays modified, so that closing asks again.

TEST(CVitrel2Doc_ProjectTest, SaveNamesTheFileThatCouldNotBeWritten)
{
    // A folder standing where the file should go fails its write as a full disk does.
    const QString files[] = {"punkty.h",          "ARCHIWUM/archiwum.arc", "RAPORTY/raporty.arc",
                             "ALARMY/alarmy.arc", "PROGRAMY/programy.arc", "OBRAZY/o0.obr",
                             "BAZA/bd.arc"};
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        QTemporaryDir dir;
        const QString project = dir.filePath("k.v2p");
        ASSERT_TRUE(WriteFile(project, Fixture().Build()));
        CVitrel2Doc doc;
        StartDocument(doc);
        ASSERT_EQ(doc.OnOpenDocument(project), 1);
        ASSERT_TRUE(QDir().mkpath(dir.filePath(file)));
        doc.GetPoint(0)->name = "Zapisany";
        doc.SetModifiedFlag();
        ScriptedPrompt prompt;
        EXPECT_EQ(doc.SaveProject(), 0);
        EXPECT_EQ(prompt.Texts(), QStringList{"Błąd przy zapisie projektu\n" + dir.filePath(file)});
        EXPECT_TRUE(doc.IsModified());
        // The files before and after the failing one are written all the same.
        EXPECT_TRUE(ReadAll(project).contains("Zapisany\n"));
        for (const QString& other : {QStringLiteral("punkty.h"), QStringLiteral("BAZA/bd.arc")})
            if (other != file)
                EXPECT_TRUE(QFileInfo(dir.filePath(other)).isFile()) << other.toStdString();
        EXPECT_EQ(doc.GetPathName(), project);
    }
}

// A damaged section file opens with what was read before the damage, is told once after opening
// and stays beside as "<name>.uszk", whatever the saves write afterwards. An unreadable screen
// file hides none of the screens after it and is left as it is.
TEST(CVitrel2Doc_ProjectTest, DamagedSectionFilesAreToldOnceAndKept)
{
    QTemporaryDir dir;
    const QString project = dir.filePath("k.v2p");
    ASSERT_TRUE(WriteFile(project, Fixture().Build()));
    const QByteArray alarms = ByteFixture().i32(2).bytes + QByteArray("\x01\x02", 2);   // two alarms, none there
    const QByteArray databases = ByteFixture().i32(1).i32(5).i32(7).i32(3).bytes;        // three databases, none there
    const QByteArray scripts = ByteFixture().i32(4).bytes;                               // four scripts, none there
    ASSERT_TRUE(WriteFile(dir.filePath("ALARMY/alarmy.arc"), alarms));
    ASSERT_TRUE(WriteFile(dir.filePath("BAZA/bd.arc"), databases));
    ASSERT_TRUE(WriteFile(dir.filePath("PROGRAMY/programy.arc"), scripts));
    ASSERT_TRUE(WriteFile(dir.filePath("OBRAZY/o0.obr"), QByteArray()));
    ASSERT_TRUE(WriteFile(dir.filePath("OBRAZY/o1.obr"), kProjectTestScreen));
    ASSERT_TRUE(WriteFile(dir.filePath("OBRAZY/o2.obr"), QByteArray(kProjectTestScreen).replace("PLANSZA", "DRUGA")));
    CVitrel2Doc doc;
    StartDocument(doc);
    ScriptedPrompt prompt;
    ASSERT_EQ(doc.OnOpenDocument(project), 1);

    const auto copyOf = [&](const char* file) { return dir.filePath(file) + ".uszk"; };
    EXPECT_EQ(prompt.Texts(),
              (QStringList{"Nie mogę odczytać plansz (pliki pozostały bez zmian):\n" + dir.filePath("OBRAZY/o0.obr"),
                           "Błąd odczytu pliku: " + dir.filePath("ALARMY/alarmy.arc")
                               + "\nLiczba wczytanych alarmów: 0.\nKopia pliku: " + copyOf("ALARMY/alarmy.arc"),
                           "Błąd odczytu pliku: " + dir.filePath("PROGRAMY/programy.arc")
                               + "\nLiczba wczytanych skryptów: 0.\nKopia pliku: " + copyOf("PROGRAMY/programy.arc"),
                           "Błąd odczytu pliku: " + dir.filePath("BAZA/bd.arc")
                               + "\nLiczba wczytanych baz danych: 0.\nKopia pliku: " + copyOf("BAZA/bd.arc")}));
    EXPECT_EQ(doc.GetScreens().GetScreenCount(), 3);
    EXPECT_EQ(doc.GetScreens().GetScreenName(2), "DRUGA");

    doc.SetModifiedFlag();
    ASSERT_EQ(doc.SaveProject(), 1);
    EXPECT_EQ(ReadAll(copyOf("ALARMY/alarmy.arc")), alarms);
    EXPECT_EQ(ReadAll(copyOf("BAZA/bd.arc")), databases);
    EXPECT_EQ(ReadAll(copyOf("PROGRAMY/programy.arc")), scripts);
    EXPECT_NE(ReadAll(dir.filePath("ALARMY/alarmy.arc")), alarms);
    EXPECT_EQ(ReadAll(dir.filePath("OBRAZY/o0.obr")), QByteArray());
    EXPECT_FALSE(QFile::exists(dir.filePath("OBRAZY/o3.obr")));
}

// A screen file cut short opens with the elements before the cut. The opening names it and says
// how much was read, and it is kept as "<name>.uszk" before the edited screen is saved over it.
TEST(CVitrel2Doc_ProjectTest, ACutScreenFileIsKeptThroughEditAndSave)
{
    QTemporaryDir dir;
    const QString project = dir.filePath("k.v2p");
    ASSERT_TRUE(WriteFile(project, Fixture().Build()));
    CVitrel2Doc doc;
    StartDocument(doc);
    ASSERT_EQ(doc.OnOpenDocument(project), 1);
    for (int i = 0; i < 20; ++i)
        doc.AddElement(new Tav_Linia);
    doc.GetScreens().SetModified();
    doc.SetModifiedFlag();
    ASSERT_EQ(doc.SaveProject(), 1);
    const QString screen = dir.filePath("OBRAZY/o0.obr");
    const QByteArray whole = ReadAll(screen);
    const int head = int(QByteArray("Vitrel2 plansza. QOR 2007\n").size() + Cp1250::Encode(doc.GetScreens().GetTitle()).size() + 1 + 4 + 2);
    const int record = (int(whole.size()) - head) / 20;
    const QByteArray cut = whole.left(head + 12 * record + record / 2);
    ASSERT_TRUE(WriteFile(screen, cut));

    ScriptedPrompt prompt;
    ASSERT_EQ(doc.OnOpenDocument(project), 1);
    EXPECT_EQ(prompt.Texts(), QStringList{"Błąd odczytu pliku: " + screen + "\nLiczba wczytanych elementów: 12 z 20.\nKopia pliku: "
                                          + screen + ".uszk"});
    EXPECT_EQ(doc.GetScreens().Elements().Count(), 12);
    EXPECT_EQ(ReadAll(screen + ".uszk"), cut);

    prompt.Clear();
    doc.AddElement(new Tav_Linia);
    doc.GetScreens().SetModified();
    doc.SetModifiedFlag();
    ASSERT_EQ(doc.SaveProject(), 1);
    EXPECT_EQ(ReadAll(screen + ".uszk"), cut);
    ASSERT_EQ(doc.OnOpenDocument(project), 1);
    EXPECT_EQ(doc.GetScreens().Elements().Count(), 13);
    EXPECT_TRUE(prompt.Texts().isEmpty()) << prompt.Texts().join("|").toStdString();
    EXPECT_EQ(ReadAll(screen + ".uszk"), cut);
}

namespace {

// The project's screen 0 and "alarmy.arc" as the program writes them (20 lines, 300 alarms), then
// both cut short: the screen inside its 13th line, the alarm file after its first 100 alarms.
void CutScreenAndAlarms(const QString& project, QByteArray& screenCut, QByteArray& alarmsCut)
{
    CVitrel2Doc doc;
    StartDocument(doc);
    ASSERT_EQ(doc.OnOpenDocument(project), 1);
    for (int i = 0; i < 20; ++i)
        doc.AddElement(new Tav_Linia);
    doc.GetScreens().SetModified();
    for (int i = 0; i < 300; ++i)
        ASSERT_EQ(doc.GetAlarms().AddAlarm(Tav_Alarm()), 1);
    doc.SetModifiedFlag();
    ASSERT_EQ(doc.SaveProject(), 1);
    const QString folder = QFileInfo(project).path();
    const QString screen = folder + "/OBRAZY/o0.obr";
    const QByteArray whole = ReadAll(screen);
    const int head = int(QByteArray("Vitrel2 plansza. QOR 2007\n").size()
                         + Cp1250::Encode(doc.GetScreens().GetTitle()).size() + 1 + 4 + 2);
    const int record = (int(whole.size()) - head) / 20;
    screenCut = whole.left(head + 12 * record + record / 2);
    ASSERT_TRUE(WriteFile(screen, screenCut));
    const QString alarms = folder + "/ALARMY/alarmy.arc";
    const QByteArray allAlarms = ReadAll(alarms);
    const int alarmRecord = int(allAlarms.size() - 12 - 8) / 300;   // header; next group id and group count
    alarmsCut = allAlarms.left(12 + 100 * alarmRecord + alarmRecord / 2);
    ASSERT_TRUE(WriteFile(alarms, alarmsCut));
}

}   // namespace

// A damaged file whose copy could not be made at the opening is never written over by a save:
// the save tries the copy again and, while it still cannot be made, leaves the file as it is,
// names it with the reason in its one box and keeps the project modified. Once the copy can be
// made, the save makes it first and then writes the file. Every section's file, here with the
// copy's place taken by a folder.
TEST(CVitrel2Doc_ProjectTest, ADamagedFileIsNotSavedOverWhileItsCopyCannotBeMade)
{
    const struct {
        const char* file;
        QByteArray damaged;   // empty: the file cut by CutScreenAndAlarms
    } cases[] = {
        {"ARCHIWUM/archiwum.arc", ByteFixture().i32(2).bytes},   // two records, none there
        {"RAPORTY/raporty.arc", ByteFixture().i32(2).bytes},
        {"ALARMY/alarmy.arc", {}},
        {"PROGRAMY/programy.arc", ByteFixture().i32(4).bytes},
        {"BAZA/bd.arc", ByteFixture().i32(1).i32(5).i32(7).i32(3).bytes},
        {"OBRAZY/o0.obr", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        QTemporaryDir dir;
        const QString project = dir.filePath("k.v2p");
        ASSERT_TRUE(WriteFile(project, Fixture().Build()));
        QByteArray screenCut, alarmsCut;
        CutScreenAndAlarms(project, screenCut, alarmsCut);
        const QString path = dir.filePath(c.file);
        const QString copy = path + ".uszk";
        QByteArray damaged = c.damaged;
        if (damaged.isEmpty())
            damaged = QString(c.file).startsWith("OBRAZY") ? screenCut : alarmsCut;
        ASSERT_TRUE(WriteFile(path, damaged));
        // Only this file is damaged.
        if (!QString(c.file).startsWith("OBRAZY"))
            QFile::remove(dir.filePath("OBRAZY/o0.obr"));
        if (!QString(c.file).startsWith("ALARMY"))
            QFile::remove(dir.filePath("ALARMY/alarmy.arc"));
        ASSERT_TRUE(QDir().mkpath(copy + "/zajete"));

        CVitrel2Doc doc;
        StartDocument(doc);
        ScriptedPrompt prompt;
        ASSERT_EQ(doc.OnOpenDocument(project), 1);
        ASSERT_EQ(prompt.Texts().size(), 1);
        EXPECT_TRUE(prompt.Texts()[0].endsWith("\nNie mogę zapisać kopii pliku: " + copy)) << prompt.Texts()[0].toStdString();
        prompt.Clear();
        if (QString(c.file).startsWith("OBRAZY")) {
            doc.AddElement(new Tav_Linia);
            doc.GetScreens().SetModified();
        }
        doc.SetModifiedFlag();

        EXPECT_EQ(doc.SaveProject(), 0);
        EXPECT_EQ(prompt.Texts(), QStringList{"Błąd przy zapisie projektu\n" + path
                                              + " (nie zapisano: nie mogę zapisać kopii pliku: " + copy + ")"});
        EXPECT_EQ(ReadAll(path), damaged);
        EXPECT_TRUE(doc.IsModified());

        // The copy's place is free again: the next save copies the file, then writes it.
        prompt.Clear();
        ASSERT_TRUE(QDir(copy).removeRecursively());
        EXPECT_EQ(doc.SaveProject(), 1);
        EXPECT_TRUE(prompt.Texts().isEmpty()) << prompt.Texts().join("|").toStdString();
        EXPECT_EQ(ReadAll(copy), damaged);
        EXPECT_NE(ReadAll(path), damaged);
        EXPECT_FALSE(doc.IsModified());
    }
}

// The disk is full as the project opens, so no copy of its damaged files can be made; it is freed
// before the save. The save makes the copies before it writes the files: the 20 lines of the cut
// screen and the 300 alarms of the cut alarm file are kept.
TEST(CVitrel2Doc_ProjectTest, CopiesThatAFullDiskPreventedAreMadeBeforeTheSave)
{
    FullDisk disk(4 * 1024 * 1024);
    if (!disk.Mounted())
        GTEST_SKIP() << disk.Why().toStdString();
    const QString project = disk.File("k.v2p");
    ASSERT_TRUE(WriteFile(project, Fixture().Build()));
    QByteArray screenCut, alarmsCut;
    CutScreenAndAlarms(project, screenCut, alarmsCut);
    const QString screen = disk.File("OBRAZY/o0.obr");
    const QString alarms = disk.File("ALARMY/alarmy.arc");

    disk.LeaveFree(0);
    CVitrel2Doc doc;
    StartDocument(doc);
    ScriptedPrompt prompt;
    ASSERT_EQ(doc.OnOpenDocument(project), 1);
    const QString told = prompt.Texts().join("\n");
    EXPECT_TRUE(told.contains("Nie mogę zapisać kopii pliku: " + screen + ".uszk")) << told.toStdString();
    EXPECT_TRUE(told.contains("Nie mogę zapisać kopii pliku: " + alarms + ".uszk")) << told.toStdString();
    EXPECT_EQ(doc.GetScreens().Elements().Count(), 12);
    EXPECT_EQ(doc.GetAlarms().GetDefinitions()->Count(), 100);

    disk.Empty();
    prompt.Clear();
    doc.AddElement(new Tav_Linia);
    doc.GetScreens().SetModified();
    doc.SetModifiedFlag();
    ASSERT_EQ(doc.SaveProject(), 1);
    EXPECT_TRUE(prompt.Texts().isEmpty()) << prompt.Texts().join("|").toStdString();
    EXPECT_EQ(ReadAll(screen + ".uszk"), screenCut);
    EXPECT_EQ(ReadAll(alarms + ".uszk"), alarmsCut);
    EXPECT_NE(ReadAll(screen), screenCut);
    EXPECT_NE(ReadAll(alarms), alarmsCut);
}

// ---------------------------------------------------------------------------------------------
// "Zapisz jako" into a folder that holds another project: until every file is written, what the
// save replaces there is kept; a save that fails, or is killed, leaves that project as it was.

namespace {

// Every file (with its bytes) and folder below the folder; the lock file aside, which any program
// that opens a project there leaves.
QMap<QString, QByteArray> FolderContents(const QString& folder)
{
    QMap<QString, QByteArray> contents;
    const QDir base(folder);
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = base.relativeFilePath(path);
        if (relative != ProjectLock::FileName())
            contents[relative] = it.fileInfo().isDir() ? QByteArray("<katalog>") : ReadAll(path);
    }
    return contents;
}

// The entries in which two contents differ; empty when they are the same.
std::string ContentsDiffer(const QMap<QString, QByteArray>& a, const QMap<QString, QByteArray>& b)
{
    QStringList names;
    for (auto it = a.begin(); it != a.end(); ++it)
        if (!b.contains(it.key()) || b.value(it.key()) != it.value())
            names << it.key();
    for (auto it = b.begin(); it != b.end(); ++it)
        if (!a.contains(it.key()))
            names << it.key() + " (nowy)";
    return names.join(", ").toStdString();
}

QByteArray ScreenTitled(const QByteArray& title)
{
    return QByteArray(kProjectTestScreen).replace("PLANSZA", title);
}

// A folder's files copied into another (on any file system).
bool CopyTree(const QString& from, const QString& to)
{
    QDirIterator it(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        if (!WriteFile(to + "/" + QDir(from).relativeFilePath(file), ReadAll(file)))
            return false;
    }
    return true;
}

// Another project, "inny.v2p", in the folder, as the program saved it: its section files, eight
// screens and a picture of its own.
void MakeOtherProject(const QString& folder)
{
    const QString project = folder + "/inny.v2p";
    ASSERT_TRUE(WriteFile(project, Fixture().Build()));
    for (int n = 0; n < 8; ++n)
        ASSERT_TRUE(WriteFile(folder + QStringLiteral("/OBRAZY/o%1.obr").arg(n), ScreenTitled("OBCA " + QByteArray::number(n))));
    ASSERT_TRUE(WriteFile(folder + "/BMP/a.bmp", "ICH"));
    CVitrel2Doc doc;
    StartDocument(doc);
    ASSERT_EQ(doc.OnOpenDocument(project), 1);
    ASSERT_EQ(doc.GetAlarms().AddAlarm(Tav_Alarm()), 1);
    doc.SetModifiedFlag();
    ASSERT_EQ(doc.SaveProject(), 1);
}

// The project saved under the new name, "k.v2p" in the folder: six screens, the last one large,
// and pictures, one of the other project's name.
void MakeOwnProject(const QString& folder, int largeScreen = 0)
{
    ASSERT_TRUE(WriteFile(folder + "/k.v2p", Fixture().Build()));
    for (int n = 0; n < 6; ++n) {
        QByteArray screen = ScreenTitled("NASZA " + QByteArray::number(n));
        if (n == 5)
            screen += QByteArray(largeScreen, 'x');
        ASSERT_TRUE(WriteFile(folder + QStringLiteral("/OBRAZY/o%1.obr").arg(n), screen));
    }
    ASSERT_TRUE(WriteFile(folder + "/BMP/a.bmp", "NASZ"));
    ASSERT_TRUE(WriteFile(folder + "/BMP/b.bmp", QByteArray(4096, 'b')));
}

}   // namespace

// Whatever fails, and wherever (the copy of the screens, the project file, a section after it, a
// disk that fills), the folder that holds the other project is left exactly as it was, the files
// the save had replaced included; the project stays open where it was, modified, after one box.
// A save that goes through afterwards puts the project there and keeps nothing of the other's.
TEST(CVitrel2Doc_ProjectTest, AFailedSaveAsLeavesAnotherProjectInTheFolderAsItWas)
{
    struct Case {
        const char* what;
        const char* saveAs;      // in the other project's folder
        const char* blocker;     // a folder where the save writes a file; null: none
        bool fullDisk;
    };
    const Case cases[] = {
        {"the copy of the screens stops", "inny.v2p", "OBRAZY/o4.obr", false},
        {"the project file", "kopia.v2p", "kopia.v2p", false},
        {"a section after the project file", "inny.v2p", "BAZA/bd.arc", false},
        {"the disk fills", "inny.v2p", nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        std::unique_ptr<FullDisk> disk;
        QString target = dir.filePath("inny");
        if (c.fullDisk) {
            disk = std::make_unique<FullDisk>(2 * 1024 * 1024);
            if (!disk->Mounted())
                GTEST_SKIP() << disk->Why().toStdString();
            target = disk->Path();
        }
        MakeOtherProject(target);
        if (c.blocker) {
            QFile::remove(target + "/" + c.blocker);
            ASSERT_TRUE(QDir().mkpath(target + "/" + c.blocker));
        }
        const QString own = dir.filePath("nasz");
        // On the small disk the last screen does not fit: the five before it replace the other's.
        MakeOwnProject(own, c.fullDisk ? 512 * 1024 : 0);
        if (disk)
            disk->LeaveFree(256 * 1024);
        const QMap<QString, QByteArray> before = FolderContents(target);
        const QMap<QString, QByteArray> ownBefore = FolderContents(own);

        CVitrel2Doc doc;
        StartDocument(doc);
        ASSERT_EQ(doc.OnOpenDocument(own + "/k.v2p"), 1);
        doc.SetModifiedFlag();
        ScriptedPrompt prompt;
        {
            SaveAs dialog(target + "/" + c.saveAs);
            EXPECT_EQ(doc.DoSave(QString()), 0);
        }
        ASSERT_EQ(prompt.Texts().size(), 1) << prompt.Texts().join("|").toStdString();
        EXPECT_TRUE(prompt.Texts()[0].startsWith("Błąd przy zapisie projektu\n" + target)) << prompt.Texts()[0].toStdString();
        EXPECT_EQ(ContentsDiffer(FolderContents(target), before), "");
        EXPECT_EQ(ContentsDiffer(FolderContents(own), ownBefore), "");
        EXPECT_EQ(doc.GetPathName(), own + "/k.v2p");
        EXPECT_EQ(doc.GetScreens().GetProjectPath(), own + "/k.v2p");
        EXPECT_EQ(doc.GetAlarms().FilePath(), own + "/ALARMY/alarmy.arc");
        EXPECT_TRUE(doc.IsModified());

        // Room again: the project goes there whole.
        if (c.blocker)
            ASSERT_TRUE(QDir(target + "/" + c.blocker).removeRecursively());
        if (disk)
            disk->Empty();
        prompt.Clear();
        SaveAs dialog(target + "/" + c.saveAs);
        EXPECT_EQ(doc.DoSave(QString()), 1);
        EXPECT_TRUE(prompt.Texts().isEmpty()) << prompt.Texts().join("|").toStdString();
        EXPECT_EQ(doc.GetPathName(), target + "/" + c.saveAs);
        EXPECT_EQ(ReadAll(target + "/OBRAZY/o0.obr"), ScreenTitled("NASZA 0"));
        EXPECT_EQ(ReadAll(target + "/BMP/a.bmp"), "NASZ");
        EXPECT_FALSE(QFileInfo::exists(ReplacedFiles::KeepingFolder(target)));
    }
}

// The other project's folder may hold links to what lies outside it: its project file, a screen,
// its screens' folder, there or on another file system. A save as that fails there leaves every
// link and what it names exactly as they were; one that goes through replaces a linked file with
// its own, leaving what the link named alone, and writes into a linked folder.
TEST(CVitrel2Doc_ProjectTest, AFailedSaveAsPutsTheOtherProjectsLinksBack)
{
    struct Case {
        const char* linked;   // in the other project's folder
        bool folder;
        bool otherDisk;
    };
    const Case cases[] = {
        {"inny.v2p", false, false},
        {"OBRAZY/o2.obr", false, false},
        {"OBRAZY", true, false},
        {"OBRAZY", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.linked) + (c.otherDisk ? " on another disk" : ""));
        QTemporaryDir dir;
        std::unique_ptr<FullDisk> disk;
        if (c.otherDisk) {
            disk = std::make_unique<FullDisk>(8 * 1024 * 1024);
            if (!disk->Mounted())
                GTEST_SKIP() << disk->Why().toStdString();
        }
        const QString target = dir.filePath("inny");
        MakeOtherProject(target);
        const QString outside
            = (disk ? disk->Path() : dir.filePath("gdzie indziej")) + "/" + QFileInfo(c.linked).fileName();
        ASSERT_TRUE(QDir().mkpath(QFileInfo(outside).path()));
        if (c.folder)
            ASSERT_TRUE(CopyTree(target + "/" + c.linked, outside) && QDir(target + "/" + c.linked).removeRecursively());
        else
            ASSERT_TRUE(QDir().rename(target + "/" + c.linked, outside));
        ASSERT_TRUE(QFile::link(outside, target + "/" + c.linked));
        const auto outsideNow = [&] {
            return c.folder ? FolderContents(outside) : QMap<QString, QByteArray>{{outside, ReadAll(outside)}};
        };
        const QMap<QString, QByteArray> outsideBefore = outsideNow();
        // A section after the project file fails.
        QFile::remove(target + "/BAZA/bd.arc");
        ASSERT_TRUE(QDir().mkpath(target + "/BAZA/bd.arc"));
        const QMap<QString, QByteArray> before = FolderContents(target);
        const QString own = dir.filePath("nasz");
        MakeOwnProject(own);

        CVitrel2Doc doc;
        StartDocument(doc);
        ASSERT_EQ(doc.OnOpenDocument(own + "/k.v2p"), 1);
        doc.SetModifiedFlag();
        ScriptedPrompt prompt;
        {
            SaveAs dialog(target + "/inny.v2p");
            EXPECT_EQ(doc.DoSave(QString()), 0);
        }
        EXPECT_EQ(prompt.Texts().size(), 1);
        EXPECT_EQ(QFileInfo(target + "/" + c.linked).symLinkTarget(), outside);
        EXPECT_EQ(ContentsDiffer(outsideNow(), outsideBefore), "");
        EXPECT_EQ(ContentsDiffer(FolderContents(target), before), "");
        EXPECT_FALSE(QFileInfo::exists(ReplacedFiles::KeepingFolder(target)));

        ASSERT_TRUE(QDir(target + "/BAZA/bd.arc").removeRecursively());
        prompt.Clear();
        SaveAs dialog(target + "/inny.v2p");
        EXPECT_EQ(doc.DoSave(QString()), 1);
        EXPECT_TRUE(prompt.Texts().isEmpty()) << prompt.Texts().join("|").toStdString();
        EXPECT_EQ(ReadAll(target + "/OBRAZY/o2.obr"), ScreenTitled("NASZA 2"));
        if (c.folder) {
            EXPECT_EQ(QFileInfo(target + "/" + c.linked).symLinkTarget(), outside);
        } else {
            EXPECT_FALSE(QFileInfo(target + "/" + c.linked).isSymLink());
            EXPECT_EQ(ContentsDiffer(outsideNow(), outsideBefore), "");
        }
    }
}

// A plain save over files that are links (the project file, the definitions beside it) puts the
// saved file in the link's place; the file the link named, another project's perhaps, keeps its
// bytes.
TEST(CVitrel2Doc_ProjectTest, ASaveReplacesALinkAndLeavesWhatItNamed)
{
    for (const char* linked : {"k.v2p", "punkty.h"}) {
        SCOPED_TRACE(linked);
        QTemporaryDir dir;
        const QString own = dir.filePath("nasz");
        MakeOwnProject(own);
        ASSERT_TRUE(WriteFile(own + "/punkty.h", "#define obcy 0\n"));
        const QString outside = dir.filePath("inny/") + linked;
        ASSERT_TRUE(QDir().mkpath(dir.filePath("inny")));
        ASSERT_TRUE(QDir().rename(own + "/" + linked, outside));
        ASSERT_TRUE(QFile::link(outside, own + "/" + linked));
        const QByteArray outsideBefore = ReadAll(outside);

        CVitrel2Doc doc;
        StartDocument(doc);
        ASSERT_EQ(doc.OnOpenDocument(own + "/k.v2p"), 1);
        doc.GetPoint(0)->name = QStringLiteral("zmieniony");
        doc.SetModifiedFlag();
        ScriptedPrompt prompt;
        EXPECT_EQ(doc.SaveProject(), 1);
        EXPECT_TRUE(prompt.Texts().isEmpty()) << prompt.Texts().join("|").toStdString();
        EXPECT_FALSE(QFileInfo(own + "/" + linked).isSymLink());
        EXPECT_EQ(ReadAll(outside), outsideBefore);
        EXPECT_TRUE(ReadAll(own + "/punkty.h").startsWith("#define zmieniony 0\n"));
        CVitrel2Doc again;
        StartDocument(again);
        ASSERT_EQ(again.OnOpenDocument(own + "/k.v2p"), 1);
        EXPECT_EQ(again.GetPoint(0)->name, QStringLiteral("zmieniony"));
    }
}

// The child's part of the test below: opens the project VITREL2_SAVE_AS_FROM, says "zapis", saves
// it as VITREL2_SAVE_AS_TO and says "zapisano" (or "blad").
TEST(SaveAsKilled, Child)
{
    const QString from = qEnvironmentVariable("VITREL2_SAVE_AS_FROM");
    if (from.isEmpty())
        GTEST_SKIP() << "run by SaveAsKilled.LeavesNoProjectLost";
    CVitrel2Doc doc;
    StartDocument(doc);
    ASSERT_EQ(doc.OnOpenDocument(from), 1);
    doc.SetModifiedFlag();
    // The passwords are hashed before the save begins: its time is that of its files.
    SealProgress::Wait(doc.GetLogIn(), nullptr, INT_MAX);
    SaveAs dialog(qEnvironmentVariable("VITREL2_SAVE_AS_TO"));
    std::printf("zapis\n");
    std::fflush(stdout);
    const int saved = doc.DoSave(QString());
    std::printf(saved ? "zapisano\n" : "blad\n");
    std::fflush(stdout);
}

// A save as into the other project's folder killed (SIGKILL or SIGTERM) at random moments: at the
// next opening of that project the folder holds the other project exactly as it was, or, when the
// save had gone through, the saved project whole; never a mixture of the two.
TEST(SaveAsKilled, LeavesNoProjectLost)
{
    QTemporaryDir dir;
    const QString own = dir.filePath("nasz");
    MakeOwnProject(own);
    // More to copy: the kills fall among many files.
    for (int n = 6; n < 40; ++n)
        ASSERT_TRUE(WriteFile(own + QStringLiteral("/OBRAZY/o%1.obr").arg(n), ScreenTitled("NASZA " + QByteArray::number(n))));
    for (int n = 0; n < 20; ++n)
        ASSERT_TRUE(WriteFile(own + QStringLiteral("/BMP/p%1.bmp").arg(n), QByteArray(16384, char('a' + n))));
    const QString pattern = dir.filePath("wzor");
    MakeOtherProject(pattern);
    const auto copyPattern = [&](const QString& to) {
        QDirIterator it(pattern, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString from = it.next();
            const QString path = to + "/" + QDir(pattern).relativeFilePath(from);
            QDir().mkpath(QFileInfo(path).path());
            QFile::copy(from, path);
        }
    };
    // What the next opening of the folder finds.
    const auto opened = [&](const QString& folder) {
        CVitrel2Doc doc;
        StartDocument(doc);
        EXPECT_EQ(doc.OnOpenDocument(folder + "/inny.v2p"), 1);
        return FolderContents(folder);
    };
    // The child saves `own` into `folder`; the time from its "zapis" to the kill, or to its end
    // when `killAfter` is negative (the save's duration then).
    const auto runChild = [&](const QString& folder, qint64 killAfterUs, int signal) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("GTEST_TOTAL_SHARDS");
        env.remove("GTEST_SHARD_INDEX");
        env.insert("VITREL2_SAVE_AS_FROM", own + "/k.v2p");
        env.insert("VITREL2_SAVE_AS_TO", folder + "/inny.v2p");
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=SaveAsKilled.Child", "--gtest_brief=1"});
        QByteArray out;
        while (!out.contains("zapis\n") && child.waitForReadyRead(60000))
            out += child.readAllStandardOutput();
        EXPECT_TRUE(out.contains("zapis\n")) << out.toStdString();
        QElapsedTimer clock;
        clock.start();
        qint64 took = -1;
        if (killAfterUs < 0) {
            while (!out.contains("zapisano") && child.waitForReadyRead(60000))
                out += child.readAllStandardOutput();
            took = clock.nsecsElapsed() / 1000;
            EXPECT_TRUE(out.contains("zapisano")) << out.toStdString();
            child.waitForFinished(60000);
        } else {
            std::this_thread::sleep_for(std::chrono::microseconds(killAfterUs));
            ::kill(pid_t(child.processId()), signal);
            child.waitForFinished(60000);
        }
        return took;
    };

    const QString whole = dir.filePath("caly");
    copyPattern(whole);
    const QMap<QString, QByteArray> before = opened(whole);
    const qint64 duration = runChild(whole, -1, 0);
    ASSERT_GT(duration, 0);
    const QMap<QString, QByteArray> after = opened(whole);
    ASSERT_NE(after, before);

    std::mt19937 random(5252);
    int interrupted = 0, kept = 0, saved = 0;
    for (int round = 0; round < 16; ++round) {
        SCOPED_TRACE(round);
        const QString folder = dir.filePath(QStringLiteral("cel%1").arg(round));
        copyPattern(folder);
        ASSERT_EQ(opened(folder), before);
        runChild(folder, qint64(random() % uint64_t(duration + duration / 4 + 1)), round % 2 ? SIGTERM : SIGKILL);
        if (QFileInfo::exists(ReplacedFiles::KeepingFolder(folder)))
            ++interrupted;
        const QMap<QString, QByteArray> found = opened(folder);
        // The saved project file holds its passwords salted anew by each run: it is told by not
        // being the other project's.
        QMap<QString, QByteArray> asSaved = found;
        if (found.value("inny.v2p") != before.value("inny.v2p"))
            asSaved.insert("inny.v2p", after.value("inny.v2p"));
        if (found == before)
            ++kept;
        else if (asSaved == after)
            ++saved;
        else
            ADD_FAILURE() << "neither the other project nor the saved one: " << ContentsDiffer(found, before)
                          << " | " << ContentsDiffer(found, after);
        EXPECT_FALSE(QFileInfo::exists(ReplacedFiles::KeepingFolder(folder)));
    }
    // The kills fell in the middle of the saves, not only before or after them.
    EXPECT_GT(interrupted, 0) << "kept " << kept << ", saved " << saved << ", save " << duration << " us";
}

// ---------------------------------------------------------------------------------------------
// One running program per project folder, shown with a second real process.

namespace {

// The test's second program: holds a folder's lock until killed, or tells whether it could.
struct SecondProgram {
    QProcess process;
    qint64 pid = 0;
    // The user it runs as (0: the test's own).
    uid_t uid = 0;
    gid_t gid = 0;

    explicit SecondProgram(const passwd* user = nullptr)
    {
        if (user) {
            uid = user->pw_uid;
            gid = user->pw_gid;
            AsUser(process, uid, gid);
        }
    }
    static void AsUser(QProcess& process, uid_t uid, gid_t gid)
    {
        process.setChildProcessModifier([uid, gid] {
            if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)
                ::_exit(99);
        });
    }

    // Takes the folder's lock and keeps it; false when it could not.
    bool Hold(const QString& folder)
    {
        process.start(QString::fromUtf8(VITREL2_LOCK_HOLDER), {QStringLiteral("hold"), folder});
        if (!process.waitForStarted(10000) || !process.waitForReadyRead(10000))
            return false;
        const QByteArray line = process.readLine().trimmed();
        if (!line.startsWith("gotowy "))
            return false;
        pid = line.mid(7).toLongLong();
        return true;
    }
    // kill -9: the system frees what it held.
    void Kill()
    {
        ::kill(pid_t(process.processId()), SIGKILL);
        process.waitForFinished(10000);
    }
    ~SecondProgram()
    {
        if (process.state() != QProcess::NotRunning)
            Kill();
    }
    // What another program finds when it tries the folder: "wolny", "zajety <holder>" or "brak".
    static QString Try(const QString& folder, const passwd* user = nullptr)
    {
        QProcess probe;
        if (user)
            AsUser(probe, user->pw_uid, user->pw_gid);
        probe.start(QString::fromUtf8(VITREL2_LOCK_HOLDER), {QStringLiteral("try"), folder});
        probe.waitForFinished(10000);
        return QString::fromUtf8(probe.readAllStandardOutput()).trimmed();
    }
};

QString Holder(qint64 pid)
{
    return QStringLiteral("proces %1, komputer %2").arg(pid).arg(QSysInfo::machineHostName());
}

}   // namespace

TEST(ProjectLock, AProjectHeldByAnotherProgramOpensOnlyOnceItsHolderIsGone)
{
    QTemporaryDir dir;
    const QString open = dir.filePath("otwarty/a.v2p");
    const QString held = dir.filePath("zajety/b.v2p");
    ASSERT_TRUE(WriteFile(open, Fixture().Build()));
    ASSERT_TRUE(WriteFile(held, Fixture().Build()));
    CVitrel2Doc doc;
    StartDocument(doc);
    ASSERT_EQ(doc.OnOpenDocument(open), 1);
    SecondProgram other;
    ASSERT_TRUE(other.Hold(dir.filePath("zajety")));

    ScriptedPrompt prompt;
    EXPECT_EQ(doc.OnOpenDocument(held), 0);
    EXPECT_EQ(prompt.Texts(),
              QStringList{"Projekt jest już otwarty w innym programie Vitrel2 (" + Holder(other.pid) + "):\n" + held});
    // The open project stays open, and still held.
    EXPECT_EQ(doc.GetPathName(), open);
    EXPECT_EQ(SecondProgram::Try(dir.filePath("otwarty")), "zajety " + Holder(QCoreApplication::applicationPid()));

    other.Kill();
    EXPECT_EQ(doc.OnOpenDocument(held), 1);
    EXPECT_EQ(doc.GetPathName(), held);
    EXPECT_EQ(SecondProgram::Try(dir.filePath("zajety")), "zajety " + Holder(QCoreApplication::applicationPid()));
    // The last project is let go.
    EXPECT_EQ(SecondProgram::Try(dir.filePath("otwarty")), "wolny");
}

TEST(ProjectLock, TheLockFollowsTheProjectThroughNewAndSaveAs)
{
    QTemporaryDir dir;
    const QString project = dir.filePath("stary/k.v2p");
    ASSERT_TRUE(WriteFile(project, Fixture().Build()));
    ASSERT_TRUE(QDir().mkpath(dir.filePath("nowy")));
    ASSERT_TRUE(QDir().mkpath(dir.filePath("obcy")));
    CVitrel2Doc doc;
    StartDocument(doc);
    ASSERT_EQ(doc.OnOpenDocument(project), 1);
    const QString ours = "zajety " + Holder(QCoreApplication::applicationPid());
    EXPECT_EQ(SecondProgram::Try(dir.filePath("stary")), ours);

    // Save as into a folder another program holds: nothing is written there.
    SecondProgram other;
    ASSERT_TRUE(other.Hold(dir.filePath("obcy")));
    {
        SaveAs dialog(dir.filePath("obcy/k.v2p"));
        ScriptedPrompt prompt;
        EXPECT_EQ(doc.DoSave(QString()), 0);
        EXPECT_EQ(prompt.Texts(), QStringList{"Projekt jest już otwarty w innym programie Vitrel2 ("
                                              + Holder(other.pid) + "):\n" + dir.filePath("obcy/k.v2p")});
        EXPECT_FALSE(QFile::exists(dir.filePath("obcy/k.v2p")));
        EXPECT_EQ(doc.GetPathName(), project);
        EXPECT_EQ(SecondProgram::Try(dir.filePath("stary")), ours);
    }
    // Save as into a free folder: the new folder is held, the old one let go.
    {
        SaveAs dialog(dir.filePath("nowy/k.v2p"));
        ASSERT_EQ(doc.DoSave(QString()), 1);
        EXPECT_EQ(SecondProgram::Try(dir.filePath("nowy")), ours);
        EXPECT_EQ(SecondProgram::Try(dir.filePath("stary")), "wolny");
    }
    // A new project holds no folder.
    ASSERT_EQ(doc.OnNewDocument(), 1);
    EXPECT_EQ(SecondProgram::Try(dir.filePath("nowy")), "wolny");
}

// Two users on one shared project: the lock file that the first made is locked by the second
// though the second may not write it, and the other way round; in a folder that both may write the
// file is made writable for both, so either names itself to the other.
TEST(ProjectLock, HoldsBetweenUsers)
{
    const passwd* nobody = ::getpwnam("nobody");
    if (::geteuid() != 0 || !nobody || nobody->pw_uid == 0)
        GTEST_SKIP() << "the tests cannot run a program as another user here";
    QTemporaryDir dir;
    // Both users reach the folders: one only the owner writes, one that everyone writes.
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    const QString ownFolder = dir.filePath("wlasny");
    const QString sharedFolder = dir.filePath("wspolny");
    ASSERT_TRUE(WriteFile(ownFolder + "/a.v2p", Fixture().Build()));
    ASSERT_TRUE(WriteFile(sharedFolder + "/a.v2p", Fixture().Build()));
    ASSERT_EQ(::chmod(QFile::encodeName(ownFolder).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(sharedFolder).constData(), 0777), 0);
    const QString ours = "zajety " + Holder(QCoreApplication::applicationPid());

    {
        CVitrel2Doc doc;
        StartDocument(doc);
        ASSERT_EQ(doc.OnOpenDocument(ownFolder + "/a.v2p"), 1);
        // The other user may only read our lock file, and still finds the project held.
        EXPECT_EQ(SecondProgram::Try(ownFolder, nobody), ours);
        ASSERT_EQ(doc.OnOpenDocument(sharedFolder + "/a.v2p"), 1);
        EXPECT_EQ(SecondProgram::Try(sharedFolder, nobody), ours);
        EXPECT_EQ(QFileInfo(sharedFolder + "/vitrel2.lck").permissions() & (QFileDevice::WriteGroup | QFileDevice::WriteOther),
                  QFileDevice::WriteGroup | QFileDevice::WriteOther);
        ASSERT_EQ(doc.OnNewDocument(), 1);
    }
    // A lock file the other user may not even read, in a folder nobody holds: refused for it,
    // naming the file.
    const QByteArray ownLock = QFile::encodeName(ownFolder + "/vitrel2.lck");
    ASSERT_EQ(::chmod(ownLock.constData(), 0600), 0);
    EXPECT_EQ(SecondProgram::Try(ownFolder, nobody), "nieczytelny " + ownFolder + "/vitrel2.lck");
    ASSERT_EQ(::chmod(ownLock.constData(), 0644), 0);
    // The other user holds the project: ours is refused, naming the holder where it could write
    // its words, and naming nobody (not the earlier holder, us) where it could not.
    for (const QString& folder : {sharedFolder, ownFolder}) {
        SCOPED_TRACE(folder.toStdString());
        SecondProgram other(nobody);
        ASSERT_TRUE(other.Hold(folder));
        CVitrel2Doc doc;
        StartDocument(doc);
        ScriptedPrompt prompt;
        EXPECT_EQ(doc.OnOpenDocument(folder + "/a.v2p"), 0);
        EXPECT_EQ(prompt.Texts(),
                  QStringList{ProjectLock::HeldMessage(folder + "/a.v2p", folder == sharedFolder ? Holder(other.pid) : QString())});
        other.Kill();
        EXPECT_EQ(doc.OnOpenDocument(folder + "/a.v2p"), 1);
    }
}

// A lock file this user may not read. Its holder may hold the file alone (a program on another
// computer, which the folder's lock of a shared folder does not reach), so a free folder tells
// nothing: the project is refused, naming the file, whether the file is held or left behind, and
// whether or not the folder takes a lock. A folder another program holds is told as held.
TEST(ProjectLock, ALockFileThatCannotBeReadRefusesTheProject)
{
    const passwd* nobody = ::getpwnam("nobody");
    if (::geteuid() != 0 || !nobody || nobody->pw_uid == 0)
        GTEST_SKIP() << "the tests cannot run a program as another user here";
    QTemporaryDir dir;
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    const QString folder = dir.filePath("projekt");
    const QString lockFile = folder + "/vitrel2.lck";
    ASSERT_TRUE(WriteFile(folder + "/a.v2p", Fixture().Build()));
    ASSERT_TRUE(WriteFile(lockFile, "proces 1, komputer gdzies\n"));
    ASSERT_EQ(::chmod(QFile::encodeName(lockFile).constData(), 0600), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0777), 0);

    struct Case {
        const char* what;
        bool fileHeld;       // a holder locks the file and not the folder
        mode_t folderMode;   // 0711: the other user may not open the folder to lock it
    };
    const Case cases[] = {
        { "the file held by a program the folder's lock does not reach", true, 0777 },
        { "the file left behind, the folder free", false, 0777 },
        { "the file held, no lock of the folder", true, 0711 },
        { "the file left behind, no lock of the folder", false, 0711 },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), k.folderMode), 0);
        const int fd = ::open(QFile::encodeName(lockFile).constData(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        if (k.fileHeld)
            ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
        EXPECT_EQ(SecondProgram::Try(folder, nobody), "nieczytelny " + lockFile);
        ::close(fd);
    }
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0777), 0);

    // A program holding the folder is told as its holder, though its file cannot be read.
    {
        SecondProgram other;
        ASSERT_TRUE(other.Hold(folder));
        ASSERT_EQ(::chmod(QFile::encodeName(lockFile).constData(), 0600), 0);
        EXPECT_EQ(SecondProgram::Try(folder, nobody), QStringLiteral("zajety"));
        other.Kill();
    }
    EXPECT_EQ(SecondProgram::Try(folder, nobody), "nieczytelny " + lockFile);

    const QString text = ProjectLock::UnreadableMessage(lockFile);
    EXPECT_TRUE(text.contains(lockFile));
    EXPECT_TRUE(text.contains(QStringLiteral("Nie mogę odczytać pliku blokady")));
    EXPECT_TRUE(text.contains(QStringLiteral("nie zostanie otwarty")));
    EXPECT_FALSE(text.contains(QStringLiteral("jest już otwarty")));
}

// A project folder whose holder may not make the lock file in it, and none is there yet: the
// holder holds the folder all the same, so a second program is refused (naming nobody, as the
// holder could write no words) until the holder is gone. Shown for a user who may only read the
// folder, and for a disk that is read-only for everyone.
TEST(ProjectLock, AFolderItsHolderMayNotWriteIsHeldAllTheSame)
{
    const passwd* nobody = ::getpwnam("nobody");
    if (::geteuid() == 0 && nobody && nobody->pw_uid != 0) {
        QTemporaryDir dir;
        ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
        const QString folder = dir.filePath("tylko_odczyt");
        ASSERT_TRUE(WriteFile(folder + "/a.v2p", Fixture().Build()));
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
        ASSERT_FALSE(QFile::exists(folder + "/vitrel2.lck"));

        SecondProgram reader(nobody);
        ASSERT_TRUE(reader.Hold(folder));
        EXPECT_EQ(SecondProgram::Try(folder, nobody), QStringLiteral("zajety"));
        CVitrel2Doc doc;
        StartDocument(doc);
        ScriptedPrompt prompt;
        EXPECT_EQ(doc.OnOpenDocument(folder + "/a.v2p"), 0);
        EXPECT_EQ(prompt.Texts(), QStringList{ProjectLock::HeldMessage(folder + "/a.v2p", QString())});
        reader.Kill();
        // Once it is gone the folder is free; our lock file then holds it against that user too.
        EXPECT_EQ(doc.OnOpenDocument(folder + "/a.v2p"), 1);
        EXPECT_EQ(SecondProgram::Try(folder, nobody), "zajety " + Holder(QCoreApplication::applicationPid()));
    }

    FullDisk disk(1024 * 1024);
    if (!disk.Mounted())
        GTEST_SKIP() << disk.Why().toStdString();
    const QString project = disk.File("a.v2p");
    ASSERT_TRUE(WriteFile(project, Fixture().Build()));
    ASSERT_TRUE(disk.SetReadOnly(true));
    {
        CVitrel2Doc doc;
        StartDocument(doc);
        ScriptedPrompt prompt;   // what the sections cannot make on a read-only disk
        ASSERT_EQ(doc.OnOpenDocument(project), 1);
        EXPECT_FALSE(QFile::exists(disk.File("vitrel2.lck")));
        EXPECT_EQ(SecondProgram::Try(disk.Path()), QStringLiteral("zajety"));
        ASSERT_EQ(doc.OnNewDocument(), 1);
        EXPECT_EQ(SecondProgram::Try(disk.Path()), QStringLiteral("wolny"));
    }
    ASSERT_TRUE(disk.SetReadOnly(false));
}

// The default project "Nowy" of a user whose other running program has it: the second starts a
// project of its own without a folder, and the last project held elsewhere is named and left.
TEST(ProjectLock, SecondProgramStartsWithAProjectOfItsOwn)
{
    QTemporaryDir dir;
    const QString last = dir.filePath("ostatni/k.v2p");
    ASSERT_TRUE(WriteFile(last, Fixture().Build()));
    const QString defaultFolder = Paths::Resolve(Paths::Join(Paths::ProgramHome(), QStringLiteral("Nowy")));
    ASSERT_TRUE(QDir().mkpath(defaultFolder));
    SecondProgram holdsDefault;
    ASSERT_TRUE(holdsDefault.Hold(defaultFolder));
    SecondProgram holdsLast;
    ASSERT_TRUE(holdsLast.Hold(dir.filePath("ostatni")));
    ProjectFile::WriteLastProject(last, false);

    CVitrel2Doc doc;
    ScriptedPrompt prompt;
    ASSERT_EQ(doc.OnNewDocument(), 1);
    EXPECT_EQ(prompt.Texts(),
              QStringList{"Projekt jest już otwarty w innym programie Vitrel2 (" + Holder(holdsLast.pid) + "):\n" + last});
    EXPECT_EQ(doc.GetPathName(), "Nowy");
    EXPECT_EQ(doc.GetPointCnt(), 0);
    EXPECT_TRUE(doc.GetScreens().GetProjectPath().isEmpty());

    // With the default project free again, a program that starts takes it.
    holdsDefault.Kill();
    QFile::remove(Paths::Resolve(CVitrel2Doc::LastProjectFile()));
    CVitrel2Doc next;
    ASSERT_EQ(next.OnNewDocument(), 1);
    EXPECT_EQ(next.GetPathName(), Paths::Join(defaultFolder, QStringLiteral("Nowy.v2p")));
    EXPECT_EQ(SecondProgram::Try(defaultFolder), "zajety " + Holder(QCoreApplication::applicationPid()));
}

// A text the retained values could not keep is not stored: the point keeps its text and the box
// says why, once.
TEST(CVitrel2Doc_ProjectTest, TextPastTheRetainedBoundIsRefusedOnce)
{
    CVitrel2Doc doc;
    StartDocument(doc);
    ASSERT_EQ(doc.GetTextPoints().Add(), 0);
    ASSERT_EQ(doc.Values().SetValueText(ADR_TEKST, QStringLiteral("stary")), 1);
    ScriptedPrompt prompt;
    const QString tooLong(TpProg::kMaxTextBytes + 1, QLatin1Char('x'));
    doc.Values().SetValueText(ADR_TEKST, tooLong);
    doc.Values().SetValueText(ADR_TEKST, tooLong);
    EXPECT_EQ(prompt.Texts(), QStringList{QStringLiteral("Tekst punktu tekst_0 nie został zmieniony: teksty wszystkich "
                                                         "punktów tekstowych razem nie mogą przekroczyć 1024 KiB "
                                                         "(nowy tekst: %1 znaków)")
                                              .arg(tooLong.size())});
    QString text;
    doc.Values().GetValueText(ADR_TEKST, text);
    EXPECT_EQ(text, QStringLiteral("stary"));
    const QString longest(TpProg::kMaxTextBytes, QLatin1Char('y'));
    doc.Values().SetValueText(ADR_TEKST, longest);
    doc.Values().GetValueText(ADR_TEKST, text);
    EXPECT_EQ(text, longest);
}
