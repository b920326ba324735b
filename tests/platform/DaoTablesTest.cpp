#include "DaoTimeLimit.h"
#include "OperatorStop.h"
#include "SlowSyncVfs.h"
#include "SqliteCli.h"
#include "TzScope.h"
#include "platform/Dao.h"
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <optional>

namespace dao_tables {

// A database file made by another tool: Python's sqlite3 module or the sqlite3 command-line tool.
enum class Tool { Python, Cli };

bool MadeBy(Tool tool, const QString& file, const char* sql)
{
    if (tool == Tool::Cli)
        return HasSqliteCli() && !SqliteCli(file, QString::fromUtf8(sql) + QStringLiteral("; SELECT 1;")).isNull();
    return SqlitePython(file, QString::fromUtf8(sql));
}

// n records of a 40-character text in the table's column "s", written at once.
void FillRows(DaoDatabase& db, const char* table, int n)
{
    const QByteArray sql = QStringLiteral("WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < %1) "
                                          "INSERT INTO \"%2\" (s) SELECT printf('%.32c', 'x') || i FROM c")
                               .arg(n)
                               .arg(QLatin1String(table))
                               .toUtf8();
    ASSERT_EQ(sqlite3_exec(db.Handle(), sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db.Handle());
}

}   // namespace dao_tables

using dao_tables::Tool;

// A table that another tool made gets the id column at its first rebuild, whether or not the file
// has a numbering table yet; the ids are the records' own, never a column's that bears one of
// their names; a table with no id of its own is numbered anew. The file is then the program's:
// the next record takes the next number.
TEST(Dao, TablesOfAnotherToolGetTheirRecordsOwnIds)
{
    // Another table of the file numbers its records: the file has its numbering table already.
    constexpr const char* kNumbered = "CREATE TABLE Inna (k INTEGER PRIMARY KEY AUTOINCREMENT); INSERT INTO Inna VALUES (NULL);";
    const struct {
        const char* what;
        Tool tool;
        bool numbered;
        const char* sql;
        const char* records;   // id:nazwa in the order of the ids, as the sqlite3 tool reads them
        int64_t next;
    } cases[] = {
        {"a file with no numbering table", Tool::Python, false,
         "CREATE TABLE T (nazwa TEXT, ilosc INTEGER); INSERT INTO T VALUES ('a', 1), ('b', 2), ('c', 3); "
         "DELETE FROM T WHERE nazwa = 'b';",
         "1:a,3:c", 4},
        {"the same made by the sqlite3 tool", Tool::Cli, false,
         "CREATE TABLE T (nazwa TEXT, ilosc INTEGER); INSERT INTO T VALUES ('a', 1), ('b', 2), ('c', 3); "
         "DELETE FROM T WHERE nazwa = 'a';",
         "2:b,3:c", 4},
        {"a column rowid of texts", Tool::Cli, true,
         "CREATE TABLE T (nazwa TEXT, rowid TEXT); INSERT INTO T VALUES ('a', 'x1'), ('b', 'x2');", "1:a,2:b", 3},
        {"a column rowid of other numbers", Tool::Python, true,
         "CREATE TABLE T (rowid INTEGER, nazwa TEXT); INSERT INTO T VALUES (30, 'a'), (10, 'b'), (20, 'c');",
         "1:a,2:b,3:c", 4},
        {"columns rowid and oid", Tool::Python, true,
         "CREATE TABLE T (rowid INTEGER, oid INTEGER, nazwa TEXT); INSERT INTO T VALUES (7, 8, 'a'), (9, 10, 'b'), "
         "(11, 12, 'c'); DELETE FROM T WHERE nazwa = 'a';",
         "2:b,3:c", 4},
        {"a primary key named rowid", Tool::Python, true,
         "CREATE TABLE T (rowid INTEGER PRIMARY KEY, nazwa TEXT); INSERT INTO T VALUES (9, 'a'), (5, 'b');",
         "5:b,9:a", 10},
        {"no id of its own", Tool::Cli, false,
         "CREATE TABLE T (nazwa TEXT PRIMARY KEY, ilosc INTEGER) WITHOUT ROWID; INSERT INTO T VALUES ('b', 1), ('a', 2);",
         "1:a,2:b", 3},
        {"every name of the id a column's", Tool::Python, true,
         "CREATE TABLE T (rowid TEXT, oid TEXT, _rowid_ TEXT, nazwa TEXT); INSERT INTO T VALUES ('x', 'y', 'z', 'a'), "
         "('x', 'y', 'z', 'b');",
         "1:a,2:b", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.tool == Tool::Cli && !HasSqliteCli()) {
            ADD_FAILURE() << "sqlite3 (Debian sqlite3) is not installed";
            continue;
        }
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("baza.db"));
        const QByteArray sql = QByteArray(c.numbered ? kNumbered : "") + c.sql;
        ASSERT_TRUE(dao_tables::MadeBy(c.tool, path, sql.constData()));
        DaoDatabase db;
        ASSERT_TRUE(db.Open(path));
        try {
            db.SyncTable(QStringLiteral("T"), {{QStringLiteral("nazwa"), Dao::Text, 20, 150}});
        } catch (const DaoError& e) {
            ADD_FAILURE() << e.Description().toStdString();
            continue;
        }
        EXPECT_EQ(db.AddRecord(QStringLiteral("T"), {QStringLiteral("nazwa")}, {DaoValue::String(QStringLiteral("n"))}),
                  c.next);
        db.Close();
        EXPECT_EQ(SqliteCli(path, QStringLiteral("SELECT group_concat(XYZIDX8925INDEKSXYZ || ':' || nazwa, ',') FROM "
                                                 "(SELECT * FROM T WHERE nazwa <> 'n' ORDER BY XYZIDX8925INDEKSXYZ)")),
                  QString::fromUtf8(c.records));
        EXPECT_EQ(SqliteCli(path, QStringLiteral("SELECT group_concat(name || ' ' || type || ' ' || pk, ',') FROM "
                                                 "pragma_table_info('T')")),
                  QStringLiteral("nazwa TEXT(20) 0,XYZIDX8925INDEKSXYZ INTEGER 1"));
    }
}

