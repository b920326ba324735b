/*
 * Prints a small view to PDF files and reads them back, so the checks are made on the rectangles
 * and colours that reached the sheet. The tests run the view's print, preview and dialog commands,
 * then unpack the page streams into lists of fills and compare them with a mapping worked out from
 * the printer's page layout. Print sources placed in the view's slots write the calls they receive
 * into a list shared with the test. The output name has to move on before a further printout, or a
 * check for the file would find the previous one.
 */
#include "ViewTestElements.h"
#include "common/ScriptedPrompt.h"
#include "screens/CVitrel2View.h"
#include "screens/PaintLog.h"
#include "screens/PrintMapping.h"
#include "screens/PrintSource.h"
#include <QFile>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>
#include <memory>

namespace {
// COLORREF keeps red in the lowest byte, the order RGB() also builds in the reader below.
constexpr COLORREF kPrintRed = 0x0000FF;
// Read as a COLORREF this is red 0xEE, green 0xFF and blue 0xC0. The three differ, so channels
// swapped on the way through the PDF would show.
constexpr COLORREF kPrintBackground = 0xC0FFEE & 0xFFFFFF;

// What a PDF written by the printer holds: its pages, the page size in points, and per page the
// rectangles filled and their colours, in printer pixels of the printable area as the painter drew
// them, with the page's transformation to points.
struct PdfFill {
    COLORREF colour = 0;
    CRect rect;
};
struct PdfPage {
    std::vector<PdfFill> fills;
    QTransform toPoints;
};
struct PdfFile {
    bool exists = false;
    QSizeF mediaBox;
    std::vector<PdfPage> pages;
};

// PDF operands come before their operator, so numbers are gathered until a word arrives that uses
// them. For example "1 0 0 scn 20 20 5 5 re f" gives one red fill with the edges 20, 20, 25, 25.
// Operators not listed here are passed over together with their operands.
PdfPage ReadViewPdfContent(const QByteArray& content)
{
    PdfPage page;
    std::vector<double> numbers;
    COLORREF colour = 0;
    CRect rect;
    bool haveTransform = false;
    for (const QByteArray& token : content.simplified().split(' ')) {
        bool isNumber = false;
        const double value = token.toDouble(&isNumber);
        if (isNumber) {
            numbers.push_back(value);
            continue;
        }
        // Counts back from the newest number: n = 4 and i = 0 give the fourth from the end. At
        // least n numbers must be there, which each branch tests before calling it.
        auto last = [&](int n, int i) { return numbers[numbers.size() - n + i]; };
        // Only the first matrix of the page is kept. Later ones, which PDF would multiply onto it,
        // do not change toPoints.
        if (token == "cm" && numbers.size() >= 6 && !haveTransform) {
            page.toPoints = QTransform(last(6, 0), last(6, 1), last(6, 2), last(6, 3), last(6, 4), last(6, 5));
            haveTransform = true;
        } else if (token == "scn" && numbers.size() >= 3) {
            colour = RGB(qRound(last(3, 0) * 255), qRound(last(3, 1) * 255), qRound(last(3, 2) * 255));
        } else if (token == "re" && numbers.size() >= 4) {
            // The operands are x, y, width and height, while CRect takes edges, so the size is
            // added to the corner.
            const int x = qRound(last(4, 0)), y = qRound(last(4, 1));
            rect = CRect(x, y, x + qRound(last(4, 2)), y + qRound(last(4, 3)));
        } else if (token == "f") {
            // Pairs the colour set last with the rectangle set last. Neither is reset after a
            // fill, as a colour in PDF stays in force until it is changed.
            page.fills.push_back({colour, rect});
        }
        // Reached for every operator, known or not, so the operands of one are never taken for
        // those of the next.
        numbers.clear();
    }
    return page;
}

// A file that cannot be opened gives exists = false and no pages, so a test may count the pages of
// a printout that was never written.
PdfFile ReadViewPdf(const QString& path)
{
    PdfFile pdf;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return pdf;
    pdf.exists = true;
    const QByteArray data = file.readAll();
    const QRegularExpression mediaBox(QStringLiteral("/MediaBox \\[0 0 ([0-9.]+) ([0-9.]+)\\]"));
    // The first box found stands for the whole document. Latin-1 turns each byte into one
    // character, so the binary streams in the file do not disturb the search.
    if (const auto m = mediaBox.match(QString::fromLatin1(data)); m.hasMatch())
        pdf.mediaBox = QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble());
    // Each page's content is one deflated stream; qUncompress wants the size in front.
    for (int at = data.indexOf("stream\n"); at >= 0; at = data.indexOf("stream\n", at + 1)) {
        // The word that closes a stream also ends in "stream" and a line break; the three letters
        // before it tell the two apart.
        if (at >= 3 && data.mid(at - 3, 3) == "end")
            continue;
        const int start = at + 7;
        const int end = data.indexOf("\nendstream", start);
        QByteArray packed(4, '\0');
        // The size is an estimate of 1 MiB, since the unpacked length is not known here. It is
        // stored high byte first, as qUncompress reads it.
        qToBigEndian<quint32>(1u << 20, packed.data());
        packed += data.mid(start, end - start);
        // Each opening stream counts as a page, even one that unpacks to nothing, which gives a
        // page without fills.
        pdf.pages.push_back(ReadViewPdfContent(qUncompress(packed)));
    }
    return pdf;
}

