#include "DaoTimeLimit.h"
#include "OperatorStop.h"
#include "SlowSyncVfs.h"
#include "RunTimeRig.h"
#include "TestUi.h"
#include "UiDrive.h"
#include "app/CMainFrame.h"
#include "app/DocumentElementHost.h"
#include "app/MenuIds.h"
#include "app/PrintCommands.h"
#include "app/TpTekstPkt.h"
#include "automation/TagBD.h"
#include "automation/TagBDPole.h"
#include "automation/TagBDTbl.h"
#include "automation/TagProg.h"
#include "automation/TpBD.h"
#include "automation/TpProg.h"
#include "automation/ui/XSelBD.h"
#include "platform/RunStopBox.h"
#include "platform/EventWaits.h"
#include "platform/WindowParents.h"
#include "screens/ui/XNewValue.h"
#include "screens/CVitrel2View.h"
#include "screens/TagAkcja.h"
#include "screens/Tav_Anim.h"
#include "screens/Tav_Akcja.h"
#include "screens/TpObrazy.h"

#include "DatabaseScriptParts.h"
#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QWindow>
#include <QWheelEvent>
#include <QTest>
#include <QPushButton>
#include <gtest/gtest.h>
#include <functional>
#include <optional>
#include <memory>
#include <sqlite3.h>
#include <vector>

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
    static constexpr int kClick = 4;  // the fourth's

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
    int clicked = -1;  // counted by the fourth area's script
    int gate = -1;        // while above 0 the honest walk's gate holds it
    int gateScript = -1;
    QStringList boxes;
    int stopBoxes = 0;
    std::function<void(RunStopBox&)> onStopBox;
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
        // The fourth area counts the operator's clicks.
        clicked = rig.Point(-1, 0, "klik");
        TagProg click;
        click.SetName(QStringLiteral("klik"));
        click.AddStatement(DbStatement(1, {DbArg(ARG_PUNKT, clicked), DbArg(ARG_STALA, 1)}, {DbArg(ARG_PUNKT, clicked)}));
        scripts.AddScript(click);

        TpObrazy& screens = rig.doc.GetScreens();
        screens.LoadScreenList(path);
        rig.doc.AddElement(Area(CRect(10, 10, 110, 40), 0));
        rig.doc.AddElement(Area(CRect(10, 50, 110, 80), 1));
        rig.doc.AddElement(Area(CRect(10, 90, 110, 120), kTask));
        rig.doc.AddElement(Area(CRect(10, 130, 110, 160), kClick));
        ASSERT_EQ(screens.SaveScreen(), 1);
        ui.OnPrompt([this](const Prompt::Request& r) {
            boxes << r.text;
            return int(Prompt::AnswerOk);
        });
        // The stop box is shown for real and counted.
        ui.OnShow<RunStopBox>([this](RunStopBox& box) {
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

    // An area whose click opens the entry dialog of the point.
    Tav_Akcja* EntryArea(const CRect& rect, int point)
    {
        Tav_Akcja* entry = Area(rect, 0);
        ElementList actions;
        actions.AddTail(new TagAkcja(point, AKCJA_EDYCJA, 0, QStringLiteral("nastawa")));
        entry->SetActions(&actions);
        return entry;
    }
    // A left click as the window system gives it, from the operator's own timer (no turn of the
    // events inside it): to the main window, at that point of the view.
    void GiveClick(const QPoint& at)
    {
        static int timestamp = 5000000;
        timestamp += 1000;
        QWindow* window = frame->windowHandle();
        const QPointF local(view->mapTo(frame.get(), at));
        const QPointF global = window->mapToGlobal(local);
        qt_handleMouseEvent(window, local, global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress, Qt::NoModifier,
                            timestamp);
        qt_handleMouseEvent(window, local, global, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease,
                            Qt::NoModifier, timestamp + 10);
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
    // A cyclic script (period in seconds, 0: every tick) that opens the database, runs the typed
    // tail's query into `count` and closes the database.
    TagProg CyclicQuery(const QString& name, int period) const
    {
        TagProg cyclic;
        cyclic.SetName(name);
        cyclic.SetParams(1, period);
        cyclic.AddStatement(DbStatement(10, {DbArg(ARG_PUNKT, kDb)}, {DbArg(ARG_PUNKT, count)}));
        cyclic.AddStatement(DbStatement(30, {DbArg(ARG_PUNKT, kTable), DbArg(ARG_PUNKT, kTable), DbArg(ARG_PUNKT, ADR_TEKST + slot)},
                                        {DbArg(ARG_PUNKT, count)}));
        cyclic.AddStatement(DbStatement(11, {DbArg(ARG_PUNKT, kDb)}, {}));
        return cyclic;
    }
    // The task as an honest walk over "Odczyty", once the gate (a script that holds while the point
    // `gate` is above 0) lets it go on: while records are left, "wartosc" of the record raised by
    // one (sum < 0) or added to the point `sum`, then the next record; the file closed.
    void SetHonestWalk(int more, int value, int ok, int sum = -1)
    {
        const auto point = [](int32_t v) { return DbArg(ARG_PUNKT, v); };
        constexpr int32_t field = kDb + 151;
        if (gate < 0) {
            gate = rig.Point(-1, 0, "bramka");
            TagProg holds;
            holds.SetName(QStringLiteral("bramka"));
            TagProgFun* loop = DbStatement(34, {}, {});
            loop->SetCondition(gate, POR_WIEKSZY, 0, 0, 0, 0);
            holds.AddStatement(loop);
            holds.AddStatement(DbStatement(35, {}, {}));
            rig.doc.GetScripts().AddScript(holds);
            gateScript = rig.doc.GetScripts().GetScriptCount() - 1;
        }
        TagProg& task = Task();
        task.StatementList().Clear();
        task.AddStatement(DbStatement(25, {DbArg(ARG_STALA, gateScript)}, {}));
        task.AddStatement(DbStatement(10, {point(kDb)}, {point(ok)}));
        task.AddStatement(DbStatement(15, {point(kTable), DbArg(ARG_TEKST, 0, QStringLiteral("Odczyty"))}, {point(more)}));
        TagProgFun* loop = DbStatement(34, {}, {});
        loop->SetCondition(more, POR_WIEKSZY, 0, 0, 0, 0);
        task.AddStatement(loop);
        task.AddStatement(DbStatement(14, {point(field)}, {point(value)}));
        if (sum < 0) {
            task.AddStatement(DbStatement(1, {point(value), DbArg(ARG_STALA, 1)}, {point(value)}));
            task.AddStatement(DbStatement(12, {point(field), point(value)}, {}));
            task.AddStatement(DbStatement(16, {point(kTable)}, {point(ok)}));
        } else {
            task.AddStatement(DbStatement(1, {point(sum), point(value)}, {point(sum)}));
        }
        task.AddStatement(DbStatement(17, {point(kTable)}, {point(more)}));
        task.AddStatement(DbStatement(35, {}, {}));
        task.AddStatement(DbStatement(11, {point(kDb)}, {}));
    }
    // The task run by its click through the frame: it reaches the end of the table with no line and
    // no box. Its gate holds the run until the cycle has gone on meanwhile and the box that could
    // stop it is up, as the operator waits; the box stays up once to the run's end, however soon
    // the walk ends.
    void RunHonestWalk(int more)
    {
        stopBoxes = 0;
        const int32_t ticksBefore = rig.doc.GetValue(ticks);
        rig.doc.SetValue(gate, 1);
        bool counted = false;
        QTimer release;
        QObject::connect(&release, &QTimer::timeout, [&] {
            counted = counted || rig.doc.GetValue(ticks) > ticksBefore;
            if (counted && stopBoxes > 0)
                rig.doc.SetValue(gate, 0);
        });
        release.start(20);
        // Should the cycle or the box never come, the walk goes on all the same.
        QTimer::singleShot(120000, &release, [this] { rig.doc.SetValue(gate, 0); });
        OperatorWaits operatorWaits;
        ClickTask();
        EXPECT_FALSE(Task().IsRunning());
        EXPECT_EQ(rig.doc.GetValue(more), 0);
        EXPECT_TRUE(ScriptLines().isEmpty()) << ScriptLines().join(u'|').toStdString();
        EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
        EXPECT_TRUE(counted);
        EXPECT_EQ(stopBoxes, 1);
    }
    // A left click as the window system gives it: to the main window, at that point of a widget of it.
    void ClickInWindow(QWidget* widget, const QPoint& at)
    {
        QTest::mouseClick(frame->windowHandle(), Qt::LeftButton, Qt::NoModifier, widget->mapTo(frame.get(), at));
    }
    // The operator's way to a command of the menu bar: a click on the menu's title, then one on the
    // item in the menu that opens. False when either is not there.
    bool ChooseFromMenu(const QString& title, const QString& item)
    {
        QMenuBar* bar = frame->menuBar();
        for (QAction* a : bar->actions()) {
            if (a->text() != title || !a->menu())
                continue;
            ClickInWindow(bar, bar->actionGeometry(a).center());
            QMenu* menu = a->menu();
            if (!UiDrive::WaitFor([&] { return menu->isVisible(); }, {}, std::chrono::seconds(10)))
                return false;
            for (QAction* entry : menu->actions())
                if (entry->text() == item) {
                    QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(entry).center());
                    return true;
                }
        }
        return false;
    }
    // The window's event loop for that long, the frame's timer running.
    static void Ticks(int ms)
    {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    }
    // The window's event loop until the cycle has counted a second's ticks and more: a failure that
    // a run told the window is shown by then (after the second's tick 0), however slow the ticks.
    void ASecondOfTicks()
    {
        const int32_t from = rig.doc.GetValue(ticks);
        EXPECT_TRUE(UiDrive::WaitFor([&] { return rig.doc.GetValue(ticks) >= from + 12; }));
    }
};

// Each hostile tail an operator may type ends within the time limit with the database error the
// script or the picker gives, the window turning all the while: the cycle's ticks go on and the
// stop box is up once the waiting operator's input has waited half a second. A query stopped by its
// time limit says why (a script's in the window too, once, after a tick), and the picker does not
// open empty after it.
TEST_F(DatabaseQueryLive, HostileTailsEndWithinTheLimitWhileTheWindowAnswers)
{
    struct Case {
        const char* what;
        int area;           // 0 opens the table, 1 runs the picker
        const char* tail;
        const char* error;  // the end of the journal line, or the picker's box
        bool runsLong;      // long enough for the stop box and some ticks
        bool stopped;       // a script's query stopped: its line is shown in the window
    };
    const Case cases[] = {
        {"cross join of four in a sub-query", 0, "WHERE (SELECT count(*) FROM Odczyty a, Odczyty b, Odczyty c, Odczyty d) > 0",
         "Błąd obsługi bazy: Zapytanie trwało dłużej niż 4 s i zostało przerwane", true, true},
        // Ended by the time limit or the memory bound, sooner or later than half a second by the
        // machine's speed.
        {"a self-join of 10^9 records", 0, ", Odczyty AS b, Odczyty AS c", "Błąd obsługi bazy: ", false, true},
        {"a text of 900 MB", 0, "WHERE length(printf('%.*c', 900000000, 'x')) > 0",
         "Błąd obsługi bazy: Zapytanie nie może wywoływać funkcji printf", false, false},
        {"the picker over a cross join", 1, "WHERE (SELECT count(*) FROM Odczyty a, Odczyty b, Odczyty c, Odczyty d) > 0",
         "Błąd danych\nZapytanie trwało dłużej niż 4 s i zostało przerwane", true, false},
        {"the picker over a text of 900 MB", 1, "WHERE length(printf('%.*c', 900000000, 'x')) > 0",
         "Błąd danych\nZapytanie nie może wywoływać funkcji printf", false, false},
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
    OperatorWaits operatorWaits;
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
            // Never a box inside the run: the line comes to the window after a tick, once.
            EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
            ASecondOfTicks();
            if (c.stopped)
                EXPECT_EQ(boxes, QStringList{lines[0]});
            else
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

// "Przerwij" in the box stops the query at once, long before its time limit; the script's line
// comes to the window after a tick too.
TEST_F(DatabaseQueryLive, OperatorStopsALongQuery)
{
    const DaoTimeLimit longer(std::chrono::milliseconds(60000));
    Type("WHERE (SELECT count(*) FROM Odczyty a, Odczyty b, Odczyty c, Odczyty d) > 0");
    onStopBox = [](RunStopBox& box) {
        QTimer::singleShot(300, box.StopButton(), [&box] { box.StopButton()->click(); });
    };
    OperatorWaits operatorWaits;
    // Stopped, not ended by the time limit: the journal says which.
    UiDrive::Click(view, QPoint(50, 25));
    const QStringList lines = ScriptLines();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0], QStringLiteral("Skrypt \"zapytanie\", instrukcja 2 (Wybierz SQL rekord): Błąd obsługi bazy: Zapytanie przerwane"));
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
    ASecondOfTicks();
    EXPECT_EQ(boxes, lines);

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
// each: it completes, the window turning and the cycle going on meanwhile, with the box that can
// stop it up once the operator's input has waited.
TEST_F(DatabaseQueryLive, HonestUpdateOfEveryRecordCompletesOnASlowDisk)
{
    const int more = rig.Point(-1, 0, "dalej");
    SetHonestWalk(more, rig.Point(-1, 0, "wartosc"), rig.Point(-1, 0, "ok"));
    ASSERT_EQ(Sum("wartosc"), 500500);

    const SlowSyncVfs disk(std::chrono::milliseconds(15));
    RunHonestWalk(more);
    EXPECT_EQ(Sum("wartosc"), 500500 + 1000);
    EXPECT_GE(SlowSyncVfs::Count(), 1000);
}

// A loop around a query of some tens of milliseconds runs on until the operator's "Przerwij", which
// ends it at once: between two queries (the run's line) or inside one (the statement's, shown in
// the window too).
TEST_F(DatabaseQueryLive, LoopOverAShortQueryRunsUntilTheOperatorStopsIt)
{
    const int rounds = rig.Point(-1, 0, "rundy");
    const int found = rig.Point(-1, 0, "znalezione");
    rig.doc.SetValue(rounds, 0);
    // Should the box never come, the loop ends after two minutes all the same, unstopped.
    const int on = rig.Point(-1, 0, "dalej");
    rig.doc.SetValue(on, 1);
    TagProg& task = Task();
    task.AddStatement(DbStatement(10, {DbArg(ARG_PUNKT, kDb)}, {DbArg(ARG_PUNKT, found)}));
    TagProgFun* loop = DbStatement(34, {}, {});
    loop->SetCondition(on, POR_WIEKSZY, 0, 0, 0, 0);
    task.AddStatement(loop);
    task.AddStatement(DbStatement(30, {DbArg(ARG_PUNKT, kTable), DbArg(ARG_PUNKT, kTable), DbArg(ARG_PUNKT, ADR_TEKST + slot)},
                                  {DbArg(ARG_PUNKT, found)}));
    task.AddStatement(DbStatement(1, {DbArg(ARG_PUNKT, rounds), DbArg(ARG_STALA, 1)}, {DbArg(ARG_PUNKT, rounds)}));
    task.AddStatement(DbStatement(35, {}, {}));
    Type("WHERE (SELECT count(*) FROM Odczyty a, Odczyty b) > 0");
    int32_t atClick = -1;
    OperatorStop stop([&] { return rig.doc.GetValue(rounds) >= 20; }, [&] { atClick = rig.doc.GetValue(rounds); });
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] { rig.doc.SetValue(on, 0); });
    guard.start(120000);
    ClickTask();
    EXPECT_EQ(stop.Clicks(), 1);
    EXPECT_FALSE(Task().IsRunning());
    EXPECT_EQ(rig.doc.GetValue(rounds), atClick);
    EXPECT_EQ(rig.doc.GetValue(found), 1000);
    const QStringList lines = ScriptLines();
    ASSERT_EQ(lines.size(), 1) << lines.join(u'|').toStdString();
    const QString inQuery =
        QStringLiteral("Skrypt \"zadanie\", instrukcja 3 (Wybierz SQL rekord): Błąd obsługi bazy: Zapytanie przerwane");
    EXPECT_TRUE(lines[0] == inQuery || lines[0] == QStringLiteral("Skrypt \"zadanie\" przerwany przez operatora"))
        << lines[0].toStdString();
    ASecondOfTicks();
    EXPECT_EQ(boxes, lines[0] == inQuery ? lines : QStringList()) << boxes.join(u'|').toStdString();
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
    const QStringList told = {QStringLiteral("Skrypt \"zadanie\", instrukcja 2 (Wybierz SQL rekord): Błąd obsługi "
                                             "bazy: Zapytanie trwało dłużej niż 3 s i zostało przerwane")};
    EXPECT_EQ(ScriptLines(), told);
    ASecondOfTicks();
    EXPECT_EQ(boxes, told);
    EXPECT_EQ(rig.doc.GetValue(n), 1000 + rig.doc.GetValue(done));
}

