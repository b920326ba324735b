#include "DaoTimeLimit.h"
#include "SlowSyncVfs.h"
#include "RunTimeRig.h"
#include "TestUi.h"
#include "UiDrive.h"
#include "app/CMainFrame.h"
#include "app/DocumentElementHost.h"
#include "app/PrintCommands.h"
#include "app/TpTekstPkt.h"
#include "automation/TagBD.h"
#include "automation/TagBDPole.h"
#include "automation/TagBDTbl.h"
#include "automation/TagProg.h"
#include "automation/TpBD.h"
#include "automation/TpProg.h"
#include "automation/ScriptBudget.h"
#include "automation/ui/XSelBD.h"
#include "platform/DaoStopBox.h"
#include "screens/CVitrel2View.h"
#include "screens/TagAkcja.h"
#include "screens/Tav_Anim.h"
#include "screens/Tav_Akcja.h"
#include "screens/TpObrazy.h"

#include "DatabaseScriptParts.h"
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <sqlite3.h>

namespace {


}   // namespace

// The real main window, shown offscreen in run time with its cycle timer running, over a project
// whose database "Pomiary" (table "Odczyty" of 1000 records) is queried by the operator's clicks:
// the first area opens the table by the query tail an operator typed into a text point, the second
// lets him pick a record under that tail. A cyclic script counts the ticks.
class DatabaseQueryLive : public ::testing::Test {
protected:
    static constexpr int32_t kDb = 30000;
    static constexpr int32_t kTable = 30050;
    static constexpr int kLimitMs = 4000;
    static constexpr int kTask = 3;   // the script of the third area

    RunTimeRig rig;
    TestUi ui;
    DocumentElementHost host{rig.doc};
    ElementHost* previousHost = nullptr;
    std::unique_ptr<CMainFrame> frame;
    CVitrel2View* view = nullptr;
    DaoTimeLimit limit{std::chrono::milliseconds(kLimitMs)};
    int count = -1;    // the record count the query gives
    int picked = -1;   // the record chosen
    int ticks = -1;    // counted by the cyclic script
    int slot = -1;     // text point of the tail
    QStringList boxes;
    int stopBoxes = 0;
    std::function<void(DaoStopBox&)> onStopBox;
    std::function<int(XSelBD&)> onPicker;

