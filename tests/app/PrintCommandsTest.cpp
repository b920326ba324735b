/*
 * Prints from a real main frame into a PDF file and checks the pages, the picture and the state
 * left behind. The fixture builds document, frame and view, registers the print commands on a 300
 * dpi PDF printer and puts one red element on the screen. Tests then send menu commands or click a
 * window's print button, while a hook on modal dialogs supplies the answers a user would give.
 * Output is judged by counting pages in the PDF, and the drawing by reading pixels of the view's
 * canvas.
 */
#include "common/RunTimeWindowAnswers.h"
#include "common/TestUi.h"
#include "app/CMainFrame.h"
#include "app/CVitrel2Doc.h"
#include "app/MenuIds.h"
#include "app/PrintCommands.h"
#include "app/TpDefault.h"
#include "core/ElementList.h"
#include "platform/Dc.h"
#include "screens/CVitrel2View.h"
#include "screens/Tav_ObrElem.h"
#include "history/TpAlarmy.h"
#include "history/ui/XAlrWindow.h"
#include "history/Tav_RapLn.h"
#include "history/Tav_Raport.h"
#include "history/TpRaporty.h"
#include "history/ui/XRapRT.h"
#include <QComboBox>
#include <QListWidget>
#include <QSpinBox>
#include <QDir>
#include <QPrintDialog>
#include <QPushButton>
#include <QFile>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTemporaryDir>
#include <QToolBar>
#include <gtest/gtest.h>

using namespace Cmd;

namespace {

// A red block, as any element of the current screen draws.
class PrintCommandsBlock : public Tav_ObrElem {
public:
    explicit PrintCommandsBlock(const CRect& rect) : Tav_ObrElem(ELEM_PROSTOKAT) { SetRect(rect); }
    // Hands back a new object with the same rectangle; the rectangle is the block's only state of
    // its own.
    PrintCommandsBlock* NewInstance() override { return new PrintCommandsBlock(GetRect()); }
    void Draw(Dc* dc, int) override
    {
        // A null context is tolerated and draws nothing. The colour is a COLORREF with red in the
        // low byte, so 0x0000FF is red.
        if (dc)
            dc->FillSolidRect(GetRect(), 0x0000FF);
    }
};

// A frame made as start-up makes it, with the print commands registered on a PDF printer.
struct PrintCommandsTest : ::testing::Test {
    RunTimeWindowAnswers windows;
    TestUi ui;
    QTemporaryDir dir;
    CVitrel2Doc doc;
    std::unique_ptr<CMainFrame> frame;
    QPrinter printer{QPrinter::HighResolution};
    CVitrel2View* view = nullptr;

    void SetUp() override
    {
        ASSERT_EQ(doc.OnNewDocument(), 1);
        frame = std::make_unique<CMainFrame>(&doc);
        ASSERT_EQ(frame->OnCreate(), 0);
        frame->InstallMenu(frame->LoadMenu(IDR_MAINFRAME), 0);
        // A PDF in the temporary folder takes the place of a device, so tests can open the result.
        // At 300 dpi an inch is 300 units, which the mapping test relies on.
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setResolution(300);
        printer.setOutputFileName(dir.filePath(QStringLiteral("plansza.pdf")));
        PrintCommands::Register(*frame, doc, printer);
        view = frame->GetView();
        // Large enough for the pixels the tests read, the furthest being x = 55 and y = 30.
        view->resize(200, 150);
        doc.AddElement(new PrintCommandsBlock(CRect(10, 20, 40, 60)));
    }
    void TearDown() override
    {
        // Destroys the frame while the printer still exists. Members go in reverse order of
        // declaration, so without this the printer would go first although the commands registered
        // on the frame work with it.
        frame.reset();
    }
    // Reads the view's canvas as a COLORREF, so that results compare directly with the colours
    // given to the drawing code.
    COLORREF Pixel(int x, int y) const { return Dc::FromQColor(view->Canvas().pixelColor(x, y)); }
};

}

