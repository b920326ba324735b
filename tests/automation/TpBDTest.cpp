#include "DatabaseTestProject.h"
#include "DefaultVfsOver.h"
#include "FullDisk.h"
#include "ReadAll.h"
#include "ScriptedPrompt.h"
#include "SlowSyncVfs.h"
#include "SqliteCli.h"
#include "StallMeter.h"
#include "platform/Archive.h"
#include "platform/Dao.h"
#include "platform/DaoCopy.h"
#include "platform/EndNote.h"
#include "platform/Paths.h"
#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <functional>
#include <map>
#include <random>
#include <thread>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray Written(const TpBD& section)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    Archive ar(&buffer, Archive::Store);
    EXPECT_EQ(section.Write(ar), 1);
    return out;
}

int ReadInto(TpBD& section, QByteArray bytes)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    Archive ar(&buffer, Archive::Load);
    return section.Read(ar);
}

QByteArray Hex(const char* hex) { return QByteArray::fromHex(QByteArray(hex).replace(' ', "")); }

QByteArray Le(int32_t v) { return QByteArray(reinterpret_cast<const char*>(&v), 4); }

// A database record with one table of one field, written by hand in the layout of the given
// versions.
QByteArray DatabaseRecord(const char* name, int32_t id, int32_t fieldVersion, int32_t dbVersion, int32_t language)
{
    QByteArray b = QByteArray(name) + '\n' + Le(id) + Le(1);
    b += QByteArray("Tab\n") + Le(60) + Le(1);
    b += Le(fieldVersion) + Le(160) + Le(POLE_FLOAT) + Le(8) + Le(1) + Le(0) + QByteArray("kwota\n") + Le(1);
    if (fieldVersion != 0)
        b += Le(2);
    if (fieldVersion >= 2)
        b += QByteArray("Kwota zł\n").replace("ł", "\xb3");
    b += Le(0);          // table's closing word
    b += Le(dbVersion);
    if (dbVersion >= 1)
        b += Le(language);
    return b;
}

}   // namespace

TEST(DatabasesFile, EmptySectionIsFourWords)
{
    QuietRoles roles;
    TpBD section(roles);
    EXPECT_EQ(Written(section), Hex("01000000 32000000 96000000 00000000"));
    // Without databases the file carries no language, and reading it keeps the section's.
    section.SetLanguage(2);
    EXPECT_EQ(ReadInto(section, Hex("01000000 32000000 96000000 00000000")), 1);
    EXPECT_EQ(section.GetLanguage(), 2);
}

TEST(DatabasesFile, EveryRecordRoundTrips)
{
    DatabaseProject p;
    p.section.SetLanguage(1);
    p.AddGoods();
    p.Pole(153)->SetCaption(QStringLiteral("Cena zł"));
    p.Pole(150)->SetIndexed(1);
    const QByteArray bytes = Written(p.section);
    EXPECT_TRUE(bytes.endsWith(Le(1)));   // the section's language after the databases

    QuietRoles roles;
    TpBD again(roles);
    // A database read takes the section's language of that moment.
    again.SetLanguage(1);
    ASSERT_EQ(ReadInto(again, bytes), 1);
    EXPECT_EQ(Written(again), bytes);
    EXPECT_EQ(again.GetNextTableId(), 51);
    EXPECT_EQ(again.GetNextFieldId(), 155);
    EXPECT_EQ(again.GetLanguage(), 1);
    const TagBDPole* price = again.FindField(153);
    ASSERT_NE(price, nullptr);
    EXPECT_EQ(price->GetCaption(), QStringLiteral("Cena zł"));
    EXPECT_EQ(price->GetFormat(), 2);
    EXPECT_EQ(price->GetPosition(), 2);
    EXPECT_EQ(again.FindField(150)->IsIndexed(), 1);
    EXPECT_EQ(again.GetItemName(50), QStringLiteral("Towary"));
}

TEST(DatabasesFile, OlderRecordLayoutsRead)
{
    struct Case {
        int32_t fieldVersion, dbVersion, format;
        const char* caption;
        int32_t language;
    } cases[] = {{0, 0, 0, "kwota", 0}, {1, 1, 2, "kwota", 2}, {2, 1, 2, "Kwota zł", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fieldVersion);
        QByteArray file = Le(0) + Le(61) + Le(161) + Le(1) + DatabaseRecord("Stara", 0, c.fieldVersion, c.dbVersion, c.language);
        QuietRoles roles;
        TpBD section(roles);
        section.SetLanguage(c.language);
        ASSERT_EQ(ReadInto(section, file), 1);
        const TagBDPole* field = section.FindField(160);
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->GetFormat(), c.format);
        EXPECT_EQ(field->GetCaption(), QString::fromUtf8(c.caption));
        EXPECT_EQ(section.FindDatabase(0)->GetLanguage(), c.language);
        EXPECT_EQ(section.GetNextFieldId(), 161);
    }
}

TEST(DatabasesFile, RepeatedNameIsSkippedAndTheRestRead)
{
    const QByteArray file = Le(1) + Le(70) + Le(170) + Le(3) + DatabaseRecord("Magazyn", 0, 2, 1, 0)
        + DatabaseRecord("MAGAZYN", 1, 2, 1, 0) + DatabaseRecord("Kadry", 2, 2, 1, 0) + Le(2);
    QuietRoles roles;
    TpBD section(roles);
    EXPECT_EQ(ReadInto(section, file), 0);
    ASSERT_EQ(section.GetDatabases()->Count(), 2);
    EXPECT_EQ(section.GetItemName(2), QStringLiteral("Kadry"));
    EXPECT_EQ(section.GetItemName(1), QStringLiteral("??Baza??"));
    EXPECT_EQ(section.GetLanguage(), 2);
    const QString notice = section.TakeLoadNotice();
    EXPECT_TRUE(notice.contains(QStringLiteral("MAGAZYN"))) << notice.toStdString();
    EXPECT_TRUE(section.TakeLoadNotice().isEmpty());
}

TEST(DatabasesFile, DamagedFileKeepsWhatWasRead)
{
    const QByteArray whole = Le(1) + Le(70) + Le(170) + Le(2) + DatabaseRecord("A", 0, 2, 1, 0) + DatabaseRecord("B", 1, 2, 1, 0);
    QuietRoles roles;
    TpBD section(roles);
    EXPECT_EQ(ReadInto(section, whole.left(whole.size() - 10)), 0);
    EXPECT_EQ(section.GetDatabases()->Count(), 1);
    EXPECT_EQ(ReadInto(section, Le(1) + Le(50) + Le(150) + Le(-1)), 0);
}

TEST(DatabasesSection, LoadSaveAndSaveAs)
{
    DatabaseProject p;
    p.AddGoods();
    ASSERT_EQ(p.section.Save(), 1);
    const QByteArray saved = ReadAll(p.dir.filePath(QStringLiteral("BAZA/bd.arc")));
    EXPECT_EQ(saved, Written(p.section));

    // A folder in another letter case is the same folder.
    ASSERT_TRUE(QDir(p.dir.path()).rename(QStringLiteral("BAZA"), QStringLiteral("baza")));
    QuietRoles roles;
    TpBD loaded(roles);
    loaded.Load(p.project);
    EXPECT_EQ(loaded.GetItemName(154), QStringLiteral("kiedy"));
    EXPECT_EQ(loaded.GetDir(), p.dir.filePath(QStringLiteral("baza")));

    // Save as: the definitions go to the new folder, the old file stays.
    const QString other = p.dir.filePath(QStringLiteral("nowy/Inny.v2p"));
    loaded.SetPath(QString(other).replace(u'/', u'\\'));
    ASSERT_EQ(loaded.Save(), 1);
    EXPECT_EQ(ReadAll(p.dir.filePath(QStringLiteral("nowy/BAZA/bd.arc"))), saved);
    EXPECT_EQ(ReadAll(p.dir.filePath(QStringLiteral("baza/bd.arc"))), saved);

    loaded.Reset();
    EXPECT_EQ(loaded.GetDatabases()->Count(), 0);
    EXPECT_EQ(Written(loaded), Hex("01000000 32000000 96000000 00000000"));
    // A project with no file reads as an empty section.
    loaded.Load(p.dir.filePath(QStringLiteral("trzeci/P.v2p")));
    EXPECT_EQ(loaded.GetDatabases()->Count(), 0);
    EXPECT_EQ(loaded.GetItemName(0), QStringLiteral("??Baza??"));

    // A folder that cannot be made is said, and no file is written.
    QFile blocker(p.dir.filePath(QStringLiteral("czwarty/BAZA")));
    ASSERT_TRUE(QDir().mkpath(p.dir.filePath(QStringLiteral("czwarty"))));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ScriptedPrompt prompt;
    loaded.SetPath(p.dir.filePath(QStringLiteral("czwarty/P.v2p")));
    EXPECT_EQ(loaded.Save(), 0);
    ASSERT_EQ(prompt.Texts().size(), 1);
    EXPECT_TRUE(prompt.Texts()[0].startsWith(QStringLiteral("Nie mogę utworzyć katalogu: ")));
}

namespace {

// A database record of the current layout with its tables, each of float fields of the names
// given.
QByteArray TablesRecord(const char* name, int32_t id, const std::vector<std::pair<QString, QStringList>>& tables)
{
    QByteArray b = QByteArray(name) + '\n' + Le(id) + Le(int32_t(tables.size()));
    int32_t tableId = 60;
    int32_t fieldId = 160;
    for (const auto& [table, fields] : tables) {
        b += table.toLatin1() + '\n' + Le(tableId++) + Le(int32_t(fields.size()));
        for (const QString& field : fields)
            b += Le(2) + Le(fieldId++) + Le(POLE_FLOAT) + Le(8) + Le(1) + Le(0) + field.toLatin1() + '\n' + Le(1) + Le(2)
                + QByteArray("opis\n");
        b += Le(0);
    }
    return b + Le(1) + Le(0);
}

}   // namespace

