#pragma once
#include "screens/PrintSource.h"
#include <QStringList>
#include <functional>

// The run-time report window's printout: the lines it shows, 46 a page from the top of each page.
// A window with no lines prints one empty page.
class RapPrintout : public PrintSource {
public:
    static constexpr int kLinesPerPage = 46;

    // The lines are taken when printing begins.
    using Content = std::function<QStringList()>;
    explicit RapPrintout(Content content) : content_(std::move(content)) {}

    void BeginPrinting(QPaintDevice& printer, PrintInfo& info) override;
    void PreparePrintPage(QPaintDevice& printer, PrintInfo& info) override;
    void PrintPage(Dc& dc) override;

    static int PagesFor(int lines);
    int PageCount() const { return pages_; }

private:
    Content content_;
    QStringList lines_;
    int pages_ = 1;
    int page_ = 1;
};
