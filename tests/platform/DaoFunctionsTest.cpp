#include "DaoTimeLimit.h"
#include "StallMeter.h"
#include "OperatorStop.h"
#include "TestUi.h"
#include "platform/Dao.h"
#include "platform/RunStopBox.h"
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <optional>
#include <random>

namespace {

// A database of the store beside a plain SQLite connection, whose functions are SQLite's own.
struct TwoConnections {
    QTemporaryDir dir;
    DaoDatabase db;
    sqlite3* plain = nullptr;
    TwoConnections()
    {
        EXPECT_TRUE(db.Create(dir.filePath(QStringLiteral("baza.db"))));
        EXPECT_EQ(sqlite3_open(":memory:", &plain), SQLITE_OK);
        // The same bounds as the store's.
        sqlite3_limit(plain, SQLITE_LIMIT_LENGTH, Dao::kMaxLength);
        sqlite3_limit(plain, SQLITE_LIMIT_LIKE_PATTERN_LENGTH, 1000);
    }
    ~TwoConnections() { sqlite3_close(plain); }
};

// A value as a statement gave it: its type and its bytes, or that it failed.
struct Answer {
    int type = 0;
    QByteArray bytes;
    bool failed = false;
    bool operator==(const Answer& o) const { return type == o.type && bytes == o.bytes && failed == o.failed; }
};

std::ostream& operator<<(std::ostream& out, const Answer& a)
{
    if (a.failed)
        return out << "error";
    return out << "type " << a.type << " '" << a.bytes.toHex().toStdString() << "'";
}

// Binds each argument as a text of exactly its bytes (SQLite keeps them, proper UTF-8 or not),
// or as a blob when it begins with "blob:".
Answer Evaluate(sqlite3* db, const char* sql, const std::vector<QByteArray>& args)
{
    sqlite3_stmt* s = nullptr;
    Answer a;
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) {
        a.failed = true;
        return a;
    }
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i].startsWith("blob:"))
            sqlite3_bind_blob(s, int(i) + 1, args[i].constData() + 5, int(args[i].size()) - 5, SQLITE_TRANSIENT);
        else
            sqlite3_bind_text(s, int(i) + 1, args[i].constData(), int(args[i].size()), SQLITE_TRANSIENT);
    }
    const int rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) {
        a.type = sqlite3_column_type(s, 0);
        const void* data = a.type == SQLITE_BLOB ? sqlite3_column_blob(s, 0) : sqlite3_column_text(s, 0);
        a.bytes = QByteArray(static_cast<const char*>(data), sqlite3_column_bytes(s, 0));
    } else {
        a.failed = true;
    }
    sqlite3_finalize(s);
    return a;
}

// The window's turns within the query's one step. The query is to give no record (the tails ask
// for the records where a call's answer is not the right one): then nothing but that step ran,
// while a step that gives a record is followed by a check that may turn the window too.
int TurnsWithinOneStep(DaoDatabase& db, const QString& tail)
{
    StallMeter meter;
    DaoDatabase::Query q(db, QStringLiteral("T"), tail);
    const int before = meter.Turns();
    EXPECT_FALSE(q.Next()) << "a call gave another answer";
    return meter.Turns() - before;
}

// How often the query was asked within its one step (each time, the window may turn when it is
// due): the work the calls told, counted, whatever the machine's speed. The query is to give no
// record, as above.
uint64_t AskedWithinOneStep(DaoDatabase& db, const QString& tail)
{
    DaoDatabase::Query q(db, QStringLiteral("T"), tail);
    const uint64_t before = db.Asked();
    EXPECT_FALSE(q.Next()) << "a call gave another answer";
    return db.Asked() - before;
}

}   // namespace

