#include "DaoTimeLimit.h"
#include "DatabaseTestProject.h"
#include "ScriptedPrompt.h"
#include "SqliteCli.h"
#include "platform/Dao.h"
#include <QDir>
#include <QProcess>
#include <gtest/gtest.h>

namespace other_tool {

// "BAZA/Magazyn.db" of the project written by Python's sqlite3 module.
bool MadeByPython(const DatabaseProject& p, const char* sql)
{
    if (!QDir().mkpath(p.base + QStringLiteral("/BAZA")))
        return false;
    return SqlitePython(p.File(), QString::fromUtf8(sql));
}

// The same written by Python's sqlite3 module or the sqlite3 command-line tool.
enum class Tool { Python, Cli };

bool MadeBy(Tool tool, const DatabaseProject& p, const char* sql)
{
    if (tool == Tool::Python)
        return MadeByPython(p, sql);
    return QDir().mkpath(p.base + QStringLiteral("/BAZA"))
        && !SqliteCli(p.File(), QString::fromUtf8(sql) + QStringLiteral("; SELECT 1;")).isNull();
}

// The whole file as the sqlite3 tool writes it out: schema and records.
QString Dump(const DatabaseProject& p) { return SqliteCli(p.File(), QStringLiteral(".dump")); }

// The table's indexes and triggers, as the sqlite3 tool reads them.
QString IndexesAndTriggers(const DatabaseProject& p)
{
    return SqliteCli(p.File(), QStringLiteral("SELECT group_concat(sql, char(10)) FROM (SELECT sql FROM sqlite_master "
                                              "WHERE type IN ('index', 'trigger') AND tbl_name = 'Towary' AND sql "
                                              "NOT NULL ORDER BY rowid)"));
}

}   // namespace other_tool

using other_tool::Tool;

// A database that another tool made, with no table that numbers its records: the first
// "Bazy danych" OK gives its table the id column, and a script opens it, walks it by the records'
// own ids and writes it at once.
TEST(DatabaseSchema, AnotherToolsTableOpensAfterTheFirstOk)
{
    DatabaseProject p;
    p.AddGoods();
    ASSERT_TRUE(other_tool::MadeByPython(
        p, "CREATE TABLE Towary (nazwa TEXT, ilosc INTEGER, cena REAL);"
           "INSERT INTO Towary VALUES ('Śruba M8', 120, 0.35), ('Nakrętka', 80, 0.2), ('Podkładka', 500, 0.05);"
           "DELETE FROM Towary WHERE nazwa = 'Nakrętka';"));
    ScriptedPrompt prompt;
    p.section.RefreshAll();
    EXPECT_TRUE(prompt.Texts().isEmpty()) << prompt.Texts().join(u'|').toStdString();

    ASSERT_EQ(p.section.OpenDatabase(DatabaseProject::kDb), 1);
    EXPECT_EQ(p.section.OpenTable(DatabaseProject::kTable, QStringLiteral("Towary")), 2);
    EXPECT_EQ(p.Table()->GetCurrentRecord(), 1);
    EXPECT_EQ(p.Pole(150)->GetText(), QStringLiteral("Śruba M8"));
    EXPECT_EQ(p.section.NextRecord(DatabaseProject::kTable), 1);
    EXPECT_EQ(p.Table()->GetCurrentRecord(), 3);
    EXPECT_EQ(p.Pole(151)->GetValue(), 500);
    p.Pole(151)->SetValue(499);
    EXPECT_EQ(p.section.UpdateRecord(DatabaseProject::kTable), 1);
    EXPECT_EQ(p.section.AddRecord(DatabaseProject::kTable, QStringLiteral("Towary")), 4);
    p.section.CloseDatabase(DatabaseProject::kDb);
    EXPECT_TRUE(prompt.Texts().isEmpty()) << prompt.Texts().join(u'|').toStdString();
    if (HasSqliteCli())
        EXPECT_EQ(SqliteCli(p.File(), QStringLiteral("SELECT group_concat(XYZIDX8925INDEKSXYZ || ':' || ilosc, ',') FROM "
                                                     "(SELECT * FROM Towary ORDER BY XYZIDX8925INDEKSXYZ)")),
                  QStringLiteral("1:120,3:499,4:499"));
}