    void SetUp() override
    {
        previousHost = ElementHost::SetActive(&host);
        const QString path = rig.dir.filePath(QStringLiteral("p.v2p"));
        count = rig.Point(-1, 0, "ile");
        picked = rig.Point(-1, 0, "wybrany");
        ticks = rig.Point(-1, 0, "takty");
        slot = rig.doc.GetTextPoints().Add();

        TpBD& databases = rig.doc.GetDatabases();
        databases.Load(path);
        TagBD db;
        db.SetId(0);
        db.SetName(QStringLiteral("Pomiary"));
        auto* table = new TagBDTbl;
        table->SetId(50);
        table->SetName(QStringLiteral("Odczyty"));
        table->GetFields()->AddTail(DbField(150, "opis", POLE_TEKST, 40, 0, "Opis"));
        table->GetFields()->AddTail(DbField(151, "wartosc", POLE_LICZBA, 4, 1, "Wartość"));
        db.GetTables()->AddTail(table);
        ASSERT_EQ(databases.AddDatabase(db), 1);
        databases.RefreshAll();
        sqlite3* file = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(databases.GetDir() + QStringLiteral("/Pomiary.db")).constData(), &file),
                  SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(file,
                               "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 1000) "
                               "INSERT INTO Odczyty (opis, wartosc) SELECT 'odczyt ' || i, i FROM c",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(file);

        const Adres tail = ADR_TEKST + slot;
        TpProg& scripts = rig.doc.GetScripts();
        scripts.Load(path);
        TagProg opening;
        opening.SetName(QStringLiteral("zapytanie"));
        opening.AddStatement(DbStatement(10, {DbArg(ARG_PUNKT, kDb)}, {DbArg(ARG_PUNKT, count)}));
        opening.AddStatement(DbStatement(30, {DbArg(ARG_PUNKT, kTable), DbArg(ARG_PUNKT, kTable), DbArg(ARG_PUNKT, tail)},
                                            {DbArg(ARG_PUNKT, count)}));
        opening.AddStatement(DbStatement(11, {DbArg(ARG_PUNKT, kDb)}, {}));
        scripts.AddScript(opening);
        TagProg picking;
        picking.SetName(QStringLiteral("wybór"));
        picking.AddStatement(DbStatement(10, {DbArg(ARG_PUNKT, kDb)}, {DbArg(ARG_PUNKT, picked)}));
        picking.AddStatement(DbStatement(21, {DbArg(ARG_PUNKT, kTable), DbArg(ARG_PUNKT, kTable), DbArg(ARG_PUNKT, tail),
                                                 DbArg(ARG_TEKST, 0, QStringLiteral("Odczyty"))},
                                            {DbArg(ARG_PUNKT, picked)}));
        picking.AddStatement(DbStatement(11, {DbArg(ARG_PUNKT, kDb)}, {}));
        scripts.AddScript(picking);
        TagProg counter;
        counter.SetName(QStringLiteral("licznik"));
        counter.SetParams(1, 0);
        counter.AddStatement(DbStatement(1, {DbArg(ARG_PUNKT, ticks), DbArg(ARG_STALA, 1)}, {DbArg(ARG_PUNKT, ticks)}));
        scripts.AddScript(counter);
        // The third area's script, which a test writes.
        TagProg task;
        task.SetName(QStringLiteral("zadanie"));
        scripts.AddScript(task);

        TpObrazy& screens = rig.doc.GetScreens();
        screens.LoadScreenList(path);
        rig.doc.AddElement(Area(CRect(10, 10, 110, 40), 0));
        rig.doc.AddElement(Area(CRect(10, 50, 110, 80), 1));
        rig.doc.AddElement(Area(CRect(10, 90, 110, 120), kTask));
        ASSERT_EQ(screens.SaveScreen(), 1);
        ui.OnPrompt([this](const Prompt::Request& r) {
            boxes << r.text;
            return int(Prompt::AnswerOk);
        });
        // The stop box is shown for real and counted.
        ui.OnShow<DaoStopBox>([this](DaoStopBox& box) {
            ++stopBoxes;
            box.show();
            if (onStopBox)
                onStopBox(box);
        });
        ui.OnDialog<XSelBD>([this](XSelBD& picker) { return onPicker(picker); });

        frame = std::make_unique<CMainFrame>(&rig.doc);
        ASSERT_EQ(frame->OnCreate(), 0);
        view = frame->GetView();
        ASSERT_NE(view, nullptr);
        PrintCommands::LinkView(*view, rig.doc);
        rig.doc.SetViewHooks({nullptr, [this](int hint) { view->OnUpdate(hint); }});
        ASSERT_EQ(rig.doc.StartRunTime(), 1);
        view->OnModeChanged(1);
        frame->resize(400, 300);
        frame->show();
        for (int i = 0; i < 5; ++i) {
            UiDrive::Pump();
            rig.doc.Cycle();
            view->UpdateCanvas();
        }
        frame->StartCycleTimer();
    }
    void TearDown() override
    {
        frame->StopCycleTimer();
        rig.doc.SetViewHooks({});
        frame.reset();
        ElementHost::SetActive(previousHost);
    }

    Tav_Akcja* Area(const CRect& rect, int script)
    {
        auto* area = new Tav_Akcja;
        area->SetRect(rect);
        area->SetLevel(101);
        ElementList actions;
        actions.AddTail(new TagAkcja(script, AKCJA_SKRYPT, 0, QStringLiteral("skrypt")));
        area->SetActions(&actions);
        return area;
    }

