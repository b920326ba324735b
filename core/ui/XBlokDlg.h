#pragma once
#include <QDialog>

class BazaDocument;
class BlokRec;

// "Blok: <name>": the settings of one block; OK writes them into the record.
class XBlokDlg : public QDialog {
    Q_OBJECT
public:
    explicit XBlokDlg(QWidget* parent = nullptr);
    void SetDocument(BazaDocument* document);
    void SetBlock(int index, BlokRec* block);
};
