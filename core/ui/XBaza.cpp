#include "core/ui/XBaza.h"
#include "core/BazaDocument.h"

// Skeleton so that the dialogs that pick points build; the editor itself replaces it.
XBaza::XBaza(QWidget* parent) : QDialog(parent) {}
XBaza::~XBaza() = default;
void XBaza::SetDocument(BazaDocument*) {}
void XBaza::SetSelectMode() {}
void XBaza::SetPointRef(Adres) {}
Adres XBaza::GetPointRef() const { return -1; }
Adres XBaza::PickPoint(BazaDocument&, Adres, QWidget*) { return -1; }
Adres XBaza::PickPoint(Adres, QWidget*) { return -1; }
void XBaza::SetActiveDocument(ActiveDocument) {}
BazaDocument* XBaza::GetActiveDocument() { return nullptr; }
XBaza::PickAnswerer XBaza::SetPickAnswerer(PickAnswerer) { return {}; }