// Every function the store puts in place of SQLite's gives what SQLite gives, for the calls a
// tail makes: Polish letters, empty and missing values, numbers, blobs, escapes, sets, NOCASE.
TEST(DaoFunctions, GiveWhatSQLiteGivesForOrdinaryCalls)
{
    TwoConnections c;
    const char* expressions[] = {
        "instr('Łódź Kaliska', 'Kal')", "instr('żółć', 'ć')", "instr('abc', '')", "instr('', 'a')", "instr(NULL, 'a')",
        "instr('a', NULL)", "instr(12345, 34)", "instr(x'0102030203', x'0203')", "instr(x'616263', 'c')",
        "instr('abc', x'63')", "instr('aaa', 'aaaa')", "instr('ąąą', 'ą')", "instr('abcabc', 'cab')",
        "replace('Pompa 1, Pompa 2', 'Pompa', 'Zawór')", "replace('aaaa', 'aa', 'b')", "replace('aaa', 'aa', 'b')",
        "replace('abc', '', 'x')", "replace(NULL, 'a', 'b')", "replace('a', NULL, 'b')", "replace('a', 'a', NULL)",
        "replace('', 'a', NULL)", "replace(123, 2, 9)", "replace('żółw', 'ó', 'o')", "replace(x'616263', 'b', 'B')",
        "replace(4.5, '', 'x')", "trim('  x  ', ' ')", "ltrim('xxabcxx', 'x')", "rtrim('xxabcxx', 'x')",
        "trim('ąąbąą', 'ą')", "trim('abcba', 'ab')", "trim('abc', '')", "trim(NULL, 'a')", "trim('a', NULL)",
        "rtrim(120, '0')", "ltrim('łłała', 'ał')", "trim('ąęą', 'ęą')", "trim('', 'a')",
        "'Kowalski' LIKE 'kow%'", "'abc' LIKE 'a_c'", "'a%c' LIKE 'a\\%c' ESCAPE '\\'", "'ŁÓDŹ' LIKE 'łódź'",
        "'abc' LIKE '%b%'", "'abc' LIKE '%'", "'' LIKE '%'", "'abc' LIKE ''", "NULL LIKE 'a'", "'a' LIKE NULL",
        "x'61' LIKE 'a'", "123 LIKE '1%'", "'a_b' LIKE 'a\\_b' ESCAPE '\\'", "'axb' LIKE 'a\\_b' ESCAPE '\\'",
        "'a%' LIKE 'a%%' ESCAPE '%'", "'abc' LIKE 'a%' ESCAPE NULL", "'abc' LIKE 'ab' ESCAPE 'bc'",
        "'abc' LIKE 'abc\\' ESCAPE '\\'", "'Pompa nr 12' LIKE '%nr 1_'", "'abc' LIKE 'a%c%'", "'aXbXc' LIKE '%x%x%'",
        "'abc' GLOB 'a*'", "'abc' GLOB 'A*'", "'abc' GLOB '[a-c]?c'", "'abc' GLOB '[^a]*'", "'a]' GLOB 'a[]]'",
        "'b' GLOB '[z-a]'", "'z' GLOB '[z-a]'", "'ź' GLOB '[ż-ź]'", "'ż' GLOB '[ź-ż]'", "'abc' GLOB '*[c'",
        "'x-' GLOB 'x[a-]'", "'a' GLOB '[]-a]'", "'^' GLOB '[]^]'", "'abc' GLOB '*?'", "'' GLOB '*?'",
        "'Pompa.txt' GLOB '*.[tT][xX][tT]'", "glob('a*', 'abc')", "like('a%', 'ABC')", "like('a%', 'ABC', '#')",
        "'ABC' = 'abc' COLLATE NOCASE", "'ABC' < 'abd' COLLATE NOCASE", "'Ą' = 'ą' COLLATE NOCASE",
        "'abc' < 'ABCD' COLLATE NOCASE", "'[' < 'a' COLLATE NOCASE", "'_' > 'Z' COLLATE NOCASE",
        // At the bounds of a value: SQLite's room for a result, and for the list of a trim's set.
        "length(replace(hex(zeroblob(524287)), '0', 'a'))", "length(replace(hex(zeroblob(524288)), '0', 'a'))",
        "length(replace(hex(zeroblob(262144)), '0', 'ab'))", "length(replace(hex(zeroblob(262145)), '0', 'ab'))",
        "trim('ab', replace(hex(zeroblob(87381)), '00', 'b'))", "trim('ab', replace(hex(zeroblob(87382)), '00', 'b'))",
        "length(hex(zeroblob(524288)) LIKE '%1')",
    };
    for (const char* e : expressions) {
        SCOPED_TRACE(e);
        const QByteArray sql = QByteArray("SELECT ") + e;
        EXPECT_EQ(Evaluate(c.db.Handle(), sql.constData(), {}), Evaluate(c.plain, sql.constData(), {}));
    }
    // A whole order of NOCASE.
    const char* sort = "SELECT group_concat(s, ' ') FROM (SELECT s FROM (VALUES ('b'), ('A'), ('ą'), ('C'), ('_'), "
                       "('a1'), ('Ź')) ORDER BY s COLLATE NOCASE)";
    EXPECT_EQ(Evaluate(c.db.Handle(), sort, {}), Evaluate(c.plain, sort, {}));
}

