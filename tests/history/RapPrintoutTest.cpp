/*
 * Checks how a list of text lines is split into printed pages, first through the drawing log and
 * then through a PDF file. The first test plays the print loop by hand: after BeginPrinting,
 * PreparePrintPage tells for each page whether to go on before PrintPage draws it. The texts
 * logged on all pages are joined and compared with the input, so a lost, repeated or reordered
 * line fails.
 */
#include "PdfPages.h"
#include "history/RapPrintout.h"
#include "platform/Dc.h"
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QStringList NumberedLines(int count)
{
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines << QStringLiteral("Linia %1").arg(i);
    return lines;
}

// Prints the lines into a PDF file; the number of pages it holds.
int PrintedPdfPages(const QStringList& lines, const QString& path)
{
    RapPrintout printout([&] { return lines; });
    return PrintToPdfPages(printout, path);
}

}   // namespace

// 46 lines a page from half an inch down, one inch in, 1.5 lines apart, every line exactly once;
// a window with no lines prints one empty page.
TEST(RapPrintout, FortySixLinesAPage)
{
    struct Case {
        int lines, pages, lastPageLines;
    };
    // The counts sit on both sides of a page break: 93 is 2 * 46 + 1, so a third page holds one
    // line.
    for (const Case c : { Case { 0, 1, 0 }, Case { 1, 1, 1 }, Case { 46, 1, 46 }, Case { 47, 2, 1 }, Case { 93, 3, 1 } }) {
        SCOPED_TRACE(c.lines);
        const QStringList lines = NumberedLines(c.lines);
        RapPrintout printout([&] { return lines; });
        QImage page(850, 1100, QImage::Format_RGB32);
        PrintInfo info;
        printout.BeginPrinting(page, info);
        EXPECT_EQ(info.maxPage, c.pages);
        QStringList printed;
        int pages = 0;
        // The bound only stops a printout that never ends; the largest case needs three pages.
        for (int p = 1; p < 10; ++p) {
            info.curPage = p;
            printout.PreparePrintPage(page, info);
            if (!info.continuePrinting)
                break;
            ++pages;
            QStringList log;
            Dc dc(&page, true);
            dc.SetLog(&log);
            printout.PrintPage(dc);
            const QStringList texts = log.filter(QStringLiteral("TextOut("));
            EXPECT_LE(texts.size(), RapPrintout::kLinesPerPage);
            if (p == c.pages)
                EXPECT_EQ(texts.size(), c.lastPageLines);
            if (!texts.isEmpty()) {
                // At 96 units an inch, 96 is one inch in and 48 half an inch down.
                EXPECT_TRUE(texts[0].startsWith(QStringLiteral("TextOut(96,48,"))) << texts[0].toStdString();
                if (texts.size() > 1)
                    EXPECT_TRUE(texts[1].startsWith(QStringLiteral("TextOut(96,"))) << texts[1].toStdString();
            }
            // The part between the first two quotes: TextOut(96,48,"Linia 0") gives Linia 0.
            for (const QString& t : texts)
                printed << t.section('"', 1, 1);
            // Checked on the empty page too; value(0) gives an empty string when no font was
            // selected.
            EXPECT_EQ(log.filter(QStringLiteral("SelectFont(")).value(0), QStringLiteral("SelectFont(14,8,400,0,0,Arial)"));
        }
        EXPECT_EQ(pages, c.pages);
        EXPECT_EQ(printed, lines);
    }
}

TEST(RapPrintout, PrintsToPdf)
{
    QTemporaryDir dir;
    EXPECT_EQ(PrintedPdfPages(NumberedLines(47), dir.filePath(QStringLiteral("raport.pdf"))), 2);
    EXPECT_EQ(PrintedPdfPages({}, dir.filePath(QStringLiteral("pusty.pdf"))), 1);
}
