#pragma once
#include "screens/PrintSource.h"
#include <QString>
#include <QStringList>
#include <functional>

// The alarm window's printout: 46 rows a page, the time stamp and the window's title in row 0 of
// the first page and the lines from its row 2, every line printed exactly once.
class AlrPrintout : public PrintSource {
public:
    static constexpr int kLinesPerPage = 46;

    // The lines and header are taken when printing begins.
    using Content = std::function<void(QString& header, QStringList& lines)>;
    explicit AlrPrintout(Content content) : content_(std::move(content)) {}

    int GetPageCount() const override { return -1; }
    void BeginPrinting(QPaintDevice& printer, PrintInfo& info) override;
    void PreparePrintPage(QPaintDevice& printer, PrintInfo& info) override;
    void PrintPage(Dc& dc) override;

    int PageCount() const { return pages_; }
    // The line index that row r of page p shows; -1 the header row or nothing.
    static int LineAt(int page, int row);
    static int PagesFor(int lines);

private:
    Content content_;
    QString header_;
    QStringList lines_;
    int pages_ = 1;
    int page_ = 1;
};
