#pragma once
#include <QDialog>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TagProgFun;

// "Funkcje skryptów": the function table as a tree (the root "Funkcje", its categories, their
// functions in code order) for choosing a statement's function. Items carry their data: 30000 the
// root, 30001 + n category n, a function its code; the chosen code is the selected item's data.
class XFunSel : public QDialog {
    Q_OBJECT
public:
    static constexpr int kRootData = 30000;
    static constexpr int kCategoryData = 30001;

    explicit XFunSel(QWidget* parent = nullptr);

    // The statement whose function is shown first (not owned). Without one the dialog ends at once
    // as cancelled.
    void SetStatement(const TagProgFun* statement) { statement_ = statement; }
    // After OK: the data of the selected item (a code below 30000 is a function), -1 none.
    int GetChosenCode() const { return chosen_; }

    bool Initialise();
    int exec() override;

    QTreeWidget* Tree() const { return tree_; }
    // The item of that data, null when there is none.
    QTreeWidgetItem* Item(int data) const;
    QPushButton* OkButton() const { return ok_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    const TagProgFun* statement_ = nullptr;
    int chosen_ = -1;
    bool initialised_ = false;
    QTreeWidget* tree_;
    QPushButton* ok_;
};
