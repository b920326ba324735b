/*
 * Drives a project's database section from table definition to SQLite file and back, and checks
 * what a script would see: return codes, field values and texts, message boxes. Tests build a
 * project, let RefreshAll bring the definition into the file, open the database, then add, open,
 * move, update or delete records through the table's fields, which hold the current record. What
 * was stored is often read back with the sqlite3 tool, outside the section, and those checks are
 * skipped where the tool is absent. The last groups test the conversion of values to text and back
 * without a table, and a disk that refuses writes.
 */
#include "DatabaseTestProject.h"
#include "FullDisk.h"
#include "ScriptedPrompt.h"
#include "SqliteCli.h"
#include "TzScope.h"
#include "platform/Dao.h"
#include <QFile>
#include <gtest/gtest.h>
#include <functional>
#include <optional>
#include <sys/mount.h>

namespace {

// The section with "Magazyn" made in its file and open.
struct OpenGoods : DatabaseProject {
    // As a member it exists before the constructor body runs, so boxes shown while the file is
    // made and opened are collected too, and a later check for no texts covers them.
    ScriptedPrompt prompt;
    OpenGoods()
    {
        // The order matters: the definition must be there for RefreshAll to make the file from it,
        // and opening does not create a file. EXPECT is used because ASSERT cannot return from a
        // constructor, so a test goes on even when the opening failed.
        AddGoods();
        section.RefreshAll();
        EXPECT_EQ(section.OpenDatabase(kDb), 1);
    }
    // Fills the fields and stores them as a new row, returning its id. The price is the field's
    // scaled integer: with two decimals 1250 means 12.50. Field 152 is not set here, and a date
    // left at 0 is stored as the start of 1970, not as a missing one.
    int Add(const QString& name, int qty, int price, int32_t when = 0)
    {
        section.SetFieldText(Addr(150), name);
        section.SetFieldValue(Addr(151), qty);
        section.SetFieldValue(Addr(153), price);
        section.SetFieldValue(Addr(154), when);
        return section.AddRecord(kTable, QStringLiteral("Towary"));
    }
    QString Text(int field) const
    {
        // A marker that no record holds, so a read that leaves the text alone can be told from one
        // that gives an empty text.
        QString t = QStringLiteral("<nic>");
        section.GetFieldText(Addr(field), t);
        return t;
    }
    int32_t Value(int field) const
    {
        // Serves like the marker in Text: 0 is a real result for an empty field, so the start
        // value has to be something else.
        int32_t v = -7;
        section.GetFieldValue(Addr(field), v);
        return v;
    }
    QString Cli(const QString& sql) { return SqliteCli(File(), sql); }
};

}   // namespace

TEST(DatabaseSchema, EditorDefinitionBecomesTheFileSchema)
{
    if (!HasSqliteCli())
        GTEST_SKIP() << "sqlite3 (Debian sqlite3) is not installed";
    DatabaseProject p;
    p.AddGoods();
    // Asks for 300 characters; the definition and the file's column must both end up with 255.
    p.Table()->GetFields()->AddTail(DatabaseProject::Field(155, "opis", POLE_TEKST, 300));
    p.section.RefreshAll();
    EXPECT_EQ(p.Pole(155)->GetSize(), 255);
    // RefreshAll brings the schema into the file without leaving the table open.
    EXPECT_FALSE(p.Goods()->IsOpen());
    EXPECT_EQ(SqliteCli(p.File(), QStringLiteral("SELECT name || ' ' || type FROM pragma_table_info('Towary')")),
              QStringLiteral("nazwa TEXT(40)\nilosc INTEGER(4)\ndata INTEGER(4)\ncena DOUBLE(8)\nkiedy DATETIME(8)\n"
                             "opis TEXT(255)\nXYZIDX8925INDEKSXYZ INTEGER"));
    // Every definition field size as the type has it.
    EXPECT_EQ(p.Pole(151)->GetSize(), 4);
    EXPECT_EQ(p.Pole(153)->GetSize(), 8);
}