namespace {

// Statements of the scripts below: p <- p + q; a loop while the point is above 0.
TagProgFun* Add(Adres to, TagFunArg* what) { return DbStatement(1, {DbArg(ARG_PUNKT, to), what}, {DbArg(ARG_PUNKT, to)}); }
TagProgFun* WhileAbove0(Adres point)
{
    TagProgFun* loop = DbStatement(34, {}, {});
    loop->SetCondition(point, POR_WIEKSZY, 0, 0, 0, 0);
    return loop;
}

}   // namespace

// Honest scripts of the size a plant's data gives them, on a database on a tmpfs, through the
// frame's timer: every record of 20 000 raised by one, and a field of 150 000 records summed into a
// point. Each completes with the right result, however long it computes, the cycle going on and
// the box that could stop it up meanwhile; nothing is cut part-way.
TEST_F(DatabaseQueryLive, HonestScriptsOfAnySizeComplete)
{
    QTemporaryDir shm(QStringLiteral("/dev/shm/vitrel2-test-XXXXXX"));
    if (!shm.isValid())
        GTEST_SKIP() << "no folder on /dev/shm";
    const int more = rig.Point(-1, 0, "dalej");
    const int value = rig.Point(-1, 0, "wartosc");
    const int sum = rig.Point(-1, 0, "suma");
    const int ok = rig.Point(-1, 0, "ok");
    const struct {
        const char* what;
        int records;
        bool update;
    } cases[] = {{"update of 20 000", 20000, true}, {"sum of 150 000", 150000, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The database "Pomiary" again, on the tmpfs, with `records` records of wartosc = i % 100.
        TpBD& databases = rig.doc.GetDatabases();
        databases.SetPath(shm.filePath(QStringLiteral("%1/p.v2p").arg(c.records)));
        ASSERT_TRUE(QDir().mkpath(shm.filePath(QString::number(c.records))));
        databases.RefreshAll();
        sqlite3* file = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(databases.GetDir() + QStringLiteral("/Pomiary.db")).constData(), &file), SQLITE_OK);
        const QByteArray fill = "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < "
            + QByteArray::number(c.records) + ") INSERT INTO Odczyty (opis, wartosc) SELECT 'odczyt ' || i, i % 100 FROM c";
        EXPECT_EQ(sqlite3_exec(file, fill.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(file);
        const int64_t expected = int64_t(c.records / 100) * 4950;
        ASSERT_EQ(Sum("wartosc"), expected);

        SetHonestWalk(more, value, ok, c.update ? -1 : sum);
        rig.doc.SetValue(sum, 0);
        RunHonestWalk(more);
        if (c.update)
            EXPECT_EQ(Sum("wartosc"), expected + c.records);
        else
            EXPECT_EQ(rig.doc.GetValue(sum), expected);
    }
}

// A query of its own time well within the limit, into which a cyclic script's "Wiadomość" comes
// and is read for longer than the limit: the query goes on after the box and completes, for the
// time the window spent in the box was not its own. The control: a query without end, the same box
// in it, still ends at its limit.
TEST_F(DatabaseQueryLive, AQuerysLimitCountsItsOwnTime)
{
    const int show = rig.Point(-1, 0, "pokaz");
    TagProg message;
    message.SetName(QStringLiteral("komunikat"));
    message.SetParams(1, 0);
    TagProgFun* box = DbStatement(22, {DbArg(ARG_TEKST, 0, QStringLiteral("Odczyt w toku"))}, {});
    box->SetCondition(show, POR_ROWNY, 0, 0, 1, 0);
    message.AddStatement(box);
    message.AddStatement(DbStatement(63, {DbArg(ARG_STALA, 0)}, {DbArg(ARG_PUNKT, show)}));
    rig.doc.GetScripts().AddScript(message);
    const struct {
        const char* what;
        int limitMs;
        int readMs;   // how long the operator reads the box
        const char* tail;
        QStringList told;
    } cases[] = {
        {"a query of some hundreds of milliseconds", 5000, 6000,
         "WHERE (SELECT count(*) FROM Odczyty a, Odczyty b, Odczyty c WHERE c.wartosc <= 8 AND a.opis < b.opis) > 0", {}},
        {"a query without end", 5000, 2000, "WHERE (SELECT count(*) FROM Odczyty a, Odczyty b, Odczyty c, Odczyty d) > 0",
         {QStringLiteral("Skrypt \"zapytanie\", instrukcja 2 (Wybierz SQL rekord): Błąd obsługi bazy: Zapytanie trwało "
                         "dłużej niż 5 s i zostało przerwane")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const DaoTimeLimit limit{std::chrono::milliseconds(c.limitMs)};
        const QStringList linesBefore = ScriptLines();
        bool queryRanUnder = false;
        int read = 0;
        // The box is the program's own, run in its own loop, and read for that long.
        ui.OnPrompt([&](const Prompt::Request& r) {
            if (r.text != QStringLiteral("Odczyt w toku")) {
                boxes << r.text;
                return int(Prompt::AnswerOk);
            }
            ++read;
            queryRanUnder = rig.doc.GetScripts().GetScript(0)->IsRunning();
            QMessageBox shown(QMessageBox::Information, QString(), r.text);
            QTimer::singleShot(c.readMs, &shown, [&shown] { shown.accept(); });
            shown.exec();
            return int(Prompt::AnswerOk);
        });
        Type(c.tail);
        rig.doc.SetValue(count, -1);
        rig.doc.SetValue(show, 1);
        UiDrive::Click(view, QPoint(50, 25));
        EXPECT_EQ(read, 1);
        EXPECT_TRUE(queryRanUnder);
        EXPECT_EQ(ScriptLines().mid(linesBefore.size()), c.told);
        if (c.told.isEmpty())
            EXPECT_EQ(rig.doc.GetValue(count), 1000);
        Ticks(1500);
    }
}

// The operator is never locked in run time: a cyclic script (period 1 s) whose query runs for its
// whole limit, stopped by "Przerwij", is not run again (its journal line says so), and the menu's
// "Edytor" then takes the program to the editor.
TEST_F(DatabaseQueryLive, CyclicQueryStoppedLeavesTheOperatorTheEditor)
{
    const DaoTimeLimit limit(std::chrono::milliseconds(10000));
    rig.doc.SetMenusForMode();
    Type("WHERE (SELECT count(*) FROM Odczyty a, Odczyty b, Odczyty c, Odczyty d) > 0");
    const TagProg cyclic = CyclicQuery(QStringLiteral("co sekunde"), 1);
    rig.doc.GetScripts().AddScript(cyclic);
    OperatorStop stop;
    ASSERT_TRUE(UiDrive::WaitFor([&] { return stop.Clicks() > 0 && !OperatorStop::Shown(); }));
    // Three seconds of ticks: the script's period passes thrice, and no box comes again.
    Ticks(3000);
    EXPECT_EQ(stop.Clicks(), 1);
    EXPECT_EQ(stopBoxes, 1);
    const QStringList told = {
        QStringLiteral("Skrypt \"co sekunde\", instrukcja 2 (Wybierz SQL rekord): Błąd obsługi bazy: Zapytanie przerwane"),
        QStringLiteral("Skrypt \"co sekunde\" przerwany przez operatora i wstrzymany do ponownego startu Run Time")};
    EXPECT_EQ(ScriptLines(), told);
    EXPECT_EQ(boxes, QStringList{told[0]});
    ASSERT_TRUE(ChooseFromMenu(QStringLiteral("&Pliki"), QStringLiteral("&Edytor")));
    EXPECT_TRUE(UiDrive::WaitFor([&] { return rig.doc.IsRunTime() == 0; }, {}, std::chrono::seconds(10)));
}

// A cyclic script whose query ends at its limit every time: its line is shown in the window after
// the tick that told it, never inside a later tick (whose run's turns let the frame's call in).
TEST_F(DatabaseQueryLive, AStoppedQuerysLineIsNeverShownInsideATick)
{
    const DaoTimeLimit limit(std::chrono::milliseconds(1500));
    Type("WHERE (SELECT count(*) FROM Odczyty a, Odczyty b, Odczyty c, Odczyty d) > 0");
    const TagProg cyclic = CyclicQuery(QStringLiteral("w kolko"), 0);
    int shown = 0, inTick = 0;
    ui.OnPrompt([&](const Prompt::Request& r) {
        boxes << r.text;
        ++shown;
        if (rig.doc.IsInCycle())
            ++inTick;
        return int(Prompt::AnswerOk);
    });
    rig.doc.GetScripts().AddScript(cyclic);
    ASSERT_TRUE(UiDrive::WaitFor([&] { return shown >= 2; }));
    rig.doc.GetScripts().GetScript(rig.doc.GetScripts().GetScriptCount() - 1)->SetParams(0, 0);
    EXPECT_EQ(inTick, 0);
    EXPECT_EQ(boxes.filter(QStringLiteral("Skrypt \"w kolko\", instrukcja 2")).size(), boxes.size());
}

// A cyclic script (period 1 s) whose query ends at its limit, and whose period has passed again by
// then: the next tick would start the query at once. The failure's box comes before that, with no
// query under way, not once some later query happens to end.
TEST_F(DatabaseQueryLive, AQueryStoppedByItsLimitIsToldBeforeTheNextTickRunsItAgain)
{
    const DaoTimeLimit limit(std::chrono::milliseconds(1500));
    Type("WHERE (SELECT count(*) FROM Odczyty a, Odczyty b, Odczyty c, Odczyty d) > 0");
    const TagProg cyclic = CyclicQuery(QStringLiteral("co sekunde"), 1);
    const QString line = QStringLiteral(
        "Skrypt \"co sekunde\", instrukcja 2 (Wybierz SQL rekord): Błąd obsługi bazy: Zapytanie trwało dłużej niż 1.5 s i "
        "zostało przerwane");
    // What the journal had told when each box came, and whether a query was under way then. The
    // box is the program's own, read for a while in its own loop.
    QList<int> toldAtBox;
    int underQuery = 0;
    ui.OnPrompt([&](const Prompt::Request& r) {
        boxes << r.text;
        toldAtBox << ScriptLines().count(line);
        if (DaoDatabase::AnyBusy() || rig.doc.GetScripts().GetScript(rig.doc.GetScripts().GetScriptCount() - 1)->IsRunning())
            ++underQuery;
        QMessageBox shown(QMessageBox::Warning, QString(), r.text);
        QTimer::singleShot(200, &shown, [&shown] { shown.accept(); });
        shown.exec();
        return int(Prompt::AnswerOk);
    });
    rig.doc.GetScripts().AddScript(cyclic);
    const bool three = UiDrive::WaitFor([&] { return ScriptLines().count(line) >= 3; }, {}, std::chrono::seconds(30));
    rig.doc.GetScripts().GetScript(rig.doc.GetScripts().GetScriptCount() - 1)->SetParams(0, 0);
    ASSERT_TRUE(three) << ScriptLines().join(u'|').toStdString();
    UiDrive::WaitFor([&] { return !DaoDatabase::AnyBusy(); }, {}, std::chrono::seconds(10));
    Ticks(300);
    // A failure while the box of the one before is still up (the next run holding its loop) is
    // the same text: no second box for it.
    ASSERT_GE(toldAtBox.size(), 2) << boxes.join(u'|').toStdString();
    EXPECT_EQ(toldAtBox.front(), 1);
    EXPECT_EQ(underQuery, 0);
    EXPECT_EQ(boxes.filter(line).size(), boxes.size()) << boxes.join(u'|').toStdString();
}

// Input the operator gave in the first half second of a cyclic script's 10 s query is dropped, not
// acted on once "Przerwij" has ended the query: the program stays in run time. The box that tells
// the stopped query takes nothing the operator gives afterwards, and never comes under an open
// menu: Alt+P, E (the menu "Pliki", "Edytor") and the clicks on "Pliki" and "Edytor" take the
// program to the editor.
TEST_F(DatabaseQueryLive, InputHeldByAStoppedCyclicQueryIsDroppedAndTheWayOutStaysOpen)
{
    const DaoTimeLimit limit(std::chrono::milliseconds(10000));
    rig.doc.SetMenusForMode();
    Type("WHERE (SELECT count(*) FROM Odczyty a, Odczyty b, Odczyty c, Odczyty d) > 0");
    const QString told =
        QStringLiteral("Skrypt \"co sekunde\", instrukcja 2 (Wybierz SQL rekord): Błąd obsługi bazy: Zapytanie przerwane");
    for (bool keys : {true, false}) {
        SCOPED_TRACE(keys ? "Alt+P, E" : "clicks on Pliki, Edytor");
        if (!rig.doc.IsRunTime()) {
            frame->OnCommand(ID_RUNTIME);
            ASSERT_EQ(rig.doc.IsRunTime(), 1);
        }
        QMenuBar* bar = frame->menuBar();
        QAction* files = nullptr;
        for (QAction* a : bar->actions())
            if (a->text() == QStringLiteral("&Pliki"))
                files = a;
        ASSERT_NE(files, nullptr);
        frame->activateWindow();
        ASSERT_TRUE(UiDrive::WaitFor([&] { return QGuiApplication::focusWindow() == frame->windowHandle(); }, {},
                                     std::chrono::seconds(10)));
        boxes.clear();
        bool menuAtBox = false;
        bool boxUp = false;
        ui.OnPrompt([&](const Prompt::Request& r) {
            boxes << r.text;
            menuAtBox = menuAtBox || QApplication::activePopupWidget() != nullptr;
            QMessageBox shown(QMessageBox::Warning, QString(), r.text);
            QTimer::singleShot(300, &shown, [&shown] { shown.accept(); });
            boxUp = true;
            shown.exec();
            boxUp = false;
            return int(Prompt::AnswerOk);
        });
        const auto goToEditor = [&] {
            if (keys) {
                QTest::keyClick(frame->windowHandle(), Qt::Key_P, Qt::AltModifier);
                QTest::keyClick(frame->windowHandle(), Qt::Key_E);
            } else {
                ASSERT_TRUE(ChooseFromMenu(QStringLiteral("&Pliki"), QStringLiteral("&Edytor")));
            }
        };
        bool given = false;
        QTimer give;
        QObject::connect(&give, &QTimer::timeout, [&] {
            if (given || !DaoDatabase::AnyBusy() || OperatorStop::Shown())
                return;
            if (keys) {
                goToEditor();
            } else {
                ClickInWindow(bar, bar->actionGeometry(files).center());
            }
            given = true;
        });
        give.start(10);
        OperatorStop stop([&] { return given; });
        const TagProg cyclic = CyclicQuery(QStringLiteral("co sekunde"), 1);
        rig.doc.GetScripts().AddScript(cyclic);
        ASSERT_TRUE(UiDrive::WaitFor([&] { return stop.Clicks() > 0; }, {}, std::chrono::seconds(30)));
        stop.Stop();
        give.stop();
        ASSERT_TRUE(UiDrive::WaitFor([&] { return !boxes.isEmpty() && !boxUp; }, {}, std::chrono::seconds(10)));
        Ticks(1000);
        EXPECT_EQ(rig.doc.IsRunTime(), 1) << "input held past half a second acted later";
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        frame->activateWindow();
        ASSERT_TRUE(UiDrive::WaitFor([&] { return QGuiApplication::focusWindow() == frame->windowHandle(); }, {},
                                     std::chrono::seconds(10)));
        goToEditor();
        EXPECT_TRUE(UiDrive::WaitFor([&] { return rig.doc.IsRunTime() == 0; }, {}, std::chrono::seconds(10)));
        EXPECT_EQ(boxes, QStringList{told});
        EXPECT_FALSE(menuAtBox);
        rig.doc.GetScripts().DeleteScript(rig.doc.GetScripts().GetScriptCount() - 1);
    }
}

// A run holds the window long enough for the stop box, then waits on a window of its own: its
// "Wiadomość", later its record picker. While each is up the stop box is not (the operator answers
// that window, and "Przerwij" there could stop nothing); once the run computes again it comes back.
TEST_F(DatabaseQueryLive, TheStopBoxIsNeverBehindAWindowTheRunWaitsOn)
{
    const int first = rig.Point(-1, 0, "pierwsza");
    const int second = rig.Point(-1, 0, "druga");
    const int rounds = rig.Point(-1, 0, "rundy");
    rig.doc.SetValue(first, 1);
    rig.doc.SetValue(second, 1);
    // A loop of its own for each stretch (a "#end" goes back to the script's first "#while").
    for (Adres flag : {first, second}) {
        TagProg stretch;
        stretch.SetName(QStringLiteral("odcinek"));
        stretch.AddStatement(WhileAbove0(flag));
        stretch.AddStatement(Add(rounds, DbArg(ARG_STALA, 1)));
        stretch.AddStatement(DbStatement(35, {}, {}));
        rig.doc.GetScripts().AddScript(stretch);
    }
    const int stretches = rig.doc.GetScripts().GetScriptCount() - 2;
    TagProg& task = Task();
    task.AddStatement(DbStatement(10, {DbArg(ARG_PUNKT, kDb)}, {DbArg(ARG_PUNKT, picked)}));
    task.AddStatement(DbStatement(25, {DbArg(ARG_STALA, stretches)}, {}));
    task.AddStatement(DbStatement(22, {DbArg(ARG_TEKST, 0, QStringLiteral("Sprawdź"))}, {}));
    task.AddStatement(DbStatement(25, {DbArg(ARG_STALA, stretches + 1)}, {}));
    task.AddStatement(DbStatement(21, {DbArg(ARG_PUNKT, kTable), DbArg(ARG_PUNKT, kTable), DbArg(ARG_TEKST, 0, QString()),
                                       DbArg(ARG_TEKST, 0, QStringLiteral("Odczyty"))},
                                  {DbArg(ARG_PUNKT, picked)}));
    task.AddStatement(DbStatement(11, {DbArg(ARG_PUNKT, kDb)}, {}));
    // Each loop ends once the stop box is up over it, the operator waiting. Should a box never come,
    // the loops end all the same after two minutes, and the count says so.
    OperatorWaits operatorWaits;
    int endedByBox = 0;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!OperatorStop::Shown())
            return;
        if (rig.doc.GetValue(first) > 0 || rig.doc.GetValue(second) > 0)
            ++endedByBox;
        rig.doc.SetValue(rig.doc.GetValue(first) > 0 ? first : second, 0);
    });
    watch.start(10);
    QTimer::singleShot(120000, &watch, [&] {
        rig.doc.SetValue(first, 0);
        rig.doc.SetValue(second, 0);
    });
    // Each window is the program's own, in its own loop, looked at for 300 ms once it is up (the
    // picker fills its list first, the run turning meanwhile); the operator picks the first record.
    QStringList under;
    const auto look = [&](QDialog& window, const char* what, const std::function<void()>& choose = {}) {
        auto* up = new QTimer(&window);
        QObject::connect(up, &QTimer::timeout, &window, [&window, &under, what, choose, up] {
            if (!window.isVisible())
                return;
            up->stop();
            QTimer::singleShot(300, &window, [&window, &under, what, choose] {
                under << QStringLiteral("%1: %2").arg(QString::fromUtf8(what), OperatorStop::Shown() ? "pole" : "brak");
                if (choose)
                    choose();
                window.accept();
            });
        });
        up->start(10);
        return window.exec();
    };
    ui.OnPrompt([&](const Prompt::Request& r) {
        QMessageBox shown(QMessageBox::Information, QString(), r.text);
        look(shown, "wiadomosc");
        return int(Prompt::AnswerOk);
    });
    onPicker = [&](XSelBD& picker) { return look(picker, "wybor", [&picker] { picker.SelectRow(0); }); };
    ClickTask();
    EXPECT_FALSE(Task().IsRunning());
    EXPECT_EQ(under, (QStringList{QStringLiteral("wiadomosc: brak"), QStringLiteral("wybor: brak")}));
    // Each stretch ended by a box of its own (the picker's query, which fills its list, may bring
    // one more on a slow machine).
    EXPECT_EQ(endedByBox, 2);
    EXPECT_GE(stopBoxes, 2);
    EXPECT_GT(rig.doc.GetValue(picked), 0);
    EXPECT_TRUE(ScriptLines().isEmpty()) << ScriptLines().join(u'|').toStdString();
}

