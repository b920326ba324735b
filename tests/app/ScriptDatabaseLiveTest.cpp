#include "RunTimeRig.h"
#include "SqliteCli.h"
#include "TestUi.h"
#include "UiDrive.h"
#include "app/DocumentElementHost.h"
#include "app/PrintCommands.h"
#include "app/TpTekstPkt.h"
#include "automation/TagBD.h"
#include "automation/TagBDPole.h"
#include "automation/TagBDTbl.h"
#include "automation/TagProg.h"
#include "automation/TpBD.h"
#include "automation/TpProg.h"
#include "automation/ui/XSelBD.h"
#include "screens/CVitrel2View.h"
#include "screens/TagAkcja.h"
#include "screens/Tav_Akcja.h"

#include "DatabaseScriptParts.h"
#include <QApplication>
#include <QMouseEvent>
#include <gtest/gtest.h>
#include <memory>

namespace {


}   // namespace

// A project with the database "Pomiary" (id 0) of one table "Odczyty" (id 50: text "opis" 150,
// number "wartosc" 151) in its database folder, shown in a real view offscreen in run time. Its
// screen's action areas run scripts as the operator's clicks would.
class ScriptDatabaseLive : public ::testing::Test {
protected:
    static constexpr int32_t kDb = 30000;
    static constexpr int32_t kTable = 30050;
    static constexpr int32_t kText = 30150;
    static constexpr int32_t kValue = 30151;

    RunTimeRig rig;
    TestUi ui;
    DocumentElementHost host{rig.doc};
    ElementHost* previousHost = nullptr;
    std::unique_ptr<CVitrel2View> view;
    int level = -1;    // the value the first script writes
    int added = -1;    // the id it gets
    int count = -1;    // the table's record count
    int read = -1;     // the value read back
    int picked = -1;   // the record chosen in the picker
    int ticks = -1;    // counted by a cyclic script
    int slot = -1;     // text point of the name read back

    void SetUp() override
    {
        previousHost = ElementHost::SetActive(&host);
        const QString path = rig.dir.filePath(QStringLiteral("p.v2p"));
        level = rig.Point(-1, 0, "poziom");
        added = rig.Point(-1, 0, "dodany");
        count = rig.Point(-1, 0, "ile");
        read = rig.Point(-1, 0, "odczyt");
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

        TpProg& scripts = rig.doc.GetScripts();
        scripts.Load(path);
        scripts.AddScript(Recording());
        scripts.AddScript(Picking());
        TagProg counter;
        counter.SetName(QStringLiteral("licznik"));
        counter.SetParams(1, 0);
        counter.AddStatement(DbStatement(1, {DbArg(ARG_PUNKT, ticks), DbArg(ARG_STALA, 1)}, {DbArg(ARG_PUNKT, ticks)}));
        scripts.AddScript(counter);

        rig.doc.AddElement(Area(CRect(10, 10, 110, 40), 0));
        rig.doc.AddElement(Area(CRect(10, 50, 110, 80), 1));
        view = std::make_unique<CVitrel2View>();
        view->resize(300, 200);
        PrintCommands::LinkView(*view, rig.doc);
        rig.doc.SetViewHooks({nullptr, [this](int hint) { view->OnUpdate(hint); }});
        ASSERT_EQ(rig.doc.StartRunTime(), 1);
        view->OnModeChanged(1);
        view->show();
        UiDrive::Pump();
        Cycle();
    }
    void TearDown() override
    {
        rig.doc.SetViewHooks({});
        view.reset();
        ElementHost::SetActive(previousHost);
    }

    static Tav_Akcja* Area(const CRect& rect, int script)
    {
        auto* area = new Tav_Akcja;
        area->SetRect(rect);
        area->SetLevel(101);   // no log-in needed
        ElementList actions;
        actions.AddTail(new TagAkcja(script, AKCJA_SKRYPT, 0, QStringLiteral("skrypt")));
        area->SetActions(&actions);
        return area;
    }

