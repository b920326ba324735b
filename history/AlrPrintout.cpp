/*
 * Prints the header and lines as numbered pages. BeginPrinting takes the content once and fixes
 * the page count, PreparePrintPage sets the page and says whether it exists, and PrintPage draws
 * from the stored lines.
 */
#include "history/AlrPrintout.h"
#include "platform/Dc.h"
#include "platform/LogFont.h"

int AlrPrintout::PagesFor(int lines)
{
    // The 2 stands for the header row and the empty row below it: 44 lines fit on one page, 45
    // need two.
    const int pages = (lines + 2 + kLinesPerPage - 1) / kLinesPerPage;
    return pages < 1 ? 1 : pages;
}

int AlrPrintout::LineAt(int page, int row)
{
    if (page == 1)
        return row >= 2 ? row - 2 : -1;
    return (page - 1) * kLinesPerPage - 2 + row;
}

void AlrPrintout::BeginPrinting(QPaintDevice&, PrintInfo& info)
{
    header_.clear();
    lines_.clear();
    if (content_)
        content_(header_, lines_);
    pages_ = PagesFor(int(lines_.size()));
    info.maxPage = pages_;
    page_ = info.curPage;
}

void AlrPrintout::PreparePrintPage(QPaintDevice&, PrintInfo& info)
{
    page_ = info.curPage;
    info.continuePrinting = pages_ >= page_;
}

void AlrPrintout::PrintPage(Dc& dc)
{
    const CSize size = dc.DeviceSize();
    const int dpiX = dc.LogPixelsX();
    const int dpiY = dc.LogPixelsY();
    // 46 rows of one and a half text heights make 69 heights.
    LogFont font = LogFont::Make((size.cy - dpiY) / 69, QStringLiteral("Arial"), LogFont::EASTEUROPE_CHARSET,
                                 LogFont::FW_NORMAL);
    font.SetWidth((size.cx - dpiX) / 90);
    const LogFont old = dc.SelectFont(font);
    const int lineHeight = dc.GetTextExtent(QStringLiteral("0")).cy * 3 / 2;
    dc.SetTextColor(0x000000);
    dc.SetBkMode(Dc::TRANSPARENT);
    dc.SetTextAlign(Dc::TA_LEFT | Dc::TA_TOP);
    for (int row = 0; row < kLinesPerPage; ++row) {
        QString text;
        if (page_ == 1 && row == 0) {
            text = header_;
        } else {
            const int line = LineAt(page_, row);
            // Skips the empty row 1 of the first page and the rows after the last line.
            if (line < 0 || line >= lines_.size())
                continue;
            text = lines_[line];
        }
        dc.TextOut(dpiX, dpiY / 2 + row * lineHeight, text);
    }
    dc.SelectFont(old);
}
