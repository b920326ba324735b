#include "DaoTimeLimit.h"
#include "SqliteCli.h"
#include "StallMeter.h"
#include "OperatorStop.h"
#include "TestUi.h"
#include "platform/Dao.h"
#include "platform/RunStopBox.h"
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <optional>
#include <thread>
#include <vector>
#include <pthread.h>
#include <sched.h>
#include <time.h>

namespace {

struct Store {
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("baza.db"));
    DaoDatabase db;
};

std::vector<DaoColumn> Goods()
{
    return {{QStringLiteral("nazwa"), Dao::Text, 20, 150},
            {QStringLiteral("ilosc"), Dao::Long, 4, 151},
            {QStringLiteral("cena"), Dao::Double, 8, 152},
            {QStringLiteral("kiedy"), Dao::Date, 8, 153}};
}

QString Cli(const Store& s, const QString& sql) { return SqliteCli(s.path, sql); }

std::vector<int64_t> Ids(DaoDatabase& db, const QString& table, const QString& tail)
{
    std::vector<int64_t> ids;
    DaoDatabase::Query q(db, table, tail);
    while (q.Next())
        ids.push_back(q.Id());
    return ids;
}

}   // namespace

TEST(Dao, CreatedTableShowsItsTypesSizesAndIdColumnToTheCommandLineTool)
{
    if (!HasSqliteCli())
        GTEST_SKIP() << "sqlite3 (Debian sqlite3) is not installed";
    Store s;
    ASSERT_TRUE(s.db.Create(s.path));
    s.db.CreateTable(QStringLiteral("Towary"), Goods());
    s.db.Close();
    EXPECT_EQ(Cli(s, QStringLiteral("SELECT name || '|' || type || '|' || pk FROM pragma_table_info('Towary')")),
              QStringLiteral("nazwa|TEXT(20)|0\nilosc|INTEGER(4)|0\ncena|DOUBLE(8)|0\nkiedy|DATETIME(8)|0\n"
                             "XYZIDX8925INDEKSXYZ|INTEGER|1"));
    EXPECT_EQ(Cli(s, QStringLiteral("PRAGMA journal_mode")), QStringLiteral("delete"));
    EXPECT_TRUE(Cli(s, QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'Towary'")).contains(QStringLiteral("AUTOINCREMENT")));
}

TEST(Dao, OpenNeverCreatesAndCreateNeverOverwrites)
{
    Store s;
    EXPECT_FALSE(s.db.Open(s.path));
    EXPECT_FALSE(QFile::exists(s.path));
    // Something that is not a database is neither opened nor replaced.
    QFile other(s.path);
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("to nie jest baza danych, tylko zwykły plik tekstowy o długości ponad sto bajtów, "
                "żeby nagłówek nie wyglądał na pusty plik bazy danych");
    other.close();
    EXPECT_FALSE(s.db.Open(s.path));
    EXPECT_FALSE(s.db.Create(s.path));
    ASSERT_TRUE(other.open(QIODevice::ReadOnly));
    EXPECT_TRUE(other.readAll().startsWith("to nie jest baza"));
}

// Damage that the open cannot see at once (a page overwritten inside the file, whose size is
// right) is met by the query that reads it: its error names the file, in words the operator reads.
TEST(Dao, DamageAQueryMeetsNamesTheFile)
{
    Store s;
    ASSERT_TRUE(s.db.Create(s.path));
    s.db.CreateTable(QStringLiteral("Towary"), Goods());
    ASSERT_EQ(sqlite3_exec(s.db.Handle(),
                           "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 300) "
                           "INSERT INTO Towary (nazwa) SELECT printf('%.20c', 'x') FROM c",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    s.db.Close();
    {
        QFile f(s.path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        const QByteArray head = f.read(100);
        const int page = (uchar(head[16]) << 8) | uchar(head[17]);
        ASSERT_TRUE(f.seek(f.size() - page));   // the table's last leaf
        f.write(QByteArray(page, char(0xFF)));
    }
    ASSERT_TRUE(s.db.Open(s.path));
    try {
        Ids(s.db, QStringLiteral("Towary"), QString());
        ADD_FAILURE() << "a damaged page was read without a word";
    } catch (const DaoError& e) {
        EXPECT_EQ(e.Description(), QStringLiteral("Plik bazy jest uszkodzony: ") + s.path);
    }
}

// Whatever fails, the operator reads in Polish what failed and which file; SQLite's own words
// only follow as the detail.
TEST(Dao, AFailureSaysWhatFailedInPolishAndNamesTheFile)
{
    struct Case {
        const char* what;
        // The failure's description.
        std::function<QString(Store&)> fail;
        const char* said;   // then ": " and the file
    };
    const auto busy = [](Store& s) {
        sqlite3* other = nullptr;
        sqlite3_open(QFile::encodeName(s.path).constData(), &other);
        sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
        QString why;
        try {
            s.db.AddRecord(QStringLiteral("Towary"), {QStringLiteral("ilosc")}, {DaoValue::Int(1)});
        } catch (const DaoError& e) {
            why = e.Description();
        }
        sqlite3_close(other);
        return why;
    };
    const Case cases[] = {
        {"a tail naming a field the table lacks",
         [](Store& s) {
             try {
                 Ids(s.db, QStringLiteral("Towary"), QStringLiteral(" WHERE brak = 1"));
             } catch (const DaoError& e) {
                 return e.Description();
             }
             return QString();
         },
         "Błąd polecenia dla pliku bazy"},
        {"another program holds the file", busy, "Plik bazy jest zajęty przez inny program"},
        {"a -wal that cannot be opened",
         [](Store& s) {
             s.db.Close();
             sqlite3* other = nullptr;
             sqlite3_open(QFile::encodeName(s.path).constData(), &other);
             sqlite3_exec(other, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
             sqlite3_close(other);
             QDir().mkdir(s.path + QStringLiteral("-wal"));
             QString damage;
             EXPECT_FALSE(s.db.Open(s.path, &damage));
             return damage;
         },
         "Nie mogę otworzyć pliku bazy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Store s;
        ASSERT_TRUE(s.db.Create(s.path));
        s.db.CreateTable(QStringLiteral("Towary"), Goods());
        const QString why = c.fail(s);
        EXPECT_TRUE(why.startsWith(QString::fromUtf8(c.said) + QStringLiteral(": ") + s.path)) << why.toStdString();
    }
}

TEST(Dao, RecordsAreAddedLoadedUpdatedAndDeletedByTheirIds)
{
    Store s;
    ASSERT_TRUE(s.db.Create(s.path));
    s.db.CreateTable(QStringLiteral("Towary"), Goods());
    const std::vector<QString> names{QStringLiteral("nazwa"), QStringLiteral("ilosc"), QStringLiteral("cena"), QStringLiteral("kiedy")};
    const QDateTime when(QDate(2024, 3, 5), QTime(14, 30, 15));
    const int64_t a = s.db.AddRecord(QStringLiteral("Towary"), names,
                                     {DaoValue::String(QStringLiteral("Śruba")), DaoValue::Int(7), DaoValue::Real(1234.567),
                                      DaoValue::When(when)});
    const int64_t b = s.db.AddRecord(QStringLiteral("Towary"), {QStringLiteral("nazwa")}, {DaoValue::String(QStringLiteral("Nit"))});
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);

    std::vector<QString> got;
    std::vector<DaoValue> values;
    ASSERT_TRUE(s.db.LoadRecord(QStringLiteral("Towary"), a, got, values));
    ASSERT_EQ(values.size(), 5u);
    EXPECT_EQ(values[0].text, QStringLiteral("Śruba"));
    EXPECT_EQ(values[1].integer, 7);
    EXPECT_EQ(values[2].real, 1234.567);
    EXPECT_EQ(values[3].vt, DaoValue::DateTime);
    EXPECT_EQ(values[3].date, when);
    EXPECT_EQ(got[4], Dao::kIdColumn);
    EXPECT_EQ(values[4].integer, a);
    ASSERT_TRUE(s.db.LoadRecord(QStringLiteral("Towary"), b, got, values));
    EXPECT_TRUE(values[1].IsNull());

    s.db.UpdateRecord(QStringLiteral("Towary"), b, {QStringLiteral("ilosc")}, {DaoValue::Int(-3)});
    ASSERT_TRUE(s.db.LoadRecord(QStringLiteral("Towary"), b, got, values));
    EXPECT_EQ(values[1].integer, -3);
    s.db.DeleteRecord(QStringLiteral("Towary"), a);
    EXPECT_FALSE(s.db.LoadRecord(QStringLiteral("Towary"), a, got, values));
    EXPECT_THROW(s.db.DeleteRecord(QStringLiteral("Towary"), a), DaoError);
    EXPECT_THROW(s.db.UpdateRecord(QStringLiteral("Towary"), a, {QStringLiteral("ilosc")}, {DaoValue::Int(1)}), DaoError);
    // A deleted id is not given again.
    EXPECT_EQ(s.db.AddRecord(QStringLiteral("Towary"), {}, {}), 3);

    // A text longer than its column and a column the table lacks are refused, naming the column.
    try {
        s.db.AddRecord(QStringLiteral("Towary"), {QStringLiteral("nazwa")}, {DaoValue::String(QString(21, u'x'))});
        ADD_FAILURE() << "a text too long was taken";
    } catch (const DaoError& e) {
        EXPECT_EQ(e.Column(), QStringLiteral("nazwa"));
    }
    try {
        s.db.AddRecord(QStringLiteral("Towary"), {QStringLiteral("brak")}, {DaoValue::Int(1)});
        ADD_FAILURE() << "a missing column was taken";
    } catch (const DaoError& e) {
        EXPECT_EQ(e.Column(), QStringLiteral("brak"));
    }
    EXPECT_EQ(s.db.RecordCount(QStringLiteral("Towary")), 2);
}

TEST(Dao, TableNamesAreQuotedAndMustExist)
{
    if (!HasSqliteCli())
        GTEST_SKIP() << "sqlite3 (Debian sqlite3) is not installed";
    Store s;
    ASSERT_TRUE(s.db.Create(s.path));
    // A name full of quotes and brackets is one table of exactly that name.
    const QString odd = QStringLiteral("Tab\"ela] ; DROP TABLE x; --");
    s.db.CreateTable(odd, {{QStringLiteral("a\"b"), Dao::Long, 4, 0}});
    s.db.CreateTable(QStringLiteral("x"), {});
    EXPECT_EQ(s.db.AddRecord(odd, {QStringLiteral("a\"b")}, {DaoValue::Int(5)}), 1);
    EXPECT_EQ(Ids(s.db, odd, QString()), std::vector<int64_t>{1});
    const std::vector<QString> tables = s.db.TableNames();
    EXPECT_EQ(tables, (std::vector<QString>{odd, QStringLiteral("x")}));
    s.db.Close();
    EXPECT_EQ(Cli(s, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'x'")), QStringLiteral("1"));

    ASSERT_TRUE(s.db.Open(s.path));
    for (const QString& name : {QStringLiteral("nie ma"), QStringLiteral("x\" UNION SELECT sql FROM sqlite_master --"),
                                QStringLiteral("sqlite_master"), QStringLiteral("XYZIDX8925POLAXYZ"), QString()}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_THROW(DaoDatabase::Query(s.db, name, QString()), DaoError);
        EXPECT_THROW(s.db.DeleteTable(name), DaoError);
    }
}

TEST(Dao, QueryTailsMayOnlyRead)
{
    Store s;
    ASSERT_TRUE(s.db.Create(s.path));
    s.db.CreateTable(QStringLiteral("Towary"), Goods());
    for (int i = 1; i <= 5; ++i)
        s.db.AddRecord(QStringLiteral("Towary"), {QStringLiteral("ilosc")}, {DaoValue::Int(i)});

    // Conditions, orderings and reading sub-queries are what a tail is for.
    EXPECT_EQ(Ids(s.db, QStringLiteral("Towary"), QStringLiteral("WHERE ilosc > 3")), (std::vector<int64_t>{4, 5}));
    EXPECT_EQ(Ids(s.db, QStringLiteral("Towary"), QStringLiteral("ORDER BY ilosc DESC LIMIT 2;  ")), (std::vector<int64_t>{5, 4}));
    EXPECT_EQ(Ids(s.db, QStringLiteral("Towary"), QStringLiteral("WHERE ilosc IN (SELECT ilosc FROM Towary WHERE ilosc < 2)")),
              std::vector<int64_t>{1});

    // Files named by absolute paths in the test's own folder.
    const QString foreign = s.dir.filePath(QStringLiteral("obca.db"));
    const QString refused[] = {
        QStringLiteral("; DELETE FROM Towary"),
        QStringLiteral("WHERE 1; DROP TABLE Towary"),
        QStringLiteral("WHERE 1; ATTACH DATABASE '%1' AS obca").arg(foreign),
        QStringLiteral("WHERE 1; PRAGMA writable_schema = 1"),
        QStringLiteral("WHERE load_extension('%1') IS NULL").arg(s.dir.filePath(QStringLiteral("x.so"))),
        QStringLiteral("WHERE ilosc = (SELECT 1) ; UPDATE Towary SET ilosc = 0"),
        QStringLiteral("WHERE 1 -- komentarz\n; INSERT INTO Towary DEFAULT VALUES"),
        QStringLiteral("WHERE nie_ma_kolumny = 1"),
        QStringLiteral("WHERE ilosc IN (WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT x FROM c)"),
    };
    for (const QString& tail : refused) {
        SCOPED_TRACE(tail.toStdString());
        EXPECT_THROW(DaoDatabase::Query(s.db, QStringLiteral("Towary"), tail), DaoError);
    }
    EXPECT_EQ(s.db.RecordCount(QStringLiteral("Towary")), 5);
    EXPECT_FALSE(QFile::exists(foreign));
    // The authorizer is gone after a refused tail: writes of the program itself go on.
    EXPECT_EQ(s.db.AddRecord(QStringLiteral("Towary"), {}, {}), 6);
}

// A tail's rowid (oid, _rowid_) is the record's id, as in the table itself; the ids skip a
// deleted record, so a row's place would not do. A column of that name is the column.
TEST(Dao, RowidInATailIsTheRecordsId)
{
    Store s;
    ASSERT_TRUE(s.db.Create(s.path));
    s.db.CreateTable(QStringLiteral("T"), {{QStringLiteral("s"), Dao::Text, 20, 0}});
    for (const char* text : {"d", "x", "b", "a", "e"})
        s.db.AddRecord(QStringLiteral("T"), {QStringLiteral("s")}, {DaoValue::String(QString::fromUtf8(text))});
    s.db.DeleteRecord(QStringLiteral("T"), 2);
    s.db.CreateTable(QStringLiteral("U"), {{QStringLiteral("oid"), Dao::Long, 4, 0}});
    for (int oid : {30, 10, 20})
        s.db.AddRecord(QStringLiteral("U"), {QStringLiteral("oid")}, {DaoValue::Int(oid)});

    struct Case {
        const char* table;
        const char* tail;
        std::vector<int64_t> ids;
    } cases[] = {
        {"T", "WHERE rowid > 2", {3, 4, 5}},
        {"T", "ORDER BY rowid DESC", {5, 4, 3, 1}},
        {"T", "WHERE oid = 4", {4}},
        {"T", "WHERE _rowid_ IN (1, 5) ORDER BY s DESC", {5, 1}},
        {"T", "WHERE T.ROWID < 4 ORDER BY s", {3, 1}},
        {"T", "WHERE rowid = (SELECT max(rowid) FROM T)", {5}},
        {"T", "WHERE rowid = 1 UNION ALL SELECT * FROM T WHERE rowid = 4", {1, 4}},
        {"U", "ORDER BY oid", {2, 3, 1}},
        {"U", "WHERE rowid = 2 OR _rowid_ = 3 ORDER BY rowid DESC", {3, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tail);
        EXPECT_EQ(Ids(s.db, QString::fromUtf8(c.table), QString::fromUtf8(c.tail)), c.ids);
    }
}

TEST(Dao, RebuildKeepsDataThroughRenamesAndTypeChanges)
{
    Store s;
    ASSERT_TRUE(s.db.Create(s.path));
    s.db.CreateTable(QStringLiteral("Towary"), Goods());
    const QDateTime when(QDate(2024, 3, 5), QTime(14, 30, 15));
    s.db.AddRecord(QStringLiteral("Towary"),
                   {QStringLiteral("nazwa"), QStringLiteral("ilosc"), QStringLiteral("cena"), QStringLiteral("kiedy")},
                   {DaoValue::String(QStringLiteral("Kołnierz stalowy")), DaoValue::Int(12), DaoValue::Real(12.5),
                    DaoValue::When(when)});
    s.db.AddRecord(QStringLiteral("Towary"), {}, {});
    s.db.DeleteRecord(QStringLiteral("Towary"), 2);

    // "nazwa" shortened to 8 and renamed, "ilosc" becomes a double, "cena" a text, "kiedy" an
    // integer of seconds; a new column appears; nothing is dropped.
    std::vector<DaoColumn> changed{{QStringLiteral("opis"), Dao::Text, 8, 150},
                                   {QStringLiteral("ilosc"), Dao::Double, 8, 151},
                                   {QStringLiteral("cena"), Dao::Text, 10, 152},
                                   {QStringLiteral("kiedy"), Dao::Long, 4, 153},
                                   {QStringLiteral("nowe"), Dao::Long, 4, 154}};
    s.db.SyncTable(QStringLiteral("Towary"), changed);
    std::vector<QString> names;
    std::vector<DaoValue> values;
    ASSERT_TRUE(s.db.LoadRecord(QStringLiteral("Towary"), 1, names, values));
    EXPECT_EQ(names, (std::vector<QString>{QStringLiteral("opis"), QStringLiteral("ilosc"), QStringLiteral("cena"),
                                           QStringLiteral("kiedy"), QStringLiteral("nowe"), Dao::kIdColumn}));
    EXPECT_EQ(values[0].text, QStringLiteral("Kołnierz"));
    EXPECT_EQ(values[1].vt, DaoValue::R8);
    EXPECT_EQ(values[1].real, 12.0);
    EXPECT_EQ(values[2].text, QStringLiteral("12.5"));
    EXPECT_EQ(values[3].integer, when.toSecsSinceEpoch());
    EXPECT_TRUE(values[4].IsNull());
    // The ids stay and a deleted one is still not given again.
    EXPECT_EQ(s.db.AddRecord(QStringLiteral("Towary"), {}, {}), 3);

    // Back to a date: the seconds are the same moment; a column no definition has goes.
    s.db.SyncTable(QStringLiteral("Towary"), {{QStringLiteral("kiedy"), Dao::Date, 8, 153}});
    ASSERT_TRUE(s.db.LoadRecord(QStringLiteral("Towary"), 1, names, values));
    ASSERT_EQ(values.size(), 2u);
    EXPECT_EQ(values[0].date, when);

    // A file in line is left as it is (the rebuild would give the table a new root page).
    const std::vector<DaoColumn> before = s.db.Columns(QStringLiteral("Towary"));
    s.db.SyncTable(QStringLiteral("Towary"), {{QStringLiteral("kiedy"), Dao::Date, 8, 153}});
    EXPECT_EQ(s.db.Columns(QStringLiteral("Towary")).size(), before.size());
}

TEST(Dao, RecordSetKeepsItsKeysetAndCountsWhatMatches)
{
    Store s;
    ASSERT_TRUE(s.db.Create(s.path));
    s.db.CreateTable(QStringLiteral("T"), {{QStringLiteral("n"), Dao::Long, 4, 0}});
    for (int i = 0; i < 10; ++i)
        s.db.AddRecord(QStringLiteral("T"), {QStringLiteral("n")}, {DaoValue::Int(i)});
    DaoRecordset set(s.db, QStringLiteral("T"), QStringLiteral("WHERE n >= 7"));
    EXPECT_EQ(set.RecordCount(), 3);
    EXPECT_EQ(set.CurrentId(), 8);
    set.Move(2);
    EXPECT_EQ(set.CurrentId(), 10);
    set.MoveNext();
    EXPECT_TRUE(set.IsEOF());
    EXPECT_THROW(set.CurrentId(), DaoError);
    set.MoveFirst();
    s.db.DeleteRecord(QStringLiteral("T"), 8);
    std::vector<QString> names;
    std::vector<DaoValue> values;
    EXPECT_THROW(set.Current(names, values), DaoError);
}

TEST(Dao, TextsCompareInPolishOrderWithoutRegardToCase)
{
    const QStringList words{QStringLiteral("żaba"), QStringLiteral("Zebra"), QStringLiteral("łódź"), QStringLiteral("Lublin"),
                            QStringLiteral("ćma"), QStringLiteral("cel"), QStringLiteral("Ąb"), QStringLiteral("az"),
                            QStringLiteral("źródło"), QStringLiteral("10")};
    QStringList sorted = words;
    std::sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) { return Dao::PolishCompare(a, b) < 0; });
    EXPECT_EQ(sorted, (QStringList{QStringLiteral("10"), QStringLiteral("az"), QStringLiteral("Ąb"), QStringLiteral("cel"),
                                   QStringLiteral("ćma"), QStringLiteral("Lublin"), QStringLiteral("łódź"),
                                   QStringLiteral("Zebra"), QStringLiteral("źródło"), QStringLiteral("żaba")}));
    EXPECT_EQ(Dao::PolishCompare(QStringLiteral("ŁÓDŹ"), QStringLiteral("łódź")), 0);

    // The file's text columns use it: ORDER BY and = in a tail.
    Store s;
    ASSERT_TRUE(s.db.Create(s.path));
    s.db.CreateTable(QStringLiteral("T"), {{QStringLiteral("s"), Dao::Text, 20, 0}});
    for (const QString& w : words)
        s.db.AddRecord(QStringLiteral("T"), {QStringLiteral("s")}, {DaoValue::String(w)});
    DaoDatabase::Query q(s.db, QStringLiteral("T"), QStringLiteral("ORDER BY s"));
    QStringList read;
    while (q.Next())
        read << q.Value(q.ColumnIndex(QStringLiteral("s"))).text;
    EXPECT_EQ(read, sorted);
    EXPECT_EQ(Ids(s.db, QStringLiteral("T"), QStringLiteral("WHERE s = 'ŁÓDŹ'")), std::vector<int64_t>{3});
    // The picker's sort column is a quoted name, sorted the same way.
    DaoDatabase::Query byColumn(s.db, QStringLiteral("T"), QString(), 0, QStringLiteral("s"));
    QStringList again;
    while (byColumn.Next())
        again << byColumn.Value(0).text;
    EXPECT_EQ(again, sorted);
    // A sort name with quotes in it stays one name: nothing after it runs.
    {
        DaoDatabase::Query odd(s.db, QStringLiteral("T"), QString(), 0, QStringLiteral("s\" DESC; DROP TABLE T; --"));
        int rows = 0;
        while (odd.Next())
            ++rows;
        EXPECT_EQ(rows, words.size());
    }
    EXPECT_TRUE(s.db.HasTable(QStringLiteral("T")));
}

TEST(Dao, PlainFileNames)
{
    struct Case {
        const char* name;
        bool plain;
    } cases[] = {{"Magazyn", true}, {"baza 2.kopia", true}, {"", false}, {".", false}, {"..", false},
                 {"../poza", false}, {"a/b", false}, {"a\\b", false}, {"/etc/passwd", false}};
    for (const Case& c : cases)
        EXPECT_EQ(Dao::IsPlainFileName(QString::fromUtf8(c.name)), c.plain) << c.name;
}

namespace {

// A file as the program wrote it before: its text columns named the program's own collation, which
// no other tool knows. Record 4 was deleted, so the next id is 5.
void WriteOlderFile(const QString& path)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    sqlite3_create_collation(db, "PL", SQLITE_UTF8, nullptr, [](void*, int, const void*, int, const void*) { return 0; });
    const char* sql =
        "PRAGMA journal_mode=DELETE;"
        "CREATE TABLE \"XYZIDX8925POLAXYZ\" (tabela TEXT, kolumna TEXT, pole INTEGER);"
        "CREATE TABLE \"Towary\" (\"nazwa\" TEXT(20) COLLATE PL, \"ilosc\" INTEGER(4), "
        "\"XYZIDX8925INDEKSXYZ\" INTEGER PRIMARY KEY AUTOINCREMENT);"
        "INSERT INTO XYZIDX8925POLAXYZ VALUES ('Towary', 'nazwa', 150), ('Towary', 'ilosc', 151);"
        "INSERT INTO Towary (nazwa, ilosc) VALUES ('żaba', 1), ('Zebra', 2), ('łódź', 3), ('Lublin', 4);"
        "DELETE FROM Towary WHERE XYZIDX8925INDEKSXYZ = 4;";
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// n records in the table's column "s", written at once.
void FillTextRows(DaoDatabase& db, const char* table, int n)
{
    const QByteArray sql = QStringLiteral("WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < %1) "
                                          "INSERT INTO \"%2\" (s) SELECT 'wiersz ' || i FROM c")
                               .arg(n)
                               .arg(QLatin1String(table))
                               .toUtf8();
    ASSERT_EQ(sqlite3_exec(db.Handle(), sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db.Handle());
}

}   // namespace

// Other tools read the files: the stored columns name no collation of the program's, an older
// file is brought into line when opened (records, ids and keys kept), and the program's own
// queries still compare texts in Polish order.
TEST(Dao, FilesNameNoCollationOfTheirOwnAndOlderOnesAreBroughtIntoLine)
{
    if (!HasSqliteCli())
        GTEST_SKIP() << "sqlite3 (Debian sqlite3) is not installed";
    Store s;
    WriteOlderFile(s.path);
    EXPECT_TRUE(Cli(s, QStringLiteral("SELECT nazwa FROM Towary ORDER BY nazwa")).isNull());

    ASSERT_TRUE(s.db.Open(s.path));
    s.db.Close();
    EXPECT_EQ(Cli(s, QStringLiteral("SELECT group_concat(nazwa || ilosc || ':' || XYZIDX8925INDEKSXYZ, ',') FROM "
                                    "(SELECT * FROM Towary ORDER BY nazwa)")),
              QStringLiteral("Zebra2:2,łódź3:3,żaba1:1"));
    EXPECT_EQ(Cli(s, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE sql LIKE '%COLLATE%'")), QStringLiteral("0"));
    EXPECT_EQ(Cli(s, QStringLiteral("SELECT group_concat(name || ' ' || type, ',') FROM pragma_table_info('Towary')")),
              QStringLiteral("nazwa TEXT(20),ilosc INTEGER(4),XYZIDX8925INDEKSXYZ INTEGER"));

    ASSERT_TRUE(s.db.Open(s.path));
    const std::vector<DaoColumn> columns = s.db.Columns(QStringLiteral("Towary"));
    ASSERT_EQ(columns.size(), 3u);
    EXPECT_EQ(columns[0].key, 150);
    EXPECT_EQ(columns[1].key, 151);
    DaoDatabase::Query q(s.db, QStringLiteral("Towary"), QStringLiteral("ORDER BY nazwa"));
    QStringList read;
    while (q.Next())
        read << q.Value(q.ColumnIndex(QStringLiteral("nazwa"))).text;
    EXPECT_EQ(read, (QStringList{QStringLiteral("łódź"), QStringLiteral("Zebra"), QStringLiteral("żaba")}));
    EXPECT_EQ(s.db.AddRecord(QStringLiteral("Towary"), {}, {}), 5);

    // A table made now is plain too.
    s.db.CreateTable(QStringLiteral("Nowa"), {{QStringLiteral("s"), Dao::Text, 10, 0}});
    s.db.Close();
    EXPECT_EQ(Cli(s, QStringLiteral("SELECT count(*) FROM Nowa ORDER BY s")), QStringLiteral("0"));
}

// Every record written is on the disk when the call returns; a value and SQLite's heap have their
// bounds.
TEST(Dao, ConnectionsSyncInFullAndKeepTheirBounds)
{
    Store s;
    ASSERT_TRUE(s.db.Create(s.path));
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(s.db.Handle(), "PRAGMA synchronous", -1, &stmt, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(stmt, 0), 2);   // FULL
    sqlite3_finalize(stmt);
    EXPECT_EQ(sqlite3_limit(s.db.Handle(), SQLITE_LIMIT_LENGTH, -1), Dao::kMaxLength);
    EXPECT_EQ(sqlite3_hard_heap_limit64(-1), Dao::kHeapLimit);
}

// A tail that would run without end, or grow without bound, ends within its bounds with the
// store's error, the window turning while one runs into the time limit; the connection serves the
// next query. How long they ran and the window's longest stall: DatabaseQueryBench.
TEST(Dao, HostileTailsEndWithinTheirBounds)
{
    Store s;
    ASSERT_TRUE(s.db.Create(s.path));
    s.db.CreateTable(QStringLiteral("T"), {{QStringLiteral("s"), Dao::Text, 40, 0}});
    FillTextRows(s.db, "T", 2000);
    const DaoTimeLimit limit(std::chrono::milliseconds(1500));
    struct Case {
        const char* what;
        const char* tail;
        DaoError::Kind kind;
    } cases[] = {
        {"self-join read row by row", ", T AS b, T AS c", DaoError::TimedOut},
        {"cross join in a sub-query", "WHERE (SELECT count(*) FROM T a, T b, T c, T d) > 0", DaoError::TimedOut},
        {"a value of 900 MB", "WHERE length(printf('%.*c', 900000000, 'x')) > 0", DaoError::Refused},
        {"a sort of a self-join", ", T AS b ORDER BY b.s DESC, T.s", DaoError::TimedOut},
        {"values of 9 MB each", "WHERE length(zeroblob(9000000) || s) > 0", DaoError::TooBig},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StallMeter meter;
        QElapsedTimer took;
        took.start();
        std::optional<DaoError::Kind> kind;
        try {
            DaoDatabase::Query q(s.db, QStringLiteral("T"), QString::fromUtf8(c.tail));
            while (q.Next())
                q.Value(0);
        } catch (const DaoError& e) {
            kind = e.GetKind();
        }
        EXPECT_EQ(kind, c.kind);
        if (c.kind == DaoError::TimedOut)
            EXPECT_GT(meter.Turns(), 0);
        std::printf("[ dao ] %s: ended after %lld ms, longest stall %lld ms\n", c.what, (long long)took.elapsed(),
                    (long long)meter.Longest());
        EXPECT_EQ(Ids(s.db, QStringLiteral("T"), QStringLiteral("WHERE s = 'wiersz 7'")), std::vector<int64_t>{7});
    }
}

namespace {

// Threads that want the processor the calling thread runs on, as the other programs of a busy
// machine do, while it lives; the calling thread keeps to that processor meanwhile.
class BusyBeside {
public:
    explicit BusyBeside(int threads)
    {
        pthread_getaffinity_np(pthread_self(), sizeof before_, &before_);
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(sched_getcpu(), &one);
        pthread_setaffinity_np(pthread_self(), sizeof one, &one);
        for (int i = 0; i < threads; ++i)
            busy_.emplace_back([this, one] {
                pthread_setaffinity_np(pthread_self(), sizeof one, &one);
                while (!stop_.load(std::memory_order_relaxed)) {
                }
            });
    }
    ~BusyBeside()
    {
        stop_ = true;
        for (std::thread& t : busy_)
            t.join();
        pthread_setaffinity_np(pthread_self(), sizeof before_, &before_);
    }
    BusyBeside(const BusyBeside&) = delete;
    BusyBeside& operator=(const BusyBeside&) = delete;

private:
    cpu_set_t before_;
    std::atomic<bool> stop_{false};
    std::vector<std::thread> busy_;
};

std::chrono::nanoseconds ThreadCpuTime()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec);
}

}   // namespace

// A query's time limit counts its own time, not the time other programs had its processor: a
// query that needs a third of its limit completes while five threads share its processor, which
// makes it last well past the limit.
TEST(Dao, AQuerysLimitLeavesOutTheTimeOthersHadTheProcessor)
{
    if (!QFile::exists(QStringLiteral("/proc/thread-self/schedstat")))
        GTEST_SKIP() << "the system does not tell a thread's wait for the processor";
    Store s;
    ASSERT_TRUE(s.db.Create(s.path));
    s.db.CreateTable(QStringLiteral("T"), {{QStringLiteral("s"), Dao::Text, 40, 0}});
    FillTextRows(s.db, "T", 2000);
    const QString tail = QStringLiteral("WHERE (SELECT count(*) FROM T a, T b WHERE a.s < b.s) > 0");
    const auto run = [&] {
        std::optional<DaoError::Kind> kind;
        try {
            DaoDatabase::Query q(s.db, QStringLiteral("T"), tail);
            while (q.Next())
                q.Value(0);
        } catch (const DaoError& e) {
            kind = e.GetKind();
        }
        return kind;
    };
    // What it needs on this machine, in the processor's time.
    const auto before = ThreadCpuTime();
    ASSERT_EQ(run(), std::nullopt);
    const auto need = std::chrono::duration_cast<std::chrono::milliseconds>(ThreadCpuTime() - before);
    const DaoTimeLimit limit(std::max(std::chrono::milliseconds(30), 3 * need));
    QElapsedTimer took;
    std::optional<DaoError::Kind> kind;
    {
        const BusyBeside busy(5);
        took.start();
        kind = run();
    }
    EXPECT_EQ(kind, std::nullopt) << "needs " << need.count() << " ms, limit " << Dao::TimeLimit().count() << " ms, took "
                                  << took.elapsed() << " ms";
    // Shared so, it lasted past the limit: a limit of the plain clock would have cut it.
    EXPECT_GT(took.elapsed(), Dao::TimeLimit().count());
}

// Once the operator's input has waited half a second the box is up; "Przerwij" stops the query.
// Meanwhile the connection refuses every other use, and a close asked for stops the query and
// closes it when it has ended.
TEST(Dao, LongQueryCanBeStoppedAndHoldsItsConnection)
{
    Store s;
    ASSERT_TRUE(s.db.Create(s.path));
    s.db.CreateTable(QStringLiteral("T"), {{QStringLiteral("s"), Dao::Text, 40, 0}});
    FillTextRows(s.db, "T", 2000);
    const char* endless = "WHERE (SELECT count(*) FROM T a, T b, T c, T d) > 0";
    {
        TestUi ui;
        QElapsedTimer took;
        took.start();
        qint64 shownAt = -1;
        ui.OnShow<RunStopBox>([&](RunStopBox& box) {
            shownAt = took.elapsed();
            EXPECT_EQ(box.windowTitle(), QStringLiteral("Baza danych"));
            QTimer::singleShot(200, box.StopButton(), [&box] { box.StopButton()->click(); });
        });
        OperatorWaits operatorWaits;
        std::optional<DaoError::Kind> kind;
        try {
            DaoDatabase::Query q(s.db, QStringLiteral("T"), QString::fromUtf8(endless));
            q.Next();
        } catch (const DaoError& e) {
            kind = e.GetKind();
        }
        EXPECT_EQ(kind, DaoError::Stopped);
        EXPECT_GE(shownAt, Dao::kStopBoxAfterMs);
    }
    {
        std::optional<DaoError::Kind> other;
        QTimer::singleShot(100, [&] {
            try {
                s.db.RecordCount(QStringLiteral("T"));
            } catch (const DaoError& e) {
                other = e.GetKind();
            }
            s.db.Close();
            EXPECT_FALSE(s.db.IsOpen());
        });
        std::optional<DaoError::Kind> kind;
        try {
            DaoDatabase::Query q(s.db, QStringLiteral("T"), QString::fromUtf8(endless));
            q.Next();
        } catch (const DaoError& e) {
            kind = e.GetKind();
        }
        EXPECT_EQ(other, DaoError::Busy);
        EXPECT_EQ(kind, DaoError::Stopped);
        EXPECT_EQ(s.db.Handle(), nullptr);
    }
    ASSERT_TRUE(s.db.Open(s.path));
    EXPECT_EQ(s.db.RecordCount(QStringLiteral("T")), 2000);
}
