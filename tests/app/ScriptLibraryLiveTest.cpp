/*
 * Clicks through a project in live run time and checks what its scripts leave behind in points, a
 * text point, a PDF and the polling of a slave. Setup fills the document first, makes the window
 * next, then starts the run time and ticks until the slave's first value arrives, so the test
 * begins with polling already shown to work. The script statements write their results to a run of
 * internal points counted from one base address, and the test reads them back by the same offsets.
 * The waits tick the document and the canvas themselves while they check their condition.
 */
#include "DatabaseScriptParts.h"
#include "RunTimeRig.h"
#include "TestUi.h"
#include "TzScope.h"
#include "UiDrive.h"
#include "app/CMainFrame.h"
#include "app/DocumentElementHost.h"
#include "app/ModemCommands.h"
#include "app/PrintCommands.h"
#include "app/ScreenCommands.h"
#include "app/TpTekstPkt.h"
#include "automation/TagProg.h"
#include "automation/TpProg.h"
#include "comm/ComPorts.h"
#include "comm/ModbusPeer.h"
#include "history/TpArchiw.h"
#include "screens/CVitrel2View.h"
#include "screens/TagAkcja.h"
#include "screens/Tav_Akcja.h"
#include "screens/Tav_Bar.h"
#include "screens/Tav_Edit.h"
#include "screens/TpObrazy.h"

#include <QApplication>
#include <QDateTime>
#include <QMouseEvent>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

namespace {

TagFunArg* C(int32_t v) { return DbArg(ARG_STALA, v); }
TagFunArg* P(Adres a) { return DbArg(ARG_PUNKT, a); }

// Counts the page objects in the raw PDF text; -1 means the file could not be opened, which keeps
// that apart from a file with 0 pages.
int PdfPages(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    // Latin-1 turns each byte into one character, so binary streams do no harm to the search. The
    // [^s] leaves out the "/Type /Pages" node of the page tree, which would otherwise count as one
    // page more.
    return int(QString::fromLatin1(file.readAll()).count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]"))));
}

}   // namespace

// A live project: a pymodbus slave polled over a pseudo-terminal pair (holding register 100, the
// point "poziom"), in the real main window shown offscreen with a PDF printer. Its screen 0 has
// two action areas that run scripts and an edit field; clicks on the areas run them as an operator
// would.
class ScriptLibraryLive : public ::testing::Test {
protected:
    TzScope tz{"Europe/Warsaw"};
    std::unique_ptr<ModbusPeer> peer = std::make_unique<ModbusPeer>();
    RunTimeRig rig;
    TestUi ui;
    // Takes rig.doc in its initialiser, so it has to stay declared after rig.
    DocumentElementHost host{rig.doc};
    ElementHost* previousHost = nullptr;
    QPrinter printer{QPrinter::HighResolution};
    std::unique_ptr<CMainFrame> frame;
    CVitrel2View* view = nullptr;
    int channel = -1;
    int block = -1;
    int level = -1;
    int slot = -1;
    Adres first = -1;   // p_0 of the script's results