TEST_F(PrintCommandsTest, DrukBezTlaTogglesAndShowsItsCheckMark)
{
    for (int id : {ID_FILE_PRINT, ID_FILE_PRINT_DIRECT, ID_FILE_PRINT_PREVIEW, ID_PRINT_NO_BACKGROUND})
        EXPECT_TRUE(frame->IsCommandEnabled(id)) << id;
    // Printing without the background is on from the start, so the first command switches it off
    // and the second brings it back.
    EXPECT_TRUE(frame->IsCommandChecked(ID_PRINT_NO_BACKGROUND));
    EXPECT_TRUE(frame->OnCommand(ID_PRINT_NO_BACKGROUND));
    EXPECT_FALSE(frame->IsCommandChecked(ID_PRINT_NO_BACKGROUND));
    EXPECT_EQ(view->IsPrintWithoutBackground(), 0);
    EXPECT_TRUE(frame->OnCommand(ID_PRINT_NO_BACKGROUND));
    EXPECT_TRUE(frame->IsCommandChecked(ID_PRINT_NO_BACKGROUND));
}

TEST_F(PrintCommandsTest, TheViewShowsTheCurrentScreenWithTheGridOfTheDefaultsInTheEditor)
{
    TpDefault& defaults = doc.GetDefaults();
    defaults.gridVisible = 1;
    defaults.gridType = 0;
    defaults.gridColour = 0x808080;
    // With steps of 10, x = 50 is on a vertical line while x = 55 and y = 5 are on none. Pixel
    // (50, 5) therefore shows the grid and (55, 5) the bare background.
    defaults.gridStepX = 10;
    defaults.gridStepY = 10;
    for (int runTime : {0, 1}) {
        SCOPED_TRACE(runTime);
        view->OnModeChanged(runTime);
        // Redraws the canvas after the mode change; the pixels are read from the canvas, not from
        // the screen.
        view->UpdateCanvas();
        EXPECT_EQ(Pixel(20, 30), 0x0000FFu);   // over the grid line x = 20
        // The grid belongs to the editor: in run time (1) the same pixel has the background
        // colour. The block covers its grid line in both modes.
        EXPECT_EQ(Pixel(50, 5), runTime ? 0xC0C0C0u : 0x808080u);
        EXPECT_EQ(Pixel(55, 5), 0xC0C0C0u);
    }
}

TEST_F(PrintCommandsTest, PrintFromTheMenuSetsTheDocumentsMappingAndTheCycleGoesOn)
{
    EXPECT_TRUE(frame->OnCommand(ID_FILE_PRINT_DIRECT));
    EXPECT_TRUE(QFile::exists(printer.outputFileName()));
    // Printing has to hand the document back to screen drawing, or the next cycle would go on
    // drawing for the printer.
    EXPECT_EQ(doc.IsDrawingToScreen(), 1);
    int x = 10, y = 20;
    doc.ScaleForPrint(x, y);
    // The frame laid the view out before printing: the scale is that of its client area now.
    const double scale = std::min(double(printer.width() - 300) / view->width(),
                                  double(printer.height() - 300) / view->height());
    EXPECT_EQ(x, int(10 * scale) + 150);
    EXPECT_EQ(y, int(20 * scale) + 150);
}

TEST_F(PrintCommandsTest, AfterThePreviewTheBarsOfTheModeShowAgain)
{
    doc.SetRunTimeFlag(1);
    doc.SetMenusForMode();
    // The bars are put in the wrong state for run time on purpose, so the checks at the end pass
    // only if closing the preview sets them again.
    frame->RunTimeToolBar()->hide();
    frame->MainToolBar()->show();
    int pages = -1;
    // Runs when the preview opens. The pages are laid out before they are counted, and Rejected
    // closes the dialog without printing. If no preview came up, the count would stay -1.
    ui.OnModal([&](QDialog& dialog) {
        auto* preview = dialog.findChild<QPrintPreviewWidget*>();
        preview->updatePreview();
        pages = preview->pageCount();
        return int(QDialog::Rejected);
    });
    EXPECT_TRUE(frame->OnCommand(ID_FILE_PRINT_PREVIEW));
    EXPECT_EQ(pages, 1);
    // isHidden() reads the bar's own flag, so the result does not depend on whether the frame
    // itself is on the screen.
    EXPECT_FALSE(frame->RunTimeToolBar()->isHidden());
    EXPECT_TRUE(frame->MainToolBar()->isHidden());
    doc.SetRunTimeFlag(0);
}