// The same over random texts of a few characters, proper UTF-8 or not: Polish letters, stray
// continuation bytes, lead bytes without them, long and overlong forms, the patterns' marks.
TEST(DaoFunctions, GiveWhatSQLiteGivesOverRandomTexts)
{
    TwoConnections c;
    const QByteArray pieces[] = {"a", "b", "A", "ą", "Ą", "%", "_", "*", "?", "[", "]", "^", "-", "\\", " ",
                                 "\x80", "\xC3", "\xC3\xA9\x80", "\xFF", "\xE0\x80\x80", "\xED\xA0\x80", "\xF8\x88\x80\x80\x80"};
    std::mt19937 random(20261217);
    const auto text = [&](int most) {
        QByteArray t;
        const int n = int(random() % unsigned(most + 1));
        for (int i = 0; i < n; ++i)
            t += pieces[random() % std::size(pieces)];
        return t;
    };
    const char* calls[] = {"SELECT instr(?1, ?2)", "SELECT replace(?1, ?2, ?3)", "SELECT trim(?1, ?2)",
                           "SELECT ltrim(?1, ?2)", "SELECT rtrim(?1, ?2)", "SELECT ?1 LIKE ?2", "SELECT ?1 GLOB ?2",
                           "SELECT like(?2, ?1, ?3)", "SELECT ?1 < ?2 COLLATE NOCASE", "SELECT ?1 = ?2 COLLATE NOCASE"};
    for (int round = 0; round < 3000; ++round) {
        for (const char* call : calls) {
            std::vector<QByteArray> args{text(8), text(4), text(1)};
            if (random() % 8 == 0)
                args[0] = "blob:" + args[0];
            if (random() % 8 == 0)
                args[1] = "blob:" + args[1];
            const Answer ours = Evaluate(c.db.Handle(), call, args);
            const Answer theirs = Evaluate(c.plain, call, args);
            if (!(ours == theirs)) {
                ADD_FAILURE() << call << " of '" << args[0].toHex().toStdString() << "', '"
                              << args[1].toHex().toStdString() << "', '" << args[2].toHex().toStdString()
                              << "': " << ours << " against " << theirs;
                return;
            }
        }
    }
}

// The calls that SQLite computes in time growing with the product of their arguments' lengths,
// at the bounds of a value (1 MiB): each gives the right answer, and tells its work, so that the
// window may turn within the query's one step at least once a record (SQLite's own take from
// seconds to hours over these records, with no turn). The long texts are made in the tail from
// each record's value, so that SQLite makes them for every record.
TEST(DaoFunctions, CallsOverLongTextsAnswerRightAndTurnTheWindow)
{
    TwoConnections c;
    c.db.CreateTable(QStringLiteral("T"), {{QStringLiteral("s"), Dao::Text, 40, 0}});
    const int records = 24;
    for (int i = 0; i < records; ++i)
        c.db.AddRecord(QStringLiteral("T"), {QStringLiteral("s")}, {DaoValue::String(QStringLiteral("0"))});
    // Room for a busy machine: the answer is what counts here.
    const DaoTimeLimit limit(std::chrono::seconds(60));
    // 1 048 573 '0's; half of that; 262 144 '0's; 65 536 'b's (a set of trim has at most 87 381
    // characters, as SQLite lists them).
    const QString mib = QStringLiteral("(hex(zeroblob(524286)) || s)");
    const QString half = QStringLiteral("(hex(zeroblob(262143)) || s)");
    const QString zeros = QStringLiteral("hex(zeroblob(131072))");
    const QString bs = QStringLiteral("replace(hex(zeroblob(32768)), '0', 'b')");
    const QString cases[] = {
        QStringLiteral("WHERE instr(%1, %2 || 'b') <> 0").arg(mib, zeros),
        QStringLiteral("WHERE instr(%1 || 'b', %2 || 'b') <> 786430").arg(mib, zeros),
        QStringLiteral("WHERE length(replace(%1 || 'b', %2 || 'b', 'xy')) <> 786431").arg(mib, zeros),
        QStringLiteral("WHERE ltrim(%1 || 'x', %2 || s) <> 'x'").arg(mib, bs),
        QStringLiteral("WHERE rtrim('x' || %1, %2 || s) <> 'x'").arg(mib, bs),
        QStringLiteral("WHERE trim(%1 || 'x' || %1, %2 || s) <> 'x'").arg(half, bs),
    };
    for (const QString& tail : cases) {
        SCOPED_TRACE(tail.toStdString());
        EXPECT_GE(AskedWithinOneStep(c.db, tail), uint64_t(records));
    }
}

