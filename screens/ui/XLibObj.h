#pragma once
#include <QDialog>
#include <memory>

class CV2grafLib;
class MGrafBtn;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class Tav_LibObj;

// "Wybierz Objekt ...": the symbol library's classes and object types as a tree, the selected type
// previewed in a button that draws it (MGrafBtn). OK gives whatever is selected (LibObjForm).
class XLibObj : public QDialog {
    Q_OBJECT
public:
    explicit XLibObj(QWidget* parent = nullptr);
    ~XLibObj() override;

    // The selected item's data - 2002: an object type 0 to 22 when one is selected, below 0 for
    // the root, a class or nothing.
    int GetObjectType() const;
    int GetSelectedData() const { return selected_; }

    // The insert command "Obiekt ...": the picker, and on OK a new symbol of the chosen type sized
    // to it (MakeNew), for the view's insert tool. Null when cancelled.
    static std::unique_ptr<Tav_LibObj> ChooseNew(QWidget* parent = nullptr);
    // A new symbol of the type with its arrays sized to the symbol and its parameters pushed
    // (CreateLibObject with id 0 and init 1). A type outside the table gives a symbol without one.
    static std::unique_ptr<Tav_LibObj> MakeNew(int objectType);
    // Selects the object type's line, as a click on it does (a type outside the tree: nothing).
    void SelectObjectType(int objectType);

    QTreeWidget* Tree() const { return tree_; }
    MGrafBtn* Preview() const { return preview_; }
    QPushButton* OkButton() const { return ok_; }
    QPushButton* CancelButton() const { return cancel_; }
    // The tree item of the data, or null.
    QTreeWidgetItem* ItemOf(int data) const;

private:
    MGrafBtn* preview_;
    int selected_;
    std::unique_ptr<CV2grafLib> library_;
    QTreeWidget* tree_;
    QPushButton* ok_;
    QPushButton* cancel_;

    void Fill();
    void SelectionChanged();
};