// A local time that the clock repeats reads as one instant, the earlier, whatever date was read
// before it, for a change of daylight saving (the autumn change) as for a change of the standard
// offset (Asia/Almaty, Europe/Moscow), where the C library has no flag to tell the two apart. A
// time that the clock skips (the spring change) is no date of the day, as before: its text.
TEST(Dao, ARepeatedHourReadsAsOneInstantWhateverWasReadBefore)
{
    const struct {
        const char* zone;
        const char* earlierOffset;   // a date of the offset in force before the change
        const char* laterOffset;     // and after it
        const char* repeated;
        QDateTime earlier;
        const char* after;           // the hour after the repeated one
        const char* skipped;         // a time the clock skips; none
    } zones[] = {
        {"Europe/Warsaw", "2026-07-15 12:00:00", "2026-12-15 12:00:00", "2026-10-25 02:30:00",
         QDateTime(QDate(2026, 10, 25), QTime(0, 30), Qt::UTC), "2026-10-25 03:30:00", "2026-03-29 02:30:00"},
        {"Asia/Almaty", "2023-12-15 12:00:00", "2024-07-15 12:00:00", "2024-02-29 23:30:00",
         QDateTime(QDate(2024, 2, 29), QTime(17, 30), Qt::UTC), "2024-03-01 00:30:00", nullptr},
        {"Europe/Moscow", "2014-07-15 12:00:00", "2014-12-15 12:00:00", "2014-10-26 01:30:00",
         QDateTime(QDate(2014, 10, 25), QTime(21, 30), Qt::UTC), "2014-10-26 02:30:00", nullptr},
    };
    for (const auto& z : zones) {
        SCOPED_TRACE(z.zone);
        const TzScope zone(z.zone);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("baza.db"));
        DaoDatabase db;
        ASSERT_TRUE(db.Create(path));
        db.CreateTable(QStringLiteral("T"), {{QStringLiteral("kiedy"), Dao::Date, 8, 0}});
        enum { kEarlierOffset = 1, kLaterOffset, kRepeated, kSkipped, kAfter };
        for (const char* text : {z.earlierOffset, z.laterOffset, z.repeated, z.skipped, z.after}) {
            const QByteArray sql = text ? QByteArray("INSERT INTO T (kiedy) VALUES ('") + text + "')"
                                        : QByteArray("INSERT INTO T (kiedy) VALUES (NULL)");
            ASSERT_EQ(sqlite3_exec(db.Handle(), sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        }
        const auto read = [&](int id) {
            std::vector<QString> names;
            std::vector<DaoValue> values;
            EXPECT_TRUE(db.LoadRecord(QStringLiteral("T"), id, names, values));
            return values.empty() ? DaoValue{} : values[0];
        };
        const struct {
            const char* what;
            std::vector<int> before;
        } orders[] = {
            {"first", {}},
            {"after a date of the earlier offset", {kEarlierOffset}},
            {"after a date of the later offset", {kLaterOffset}},
            {"after the hour that follows it", {kAfter}},
            {"after both offsets", {kEarlierOffset, kLaterOffset}},
            {"after both offsets, the other way", {kLaterOffset, kEarlierOffset}},
        };
        for (const auto& order : orders) {
            SCOPED_TRACE(order.what);
            for (int id : order.before)
                read(id);
            const DaoValue repeated = read(kRepeated);
            ASSERT_EQ(repeated.vt, DaoValue::DateTime);
            EXPECT_EQ(repeated.date.toSecsSinceEpoch(), z.earlier.toSecsSinceEpoch());
            EXPECT_EQ(repeated.date.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), QString::fromLatin1(z.repeated));
            const DaoValue after = read(kAfter);
            EXPECT_EQ(after.date.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), QString::fromLatin1(z.after));
            EXPECT_EQ(after.date.toSecsSinceEpoch() - z.earlier.toSecsSinceEpoch(), 2 * 3600);
            if (!z.skipped)
                continue;
            for (int id : order.before)
                read(id);
            const DaoValue skipped = read(kSkipped);
            EXPECT_EQ(skipped.vt, DaoValue::Text);
            EXPECT_EQ(skipped.text, QString::fromLatin1(z.skipped));
        }
        // The same through a walk of the table, where each date follows another.
        for (const char* tail : {"ORDER BY rowid", "ORDER BY rowid DESC"}) {
            SCOPED_TRACE(tail);
            DaoDatabase::Query q(db, QStringLiteral("T"), QString::fromUtf8(tail));
            while (q.Next())
                if (q.Id() == kRepeated)
                    EXPECT_EQ(q.Value(0).date.toSecsSinceEpoch(), z.earlier.toSecsSinceEpoch());
        }
    }
}