// A LIKE or GLOB whose pattern and text are long compares their product's worth in one call; it
// tells its work as it goes, so that the window may turn many times within the call, and
// "Przerwij" ends it in the middle of the call. A pattern past the bound is refused, and says so.
TEST(DaoFunctions, LongMatchesTurnTheWindowAndCanBeStopped)
{
    TwoConnections c;
    c.db.CreateTable(QStringLiteral("T"), {{QStringLiteral("s"), Dao::Text, 40, 0}});
    c.db.AddRecord(QStringLiteral("T"), {QStringLiteral("s")}, {DaoValue::String(QStringLiteral("a"))});
    const QString text = QStringLiteral("replace(hex(zeroblob(131072)), '0', s)");
    const QString pattern = QStringLiteral("replace(hex(zeroblob(100)), '0', s)");
    for (const QString& tail : {QStringLiteral("WHERE %1 LIKE '%' || %2 || 'b%'").arg(text, pattern),
                                QStringLiteral("WHERE %1 GLOB '*' || %2 || 'b*'").arg(text, pattern),
                                QStringLiteral("WHERE NOT %1 || 'bc' LIKE '%' || %2 || 'B%'").arg(text, pattern)}) {
        SCOPED_TRACE(tail.toStdString());
        // Far more often than the text's reading alone would ask.
        EXPECT_GE(AskedWithinOneStep(c.db, tail), 100u);
    }

    {
        const QString endless = QStringLiteral("WHERE replace(hex(zeroblob(524287)), '0', s) LIKE '%' || "
                                               "replace(hex(zeroblob(450)), '0', s) || 'b%'");
        TestUi ui;
        ui.OnShow<RunStopBox>([](RunStopBox& box) { QTimer::singleShot(50, box.StopButton(), &QPushButton::click); });
        OperatorWaits operatorWaits;
        std::optional<DaoError::Kind> kind;
        try {
            DaoDatabase::Query q(c.db, QStringLiteral("T"), endless);
            q.Next();
        } catch (const DaoError& e) {
            kind = e.GetKind();
        }
        EXPECT_EQ(kind, DaoError::Stopped);
    }

    std::optional<DaoError> refused;
    try {
        DaoDatabase::Query q(c.db, QStringLiteral("T"),
                             QStringLiteral("WHERE s LIKE replace(hex(zeroblob(500)), '0', 'a') || '%'"));
        q.Next();
    } catch (const DaoError& e) {
        refused = e;
    }
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->GetKind(), DaoError::Refused);
    EXPECT_EQ(refused->Description(), QStringLiteral("Wzorzec porównania LIKE lub GLOB ma 1001 bajtów, najwyżej może mieć 1000"));
    // The connection serves the next query.
    DaoDatabase::Query next(c.db, QStringLiteral("T"), QStringLiteral("WHERE s LIKE 'A'"));
    EXPECT_TRUE(next.Next());
}

