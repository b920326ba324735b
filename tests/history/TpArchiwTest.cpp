#include "ArchSectionRig.h"
#include "ByteFixture.h"
#include "ScriptedPrompt.h"
#include "TestUi.h"
#include "TzScope.h"
#include "platform/Archive.h"
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace arch_section;

namespace {

// One ArchRec as the record writes it (version 3).
struct ArchRecWords {
    int32_t arch15, arch1, point, lock, csvFolders, csvOn, valueType, id;
    QString label;
};

ByteFixture& PackRecord(ByteFixture& f, const ArchRecWords& r)
{
    return f.i32(r.arch15).i32(r.arch1).i32(r.point).i32(r.lock).i32(3).i32(r.csvFolders).i32(r.csvOn)
        .i32(r.valueType).i32(r.id).line(r.label).i32(0);
}

QByteArray ArcFileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void PutArcFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

std::vector<int32_t> PointsOf(const TpArchiw& archives)
{
    std::vector<int32_t> points;
    if (archives.GetRecords())
        for (Tav_Element* item : *archives.GetRecords())
            points.push_back(static_cast<Tav_Rekord*>(item)->GetPoint());
    return points;
}

const ArchRecWords kFirst { 1, 0, 3, -1, 0, 1, 0, 0, QStringLiteral("kocioł") };
const ArchRecWords kSecond { 0, 1, 5, 7, -1, 0, 1, 1, QString() };

}

// The current layout, written byte for byte: marker, version, the two words, the count, the records.
TEST(ArchiwumArc, SavesTheCurrentLayoutByteForByte)
{
    QTemporaryDir dir;
    Roles roles;
    TpArchiw archives(roles, roles);
    archives.Load(dir.filePath(QStringLiteral("projekt.v2p")));
    Tav_Rekord first = RecordOf(roles, 3, false, 0);
    first.SetCsvFolders(0);
    first.SetCsvOn(1);
    first.SetLabel(QStringLiteral("kocioł"));
    Tav_Rekord second = RecordOf(roles, 5, true, 1);
    second.SetLockAddr(7);
    second.SetValueType(1);
    ASSERT_EQ(archives.AddRecord(first), 1);
    ASSERT_EQ(archives.AddRecord(second), 1);
    ASSERT_EQ(archives.Save(), 1);

    ByteFixture expected;
    expected.i32(-1).i32(1).i32(1).i32(0).i32(2);
    PackRecord(expected, kFirst);
    PackRecord(expected, kSecond);
    EXPECT_EQ(ArcFileBytes(dir.filePath(QStringLiteral("ARCHIWUM/archiwum.arc"))), expected.bytes);
}