TEST(DatabaseSchema, ChangedDefinitionKeepsTheData)
{
    OpenGoods p;
    ASSERT_EQ(p.Add(QStringLiteral("Zawór kulowy DN50"), 12, 1250), 1);
    p.section.CloseDatabase(DatabaseProject::kDb);

    // Renamed and shortened, a number turned into a float, a field removed, a new one.
    p.Pole(150)->SetName(QStringLiteral("towar"));
    // Sizes count characters, not bytes: the ten kept are "Zawór kulo", with the "ó" as one.
    p.Pole(150)->SetSize(10);
    p.Pole(151)->SetType(POLE_FLOAT);
    // With one decimal the stored 12 has to come back as "12.0".
    p.Pole(151)->SetFormat(1);
    p.Table()->GetFields()->Delete(p.Pole(152));
    p.Table()->GetFields()->AddTail(DatabaseProject::Field(155, "uwagi", POLE_TEKST, 20));
    // The file still has the old columns here; this call has to carry the row over to the new
    // definition before the database is opened again.
    p.section.RefreshAll();
    ASSERT_EQ(p.section.OpenDatabase(DatabaseProject::kDb), 1);
    EXPECT_EQ(p.section.OpenTable(DatabaseProject::kTable, QStringLiteral("Towary")), 1);
    EXPECT_EQ(p.Text(150), QStringLiteral("Zawór kulo"));
    EXPECT_EQ(p.Text(151), QStringLiteral("12.0"));
    EXPECT_EQ(p.Text(153), QStringLiteral("12.50"));
    // The old row has nothing for the added column, which reads as an empty text and not as a
    // failed read.
    EXPECT_EQ(p.Text(155), QString());
    p.section.CloseDatabase(DatabaseProject::kDb);

    // The definition of before (a project not saved after the change) still finds the data.
    p.Pole(150)->SetName(QStringLiteral("nazwa"));
    p.section.RefreshAll();
    ASSERT_EQ(p.section.OpenDatabase(DatabaseProject::kDb), 1);
    EXPECT_EQ(p.section.OpenTable(DatabaseProject::kTable, QStringLiteral("Towary")), 1);
    EXPECT_EQ(p.Text(150), QStringLiteral("Zawór kulo"));
    EXPECT_TRUE(p.prompt.Texts().isEmpty()) << p.prompt.Texts().join(u'|').toStdString();
}

TEST(DatabaseRecords, AddMoveUpdateDeleteAndLoad)
{
    OpenGoods p;
    const int a = p.Add(QStringLiteral("Śruba M8"), 100, 1250, 1700000000);
    const int b = p.Add(QStringLiteral("Nakrętka M8"), 200, 35);
    const int c = p.Add(QStringLiteral("Podkładka"), 300, 5);
    EXPECT_EQ(std::vector<int>({a, b, c}), std::vector<int>({1, 2, 3}));
    // The new id is the row's id column, and the table's current record.
    if (HasSqliteCli())
        EXPECT_EQ(p.Cli(QStringLiteral("SELECT XYZIDX8925INDEKSXYZ FROM Towary WHERE nazwa = 'Podkładka' COLLATE BINARY")), QStringLiteral("3"));
    EXPECT_EQ(p.section.GetRecordId(DatabaseProject::kDb, DatabaseProject::kTable), 3);

    // OpenTable returns the number of records and loads the first one into the fields, so the row
    // added first is read with no move.
    EXPECT_EQ(p.section.OpenTable(DatabaseProject::kTable, QStringLiteral("Towary")), 3);
    EXPECT_EQ(p.Text(150), QStringLiteral("Śruba M8"));
    EXPECT_EQ(p.Value(154), 1700000000);
    EXPECT_EQ(p.section.NextRecord(DatabaseProject::kTable), 1);
    EXPECT_EQ(p.section.NextRecord(DatabaseProject::kTable), 1);
    EXPECT_EQ(p.Text(150), QStringLiteral("Podkładka"));
    // Past the last record: 0 and no message.
    EXPECT_EQ(p.section.NextRecord(DatabaseProject::kTable), 0);
    EXPECT_TRUE(p.prompt.Texts().isEmpty());
    // At the end of the set nothing moves until the table is opened again.
    EXPECT_EQ(p.section.MoveToRecord(DatabaseProject::kTable, 1), 0);
    // Opening again puts the set back on its first record, which the moves below need.
    EXPECT_EQ(p.section.OpenTable(DatabaseProject::kTable, QStringLiteral("Towary")), 3);

    // Positions count from 0, so 1 is the second row. With three rows, 3 is out of range and gives
    // 0, but unlike running past the end with NextRecord it leaves the set usable: the move to 0
    // after it succeeds.
    EXPECT_EQ(p.section.MoveToRecord(DatabaseProject::kTable, 1), 1);
    EXPECT_EQ(p.Text(150), QStringLiteral("Nakrętka M8"));
    EXPECT_EQ(p.section.MoveToRecord(DatabaseProject::kTable, 3), 0);
    EXPECT_EQ(p.section.MoveToRecord(DatabaseProject::kTable, 0), 1);
    EXPECT_EQ(p.Text(150), QStringLiteral("Śruba M8"));

    // Only the quantity is changed; the price read after the update shows that the other fields
    // keep their values.
    p.section.SetFieldValue(DatabaseProject::Addr(151), 99);
    EXPECT_EQ(p.section.UpdateRecord(DatabaseProject::kTable), 1);
    EXPECT_EQ(p.Text(153), QStringLiteral("12.50"));
    EXPECT_EQ(p.section.DeleteRecord(DatabaseProject::kTable), 1);
    // The first record left is loaded.
    EXPECT_EQ(p.Text(150), QStringLiteral("Nakrętka M8"));
    EXPECT_EQ(p.section.GetRecordId(DatabaseProject::kDb, DatabaseProject::kTable), 2);

    // The last argument is a record id, not a position: 3 still finds "Podkładka" though two rows
    // are left, and the deleted id 1 gives 0.
    EXPECT_EQ(p.Goods()->LoadRecord(50, QStringLiteral("Towary"), 3), 3);
    EXPECT_EQ(p.Value(151), 300);
    EXPECT_EQ(p.Goods()->LoadRecord(50, QStringLiteral("Towary"), 1), 0);
    EXPECT_TRUE(p.prompt.Texts().isEmpty()) << p.prompt.Texts().join(u'|').toStdString();
    if (HasSqliteCli()) {
        // Closed first, so that the tool counts what is in the file once the section has let go of
        // it.
        p.section.CloseDatabase(DatabaseProject::kDb);
        EXPECT_EQ(p.Cli(QStringLiteral("SELECT count(*) FROM Towary")), QStringLiteral("2"));
    }
}

