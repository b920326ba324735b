#pragma once
#include "platform/Dc.h"
#include "screens/PrintSource.h"
#include <QFile>
#include <QPdfWriter>
#include <QString>

// Prints a printout (BeginPrinting, PreparePrintPage, PrintPage) page by page into a PDF file, as
// the print loop does; the number of pages the file holds, -1 when it cannot be read.
template <class Printout>
int PrintToPdfPages(Printout& printout, const QString& path)
{
    {
        QPdfWriter pdf(path);
        pdf.setResolution(300);
        PrintInfo info;
        printout.BeginPrinting(pdf, info);
        Dc dc(&pdf, true);
        for (int p = 1;; ++p) {
            info.curPage = p;
            printout.PreparePrintPage(pdf, info);
            if (!info.continuePrinting)
                break;
            if (p > 1)
                pdf.newPage();
            printout.PrintPage(dc);
        }
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    return int(f.readAll().count("/Type /Page\n"));
}