    void Type(const char* tail) { rig.doc.GetTextPoints().SetValue(ADR_TEKST + slot, QString::fromUtf8(tail)); }
    TagProg& Task() { return *rig.doc.GetScripts().GetScript(kTask); }
    void ClickTask() { UiDrive::Click(view, QPoint(50, 105)); }
    // The values of a column of "Odczyty", read past the program.
    int64_t Sum(const char* column)
    {
        sqlite3* file = nullptr;
        int64_t sum = -1;
        if (sqlite3_open(QFile::encodeName(rig.doc.GetDatabases().GetDir() + QStringLiteral("/Pomiary.db")).constData(), &file)
            == SQLITE_OK) {
            sqlite3_stmt* stmt = nullptr;
            const QByteArray sql = QByteArray("SELECT sum(") + column + ") FROM Odczyty";
            if (sqlite3_prepare_v2(file, sql.constData(), -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
                sum = sqlite3_column_int64(stmt, 0);
            sqlite3_finalize(stmt);
        }
        sqlite3_close(file);
        return sum;
    }
    QStringList ScriptLines() const { return rig.Journal().filter(QStringLiteral("Skrypt")); }
};

// Each hostile tail an operator may type ends within the time limit with the database error the
// script or the picker gives, the window turning all the while: the cycle's ticks go on and the
// stop box is up past half a second. A query stopped by its time limit says why, and the picker
// does not open empty after it.
TEST_F(DatabaseQueryLive, HostileTailsEndWithinTheLimitWhileTheWindowAnswers)
{
    struct Case {
        const char* what;
        int area;           // 0 opens the table, 1 runs the picker
        const char* tail;
        const char* error;  // the end of the journal line, or the picker's box
        bool runsLong;      // long enough for the stop box and some ticks
    };
    const Case cases[] = {
        {"cross join of four in a sub-query", 0, "WHERE (SELECT count(*) FROM Odczyty a, Odczyty b, Odczyty c, Odczyty d) > 0",
         "Błąd obsługi bazy: Zapytanie trwało dłużej niż 4 s i zostało przerwane", true},
        // Ended by the time limit or the memory bound, sooner or later than half a second by the
        // machine's speed.
        {"a self-join of 10^9 records", 0, ", Odczyty AS b, Odczyty AS c", "Błąd obsługi bazy: ", false},
        {"a text of 900 MB", 0, "WHERE length(printf('%.*c', 900000000, 'x')) > 0",
         "Błąd obsługi bazy: Zapytanie nie może wywoływać funkcji printf", false},
        {"the picker over a cross join", 1, "WHERE (SELECT count(*) FROM Odczyty a, Odczyty b, Odczyty c, Odczyty d) > 0",
         "Błąd danych\nZapytanie trwało dłużej niż 4 s i zostało przerwane", true},
        {"the picker over a text of 900 MB", 1, "WHERE length(printf('%.*c', 900000000, 'x')) > 0",
         "Błąd danych\nZapytanie nie może wywoływać funkcji printf", false},
    };
    // The picker runs in its own loop, as the program runs it; it is closed as soon as it is up.
    bool pickerStayed = false;
    onPicker = [&](XSelBD& picker) {
        QTimer::singleShot(0, &picker, [&picker, &pickerStayed] {
            pickerStayed = picker.isVisible();
            EXPECT_EQ(picker.Picker().RowCount(), 0);
            picker.reject();
        });
        return picker.exec();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Type(c.tail);
        boxes.clear();
        stopBoxes = 0;
        pickerStayed = false;
        const QStringList linesBefore = ScriptLines();
        const QStringList journalBefore = rig.Journal();
        const int32_t ticksBefore = rig.doc.GetValue(ticks);
        // How long each ran and the window's longest stall are DatabaseQueryBench's figures.
        UiDrive::Click(view, c.area == 0 ? QPoint(50, 25) : QPoint(50, 65));
        if (c.area == 0) {
            const QStringList lines = ScriptLines().mid(linesBefore.size());
            ASSERT_EQ(lines.size(), 1) << lines.join(u'|').toStdString();
            EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Skrypt \"zapytanie\", instrukcja 2 (Wybierz SQL rekord): ")))
                << lines[0].toStdString();
            EXPECT_TRUE(lines[0].contains(QString::fromUtf8(c.error))) << lines[0].toStdString();
            EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
        } else {
            EXPECT_EQ(boxes, QStringList{QString::fromUtf8(c.error)});
            // The picker's failure is its box, not the script's: no statement of it failed.
            EXPECT_TRUE(ScriptLines().mid(linesBefore.size()).filter(QStringLiteral("instrukcja")).isEmpty())
                << ScriptLines().join(u'|').toStdString();
            // A stopped query is told in the journal too; the picker closes by itself.
            const QStringList told = rig.Journal().mid(journalBefore.size()).filter(QStringLiteral("Baza danych Pomiary.db: "));
            if (c.runsLong) {
                EXPECT_EQ(told, QStringList{QStringLiteral("Baza danych Pomiary.db: Zapytanie trwało dłużej niż 4 s i zostało przerwane")});
                EXPECT_FALSE(pickerStayed);
            } else {
                EXPECT_TRUE(pickerStayed);
                EXPECT_TRUE(told.isEmpty()) << told.join(u'|').toStdString();
            }
        }
        if (c.runsLong) {
            EXPECT_EQ(stopBoxes, 1);
            EXPECT_GT(rig.doc.GetValue(ticks), ticksBefore + 2);
        }
        EXPECT_FALSE(rig.doc.GetScripts().GetScript(c.area)->IsRunning());
    }
}

