#pragma once

class Dc;
class QPaintDevice;

// The state of one printout, page by page.
struct PrintInfo {
    static constexpr int kNoLastPage = 0xFFFF;

    int minPage = 1;
    // The last page the print dialog offers; a source sets it when it knows its page count.
    int maxPage = kNoLastPage;
    // The range chosen in the print dialog; 0: from the first page / to the last one.
    int fromPage = 0;
    int toPage = 0;
    // The page being printed (from 1).
    int curPage = 1;
    // Cleared by the page preparation when this page is not to be printed: the printout ends.
    bool continuePrinting = true;
    bool preview = false;
};

// A window that prints its own pages through the view (the alarm window, the report window, the
// archive viewer, the composed print pages of the screens section). It puts itself in its slot of
// the active view (CVitrel2View::SetPrintSource) and runs the view's print or print preview; the
// view then calls it for every page, and empties every slot when the printout ends.
class PrintSource {
public:
    virtual ~PrintSource() = default;

    // The number of pages, asked before the print dialog shows; -1 when the source tells it only
    // in BeginPrinting.
    virtual int GetPageCount() const { return -1; }
    // Before the first page: sets the last page of the printout.
    virtual void BeginPrinting(QPaintDevice& printer, PrintInfo& info) = 0;
    // Before each page: records the page to print and clears continuePrinting past the last one.
    virtual void PreparePrintPage(QPaintDevice& printer, PrintInfo& info) = 0;
    // Draws the page recorded last.
    virtual void PrintPage(Dc& dc) = 0;
    // The printout (or the print preview) ended; the view forgets the source right after.
    virtual void EndPrinting() {}
};