// A table that its file cannot hold (a field named as the record number's column, or two fields
// of one name: the field list refuses both, an older "bd.arc" may hold them) is never made. The
// opening tells it, once; its definition stays as read, and the next save writes it back.
TEST(DatabasesSection, ATableThatCannotBeMadeIsToldOnceAndKept)
{
    const struct {
        const char* what;
        QStringList fields;
        QString why;
    } cases[] = {
        {"the record number's column", {QStringLiteral("kwota"), Dao::kIdColumn},
         QStringLiteral("Nazwa %1 jest zastrzeżona dla numeru rekordu.").arg(Dao::kIdColumn)},
        {"that name in small letters", {Dao::kIdColumn.toLower()},
         QStringLiteral("Nazwa %1 jest zastrzeżona dla numeru rekordu.").arg(Dao::kIdColumn.toLower())},
        {"two fields of one name", {QStringLiteral("kwota"), QStringLiteral("KWOTA")},
         QStringLiteral("Pole o nazwie KWOTA już istnieje.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString definitions = dir.filePath(QStringLiteral("BAZA/bd.arc"));
        const QByteArray file = Le(1) + Le(70) + Le(170) + Le(1)
            + TablesRecord("Magazyn", 0, {{QStringLiteral("Dobra"), {QStringLiteral("nazwa")}}, {QStringLiteral("Zla"), c.fields}})
            + Le(0);
        ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("BAZA"))));
        {
            QFile out(definitions);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(file);
        }
        QuietRoles roles;
        TpBD section(roles);
        section.Load(dir.filePath(QStringLiteral("P.v2p")));
        EXPECT_EQ(section.TakeLoadNotice(),
                  "Tych tabelek nie można utworzyć w pliku bazy (definicje pozostały bez zmian):\nMagazyn / Zla: " + c.why);
        EXPECT_TRUE(section.TakeLoadNotice().isEmpty());

        // Its database file gets the table beside it, not this one.
        section.RefreshAll();
        DaoDatabase db;
        ASSERT_TRUE(db.Open(dir.filePath(QStringLiteral("BAZA/Magazyn.db"))));
        const std::vector<QString> tables = db.TableNames();
        EXPECT_NE(std::find(tables.begin(), tables.end(), QStringLiteral("Dobra")), tables.end());
        EXPECT_EQ(std::find(tables.begin(), tables.end(), QStringLiteral("Zla")), tables.end());
        db.Close();

        ASSERT_EQ(section.Save(), 1);
        EXPECT_EQ(ReadAll(definitions), file);
    }
}

TEST(DatabasesSection, LookupsFollowTheSearchOrder)
{
    DatabaseProject p;
    EXPECT_EQ(p.section.GetItemName(0), QStringLiteral("??Baza??"));
    p.AddGoods();
    EXPECT_EQ(p.section.GetItemName(0), QStringLiteral("Magazyn"));
    EXPECT_EQ(p.section.GetItemName(50), QStringLiteral("Towary"));
    EXPECT_EQ(p.section.GetItemName(153), QStringLiteral("cena"));
    EXPECT_EQ(p.section.GetItemName(99), QStringLiteral("??Baza??"));
    EXPECT_EQ(p.section.IsDatabase(30000), 1);
    EXPECT_EQ(p.section.IsDatabase(30050), 0);
    EXPECT_EQ(p.section.IsTable(30050), 1);
    EXPECT_EQ(p.section.IsTable(30000), 0);
    EXPECT_EQ(p.section.IsField(30151), 1);
    EXPECT_EQ(p.section.IsField(151), 0);
    EXPECT_EQ(p.section.IsTextField(30150), 1);
    EXPECT_EQ(p.section.IsTextField(30151), 0);

    // An id a table shares with a field (only a file from elsewhere can hold one): the table wins.
    p.Pole(151)->SetId(50);
    EXPECT_EQ(p.section.FindField(50), nullptr);
    EXPECT_EQ(p.section.FindTable(50), p.Table());
    EXPECT_EQ(p.section.AddRecord(30000, QStringLiteral("Towary")), 0);
    EXPECT_EQ(p.section.AddRecord(29999, QStringLiteral("Towary")), 0);

    std::vector<DatabaseNode> tree = p.section.Tree();
    ASSERT_EQ(tree.size(), 1u);
    ASSERT_EQ(tree[0].children.size(), 1u);
    EXPECT_EQ(tree[0].children[0].children[3].text, QStringLiteral("cena (float)"));
}

TEST(DatabasesSection, FieldValuesByAddress)
{
    DatabaseProject p;
    p.AddGoods();
    p.section.SetFieldValue(30153, 1299);
    int32_t v = 5;
    p.section.GetFieldValue(30153, v);
    EXPECT_EQ(v, 12);   // a float's whole part
    p.section.SetFieldValue(30154, 1700000000);
    p.section.GetFieldValue(30154, v);
    EXPECT_EQ(v, 1700000000);
    QString text = QStringLiteral("stary");
    p.section.GetFieldText(30153, text);
    EXPECT_EQ(text, QStringLiteral("12.99"));
    p.section.GetFieldText(30999, text);
    EXPECT_EQ(text, QStringLiteral("12.99"));
    p.section.GetFieldValue(30050, v);
    EXPECT_EQ(v, 1700000000);
}

TEST(DatabasesSection, EditorRefusesTakenNamesPathsAndTooManyDatabases)
{
    DatabaseProject p;
    TagBD* goods = p.AddGoods();
    TagBD other;
    other.SetName(QStringLiteral("magazyn"));
    EXPECT_FALSE(p.section.CheckDatabase(other, nullptr).isEmpty());
    EXPECT_TRUE(p.section.CheckDatabase(other, goods).isEmpty());   // renaming itself
    const QString empty = QStringLiteral("Nazwa nie może być pusta.");
    const QString path = QStringLiteral("Nazwa bazy danych musi być nazwą pliku: bez znaków \"/\" i \"\\\".");
    for (const auto& [name, said] : {std::pair{"", empty}, std::pair{" ", empty}, std::pair{"..", path},
                                     std::pair{"../poza", path}, std::pair{"a/b", path}, std::pair{"a\\b", path}}) {
        other.SetName(QString::fromUtf8(name));
        EXPECT_EQ(p.section.CheckDatabase(other, nullptr), said) << name;
    }
    other.SetName(QStringLiteral("Kadry"));
    EXPECT_TRUE(p.section.CheckDatabase(other, nullptr).isEmpty());
    for (int id = 1; id < 50; ++id) {
        TagBD more;
        more.SetId(id);
        more.SetName(QStringLiteral("Baza%1").arg(id));
        ASSERT_EQ(p.section.AddDatabase(more), 1);
    }
    EXPECT_FALSE(p.section.CheckDatabase(other, nullptr).isEmpty());
    EXPECT_TRUE(p.section.CheckDatabase(*goods, goods).isEmpty());
}

// A column or table without a name, or with the name of another in its list, would make the file
// unusable: the lists refuse them.
TEST(DatabasesSection, EditorRefusesEmptyAndRepeatedTableAndFieldNames)
{
    DatabaseProject p;
    TagBD* goods = p.AddGoods();
    ElementList* fields = p.Table()->GetFields();
    const struct {
        const char* name;
        bool refused;
    } cases[] = {{"", true}, {"   ", true}, {"nazwa", true}, {"NAZWA", true}, {"opis", false}};
    for (const auto& c : cases) {
        TagBDPole field;
        field.SetName(QString::fromUtf8(c.name));
        EXPECT_EQ(!TpBD::CheckItemName(fields, field, nullptr, QStringLiteral("Pole")).isEmpty(), c.refused) << c.name;
        TagBDTbl table;
        table.SetName(QString::fromUtf8(c.name).replace(QStringLiteral("nazwa"), QStringLiteral("towary"),
                                                        Qt::CaseInsensitive));
        EXPECT_EQ(!TpBD::CheckItemName(goods->GetTables(), table, nullptr, QStringLiteral("Tabelka")).isEmpty(),
                  c.refused)
            << c.name;
    }
    // A field changed keeps its own name; renamed to another field's name it is refused.
    TagBDPole scratch;
    scratch.SetName(QStringLiteral("nazwa"));
    EXPECT_TRUE(TpBD::CheckItemName(fields, scratch, p.Pole(150), QStringLiteral("Pole")).isEmpty());
    EXPECT_EQ(TpBD::CheckItemName(fields, scratch, p.Pole(151), QStringLiteral("Pole")),
              QStringLiteral("Pole o nazwie nazwa już istnieje."));
}