    // Opens the database, stores the level under a name as a new record, opens the table and
    // reads the first record back.
    TagProg Recording()
    {
        TagProg s;
        s.SetName(QStringLiteral("zapis"));
        s.AddStatement(DbStatement(10, {DbArg(ARG_PUNKT, kDb)}, {DbArg(ARG_PUNKT, read)}));
        s.AddStatement(DbStatement(12, {DbArg(ARG_PUNKT, kText), DbArg(ARG_TEKST, 0, QStringLiteral("zbiornik Ł1"))}, {}));
        s.AddStatement(DbStatement(12, {DbArg(ARG_PUNKT, kValue), DbArg(ARG_PUNKT, level)}, {}));
        s.AddStatement(DbStatement(13, {DbArg(ARG_PUNKT, kTable), DbArg(ARG_PUNKT, kTable)}, {DbArg(ARG_PUNKT, added)}));
        s.AddStatement(DbStatement(15, {DbArg(ARG_PUNKT, kTable), DbArg(ARG_PUNKT, kTable)}, {DbArg(ARG_PUNKT, count)}));
        s.AddStatement(DbStatement(14, {DbArg(ARG_PUNKT, kValue)}, {DbArg(ARG_PUNKT, read)}));
        s.AddStatement(DbStatement(11, {DbArg(ARG_PUNKT, kDb)}, {}));
        return s;
    }
    // Lets the operator pick a record and reads its name.
    TagProg Picking()
    {
        TagProg s;
        s.SetName(QStringLiteral("wybór"));
        s.AddStatement(DbStatement(10, {DbArg(ARG_PUNKT, kDb)}, {DbArg(ARG_PUNKT, picked)}));
        s.AddStatement(DbStatement(21, {DbArg(ARG_PUNKT, kTable), DbArg(ARG_PUNKT, kTable),
                                        DbArg(ARG_TEKST, 0, QStringLiteral("ORDER BY wartosc DESC")),
                                        DbArg(ARG_TEKST, 0, QStringLiteral("Odczyty"))},
                                   {DbArg(ARG_PUNKT, picked)}));
        s.AddStatement(DbStatement(14, {DbArg(ARG_PUNKT, kText)}, {DbArg(ARG_PUNKT, ADR_TEKST + slot)}));
        s.AddStatement(DbStatement(11, {DbArg(ARG_PUNKT, kDb)}, {}));
        return s;
    }

    void Cycle()
    {
        rig.doc.Cycle();
        view->UpdateCanvas();
    }
};

// The operator's click records a value in the database file; a second click records another. A
// third opens the record picker, and while it is open the cycle goes on running the other
// scripts; the record chosen is then read.
TEST_F(ScriptDatabaseLive, ActionsRecordAndPickRecords)
{
    ASSERT_EQ(rig.doc.SetValue(level, 420), 1);
    UiDrive::Click(view.get(), QPoint(50, 25));
    EXPECT_EQ(rig.doc.GetValue(added), 1);
    EXPECT_EQ(rig.doc.GetValue(count), 1);
    EXPECT_EQ(rig.doc.GetValue(read), 420);
    ASSERT_EQ(rig.doc.SetValue(level, 515), 1);
    UiDrive::Click(view.get(), QPoint(50, 25));
    EXPECT_EQ(rig.doc.GetValue(added), 2);
    EXPECT_EQ(rig.doc.GetValue(count), 2);
    EXPECT_FALSE(rig.doc.GetDatabases().FindDatabase(0)->IsOpen());
    if (HasSqliteCli())
        EXPECT_EQ(SqliteCli(rig.doc.GetDatabases().GetDir() + QStringLiteral("/Pomiary.db"),
                            QStringLiteral("SELECT group_concat(XYZIDX8925INDEKSXYZ || ':' || opis || ':' || wartosc, ',') FROM Odczyty")),
                  QStringLiteral("1:zbiornik Ł1:420,2:zbiornik Ł1:515"));

    const int32_t before = rig.doc.GetValue(ticks);
    bool asked = false;
    ui.OnDialog<XSelBD>([&](XSelBD& picker) {
        asked = true;
        picker.show();   // filled as it is shown
        UiDrive::Pump();
        EXPECT_EQ(picker.windowTitle(), QStringLiteral("Odczyty"));
        EXPECT_EQ(picker.Picker().RowCount(), 2);
        // The operator picks with the ordinary cursor, not the wait cursor of the store's work.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        for (int i = 0; i < 3; ++i)
            Cycle();
        EXPECT_EQ(rig.doc.GetValue(ticks), before + 3);
        EXPECT_TRUE(rig.doc.GetScripts().GetScript(1)->IsRunning());
        picker.SelectRow(1);   // the smaller value, record 1
        picker.accept();
        return picker.result();
    });
    UiDrive::Click(view.get(), QPoint(50, 65));
    EXPECT_TRUE(asked);
    EXPECT_EQ(rig.doc.GetValue(picked), 1);
    EXPECT_EQ(rig.doc.GetTextPoints().GetValue(ADR_TEKST + slot), QStringLiteral("zbiornik Ł1"));
    EXPECT_FALSE(rig.doc.GetScripts().GetScript(1)->IsRunning());
    EXPECT_TRUE(rig.Journal().filter(QStringLiteral("Skrypt")).isEmpty()) << rig.Journal().join(u'|').toStdString();
}
