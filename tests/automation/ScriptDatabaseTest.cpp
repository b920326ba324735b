#include "DaoTimeLimit.h"
#include "DatabaseTestProject.h"
#include "ModalSteps.h"
#include "ScriptTestProject.h"
#include "ScriptedPrompt.h"
#include "SqliteCli.h"
#include "automation/ScriptCall.h"
#include "automation/ScriptFunctions.h"
#include "automation/ui/XSelBD.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <optional>
#include <sqlite3.h>
#include <vector>

namespace {

constexpr int32_t kDb = DatabaseProject::kDb;        // "Magazyn"
constexpr int32_t kTable = DatabaseProject::kTable;  // "Towary"
constexpr int32_t F(int id) { return DatabaseProject::Addr(id); }
constexpr int32_t kName = F(150);    // text (40)
constexpr int32_t kQty = F(151);     // number
constexpr int32_t kPrice = F(153);   // float, two decimals
constexpr int32_t kUnset = 999;      // what Y holds before a statement

// A reference described by value, made afresh for each statement.
struct Ref {
    int kind;
    int32_t value;
    const char* text = "";
    TagFunArg* Make() const
    {
        auto* a = new TagFunArg;
        a->Set(0, value, kind, QString::fromUtf8(text));
        return a;
    }
};
Ref C(int32_t v) { return {ARG_STALA, v}; }
Ref P(int32_t address) { return {ARG_PUNKT, address}; }
Ref L(const char* text) { return {ARG_TEKST, 0, text}; }

// The scripts section over the databases section with "Magazyn" made in its file: points p0 to
// p3 take the results, text point 23000 the texts.
struct DatabaseScripts : ScriptProject {
    DatabaseProject data;
    ScriptedPrompt prompt;

    DatabaseScripts()
    {
        UseText(0);
        scripts.SetDatabases(&data.section);
        data.AddGoods();
        data.section.RefreshAll();
    }

    // Runs the statement; its answer, and why it failed.
    int Exec(int code, const std::vector<Ref>& in, const std::vector<Ref>& out, QString* why = nullptr)
    {
        std::unique_ptr<TagProgFun> s(Statement(code, {}, {}));
        for (const Ref& r : in)
            s->AddInput(r.Make());
        for (const Ref& r : out)
            s->AddOutput(r.Make());
        return s->Execute(Host(), why);
    }
    // Y into p0, which holds 999 before; the statement must go on.
    int32_t Y(int code, const std::vector<Ref>& in)
    {
        Set(0, kUnset);
        QString why;
        EXPECT_EQ(Exec(code, in, {P(0)}, &why), ScriptCall::kGoOn) << why.toStdString();
        return Get(0);
    }
    QString Cli(const QString& sql, const QString& file = QString())
    {
        return SqliteCli(file.isEmpty() ? data.File() : file, sql);
    }
    QString Rows() { return Cli(QStringLiteral("SELECT group_concat(nazwa, '|') FROM Towary")); }
    void Put(const char* name, int qty, int price)
    {
        Exec(12, {P(kName), L(name)}, {});
        Exec(12, {P(kQty), C(qty)}, {});
        Exec(12, {P(kPrice), C(price)}, {});
    }

private:
    QString DatabaseItemName(int id) const override { return data.section.GetItemName(id); }
};

TagProg Script(const char* name, std::initializer_list<TagProgFun*> statements, bool cyclic = false)
{
    TagProg s;
    s.SetName(QString::fromUtf8(name));
    s.SetParams(cyclic ? 1 : 0, 0);
    for (TagProgFun* statement : statements)
        s.AddStatement(statement);
    return s;
}

TagProgFun* Stmt(int code, const std::vector<Ref>& in, const std::vector<Ref>& out)
{
    auto* s = Statement(code, {}, {});
    for (const Ref& r : in)
        s->AddInput(r.Make());
    for (const Ref& r : out)
        s->AddOutput(r.Make());
    return s;
}

}   // namespace