TEST(DatabaseBackup, CopyIsExactAndRestoreNeedsOne)
{
    DatabaseProject p;
    p.AddGoods();
    p.section.RefreshAll();
    ASSERT_EQ(p.section.OpenDatabase(DatabaseProject::kDb), 1);
    // In one statement: every record added alone waits for the disk.
    ASSERT_EQ(sqlite3_exec(p.Goods()->Connection()->Handle(),
                           "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 1500) "
                           "INSERT INTO Towary (nazwa) SELECT printf('%.40c', 'x') FROM c",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    const QByteArray data = ReadAll(p.File());
    ASSERT_GT(data.size(), 2 * 32768);

    ScriptedPrompt prompt;
    p.section.BackupDatabase(DatabaseProject::kDb);
    EXPECT_EQ(prompt.Texts(), QStringList{QStringLiteral("Kopiowanie bazy zakończone pomyślnie")});
    EXPECT_EQ(prompt.Requests()[0].style & 0xF0, unsigned(Prompt::IconInformation));
    EXPECT_FALSE(p.Goods()->IsOpen());
    EXPECT_EQ(ReadAll(p.File(QStringLiteral("Magazyn"), ".bck")), data);
    EXPECT_EQ(QDir(p.dir.filePath(QStringLiteral("BAZA"))).entryList(QDir::Files).size(), 2);

    // The data file changes, then comes back from the copy.
    ASSERT_EQ(p.section.OpenDatabase(DatabaseProject::kDb), 1);
    ASSERT_EQ(p.section.OpenTable(DatabaseProject::kTable, QStringLiteral("Towary")), 1500);
    ASSERT_EQ(p.section.DeleteRecord(DatabaseProject::kTable), 1);
    prompt.Clear();
    p.section.RestoreDatabase(DatabaseProject::kDb);
    EXPECT_EQ(prompt.Texts(), QStringList{QStringLiteral("Odtwarzanie bazy zakończone pomyślnie")});
    EXPECT_EQ(ReadAll(p.File()), data);
    EXPECT_FALSE(p.Goods()->IsOpen());
}

// A database file cut short (a copy broken off, a full disk), wherever the cut falls, is said at
// every opening, by a script or by the editor's refresh, naming the file; it is neither used nor
// written over, so its copy can be restored. A cut inside its last page would otherwise be opened
// as whole and its lost records never noticed.
TEST(DatabasesSection, ACutFileIsToldAtEveryOpeningAndLeftAsItIs)
{
    DatabaseProject p;
    p.AddGoods();
    p.section.RefreshAll();
    ASSERT_EQ(p.section.OpenDatabase(DatabaseProject::kDb), 1);
    ASSERT_EQ(sqlite3_exec(p.Goods()->Connection()->Handle(),
                           "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 300) "
                           "INSERT INTO Towary (nazwa) SELECT printf('%.40c', 'x') FROM c",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    p.section.CloseDatabase(DatabaseProject::kDb);
    const QByteArray whole = ReadAll(p.File());
    const int page = (uchar(whole[16]) << 8) | uchar(whole[17]);
    ASSERT_GE(whole.size(), 4 * page);
    {
        ScriptedPrompt prompt;
        ASSERT_EQ(p.section.OpenDatabase(DatabaseProject::kDb), 1);
        p.section.CloseDatabase(DatabaseProject::kDb);
        EXPECT_TRUE(prompt.Texts().isEmpty());
    }
    const struct {
        const char* where;
        qsizetype size;
    } cuts[] = {
        {"one byte off the last page", whole.size() - 1},
        {"inside the last page", whole.size() - page / 2},
        {"at a page's end", whole.size() - page},
        {"in the middle", whole.size() / 2 + 100},
        {"inside the first page", 200},
        {"inside the header", 50},
        {"to nothing", 0},
    };
    for (const auto& c : cuts) {
        SCOPED_TRACE(c.where);
        const QByteArray cut = whole.left(c.size);
        {
            QFile f(p.File());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_EQ(f.write(cut), cut.size());
        }
        p.roles.journal.clear();
        ScriptedPrompt prompt;
        EXPECT_EQ(p.section.OpenDatabase(DatabaseProject::kDb), 0);
        EXPECT_FALSE(p.Goods()->IsOpen());
        EXPECT_EQ(p.section.OpenDatabase(DatabaseProject::kDb), 0);
        p.section.RefreshAll();
        ASSERT_EQ(prompt.Texts().size(), 3) << prompt.Texts().join(u'|').toStdString();
        for (const QString& text : prompt.Texts()) {
            EXPECT_TRUE(text.startsWith(QStringLiteral("Baza danych nie została otwarta.\n"))) << text.toStdString();
            EXPECT_TRUE(text.contains(p.File())) << text.toStdString();
        }
        ASSERT_EQ(p.roles.journal.size(), 3);
        EXPECT_TRUE(p.roles.journal[0].contains(p.File())) << p.roles.journal[0].toStdString();
        EXPECT_EQ(ReadAll(p.File()), cut);
    }
}

TEST(DatabaseBackup, FailuresLeaveBothFiles)
{
    DatabaseProject p;
    p.AddGoods();
    p.section.RefreshAll();
    const QByteArray data = ReadAll(p.File());
    ScriptedPrompt prompt;

    p.section.RestoreDatabase(DatabaseProject::kDb);
    EXPECT_EQ(prompt.Texts(), QStringList{QStringLiteral("Nie ma kopii bazy. Baza nie może być odtworzona !!!")});
    EXPECT_EQ(prompt.Requests()[0].style & 0xF0, unsigned(Prompt::IconError));
    EXPECT_EQ(ReadAll(p.File()), data);

    // Where the copy should go stands a folder: the copy fails, the data file stays.
    ASSERT_TRUE(QDir().mkpath(p.File(QStringLiteral("Magazyn"), ".bck")));
    prompt.Clear();
    p.section.BackupDatabase(DatabaseProject::kDb);
    EXPECT_EQ(prompt.Texts(), QStringList{QStringLiteral("Błąd przy tworzeniu kopii bazy !!!\nW miejscu pliku jest katalog: ")
                                          + p.File(QStringLiteral("Magazyn"), ".bck")});
    EXPECT_EQ(p.roles.journal, QStringList{QStringLiteral("Błąd przy tworzeniu kopii bazy. W miejscu pliku jest katalog: ")
                                           + p.File(QStringLiteral("Magazyn"), ".bck")});
    EXPECT_EQ(ReadAll(p.File()), data);
    EXPECT_EQ(QDir(p.dir.filePath(QStringLiteral("BAZA"))).entryList(QDir::Files), QStringList{QStringLiteral("Magazyn.db")});

    // Copied in pieces of 32768 bytes: a file one byte longer than two comes over whole (a
    // database with bytes past its last page, which it does not read).
    QByteArray odd = data;
    ASSERT_LT(odd.size(), 2 * 32768);
    for (int i = int(odd.size()); i < 2 * 32768 + 1; ++i)
        odd.append(char(i * 7 + i / 251));
    ASSERT_TRUE(QDir().rmdir(p.File(QStringLiteral("Magazyn"), ".bck")));
    {
        QFile f(p.File());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(odd);
    }
    prompt.Clear();
    p.section.BackupDatabase(DatabaseProject::kDb);
    EXPECT_EQ(prompt.Texts(), QStringList{QStringLiteral("Kopiowanie bazy zakończone pomyślnie")});
    EXPECT_EQ(ReadAll(p.File(QStringLiteral("Magazyn"), ".bck")), odd);

    // The data file cut short, or not a database at all: the last good copy stays.
    for (const QByteArray& damaged : {data.left(data.size() - 100), QByteArray(4096, 'x')}) {
        {
            QFile f(p.File());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(damaged);
        }
        prompt.Clear();
        p.section.BackupDatabase(DatabaseProject::kDb);
        ASSERT_EQ(prompt.Texts().size(), 1);
        EXPECT_TRUE(prompt.Texts()[0].startsWith(QStringLiteral("Błąd przy tworzeniu kopii bazy !!!\n")));
        EXPECT_TRUE(prompt.Texts()[0].contains(p.File())) << prompt.Texts()[0].toStdString();
        EXPECT_EQ(ReadAll(p.File(QStringLiteral("Magazyn"), ".bck")), odd);
        EXPECT_EQ(ReadAll(p.File()), damaged);
    }

    // No data file: no copy and no message.
    prompt.Clear();
    ASSERT_TRUE(QFile::remove(p.File()));
    p.section.BackupDatabase(DatabaseProject::kDb);
    EXPECT_TRUE(prompt.Texts().isEmpty());
}

// On a full disk the copy, the restore and "bd.arc" fail with their messages (the copy and the
// restore) or their result (the definitions' save), and every file stays as it was.
TEST(DatabaseBackup, FullDiskLeavesEveryFileAsItWas)
{
    FullDisk disk(512 * 1024);
    if (!disk.Mounted())
        GTEST_SKIP() << disk.Why().toStdString();
    DatabaseProject p;
    p.section.SetPath(disk.File(QStringLiteral("Projekt.v2p")));
    p.AddGoods();
    p.section.RefreshAll();
    ASSERT_EQ(p.section.Save(), 1);
    const QString folder = disk.File(QStringLiteral("BAZA/"));
    ScriptedPrompt prompt;
    p.section.BackupDatabase(DatabaseProject::kDb);
    ASSERT_EQ(prompt.Texts(), QStringList{QStringLiteral("Kopiowanie bazy zakończone pomyślnie")});
    const QByteArray data = ReadAll(folder + "Magazyn.db");
    const QByteArray definitions = ReadAll(folder + "bd.arc");
    // The copy made different from the data, so a restore that went through would show.
    const QByteArray copy = data + QByteArray(100, 'k');
    {
        QFile f(folder + "Magazyn.bck");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(copy), copy.size());
    }
    ASSERT_FALSE(data.isEmpty());
    ASSERT_FALSE(definitions.isEmpty());

    disk.LeaveFree(0);
    prompt.Clear();
    p.section.BackupDatabase(DatabaseProject::kDb);
    EXPECT_EQ(prompt.Texts(),
              QStringList{QStringLiteral("Błąd przy tworzeniu kopii bazy !!!\nBrak miejsca na dysku: ") + folder + "Magazyn.bck"});
    prompt.Clear();
    p.section.RestoreDatabase(DatabaseProject::kDb);
    EXPECT_EQ(prompt.Texts(),
              QStringList{QStringLiteral("Błąd przy odtwarzaniu bazy !!!\nBrak miejsca na dysku: ") + folder + "Magazyn.db"});
    EXPECT_EQ(p.roles.journal,
              (QStringList{QStringLiteral("Błąd przy tworzeniu kopii bazy. Brak miejsca na dysku: ") + folder + "Magazyn.bck",
                           QStringLiteral("Błąd przy odtwarzaniu bazy. Brak miejsca na dysku: ") + folder + "Magazyn.db"}));
    p.section.SetNextTableId(77);
    EXPECT_EQ(p.section.Save(), 0);
    EXPECT_EQ(ReadAll(folder + "Magazyn.db"), data);
    EXPECT_EQ(ReadAll(folder + "Magazyn.bck"), copy);
    EXPECT_EQ(ReadAll(folder + "bd.arc"), definitions);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files, QDir::Name),
              (QStringList{QStringLiteral("Magazyn.bck"), QStringLiteral("Magazyn.db"), QStringLiteral("bd.arc")}));
}

namespace {

// A file's bytes with one kind of damage that SQLite meets only where it reads: its size and its
// header's page count stay as they were.
struct Damage {
    const char* kind;
    std::function<void(QByteArray&, int page)> apply;
};

const Damage kDamages[] = {
    {"a zeroed page", [](QByteArray& b, int page) { b.replace(b.size() / page / 2 * page, page, QByteArray(page, 0)); }},
    {"a zeroed tail, its size kept", [](QByteArray& b, int page) { b.replace(b.size() - 8 * page, 8 * page, QByteArray(8 * page, 0)); }},
    {"a page of random bytes",
     [](QByteArray& b, int page) {
         std::mt19937 random(7);
         const qsizetype at = b.size() / page / 3 * page;
         for (int i = 0; i < page; ++i)
             b[at + i] = char(random());
     }},
    {"page 1 zeroed", [](QByteArray& b, int page) { b.replace(0, page, QByteArray(page, 0)); }},
};

int PageSize(const QByteArray& file) { return (uchar(file[16]) << 8) | uchar(file[17]); }

void Write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

}   // namespace

// A database damaged anywhere (not only cut short) is not copied over the last good copy, which a
// restore then needs; the failure names the file, in the box and the journal.
TEST(DatabaseBackup, ADamagedDatabaseNeverReplacesTheLastGoodCopy)
{
    DatabaseProject p;
    p.AddGoods();
    p.section.RefreshAll();
    ASSERT_TRUE(p.FillGoods(3000, "printf('%.40c', 'x') || i", "i"));
    ScriptedPrompt prompt;
    p.section.BackupDatabase(DatabaseProject::kDb);
    ASSERT_EQ(prompt.Texts(), QStringList{QStringLiteral("Kopiowanie bazy zakończone pomyślnie")});
    const QByteArray good = ReadAll(p.File());
    const QString backup = p.File(QStringLiteral("Magazyn"), ".bck");
    ASSERT_EQ(ReadAll(backup), good);
    ASSERT_GE(good.size(), 40 * PageSize(good));
    for (const Damage& d : kDamages) {
        SCOPED_TRACE(d.kind);
        QByteArray damaged = good;
        d.apply(damaged, PageSize(good));
        Write(p.File(), damaged);
        prompt.Clear();
        p.roles.journal.clear();
        p.section.BackupDatabase(DatabaseProject::kDb);
        ASSERT_EQ(prompt.Texts().size(), 1);
        EXPECT_TRUE(prompt.Texts()[0].startsWith(QStringLiteral("Błąd przy tworzeniu kopii bazy !!!\n")))
            << prompt.Texts()[0].toStdString();
        EXPECT_TRUE(prompt.Texts()[0].contains(p.File())) << prompt.Texts()[0].toStdString();
        ASSERT_EQ(p.roles.journal.size(), 1);
        EXPECT_TRUE(p.roles.journal[0].contains(p.File())) << p.roles.journal[0].toStdString();
        EXPECT_EQ(ReadAll(backup), good);
        EXPECT_EQ(ReadAll(p.File()), damaged);
    }
}

// A copy cut short or damaged is refused by a restore, naming the copy: the database stays as it
// was and still opens.
TEST(DatabaseBackup, ADamagedOrCutCopyIsNotRestored)
{
    DatabaseProject p;
    p.AddGoods();
    p.section.RefreshAll();
    ASSERT_TRUE(p.FillGoods(3000, "printf('%.40c', 'x') || i", "i"));
    ScriptedPrompt prompt;
    p.section.BackupDatabase(DatabaseProject::kDb);
    const QString backup = p.File(QStringLiteral("Magazyn"), ".bck");
    const QByteArray copy = ReadAll(backup);
    ASSERT_FALSE(copy.isEmpty());
    // The database goes on after its copy: one record fewer.
    ASSERT_EQ(p.section.OpenDatabase(DatabaseProject::kDb), 1);
    ASSERT_EQ(p.section.OpenTable(DatabaseProject::kTable, QStringLiteral("Towary")), 3000);
    ASSERT_EQ(p.section.DeleteRecord(DatabaseProject::kTable), 1);
    p.section.CloseDatabase(DatabaseProject::kDb);
    const QByteArray data = ReadAll(p.File());
    const int page = PageSize(copy);

    std::vector<std::pair<QString, QByteArray>> copies;
    copies.emplace_back(QStringLiteral("cut in the middle"), copy.left(copy.size() / 2));
    copies.emplace_back(QStringLiteral("cut inside its last page"), copy.left(copy.size() - page / 2));
    copies.emplace_back(QStringLiteral("not a database"), QByteArray(copy.size(), 'x'));
    for (const Damage& d : kDamages) {
        QByteArray damaged = copy;
        d.apply(damaged, page);
        copies.emplace_back(QString::fromUtf8(d.kind), damaged);
    }
    for (const auto& [kind, bytes] : copies) {
        SCOPED_TRACE(kind.toStdString());
        Write(backup, bytes);
        prompt.Clear();
        p.roles.journal.clear();
        p.section.RestoreDatabase(DatabaseProject::kDb);
        ASSERT_EQ(prompt.Texts().size(), 1);
        EXPECT_TRUE(prompt.Texts()[0].startsWith(QStringLiteral("Błąd przy odtwarzaniu bazy !!!\n")))
            << prompt.Texts()[0].toStdString();
        EXPECT_TRUE(prompt.Texts()[0].contains(backup)) << prompt.Texts()[0].toStdString();
        ASSERT_EQ(p.roles.journal.size(), 1);
        EXPECT_TRUE(p.roles.journal[0].contains(backup)) << p.roles.journal[0].toStdString();
        EXPECT_EQ(ReadAll(p.File()), data);
        EXPECT_EQ(ReadAll(backup), bytes);
    }
    prompt.Clear();
    ASSERT_EQ(p.section.OpenDatabase(DatabaseProject::kDb), 1);
    EXPECT_EQ(p.section.OpenTable(DatabaseProject::kTable, QStringLiteral("Towary")), 2999);
    EXPECT_TRUE(prompt.Texts().isEmpty());
}

// The work on a whole file (the record count when a table is opened, a backup, a restore, a table
// deleted) lets the window's timers go on: on a disk whose every read takes its time, the loop
// turns while each of them runs, and each ends as it would have.
TEST(DatabaseFileWork, WindowTurnsWhileAWholeFileIsWorkedOn)
{
    DatabaseProject p;
    p.AddGoods();
    p.section.RefreshAll();
    ASSERT_TRUE(p.FillGoods(30000, "printf('%.40c', 'x') || i", "i"));
    ScriptedPrompt prompt;
    const QString backup = p.File(QStringLiteral("Magazyn"), ".bck");
    // Some 400 pages, each read waiting half a millisecond.
    const SlowSyncVfs disk(std::chrono::milliseconds(0), std::chrono::microseconds(500));
    const struct {
        const char* what;
        std::function<void()> run;
        std::function<void()> check;
    } steps[] = {
        // Opened at one record: the record set reads a few pages, the count all of them.
        {"the count",
         [&] {
             ASSERT_EQ(p.section.OpenDatabase(DatabaseProject::kDb), 1);
             EXPECT_EQ(p.section.OpenTable(DatabaseProject::kTable, QStringLiteral("Towary"), 29000), 1);
             EXPECT_EQ(p.Table()->GetCurrentRecord(), 29000);
         },
         [&] { p.section.CloseDatabase(DatabaseProject::kDb); }},
        {"the backup", [&] { p.section.BackupDatabase(DatabaseProject::kDb); },
         [&] {
             EXPECT_EQ(prompt.Texts(), QStringList{QStringLiteral("Kopiowanie bazy zakończone pomyślnie")});
             EXPECT_EQ(ReadAll(backup), ReadAll(p.File()));
         }},
        {"the restore", [&] { p.section.RestoreDatabase(DatabaseProject::kDb); },
         [&] { EXPECT_EQ(prompt.Texts(), QStringList{QStringLiteral("Odtwarzanie bazy zakończone pomyślnie")}); }},
        {"the table deleted",
         [&] {
             ASSERT_EQ(p.section.OpenDatabase(DatabaseProject::kDb), 1);
             EXPECT_EQ(p.section.DeleteTable(DatabaseProject::kDb, QStringLiteral("Towary")), 1);
         },
         [&] {
             EXPECT_FALSE(p.Goods()->Connection()->HasTable(QStringLiteral("Towary")));
             EXPECT_TRUE(prompt.Texts().isEmpty()) << prompt.Texts().join(u'|').toStdString();
         }},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        prompt.Clear();
        int turns = 0;
        {
            StallMeter meter;
            step.run();
            turns = meter.Turns();
        }
        EXPECT_GT(turns, 0);
        step.check();
    }
}

namespace {

// Another program on the database file, in a process of its own (tests/peers/database_writer.cpp).
class OtherProgram {
public:
    OtherProgram(const char* mode, const QString& file)
    {
        process_.start(QStringLiteral(VITREL2_DATABASE_WRITER), {QString::fromLatin1(mode), file});
    }
    ~OtherProgram() { Kill(); }
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;

    // Its next line; empty when it ends without one.
    QString Line()
    {
        while (!process_.canReadLine())
            if (!process_.waitForReadyRead(30000))
                return QString();
        return QString::fromUtf8(process_.readLine()).trimmed();
    }
    void Go()
    {
        process_.write("\n");
        process_.waitForBytesWritten(5000);
    }
    void Kill()
    {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(30000);
        }
    }

private:
    QProcess process_;
};

// What the next opening of the file by SQLite itself reads: "<records> <records at -1> <check>".
QString NextOpening(const QString& file)
{
    sqlite3* db = nullptr;
    QString seen;
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT count(*), total(ilosc = -1), (SELECT group_concat(integrity_check) FROM "
                                   "pragma_integrity_check) FROM Towary", -1, &s, nullptr) == SQLITE_OK
            && sqlite3_step(s) == SQLITE_ROW)
            seen = QStringLiteral("%1 %2 %3").arg(sqlite3_column_int(s, 0)).arg(sqlite3_column_int(s, 1))
                       .arg(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 2))));
        else
            seen = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return seen;
}