// A window that prints its own pages through the view, noting what the view asks of it.
class NotingPrintSource : public PrintSource {
public:
    // The list is held by reference and must outlive the source. The optional flag is held by
    // pointer and read when a page is drawn, so the note tells its value at that moment.
    NotingPrintSource(QString name, int pages, QStringList& notes, const int* drawnToScreen = nullptr)
        : name_(std::move(name)), pages_(pages), notes_(notes), drawnToScreen_(drawnToScreen)
    {
    }
    // With -1 the count is unknown beforehand, and the view learns it only from the maxPage set in
    // BeginPrinting.
    int GetPageCount() const override { return countKnown ? pages_ : -1; }
    void BeginPrinting(QPaintDevice&, PrintInfo& info) override
    {
        notes_ << name_ + " begin";
        info.maxPage = pages_;
    }
    void PreparePrintPage(QPaintDevice&, PrintInfo& info) override
    {
        // PrintPage receives no page number, so it is kept here for it.
        page_ = info.curPage;
        // Ends the job past the last page: with three pages, page 4 turns continuePrinting off.
        info.continuePrinting = info.curPage <= pages_;
    }
    void PrintPage(Dc& dc) override
    {
        notes_ << QStringLiteral("%1 page %2%3").arg(name_).arg(page_).arg(drawnToScreen_ ? QStringLiteral(" on screen %1").arg(*drawnToScreen_) : QString());
        // The position tells the page: page 3 fills from x = 30 to 35, so pages swapped or
        // repeated in the PDF can be recognised.
        dc.FillSolidRect(CRect(10 * page_, 10, 10 * page_ + 5, 15), kPrintRed);
    }
    void EndPrinting() override { notes_ << name_ + " end"; }

    bool countKnown = false;

private:
    QString name_;
    int pages_;
    int page_ = 0;
    QStringList& notes_;
    const int* drawnToScreen_;
};
}

