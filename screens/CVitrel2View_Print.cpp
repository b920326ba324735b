// The view's printing: the print and preview commands and the steps of a printout, for the print
// of the screen and for the sources that print their own pages through the view.
#include "screens/CVitrel2View.h"
#include "platform/Dc.h"
#include "platform/Prompt.h"
#include "platform/UiServices.h"
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <algorithm>

namespace {
const QString kNoSize = QStringLiteral("Nie mogę drukować planszy: okno planszy nie ma rozmiaru");
const QString kNoPrinter = QStringLiteral("Nie mogę rozpocząć drukowania na wybranej drukarce");
}

void CVitrel2View::SetPrintSource(PrintSlot slot, PrintSource* source)
{
    if (slot >= 0 && slot < PrintSlotCount)
        sources_[slot] = source;
}

PrintSource* CVitrel2View::GetPrintSource(PrintSlot slot) const
{
    return slot >= 0 && slot < PrintSlotCount ? sources_[slot] : nullptr;
}

PrintSource* CVitrel2View::FirstPrintSource() const
{
    for (PrintSource* source : sources_)
        if (source)
            return source;
    return nullptr;
}

QPrinter& CVitrel2View::Printer()
{
    if (printer_)
        return *printer_;
    if (!ownPrinter_)
        ownPrinter_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *ownPrinter_;
}

bool CVitrel2View::CanPrint() const
{
    return FirstPrintSource() || (width() > 0 && height() > 0);
}

bool CVitrel2View::RefuseEmptyPrint()
{
    if (CanPrint())
        return false;
    Prompt::Show(kNoSize);
    return true;
}

// ---- commands ----

bool CVitrel2View::OnFilePrint() { return Print(true); }

bool CVitrel2View::OnFilePrintDirect() { return Print(false); }

bool CVitrel2View::Print(bool withDialog)
{
    if (RefuseEmptyPrint()) {
        OnEndPrinting();
        return false;
    }
    QPrinter& printer = Printer();
    PrintInfo info;
    OnPreparePrinting(info);
    bool accepted = true;
    if (withDialog) {
        QPrintDialog dialog(&printer, this);
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
        dialog.setMinMax(info.minPage, std::max(info.minPage, info.maxPage));
        accepted = UiServices::Get().RunModal(dialog) == QDialog::Accepted;
    }
    int printed = 0;
    if (accepted) {
        if (printer.printRange() == QPrinter::PageRange) {
            info.fromPage = printer.fromPage();
            info.toPage = printer.toPage();
        }
        printed = PrintDocument(printer, info);
        if (printed < 0)
            Prompt::Show(kNoPrinter);
    }
    // A cancelled print empties the slots too, so the next print is the screen's again.
    OnEndPrinting();
    return printed > 0;
}

bool CVitrel2View::OnFilePrintPreview()
{
    if (RefuseEmptyPrint()) {
        OnEndPrinting();
        return false;
    }
    QPrintPreviewDialog dialog(&Printer(), this);
    dialog.setWindowTitle(QStringLiteral("Podgląd wydruku"));
    int printed = 0;
    // The preview asks for the pages whenever it lays them out again, and its print button for
    // the printout itself.
    connect(&dialog, &QPrintPreviewDialog::paintRequested, this, [this, &printed](QPrinter* printer) {
        PrintInfo info;
        info.preview = true;
        OnPreparePrinting(info);
        if (printer->printRange() == QPrinter::PageRange) {
            info.fromPage = printer->fromPage();
            info.toPage = printer->toPage();
        }
        printed = PrintDocument(*printer, info);
    });
    UiServices::Get().RunModal(dialog);
    OnEndPrintPreview();
    return printed > 0;
}

// ---- the steps of a printout ----

void CVitrel2View::OnPreparePrinting(PrintInfo& info)
{
    if (PrintSource* pages = sources_[PrintPages]) {
        const int count = pages->GetPageCount();
        if (count >= 0)
            info.maxPage = count;
    }
}

void CVitrel2View::OnBeginPrinting(QPaintDevice& printer, PrintInfo& info)
{
    if (PrintSource* source = FirstPrintSource())
        source->BeginPrinting(printer, info);
}

void CVitrel2View::OnPrepareDC(QPaintDevice& printer, PrintInfo& info)
{
    if (PrintSource* source = FirstPrintSource()) {
        source->PreparePrintPage(printer, info);
        return;
    }
    // The screen is one page.
    info.maxPage = 1;
    info.continuePrinting = info.curPage == 1;
}

int CVitrel2View::PrintDocument(QPrinter& printer, PrintInfo& info)
{
    if (!CanPrint())
        return 0;
    OnBeginPrinting(printer, info);
    QPainter painter;
    int printed = 0;
    const int first = info.fromPage > 0 ? info.fromPage : info.minPage;
    for (int page = first;; ++page) {
        const int last = info.toPage > 0 ? std::min(info.toPage, info.maxPage) : info.maxPage;
        if (page > last)
            break;
        info.curPage = page;
        info.continuePrinting = true;
        OnPrepareDC(printer, info);
        if (!info.continuePrinting)
            break;
        // The printer is opened with the first page that prints, so a range with nothing in it
        // leaves no empty sheet.
        if (painter.isActive())
            printer.newPage();
        else if (!painter.begin(&printer))
            return -1;
        Dc dc(&painter, true);
        OnDraw(dc);
        ++printed;
    }
    if (painter.isActive())
        painter.end();
    return printed;
}

void CVitrel2View::OnEndPrinting()
{
    for (PrintSource*& source : sources_) {
        if (source)
            std::exchange(source, nullptr)->EndPrinting();
    }
    fullRedraw_ = 1;
    // The live picture goes on: the cycle refreshes the views again at once, and the next paint on
    // the screen is complete.
    if (doc_)
        doc_->SetDrawingToScreen(1);
    Invalidate(true);
}

void CVitrel2View::OnEndPrintPreview()
{
    const int runTime = runTime_;
    OnEndPrinting();
    if (endPreview_)
        endPreview_(runTime);
}