// A table the file cannot rebuild (a view of another tool names it, which the store then checks)
// is told, naming it, at every OK; it stays as it was, records and all, and the other tables of
// the file are brought into line.
TEST(DatabaseSchema, ATableThatCannotBeBroughtIntoLineIsToldByName)
{
    DatabaseProject p;
    p.AddGoods();
    auto* other = new TagBDTbl;
    other->SetId(51);
    other->SetName(QStringLiteral("Dostawcy"));
    other->GetFields()->AddTail(DatabaseProject::Field(155, "firma", POLE_TEKST, 30));
    p.Goods()->GetTables()->AddTail(other);
    ASSERT_TRUE(other_tool::MadeByPython(p, "CREATE TABLE Towary (nazwa TEXT, ilosc INTEGER);"
                                            "INSERT INTO Towary VALUES ('Śruba M8', 120);"
                                            "CREATE VIEW Duze AS SELECT nazwa FROM Towary WHERE ilosc > 100;"
                                            "CREATE TABLE Dostawcy (firma TEXT);"
                                            "INSERT INTO Dostawcy VALUES ('Hutmen');"));
    ScriptedPrompt prompt;
    for (int ok = 0; ok < 2; ++ok) {
        SCOPED_TRACE(ok);
        prompt.Clear();
        p.section.RefreshAll();
        ASSERT_EQ(prompt.Texts().size(), 1);
        const QString text = prompt.Texts()[0];
        EXPECT_TRUE(text.startsWith(QStringLiteral("Tych tabelek nie można dostosować do definicji w pliku bazy "
                                                   "(pozostały bez zmian):\nMagazyn / Towary: ")))
            << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("Dostawcy"))) << text.toStdString();
    }
    if (!HasSqliteCli())
        return;
    EXPECT_EQ(SqliteCli(p.File(), QStringLiteral("SELECT group_concat(name, ',') FROM pragma_table_info('Towary')")),
              QStringLiteral("nazwa,ilosc"));
    EXPECT_EQ(SqliteCli(p.File(), QStringLiteral("SELECT nazwa FROM Duze")), QStringLiteral("Śruba M8"));
    EXPECT_EQ(SqliteCli(p.File(), QStringLiteral("SELECT firma || ':' || XYZIDX8925INDEKSXYZ FROM Dostawcy")),
              QStringLiteral("Hutmen:1"));
}

// "Otwórz tabelkę" of a whole table gives its count however long the listing of its record ids
// takes: the query's time limit (here nil, so that any check of it cuts) bounds only a tail's query.
TEST(DatabaseRecords, AWholeTableOpensWhateverTheQueryLimit)
{
    DatabaseProject p;
    p.AddGoods();
    p.section.RefreshAll();
    ASSERT_TRUE(p.FillGoods(100000, "'wpis ' || i", "i"));
    ScriptedPrompt prompt;
    const DaoTimeLimit nil(std::chrono::milliseconds(0));
    ASSERT_EQ(p.section.OpenDatabase(DatabaseProject::kDb), 1);
    EXPECT_EQ(p.section.OpenTable(DatabaseProject::kTable, QStringLiteral("Towary")), 100000);
    EXPECT_EQ(p.Pole(150)->GetText(), QStringLiteral("wpis 1"));
    EXPECT_EQ(p.section.OpenTable(DatabaseProject::kTable, QStringLiteral("Towary"), 99999), 1);
    EXPECT_EQ(p.Pole(151)->GetValue(), 99999);
    EXPECT_TRUE(prompt.Texts().isEmpty()) << prompt.Texts().join(u'|').toStdString();
    // A tail is a query of the script: cut at its limit, and told.
    EXPECT_EQ(p.section.OpenTable(DatabaseProject::kTable, QStringLiteral("Towary"), 0, QStringLiteral("WHERE ilosc > 5")), 0);
    EXPECT_EQ(prompt.Texts(), QStringList{QStringLiteral("Błąd obsługi bazy\nZapytanie trwało dłużej niż 0 s i zostało przerwane")});
    p.section.CloseDatabase(DatabaseProject::kDb);
}