TEST(DatabaseRecords, FloatsAndDatesCrossTheFileInFull)
{
    OpenGoods p;
    ASSERT_EQ(p.Add(QStringLiteral("a"), 1, 1250), 1);   // 12.50 at two decimals
    p.section.CloseDatabase(DatabaseProject::kDb);
    if (!HasSqliteCli())
        GTEST_SKIP() << "sqlite3 (Debian sqlite3) is not installed";
    // The file holds the real price and not the scaled integer 1250, so other programs can read
    // it.
    EXPECT_EQ(p.Cli(QStringLiteral("SELECT cena FROM Towary")), QStringLiteral("12.5"));
    // Values written by another program: a price of full precision, a big one, a missing date,
    // a number field holding a word.
    ASSERT_FALSE(p.Cli(QStringLiteral("INSERT INTO Towary (nazwa, ilosc, cena, kiedy) VALUES ('b', 'dużo', 1234.567, NULL);"
                                      "INSERT INTO Towary (nazwa, ilosc, cena, kiedy) VALUES ('c', 5, 1000000, 'wczoraj'); SELECT 1"))
                     .isNull());
    ASSERT_EQ(p.section.OpenDatabase(DatabaseProject::kDb), 1);
    ASSERT_EQ(p.section.OpenTable(DatabaseProject::kTable, QStringLiteral("Towary")), 3);
    EXPECT_EQ(p.Pole(153)->GetValue(), 1250);
    // Nothing was changed since the record was loaded: this write, like the one for the second
    // record, checks that a round trip does not alter the file.
    EXPECT_EQ(p.section.UpdateRecord(DatabaseProject::kTable), 1);

    ASSERT_EQ(p.section.NextRecord(DatabaseProject::kTable), 1);
    // Digits beyond the field's decimals are cut, not rounded: 1234.567 shows as 1234.56 and not
    // 1234.57.
    EXPECT_EQ(p.Text(153), QStringLiteral("1234.56"));
    // The format takes effect when a record is loaded, so the row is loaded again. With three
    // decimals the integer is 1234567 and holds the whole price, which the update below then
    // writes back exactly.
    p.Pole(153)->SetFormat(3);
    ASSERT_EQ(p.section.MoveToRecord(DatabaseProject::kTable, 1), 1);
    EXPECT_EQ(p.Pole(153)->GetValue(), 1234567);
    // Nothing that converts: empty, no message per record.
    EXPECT_EQ(p.Text(151), QString());
    EXPECT_EQ(p.Text(154), QString());
    // An empty field gives 0 as its value, so only the text tells it from a real 0.
    EXPECT_EQ(p.Value(154), 0);
    // This replaces the word "dużo" in the number column with NULL, as the last check shows: what
    // could not be converted is not kept by an update.
    EXPECT_EQ(p.section.UpdateRecord(DatabaseProject::kTable), 1);

    // With no decimals the integer is the price in whole units.
    p.Pole(153)->SetFormat(0);
    ASSERT_EQ(p.section.NextRecord(DatabaseProject::kTable), 1);
    EXPECT_EQ(p.Pole(153)->GetValue(), 1000000);
    // "wczoraj" reads as empty, yet it stays in the file because this record is not updated.
    EXPECT_EQ(p.Text(154), QString());
    EXPECT_TRUE(p.prompt.Texts().isEmpty()) << p.prompt.Texts().join(u'|').toStdString();
    // The first row was added with the date 0, which the file holds as local time. The expected
    // text is therefore built for the zone the test runs in, where the written hour may differ.
    p.section.CloseDatabase(DatabaseProject::kDb);
    // Written back unchanged: 12.5 stays 12.5, 1234.567 stays exact, the missing stays missing.
    EXPECT_EQ(p.Cli(QStringLiteral("SELECT cena || '|' || ifnull(ilosc, 'NULL') || '|' || ifnull(kiedy, 'NULL') FROM Towary")),
              QStringLiteral("12.5|1|1970-01-01 01:00:00\n1234.567|NULL|NULL\n1000000.0|5|wczoraj").replace(
                  QStringLiteral("1970-01-01 01:00:00"), QDateTime::fromSecsSinceEpoch(0).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))));
}

