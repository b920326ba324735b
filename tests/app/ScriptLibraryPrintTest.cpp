/*
 * Runs scripts that compose print pages from saved screens and checks the pages in a PDF and in
 * the preview, then runs one that fails on each tick. The fixture prepares the screens, the window
 * and the print commands; a helper builds the composing script, whose last statement alone differs
 * between printing and preview. Dialogs are answered by handlers that a test must install before
 * it runs the script.
 */
#include "RunTimeRig.h"
#include "TestUi.h"
#include "app/CMainFrame.h"
#include "app/PrintCommands.h"
#include "app/ScreenCommands.h"
#include "automation/TagProg.h"
#include "automation/TpProg.h"
#include "screens/CVitrel2View.h"
#include "screens/Tav_Bar.h"
#include "screens/TpObrazy.h"
#include <QFile>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <gtest/gtest.h>
#include <memory>

namespace {

TagFunArg* PrintConst(int32_t v)
{
    auto* a = new TagFunArg;
    a->Set(0, v, ARG_STALA, QString());
    return a;
}

// The input list is cleared first, so that the statement has exactly the given constants whatever
// SetCode put there.
TagProgFun* PrintStatement(int code, std::initializer_list<int32_t> in)
{
    auto* s = new TagProgFun;
    s->SetCode(code);
    s->Inputs()->Clear();
    for (int32_t v : in)
        s->AddInput(PrintConst(v));
    return s;
}

// A project of three screen files in the main window with a PDF printer, and a script that lays
// them onto print pages: screen 2 alone on the first page, screens 0 and 1 together on the second;
// the script's last statement prints or previews.
struct ScriptPrint : ::testing::Test {
    RunTimeRig rig;
    TestUi ui;
    QPrinter printer{QPrinter::HighResolution};
    std::unique_ptr<CMainFrame> frame;

    void SetUp() override
    {
        const QString path = rig.dir.filePath(QStringLiteral("p.v2p"));
        TpObrazy& screens = rig.doc.GetScreens();
        screens.LoadScreenList(path);
        TpObrazy::Dialogs names;
        // Accepts the name offered for a new screen unchanged, so that NewScreen does not wait for
        // an operator.
        names.askName = [](const QString&, QString&) { return true; };
        screens.SetDialogs(names);
        for (int n = 0; n < 3; ++n) {
            // Screen 0 is there without NewScreen, so two calls make the three screens.
            if (n > 0)
                ASSERT_EQ(screens.NewScreen(), 1);
            auto* bar = new Tav_Bar;
            // Each screen has its bar elsewhere: x from 10 to 20, from 30 to 40 and from 50 to 60.
            bar->SetRect(CRect(10 + 20 * n, 10, 20 + 20 * n, 30));
            rig.doc.AddElement(bar);
            ASSERT_EQ(screens.SaveScreen(), 1);
        }
        ASSERT_EQ(screens.GetScreenCount(), 3);
        frame = std::make_unique<CMainFrame>(&rig.doc);
        ASSERT_EQ(frame->OnCreate(), 0);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(rig.dir.filePath(QStringLiteral("wydruk.pdf")));
        PrintCommands::Register(*frame, rig.doc, printer);
        ScreenCommands::Register(*frame, rig.doc);
        rig.doc.GetScripts().Load(path);
    }
    void TearDown() override { frame.reset(); }

    void RunComposing(int last)
    {
        TagProg script;
        script.SetName(QStringLiteral("wydruk"));
        // The page is 400 wide and 600 high. Screen 1 goes to (0, 300), the lower half of the page
        // that screen 0 has begun, so three screens make two pages.
        for (auto* s : {PrintStatement(36, {}), PrintStatement(55, {400, 600}), PrintStatement(31, {2}),
                        PrintStatement(31, {0}), PrintStatement(56, {1, 0, 300}), PrintStatement(last, {})})
            script.AddStatement(s);
        TpProg& scripts = rig.doc.GetScripts();
        scripts.AddScript(script);
        // The script was added at the end, so its number is the count less one.
        scripts.RunScript(scripts.GetScriptCount() - 1);
    }
};

}   // namespace

TEST_F(ScriptPrint, PagesComposedByAScriptPrintToPdf)
{
    ui.OnDialog<QPrintDialog>([](QPrintDialog&) { return int(QDialog::Accepted); });
    RunComposing(32);
    QFile pdf(printer.outputFileName());
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    // The line feed right after "Page" keeps the "/Type /Pages" node out of the count.
    EXPECT_EQ(pdf.readAll().count("/Type /Page\n"), 2);
    // The printout took the pages.
    EXPECT_EQ(rig.doc.GetScreens().GetPageCount(), 0);
}

TEST_F(ScriptPrint, PagesComposedByAScriptShowInThePreview)
{
    // Stays -1 if no dialog comes up, which then fails the check below.
    int pages = -1;
    ui.OnModal([&](QDialog& dialog) {
        auto* preview = dialog.findChild<QPrintPreviewWidget*>();
        // The page count is read only after the preview has been laid out anew. Rejecting the
        // dialog then closes it without printing.
        preview->updatePreview();
        pages = preview->pageCount();
        return int(QDialog::Rejected);
    });
    RunComposing(62);
    EXPECT_EQ(pages, 2);
    EXPECT_EQ(rig.doc.GetScreens().GetPageWidth(), 400);
    EXPECT_EQ(rig.doc.GetScreens().GetPageHeight(), 600);
}

// A time field out of range in a cyclic script in run time: each tick's run ends with its journal
// line, and the run time stays up.
TEST_F(ScriptPrint, AFailingScriptLeavesTheRunTimeUp)
{
    TagProg script;
    script.SetName(QStringLiteral("zły czas"));
    script.SetParams(1, 0);
    // Month 13 is refused, unlike a day past the end of its month, which runs over into the next.
    script.AddStatement(PrintStatement(42, {2009, 13, 1, 0, 0, 0}));
    rig.doc.GetScripts().AddScript(script);
    ASSERT_EQ(rig.doc.StartRunTime(), 1);
    for (int i = 0; i < 3; ++i)
        rig.doc.Cycle();
    EXPECT_EQ(rig.doc.IsRunTime(), 1);
    // Counts whole lines equal to this text: three ticks give three. Statements are numbered from
    // 1 in the journal.
    EXPECT_EQ(rig.Journal().count(QStringLiteral(
                  "Skrypt \"zły czas\", instrukcja 1 (Utwórz czas): Błąd przy konwersji czasu. Funkcja: Utwórz czas")),
              3);
    rig.doc.StopRunTime();
}
