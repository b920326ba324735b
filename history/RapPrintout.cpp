/*
 * Prints a snapshot of the lines, taken in BeginPrinting together with the page count.
 * PreparePrintPage then chooses the page that PrintPage draws, so it has to run before each page.
 */
#include "history/RapPrintout.h"
#include "platform/Dc.h"
#include "platform/LogFont.h"

int RapPrintout::PagesFor(int lines)
{
    // Rounds up: 46 lines give one page, 47 give two, and none gives 0, which the next line raises
    // to 1.
    const int pages = (lines + kLinesPerPage - 1) / kLinesPerPage;
    return pages < 1 ? 1 : pages;
}

void RapPrintout::BeginPrinting(QPaintDevice&, PrintInfo& info)
{
    lines_ = content_ ? content_() : QStringList();
    pages_ = PagesFor(int(lines_.size()));
    info.maxPage = pages_;
    page_ = info.curPage;
}

void RapPrintout::PreparePrintPage(QPaintDevice&, PrintInfo& info)
{
    page_ = info.curPage;
    info.continuePrinting = page_ <= pages_;
}

void RapPrintout::PrintPage(Dc& dc)
{
    if (page_ < 1)
        return;
    const CSize size = dc.DeviceSize();
    const int dpiX = dc.LogPixelsX();
    const int dpiY = dc.LogPixelsY();
    // 46 rows at one and a half text heights come to 69 heights.
    LogFont font = LogFont::Make((size.cy - dpiY) / 69, QStringLiteral("Arial"), LogFont::DEFAULT_CHARSET,
                                 LogFont::FW_NORMAL);
    font.SetWidth((size.cx - dpiX) / 90);
    const LogFont old = dc.SelectFont(font);
    const int textHeight = dc.GetTextExtent(QStringLiteral("0")).cy;
    const int lineHeight = textHeight + textHeight / 2;
    dc.SetTextColor(0x000000);
    dc.SetBkMode(Dc::TRANSPARENT);
    dc.SetTextAlign(Dc::TA_LEFT | Dc::TA_TOP);
    const int first = (page_ - 1) * kLinesPerPage;
    for (int k = 0; k < kLinesPerPage && first + k < lines_.size(); ++k)
        dc.TextOut(dpiX, dpiY / 2 + k * lineHeight, lines_[first + k]);
    dc.SelectFont(old);
}