TEST(DatabaseRecords, QueriesCountWhatMatchesAndRefuseWhatIsNotAReading)
{
    OpenGoods p;
    // Quantity and id are the same number in these rows, 1 to 5, so a value read below also tells
    // which row is loaded.
    for (int i = 1; i <= 5; ++i)
        p.Add(QStringLiteral("t%1").arg(i), i, 0);
    // The text is a tail for the query: the quantities 3, 4 and 5 match, and positions then count
    // within that set, so position 2 holds 5.
    EXPECT_EQ(p.section.OpenTable(DatabaseProject::kTable, QStringLiteral("Towary"), 0, QStringLiteral("WHERE ilosc > 2")), 3);
    EXPECT_EQ(p.Table()->GetRecordCount(), 3);
    EXPECT_EQ(p.section.MoveToRecord(DatabaseProject::kTable, 2), 1);
    EXPECT_EQ(p.Value(151), 5);
    // A third argument other than 0 picks the one row with that id.
    EXPECT_EQ(p.section.OpenTable(DatabaseProject::kTable, QStringLiteral("Towary"), 4), 1);
    EXPECT_EQ(p.Value(151), 4);
    // A tail that matches nothing: 0, the set open.
    EXPECT_EQ(p.section.OpenTable(DatabaseProject::kTable, QStringLiteral("Towary"), 0, QStringLiteral("WHERE ilosc > 9")), 0);
    EXPECT_TRUE(p.Table()->IsOpen());
    EXPECT_TRUE(p.prompt.Texts().isEmpty());

    // Each of these would start a second statement after the query. The call has to give 0 and one
    // box.
    const QString tails[] = {QStringLiteral("; DELETE FROM Towary"), QStringLiteral("WHERE 1; DROP TABLE Towary"),
                             QStringLiteral("WHERE 1; ATTACH DATABASE 'x.db' AS x")};
    for (const QString& tail : tails) {
        p.prompt.Clear();
        EXPECT_EQ(p.section.OpenTable(DatabaseProject::kTable, QStringLiteral("Towary"), 0, tail), 0);
        // ASSERT, because the next line takes the first text and would read outside an empty list.
        ASSERT_EQ(p.prompt.Texts().size(), 1);
        EXPECT_TRUE(p.prompt.Texts()[0].startsWith(QStringLiteral("Błąd obsługi bazy\n")));
    }
    // These names would close the brackets or quotes around a table name and go on as SQL.
    // OpenTable and AddRecord each have to refuse with a box of their own, hence two.
    const QString names[] = {QStringLiteral("Towary] ; DELETE FROM [Towary"), QStringLiteral("Towary\"; DROP TABLE \"Towary")};
    for (const QString& name : names) {
        p.prompt.Clear();
        EXPECT_EQ(p.section.OpenTable(DatabaseProject::kTable, name), 0);
        EXPECT_EQ(p.section.AddRecord(DatabaseProject::kTable, name), 0);
        EXPECT_EQ(p.prompt.Texts().size(), 2);
    }
    // Five rows are still there, so none of the statements above ran.
    EXPECT_EQ(p.section.OpenTable(DatabaseProject::kTable, QStringLiteral("Towary")), 5);
}