// A book of goods kept by scripts alone: records added, read, walked, changed, deleted and found by
// id and by query in the real file, with the file read back by the sqlite3 tool.
TEST(ScriptDatabase, RecordsOfARealFileThroughTheFunctions)
{
    DatabaseScripts p;
    struct Step {
        const char* what;
        int code;
        std::vector<Ref> in;
        std::optional<int32_t> y;   // none: the function has no Y
        const char* text = nullptr; // Y is text point 23000 and must read this
    } steps[] = {
        {"open", 10, {P(kDb)}, 1},
        {"open again", 10, {C(kDb)}, 1},
        {"name", 12, {P(kName), L("Śruba M8")}, {}},
        {"quantity", 12, {P(kQty), C(100)}, {}},
        {"price 12.50", 12, {P(kPrice), C(1250)}, {}},
        {"add", 13, {P(kTable), L("Towary")}, 1},
        {"name", 12, {P(kName), L("Nakrętka M8")}, {}},
        {"quantity", 12, {P(kQty), C(200)}, {}},
        {"price 0.35", 12, {P(kPrice), C(35)}, {}},
        {"add, the table named by its own address", 13, {C(kTable), P(kTable)}, 2},
        {"name", 12, {P(kName), L("Podkładka")}, {}},
        {"quantity", 12, {P(kQty), C(300)}, {}},
        {"add", 13, {P(kTable), L("Towary")}, 3},
        {"the new record is the current one", 52, {P(kDb), P(kTable)}, 3},
        {"open the table: its record count", 15, {P(kTable), L("Towary")}, 3},
        {"the first record's name", 14, {P(kName)}, {}, "Śruba M8"},
        {"a float field gives its whole number", 14, {P(kPrice)}, 12},
        {"next", 17, {P(kTable)}, 1},
        {"its quantity", 14, {P(kQty)}, 200},
        {"next", 17, {P(kTable)}, 1},
        {"past the last", 17, {P(kTable)}, 0},
        {"nothing moves at the end until opened again", 26, {P(kTable), C(0)}, 0},
        {"open again", 15, {P(kTable), L("Towary")}, 3},
        {"record 1 counted from 0", 26, {P(kTable), C(1)}, 1},
        {"its name", 14, {P(kName)}, {}, "Nakrętka M8"},
        {"record 3 lies beyond", 26, {P(kTable), C(3)}, 0},
        {"a new quantity", 12, {P(kQty), C(250)}, {}},
        {"update", 16, {P(kTable)}, 1},
        {"the id of the current record", 52, {P(kDb), P(kTable)}, 2},
        {"by id", 29, {P(kTable), L("Towary"), C(3)}, 1},
        {"its name", 14, {P(kName)}, {}, "Podkładka"},
        {"an id below 1 does nothing", 29, {P(kTable), L("Towary"), C(0)}, kUnset},
        {"an id of no record", 29, {P(kTable), L("Towary"), C(77)}, 0},
        {"a query counts what matches", 30, {P(kTable), L("Towary"), L("WHERE ilosc >= 250 ORDER BY ilosc DESC")}, 2},
        {"the first it gives", 14, {P(kQty)}, 300},
        {"delete it", 18, {P(kTable)}, 1},
        {"the first one left is loaded", 52, {P(kDb), P(kTable)}, 2},
        {"close the table", 19, {P(kTable)}, {}},
        {"no current record", 52, {P(kDb), P(kTable)}, 0},
        {"next of a closed table", 17, {P(kTable)}, 0},
        {"clone the table", 20, {P(kTable), L("Towary 2024")}, 1},
        {"a second clone of that name", 20, {P(kTable), L("Towary 2024")}, 0},
        {"add to the clone", 13, {P(kTable), L("Towary 2024")}, 1},
        {"delete the clone", 49, {P(kDb), L("Towary 2024")}, 1},
        {"it is gone", 49, {P(kDb), L("Towary 2024")}, 0},
        {"close", 11, {P(kDb)}, {}},
        {"a closed database opens no table", 15, {P(kTable), L("Towary")}, 0},
        {"clone the database", 46, {P(kDb), L("Archiwum")}, 1},
        {"open the clone by name", 47, {P(kDb), L("Archiwum")}, 1},
        {"the clone has the table, empty", 15, {P(kTable), L("Towary")}, 0},
        {"while open, another file is not given", 47, {P(kDb), L("Magazyn")}, 0},
        {"close", 11, {P(kDb)}, {}},
        {"open by its own name", 47, {P(kDb), L("Magazyn")}, 1},
        {"two records left", 15, {P(kTable), L("Towary")}, 2},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        if (s.text) {
            p.texts[0] = QStringLiteral("<nic>");
            QString why;
            ASSERT_EQ(p.Exec(s.code, s.in, {P(ADR_TEKST)}, &why), ScriptCall::kGoOn) << why.toStdString();
            EXPECT_EQ(p.texts[0], QString::fromUtf8(s.text));
        } else if (s.y) {
            EXPECT_EQ(p.Y(s.code, s.in), *s.y);
        } else {
            QString why;
            ASSERT_EQ(p.Exec(s.code, s.in, {}, &why), ScriptCall::kGoOn) << why.toStdString();
        }
    }
    EXPECT_TRUE(p.prompt.Texts().isEmpty()) << p.prompt.Texts().join(u'|').toStdString();
    EXPECT_TRUE(p.journal.isEmpty());
    if (!HasSqliteCli())
        GTEST_SKIP() << "sqlite3 (Debian sqlite3) is not installed";
    EXPECT_EQ(p.Cli(QStringLiteral("SELECT group_concat(XYZIDX8925INDEKSXYZ || ' ' || nazwa || ' ' || ilosc || ' ' || cena, '|') FROM Towary")),
              QStringLiteral("1 Śruba M8 100 12.5|2 Nakrętka M8 250 0.35"));
    EXPECT_EQ(p.Cli(QStringLiteral("SELECT group_concat(name) FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%' AND name LIKE 'Towary%'")),
              QStringLiteral("Towary"));
    EXPECT_EQ(p.Cli(QStringLiteral("SELECT count(*) FROM Towary"), p.data.File(QStringLiteral("Archiwum"))), QStringLiteral("0"));
}

