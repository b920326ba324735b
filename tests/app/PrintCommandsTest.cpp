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
    PrintCommandsBlock* NewInstance() override { return new PrintCommandsBlock(GetRect()); }
    void Draw(Dc* dc, int) override
    {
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
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setResolution(300);
        printer.setOutputFileName(dir.filePath(QStringLiteral("plansza.pdf")));
        PrintCommands::Register(*frame, doc, printer);
        view = frame->GetView();
        view->resize(200, 150);
        doc.AddElement(new PrintCommandsBlock(CRect(10, 20, 40, 60)));
    }
    void TearDown() override
    {
        frame.reset();
    }
    COLORREF Pixel(int x, int y) const { return Dc::FromQColor(view->Canvas().pixelColor(x, y)); }
};

}

TEST_F(PrintCommandsTest, DrukBezTlaTogglesAndShowsItsCheckMark)
{
    for (int id : {ID_FILE_PRINT, ID_FILE_PRINT_DIRECT, ID_FILE_PRINT_PREVIEW, ID_PRINT_NO_BACKGROUND})
        EXPECT_TRUE(frame->IsCommandEnabled(id)) << id;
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
    defaults.gridStepX = 10;
    defaults.gridStepY = 10;
    for (int runTime : {0, 1}) {
        SCOPED_TRACE(runTime);
        view->OnModeChanged(runTime);
        view->UpdateCanvas();
        EXPECT_EQ(Pixel(20, 30), 0x0000FFu);   // over the grid line x = 20
        EXPECT_EQ(Pixel(50, 5), runTime ? 0xC0C0C0u : 0x808080u);
        EXPECT_EQ(Pixel(55, 5), 0xC0C0C0u);
    }
}

TEST_F(PrintCommandsTest, PrintFromTheMenuSetsTheDocumentsMappingAndTheCycleGoesOn)
{
    EXPECT_TRUE(frame->OnCommand(ID_FILE_PRINT_DIRECT));
    EXPECT_TRUE(QFile::exists(printer.outputFileName()));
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
    frame->RunTimeToolBar()->hide();
    frame->MainToolBar()->show();
    int pages = -1;
    ui.OnModal([&](QDialog& dialog) {
        auto* preview = dialog.findChild<QPrintPreviewWidget*>();
        preview->updatePreview();
        pages = preview->pageCount();
        return int(QDialog::Rejected);
    });
    EXPECT_TRUE(frame->OnCommand(ID_FILE_PRINT_PREVIEW));
    EXPECT_EQ(pages, 1);
    EXPECT_FALSE(frame->RunTimeToolBar()->isHidden());
    EXPECT_TRUE(frame->MainToolBar()->isHidden());
    doc.SetRunTimeFlag(0);
}

TEST_F(PrintCommandsTest, TheAlarmWindowPrintsItsHistoryThroughTheView)
{
    TpAlarmy& alarms = doc.GetAlarms();
    alarms.SetPath(dir.filePath(QStringLiteral("p.v2p")));
    QDir().mkpath(dir.filePath(QStringLiteral("ALARMY")));
    QFile history(alarms.HistoryPath());
    ASSERT_TRUE(history.open(QIODevice::WriteOnly));
    for (int i = 0; i < 91; ++i)
        history.write(QByteArray("A    16-12-2026 10:30:00  p = ") + QByteArray::number(i) + "  Za du\xBF" "o\n");
    history.close();
    XAlrWindow window(alarms, frame.get());
    window.OnSwitchMode();
    int lastPage = -1;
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
    EXPECT_EQ(pdf.readAll().count("/Type /Page\n"), 3);
    EXPECT_EQ(view->GetPrintSource(CVitrel2View::PrintAlarmWindow), nullptr);
}