// A database of 3000 records and its copy; the database then goes on to 2000 records.
void CopyThenGoOn(DatabaseProject& p, ScriptedPrompt& prompt)
{
    p.AddGoods();
    p.section.RefreshAll();
    ASSERT_TRUE(p.FillGoods(3000, "printf('%.40c', 'x') || i", "i"));
    p.section.BackupDatabase(DatabaseProject::kDb);
    ASSERT_EQ(prompt.Texts(), QStringList{QStringLiteral("Kopiowanie bazy zakończone pomyślnie")});
    prompt.Clear();
    sqlite3* db = nullptr;
    const int opened = sqlite3_open(QFile::encodeName(p.File()).constData(), &db);
    const int deleted = sqlite3_exec(db, "DELETE FROM Towary WHERE rowid > 2000", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    ASSERT_EQ(opened, SQLITE_OK);
    ASSERT_EQ(deleted, SQLITE_OK);
    ASSERT_EQ(NextOpening(p.File()), QStringLiteral("2000 0 ok"));
}

QStringList FilesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

}   // namespace

// A restore takes the database's own lock: while another program writes the file, the restore is
// refused, naming the file and why, the file and that program's journal stay, and its commit goes
// through; once it has committed, the restore puts the copy in place.
TEST(DatabaseBackup, ARestoreWaitsForNoOtherProgramsWrite)
{
    DatabaseProject p;
    ScriptedPrompt prompt;
    CopyThenGoOn(p, prompt);
    const QByteArray before = ReadAll(p.File());
    OtherProgram writer("hold", p.File());
    ASSERT_EQ(writer.Line(), QStringLiteral("gotowy"));
    ASSERT_TRUE(QFile::exists(p.File() + QStringLiteral("-journal")));

    p.section.RestoreDatabase(DatabaseProject::kDb);
    ASSERT_EQ(prompt.Texts().size(), 1);
    EXPECT_EQ(prompt.Texts()[0],
              QStringLiteral("Błąd przy odtwarzaniu bazy !!!\nPlik bazy jest zajęty przez inny program: ") + p.File());
    EXPECT_EQ(p.roles.journal,
              QStringList{QStringLiteral("Błąd przy odtwarzaniu bazy. Plik bazy jest zajęty przez inny program: ") + p.File()});
    EXPECT_EQ(ReadAll(p.File()), before);
    EXPECT_TRUE(QFile::exists(p.File() + QStringLiteral("-journal")));

    writer.Go();
    EXPECT_EQ(writer.Line(), QStringLiteral("zapisane"));
    EXPECT_EQ(NextOpening(p.File()), QStringLiteral("2000 2000 ok"));

    prompt.Clear();
    p.section.RestoreDatabase(DatabaseProject::kDb);
    EXPECT_EQ(prompt.Texts(), QStringList{QStringLiteral("Odtwarzanie bazy zakończone pomyślnie")});
    EXPECT_EQ(NextOpening(p.File()), QStringLiteral("3000 0 ok"));
}