// Both layouts read: the current one with its section words, the oldest (count first) leaving the
// words as they were; an older record keeps the new-record values of the fields it lacks.
TEST(ArchiwumArc, ReadsBothLayouts)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        int32_t wordA, wordB;
    };
    ByteFixture current;
    current.i32(-1).i32(1).i32(7).i32(9).i32(2);
    PackRecord(current, kFirst);
    PackRecord(current, kSecond);
    ByteFixture oldest;
    oldest.i32(2);
    PackRecord(oldest, kFirst);
    PackRecord(oldest, kSecond);
    ByteFixture version0;   // marker, version 0: no section words
    version0.i32(-1).i32(0).i32(2);
    PackRecord(version0, kFirst);
    PackRecord(version0, kSecond);
    for (const Case& c : { Case { "current", current.bytes, 7, 9 }, Case { "oldest", oldest.bytes, 1, 0 },
                           Case { "version 0", version0.bytes, 1, 0 } }) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        PutArcFile(dir.filePath(QStringLiteral("ARCHIWUM/archiwum.arc")), c.bytes);
        Roles roles;
        TpArchiw archives(roles, roles);
        archives.Load(dir.filePath(QStringLiteral("projekt.v2p")));
        EXPECT_EQ(PointsOf(archives), (std::vector<int32_t> { 3, 5 }));
        EXPECT_EQ(archives.GetWordA(), c.wordA);
        EXPECT_EQ(archives.GetWordB(), c.wordB);
        Tav_Rekord* first = archives.FindRecord(3);
        Tav_Rekord* second = archives.FindRecord(5);
        ASSERT_TRUE(first && second);
        EXPECT_TRUE(first->IsArch15());
        EXPECT_FALSE(first->IsArch1());
        EXPECT_EQ(first->GetCsvOn(), 1);
        EXPECT_EQ(first->GetCsvFolders(), 0);
        EXPECT_EQ(first->GetLabel(), QStringLiteral("kocioł"));
        EXPECT_TRUE(second->IsArch1());
        EXPECT_EQ(second->GetLockAddr(), 7);
        EXPECT_EQ(second->GetValueType(), 1);
        EXPECT_EQ(second->GetId(), 1);
        EXPECT_EQ(archives.TakeLoadNotice(), QString());
    }

    // A version-0 record (fields 1-5, then the closing word) keeps the new-record values.
    ByteFixture ancient;
    ancient.i32(1).i32(0).i32(1).i32(6).i32(-1).i32(0).i32(0);
    Roles roles;
    TpArchiw archives(roles, roles);
    EXPECT_EQ(ReadFrom(ancient.bytes, [&](Archive& ar) { return archives.LoadRecords(ar); }), 1);
    ASSERT_NE(archives.FindRecord(6), nullptr);
    EXPECT_EQ(archives.FindRecord(6)->GetCsvFolders(), -1);
    EXPECT_EQ(archives.FindRecord(6)->GetId(), -1);
    EXPECT_EQ(archives.FindRecord(6)->GetLabel(), QString());
}

// A file holding a second record of a point: it is skipped, the records after it are read, and the
// opening is told once; the next save keeps every other record.
TEST(ArchiwumArc, DuplicateRecordIsSkippedAndToldOnce)
{
    QTemporaryDir dir;
    ByteFixture file;
    file.i32(-1).i32(1).i32(1).i32(0).i32(3);
    PackRecord(file, kFirst);
    ArchRecWords duplicate = kSecond;
    duplicate.point = 3;
    PackRecord(file, duplicate);
    PackRecord(file, kSecond);
    PutArcFile(dir.filePath(QStringLiteral("ARCHIWUM/archiwum.arc")), file.bytes);

    Roles roles;
    TpArchiw archives(roles, roles);
    const QString project = dir.filePath(QStringLiteral("projekt.v2p"));
    archives.Load(project);
    archives.Load(project);   // the document hands the path over twice while opening
    EXPECT_EQ(PointsOf(archives), (std::vector<int32_t> { 3, 5 }));
    EXPECT_TRUE(archives.FindRecord(3)->IsArch15());
    const QString notice = archives.TakeLoadNotice();
    EXPECT_TRUE(notice.contains(QStringLiteral("p3"))) << notice.toStdString();
    EXPECT_EQ(archives.TakeLoadNotice(), QString());

    ASSERT_EQ(archives.Save(), 1);
    ByteFixture saved;
    saved.i32(-1).i32(1).i32(1).i32(0).i32(2);
    PackRecord(saved, kFirst);
    PackRecord(saved, kSecond);
    EXPECT_EQ(ArcFileBytes(dir.filePath(QStringLiteral("ARCHIWUM/archiwum.arc"))), saved.bytes);
}

