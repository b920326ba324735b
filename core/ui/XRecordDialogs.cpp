// Skeletons so that the points editor builds; the record dialogs replace them file by file.
#include "core/ui/XBlokDlg.h"
#include "core/ui/XKanDlg.h"
#include "core/ui/XPktDlg.h"
#include "core/ui/XTbl.h"

XKanDlg::XKanDlg(QWidget* parent) : QDialog(parent) {}
void XKanDlg::SetDocument(BazaDocument*) {}
void XKanDlg::SetChannel(KanalRec*) {}
XBlokDlg::XBlokDlg(QWidget* parent) : QDialog(parent) {}
void XBlokDlg::SetDocument(BazaDocument*) {}
void XBlokDlg::SetBlock(int, BlokRec*) {}
XPktDlg::XPktDlg(QWidget* parent) : QDialog(parent) {}
void XPktDlg::SetPoint(PktRec*, BazaDocument*, int) {}
XTbl::XTbl(QWidget* parent) : QDialog(parent) {}
QString XTbl::GetPrefix() const { return {}; }
int XTbl::GetSize() const { return 0; }