TEST(DatabaseRecords, WithoutAnOpenDatabaseNothingHappensButTheMessage)
{
    DatabaseProject p;
    p.AddGoods();
    p.section.RefreshAll();
    // Made after RefreshAll, so it collects just the texts of the calls below.
    ScriptedPrompt prompt;
    // The file's bytes before the calls, compared at the end: a return of 0 alone would not show
    // that nothing was written.
    const QByteArray before = [&] {
        QFile f(p.File());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    EXPECT_EQ(p.section.AddRecord(DatabaseProject::kTable, QStringLiteral("Towary")), 0);
    // The box names the table but leaves the field empty, since it is the database that is at
    // fault and not one field.
    EXPECT_EQ(prompt.Texts(), QStringList{QStringLiteral("Niekompletne dane tabelki: Towary\npole: \nkomunikat: Baza nie jest otwarta")});
    prompt.Clear();
    EXPECT_EQ(p.Goods()->LoadRecord(50, QStringLiteral("Towary"), 1), 0);
    EXPECT_EQ(p.section.SelectRecord(DatabaseProject::kTable, QStringLiteral("Towary")), 0);
    EXPECT_EQ(prompt.Texts(), (QStringList{QStringLiteral("Błąd danych"), QStringLiteral("Błąd danych")}));
    prompt.Clear();
    // From here on the calls give 0 silently; adding, loading and selecting a record are the ones
    // that showed a box.
    EXPECT_EQ(p.section.OpenTable(DatabaseProject::kTable, QStringLiteral("Towary")), 0);
    EXPECT_EQ(p.section.CloneTable(DatabaseProject::kTable, QStringLiteral("Kopia")), 0);
    EXPECT_EQ(p.section.NextRecord(DatabaseProject::kTable), 0);
    EXPECT_EQ(p.section.UpdateRecord(DatabaseProject::kTable), 0);
    EXPECT_EQ(p.section.DeleteRecord(DatabaseProject::kTable), 0);
    EXPECT_EQ(p.section.MoveToRecord(DatabaseProject::kTable, 0), 0);
    EXPECT_EQ(p.section.DeleteTable(DatabaseProject::kDb, QStringLiteral("Towary")), 0);
    EXPECT_TRUE(prompt.Texts().isEmpty());
    QFile f(p.File());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}

TEST(DatabaseRecords, OpenGivesOnlyTheFileAskedFor)
{
    DatabaseProject p;
    p.AddGoods();
    p.section.RefreshAll();
    // Cloning works while the database is closed and takes its own name for the new file.
    EXPECT_EQ(p.section.CloneDatabase(DatabaseProject::kDb, QStringLiteral("Archiwum")), 1);
    EXPECT_TRUE(QFile::exists(p.File(QStringLiteral("Archiwum"))));
    EXPECT_EQ(p.section.OpenDatabase(DatabaseProject::kDb, QStringLiteral("nie ma")), 0);
    // SQLite creates a missing file by default, so a mistyped name could leave an empty database
    // behind; this checks that it does not.
    EXPECT_FALSE(QFile::exists(p.File(QStringLiteral("nie ma"))));
    EXPECT_EQ(p.section.OpenDatabase(DatabaseProject::kDb), 1);
    // Opening the file that is already open succeeds again, with its name given or left out.
    // Another file is refused until the first is closed.
    EXPECT_EQ(p.section.OpenDatabase(DatabaseProject::kDb), 1);
    EXPECT_EQ(p.section.OpenDatabase(DatabaseProject::kDb, QStringLiteral("Magazyn")), 1);
    EXPECT_EQ(p.section.OpenDatabase(DatabaseProject::kDb, QStringLiteral("Archiwum")), 0);
    p.section.CloseDatabase(DatabaseProject::kDb);
    EXPECT_EQ(p.section.OpenDatabase(DatabaseProject::kDb, QStringLiteral("Archiwum")), 1);
    p.section.CloseDatabase(DatabaseProject::kDb);

    // Names from scripts name one file of the database folder, nothing else.
    // An absolute path too, in the test's own folder.
    for (const QString& name : {QStringLiteral("../Poza"), p.dir.filePath(QStringLiteral("Poza")), QStringLiteral("a\\b"),
                                QStringLiteral("..")}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(p.section.CloneDatabase(DatabaseProject::kDb, name), 0);
        EXPECT_EQ(p.section.OpenDatabase(DatabaseProject::kDb, name), 0);
    }
    EXPECT_EQ(p.section.CloneDatabase(DatabaseProject::kDb, QString()), 0);
    EXPECT_FALSE(QFile::exists(p.dir.filePath(QStringLiteral("Poza.db"))));
}

TEST(DatabaseRecords, TablesAreClonedAndDeletedInTheOpenFile)
{
    OpenGoods p;
    p.Add(QStringLiteral("a"), 1, 0);
    EXPECT_EQ(p.section.CloneTable(DatabaseProject::kTable, QStringLiteral("Towary 2024")), 1);
    EXPECT_EQ(p.section.CloneTable(DatabaseProject::kTable, QStringLiteral("Towary 2024")), 0);
    // The clone takes the columns but not the rows: it opens with 0 records while "Towary" has
    // one.
    EXPECT_EQ(p.section.OpenTable(DatabaseProject::kTable, QStringLiteral("Towary 2024")), 0);
    // The id is 1 again, as ids are counted for each table.
    EXPECT_EQ(p.section.AddRecord(DatabaseProject::kTable, QStringLiteral("Towary 2024")), 1);
    EXPECT_EQ(p.section.OpenTable(DatabaseProject::kTable, QStringLiteral("Towary 2024")), 1);
    EXPECT_EQ(p.section.DeleteTable(DatabaseProject::kDb, QStringLiteral("Towary 2024")), 1);
    EXPECT_EQ(p.section.DeleteTable(DatabaseProject::kDb, QStringLiteral("Towary 2024")), 0);
    EXPECT_EQ(p.section.OpenTable(DatabaseProject::kTable, QStringLiteral("Towary")), 1);
}

TEST(DatabaseFields, ValueTextsByType)
{
    // For a float the value is the number times ten to the power of the format, cut toward zero:
    // "12.5" with 2 gives 1250, "-0.25" with 1 gives -2. The result must fit 32 bits, so "5000000"
    // with 3, which would be 5000000000, does not convert. A failed conversion leaves 0 and an
    // empty text. A comma serves as the decimal point, and a whole number may be followed by other
    // characters.
    struct Case {
        int32_t type;
        int32_t format;
        const char* in;
        bool converts;
        int32_t value;
        const char* text;
    } cases[] = {
        {POLE_LICZBA, 0, "  -42abc", true, -42, "-42"},
        {POLE_LICZBA, 0, "abc", false, 0, ""},
        {POLE_LICZBA, 0, "99999999999", false, 0, ""},
        {POLE_DATA, 0, "1700000000", true, 1700000000, "1700000000"},
        {POLE_FLOAT, 2, "12.5", true, 1250, "12.50"},
        {POLE_FLOAT, 2, "12,5", true, 1250, "12.50"},
        {POLE_FLOAT, 3, "1234.567", true, 1234567, "1234.567"},
        {POLE_FLOAT, 0, "1000000", true, 1000000, "1000000"},
        {POLE_FLOAT, 1, "-0.25", true, -2, "-0.2"},
        {POLE_FLOAT, 2, "-1000", true, -100000, "-1000.00"},
        {POLE_FLOAT, 3, "5000000", false, 0, ""},
        {POLE_FLOAT, 1, "x", false, 0, ""},
        {POLE_TEKST, 0, "Żółw", true, 0, "Żółw"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        TagBDPole f;
        // Type and format come before the text, since they decide how it is read.
        f.SetType(c.type);
        f.SetFormat(c.format);
        EXPECT_EQ(f.SetValueText(QString::fromUtf8(c.in)), c.converts);
        if (c.type != POLE_TEKST)
            EXPECT_EQ(f.GetValue(), c.value);
        // The text is made anew from the value and not kept as given: "12,5" comes back as
        // "12.50".
        EXPECT_EQ(f.GetValueText(), QString::fromUtf8(c.text));
    }
    // A date and time field reads the record's form and its own, and shows its own.
    TagBDPole when;
    when.SetType(POLE_DATA_CZAS);
    ASSERT_TRUE(when.SetValueText(QStringLiteral("14:30:15 05-03-2024")));
    const QDateTime expected(QDate(2024, 3, 5), QTime(14, 30, 15));
    EXPECT_EQ(when.GetValue(), expected.toSecsSinceEpoch());
    EXPECT_EQ(when.GetValueText(), QStringLiteral("14:30:15, 05-03-2024"));
    // The shown form has a comma after the time, unlike the record's form, and has to be accepted
    // as input too.
    ASSERT_TRUE(when.SetValueText(when.GetValueText()));
    EXPECT_EQ(when.GetValue(), expected.toSecsSinceEpoch());
    EXPECT_FALSE(when.SetValueText(QStringLiteral("31-02-2024 25:00")));
    // A valid date, but 1900 lies about 2.2 billion seconds before 1970, below the least 32-bit
    // value of -2147483648.
    EXPECT_FALSE(when.SetValueText(QStringLiteral("12:00:00 01-01-1900")));
    // A refused text empties the field; the date set before does not survive.
    EXPECT_EQ(when.GetValueText(), QString());
}

// A local date and time is one instant wherever the program reads it: of an hour that the clock
// repeats the earlier, for the autumn change as for a zone that moves its standard offset back.
// So read are a date column in the program's form and in the field's own forms (another tool may
// write those), and the same texts given to a field. A time that the clock skips converts to
// nothing, as it always has.
TEST(DatabaseFields, ALocalTimeIsOneInstantInEveryReading)
{
    // On 25 October 2026 Warsaw has 02:30 twice, at 00:30 and 01:30 UTC, and the first is
    // expected; on 29 March 02:30 does not exist. Almaty goes from +6 to +5 and Moscow from +4 to
    // +3 without a summer time change, so code that looks only at the daylight saving flag would
    // not find their repeated hour.
    const struct {
        const char* zone;
        QDate day;
        QTime time;
        std::optional<QDateTime> instant;   // none: the clock skips the time
    } cases[] = {
        {"Europe/Warsaw", {2026, 10, 25}, {2, 30}, QDateTime({2026, 10, 25}, {0, 30}, Qt::UTC)},
        {"Europe/Warsaw", {2026, 10, 25}, {3, 30}, QDateTime({2026, 10, 25}, {2, 30}, Qt::UTC)},
        {"Europe/Warsaw", {2026, 3, 29}, {2, 30}, std::nullopt},
        {"Europe/Warsaw", {2026, 3, 29}, {3, 30}, QDateTime({2026, 3, 29}, {1, 30}, Qt::UTC)},
        {"Asia/Almaty", {2024, 2, 29}, {23, 30}, QDateTime({2024, 2, 29}, {17, 30}, Qt::UTC)},
        {"Europe/Moscow", {2014, 10, 26}, {1, 30}, QDateTime({2014, 10, 25}, {21, 30}, Qt::UTC)},
    };
    // The record's form, the field's own and its display form.
    const char* const forms[] = {"yyyy-MM-dd HH:mm:ss", "HH:mm:ss dd-MM-yyyy", "HH:mm:ss, dd-MM-yyyy"};
    for (const auto& c : cases) {
        // UTC skips no hour, so it can write out even the local times that the zone does not have.
        const QDateTime wall(c.day, c.time, Qt::UTC);   // only to write the local time's texts
        SCOPED_TRACE(std::string(c.zone) + " " + wall.toString(QStringLiteral("yyyy-MM-dd HH:mm")).toStdString());
        // Set before the project is made, and undone after it is gone, so all its work is done in
        // this zone.
        const TzScope zone(c.zone);
        OpenGoods p;
        {
            sqlite3* file = nullptr;
            // The rows are written over a second connection, which puts the exact texts into the
            // column with no conversion by the section. It is closed before the section reads
            // them.
            ASSERT_EQ(sqlite3_open(QFile::encodeName(p.File()).constData(), &file), SQLITE_OK);
            for (const char* form : forms) {
                const QByteArray sql = "INSERT INTO Towary (kiedy) VALUES ('" + wall.toString(QLatin1String(form)).toUtf8() + "')";
                EXPECT_EQ(sqlite3_exec(file, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
            }
            sqlite3_close(file);
        }
        ASSERT_EQ(p.section.OpenTable(DatabaseProject::kTable, QStringLiteral("Towary")), 3);
        for (const char* form : forms) {
            SCOPED_TRACE(form);
            // OpenTable has already loaded the first row. Comparing the pointers is enough, as the
            // loop runs over this same array.
            if (form != forms[0])
                ASSERT_EQ(p.section.NextRecord(DatabaseProject::kTable), 1);
            EXPECT_EQ(p.Value(154), c.instant ? c.instant->toSecsSinceEpoch() : 0);
            // The text comes out in the display form whichever form the file held.
            EXPECT_EQ(p.Text(154), c.instant ? wall.toString(QLatin1String(forms[2])) : QString());

            // The same text given straight to a field must agree with the reading from the file,
            // including the 0 for a skipped time.
            TagBDPole field;
            field.SetType(POLE_DATA_CZAS);
            EXPECT_EQ(field.SetValueText(wall.toString(QLatin1String(form))), c.instant.has_value());
            EXPECT_EQ(field.GetValue(), c.instant ? c.instant->toSecsSinceEpoch() : 0);
        }
        EXPECT_TRUE(p.prompt.Texts().isEmpty()) << p.prompt.Texts().join(u'|').toStdString();
    }
}

TEST(DatabaseFields, VariantTexts)
{
    // Makes a value with just its type set, for types whose text does not depend on the content.
    const auto v = [](uint16_t vt) {
        DaoValue x;
        x.vt = vt;
        return x;
    };
    DaoValue i2 = v(DaoValue::I2);
    // More than 16 bits hold: 70000 - 65536 gives the expected 4464.
    i2.integer = 70000;
    DaoValue r4 = v(DaoValue::R4);
    r4.real = 1.5;
    DaoValue cy = v(DaoValue::Currency);
    // Currency is an integer in ten-thousandths, so -123456 is -12.3456.
    cy.integer = -123456;
    DaoValue ui1 = v(DaoValue::UI1);
    ui1.integer = 10;
    DaoValue yes = v(DaoValue::Bool);
    yes.integer = 1;
    // The type's low part gives the name, 0x2000 adds "Array of " and 0x4000 "Pointer to ". An
    // unknown type gives "Fish" on its own but nothing after "Array of ", and a pointer that is no
    // array has "Fish" in front. Callers may see these texts, so they are pinned exactly.
    const struct {
        DaoValue value;
        const char* text;
    } cases[] = {
        {v(0), "NULL"}, {v(1), "NULL"}, {i2, "4464"}, {DaoValue::Int(-5), "-5"}, {r4, "1.500000e+00"},
        {DaoValue::Real(1234.567), "1234.567"}, {DaoValue::Real(1e6), "1000000"}, {DaoValue::Real(0.1), "0.1"},
        {cy, "-12.3456"}, {DaoValue::When(QDateTime(QDate(2024, 3, 5), QTime(1, 2, 3))), "01:02:03 05-03-2024"},
        {DaoValue::String(QStringLiteral("tekst")), "tekst"}, {yes, "TRUE"}, {v(11), "FALSE"}, {ui1, "0x0A"},
        {v(9), "VT_DISPATCH"}, {v(13), "VT_UNKNOWN"}, {v(14), "Fish"}, {v(20), "VT_I8"}, {v(31), "VT_LPWSTR"},
        {v(32), "Fish"}, {v(72), "VT_CLSID"}, {v(73), "Fish"},
        {v(0x2011), "Array of VT_UI1"}, {v(0x4003), "FishPointer to VT_I4"}, {v(0x6008), "Array of Pointer to VT_BSTR"},
        {v(0x200E), "Array of "}, {v(0x2049), "Array of "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VariantToText(c.value), QString::fromUtf8(c.text)) << c.text;
}

// A file that refuses writes, read-only or on a full disk, as a script that opens the database,
// adds a record and closes it meets it at every run: the first failure shows its box and writes a
// journal line, the next ones neither while the fault lasts; once a write has gone through again,
// a new fault is told again.
TEST(DatabaseRecords, FileThatRefusesWritesIsToldOnceWhileTheFaultLasts)
{
    struct Case {
        const char* what;
        // Both functions return whether the change took effect, so a fault that could not be set
        // up stops the test instead of passing for a database error.
        std::function<bool(FullDisk&)> fault;
        std::function<bool(FullDisk&)> mend;
        const char* description;
    };
    // Changes the flags of the mounted disk in place, keeping its files; flags of 0 make it
    // writable again.
    const auto remount = [](FullDisk& disk, unsigned long flags) {
        return ::mount("tmpfs", QFile::encodeName(disk.Path()).constData(), "tmpfs", MS_REMOUNT | flags, nullptr) == 0;
    };
    const Case cases[] = {
        {"read-only", [&](FullDisk& d) { return remount(d, MS_RDONLY); }, [&](FullDisk& d) { return remount(d, 0); },
         "Plik bazy jest tylko do odczytu"},
        {"full", [](FullDisk& d) { d.LeaveFree(0); return d.Free() == 0; }, [](FullDisk& d) { d.Empty(); return true; },
         "Brak miejsca na dysku"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new small disk for each case, declared before the project so that it outlives the
        // project whose file lies on it.
        FullDisk disk(1024 * 1024);
        // Mounting may not be allowed where the test runs. The skip ends the whole test, not just
        // this case.
        if (!disk.Mounted())
            GTEST_SKIP() << disk.Why().toStdString();
        DatabaseProject p;
        // Moved before the definition is refreshed, so that the file is made on the small disk.
        p.MoveTo(disk.Path());
        p.AddGoods();
        p.section.RefreshAll();
        ScriptedPrompt prompt;
        // One run of such a script. It gives -1 when the opening fails, so the 0 expected below
        // means that the file opened and the record was refused.
        const auto run = [&] {
            const int opened = p.section.OpenDatabase(DatabaseProject::kDb);
            p.section.SetFieldText(DatabaseProject::Addr(150), QStringLiteral("śruba"));
            const int id = p.section.AddRecord(DatabaseProject::kTable, QStringLiteral("Towary"));
            p.section.CloseDatabase(DatabaseProject::kDb);
            return opened == 1 ? id : -1;
        };
        ASSERT_EQ(run(), 1);
        ASSERT_TRUE(c.fault(disk));
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(run(), 0);
        const QString box = QStringLiteral("Niekompletne dane tabelki: Towary\npole: \nkomunikat: ") + QString::fromUtf8(c.description);
        // One box for three failures, though the database was closed and opened between them: what
        // has been told must outlast the closing.
        EXPECT_EQ(prompt.Texts(), QStringList{box});
        EXPECT_EQ(p.roles.journal, QStringList{QStringLiteral("Baza danych Magazyn.db: ") + QString::fromUtf8(c.description)});

        ASSERT_TRUE(c.mend(disk));
        // The id is 2, so the refused records used up none. This successful write is also what
        // lets the next fault be told.
        EXPECT_EQ(run(), 2);
        ASSERT_TRUE(c.fault(disk));
        EXPECT_EQ(run(), 0);
        EXPECT_EQ(run(), 0);
        // Two boxes in all: one for each spell of the fault, none for the repeated run.
        EXPECT_EQ(prompt.Texts(), (QStringList{box, box}));
        EXPECT_EQ(p.roles.journal.size(), 2);
        // Leaves the disk writable before the project and then the disk are destroyed.
        ASSERT_TRUE(c.mend(disk));
    }
}