    void SetUp() override
    {
        ASSERT_TRUE(peer->IsReady()) << peer->Error().toStdString();
        previousHost = ElementHost::SetActive(&host);
        const QString path = rig.dir.filePath(QStringLiteral("p.v2p"));
        channel = rig.Channel(kComScriptLive);
        peer->MapCom(kComScriptLive);
        block = rig.Block(channel, BLOK_REJESTR, 100, 1);
        rig.doc.GetBlock(block)->pollPeriod = 0;
        level = rig.Point(block, 100, "poziom");
        // The results are addressed as first + 0 to first + 11, so these twelve points must be
        // added one after another with no other point between them.
        first = rig.Point(-1, 0, "w_0");
        for (int i = 1; i < 12; ++i)
            rig.Point(-1, 0, QStringLiteral("w_%1").arg(i).toUtf8().constData());
        slot = rig.doc.GetTextPoints().Add();
        ASSERT_TRUE(peer->Set("hr", 100, 437));

        // A day file of "poziom" with 43.21 at 08:15 on 5 March 2024.
        TpArchiw& archives = rig.doc.GetArchives();
        archives.Load(path);
        Tav_Rekord record;
        record.SetPoint(level);
        record.SetArch1(1);
        record.SetArch15(0);
        ASSERT_EQ(archives.AddRecord(record), 1);
        ASSERT_EQ(archives.Save(), 1);
        // Local time in the zone set by tz; the script asks for the same moment by its local
        // fields 2024, 3, 5, 8, 15.
        const int64_t at = QDateTime(QDate(2024, 3, 5), QTime(8, 15)).toSecsSinceEpoch();
        ASSERT_EQ(archives.FindRecord(level)->StoreValue(archives.GetDir(), 4321, at), 1);

        TpProg& scripts = rig.doc.GetScripts();
        scripts.Load(path);
        // The order of adding gives the script numbers that the action areas use: this one is 0,
        // the resuming one is 1. The channel, the points and the text slot must exist by now,
        // because their addresses are built into the statements.
        scripts.AddScript(EachCategory());
        TagProg resume;
        resume.SetName(QStringLiteral("wznów"));
        resume.AddStatement(DbStatement(67, {P(ADR_KANAL + channel)}, {}));
        resume.AddStatement(DbStatement(68, {P(ADR_KANAL + channel)}, {P(first + 11)}));
        scripts.AddScript(resume);

        TpObrazy& screens = rig.doc.GetScreens();
        screens.LoadScreenList(path);
        // The clicks of the test depend on these rectangles: (50, 25) falls into the first area
        // and (50, 65) into the second.
        rig.doc.AddElement(Area(CRect(10, 10, 110, 40), 0));
        rig.doc.AddElement(Area(CRect(10, 50, 110, 80), 1));
        auto* bar = new Tav_Bar;
        bar->SetRect(CRect(150, 10, 250, 40));
        bar->SetFillColour(0xFF0000);
        rig.doc.AddElement(bar);
        auto* field = new Tav_Edit;
        field->SetRect(CRect(150, 60, 250, 90));
        field->SetPoint(first + 10);
        rig.doc.AddElement(field);
        ASSERT_EQ(screens.SaveScreen(), 1);

        frame = std::make_unique<CMainFrame>(&rig.doc);
        ASSERT_EQ(frame->OnCreate(), 0);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setResolution(300);
        printer.setOutputFileName(rig.dir.filePath(QStringLiteral("wydruk.pdf")));
        PrintCommands::Register(*frame, rig.doc, printer);
        ScreenCommands::Register(*frame, rig.doc);
        ModemCommands::Register(*frame, rig.doc);
        view = frame->GetView();
        ASSERT_NE(view, nullptr);
        rig.doc.SetViewHooks({nullptr, [this](int hint) { view->OnUpdate(hint); }});
        // Answers the print dialog at once, so that printing from the script does not wait for an
        // operator.
        ui.OnDialog<QPrintDialog>([](QPrintDialog&) { return int(QDialog::Accepted); });

        ASSERT_EQ(rig.doc.StartRunTime(), 1);
        view->OnModeChanged(1);
        frame->resize(400, 300);
        frame->show();
        UiDrive::Pump();
        // Ticks until the value set in the slave, 437, has come all the way to the point. A broken
        // link to the slave fails here and not later as a seeming effect of the suspension.
        ASSERT_TRUE(UiDrive::WaitFor([&] { return rig.doc.GetValue(level) == 437; }, [&] { Cycle(); }));
    }
    void TearDown() override
    {
        // The hook uses view, which goes away with the frame, so it is cleared before the frame
        // is.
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

    // Every category but the databases: time, archive, focus, communication, printing and texts.
    TagProg EachCategory()
    {
        const Adres w = first;
        const Adres text = ADR_TEKST + slot;
        TagProg s;
        s.SetName(QStringLiteral("wszystko"));
        // 30 February is deliberate input: February 2009 has 28 days, so the day runs over to 2
        // March. The next statement splits the result into w_1 to w_6 and gives 2009, 3, 2, 0, 0,
        // 0.
        s.AddStatement(DbStatement(42, {C(2009), C(2), C(30), C(0), C(0), C(0)}, {P(w)}));
        s.AddStatement(DbStatement(43, {P(w)}, {P(w + 1), P(w + 2), P(w + 3), P(w + 4), P(w + 5), P(w + 6)}));
        s.AddStatement(DbStatement(78, {C(2024), C(3), C(5), C(8), C(15), P(level)}, {P(w + 7)}));
        s.AddStatement(DbStatement(54, {C(0)}, {P(w + 8)}));
        // Suspends the channel; the state read right after it goes to w_11, which the resuming
        // script later overwrites with 1.
        s.AddStatement(DbStatement(66, {P(ADR_KANAL + channel)}, {}));
        s.AddStatement(DbStatement(68, {P(ADR_KANAL + channel)}, {P(w + 11)}));
        s.AddStatement(DbStatement(36, {}, {}));
        s.AddStatement(DbStatement(31, {C(0)}, {}));
        s.AddStatement(DbStatement(32, {}, {}));
        s.AddStatement(DbStatement(65, {C(2500)}, {P(text)}));
        // Measures the text that the statement before it has just written, so the two cannot
        // change places.
        s.AddStatement(DbStatement(57, {P(text)}, {P(w + 9)}));
        return s;
    }

    void Cycle()
    {
        rig.doc.Cycle();
        view->UpdateCanvas();
    }
    // Reads the block's buffer itself, not the point, so a value counts as soon as a poll has
    // delivered it. The result is -7 when the lock is not obtained or there is no buffer, a number
    // that the test never sets in the slave.
    int32_t Buffered()
    {
        BlokRec& b = *rig.doc.GetBlock(block);
        int32_t v = -7;
        if (b.lock.Lock(1000)) {
            if (b.GetBuffer())
                v = b.GetBuffer()[0];
            b.lock.Unlock();
        }
        return v;
    }
};

// One click runs a script of every category; the channel it suspends stops polling the slave until
// a second click's script resumes it.
TEST_F(ScriptLibraryLive, AnActionRunsEveryCategoryAndSuspendsPolling)
{
    // The results are checked with no tick in between, so the whole script has to be done when the
    // click returns.
    UiDrive::Click(view, QPoint(50, 25));
    const Adres w = first;
    EXPECT_EQ(rig.doc.GetValue(w), QDateTime(QDate(2009, 3, 2), QTime(0, 0)).toSecsSinceEpoch());
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(rig.doc.GetValue(w + 1 + i), (std::vector<int32_t>{2009, 3, 2, 0, 0, 0})[size_t(i)]) << i;
    EXPECT_EQ(rig.doc.GetValue(w + 7), 4321);
    EXPECT_EQ(rig.doc.GetValue(w + 8), 1);   // the edit field can take the focus
    EXPECT_EQ(rig.doc.GetValue(w + 11), 0);
    EXPECT_EQ(PdfPages(printer.outputFileName()), 1);
    EXPECT_EQ(rig.doc.GetTextPoints().GetValue(ADR_TEKST + slot), QStringLiteral("dwa  tysiące pięćset "));
    // The length is in characters with both blanks after "dwa" and the one at the end: 3 + 2 + 7 +
    // 1 + 7 + 1 = 21.
    EXPECT_EQ(rig.doc.GetValue(w + 9), 21);
    EXPECT_FALSE(rig.doc.GetScripts().GetScript(0)->IsRunning());

    // Suspended: once a poll under way has ended, the block's good polls stand still and the
    // slave's new value never reaches the buffer.
    for (int i = 0; i < 5; ++i) {
        Cycle();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Taken only after the five ticks above; a poll that ended later would raise the count and
    // look like polling that goes on.
    const int32_t good = rig.doc.GetOkCnt(ADR_BLOK + block);
    ASSERT_TRUE(peer->Set("hr", 100, 815));
    // Expected to time out, so it takes the full 1500 ms. The ticks go on meanwhile, which gives a
    // channel that is not suspended every chance to fetch 815.
    EXPECT_FALSE(UiDrive::WaitFor([&] { return Buffered() == 815; }, [&] { Cycle(); }, std::chrono::milliseconds(1500)));
    EXPECT_EQ(rig.doc.GetOkCnt(ADR_BLOK + block), good);

    UiDrive::Click(view, QPoint(50, 65));
    EXPECT_EQ(rig.doc.GetValue(w + 11), 1);
    // 815 was set during the suspension, so seeing it now means that the register was read again
    // after the resume.
    EXPECT_TRUE(UiDrive::WaitFor([&] { return Buffered() == 815; }, [&] { Cycle(); }));
    EXPECT_GT(rig.doc.GetOkCnt(ADR_BLOK + block), good);
}