// A copy made by a script and brought back by another: the file as it was at the copy.
TEST(ScriptDatabase, BackupAndRestoreByScript)
{
    DatabaseScripts p;
    ASSERT_EQ(p.Y(10, {P(kDb)}), 1);
    p.Put("a", 1, 0);
    ASSERT_EQ(p.Y(13, {P(kTable), L("Towary")}), 1);
    // The copy closes the database first.
    ASSERT_EQ(p.Exec(38, {P(kDb)}, {}), ScriptCall::kGoOn);
    EXPECT_FALSE(p.data.Goods()->IsOpen());
    EXPECT_EQ(p.prompt.Texts(), QStringList{QStringLiteral("Kopiowanie bazy zakończone pomyślnie")});
    QFile data(p.data.File()), copy(p.data.File(QStringLiteral("Magazyn"), ".bck"));
    ASSERT_TRUE(data.open(QIODevice::ReadOnly) && copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(data.readAll(), copy.readAll());
    data.close();

    ASSERT_EQ(p.Y(10, {P(kDb)}), 1);
    p.Put("b", 2, 0);
    ASSERT_EQ(p.Y(13, {P(kTable), L("Towary")}), 2);
    p.prompt.Clear();
    ASSERT_EQ(p.Exec(39, {P(kDb)}, {}), ScriptCall::kGoOn);
    EXPECT_EQ(p.prompt.Texts(), QStringList{QStringLiteral("Odtwarzanie bazy zakończone pomyślnie")});
    EXPECT_FALSE(p.data.Goods()->IsOpen());
    ASSERT_EQ(p.Y(10, {P(kDb)}), 1);
    EXPECT_EQ(p.Y(15, {P(kTable), L("Towary")}), 1);
}

// What the functions ignore: missing references, addresses of another kind or below 30000, and a
// host without databases. Nothing is stored, nothing reaches the file.
TEST(ScriptDatabase, WrongOrMissingReferencesDoNothing)
{
    DatabaseScripts p;
    ASSERT_EQ(p.Y(10, {P(kDb)}), 1);
    p.Put("a", 1, 0);
    struct Case {
        const char* what;
        int code;
        std::vector<Ref> in;
    } cases[] = {
        {"add without a name", 13, {P(kTable)}},
        {"add to the database's address", 13, {P(kDb), L("Towary")}},
        {"add to a field's address", 13, {P(kQty), L("Towary")}},
        {"add to an address below 30000", 13, {C(50), L("Towary")}},
        {"open a table without a name", 15, {P(kTable)}},
        {"by id without an id", 29, {P(kTable), L("Towary")}},
        {"by query without a query", 30, {P(kTable), L("Towary")}},
        {"read a table's address", 14, {P(kTable)}},
        {"read a database's address", 14, {P(kDb)}},
        {"next of a field", 17, {P(kQty)}},
        {"move without n", 26, {P(kTable)}},
        {"delete a table named by a table's address", 49, {P(kTable), L("Towary")}},
        {"clone a database without a name", 46, {P(kDb)}},
        {"record id without the table", 52, {P(kDb)}},
        {"pick from a database's address", 21, {P(kDb), L("Towary")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(p.Y(c.code, c.in), kUnset);
    }
    // A field written through a table's address, and a write without its value.
    EXPECT_EQ(p.Exec(12, {P(kTable), C(5)}, {}), ScriptCall::kGoOn);
    EXPECT_EQ(p.Exec(12, {P(kQty)}, {}), ScriptCall::kGoOn);
    int32_t qty = 0;
    p.data.section.GetFieldValue(kQty, qty);
    EXPECT_EQ(qty, 1);
    // Statements without their Y.
    for (int code : {10, 13, 15, 16, 17, 18, 20, 21, 26, 29, 30, 46, 47, 49, 52})
        EXPECT_EQ(p.Exec(code, {P(kTable), L("Towary"), C(1)}, {}), ScriptCall::kGoOn) << code;
    EXPECT_TRUE(p.prompt.Texts().isEmpty()) << p.prompt.Texts().join(u'|').toStdString();
    if (HasSqliteCli())
        EXPECT_EQ(p.Cli(QStringLiteral("SELECT count(*) FROM Towary")), QStringLiteral("0"));

    // A host that has no databases section: every database function does nothing.
    ScriptProject bare;
    bare.Set(0, kUnset);
    for (int code = 0; code < ScriptFunctions::kFunctionCount; ++code) {
        if (ScriptFunctions::Category(code) != 3)
            continue;
        std::unique_ptr<TagProgFun> s(Statement(code, {}, {Point(0)}));
        for (Ref r : {P(kDb), L("Towary"), C(1), L("x")})
            s->AddInput(r.Make());
        QString why;
        EXPECT_EQ(s->Execute(bare.Host(), &why), ScriptCall::kGoOn) << code << why.toStdString();
        EXPECT_EQ(bare.Get(0), kUnset) << code;
    }
}

// A failure of the store in a statement ends that script's run, says so in the journal, and leaves
// the script free to run again; the statements after it do not run and the table is untouched.
// Query tails that would do more than read are such failures.
TEST(ScriptDatabase, StoreFailureEndsTheRunAndHostileQueriesAreRefused)
{
    DatabaseScripts p;
    ASSERT_EQ(p.Y(10, {P(kDb)}), 1);
    p.Put("a", 1, 0);
    ASSERT_EQ(p.Y(13, {P(kTable), L("Towary")}), 1);
    p.Put("b", 1, 0);
    ASSERT_EQ(p.Y(13, {P(kTable), L("Towary")}), 2);
    const char* tails[] = {
        "; DELETE FROM Towary",
        "WHERE 1; DROP TABLE Towary",
        "WHERE 1; ATTACH DATABASE 'x.db' AS x",
        "WHERE load_extension('libx')",
        "; PRAGMA writable_schema = 1",
        "WHERE nazwa = 'a' ; UPDATE Towary SET ilosc = 0",
        "WHERE 1 ; SELECT 1",
    };
    for (const char* tail : tails) {
        SCOPED_TRACE(tail);
        p.scripts.Reset();
        p.scripts.AddScript(Script("zapytanie", {Stmt(30, {P(kTable), L("Towary"), L(tail)}, {P(0)}),
                                                 Stmt(63, {C(5)}, {P(1)})}));
        p.Set(0, kUnset);
        p.Set(1, kUnset);
        p.journal.clear();
        for (int i = 0; i < 2; ++i)
            p.scripts.RunScript(0);
        EXPECT_EQ(p.Get(0), kUnset);
        EXPECT_EQ(p.Get(1), kUnset);
        // Both runs ended at the statement: the running flag was cleared after the first.
        ASSERT_EQ(p.journal.size(), 2);
        EXPECT_TRUE(p.journal[0].startsWith(QStringLiteral("Skrypt \"zapytanie\", instrukcja 1 (Wybierz SQL rekord): Błąd obsługi bazy: ")))
            << p.journal[0].toStdString();
        EXPECT_FALSE(p.scripts.GetScript(0)->IsRunning());
    }
    EXPECT_TRUE(p.prompt.Texts().isEmpty()) << p.prompt.Texts().join(u'|').toStdString();
    // A reading tail still reads.
    EXPECT_EQ(p.Y(30, {P(kTable), L("Towary"), L("WHERE nazwa = 'b'")}), 1);
    EXPECT_FALSE(QFile::exists(p.data.dir.filePath(QStringLiteral("BAZA/x.db"))));
    if (HasSqliteCli())
        EXPECT_EQ(p.Cli(QStringLiteral("SELECT group_concat(nazwa || ilosc, ',') FROM Towary")), QStringLiteral("a1,b1"));
}

// Table names from scripts are names, never SQL; file names are one file of the database folder.
TEST(ScriptDatabase, HostileTableAndFileNamesAreRefused)
{
    DatabaseScripts p;
    ASSERT_EQ(p.Y(10, {P(kDb)}), 1);
    p.Put("a", 1, 0);
    ASSERT_EQ(p.Y(13, {P(kTable), L("Towary")}), 1);
    const char* tables[] = {"Towary] ; DELETE FROM [Towary", "Towary\"; DROP TABLE \"Towary", "Towary; DROP TABLE Towary",
                            "sqlite_master"};
    for (const char* name : tables) {
        SCOPED_TRACE(name);
        p.prompt.Clear();
        // Adding to a table the file lacks: the store's message and 0.
        EXPECT_EQ(p.Y(13, {P(kTable), L(name)}), 0);
        EXPECT_EQ(p.prompt.Texts().size(), 1);
        EXPECT_EQ(p.Y(49, {P(kDb), L(name)}), 0);
        // Opening one ends the run.
        QString why;
        EXPECT_EQ(p.Exec(15, {P(kTable), L(name)}, {P(0)}, &why), ScriptCall::kFailed);
        EXPECT_TRUE(why.startsWith(QStringLiteral("Błąd obsługi bazy: "))) << why.toStdString();
    }
    // A clone under such a name is a table of exactly that name, and nothing else happens.
    EXPECT_EQ(p.Y(20, {P(kTable), L(tables[1])}), 1);
    EXPECT_EQ(p.Y(15, {P(kTable), L("Towary")}), 1);
    if (HasSqliteCli())
        EXPECT_EQ(p.Cli(QStringLiteral("SELECT group_concat(name, '|') FROM sqlite_master WHERE type = 'table' AND name LIKE 'Towary%'")),
                  QStringLiteral("Towary|") + QString::fromUtf8(tables[1]));
    EXPECT_EQ(p.Y(49, {P(kDb), L(tables[1])}), 1);
    p.Exec(11, {P(kDb)}, {});

    // An absolute path too, in the test's own folder.
    const QByteArray outside = p.data.dir.filePath(QStringLiteral("Poza")).toUtf8();
    const char* files[] = {"../Poza", outside.constData(), "..", ".", "a/b", "a\\b", "BAZA/../../Poza"};
    for (const char* name : files) {
        SCOPED_TRACE(name);
        EXPECT_EQ(p.Y(47, {P(kDb), L(name)}), 0);
        EXPECT_EQ(p.Y(46, {P(kDb), L(name)}), 0);
        EXPECT_FALSE(p.data.Goods()->IsOpen());
    }
    EXPECT_FALSE(QFile::exists(p.data.dir.filePath(QStringLiteral("Poza.db"))));
    EXPECT_EQ(QDir(p.data.dir.filePath(QStringLiteral("BAZA"))).entryList(QDir::Files | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("Magazyn.db")});
}

namespace {

// A script that picks a record of "Towary" (Y into p0) and reads its name into text point 23000;
// a cyclic one that counts in p1; and one that does what the case asks to the database.
struct Planned {
    int code;
    std::vector<Ref> in;
    std::vector<Ref> out;
};

struct Picking : DatabaseScripts {
    ModalSteps steps;

    explicit Picking(const std::vector<Planned>& meanwhile)
    {
        EXPECT_EQ(Y(10, {P(kDb)}), 1);
        int id = 0;
        for (const char* name : {"Śruba", "Nakrętka", "Podkładka"}) {
            Put(name, 1, 0);
            EXPECT_EQ(Y(13, {P(kTable), L("Towary")}), ++id);
        }
        Exec(19, {P(kTable)}, {});
        scripts.AddScript(Script("wybór", {Stmt(21, {P(kTable), L("Towary"), L("ORDER BY nazwa"), L("Towar")}, {P(0)}),
                                           Stmt(14, {P(kName)}, {P(ADR_TEKST)})}));
        scripts.AddScript(Script("licznik", {Stmt(1, {P(1), C(1)}, {P(1)})}, true));
        TagProg other = Script("w międzyczasie", {});
        for (const Planned& s : meanwhile)
            other.AddStatement(Stmt(s.code, s.in, s.out));
        scripts.AddScript(other);
        Set(0, kUnset);
        Set(1, 0);
        texts[0] = QStringLiteral("<nic>");
    }
};

}   // namespace

// While the operator picks, the cycle runs the other scripts and refuses the waiting one; the
// record chosen is then loaded.
TEST(ScriptDatabase, PickerLetsOtherScriptsRun)
{
    Picking p({});
    p.steps.On<XSelBD>([&](XSelBD* picker) {
        EXPECT_EQ(picker->windowTitle(), QStringLiteral("Towar"));
        EXPECT_EQ(picker->Picker().RowCount(), 3) << p.prompt.Texts().join(u'|').toStdString();
        if (picker->Picker().RowCount() != 3)
            return picker->reject();
        for (int i = 0; i < 3; ++i)
            p.scripts.Tick();
        EXPECT_EQ(p.Get(1), 3);
        EXPECT_TRUE(p.scripts.GetScript(0)->IsRunning());
        // Its own later run is refused: no second picker opens.
        p.scripts.RunScript(0);
        picker->SelectRow(1);   // "Podkładka" in the order of names
        picker->accept();
    });
    p.scripts.RunScript(0);
    EXPECT_EQ(p.steps.Left(), 0u);
    EXPECT_EQ(p.Get(0), 3);
    EXPECT_EQ(p.texts[0], QStringLiteral("Podkładka"));
    EXPECT_FALSE(p.scripts.GetScript(0)->IsRunning());
    EXPECT_TRUE(p.journal.isEmpty()) << p.journal.join(u'|').toStdString();

    // Cancel: 0, nothing loaded.
    p.steps.On<XSelBD>([](XSelBD* picker) { picker->reject(); });
    p.texts[0] = QStringLiteral("<nic>");
    p.scripts.RunScript(0);
    EXPECT_EQ(p.Get(0), 0);
}

// A database closed by another script while the operator picks: the record chosen is never read
// from another file or a closed connection; the picking script's run ends with a journal line.
TEST(ScriptDatabase, RecordIsNotLoadedOverAConnectionClosedMeanwhile)
{
    struct Case {
        const char* what;
        std::vector<Planned> meanwhile;
        bool loads;
    };
    // The clone holds one record of its own under the id of the record picked, whose name must
    // never show.
    const auto clone = [](DatabaseScripts& p) {
        EXPECT_EQ(p.Y(46, {P(kDb), L("Archiwum")}), 1);
        EXPECT_EQ(p.Y(47, {P(kDb), L("Archiwum")}), 1);
        p.Put("z archiwum", 1, 0);
        EXPECT_EQ(p.Y(13, {P(kTable), L("Towary")}), 1);
        p.Exec(11, {P(kDb)}, {});
        EXPECT_EQ(p.Y(10, {P(kDb)}), 1);
        p.Put("-", 0, 0);
        p.Set(0, kUnset);
    };
    const Case cases[] = {
        {"closed", {{11, {P(kDb)}, {}}}, false},
        {"closed, then another file opened", {{11, {P(kDb)}, {}}, {47, {P(kDb), L("Archiwum")}, {P(2)}}}, false},
        {"closed by a backup", {{38, {P(kDb)}, {}}}, false},
        {"closed and opened again", {{11, {P(kDb)}, {}}, {10, {P(kDb)}, {P(2)}}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Picking p(c.meanwhile);
        clone(p);
        p.steps.On<XSelBD>([&](XSelBD* picker) {
            EXPECT_EQ(picker->Picker().RowCount(), 3);
            if (picker->Picker().RowCount() != 3)
                return picker->reject();
            p.scripts.RunScript(2);
            picker->SelectRow(2);   // "Śruba", id 1
            picker->accept();
        });
        p.scripts.RunScript(0);
        EXPECT_FALSE(p.scripts.GetScript(0)->IsRunning());
        if (c.loads) {
            EXPECT_EQ(p.Get(0), 1);
            EXPECT_EQ(p.texts[0], QStringLiteral("Śruba"));
            EXPECT_TRUE(p.journal.isEmpty());
        } else {
            EXPECT_EQ(p.Get(0), kUnset);
            EXPECT_EQ(p.texts[0], QStringLiteral("<nic>"));
            ASSERT_EQ(p.journal.size(), 1);
            EXPECT_EQ(p.journal[0], QStringLiteral("Skrypt \"wybór\", instrukcja 1 (Wybierz rekord): baza danych Magazyn "
                                                   "została zamknięta w czasie wyboru rekordu"));
        }
        EXPECT_EQ(p.data.Pole(150)->GetText(), QString::fromUtf8(c.loads ? "Śruba" : "-"));
    }
}

// Memory bounds a table, not its size: a log table of two million records opens in a script with
// its true count, whole and under a query tail. (The time limit is raised: a sanitized build reads
// slower; the size is what is tried here.)
TEST(ScriptDatabase, TableOfMillionsOpensWithItsTrueCount)
{
    DatabaseScripts p;
    const DaoTimeLimit slowBuild(std::chrono::minutes(2));
    sqlite3* file = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(p.data.File()).constData(), &file), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(file,
                           "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 2000000) "
                           "INSERT INTO Towary (nazwa, ilosc) SELECT 'wpis', i FROM c",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(file);
    ASSERT_EQ(p.Y(10, {P(kDb)}), 1);
    EXPECT_EQ(p.Y(15, {P(kTable), L("Towary")}), 2000000);
    EXPECT_EQ(p.Y(30, {P(kTable), L("Towary"), L("WHERE ilosc > 500000")}), 1500000);
    EXPECT_EQ(p.Y(26, {P(kTable), C(1499999)}), 1);
    EXPECT_EQ(p.Y(14, {P(kQty)}), 2000000);
    EXPECT_TRUE(p.data.roles.journal.isEmpty()) << p.data.roles.journal.join(u'|').toStdString();
}

// A script's values are 32-bit: record ids that another tool gave past them never reach a script
// as another record's. Up to 2147483647 they are walked, read and opened by id as they are; an
// addition past it is refused and adds nothing; a record numbered past it is named where the
// script's table or the picker would meet it.
TEST(ScriptDatabase, RecordIdsPastAScriptsValuesAreNeverGiven)
{
    DatabaseScripts p;
    const auto otherTool = [&](const char* sql) {
        p.Exec(11, {P(kDb)}, {});
        ASSERT_TRUE(SqlitePython(p.data.File(), QString::fromUtf8(sql)));
        ASSERT_EQ(p.Y(10, {P(kDb)}), 1);
    };
    otherTool("INSERT INTO Towary (XYZIDX8925INDEKSXYZ, nazwa, ilosc) VALUES (5, 'a', 1), (2147483647, 'b', 2);");
    EXPECT_EQ(p.Y(15, {P(kTable), L("Towary")}), 2);
    EXPECT_EQ(p.Y(52, {P(kDb), P(kTable)}), 5);
    EXPECT_EQ(p.Y(17, {P(kTable)}), 1);
    EXPECT_EQ(p.Y(52, {P(kDb), P(kTable)}), 2147483647);
    EXPECT_EQ(p.Y(14, {P(kQty)}), 2);
    EXPECT_EQ(p.Y(29, {P(kTable), L("Towary"), C(2147483647)}), 1);
    EXPECT_EQ(p.Y(14, {P(kQty)}), 2);
    EXPECT_TRUE(p.prompt.Texts().isEmpty()) << p.prompt.Texts().join(u'|').toStdString();

    p.Put("c", 3, 0);
    EXPECT_EQ(p.Y(13, {P(kTable), L("Towary")}), 0);
    EXPECT_EQ(p.prompt.Texts(), QStringList{QStringLiteral("Niekompletne dane tabelki: Towary\npole: \nkomunikat: Numer "
                                                           "nowego rekordu w tabelce Towary przekroczyłby 2147483647")});
    EXPECT_EQ(p.Y(52, {P(kDb), P(kTable)}), 2147483647);

    otherTool("INSERT INTO Towary (XYZIDX8925INDEKSXYZ, nazwa, ilosc) VALUES (3000000000, 'c', 3);");
    p.prompt.Clear();
    p.scripts.AddScript(Script("numery", {Stmt(15, {P(kTable), L("Towary")}, {P(0)}), Stmt(63, {C(5)}, {P(1)})}));
    p.Set(0, kUnset);
    p.Set(1, kUnset);
    p.scripts.RunScript(0);
    EXPECT_EQ(p.Get(0), kUnset);
    EXPECT_EQ(p.Get(1), kUnset);
    ASSERT_EQ(p.journal.size(), 1);
    EXPECT_TRUE(p.journal[0].endsWith(QStringLiteral("Błąd obsługi bazy: Numer rekordu 3000000000 w tabelce Towary "
                                                     "przekracza 2147483647")))
        << p.journal[0].toStdString();
    // What a query leaves out is not met.
    EXPECT_EQ(p.Y(30, {P(kTable), L("Towary"), L("WHERE ilosc < 3")}), 2);
    RecordRows rows;
    p.prompt.Clear();
    p.data.Goods()->FillListView(rows, 50, QStringLiteral("Towary"), 0, QString());
    EXPECT_EQ(rows.ids, (std::vector<int32_t>{5, 2147483647}));
    EXPECT_EQ(p.prompt.Texts(), QStringList{QStringLiteral("Błąd danych\nNumer rekordu 3000000000 w tabelce Towary "
                                                           "przekracza 2147483647")});
    p.Exec(11, {P(kDb)}, {});
    if (HasSqliteCli())
        EXPECT_EQ(p.Cli(QStringLiteral("SELECT group_concat(XYZIDX8925INDEKSXYZ || nazwa, ',') FROM Towary")),
                  QStringLiteral("5a,2147483647b,3000000000c"));
}
