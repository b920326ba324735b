#include "DaoTimeLimit.h"
#include "DatabaseTestProject.h"
#include "ScriptedPrompt.h"
#include "SqliteCli.h"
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

}   // namespace other_tool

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