// ---- The operator's input while a run holds the window

namespace {

// Ends a script's loop ("#while busy > 0") a set time after the script's start, which it counts in
// `starts`: a run of a known length whatever the machine's speed. Its timer runs in the run's turns.
class RunFor {
public:
    RunFor(RunTimeRig& rig, int busy, int starts) : rig_(rig), busy_(busy), starts_(starts)
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            const int32_t started = rig_.doc.GetValue(starts_);
            if (started != seen_) {
                seen_ = started;
                since_.start();
            } else if (since_.isValid() && since_.elapsed() >= ms_ && rig_.doc.GetValue(busy_) > 0) {
                rig_.doc.SetValue(busy_, 0);
            }
        });
        timer_.start(5);
    }
    void Set(int ms) { ms_ = ms; }

private:
    RunTimeRig& rig_;
    int busy_;
    int starts_;
    int ms_ = 0;
    int32_t seen_ = 0;
    QElapsedTimer since_;
    QTimer timer_;
};

// A key (a digit, Return, Backspace, Escape) as the window system gives it to the window that has
// the focus.
void GiveKey(QChar c)
{
    QWindow* window = QGuiApplication::focusWindow();
    if (!window)
        return;
    int key = Qt::Key_0 + c.digitValue();
    if (c == u'\r')
        key = Qt::Key_Return;
    else if (c == u'\b')
        key = Qt::Key_Backspace;
    else if (c == u'\x1b')
        key = Qt::Key_Escape;
    qt_handleKeyEvent(window, QEvent::KeyPress, key, Qt::NoModifier, QString(c));
    qt_handleKeyEvent(window, QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
}

// Alt+R as the window system gives it to the window that has the focus.
void GiveAltR()
{
    QWindow* window = QGuiApplication::focusWindow();
    if (!window)
        return;
    qt_handleKeyEvent(window, QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
    qt_handleKeyEvent(window, QEvent::KeyPress, Qt::Key_R, Qt::AltModifier, QStringLiteral("r"));
    qt_handleKeyEvent(window, QEvent::KeyRelease, Qt::Key_R, Qt::AltModifier, QStringLiteral("r"));
    qt_handleKeyEvent(window, QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
}

// A left click, or a turn of the wheel, at that point of a widget, as the window system gives it to
// the widget's window (no turn of the events inside it).
void GivePointer(QWidget* widget, const QPoint& at, bool wheel = false)
{
    static int timestamp = 7000000;
    timestamp += 1000;
    QWidget* top = widget->window();
    QWindow* window = top->windowHandle();
    const QPointF local(widget->mapTo(top, at));
    const QPointF global = window->mapToGlobal(local);
    if (wheel) {
        QWheelEvent turn(local, global, QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        turn.setTimestamp(ulong(timestamp));
        QCoreApplication::sendEvent(window, &turn);
        return;
    }
    qt_handleMouseEvent(window, local, global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress, Qt::NoModifier,
                        timestamp);
    qt_handleMouseEvent(window, local, global, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease, Qt::NoModifier,
                        timestamp + 10);
}

// The entry dialog that is up, or null.
XNewValue* EntryDialog() { return qobject_cast<XNewValue*>(QApplication::activeModalWidget()); }

// His last step at the entry dialog: he reads what its field shows and presses Return; where that
// set nothing, he leaves.
std::function<bool()> ReadReturnAndLeave(QString& shown)
{
    return [&shown] {
        if (XNewValue* dialog = EntryDialog())
            shown = dialog->ValueEdit()->text();
        GiveKey(u'\r');
        if (EntryDialog())
            GiveKey(u'\x1b');
        return true;
    };
}

// Should he never get through, the dialog that is up goes without a value after two minutes.
class DialogGuard {
public:
    DialogGuard()
    {
        timer_.setSingleShot(true);
        QObject::connect(&timer_, &QTimer::timeout, [] {
            if (QWidget* dialog = QApplication::activeModalWidget())
                static_cast<QDialog*>(dialog)->reject();
        });
        timer_.start(120000);
    }

private:
    QTimer timer_;
};

// An operator at his own pace: at each beat he takes his next step, or, when it cannot be taken
// yet (false), tries it at the next beat. His timer runs in the runs' turns and the dialogs' loops.
class PacedOperator {
public:
    PacedOperator(int beatMs, std::vector<std::function<bool()>> steps) : steps_(std::move(steps))
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (next_ < steps_.size() && steps_[next_]())
                ++next_;
        });
        timer_.start(beatMs);
    }
    bool Done() const { return next_ == steps_.size(); }

private:
    std::vector<std::function<bool()>> steps_;
    size_t next_ = 0;
    QTimer timer_;
};

// A point that counts from 0.
int Counter(RunTimeRig& rig, const char* name)
{
    const int point = rig.Point(-1, 0, name);
    rig.doc.SetValue(point, 0);
    return point;
}

// The task as a run of a set length: `starts` counted, then a loop while `busy` is above 0 (RunFor
// ends it), each round counted in `rounds` when given.
void BusyTask(TagProg& task, int starts, int busy, int rounds = -1)
{
    task.AddStatement(Add(starts, DbArg(ARG_STALA, 1)));
    task.AddStatement(Add(busy, DbArg(ARG_STALA, 1)));
    task.AddStatement(WhileAbove0(busy));
    if (rounds >= 0)
        task.AddStatement(Add(rounds, DbArg(ARG_STALA, 1)));
    task.AddStatement(DbStatement(35, {}, {}));
}

}   // namespace

