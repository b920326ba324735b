#pragma once
#include "core/Adres.h"
#include "core/TagFind.h"
#include <QDialog>

class BazaDocument;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

// "Znajdź punkt ...": lists every place of the project that refers to a chosen point and shows a
// listed place on a double click.
class XFindPkt : public QDialog {
    Q_OBJECT
public:
    explicit XFindPkt(BazaDocument& document, QWidget* parent = nullptr);

    // The chosen point (-1 until one is chosen) and its name in the edit; "Szukaj" follows it.
    void SetPoint(Adres address);
    Adres GetPoint() const { return point_; }
    // "Szukaj": the list shows the hits for the chosen point.
    void Search();
    const PointSearch& Hits() const { return search_; }

    QLineEdit* PointEdit() const { return name_; }
    QListWidget* HitList() const { return list_; }
    QPushButton* SearchButton() const { return search_button_; }
    QPushButton* PickButton() const { return pick_; }
    QPushButton* CloseButton() const { return close_; }

private:
    BazaDocument& document_;
    PointSearch search_;
    Adres point_ = -1;
    QLineEdit* name_;
    QListWidget* list_;
    QPushButton* search_button_;
    QPushButton* pick_;
    QPushButton* close_;

    void OnPick();
    void OnDoubleClick(QListWidgetItem* line);
};