// A view of 200 x 150 with one red swatch, printing on an A4 PDF at 300 dpi with 10 mm margins.
class ViewPrintTest : public ::testing::Test {
protected:
    TestUi ui;
    // The view takes over the document, and doc goes on pointing at it. The printer stays with the
    // fixture, and the view gets only its address.
    void SetUp() override
    {
        view = std::make_unique<CVitrel2View>();
        view->resize(200, 150);
        auto document = std::make_unique<ViewTestDocument>();
        doc = document.get();
        doc->background = kPrintBackground;
        view->SetDocument(std::move(document));
        swatch = doc->Add(CRect(10, 20, 40, 60), &red);
        printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        // A fixed 300 dpi makes half an inch exactly 150 pixels, the margin the tests expect.
        printer->setResolution(300);
        printer->setPageSize(QPageSize(QPageSize::A4));
        printer->setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
        printer->setOutputFileName(PdfPath());
        view->SetPrinter(printer.get());
        view->OnUpdate(CVitrel2View::HINT_PELNY);
        view->UpdateCanvas();
    }

    QString PdfPath() const { return dir.filePath(QStringLiteral("wydruk%1.pdf").arg(printouts)); }
    // The next printout goes to a file of its own.
    void NextFile() { printer->setOutputFileName(dir.filePath(QStringLiteral("wydruk%1.pdf").arg(++printouts))); }
    // The mapping of a screen print on this printer, worked out here from the page layout.
    PrintMapping Expected(int width, int height) const
    {
        const int dpi = 300;
        const QRect printable = printer->pageLayout().paintRectPixels(dpi);
        PrintMapping m;
        // Half an inch on either side takes dpi pixels off each dimension, and the smaller ratio
        // fits both. For a printable area of 2245 x 3274 and a 200 x 150 window, 1945 / 200 =
        // 9.725 is below 2974 / 150, so the width decides.
        m.scale = std::min(double(printable.width() - dpi) / width, double(printable.height() - dpi) / height);
        m.marginX = dpi / 2;
        m.marginY = dpi / 2;
        return m;
    }

    // Declared first and so destroyed last, once the view and the printer are gone.
    QTemporaryDir dir;
    int printouts = 0;
    // The swatch is given the address of this colour, so it has to outlive the view; being
    // declared before it ensures that.
    COLORREF red = kPrintRed;
    std::unique_ptr<CVitrel2View> view;
    ViewTestDocument* doc = nullptr;
    ViewSwatch* swatch = nullptr;
    std::unique_ptr<QPrinter> printer;
};

