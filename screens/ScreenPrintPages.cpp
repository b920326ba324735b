/*
 * Passes each printing step on to the screens section: its page count becomes info.maxPage, and a
 * page it does not prepare clears continuePrinting, which is otherwise left as it was.
 */
#include "screens/ScreenPrintPages.h"
#include "screens/TpObrazy.h"

int ScreenPrintPages::GetPageCount() const { return screens_.GetPageCount(); }

void ScreenPrintPages::BeginPrinting(QPaintDevice& printer, PrintInfo& info)
{
    (void)printer;
    info.maxPage = screens_.BeginPrinting();
}

void ScreenPrintPages::PreparePrintPage(QPaintDevice& printer, PrintInfo& info)
{
    (void)printer;
    if (!screens_.PrepareDCPage(info.curPage))
        info.continuePrinting = false;
}

void ScreenPrintPages::PrintPage(Dc& dc) { screens_.DrawPrintPage(&dc); }

void ScreenPrintPages::EndPrinting() { screens_.EndPrinting(); }
