#pragma once
#include "screens/PrintSource.h"

class TpObrazy;

// The print pages that scripts compose, as the view prints them: one printed page for each, drawn
// by the screens section; the pages go when the printout ends.
class ScreenPrintPages : public PrintSource {
public:
    explicit ScreenPrintPages(TpObrazy& screens) : screens_(screens) {}

    int GetPageCount() const override;
    void BeginPrinting(QPaintDevice& printer, PrintInfo& info) override;
    void PreparePrintPage(QPaintDevice& printer, PrintInfo& info) override;
    void PrintPage(Dc& dc) override;
    void EndPrinting() override;

private:
    TpObrazy& screens_;
};