// A click given while a run holds the window acts after the run only if the run ends within half a
// second of it, and only on the element it was given to: never on what stands at that place later
// ("Start pompy" where "Stop pompy" was, the pump having stopped meanwhile), never after a long
// run.
TEST_F(DatabaseQueryLive, AClickHeldByARunActsOnlyOnItsElementAndSoon)
{
    const int busy = Counter(rig, "zajety");
    const int pump = Counter(rig, "pompa");
    const int starts = Counter(rig, "starty");
    BusyTask(Task(), starts, busy);
    // "Stop pompy" while the pump runs, "Start pompy" at the same place while it stands; each counts
    // its clicks (the pump itself is the plant's, which the test plays).
    const int stops = rig.Point(-1, 0, "stop");
    const int startsOfPump = rig.Point(-1, 0, "start");
    for (int running : {1, 0}) {
        Tav_Akcja* area = Area(CRect(150, 10, 250, 40), 0);
        ElementList actions;
        actions.AddTail(new TagAkcja(running ? stops : startsOfPump, AKCJA_PLUS_1, 0, QStringLiteral("pompa")));
        area->SetActions(&actions);
        area->SetCondition(pump, POR_ROWNY, POR_BRAK, 0, running, 0);
        area->SetHintText(running ? QStringLiteral("Stop pompy") : QStringLiteral("Start pompy"));
        rig.doc.AddElement(area);
    }
    RunFor runFor(rig, busy, starts);
    struct Case {
        const char* what;
        int runMs;
        QPoint at;
        int pumpStopsAt;   // the plant stops the pump meanwhile (-1: it runs on)
        int32_t clicks;    // counted by the fourth area
        int32_t stopClicks;
    };
    const Case cases[] = {
        {"a click on the clicks' area in a short run", 150, QPoint(50, 145), -1, 1, 0},
        {"a click on the clicks' area in a long run", 1500, QPoint(50, 145), -1, 0, 0},
        {"Stop pompy in a short run", 150, QPoint(200, 25), -1, 0, 1},
        {"Stop pompy, Start pompy there by the run's end, a long run", 1500, QPoint(200, 25), 200, 0, 0},
        {"Stop pompy, Start pompy there by the run's end, a short run", 300, QPoint(200, 25), 60, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int counter : {clicked, stops, startsOfPump})
            rig.doc.SetValue(counter, 0);
        rig.doc.SetValue(pump, 1);
        Ticks(300);
        runFor.Set(c.runMs);
        QTimer::singleShot(20, frame.get(), [&] { ClickInWindow(view, c.at); });
        if (c.pumpStopsAt >= 0)
            QTimer::singleShot(c.pumpStopsAt, frame.get(), [&] { rig.doc.SetValue(pump, 0); });
        ClickTask();
        Ticks(300);
        EXPECT_EQ(rig.doc.GetValue(clicked), c.clicks);
        EXPECT_EQ(rig.doc.GetValue(stops), c.stopClicks);
        EXPECT_EQ(rig.doc.GetValue(startsOfPump), 0);
    }
}