TEST(PrintMappingTest, FitsTheClientAreaIntoThePageLessAnInchKeepingItsShape)
{
    const PrinterMetrics a4{2245, 3274, 300, 300};
    // In the uneven case each axis loses its own inch: 1800 / 100 = 18 across and 1400 / 100 = 14
    // down, so the height decides and the margins are 100 and 50.
    const struct {
        const char* name;
        PrinterMetrics printer;
        int width, height;
        double scale;
    } cases[] = {
        {"width decides", a4, 200, 150, (2245 - 300) / 200.0},
        {"height decides", a4, 200, 600, (3274 - 300) / 600.0},
        {"uneven resolution", {2000, 1500, 200, 100}, 100, 100, (1500 - 100) / 100.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto screen = PrintMapping::ForScreen(c.printer, c.width, c.height);
        ASSERT_TRUE(screen);
        EXPECT_DOUBLE_EQ(screen->scale, c.scale);
        EXPECT_EQ(screen->marginX, c.printer.logPixelsX / 2);
        EXPECT_EQ(screen->marginY, c.printer.logPixelsY / 2);
        // A print page: the same fit a whole inch from the top.
        const auto page = PrintMapping::ForPage(c.printer, c.width, c.height);
        ASSERT_TRUE(page);
        EXPECT_DOUBLE_EQ(page->scale, c.scale);
        EXPECT_EQ(page->marginY, c.printer.logPixelsY);
    }
    const auto fit = PrintMapping::ForScreen(a4, 200, 150);
    // Edges are cut to whole pixels before the margin is added. At a scale of 9.725 the left edge
    // 10 becomes 97.25, so 97 + 150 = 247, and the bottom edge 60 becomes 583.5, so 583 + 150 =
    // 733.
    EXPECT_EQ(fit->Map(CRect(10, 20, 40, 60)), CRect(int(10 * fit->scale) + 150, int(20 * fit->scale) + 150,
                                                      int(40 * fit->scale) + 150, int(60 * fit->scale) + 150));
    // A length is cut in the same way but gets no margin: 3 becomes 29.
    EXPECT_EQ(fit->Scale(3), int(3 * fit->scale));

    // Nothing to divide by, or no room left for the margins: no mapping.
    EXPECT_FALSE(PrintMapping::ForScreen(a4, 0, 150));
    EXPECT_FALSE(PrintMapping::ForScreen(a4, 200, 0));
    EXPECT_FALSE(PrintMapping::ForPage(a4, 365, 0));
    // At 300 dpi the margins use up the whole width, 300 - 300 = 0.
    EXPECT_FALSE(PrintMapping::ForScreen({300, 3274, 300, 300}, 200, 150));
}

TEST_F(ViewPrintTest, TheScreenLandsOnThePageScaledAndHalfAnInchIn)
{
    // The first half relies on this default; the second half switches it off.
    EXPECT_EQ(view->IsPrintWithoutBackground(), 1);
    ASSERT_TRUE(view->OnFilePrintDirect());

    const PdfFile pdf = ReadViewPdf(PdfPath());
    ASSERT_TRUE(pdf.exists);
    // A4 is 210 x 297 mm, about 595 x 842 points at 72 to the inch.
    EXPECT_NEAR(pdf.mediaBox.width(), 595, 1);
    EXPECT_NEAR(pdf.mediaBox.height(), 842, 1);
    ASSERT_EQ(pdf.pages.size(), 1u);
    const PrintMapping expected = Expected(200, 150);
    EXPECT_DOUBLE_EQ(doc->scale, expected.scale);
    EXPECT_EQ(doc->marginX, 150);
    EXPECT_EQ(doc->marginY, 150);

    // Without the background only the element is filled, at its mapped rectangle.
    const PdfPage& page = pdf.pages[0];
    ASSERT_EQ(page.fills.size(), 1u);
    EXPECT_EQ(page.fills[0].colour, kPrintRed);
    const CRect mapped = expected.Map(CRect(10, 20, 40, 60));
    EXPECT_EQ(page.fills[0].rect, mapped);
    // On the sheet: the printable area starts at the 10 mm margin, and 300 dpi pixels are 0.24 pt.
    const QPointF corner = page.toPoints.map(QPointF(mapped.left, mapped.top));
    const double margin = 10 / 25.4 * 72;
    EXPECT_NEAR(corner.x(), margin + mapped.left * 0.24, 0.5);
    // PDF measures y upwards from the bottom edge, so the distance from the top is the page height
    // less y.
    EXPECT_NEAR(pdf.mediaBox.height() - corner.y(), margin + mapped.top * 0.24, 0.5);

    // With the background: the client area is scaled exactly as the elements are, and lies under them.
    NextFile();
    view->SetPrintWithoutBackground(0);
    ASSERT_TRUE(view->OnFilePrintDirect());
    const PdfFile withBackground = ReadViewPdf(PdfPath());
    ASSERT_EQ(withBackground.pages.size(), 1u);
    const std::vector<PdfFill>& fills = withBackground.pages[0].fills;
    ASSERT_EQ(fills.size(), 2u);
    EXPECT_EQ(fills[0].colour, kPrintBackground);
    EXPECT_EQ(fills[0].rect, expected.Map(CRect(0, 0, 200, 150)));
    EXPECT_EQ(fills[1].rect, mapped);
}

TEST_F(ViewPrintTest, APrintAfterAPeriodicRefreshDrawsEveryElementWithTheScaleOfThisPrint)
{
    view->OnModeChanged(1);
    view->OnUpdate(CVitrel2View::HINT_ODSWIEZ);
    // Cleared after the refresh, so the list holds only what the print draws. The print has to
    // bring its own hint and not reuse that of the last update.
    swatch->drawnHints.clear();
    ASSERT_TRUE(view->OnFilePrintDirect());
    EXPECT_EQ(swatch->drawnHints, std::vector<int>{CVitrel2View::HINT_PELNY});
    EXPECT_DOUBLE_EQ(doc->scale, Expected(200, 150).scale);

    NextFile();
    // Twice the width halves the scale, so one left over from the first print would be noticed.
    view->resize(400, 150);
    ASSERT_TRUE(view->OnFilePrintDirect());
    EXPECT_DOUBLE_EQ(doc->scale, Expected(400, 150).scale);
    EXPECT_EQ(ReadViewPdf(PdfPath()).pages.at(0).fills.at(0).rect, Expected(400, 150).Map(CRect(10, 20, 40, 60)));
}

TEST_F(ViewPrintTest, TheLiveViewGoesOnAfterAPrintAndAPreview)
{
    const struct {
        const char* name;
        std::function<void()> print;
    } cases[] = {
        {"print", [&] { view->OnFilePrintDirect(); }},
        {"preview", [&] {
             // Has to be in place before the preview opens its dialog. Updating the preview makes
             // it draw its pages at once, and the dialog is then closed by the returned answer.
             ui.OnModal([](QDialog& dialog) {
                 dialog.findChild<QPrintPreviewWidget*>()->updatePreview();
                 return int(QDialog::Rejected);
             });
             view->OnFilePrintPreview();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NextFile();
        view->OnModeChanged(1);
        view->UpdateCanvas();
        QStringList notes;
        // The page's note picks up the document's own flag, which shows whether drawing to the
        // screen was off at that moment.
        NotingPrintSource pages(QStringLiteral("strony"), 1, notes, &doc->drawingToScreen);
        view->SetPrintSource(CVitrel2View::PrintPages, &pages);
        c.print();
        // While the page was drawn the views were not refreshed; now they are again, and the next
        // paint on the screen is complete.
        EXPECT_TRUE(notes.contains(QStringLiteral("strony page 1 on screen 0")));
        EXPECT_EQ(doc->drawingToScreen, 1);
        EXPECT_EQ(view->GetInvalidRegion(), QRegion(view->rect()));
        PaintLog log;
        view->SetPaintLog(&log);
        view->UpdateCanvas();
        // The log lives only for this round of the loop, so the view must let go of it before it
        // is destroyed.
        view->SetPaintLog(nullptr);
        ASSERT_EQ(log.Paints().size(), 1u);
        EXPECT_TRUE(log.Paints()[0].complete);
        EXPECT_EQ(view->GetPrintSource(CVitrel2View::PrintPages), nullptr);
    }
}

TEST_F(ViewPrintTest, AWindowOfNoSizeIsNotPrinted)
{
    for (const QSize size : {QSize(0, 150), QSize(200, 0)}) {
        SCOPED_TRACE(size.width());
        NextFile();
        view->resize(size);
        // A mark: a print that got as far as drawing would put its own scale here.
        doc->scale = 0;
        ScriptedPrompt prompt;
        EXPECT_FALSE(view->OnFilePrintDirect());
        EXPECT_FALSE(view->OnFilePrintPreview());
        // Two messages, one from the direct print and one from the preview.
        EXPECT_EQ(prompt.Texts(), QStringList(2, QStringLiteral("Nie mogę drukować planszy: okno planszy nie ma rozmiaru")));
        PrintInfo info;
        // PrintDocument refuses by itself too, so a caller that bypasses the menu commands also
        // gets 0 pages.
        EXPECT_EQ(view->PrintDocument(*printer, info), 0);
        EXPECT_FALSE(QFile::exists(PdfPath()));
        EXPECT_EQ(doc->scale, 0);
    }
    // A source prints its own pages whatever the size of the window.
    QStringList notes;
    // The view is still 200 x 0 here, left so by the last round of the loop.
    NotingPrintSource alarms(QStringLiteral("alarmy"), 1, notes);
    view->SetPrintSource(CVitrel2View::PrintAlarmWindow, &alarms);
    EXPECT_TRUE(view->OnFilePrintDirect());
    EXPECT_EQ(ReadViewPdf(PdfPath()).pages.size(), 1u);
}

TEST_F(ViewPrintTest, APrinterThatCannotBeOpenedIsReported)
{
    // The folders in this path are not there, so the printer cannot create its file.
    printer->setOutputFileName(dir.filePath(QStringLiteral("brak/katalogu/wydruk.pdf")));
    QStringList notes;
    NotingPrintSource alarms(QStringLiteral("alarmy"), 1, notes);
    view->SetPrintSource(CVitrel2View::PrintAlarmWindow, &alarms);
    ScriptedPrompt prompt;
    EXPECT_FALSE(view->OnFilePrintDirect());
    EXPECT_EQ(prompt.Texts(), QStringList{"Nie mogę rozpocząć drukowania na wybranej drukarce"});
    // The source is told of the beginning before the printer is opened, and of the end even when
    // opening fails, so what it prepares in the one it can release in the other.
    EXPECT_EQ(notes, (QStringList{"alarmy begin", "alarmy end"}));
    EXPECT_EQ(view->GetPrintSource(CVitrel2View::PrintAlarmWindow), nullptr);
}

TEST_F(ViewPrintTest, TheScreenIsOnePageSoARangeAfterItPrintsNothing)
{
    // A range of 0 to 0 means that none was chosen. 1 to 5 is cut to the single page, and 2 to 5
    // starts after it.
    const struct {
        int from, to;
        size_t pages;
    } cases[] = {{0, 0, 1}, {1, 5, 1}, {2, 5, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        NextFile();
        PrintInfo info;
        view->OnPreparePrinting(info);
        EXPECT_EQ(info.maxPage, PrintInfo::kNoLastPage);
        info.fromPage = c.from;
        info.toPage = c.to;
        EXPECT_EQ(size_t(view->PrintDocument(*printer, info)), c.pages);
        // The last page is open until PrintDocument runs and is 1 afterwards, even when the range
        // left nothing to print.
        EXPECT_EQ(info.maxPage, 1);
        EXPECT_EQ(ReadViewPdf(PdfPath()).pages.size(), c.pages);
        EXPECT_EQ(QFile::exists(PdfPath()), c.pages > 0);
    }
    // The range chosen in the print dialog.
    NextFile();
    // Sets the range on the printer, as a user's choice in the dialog would, and accepts. The
    // print still answers false, because page 2 does not exist.
    ui.OnModal([this](QDialog& dialog) {
        auto& print = dynamic_cast<QPrintDialog&>(dialog);
        EXPECT_EQ(print.minPage(), 1);
        EXPECT_EQ(print.maxPage(), PrintInfo::kNoLastPage);
        printer->setPrintRange(QPrinter::PageRange);
        printer->setFromTo(2, 2);
        return int(QDialog::Accepted);
    });
    EXPECT_FALSE(view->OnFilePrint());
    EXPECT_FALSE(QFile::exists(PdfPath()));
}

TEST_F(ViewPrintTest, TheFirstSourceSetPrintsItsPagesAndEverySlotIsEmptiedAfter)
{
    QStringList notes;
    NotingPrintSource archive(QStringLiteral("archiwum"), 3, notes);
    NotingPrintSource alarms(QStringLiteral("alarmy"), 1, notes);
    // The slot decides, not the order of the calls: the alarms are set first here, yet the archive
    // prints.
    view->SetPrintSource(CVitrel2View::PrintAlarmWindow, &alarms);
    view->SetPrintSource(CVitrel2View::PrintArchiveViewer, &archive);
    swatch->drawnHints.clear();
    ASSERT_TRUE(view->OnFilePrintDirect());
    // The source that was passed over gets an end without a beginning, so EndPrinting has to cope
    // with that.
    EXPECT_EQ(notes, (QStringList{"archiwum begin", "archiwum page 1", "archiwum page 2", "archiwum page 3",
                                  "archiwum end", "alarmy end"}));
    EXPECT_TRUE(swatch->drawnHints.empty());
    const PdfFile pdf = ReadViewPdf(PdfPath());
    ASSERT_EQ(pdf.pages.size(), 3u);
    EXPECT_EQ(pdf.pages[2].fills.at(0).rect, CRect(30, 10, 35, 15));
    for (int slot = 0; slot < CVitrel2View::PrintSlotCount; ++slot)
        EXPECT_EQ(view->GetPrintSource(CVitrel2View::PrintSlot(slot)), nullptr);

    // The next print from the menu is the screen's again.
    NextFile();
    ASSERT_TRUE(view->OnFilePrintDirect());
    EXPECT_EQ(ReadViewPdf(PdfPath()).pages.size(), 1u);
    // One entry for two prints: the elements were not drawn while the archive printed.
    EXPECT_EQ(swatch->drawnHints, std::vector<int>{CVitrel2View::HINT_PELNY});
}

TEST_F(ViewPrintTest, PrintPagesOfferTheirCountAndACancelledPrintStillEmptiesTheSlots)
{
    QStringList notes;
    NotingPrintSource pages(QStringLiteral("strony"), 2, notes);
    pages.countKnown = true;
    // Stays -1 if the dialog never opens.
    int offered = -1;
    ui.OnModal([&](QDialog& dialog) {
        offered = dynamic_cast<QPrintDialog&>(dialog).maxPage();
        return int(QDialog::Rejected);
    });
    view->SetPrintSource(CVitrel2View::PrintPages, &pages);
    EXPECT_FALSE(view->OnFilePrint());
    EXPECT_EQ(offered, 2);
    // A cancelled dialog gives an end alone, since printing never began.
    EXPECT_EQ(notes, QStringList{"strony end"});
    EXPECT_EQ(view->GetPrintSource(CVitrel2View::PrintPages), nullptr);
    EXPECT_FALSE(QFile::exists(PdfPath()));

    // No pages composed: nothing is printed.
    notes.clear();
    NotingPrintSource none(QStringLiteral("puste"), 0, notes);
    none.countKnown = true;
    view->SetPrintSource(CVitrel2View::PrintPages, &none);
    EXPECT_FALSE(view->OnFilePrintDirect());
    // A known count of 0 still runs through beginning and end, but no page is drawn and no file
    // appears.
    EXPECT_EQ(notes, (QStringList{"puste begin", "puste end"}));
    EXPECT_FALSE(QFile::exists(PdfPath()));
}

TEST_F(ViewPrintTest, ThePreviewShowsThePagesAndGivesTheBarsOfTheModeBack)
{
    int pagesShown = -1;
    ui.OnModal([&](QDialog& dialog) {
        auto* preview = dialog.findChild<QPrintPreviewWidget*>();
        // The pages are counted from the last rendering, so the preview is drawn before the count
        // is read.
        preview->updatePreview();
        pagesShown = preview->pageCount();
        return int(QDialog::Rejected);
    });
    std::vector<int> barsFor;
    view->SetEndPreviewHook([&](int runTime) { barsFor.push_back(runTime); });
    view->OnModeChanged(1);
    EXPECT_TRUE(view->OnFilePrintPreview());
    EXPECT_EQ(pagesShown, 1);
    // The hook runs once and receives the mode set above, not a fixed value.
    EXPECT_EQ(barsFor, std::vector<int>{1});
    // A preview writes no file.
    EXPECT_FALSE(QFile::exists(PdfPath()));
}