TEST_F(PrintCommandsTest, TheAlarmWindowPrintsItsHistoryThroughTheView)
{
    TpAlarmy& alarms = doc.GetAlarms();
    alarms.SetPath(dir.filePath(QStringLiteral("p.v2p")));
    // Opening a QFile for writing does not create folders, so the history's folder has to be there
    // first.
    QDir().mkpath(dir.filePath(QStringLiteral("ALARMY")));
    QFile history(alarms.HistoryPath());
    ASSERT_TRUE(history.open(QIODevice::WriteOnly));
    // Three pages are expected for these 91 lines, so a page takes at most 45 of them: two full
    // pages of 45 leave the 91st for a third.
    for (int i = 0; i < 91; ++i)
        history.write(QByteArray("A    16-12-2026 10:30:00  p = ") + QByteArray::number(i) + "  Za du\xBF" "o\n");
    history.close();
    XAlrWindow window(alarms, frame.get());
    window.OnSwitchMode();
    int lastPage = -1;
    // Accepts whatever dialog appears but reads the page limit only from a print dialog; -1 would
    // mean that none was shown.
    ui.OnModal([&](QDialog& dialog) {
        if (auto* print = dynamic_cast<QPrintDialog*>(&dialog))
            lastPage = print->maxPage();
        return int(QDialog::Accepted);
    });
    window.PrintButton()->click();
    EXPECT_EQ(lastPage, PrintInfo::kNoLastPage);   // told only when printing begins
    EXPECT_EQ(window.Printout().PageCount(), 3);
    QFile pdf(dir.filePath(QStringLiteral("plansza.pdf")));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    // The line break in the pattern matters: without it the count would also take in the "/Type
    // /Pages" node of the page tree.
    EXPECT_EQ(pdf.readAll().count("/Type /Page\n"), 3);
    // The view must let go of the window's printout once printing is over, because the window is a
    // local that is destroyed before the frame and its view.
    EXPECT_EQ(view->GetPrintSource(CVitrel2View::PrintAlarmWindow), nullptr);
}

// The report window prints the lines it shows through the view, 46 a page: a report of 47 lines on
// two pages, a window that shows nothing on one empty page.
TEST_F(PrintCommandsTest, TheReportWindowPrintsItsTextThroughTheView)
{
    TpRaporty& reports = doc.GetReports();
    reports.SetPath(dir.filePath(QStringLiteral("p.v2p")));
    // The folder is built from the date without leading zeros, and the file in it carries the
    // report's name. Day, month and year set in the window below must match it.
    const QString day = dir.filePath(QStringLiteral("RAPORTY/ROK_2026/MSC_3/DZN_9"));
    QDir().mkpath(day);
    QFile text(day + QStringLiteral("/Dobowy.rap"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    for (int i = 0; i < 47; ++i)
        text.write(QByteArray("Linia ") + QByteArray::number(i) + "\n");
    text.close();
    Tav_Raport report;
    report.SetName(QStringLiteral("Dobowy"));
    ASSERT_EQ(reports.AddReport(report), 1);
    ui.OnModal([](QDialog&) { return int(QDialog::Accepted); });
    // Opens the file anew at each call, since every print writes the same PDF again; -1 means it
    // could not be opened.
    const auto pdfPages = [&] {
        QFile pdf(dir.filePath(QStringLiteral("plansza.pdf")));
        return pdf.open(QIODevice::ReadOnly) ? int(pdf.readAll().count("/Type /Page\n")) : -1;
    };

    XRapRT window(reports, frame.get());
    // Printed before a report is fetched, for the case of a window with no text.
    window.PrintButton()->click();
    EXPECT_EQ(pdfPages(), 1);
    window.Report()->setCurrentIndex(0);
    window.Day()->setValue(9);
    window.Month()->setValue(3);
    window.Year()->setValue(2026);
    window.FetchButton()->click();
    // One line more than a page of 46 holds, so the 47th needs a second page.
    ASSERT_EQ(window.Text()->count(), 47);
    window.PrintButton()->click();
    EXPECT_EQ(window.Printout().PageCount(), 2);
    // Two rather than three: the second print replaces the single empty page of the first.
    EXPECT_EQ(pdfPages(), 2);
    EXPECT_EQ(view->GetPrintSource(CVitrel2View::PrintReportWindow), nullptr);
}