// Three quick clicks on an action area whose script runs 2.5 s run it once; a click on an entry
// area, "77" and Return given during a long run open no dialog afterwards and set nothing.
TEST_F(DatabaseQueryLive, InputHeldPastHalfASecondNeverActsLater)
{
    const int busy = Counter(rig, "zajety");
    const int runs = Counter(rig, "uruchomienia");
    const int setPoint = Counter(rig, "nastawa");
    BusyTask(Task(), runs, busy);
    Tav_Akcja* entry = Area(CRect(150, 50, 250, 80), 0);
    ElementList actions;
    actions.AddTail(new TagAkcja(setPoint, AKCJA_EDYCJA, 0, QStringLiteral("nastawa")));
    entry->SetActions(&actions);
    rig.doc.AddElement(entry);
    int dialogs = 0;
    ui.RunDialog<XNewValue>([&](XNewValue&) { ++dialogs; });
    RunFor runFor(rig, busy, runs);
    runFor.Set(2500);

    QTimer::singleShot(100, frame.get(), [&] { ClickInWindow(view, QPoint(50, 105)); });
    QTimer::singleShot(200, frame.get(), [&] { ClickInWindow(view, QPoint(50, 105)); });
    ClickTask();
    Ticks(1000);
    EXPECT_EQ(rig.doc.GetValue(runs), 1);

    rig.doc.SetValue(setPoint, 5);
    QTimer::singleShot(100, frame.get(), [&] {
        ClickInWindow(view, QPoint(200, 65));
        QTest::keyClick(frame->windowHandle(), Qt::Key_7);
        QTest::keyClick(frame->windowHandle(), Qt::Key_7);
        QTest::keyClick(frame->windowHandle(), Qt::Key_Return);
    });
    ClickTask();
    Ticks(1000);
    EXPECT_EQ(dialogs, 0);
    EXPECT_EQ(rig.doc.GetValue(setPoint), 5);
    EXPECT_EQ(rig.doc.GetValue(runs), 2);
}