// A write of another program killed halfway leaves its journal, the undoing of its pages already
// in the file. A restore killed right after its copy took the file's place (the process ended
// there, as by a kill or a power cut) leaves the copy whole: that journal was played back into the
// old file before, never into the copy. What the kill left beside it goes at the next start.
TEST(DatabaseBackup, ABrokenWritesJournalNeverReachesTheRestoredCopy)
{
    DatabaseProject p;
    ScriptedPrompt prompt;
    CopyThenGoOn(p, prompt);
    {
        OtherProgram writer("spill", p.File());
        ASSERT_EQ(writer.Line(), QStringLiteral("gotowy"));
        writer.Kill();
    }
    ASSERT_GT(QFileInfo(p.File() + QStringLiteral("-journal")).size(), 0);

    QProcess restorer;
    restorer.start(QStringLiteral(VITREL2_DATABASE_RESTORER), {p.File(QStringLiteral("Magazyn"), ".bck"), p.File()});
    ASSERT_TRUE(restorer.waitForReadyRead(60000));
    ASSERT_EQ(QString::fromUtf8(restorer.readLine()).trimmed(), QStringLiteral("na miejscu"));
    restorer.kill();
    ASSERT_TRUE(restorer.waitForFinished(30000));

    EXPECT_EQ(NextOpening(p.File()), QStringLiteral("3000 0 ok"));
    const QString folder = QFileInfo(p.File()).path();
    Paths::RemoveSaveLeftovers(folder);
    EXPECT_EQ(FilesOf(folder), (QStringList{QStringLiteral("Magazyn.bck"), QStringLiteral("Magazyn.db")}));
}

// A file the backup or the restore may not replace (marked read-only, or on a disk mounted
// read-only) is left as it was; the box and one journal line name it and say why.
TEST(DatabaseBackup, AFileThatMayNotBeWrittenIsNamedWithTheReason)
{
    FullDisk disk(2 * 1024 * 1024);
    if (!disk.Mounted())
        GTEST_SKIP() << disk.Why().toStdString();
    DatabaseProject p;
    p.MoveTo(disk.Path());
    p.AddGoods();
    p.section.RefreshAll();
    ASSERT_TRUE(p.FillGoods(300, "printf('%.40c', 'x') || i", "i"));
    ScriptedPrompt prompt;
    p.section.BackupDatabase(DatabaseProject::kDb);
    ASSERT_EQ(prompt.Texts(), QStringList{QStringLiteral("Kopiowanie bazy zakończone pomyślnie")});
    const QString data = p.File();
    const QString copy = p.File(QStringLiteral("Magazyn"), ".bck");
    // The database goes on, so that a restore that went through would show.
    ASSERT_EQ(p.section.OpenDatabase(DatabaseProject::kDb), 1);
    ASSERT_EQ(p.section.OpenTable(DatabaseProject::kTable, QStringLiteral("Towary")), 300);
    ASSERT_EQ(p.section.DeleteRecord(DatabaseProject::kTable), 1);
    p.section.CloseDatabase(DatabaseProject::kDb);
    const QByteArray dataBytes = ReadAll(data);
    const QByteArray copyBytes = ReadAll(copy);

    const struct {
        const char* what;
        std::function<void()> make, undo;
        QString backupWhy, restoreWhy;
    } cases[] = {
        {"the copy marked read-only", [&] { QFile::setPermissions(copy, QFile::ReadOwner); },
         [&] { QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner); },
         QStringLiteral("Plik jest tylko do odczytu: ") + copy, QString()},
        {"the database marked read-only", [&] { QFile::setPermissions(data, QFile::ReadOwner); },
         [&] { QFile::setPermissions(data, QFile::ReadOwner | QFile::WriteOwner); }, QString(),
         QStringLiteral("Plik jest tylko do odczytu: ") + data},
        {"the disk read-only", [&] { ASSERT_TRUE(disk.SetReadOnly(true)); }, [&] { ASSERT_TRUE(disk.SetReadOnly(false)); },
         QStringLiteral("Dysk jest tylko do odczytu: ") + copy, QStringLiteral("Dysk jest tylko do odczytu: ") + data},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.make();
        for (const bool restore : {false, true}) {
            const QString why = restore ? c.restoreWhy : c.backupWhy;
            if (why.isEmpty())
                continue;
            prompt.Clear();
            p.roles.journal.clear();
            if (restore)
                p.section.RestoreDatabase(DatabaseProject::kDb);
            else
                p.section.BackupDatabase(DatabaseProject::kDb);
            const QString failure = restore ? QStringLiteral("Błąd przy odtwarzaniu bazy") : QStringLiteral("Błąd przy tworzeniu kopii bazy");
            EXPECT_EQ(prompt.Texts(), QStringList{failure + QStringLiteral(" !!!\n") + why});
            EXPECT_EQ(p.roles.journal, QStringList{failure + QStringLiteral(". ") + why});
            EXPECT_EQ(ReadAll(data), dataBytes);
            EXPECT_EQ(ReadAll(copy), copyBytes);
        }
        c.undo();
    }
    // No copy yet on a read-only disk: the failure is the temporary's, with the same words.
    ASSERT_TRUE(QFile::remove(copy));
    ASSERT_TRUE(disk.SetReadOnly(true));
    prompt.Clear();
    p.roles.journal.clear();
    p.section.BackupDatabase(DatabaseProject::kDb);
    EXPECT_EQ(prompt.Texts(), QStringList{QStringLiteral("Błąd przy tworzeniu kopii bazy !!!\nDysk jest tylko do odczytu: ") + copy});
    EXPECT_EQ(p.roles.journal, QStringList{QStringLiteral("Błąd przy tworzeniu kopii bazy. Dysk jest tylko do odczytu: ") + copy});
    EXPECT_FALSE(QFile::exists(copy));
    ASSERT_TRUE(disk.SetReadOnly(false));
}