// A self-join of a million records: the picker shows the first of them and says that more matched.
TEST_F(DatabaseQueryLive, PickerShowsABoundedNumberOfRecords)
{
    // The fill, not the time limit, is what is shown here: a sanitized build on a busy machine
    // takes longer than the fixture's limit for a million records.
    const DaoTimeLimit longer(std::chrono::milliseconds(120000));
    Type(", Odczyty AS b");
    bool asked = false;
    onPicker = [&](XSelBD& picker) {
        asked = true;
        picker.show();
        UiDrive::Pump();
        EXPECT_EQ(picker.Picker().RowCount(), TagBD::kMaxRows);
        EXPECT_TRUE(picker.MoreLabel()->isVisible());
        EXPECT_EQ(picker.MoreLabel()->text(), QStringLiteral("Pokazano pierwsze 100000 rekordów, pasuje ich więcej."));
        picker.SelectRow(0);
        picker.accept();
        return picker.result();
    };
    UiDrive::Click(view, QPoint(50, 65));
    EXPECT_TRUE(asked);
    EXPECT_EQ(rig.doc.GetValue(picked), 1);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();

    // A table that all fits says nothing more.
    Type("WHERE wartosc <= 10");
    onPicker = [&](XSelBD& picker) {
        picker.show();
        UiDrive::Pump();
        EXPECT_EQ(picker.Picker().RowCount(), 10);
        EXPECT_FALSE(picker.MoreLabel()->isVisible());
        picker.reject();
        return picker.result();
    };
    UiDrive::Click(view, QPoint(50, 65));
}

// "Przerwij" in the box stops the query at once, long before its time limit.
TEST_F(DatabaseQueryLive, OperatorStopsALongQuery)
{
    const DaoTimeLimit longer(std::chrono::milliseconds(60000));
    Type("WHERE (SELECT count(*) FROM Odczyty a, Odczyty b, Odczyty c, Odczyty d) > 0");
    onStopBox = [](DaoStopBox& box) {
        QTimer::singleShot(300, box.StopButton(), [&box] { box.StopButton()->click(); });
    };
    // Stopped, not ended by the time limit: the journal says which.
    UiDrive::Click(view, QPoint(50, 25));
    const QStringList lines = ScriptLines();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0], QStringLiteral("Skrypt \"zapytanie\", instrukcja 2 (Wybierz SQL rekord): Błąd obsługi bazy: Zapytanie przerwane"));

    // The picker's query stopped: its box says why, the journal too, and no picker stays open.
    bool pickerStayed = false;
    onPicker = [&](XSelBD& picker) {
        QTimer::singleShot(0, &picker, [&picker, &pickerStayed] {
            pickerStayed = picker.isVisible();
            picker.reject();
        });
        return picker.exec();
    };
    boxes.clear();
    UiDrive::Click(view, QPoint(50, 65));
    EXPECT_EQ(boxes, QStringList{QStringLiteral("Błąd danych\nZapytanie przerwane")});
    EXPECT_EQ(rig.Journal().filter(QStringLiteral("Baza danych Pomiary.db: ")),
              QStringList{QStringLiteral("Baza danych Pomiary.db: Zapytanie przerwane")});
    EXPECT_FALSE(pickerStayed);
}