// What the operator types into an entry dialog is set whole, however long a run held his keys: a
// cyclic run starts while he types "1234567890" (the field's ten characters) at a key each 0.3 s
// into the dialog of a point and holds the window until released, then he presses Return. A run of
// a key's time (no stop box), one of five keys' time (the box comes beside the dialog), one he stops
// with "Przerwij" from its box: the point holds what he typed.
TEST_F(DatabaseQueryLive, WhatIsTypedIntoAnEntryDialogWhileARunHoldsIsSetWhole)
{
    const int go = Counter(rig, "jazda");
    const int setPoint = Counter(rig, "nastawa");
    rig.doc.AddElement(EntryArea(CRect(150, 50, 250, 80), setPoint));
    TagProg cyclic;
    cyclic.SetName(QStringLiteral("cykl"));
    cyclic.SetParams(1, 0);
    cyclic.AddStatement(WhileAbove0(go));
    cyclic.AddStatement(DbStatement(35, {}, {}));
    rig.doc.GetScripts().AddScript(cyclic);
    const QString typed = QStringLiteral("1234567890");
    const struct {
        const char* what;
        int heldUntil;   // keys from the fourth to this one are typed while the run holds
        bool stop;       // the operator stops the run from its box after the sixth key
    } cases[] = {
        {"a run of a key's time", 4, false},
        {"a run of five keys' time", 8, false},
        {"a run stopped from its box", 6, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        rig.doc.SetValue(setPoint, 5);
        stopBoxes = 0;
        std::vector<std::function<bool()>> steps;
        for (int k = 0; k < typed.size(); ++k) {
            if (c.stop && k == 6)
                steps.push_back([] {
                    RunStopBox* box = OperatorStop::Shown();
                    if (box)
                        OperatorStop::Click(*box);
                    return box != nullptr;
                });
            steps.push_back([&, k] {
                if (k >= 3 && k < c.heldUntil && !EventWaits::HoldsInput())
                    return false;
                GiveKey(typed[k]);
                if (k == 2)
                    rig.doc.SetValue(go, 1);
                if (k + 1 == c.heldUntil && !c.stop)
                    rig.doc.SetValue(go, 0);
                return true;
            });
        }
        steps.push_back([] {
            GiveKey(u'\r');
            return true;
        });
        PacedOperator typist(300, std::move(steps));
        // Should he never get through, the run ends and the dialog goes without a value (and any box
        // over it before).
        QTimer guard;
        QObject::connect(&guard, &QTimer::timeout, [&] {
            guard.setInterval(1000);
            rig.doc.SetValue(go, 0);
            if (QWidget* dialog = QApplication::activeModalWidget())
                static_cast<QDialog*>(dialog)->reject();
        });
        guard.start(120000);
        ClickInWindow(view, QPoint(200, 65));
        EXPECT_TRUE(typist.Done());
        EXPECT_EQ(rig.doc.GetValue(setPoint), 1234567890);
        if (c.heldUntil > 6)
            EXPECT_GE(stopBoxes, 1);
        rig.doc.SetValue(go, 0);
    }
    EXPECT_EQ(ScriptLines(),
              QStringList{QStringLiteral("Skrypt \"cykl\" przerwany przez operatora i wstrzymany do ponownego startu Run Time")});
}

// A run's box that takes the focus while the operator types into an entry dialog: the keys the run
// held before it came reach neither that box nor, after it, the dialog's field, whose focus left
// meanwhile (though it is back there when the run ends). His Return after the run sets nothing: the
// field shows what he typed before the run, and waits for him to act on it afresh.
TEST_F(DatabaseQueryLive, KeysHeldWhenARunsBoxTookTheFocusAreNotGiven)
{
    const int go = Counter(rig, "jazda");
    const int then = Counter(rig, "potem");
    const int show = Counter(rig, "pokaz");
    const int setPoint = Counter(rig, "nastawa");
    rig.doc.SetValue(setPoint, 5);
    rig.doc.AddElement(EntryArea(CRect(150, 50, 250, 80), setPoint));
    // A loop, its box, and a loop again (an "#end" goes back to the first "#while", which passes on).
    TagProg cyclic;
    cyclic.SetName(QStringLiteral("cykl"));
    cyclic.SetParams(1, 0);
    cyclic.AddStatement(WhileAbove0(go));
    cyclic.AddStatement(DbStatement(35, {}, {}));
    TagProgFun* box = DbStatement(22, {DbArg(ARG_TEKST, 0, QStringLiteral("Sprawdź pompę"))}, {});
    box->SetCondition(show, POR_ROWNY, 0, 0, 1, 0);
    cyclic.AddStatement(box);
    cyclic.AddStatement(DbStatement(63, {DbArg(ARG_STALA, 0)}, {DbArg(ARG_PUNKT, show)}));
    cyclic.AddStatement(WhileAbove0(then));
    cyclic.AddStatement(DbStatement(35, {}, {}));
    rig.doc.GetScripts().AddScript(cyclic);
    // The program's own box, in its own loop; what it was answered with is kept.
    int answer = -1;
    ui.OnPrompt([&](const Prompt::Request& r) {
        boxes << r.text;
        answer = Prompt::ShowBox(r);
        return answer;
    });
    const auto boxUp = [] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) != nullptr; };
    // The dialog in front again, as his click on it brings it where the platform left no window.
    const auto inDialog = [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (boxUp() || !dialog)
            return false;
        if (QGuiApplication::focusWindow() == dialog->windowHandle())
            return true;
        dialog->activateWindow();
        return false;
    };
    bool heldAtBox = false;
    QString shownAtEnd;
    std::vector<std::function<bool()>> steps = {
        [] { return GiveKey(u'1'), true; },
        [] { return GiveKey(u'2'), true; },
        [&] {
            GiveKey(u'3');
            rig.doc.SetValue(show, 1);
            rig.doc.SetValue(then, 1);
            rig.doc.SetValue(go, 1);
            return true;
        },
        [&] { return EventWaits::HoldsInput() && (GiveKey(u'4'), true); },
        [&] {
            GiveKey(u'5');
            heldAtBox = EventWaits::InputKept();
            rig.doc.SetValue(go, 0);
            return true;
        },
        // The box is up with the focus: what he types goes to it, then his Return answers it.
        [&] { return boxUp() && (GiveKey(u'6'), true); },
        [&] { return GiveKey(u'7'), true; },
        [&] { return GiveKey(u'\r'), true; },
        // The run holds on; he is back in the dialog before it ends.
        [&] { return EventWaits::HoldsInput() && inDialog(); },
        [&] { return rig.doc.SetValue(then, 0), true; },
        [&] { return !EventWaits::Holding() && !EventWaits::InputKept() && inDialog() && (GiveKey(u'\r'), true); },
        // The field took no key once his held ones were dropped: it shows what it held, he leaves.
        [&] {
            if (XNewValue* dialog = EntryDialog()) {
                shownAtEnd = dialog->ValueEdit()->text();
                GiveKey(u'\x1b');
            }
            return true;
        },
    };
    PacedOperator typist(300, std::move(steps));
    // Should he never get through, the runs end and the dialog goes without a value (and any box
    // over it before).
    QTimer guard;
    QObject::connect(&guard, &QTimer::timeout, [&] {
        guard.setInterval(1000);
        rig.doc.SetValue(go, 0);
        rig.doc.SetValue(then, 0);
        if (QWidget* dialog = QApplication::activeModalWidget())
            static_cast<QDialog*>(dialog)->reject();
    });
    guard.start(120000);
    ClickInWindow(view, QPoint(200, 65));
    EXPECT_TRUE(typist.Done());
    EXPECT_TRUE(heldAtBox);
    EXPECT_EQ(boxes, QStringList{QStringLiteral("Sprawdź pompę")});
    EXPECT_EQ(answer, int(Prompt::AnswerOk));
    EXPECT_EQ(shownAtEnd, QStringLiteral("123"));
    EXPECT_EQ(rig.doc.GetValue(setPoint), 5);
}

// A held click is judged when it is given, not when the giving began: after a run of a moment,
// click A's entry dialog is up 3 s, and click B on "Start pompy", given right after A, never acts.
TEST_F(DatabaseQueryLive, AHeldClickNeverActsLongAfterItWasGiven)
{
    const int busy = Counter(rig, "zajety");
    const int starts = Counter(rig, "starty");
    const int setPoint = Counter(rig, "nastawa");
    const int pumpStarts = Counter(rig, "start");
    BusyTask(Task(), starts, busy);
    rig.doc.AddElement(EntryArea(CRect(150, 50, 250, 80), setPoint));
    Tav_Akcja* start = Area(CRect(150, 90, 250, 120), 0);
    ElementList actions;
    actions.AddTail(new TagAkcja(pumpStarts, AKCJA_PLUS_1, 0, QStringLiteral("pompa")));
    start->SetActions(&actions);
    start->SetHintText(QStringLiteral("Start pompy"));
    rig.doc.AddElement(start);
    int dialogs = 0;
    ui.OnDialog<XNewValue>([&](XNewValue& dialog) {
        ++dialogs;
        QTimer::singleShot(3000, &dialog, &QDialog::reject);
        return dialog.exec();
    });
    // No other run meanwhile: the held input is given by the end of this one alone.
    rig.doc.GetScripts().GetScript(2)->SetParams(0, 0);
    // The run holds until A and B are given to it.
    bool given = false;
    QTimer operatorClicks;
    QObject::connect(&operatorClicks, &QTimer::timeout, [&] {
        if (given || !EventWaits::HoldsInput())
            return;
        GiveClick(QPoint(200, 65));
        GiveClick(QPoint(200, 105));
        given = true;
        rig.doc.SetValue(busy, 0);
    });
    operatorClicks.start(20);
    ClickTask();
    ASSERT_TRUE(UiDrive::WaitFor([&] { return dialogs == 1 && !QApplication::activeModalWidget(); }));
    Ticks(500);
    EXPECT_TRUE(given);
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(rig.doc.GetValue(pumpStarts), 0);
}