// Copies kept on another disk through a link: the backup writes where the link points and the
// link stays; the restore reads the copy there. A link into a folder that is not there (the disk
// not mounted) is refused, naming where it points.
TEST(DatabaseBackup, ACopyKeptThroughALinkIsWrittenWhereItPoints)
{
    DatabaseProject p;
    p.AddGoods();
    p.section.RefreshAll();
    ASSERT_TRUE(p.FillGoods(300, "printf('%.40c', 'x') || i", "i"));
    QTemporaryDir elsewhere;
    const QString link = p.File(QStringLiteral("Magazyn"), ".bck");
    const QString kept = elsewhere.filePath(QStringLiteral("Magazyn.bck"));
    const QByteArray old("stara kopia");
    Write(kept, old);
    ASSERT_TRUE(QFile::link(kept, link));
    ScriptedPrompt prompt;
    p.section.BackupDatabase(DatabaseProject::kDb);
    EXPECT_EQ(prompt.Texts(), QStringList{QStringLiteral("Kopiowanie bazy zakończone pomyślnie")});
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), kept);
    EXPECT_EQ(ReadAll(kept), ReadAll(p.File()));
    EXPECT_EQ(FilesOf(elsewhere.path()), QStringList{QStringLiteral("Magazyn.bck")});

    ASSERT_EQ(p.section.OpenDatabase(DatabaseProject::kDb), 1);
    ASSERT_EQ(p.section.OpenTable(DatabaseProject::kTable, QStringLiteral("Towary")), 300);
    ASSERT_EQ(p.section.DeleteRecord(DatabaseProject::kTable), 1);
    prompt.Clear();
    p.section.RestoreDatabase(DatabaseProject::kDb);
    EXPECT_EQ(prompt.Texts(), QStringList{QStringLiteral("Odtwarzanie bazy zakończone pomyślnie")});
    EXPECT_EQ(NextOpening(p.File()), QStringLiteral("300 0 ok"));

    ASSERT_TRUE(QFile::remove(link));
    const QString nowhere = elsewhere.filePath(QStringLiteral("nie zamontowany/Magazyn.bck"));
    ASSERT_TRUE(QFile::link(nowhere, link));
    prompt.Clear();
    p.section.BackupDatabase(DatabaseProject::kDb);
    EXPECT_EQ(prompt.Texts(), QStringList{QStringLiteral("Błąd przy tworzeniu kopii bazy !!!\nNie ma katalogu pliku: ") + nowhere
                                          + QStringLiteral(" (dowiązanie ") + link + QStringLiteral(")")});
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), nowhere);
}

// The program ending in the middle of a backup or a restore (an end signal taken in one of its
// turns of the window: the process ends there) has the journal say that the copy was cut short and
// what stays. Once the copy is over, an end is not its business.
TEST(DatabaseBackup, AnEndInTheMiddleOfACopyIsToldInTheJournal)
{
    DatabaseProject p;
    p.AddGoods();
    p.section.RefreshAll();
    ASSERT_TRUE(p.FillGoods(30000, "printf('%.40c', 'x') || i", "i"));
    ScriptedPrompt prompt;
    // Some 400 pages, each read waiting half a millisecond: the check turns the window.
    const SlowSyncVfs disk(std::chrono::milliseconds(0), std::chrono::microseconds(500));
    for (const bool restore : {false, true}) {
        SCOPED_TRACE(restore ? "restore" : "backup");
        p.roles.journal.clear();
        // The program's end path, from the first turn the copy gives the window.
        QTimer end;
        end.setSingleShot(true);
        QObject::connect(&end, &QTimer::timeout, [] { EndNote::TellAll(); });
        end.start(0);
        if (restore)
            p.section.RestoreDatabase(DatabaseProject::kDb);
        else
            p.section.BackupDatabase(DatabaseProject::kDb);
        EXPECT_FALSE(end.isActive());
        EXPECT_EQ(p.roles.journal,
                  QStringList{restore ? QStringLiteral("Odtwarzanie bazy przerwane zamknięciem programu, baza pozostała bez zmian: ")
                                            + p.File()
                                      : QStringLiteral("Kopiowanie bazy przerwane zamknięciem programu, poprzednia kopia pozostała: ")
                                            + p.File(QStringLiteral("Magazyn"), ".bck")});
        p.roles.journal.clear();
        EndNote::TellAll();
        EXPECT_TRUE(p.roles.journal.isEmpty());
    }
}

// A database another program keeps in write-ahead log mode: while that program has it open the
// restore is refused, naming the file, and its data stays; its log left beside the file (closed
// keeping it, or killed before writing it into the file) never meets the copy, even when the
// restore is killed right after its copy took the file's place.
TEST(DatabaseBackup, ALogOfAnotherProgramNeverReachesTheRestoredCopy)
{
    const QString kWal = QStringLiteral("-wal");
    {
        SCOPED_TRACE("open");
        DatabaseProject p;
        ScriptedPrompt prompt;
        CopyThenGoOn(p, prompt);
        OtherProgram writer("wal", p.File());
        ASSERT_EQ(writer.Line(), QStringLiteral("gotowy"));
        p.section.RestoreDatabase(DatabaseProject::kDb);
        EXPECT_EQ(prompt.Texts(),
                  QStringList{QStringLiteral("Błąd przy odtwarzaniu bazy !!!\nPlik bazy jest zajęty przez inny program: ") + p.File()});
        EXPECT_EQ(p.roles.journal.size(), 1);
        EXPECT_EQ(NextOpening(p.File()), QStringLiteral("2000 2000 ok"));
        writer.Go();
        EXPECT_EQ(writer.Line(), QStringLiteral("zamkniety"));
        prompt.Clear();
        p.section.RestoreDatabase(DatabaseProject::kDb);
        EXPECT_EQ(prompt.Texts(), QStringList{QStringLiteral("Odtwarzanie bazy zakończone pomyślnie")});
        EXPECT_EQ(NextOpening(p.File()), QStringLiteral("3000 0 ok"));
        EXPECT_FALSE(QFile::exists(p.File() + kWal));
    }
    for (const char* mode : {"wal-keep", "wal-kill"}) {
        SCOPED_TRACE(mode);
        DatabaseProject p;
        ScriptedPrompt prompt;
        CopyThenGoOn(p, prompt);
        {
            OtherProgram writer(mode, p.File());
            ASSERT_EQ(writer.Line(), QStringLiteral("gotowy"));
            writer.Kill();
        }
        ASSERT_GT(QFileInfo(p.File() + kWal).size(), 0);

        QProcess restorer;
        restorer.start(QStringLiteral(VITREL2_DATABASE_RESTORER), {p.File(QStringLiteral("Magazyn"), ".bck"), p.File()});
        ASSERT_TRUE(restorer.waitForReadyRead(60000));
        ASSERT_EQ(QString::fromUtf8(restorer.readLine()).trimmed(), QStringLiteral("na miejscu"));
        restorer.kill();
        ASSERT_TRUE(restorer.waitForFinished(30000));

        EXPECT_EQ(NextOpening(p.File()), QStringLiteral("3000 0 ok"));
        const QString folder = QFileInfo(p.File()).path();
        Paths::RemoveSaveLeftovers(folder);
        EXPECT_EQ(FilesOf(folder), (QStringList{QStringLiteral("Magazyn.bck"), QStringLiteral("Magazyn.db")}));
        // And the program itself reads the copy.
        ASSERT_EQ(p.section.OpenDatabase(DatabaseProject::kDb), 1);
        EXPECT_EQ(p.section.OpenTable(DatabaseProject::kTable, QStringLiteral("Towary")), 3000);
        p.section.CloseDatabase(DatabaseProject::kDb);
    }
}