// An honest script raises a field in every record of the table, on a disk whose syncs take 15 ms
// each: the waits for the disk are not its work, so it completes, the window turning and the cycle
// going on meanwhile, with the box that can stop it up once the operator's input has waited.
TEST_F(DatabaseQueryLive, HonestUpdateOfEveryRecordCompletesOnASlowDisk)
{
    const int more = rig.Point(-1, 0, "dalej");
    const int value = rig.Point(-1, 0, "wartosc");
    const int ok = rig.Point(-1, 0, "ok");
    const int32_t field = kDb + 151;
    auto arg = [](int kind, int32_t v) { return DbArg(kind, v); };
    TagProg& task = Task();
    task.AddStatement(DbStatement(10, {arg(ARG_PUNKT, kDb)}, {arg(ARG_PUNKT, ok)}));
    task.AddStatement(DbStatement(15, {arg(ARG_PUNKT, kTable), DbArg(ARG_TEKST, 0, QStringLiteral("Odczyty"))},
                                  {arg(ARG_PUNKT, more)}));
    TagProgFun* loop = DbStatement(34, {}, {});
    loop->SetCondition(more, POR_WIEKSZY, 0, 0, 0, 0);
    task.AddStatement(loop);
    task.AddStatement(DbStatement(14, {arg(ARG_PUNKT, field)}, {arg(ARG_PUNKT, value)}));
    task.AddStatement(DbStatement(1, {arg(ARG_PUNKT, value), arg(ARG_STALA, 1)}, {arg(ARG_PUNKT, value)}));
    task.AddStatement(DbStatement(12, {arg(ARG_PUNKT, field), arg(ARG_PUNKT, value)}, {}));
    task.AddStatement(DbStatement(16, {arg(ARG_PUNKT, kTable)}, {arg(ARG_PUNKT, ok)}));
    task.AddStatement(DbStatement(17, {arg(ARG_PUNKT, kTable)}, {arg(ARG_PUNKT, more)}));
    task.AddStatement(DbStatement(35, {}, {}));
    task.AddStatement(DbStatement(11, {arg(ARG_PUNKT, kDb)}, {}));
    ASSERT_EQ(Sum("wartosc"), 500500);

    // A sanitized build computes several times slower than the program: the work bound is raised
    // here to what the program's own computing of this script takes there. The disk's waits alone
    // (three syncs a record, 45 s) would pass it many times over.
    const ScriptBudget::LimitsScope slowBuild({ScriptBudget::kMaxSteps, std::chrono::seconds(10)});
    const SlowSyncVfs disk(std::chrono::milliseconds(15));
    const int32_t ticksBefore = rig.doc.GetValue(ticks);
    ClickTask();
    EXPECT_FALSE(Task().IsRunning());
    EXPECT_EQ(rig.doc.GetValue(more), 0);
    EXPECT_EQ(Sum("wartosc"), 500500 + 1000);
    EXPECT_GE(SlowSyncVfs::Count(), 1000);
    EXPECT_TRUE(ScriptLines().isEmpty()) << ScriptLines().join(u'|').toStdString();
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
    EXPECT_GT(rig.doc.GetValue(ticks), ticksBefore + 10);
    EXPECT_EQ(stopBoxes, 1);
}

// A loop around a query of some tens of milliseconds: the query's own computing is the run's work,
// so the run ends at its budget with one journal line (a guard ends the loop otherwise, untold).
TEST_F(DatabaseQueryLive, LoopOverAShortQueryEndsAtItsBudget)
{
    const int go = rig.Point(-1, 0, "dalej");
    const int found = rig.Point(-1, 0, "znalezione");
    rig.doc.SetValue(go, 1);
    TagProg& task = Task();
    task.AddStatement(DbStatement(10, {DbArg(ARG_PUNKT, kDb)}, {DbArg(ARG_PUNKT, found)}));
    TagProgFun* loop = DbStatement(34, {}, {});
    loop->SetCondition(go, POR_ROWNY, 0, 0, 1, 0);
    task.AddStatement(loop);
    task.AddStatement(DbStatement(30, {DbArg(ARG_PUNKT, kTable), DbArg(ARG_PUNKT, kTable), DbArg(ARG_PUNKT, ADR_TEKST + slot)},
                                  {DbArg(ARG_PUNKT, found)}));
    task.AddStatement(DbStatement(35, {}, {}));
    Type("WHERE (SELECT count(*) FROM Odczyty a, Odczyty b) > 0");
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] { rig.doc.SetValue(go, 0); });
    guard.start(30000);
    ClickTask();
    EXPECT_TRUE(guard.isActive()) << "the loop ran until the guard ended it";
    EXPECT_EQ(rig.doc.GetValue(found), 1000);
    EXPECT_EQ(ScriptLines(), QStringList{QStringLiteral("Skrypt \"zadanie\" przerwany po 1000 ms pracy")});
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
}