// What the operator types into an entry dialog is set whole or not at all, whatever else he gave
// while a cyclic run held the window. He empties the field and types "12"; a run starts; he clicks
// into the field, turns the wheel on it, has the focus taken by a box of the run and given back,
// or clicks on the dialog's frame; he types "345" while the run holds and "67890" after it, then
// Return. A click or a wheel turn inside the field only moves its caret: the point holds the ten
// digits. What else was held waits over half a second and is dropped with the keys after it: then
// no key sets a value, the field shows "12", and he leaves it with Escape.
TEST_F(DatabaseQueryLive, WhatIsTypedIsSetWholeOrNotAtAllWhateverARunHeld)
{
    const int go = Counter(rig, "jazda");
    const int then = Counter(rig, "potem");
    const int show = Counter(rig, "pokaz");
    const int setPoint = Counter(rig, "nastawa");
    rig.doc.AddElement(EntryArea(CRect(150, 50, 250, 80), setPoint));
    // A loop, a box when asked, and a loop again (an "#end" goes back to the first "#while", which
    // passes on).
    TagProg cyclic;
    cyclic.SetName(QStringLiteral("cykl"));
    cyclic.SetParams(1, 0);
    cyclic.AddStatement(WhileAbove0(go));
    cyclic.AddStatement(DbStatement(35, {}, {}));
    TagProgFun* box = DbStatement(22, {DbArg(ARG_TEKST, 0, QStringLiteral("Sprawdź pompę"))}, {});
    box->SetCondition(show, POR_ROWNY, 0, 0, 1, 0);
    cyclic.AddStatement(box);
    cyclic.AddStatement(DbStatement(63, {DbArg(ARG_STALA, 0)}, {DbArg(ARG_PUNKT, show)}));
    cyclic.AddStatement(WhileAbove0(then));
    cyclic.AddStatement(DbStatement(35, {}, {}));
    rig.doc.GetScripts().AddScript(cyclic);
    ui.OnPrompt([&](const Prompt::Request& r) {
        boxes << r.text;
        return Prompt::ShowBox(r);
    });
    const auto boxUp = [] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) != nullptr; };
    // The dialog in front, as his click on it brings it where the platform left no window.
    const auto inDialog = [&] {
        XNewValue* dialog = EntryDialog();
        if (!dialog)
            return false;
        if (QGuiApplication::focusWindow() == dialog->windowHandle())
            return true;
        dialog->activateWindow();
        return false;
    };
    enum Act { kClickIntoField, kWheelOnField, kBoxTookFocus, kClickOnFrame };
    const struct {
        const char* what;
        Act act;
        bool whole;
    } cases[] = {
        {"a click into the field", kClickIntoField, true},
        {"a wheel turn on the field", kWheelOnField, true},
        {"the focus taken by a box and given back", kBoxTookFocus, false},
        {"a click on the dialog's frame", kClickOnFrame, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        rig.doc.SetValue(setPoint, 5);
        boxes.clear();
        stopBoxes = 0;
        QString shown;
        const auto key = [](QChar k) { return [k] { return GiveKey(k), true; }; };
        const auto held = [](QChar k) { return [k] { return EventWaits::HoldsInput() && (GiveKey(k), true); }; };
        std::vector<std::function<bool()>> steps = {key(u'\b'), key(u'1'), [&] {
            GiveKey(u'2');
            rig.doc.SetValue(show, c.act == kBoxTookFocus ? 1 : 0);
            rig.doc.SetValue(then, c.act == kBoxTookFocus ? 1 : 0);
            rig.doc.SetValue(go, 1);
            return true;
        }};
        steps.push_back([&] {
            XNewValue* dialog = EntryDialog();
            if (!EventWaits::HoldsInput() || !dialog)
                return false;
            QLineEdit* field = dialog->ValueEdit();
            switch (c.act) {
            case kClickIntoField: GivePointer(field, field->rect().center()); break;
            case kWheelOnField: GivePointer(field, field->rect().center(), true); break;
            case kBoxTookFocus: break;
            case kClickOnFrame: GivePointer(dialog, QPoint(3, 3)); break;
            }
            return true;
        });
        for (QChar k : QStringLiteral("345"))
            steps.push_back(held(k));
        // The run goes on until the stop box has come: what was held has waited half a second.
        steps.push_back([&] { return stopBoxes > 0 && (rig.doc.SetValue(go, 0), true); });
        if (c.act == kBoxTookFocus) {
            steps.push_back([&] { return boxUp() && (GiveKey(u'\r'), true); });
            steps.push_back([&] { return EventWaits::HoldsInput() && inDialog() && (rig.doc.SetValue(then, 0), true); });
        }
        steps.push_back([&] { return !EventWaits::Holding() && !EventWaits::InputKept() && inDialog() && (GiveKey(u'6'), true); });
        for (QChar k : QStringLiteral("7890"))
            steps.push_back(key(k));
        steps.push_back(ReadReturnAndLeave(shown));
        PacedOperator typist(150, std::move(steps));
        DialogGuard guard;
        ClickInWindow(view, QPoint(200, 65));
        EXPECT_TRUE(typist.Done());
        EXPECT_EQ(rig.doc.GetValue(setPoint), c.whole ? 1234567890 : 5);
        EXPECT_EQ(shown, c.whole ? QStringLiteral("1234567890") : QStringLiteral("12"));
        EXPECT_EQ(boxes, c.act == kBoxTookFocus ? QStringList{QStringLiteral("Sprawdź pompę")} : QStringList());
        rig.doc.SetValue(go, 0);
        rig.doc.SetValue(then, 0);
    }
    EXPECT_TRUE(ScriptLines().isEmpty()) << ScriptLines().join(u'|').toStdString();
}

// Alt+R presses "Przerwij" while the operator types into an entry dialog, though the stop box came
// beside the dialog without the focus: the endless run stops, and the field holds only his digits
// (no "r"), the held ones among them; his Return sets them.
TEST_F(DatabaseQueryLive, AltRStopsARunWhileKeysToAFieldAreHeld)
{
    const int go = Counter(rig, "jazda");
    const int setPoint = Counter(rig, "nastawa");
    rig.doc.AddElement(EntryArea(CRect(150, 50, 250, 80), setPoint));
    TagProg cyclic;
    cyclic.SetName(QStringLiteral("cykl"));
    cyclic.SetParams(1, 0);
    cyclic.AddStatement(WhileAbove0(go));
    cyclic.AddStatement(DbStatement(35, {}, {}));
    rig.doc.GetScripts().AddScript(cyclic);
    rig.doc.SetValue(setPoint, 5);
    const auto key = [](QChar k) { return [k] { return GiveKey(k), true; }; };
    const auto held = [](QChar k) { return [k] { return EventWaits::HoldsInput() && (GiveKey(k), true); }; };
    bool boxHadFocus = true;
    int beatsAfter = 0;
    bool stopped = false;
    QString shown;
    std::vector<std::function<bool()>> steps = {key(u'\b'), key(u'1'), [&] {
        GiveKey(u'2');
        rig.doc.SetValue(go, 1);
        return true;
    }};
    for (QChar k : QStringLiteral("345"))
        steps.push_back(held(k));
    steps.push_back([&] {
        RunStopBox* box = OperatorStop::Shown();
        if (!box || !EntryDialog())
            return false;
        boxHadFocus = QGuiApplication::focusWindow() == box->windowHandle();
        GiveAltR();
        return true;
    });
    // Should the key not stop it, the run ends all the same a while later.
    steps.push_back([&] {
        if (!EventWaits::Holding() && !EventWaits::InputKept()) {
            stopped = rig.doc.GetValue(go) > 0;
            return true;
        }
        if (++beatsAfter == 20)
            rig.doc.SetValue(go, 0);
        return false;
    });
    for (QChar k : QStringLiteral("67890"))
        steps.push_back(key(k));
    steps.push_back(ReadReturnAndLeave(shown));
    PacedOperator typist(150, std::move(steps));
    DialogGuard guard;
    ClickInWindow(view, QPoint(200, 65));
    EXPECT_TRUE(typist.Done());
    EXPECT_FALSE(boxHadFocus);
    EXPECT_TRUE(stopped);
    EXPECT_EQ(shown, QStringLiteral("1234567890"));
    EXPECT_EQ(rig.doc.GetValue(setPoint), 1234567890);
    EXPECT_EQ(ScriptLines(),
              QStringList{QStringLiteral("Skrypt \"cykl\" przerwany przez operatora i wstrzymany do ponownego startu Run Time")});
    rig.doc.SetValue(go, 0);
}

// The stop box stops only when asked. It is never up merely because a run is long (the wait cursor
// shows then); once the operator's input has waited half a second it is, with no default button:
// Return, Enter, Space and Escape given to whatever window has the focus stop nothing, over the
// main window as over a box that the operator is answering (a stopped query's box, a cyclic run
// holding its loop). The box never takes the focus from that box, whose keys wait for the run's end.
TEST_F(DatabaseQueryLive, TheStopBoxStopsOnlyWhenAsked)
{
    const int busy = Counter(rig, "zajety");
    const int rounds = Counter(rig, "rundy");
    const int starts = Counter(rig, "starty");
    BusyTask(Task(), starts, busy, rounds);
    RunFor runFor(rig, busy, starts);
    runFor.Set(2500);
    frame->activateWindow();
    ASSERT_TRUE(UiDrive::WaitFor([&] { return QGuiApplication::focusWindow() == frame->windowHandle(); }, {},
                                 std::chrono::seconds(10)));
    // A long run and no input: no box; the wait cursor past half a second, gone at the end.
    std::optional<bool> waitCursor;
    QTimer::singleShot(1500, frame.get(), [&waitCursor] {
        waitCursor = QGuiApplication::overrideCursor() && QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor;
    });
    ClickTask();
    EXPECT_EQ(stopBoxes, 0);
    EXPECT_EQ(waitCursor, std::optional<bool>(true));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    ASSERT_TRUE(ScriptLines().isEmpty()) << ScriptLines().join(u'|').toStdString();

    // Keys to the window that has the focus, the main window first, then the box if it took it.
    QTimer keys;
    QObject::connect(&keys, &QTimer::timeout, [&] {
        if (QWindow* window = QGuiApplication::focusWindow())
            for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space, Qt::Key_Escape})
                QTest::keyClick(window, key);
    });
    keys.start(150);
    ClickTask();
    keys.stop();
    EXPECT_EQ(stopBoxes, 1);
    EXPECT_TRUE(ScriptLines().isEmpty()) << ScriptLines().join(u'|').toStdString();
    EXPECT_FALSE(Task().IsSuspended());
    // His keys have had their way (given or dropped, one a turn of the window's loop) before the
    // next run: still held then, they would bring its box before he types into the box below.
    ASSERT_TRUE(UiDrive::WaitFor([] { return !EventWaits::InputKept(); }, {}, std::chrono::seconds(60)));

    // A box the operator answers, a cyclic run of 2.5 s holding its loop: Return given to the box
    // while the run holds it stops nothing, and the stop box that comes does not take its focus.
    // The Return was typed into the box: it answers it once the run is over, not before.
    TagProg cyclic = Task();
    cyclic.SetName(QStringLiteral("cykliczny"));
    cyclic.SetParams(1, 0);
    stopBoxes = 0;
    int focusTaken = 0;
    onStopBox = [&](RunStopBox& box) {
        QTimer::singleShot(100, &box, [&box, &focusTaken] {
            if (QGuiApplication::focusWindow() == box.windowHandle())
                ++focusTaken;
        });
    };
    QMessageBox answered(QMessageBox::Warning, QStringLiteral("Vitrel2"), QStringLiteral("Zapytanie przerwane"),
                         QMessageBox::Ok, frame.get());
    std::optional<bool> answeredInRun;
    QObject::connect(&answered, &QDialog::finished, [&] { answeredInRun = EventWaits::Holding(); });
    // Return to the box while the run holds it, until the stop box has come; the script is made
    // plain then, so that no run follows this one.
    const int startsBefore = rig.doc.GetValue(starts);
    QTimer toBox;
    QObject::connect(&toBox, &QTimer::timeout, [&] {
        if (stopBoxes > 0) {
            rig.doc.GetScripts().GetScript(rig.doc.GetScripts().GetScriptCount() - 1)->SetParams(0, 0);
            toBox.stop();
        } else if (EventWaits::Holding() && QGuiApplication::focusWindow()) {
            QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Return);
        }
    });
    QTimer::singleShot(0, &answered, [&] {
        rig.doc.GetScripts().AddScript(cyclic);
        toBox.start(150);
    });
    QTimer::singleShot(30000, &answered, [&] { answered.done(QMessageBox::Cancel); });
    EXPECT_EQ(answered.exec(), QMessageBox::Ok);
    toBox.stop();
    EXPECT_GE(stopBoxes, 1);
    EXPECT_EQ(focusTaken, 0);
    EXPECT_EQ(answeredInRun, std::optional<bool>(false));
    EXPECT_EQ(rig.doc.GetValue(starts), startsBefore + 1);
    EXPECT_TRUE(ScriptLines().isEmpty()) << ScriptLines().join(u'|').toStdString();
}