// A database that SQLite cannot read (no database any more) is what a restore is for: its lock is
// still taken as SQLite's, so a program holding it refuses the restore; once free, the copy takes
// its place and what lay beside the damaged file (a journal) never meets the copy.
TEST(DatabaseBackup, ADatabaseSqliteCannotReadIsReplacedUnderItsLockToo)
{
    DatabaseProject p;
    ScriptedPrompt prompt;
    CopyThenGoOn(p, prompt);
    const QByteArray garbage(64 * 1024, 'g');
    Write(p.File(), garbage);
    Write(p.File() + QStringLiteral("-journal"), QByteArray(8 * 1024, 'j'));
    {
        // Another program's shared lock, on the bytes SQLite locks.
        const int fd = ::open(QFile::encodeName(p.File()).constData(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        struct flock shared {};
        shared.l_type = F_RDLCK;
        shared.l_whence = SEEK_SET;
        shared.l_start = 0x40000002;
        shared.l_len = 1;
        ASSERT_EQ(::fcntl(fd, F_OFD_SETLK, &shared), 0);
        p.section.RestoreDatabase(DatabaseProject::kDb);
        ::close(fd);
    }
    EXPECT_EQ(prompt.Texts(),
              QStringList{QStringLiteral("Błąd przy odtwarzaniu bazy !!!\nPlik bazy jest zajęty przez inny program: ") + p.File()});
    EXPECT_EQ(ReadAll(p.File()), garbage);
    EXPECT_TRUE(QFile::exists(p.File() + QStringLiteral("-journal")));

    prompt.Clear();
    p.section.RestoreDatabase(DatabaseProject::kDb);
    EXPECT_EQ(prompt.Texts(), QStringList{QStringLiteral("Odtwarzanie bazy zakończone pomyślnie")});
    EXPECT_EQ(ReadAll(p.File()), ReadAll(p.File(QStringLiteral("Magazyn"), ".bck")));
    EXPECT_EQ(FilesOf(QFileInfo(p.File()).path()), (QStringList{QStringLiteral("Magazyn.bck"), QStringLiteral("Magazyn.db")}));
    EXPECT_EQ(NextOpening(p.File()), QStringLiteral("3000 0 ok"));
}

namespace {

const QString kCopyMade = QStringLiteral("Kopiowanie bazy zakończone pomyślnie");
const QString kRestored = QStringLiteral("Odtwarzanie bazy zakończone pomyślnie");

// The file put in WAL mode by another tool, which then closed it: its header says so, nothing lies
// beside it.
void PutInWalMode(const QString& file)
{
    ASSERT_TRUE(SqlitePython(file, QStringLiteral("PRAGMA journal_mode=WAL;")));
    ASSERT_EQ(ReadAll(file).mid(18, 2), QByteArray("\x02\x02", 2));
    ASSERT_FALSE(QFile::exists(file + QStringLiteral("-wal")));
}

// Another tool (Python's sqlite3) puts the file in WAL mode, adds `count` records of quantity -1
// which stay in its log, and dies: the log, committed, and its index stay beside the file.
void WalToolAddsAndDies(const QString& file, int count)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import os, sqlite3, sys\n"
                                 "c = sqlite3.connect(sys.argv[1], isolation_level=None)\n"
                                 "c.execute('PRAGMA journal_mode=WAL')\n"
                                 "c.execute('PRAGMA wal_autocheckpoint=0')\n"
                                 "c.execute(\"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) \"\n"
                                 "          \"INSERT INTO Towary (nazwa, ilosc) SELECT printf('%.40c', 'w'), -1 FROM n\", (int(sys.argv[2]),))\n"
                                 "os.kill(os.getpid(), 9)\n"),
                  file, QString::number(count)});
    ASSERT_TRUE(python.waitForFinished(30000));
    ASSERT_EQ(python.exitStatus(), QProcess::CrashExit);
    ASSERT_GT(QFileInfo(file + QStringLiteral("-wal")).size(), 0);
}

// What the files of the folder hold, by name.
std::map<QString, QByteArray> ContentsOf(const QString& folder)
{
    std::map<QString, QByteArray> contents;
    for (const QString& name : FilesOf(folder))
        contents[name] = ReadAll(QDir(folder).filePath(name));
    return contents;
}

}   // namespace

// Another tool wrote into the last copy and died, leaving its log or its broken write's journal
// beside it. The next backup moves them out of the way of the new copy, and they go with the old
// one: SQLite reads the new copy as it is, never mixed with what the old one left.
TEST(DatabaseBackup, WhatAToolLeftBesideTheLastCopyIsNoPartOfTheNext)
{
    for (const char* mode : {"wal-kill", "spill"}) {
        SCOPED_TRACE(mode);
        DatabaseProject p;
        ScriptedPrompt prompt;
        CopyThenGoOn(p, prompt);
        const QString backup = p.File(QStringLiteral("Magazyn"), ".bck");
        {
            OtherProgram tool(mode, backup);
            ASSERT_EQ(tool.Line(), QStringLiteral("gotowy"));
            tool.Kill();
        }
        const QString folder = QFileInfo(backup).path();
        ASSERT_GT(FilesOf(folder).size(), 2);

        p.section.BackupDatabase(DatabaseProject::kDb);
        EXPECT_EQ(prompt.Texts(), QStringList{kCopyMade});
        EXPECT_EQ(ReadAll(backup), ReadAll(p.File()));
        EXPECT_EQ(FilesOf(folder), (QStringList{QStringLiteral("Magazyn.bck"), QStringLiteral("Magazyn.db")}));
        EXPECT_EQ(NextOpening(backup), QStringLiteral("2000 0 ok"));
    }
}