// The values another tool wrote read after the first OK as the program reads them in the fields
// their columns become: a text number with a comma is that number, a text that is no number is
// nothing, a float keeps all its digits in a text; none is SQLite's own reading of it.
TEST(DatabaseSchema, AnotherToolsValuesReadAfterTheFirstOkAsTheProgramReadsThem)
{
    DatabaseProject p;
    p.AddGoods();
    ASSERT_TRUE(other_tool::MadeByPython(
        p, "CREATE TABLE Towary (nazwa, ilosc TEXT, cena REAL);"
           "INSERT INTO Towary VALUES ('Śruba', '1,5', '1,5'), (0.30000000000000004, ' 12 ', '2.25'),"
           "  (1e20, '12abc', '-0,125'), (7, 'abc', 'abc'), (x'00ff', '', ''), ('d', '+7', '1e3'),"
           "  ('e', '\u00A07', '0,999'), ('f', '3000000000', '\u00A0 3,5'), ('g', 2.7, 4), ('h', NULL, NULL);"));
    // Each value the program reads from the file, and the field it goes into.
    std::vector<std::vector<DaoValue>> written;
    {
        DaoDatabase file;
        ASSERT_TRUE(file.Open(p.File()));
        DaoDatabase::Query q(file, QStringLiteral("Towary"), QString());
        while (q.Next())
            written.push_back({q.Value(0), q.Value(1), q.Value(2)});
    }
    ASSERT_EQ(written.size(), 10u);
    const int fields[] = {150, 151, 153};

    ScriptedPrompt prompt;
    p.section.RefreshAll();
    EXPECT_TRUE(prompt.Texts().isEmpty()) << prompt.Texts().join(u'|').toStdString();
    ASSERT_EQ(p.section.OpenDatabase(DatabaseProject::kDb), 1);
    ASSERT_EQ(p.section.OpenTable(DatabaseProject::kTable, QStringLiteral("Towary")), 10);
    for (size_t row = 0; row < written.size(); ++row) {
        SCOPED_TRACE(row + 1);
        EXPECT_EQ(p.Table()->GetCurrentRecord(), int32_t(row + 1));
        for (size_t column = 0; column < 3; ++column) {
            SCOPED_TRACE(fields[column]);
            TagBDPole read(*p.Pole(fields[column]));
            read.SetFromRecord(written[row][column]);
            const TagBDPole* field = p.Pole(fields[column]);
            EXPECT_EQ(field->IsEmpty(), read.IsEmpty());
            EXPECT_EQ(field->GetValue(), read.GetValue());
            EXPECT_EQ(field->GetText(), read.GetText());
        }
        if (row + 1 < written.size())
            ASSERT_EQ(p.section.NextRecord(DatabaseProject::kTable), 1);
    }
    p.section.CloseDatabase(DatabaseProject::kDb);
    EXPECT_TRUE(prompt.Texts().isEmpty()) << prompt.Texts().join(u'|').toStdString();
    if (HasSqliteCli())
        EXPECT_EQ(SqliteCli(p.File(), QStringLiteral("SELECT group_concat(quote(cena), ' ') FROM Towary")),
                  QStringLiteral("1.5 2.25 -0.125 NULL NULL 1000.0 0.999 3.5 4.0 NULL"));
}