// A cyclic "Wiadomość" every second waits while the operator has a menu open: the menu stays up
// as long as he needs it, and its "Edytor" takes the program to the editor.
TEST_F(DatabaseQueryLive, AScriptsBoxWaitsWhileAMenuIsOpen)
{
    rig.doc.SetMenusForMode();
    TagProg message;
    message.SetName(QStringLiteral("komunikat"));
    message.SetParams(1, 1);
    message.AddStatement(DbStatement(22, {DbArg(ARG_TEKST, 0, QStringLiteral("Sprawdź pompę"))}, {}));
    int shown = 0;
    bool menuAtBox = false;
    ui.OnPrompt([&](const Prompt::Request& r) {
        boxes << r.text;
        ++shown;
        menuAtBox = menuAtBox || QApplication::activePopupWidget() != nullptr;
        QMessageBox box(QMessageBox::Information, QString(), r.text);
        QTimer::singleShot(100, &box, [&box] { box.accept(); });
        box.exec();
        return int(Prompt::AnswerOk);
    });
    rig.doc.GetScripts().AddScript(message);
    ASSERT_TRUE(UiDrive::WaitFor([&] { return shown >= 1; }, {}, std::chrono::seconds(10)));
    QMenuBar* bar = frame->menuBar();
    QAction* files = nullptr;
    for (QAction* a : bar->actions())
        if (a->text() == QStringLiteral("&Pliki"))
            files = a;
    ASSERT_NE(files, nullptr);
    ASSERT_TRUE(UiDrive::WaitFor([&] { return !QApplication::activeModalWidget(); }, {}, std::chrono::seconds(10)));
    ClickInWindow(bar, bar->actionGeometry(files).center());
    QMenu* menu = files->menu();
    ASSERT_TRUE(UiDrive::WaitFor([&] { return menu->isVisible(); }, {}, std::chrono::seconds(10)));
    // The operator reads the menu for 2.5 s, then chooses "Edytor" (from a timer: a script's box
    // may be waiting meanwhile in a loop of its own).
    const int shownBefore = shown;
    bool stayed = false;
    int shownWhileOpen = -1;
    QTimer::singleShot(2500, frame.get(), [&] {
        stayed = menu->isVisible();
        shownWhileOpen = shown - shownBefore;
        for (QAction* entry : menu->actions())
            if (entry->text() == QStringLiteral("&Edytor"))
                QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(entry).center());
    });
    EXPECT_TRUE(UiDrive::WaitFor([&] { return rig.doc.IsRunTime() == 0; }, {}, std::chrono::seconds(20)));
    EXPECT_TRUE(stayed);
    EXPECT_EQ(shownWhileOpen, 0);
    EXPECT_FALSE(menuAtBox);
}

// A hundred cyclic scripts without end, each started in a turn of the one before, beside a counter
// that counts every tick. The operator clicks "Przerwij" whenever the nesting is as deep as it goes
// (or every script left runs) and the counter has counted since his last click: each click stops
// every run that holds the window then, one journal line each, and the counter counts again after
// it. After at most four clicks the window is free: a menu opens and the counter counts on.
TEST_F(DatabaseQueryLive, EachStopFreesEveryNestedRunAndTheCycleCountsOn)
{
    rig.doc.SetMenusForMode();
    const int on = Counter(rig, "zawsze");
    const int work = Counter(rig, "praca");
    rig.doc.SetValue(on, 1);
    constexpr int kScripts = 100;
    const int first = rig.doc.GetScripts().GetScriptCount();
    for (int i = 0; i < kScripts; ++i) {
        TagProg endless;
        endless.SetName(QStringLiteral("bez konca %1").arg(i));
        endless.SetParams(1, 0);
        endless.AddStatement(WhileAbove0(on));
        endless.AddStatement(Add(work, DbArg(ARG_STALA, 1)));
        endless.AddStatement(DbStatement(35, {}, {}));
        rig.doc.GetScripts().AddScript(endless);
    }
    const auto count = [&](bool (TagProg::*state)() const) {
        int n = 0;
        for (int i = first; i < first + kScripts; ++i)
            n += (rig.doc.GetScripts().GetScript(i)->*state)() ? 1 : 0;
        return n;
    };
    int32_t ticksAtClick = rig.doc.GetValue(ticks);
    bool countedSince = true;
    // Should the counter stand after a click for longer than any machine needs, he clicks on
    // without waiting for it: the test ends, and says so.
    QElapsedTimer sinceClick;
    bool stood = false;
    OperatorStop stop(
        [&] {
            countedSince = countedSince || rig.doc.GetValue(ticks) != ticksAtClick;
            if (!countedSince && sinceClick.isValid() && sinceClick.elapsed() > 60000)
                stood = true;
            const bool deepest =
                EventWaits::Crowded() || count(&TagProg::IsRunning) + count(&TagProg::IsSuspended) == kScripts;
            return (countedSince || stood) && deepest;
        },
        [&] {
            ticksAtClick = rig.doc.GetValue(ticks);
            countedSince = false;
            sinceClick.start();
        });
    // Should no box ever come, the scripts end after as long all the same, unstopped.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] { rig.doc.SetValue(on, 0); });
    guard.start(300000);
    const bool all = UiDrive::WaitFor([&] { return count(&TagProg::IsSuspended) == kScripts; }, {},
                                      std::chrono::seconds(300));
    stop.Stop();
    ASSERT_TRUE(all) << count(&TagProg::IsSuspended) << " of " << kScripts << " held after " << stop.Clicks()
                     << " clicks, the counter " << (countedSince ? "counting" : "standing") << " since the last";
    EXPECT_FALSE(stood) << "the counter stood after a click";
    EXPECT_LE(stop.Clicks(), 4);
    EXPECT_EQ(ScriptLines().filter(QStringLiteral("wstrzymany do ponownego startu")).size(), kScripts);
    // The counter counts after the last click too, and the window is the operator's.
    EXPECT_TRUE(UiDrive::WaitFor([&] { return rig.doc.GetValue(ticks) >= ticksAtClick + 10; }));
    EXPECT_FALSE(EventWaits::Holding());
    QMenuBar* bar = frame->menuBar();
    QAction* files = nullptr;
    for (QAction* a : bar->actions())
        if (a->text() == QStringLiteral("&Pliki"))
            files = a;
    ASSERT_NE(files, nullptr);
    ClickInWindow(bar, bar->actionGeometry(files).center());
    EXPECT_TRUE(UiDrive::WaitFor([&] { return files->menu()->isVisible(); }, {}, std::chrono::seconds(10)));
    const int32_t ticksAtMenu = rig.doc.GetValue(ticks);
    EXPECT_TRUE(UiDrive::WaitFor([&] { return rig.doc.GetValue(ticks) >= ticksAtMenu + 10; }));
    files->menu()->close();
}

// A run's box that comes while the stop box is the active window stands over a window that
// outlives it, not over the stop box, which deletes itself when the run's hold ends.
TEST_F(DatabaseQueryLive, ARunsBoxNeverStandsOverTheStopBox)
{
    const int busy = Counter(rig, "zajety");
    TagProg& task = Task();
    task.AddStatement(Add(busy, DbArg(ARG_STALA, 1)));
    task.AddStatement(WhileAbove0(busy));
    task.AddStatement(DbStatement(35, {}, {}));
    task.AddStatement(DbStatement(22, {DbArg(ARG_TEKST, 0, QStringLiteral("Gotowe"))}, {}));
    // The box up and active: the loop ends and the script's "Wiadomość" comes.
    onStopBox = [&](RunStopBox& box) {
        QTimer::singleShot(50, &box, [&box, this, busy] {
            box.activateWindow();
            UiDrive::WaitFor([&box] { return QApplication::activeWindow() == &box; }, {}, std::chrono::seconds(5));
            rig.doc.SetValue(busy, 0);
        });
    };
    QString parentKind;
    bool stopBoxActive = false;
    ui.OnPrompt([&](const Prompt::Request& r) {
        boxes << r.text;
        stopBoxActive = qobject_cast<RunStopBox*>(QApplication::activeWindow()) != nullptr;
        // As the program's own box takes its parent.
        QMessageBox box(WindowParents::ForModal(r.parent));
        box.setText(r.text);
        parentKind = box.parentWidget() ? QString::fromUtf8(box.parentWidget()->metaObject()->className()) : QString();
        QTimer::singleShot(100, &box, [&box] { box.accept(); });
        box.exec();
        return int(Prompt::AnswerOk);
    });
    OperatorWaits operatorWaits;
    // Should the stop box never come, the loop ends after two minutes all the same.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] { rig.doc.SetValue(busy, 0); });
    guard.start(120000);
    ClickTask();
    operatorWaits.Stop();
    EXPECT_EQ(boxes, QStringList{QStringLiteral("Gotowe")});
    EXPECT_TRUE(stopBoxActive);
    EXPECT_NE(parentKind, QStringLiteral("RunStopBox"));
    EXPECT_FALSE(parentKind.isEmpty());
}