// The copy of a database that another tool put in WAL mode has the header of a file with a journal
// of its own, every other byte the database's: a reader of SQLite that only reads reads it alone
// and leaves nothing beside it.
TEST(DatabaseBackup, TheCopyOfAWalDatabaseIsReadAlone)
{
    DatabaseProject p;
    p.AddGoods();
    p.section.RefreshAll();
    ASSERT_TRUE(p.FillGoods(3000, "printf('%.40c', 'x') || i", "i"));
    PutInWalMode(p.File());
    ScriptedPrompt prompt;
    p.section.BackupDatabase(DatabaseProject::kDb);
    EXPECT_EQ(prompt.Texts(), QStringList{kCopyMade});
    const QString backup = p.File(QStringLiteral("Magazyn"), ".bck");
    QByteArray expected = ReadAll(p.File());
    ASSERT_EQ(expected.mid(18, 2), QByteArray("\x02\x02", 2));
    expected[18] = 1;
    expected[19] = 1;
    EXPECT_EQ(ReadAll(backup), expected);

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(backup).constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    int count = -1;
    if (sqlite3_prepare_v2(db, "SELECT count(*) FROM Towary", -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
        count = sqlite3_column_int(s, 0);
    sqlite3_finalize(s);
    sqlite3_close(db);
    EXPECT_EQ(count, 3000);
    EXPECT_EQ(FilesOf(QFileInfo(backup).path()), (QStringList{QStringLiteral("Magazyn.bck"), QStringLiteral("Magazyn.db")}));
}

// A copy in WAL mode (another tool's work, or an older backup's) is restored as it stands, byte
// for byte: nothing is made beside it, and a log that a dead tool left beside it is neither read
// nor taken for a program holding it; it stays as it was.
TEST(DatabaseBackup, ACopyInWalModeIsRestoredAsItself)
{
    const struct {
        const char* what;
        std::function<void(const QString&)> make;
    } cases[] = {
        {"alone", [](const QString& backup) { PutInWalMode(backup); }},
        {"beside a dead tool's log",
         [](const QString& backup) {
             OtherProgram tool("wal-kill", backup);
             ASSERT_EQ(tool.Line(), QStringLiteral("gotowy"));
             tool.Kill();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DatabaseProject p;
        ScriptedPrompt prompt;
        CopyThenGoOn(p, prompt);
        const QString backup = p.File(QStringLiteral("Magazyn"), ".bck");
        c.make(backup);
        const QString folder = QFileInfo(backup).path();
        std::map<QString, QByteArray> before = ContentsOf(folder);
        before.erase(QStringLiteral("Magazyn.db"));

        p.section.RestoreDatabase(DatabaseProject::kDb);
        EXPECT_EQ(prompt.Texts(), QStringList{kRestored});
        std::map<QString, QByteArray> after = ContentsOf(folder);
        EXPECT_EQ(after[QStringLiteral("Magazyn.db")], ReadAll(backup));
        after.erase(QStringLiteral("Magazyn.db"));
        EXPECT_TRUE(after == before) << FilesOf(folder).join(u' ').toStdString();
        EXPECT_EQ(NextOpening(p.File()), QStringLiteral("3000 0 ok"));
    }
}

// A copy in WAL mode kept through a link on a disk that may not be written (mounted read-only:
// root too is refused) is restored all the same.
TEST(DatabaseBackup, ACopyInAReadOnlyFolderIsRestored)
{
    FullDisk disk(4 * 1024 * 1024);
    if (!disk.Mounted())
        GTEST_SKIP() << disk.Why().toStdString();
    DatabaseProject p;
    ScriptedPrompt prompt;
    CopyThenGoOn(p, prompt);
    const QString backup = p.File(QStringLiteral("Magazyn"), ".bck");
    const QString kept = disk.File(QStringLiteral("Magazyn.bck"));
    ASSERT_TRUE(QFile::copy(backup, kept));
    PutInWalMode(kept);
    ASSERT_TRUE(QFile::remove(backup));
    ASSERT_TRUE(QFile::link(kept, backup));
    ASSERT_TRUE(disk.SetReadOnly(true));

    p.section.RestoreDatabase(DatabaseProject::kDb);
    EXPECT_EQ(prompt.Texts(), QStringList{kRestored});
    EXPECT_EQ(ReadAll(p.File()), ReadAll(kept));
    EXPECT_EQ(FilesOf(disk.Path()), QStringList{QStringLiteral("Magazyn.bck")});
    EXPECT_EQ(NextOpening(p.File()), QStringLiteral("3000 0 ok"));
    ASSERT_TRUE(disk.SetReadOnly(false));
}

// A database in WAL mode whose damage SQLite meets only where it changes the journal or locks the
// file (not at the opening) is what a restore is for: it is replaced as a file SQLite cannot read.
TEST(DatabaseBackup, ADamagedDatabaseInWalModeIsRestored)
{
    const struct {
        const char* what;
        std::vector<std::pair<int, char>> bytes;
    } damages[] = {
        {"its write version unknown", {{18, 3}}},
        {"its free pages counted wrong, with an auto-vacuum root", {{36, 0}, {37, 0}, {38, 0}, {39, 1}, {55, 1}}},
    };
    for (const auto& d : damages) {
        SCOPED_TRACE(d.what);
        DatabaseProject p;
        ScriptedPrompt prompt;
        CopyThenGoOn(p, prompt);
        PutInWalMode(p.File());
        QByteArray damaged = ReadAll(p.File());
        for (const auto& [at, value] : d.bytes)
            damaged[at] = value;
        Write(p.File(), damaged);

        p.section.RestoreDatabase(DatabaseProject::kDb);
        EXPECT_EQ(prompt.Texts(), QStringList{kRestored});
        EXPECT_EQ(ReadAll(p.File()), ReadAll(p.File(QStringLiteral("Magazyn"), ".bck")));
        EXPECT_EQ(FilesOf(QFileInfo(p.File()).path()), (QStringList{QStringLiteral("Magazyn.bck"), QStringLiteral("Magazyn.db")}));
        EXPECT_EQ(NextOpening(p.File()), QStringLiteral("3000 0 ok"));
    }
}

// A log that a dead tool left beside the database is written back into it first, by a backup and
// by a restore; on a full disk that write-back fails, which is told as what it is. The copy and the
// log stay as they were (what the write-back put into the file before is the log's too), and no
// record is lost.
TEST(DatabaseBackup, AFullDiskMetByTheLogsWriteBackIsTold)
{
    FullDisk disk(2 * 1024 * 1024);
    if (!disk.Mounted())
        GTEST_SKIP() << disk.Why().toStdString();
    DatabaseProject p;
    p.MoveTo(disk.Path());
    ScriptedPrompt prompt;
    CopyThenGoOn(p, prompt);
    WalToolAddsAndDies(p.File(), 3000);
    const QString folder = QFileInfo(p.File()).path();
    const QStringList files = FilesOf(folder);
    const QByteArray log = ReadAll(p.File() + QStringLiteral("-wal"));
    const QByteArray copy = ReadAll(p.File(QStringLiteral("Magazyn"), ".bck"));
    disk.LeaveFree(0);

    p.section.BackupDatabase(DatabaseProject::kDb);
    p.section.RestoreDatabase(DatabaseProject::kDb);
    EXPECT_EQ(prompt.Texts(), (QStringList{QStringLiteral("Błąd przy tworzeniu kopii bazy !!!\nBrak miejsca na dysku: ") + p.File(),
                                           QStringLiteral("Błąd przy odtwarzaniu bazy !!!\nBrak miejsca na dysku: ") + p.File()}));
    EXPECT_EQ(p.roles.journal, (QStringList{QStringLiteral("Błąd przy tworzeniu kopii bazy. Brak miejsca na dysku: ") + p.File(),
                                            QStringLiteral("Błąd przy odtwarzaniu bazy. Brak miejsca na dysku: ") + p.File()}));
    EXPECT_EQ(FilesOf(folder), files);
    EXPECT_EQ(ReadAll(p.File() + QStringLiteral("-wal")), log);
    EXPECT_EQ(ReadAll(p.File(QStringLiteral("Magazyn"), ".bck")), copy);
    disk.Empty();
    EXPECT_EQ(NextOpening(p.File()), QStringLiteral("5000 3000 ok"));
}

// The program's own connections on the file are no other program: another database of the project
// that a script opened on it is closed for the restore; a connection the restore cannot close (a
// query of it under way) keeps the restore out, and is named as the program's.
TEST(DatabaseBackup, TheProgramsOwnConnectionIsNoOtherProgram)
{
    DatabaseProject p;
    ScriptedPrompt prompt;
    CopyThenGoOn(p, prompt);
    // In WAL mode an idle connection holds the file too.
    PutInWalMode(p.File());
    TagBD second;
    second.SetId(1);
    second.SetName(QStringLiteral("Druga"));
    p.section.AddDatabase(second);
    ASSERT_EQ(p.section.OpenDatabase(DatabaseProject::Addr(1), QStringLiteral("Magazyn")), 1);
    ASSERT_EQ(p.section.OpenDatabase(DatabaseProject::kDb), 1);

    p.section.RestoreDatabase(DatabaseProject::kDb);
    EXPECT_EQ(prompt.Texts(), QStringList{kRestored});
    EXPECT_FALSE(p.section.FindDatabase(1)->IsOpen());
    EXPECT_EQ(NextOpening(p.File()), QStringLiteral("3000 0 ok"));

    // A connection outside the project's databases (as one whose query has not ended) stays open.
    ASSERT_TRUE(SqlitePython(p.File(), QStringLiteral("DELETE FROM Towary WHERE rowid > 2000;")));
    const QByteArray data = ReadAll(p.File());
    DaoDatabase held;
    ASSERT_TRUE(held.Open(p.File()));
    QString why;
    EXPECT_EQ(DaoCopy::Restore(p.File(QStringLiteral("Magazyn"), ".bck"), p.File(), QStringLiteral("Odtwarzanie"), &why),
              DaoCopy::Result::NotWritten);
    EXPECT_EQ(why, QStringLiteral("Plik bazy jest otwarty w tym programie: ") + p.File());
    EXPECT_EQ(ReadAll(p.File()), data);
}

namespace {

// A disk that watches the last close of every database file replaced while open: whether the
// window thread closed a file whose name had gone to another (its blocks freed there, as long as
// the file is big).
class LastCloseWatch {
public:
    LastCloseWatch() { Seen() = OnWindowThread() = 0; }
    LastCloseWatch(const LastCloseWatch&) = delete;
    LastCloseWatch& operator=(const LastCloseWatch&) = delete;

    // Replaced files closed, and of them those closed by the window thread as their last descriptor.
    static std::atomic<int>& Seen()
    {
        static std::atomic<int> n{0};
        return n;
    }
    static std::atomic<int>& OnWindowThread()
    {
        static std::atomic<int> n{0};
        return n;
    }
    // The descriptors of the process open on the file.
    static int DescriptorsOn(dev_t device, ino_t inode)
    {
        int count = 0;
        DIR* dir = ::opendir("/proc/self/fd");
        if (!dir)
            return -1;
        while (const dirent* entry = ::readdir(dir)) {
            struct stat st {};
            const QByteArray fd = QByteArray("/proc/self/fd/") + entry->d_name;
            if (entry->d_name[0] != '.' && ::stat(fd.constData(), &st) == 0 && st.st_dev == device && st.st_ino == inode)
                ++count;
        }
        ::closedir(dir);
        return count;
    }

private:
    static int& BaseSize()
    {
        static int size = 0;
        return size;
    }
    // The default store's file first, its own methods kept behind it with the one close replaced.
    struct Behind {
        sqlite3_io_methods methods;
        const sqlite3_io_methods* real;
        const char* name;
        dev_t device;
        ino_t inode;
    };
    DefaultVfsOver vfs_{"vitrel2-last-close", int(sizeof(Behind)), &LastCloseWatch::Open};

    static int Open(sqlite3_vfs* vfs, const char* name, sqlite3_file* f, int flags, int* outFlags)
    {
        auto* base = static_cast<sqlite3_vfs*>(vfs->pAppData);
        BaseSize() = base->szOsFile;
        const int rc = base->xOpen(base, name, f, flags, outFlags);
        struct stat st {};
        if (!f->pMethods || !(flags & SQLITE_OPEN_MAIN_DB) || !name || ::stat(name, &st) != 0)
            return rc;
        auto* behind = reinterpret_cast<Behind*>(reinterpret_cast<char*>(f) + BaseSize());
        behind->real = f->pMethods;
        behind->methods = *f->pMethods;
        behind->name = name;
        behind->device = st.st_dev;
        behind->inode = st.st_ino;
        behind->methods.xClose = [](sqlite3_file* x) {
            auto* b = reinterpret_cast<Behind*>(reinterpret_cast<char*>(x) + BaseSize());
            struct stat now {};
            if (::stat(b->name, &now) != 0 || now.st_ino != b->inode) {
                ++Seen();
                if (DescriptorsOn(b->device, b->inode) == 1 && QThread::currentThread() == QCoreApplication::instance()->thread())
                    ++OnWindowThread();
            }
            x->pMethods = b->real;
            return b->real->xClose(x);
        };
        f->pMethods = &behind->methods;
        return rc;
    }
};

}   // namespace

// A restore's end lets the window go on: closing the replaced file's last descriptor frees its
// blocks (some hundred milliseconds for some hundred MB), and that is left to a thread of its own.
// The file is closed all the same.
TEST(DatabaseFileWork, TheReplacedFilesLastCloseIsNotTheWindowThreads)
{
    DatabaseProject p;
    ScriptedPrompt prompt;
    CopyThenGoOn(p, prompt);
    struct stat old {};
    ASSERT_EQ(::stat(QFile::encodeName(p.File()).constData(), &old), 0);
    {
        const LastCloseWatch watch;
        p.section.RestoreDatabase(DatabaseProject::kDb);
        EXPECT_EQ(prompt.Texts(), QStringList{kRestored});
        EXPECT_GT(LastCloseWatch::Seen(), 0);
        EXPECT_EQ(LastCloseWatch::OnWindowThread(), 0);
    }
    for (int i = 0; i < 1000 && LastCloseWatch::DescriptorsOn(old.st_dev, old.st_ino) > 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(LastCloseWatch::DescriptorsOn(old.st_dev, old.st_ino), 0);
}