// A query of some seconds in one script while a cyclic script reads and writes the same database
// every tick: the cyclic script's runs wait for the query's end rather than find the database busy,
// and every run of it completes.
TEST_F(DatabaseQueryLive, QueryMakesNoOtherScriptFail)
{
    const DaoTimeLimit shorter(std::chrono::milliseconds(3000));
    const int started = rig.Point(-1, 0, "zaczete");
    const int done = rig.Point(-1, 0, "skonczone");
    const int n = rig.Point(-1, 0, "rekordy");
    const int added = rig.Point(-1, 0, "dodany");
    TagProg& task = Task();
    task.AddStatement(DbStatement(10, {DbArg(ARG_PUNKT, kDb)}, {DbArg(ARG_PUNKT, count)}));
    task.AddStatement(DbStatement(30, {DbArg(ARG_PUNKT, kTable), DbArg(ARG_PUNKT, kTable), DbArg(ARG_PUNKT, ADR_TEKST + slot)},
                                  {DbArg(ARG_PUNKT, count)}));
    TagProg cyclic;
    cyclic.SetName(QStringLiteral("zapis"));
    cyclic.SetParams(1, 0);
    auto plusOne = [](int point) {
        return DbStatement(1, {DbArg(ARG_PUNKT, point), DbArg(ARG_STALA, 1)}, {DbArg(ARG_PUNKT, point)});
    };
    cyclic.AddStatement(plusOne(started));
    cyclic.AddStatement(DbStatement(10, {DbArg(ARG_PUNKT, kDb)}, {DbArg(ARG_PUNKT, n)}));
    cyclic.AddStatement(DbStatement(12, {DbArg(ARG_PUNKT, kDb + 150), DbArg(ARG_TEKST, 0, QStringLiteral("z cyklu"))}, {}));
    cyclic.AddStatement(DbStatement(13, {DbArg(ARG_PUNKT, kTable), DbArg(ARG_TEKST, 0, QStringLiteral("Odczyty"))},
                                    {DbArg(ARG_PUNKT, added)}));
    cyclic.AddStatement(DbStatement(15, {DbArg(ARG_PUNKT, kTable), DbArg(ARG_TEKST, 0, QStringLiteral("Odczyty"))},
                                    {DbArg(ARG_PUNKT, n)}));
    cyclic.AddStatement(plusOne(done));
    rig.doc.SetValue(started, 0);
    rig.doc.SetValue(done, 0);
    rig.doc.GetScripts().AddScript(cyclic);
    ASSERT_TRUE(UiDrive::WaitFor([&] { return rig.doc.GetValue(done) >= 3; }));

    Type("WHERE (SELECT count(*) FROM Odczyty a, Odczyty b, Odczyty c, Odczyty d) > 0");
    const int32_t doneBefore = rig.doc.GetValue(done);
    ClickTask();
    // A few ticks after the query, to see the waiting runs come.
    const int32_t doneAfterQuery = rig.doc.GetValue(done);
    ASSERT_TRUE(UiDrive::WaitFor([&] { return rig.doc.GetValue(done) >= doneAfterQuery + 3; }));
    EXPECT_EQ(rig.doc.GetValue(started), rig.doc.GetValue(done));
    EXPECT_GT(rig.doc.GetValue(done), doneBefore);
    EXPECT_EQ(ScriptLines(), QStringList{QStringLiteral("Skrypt \"zadanie\", instrukcja 2 (Wybierz SQL rekord): Błąd obsługi "
                                                        "bazy: Zapytanie trwało dłużej niż 3 s i zostało przerwane")});
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
    EXPECT_EQ(rig.doc.GetValue(n), 1000 + rig.doc.GetValue(done));
}