// A damaged file: the records read before the damage stay and the opening is told; a missing file
// is an empty section.
TEST(ArchiwumArc, DamagedOrMissingFile)
{
    ByteFixture file;
    file.i32(-1).i32(1).i32(1).i32(0).i32(3);
    PackRecord(file, kFirst);
    PackRecord(file, kSecond);
    file.i32(1).i32(0);   // the third record ends here
    Roles roles;
    TpArchiw archives(roles, roles);
    EXPECT_EQ(ReadFrom(file.bytes, [&](Archive& ar) { return archives.LoadRecords(ar); }), 0);
    EXPECT_EQ(PointsOf(archives), (std::vector<int32_t> { 3, 5 }));

    // The same file opened: the records before the damage, and the opening says what happened.
    QTemporaryDir damagedDir;
    PutArcFile(damagedDir.filePath(QStringLiteral("ARCHIWUM/archiwum.arc")), file.bytes);
    archives.Load(damagedDir.filePath(QStringLiteral("projekt.v2p")));
    EXPECT_EQ(PointsOf(archives), (std::vector<int32_t> { 3, 5 }));
    const QString damaged = damagedDir.filePath(QStringLiteral("ARCHIWUM/archiwum.arc"));
    EXPECT_EQ(archives.TakeLoadNotice(),
              QStringLiteral("Błąd odczytu pliku: %1\nLiczba wczytanych rekordów archiwizacji: 2.\nKopia pliku: %1.uszk")
                  .arg(damaged));
    // The damaged file is kept beside: the next save writes the two records only.
    EXPECT_EQ(ArcFileBytes(damaged + QStringLiteral(".uszk")), file.bytes);

    QTemporaryDir dir;
    archives.Load(dir.filePath(QStringLiteral("projekt.v2p")));
    EXPECT_EQ(archives.TakeLoadNotice(), QString());
    ASSERT_NE(archives.GetRecords(), nullptr);
    EXPECT_EQ(archives.GetRecords()->Count(), 0);
    EXPECT_FALSE(archives.HasRecords());
    EXPECT_EQ(archives.GetDir(), dir.filePath(QStringLiteral("ARCHIWUM")));
}

// A folder that cannot be made: the message, no file, 0.
TEST(ArchiwumArc, SaveTellsAFolderThatCannotBeMade)
{
    QTemporaryDir dir;
    PutArcFile(dir.filePath(QStringLiteral("ARCHIWUM")), "a file where the folder should be");
    ScriptedPrompt prompts;
    Roles roles;
    TpArchiw archives(roles, roles);
    archives.Load(dir.filePath(QStringLiteral("projekt.v2p")));
    EXPECT_EQ(archives.Save(), 0);
    ASSERT_EQ(prompts.Texts().size(), 1);
    EXPECT_EQ(prompts.Texts()[0], QStringLiteral("Nie mogę utworzyć katalogu: ") + dir.filePath(QStringLiteral("ARCHIWUM")));
}

TEST(TpArchiw, AddFindResetAndSetPath)
{
    Roles roles;
    TpArchiw archives(roles, roles);
    EXPECT_EQ(archives.GetRecords(), nullptr);
    EXPECT_EQ(archives.FindRecord(-1), nullptr);
    int32_t day[1440];
    EXPECT_EQ(archives.ReadDay(3, day, 2024, 1, 1), 0);
    EXPECT_EQ(archives.AddRecord(RecordOf(roles, 3)), 1);
    EXPECT_EQ(archives.AddRecord(RecordOf(roles, 3, true)), 0);
    EXPECT_EQ(archives.FindRecord(-1), nullptr);
    EXPECT_EQ(archives.AddRecord(RecordOf(roles, -1)), 1);   // a record without a point
    EXPECT_NE(archives.FindRecord(-1), nullptr);
    EXPECT_EQ(archives.FindRecord(3)->IsArch15(), true);
    EXPECT_EQ(PointsOf(archives), (std::vector<int32_t> { 3, -1 }));

    // The list dialog's check: a second record of a point is refused, the record itself is not.
    Tav_Rekord other = RecordOf(roles, 3, true);
    EXPECT_EQ(archives.CheckRecord(other, nullptr), TpArchiw::DuplicateMessage(QStringLiteral("p3")));
    EXPECT_EQ(archives.CheckRecord(other, archives.FindRecord(3)), QString());
    EXPECT_EQ(archives.CheckRecord(RecordOf(roles, 4), nullptr), QString());

    archives.SetPath(QStringLiteral("/tmp/inny/projekt.v2p"));
    EXPECT_EQ(archives.GetDir(), QStringLiteral("/tmp/inny/ARCHIWUM"));
    archives.Reset();
    ASSERT_NE(archives.GetRecords(), nullptr);
    EXPECT_EQ(archives.GetRecords()->Count(), 0);
    EXPECT_EQ(archives.GetLastTick(), 0);
}