// A whole table's ids are listed however long it takes: the query's time limit does not cut them
// (here it is nil, so any check of it would), the window turns meanwhile and "Przerwij" ends the
// listing. A tail stays a query under its limit.
TEST(DaoRecordset, AWholeTablesIdsAreNeverCutByTheTimeLimit)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("baza.db"));
    {
        DaoDatabase db;
        ASSERT_TRUE(db.Create(path));
        db.CreateTable(QStringLiteral("T"), {{QStringLiteral("s"), Dao::Text, 40, 0}});
        dao_tables::FillRows(db, "T", 60000);
    }
    const DaoTimeLimit nil(std::chrono::milliseconds(0));
    {
        DaoDatabase db;
        ASSERT_TRUE(db.Open(path));
        const uint64_t asked = db.Asked();
        DaoRecordset all(db, QStringLiteral("T"), QString());
        EXPECT_EQ(all.RecordCount(), 60000);
        EXPECT_GT(db.Asked(), asked);   // the window may turn while it lists
        DaoRecordset one(db, QStringLiteral("T"), QString(), 59999);
        EXPECT_EQ(one.RecordCount(), 1);
        std::optional<DaoError::Kind> kind;
        try {
            DaoRecordset some(db, QStringLiteral("T"), QStringLiteral("WHERE s LIKE '%7'"));
        } catch (const DaoError& e) {
            kind = e.GetKind();
        }
        EXPECT_EQ(kind, DaoError::TimedOut);
    }
    {
        // On a disk whose every read waits 3 ms (some 700 pages), the listing lasts two seconds at
        // least, well past the half second after which the operator's input brings the box.
        const SlowSyncVfs disk(std::chrono::milliseconds(0), std::chrono::microseconds(3000));
        DaoDatabase db;
        ASSERT_TRUE(db.Open(path));
        OperatorStop stop;
        std::optional<DaoError::Kind> kind;
        try {
            DaoRecordset all(db, QStringLiteral("T"), QString());
        } catch (const DaoError& e) {
            kind = e.GetKind();
        }
        stop.Stop();
        EXPECT_EQ(kind, DaoError::Stopped);
        EXPECT_TRUE(stop.Seen());
        db.Close();
    }
}