// The Polish order and NOCASE of keys of about 1 MiB compare their length each time: a sort of
// them turns the window within its one step, and gives the order.
TEST(DaoFunctions, SortsOfLongKeysTurnTheWindow)
{
    TwoConnections c;
    c.db.CreateTable(QStringLiteral("T"), {{QStringLiteral("s"), Dao::Text, 40, 0}});
    const DaoTimeLimit limit(std::chrono::seconds(60));
    const int prefix = (1 << 20) - 16;
    sqlite3_stmt* add = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(c.db.Handle(), "INSERT INTO T (s) VALUES (?1)", -1, &add, nullptr), SQLITE_OK);
    for (int round = 0; round < 5; ++round)
        for (const char* end : {"ć", "b", "ą", "a", "C", "ż"}) {
            const QByteArray key = QByteArray(prefix, 'k') + end + QByteArray::number(round);
            sqlite3_bind_text(add, 1, key.constData(), int(key.size()), SQLITE_TRANSIENT);
            ASSERT_EQ(sqlite3_step(add), SQLITE_DONE);
            sqlite3_reset(add);
        }
    sqlite3_finalize(add);
    const auto expected = [](const QStringList& ends) {
        QStringList all;
        for (const QString& e : ends)
            for (int round = 0; round < 5; ++round)
                all << e + QString::number(round);
        return all.join(QLatin1Char(' '));
    };
    struct Case {
        const char* tail;
        QString order;
    } cases[] = {
        {"ORDER BY s", expected({"a", "ą", "b", "C", "ć", "ż"})},
        // Bytes, ASCII letters without regard to case.
        {"ORDER BY s COLLATE NOCASE", expected({"a", "b", "C", "ą", "ć", "ż"})},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.tail);
        DaoDatabase::Query q(c.db, QStringLiteral("T"), QString::fromUtf8(k.tail));
        QStringList order;
        while (q.Next())
            order << q.Value(q.ColumnIndex(QStringLiteral("s"))).text.mid(prefix);
        EXPECT_EQ(order.join(QLatin1Char(' ')), k.order);
        // The sort alone: every record sorted, none given.
        EXPECT_GT(TurnsWithinOneStep(c.db, QStringLiteral("%1 LIMIT -1 OFFSET 30").arg(QString::fromUtf8(k.tail))), 0);
    }
}

// A tail calls only functions that keep one call short, and reads only the file's tables; what
// else it names is refused before it runs, with the reason.
TEST(DaoFunctions, TailsCallOnlyFunctionsThatKeepACallShort)
{
    TwoConnections c;
    c.db.CreateTable(QStringLiteral("T"), {{QStringLiteral("s"), Dao::Text, 40, 0}, {QStringLiteral("n"), Dao::Long, 4, 0}});
    c.db.AddRecord(QStringLiteral("T"), {QStringLiteral("s"), QStringLiteral("n")},
                   {DaoValue::String(QStringLiteral("Łódź")), DaoValue::Int(7)});
    struct Case {
        const char* tail;
        const char* why;   // null: runs and finds the record
    } cases[] = {
        {"WHERE upper(s) = 'ŁóDź' OR round(n / 2.0) = 4 AND date('now') > '2000' AND abs(-n) = n", nullptr},
        {"WHERE n IN (SELECT max(n) FROM T) AND instr(s, 'ó') = 2 AND replace(s, 'ź', 'z') = 'Łódz'", nullptr},
        {"WHERE (SELECT count(*) FROM sqlite_master) > 0 AND trim(s, 'Ł') LIKE 'óD%'", nullptr},
        {"WHERE s -> '$.a' IS NULL", "Zapytanie nie może wywoływać funkcji ->"},
        {"WHERE json_extract('{\"a\":1}', '$.a') = 1", "Zapytanie nie może wywoływać funkcji json_extract"},
        {"WHERE printf('%d', n) = '7'", "Zapytanie nie może wywoływać funkcji printf"},
        {"WHERE format('%d', n) = '7'", "Zapytanie nie może wywoływać funkcji format"},
        {"WHERE n IN (SELECT value FROM json_each('[7]'))", "Zapytanie może tylko czytać tabelki bazy"},
        {"WHERE n IN (SELECT cid FROM pragma_table_info('T'))", "Zapytanie może tylko czytać tabelki bazy"},
        {"WHERE n IN (SELECT pgsize FROM dbstat)", "Zapytanie może tylko czytać tabelki bazy"},
        {"WHERE sqlite_compileoption_used('THREADSAFE')", "Zapytanie nie może wywoływać funkcji sqlite_compileoption_used"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.tail);
        std::optional<DaoError> error;
        bool found = false;
        try {
            DaoDatabase::Query q(c.db, QStringLiteral("T"), QString::fromUtf8(k.tail));
            found = q.Next();
        } catch (const DaoError& e) {
            error = e;
        }
        if (!k.why) {
            EXPECT_FALSE(error) << error->Description().toStdString();
            EXPECT_TRUE(found);
            continue;
        }
        ASSERT_TRUE(error);
        EXPECT_EQ(error->GetKind(), DaoError::Refused);
        EXPECT_EQ(error->Description(), QString::fromUtf8(k.why));
    }
}
