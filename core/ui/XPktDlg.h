#pragma once
#include <QDialog>

class BazaDocument;
class PktRec;

// "Punkt[<index>]: <name>": register address, unit, format and limits of one point.
class XPktDlg : public QDialog {
    Q_OBJECT
public:
    explicit XPktDlg(QWidget* parent = nullptr);
    void SetPoint(PktRec* point, BazaDocument* document, int index);
};
