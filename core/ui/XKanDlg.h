#pragma once
#include <QDialog>

class BazaDocument;
class KanalRec;

// "Kanał: <name>": the settings of one channel; OK writes them into the record.
class XKanDlg : public QDialog {
    Q_OBJECT
public:
    explicit XKanDlg(QWidget* parent = nullptr);
    void SetDocument(BazaDocument* document);
    void SetChannel(KanalRec* channel);
};