// A table of another tool that the first OK cannot take in whole (a value no float reads as the
// program read it, a record whose id a script cannot hold, an index, a trigger or a constraint of
// its own that the new columns refuse) is told by name and stays exactly as it was: the rebuild is
// one transaction, whichever of its steps fails.
TEST(DatabaseSchema, AnotherToolsTableThatCannotBeTakenInWholeStaysAsItWas)
{
    if (!HasSqliteCli())
        GTEST_SKIP() << "sqlite3 (Debian sqlite3) is not installed";
    const struct {
        const char* what;
        Tool tool;
        const char* sql;
        const char* why;
    } cases[] = {
        {"a value of more digits than a float holds", Tool::Python,
         "CREATE TABLE Towary (nazwa TEXT, cena TEXT); INSERT INTO Towary VALUES ('a', '1,5'), ('b', '0,99999999999999999999');",
         "Wartość \"0,99999999999999999999\" kolumny cena zmieniłaby się przy zamianie na liczbę"},
        {"an id past 32 bits", Tool::Cli,
         "CREATE TABLE Towary (nazwa TEXT); INSERT INTO Towary (rowid, nazwa) VALUES (5, 'a'), (2147483647, 'b'), (3000000000, 'c');",
         "Numer rekordu 3000000000 w tabelce Towary przekracza 2147483647"},
        {"an id below them", Tool::Python,
         "CREATE TABLE Towary (nazwa TEXT); INSERT INTO Towary (rowid, nazwa) VALUES (-3000000000, 'a'), (1, 'b');",
         "Numer rekordu -3000000000 w tabelce Towary jest mniejszy niż -2147483648"},
        {"an index on a column the definition leaves out", Tool::Cli,
         "CREATE TABLE Towary (nazwa TEXT, stary INTEGER); CREATE INDEX Towary_stary ON Towary (stary);"
         "INSERT INTO Towary VALUES ('a', 1);",
         "Nie można utworzyć na nowo indeksu Towary_stary (no such column: stary)"},
        {"a trigger naming such a column", Tool::Python,
         "CREATE TABLE Towary (nazwa TEXT, stary INTEGER); CREATE TABLE Dziennik (co);"
         "CREATE TRIGGER Towary_dodany AFTER INSERT ON Towary BEGIN INSERT INTO Dziennik VALUES (new.stary); END;"
         "INSERT INTO Towary VALUES ('a', 1);",
         "Nie można utworzyć na nowo wyzwalacza Towary_dodany: nie działałby z nowymi kolumnami (no such column: new.stary)"},
        {"a unique index over values the conversion makes alike", Tool::Cli,
         "CREATE TABLE Towary (nazwa TEXT, cena TEXT); CREATE UNIQUE INDEX Towary_cena ON Towary (cena);"
         "INSERT INTO Towary VALUES ('a', '1,5'), ('b', '1.5');",
         "Nie można utworzyć na nowo indeksu Towary_cena (UNIQUE constraint failed: Towary.cena)"},
        {"a unique constraint over such values", Tool::Python,
         "CREATE TABLE Towary (nazwa TEXT, cena TEXT UNIQUE); INSERT INTO Towary VALUES ('a', '1,5'), ('b', '1.50');",
         "Zamienione wartości naruszyłyby ograniczenie tabelki (UNIQUE constraint failed: Towary.cena)"},
        {"a key on a column the definition leaves out", Tool::Python,
         "CREATE TABLE Towary (kod TEXT PRIMARY KEY, nazwa TEXT); INSERT INTO Towary VALUES ('S8', 'a');",
         "Nie można zachować ograniczenia PRIMARY KEY (kod): tabelka nie będzie miała kolumny kod"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DatabaseProject p;
        p.AddGoods();
        ASSERT_TRUE(other_tool::MadeBy(c.tool, p, c.sql));
        const QString before = other_tool::Dump(p);
        ASSERT_FALSE(before.isEmpty());
        ScriptedPrompt prompt;
        p.section.RefreshAll();
        EXPECT_EQ(prompt.Texts(), QStringList{QStringLiteral("Tych tabelek nie można dostosować do definicji w pliku bazy "
                                                             "(pozostały bez zmian):\nMagazyn / Towary: ")
                                              + QString::fromUtf8(c.why)});
        EXPECT_EQ(other_tool::Dump(p), before);
    }
}

// The first OK keeps what another tool made over its table: its indexes and triggers are made
// again as they were written, and its keys (a PRIMARY KEY here) keep their records apart as
// before, for the program's writes too.
TEST(DatabaseSchema, AnotherToolsIndexesTriggersAndKeysOutliveTheFirstOk)
{
    if (!HasSqliteCli())
        GTEST_SKIP() << "sqlite3 (Debian sqlite3) is not installed";
    for (const Tool tool : {Tool::Python, Tool::Cli}) {
        SCOPED_TRACE(tool == Tool::Python ? "Python" : "sqlite3");
        DatabaseProject p;
        p.AddGoods()->FindTable(50)->GetFields()->AddTail(DatabaseProject::Field(155, "kod", POLE_TEKST, 10));
        ASSERT_TRUE(other_tool::MadeBy(
            tool, p,
            "CREATE TABLE Towary (kod TEXT COLLATE NOCASE PRIMARY KEY, nazwa TEXT, ilosc INTEGER);"
            "CREATE INDEX Towary_nazwa ON Towary (nazwa, ilosc DESC);"
            "CREATE TABLE Dziennik (co TEXT);"
            "CREATE TRIGGER Towary_dodany AFTER INSERT ON Towary BEGIN INSERT INTO Dziennik VALUES (new.kod); END;"
            "CREATE INDEX Towary_mala ON Towary (ilosc) WHERE ilosc < 10;"
            "INSERT INTO Towary VALUES ('S8', 'Śruba M8', 120);"));
        const QString made = other_tool::IndexesAndTriggers(p);
        ASSERT_EQ(made.count(u'\n'), 2);
        ScriptedPrompt prompt;
        p.section.RefreshAll();
        EXPECT_TRUE(prompt.Texts().isEmpty()) << prompt.Texts().join(u'|').toStdString();
        EXPECT_EQ(other_tool::IndexesAndTriggers(p), made);

        ASSERT_EQ(p.section.OpenDatabase(DatabaseProject::kDb), 1);
        p.Pole(150)->SetText(QStringLiteral("Nakrętka M8"));
        p.Pole(155)->SetText(QStringLiteral("N8"));
        EXPECT_EQ(p.section.AddRecord(DatabaseProject::kTable, QStringLiteral("Towary")), 2);
        // Letter case aside, as the key's own order has it.
        p.Pole(155)->SetText(QStringLiteral("s8"));
        EXPECT_EQ(p.section.AddRecord(DatabaseProject::kTable, QStringLiteral("Towary")), 0);
        p.section.CloseDatabase(DatabaseProject::kDb);
        ASSERT_EQ(prompt.Texts().size(), 1);
        EXPECT_TRUE(prompt.Texts()[0].contains(QStringLiteral("UNIQUE constraint failed: Towary.kod")))
            << prompt.Texts()[0].toStdString();
        EXPECT_EQ(SqliteCli(p.File(), QStringLiteral("SELECT group_concat(co, ',') FROM Dziennik")), QStringLiteral("S8,N8"));
        EXPECT_EQ(SqliteCli(p.File(), QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
    }
}
