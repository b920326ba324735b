#pragma once
#include "core/Adres.h"
#include <QDialog>
#include <QHash>
#include <functional>
#include <memory>

class BazaDocument;
class BazaTree;
class CBazaTreeCtrl;
class CBazaTreeItem;
class QMenu;
class QPushButton;
class QTreeWidgetItem;
struct BazaItem;
struct BazaRef;
enum class BazaCmd : int;

// "Punkty": the points-database editor, and in select mode the point picker of the whole program.
class XBaza : public QDialog {
    Q_OBJECT
public:
    explicit XBaza(QWidget* parent = nullptr);
    ~XBaza() override;

    void SetDocument(BazaDocument* document);
    void SetSelectMode();
    // Preselects the item of the address (negative: none).
    void SetPointRef(Adres address);
    // The address of the chosen item, or -1.
    Adres GetPointRef() const;

    // The picker over a document: select mode, preselected on the address when it is 0 or more.
    // On OK the chosen address (which may be -1) becomes the project's last picked address and is
    // returned; Cancel gives -1.
    static Adres PickPoint(BazaDocument& document, Adres address, QWidget* parent = nullptr);
    // The same over the active document of the main window; -1 without one.
    static Adres PickPoint(Adres address, QWidget* parent = nullptr);
    // A global that stays: records in core open these dialogs and cannot reach the document above.
    using ActiveDocument = std::function<BazaDocument*()>;
    static void SetActiveDocument(ActiveDocument provider);
    // The active document of the main window, or null (dialogs that name points use it).
    static BazaDocument* GetActiveDocument();

    // The editor ("&Punkty"): runs the dialog on the document and keeps the address of its chosen
    // item (a point just added, say) as the project's last picked address, which it returns.
    static Adres EditDatabase(BazaDocument& document, QWidget* parent = nullptr);

    // ---- For the main window and tests ----
    BazaTree& Model() const { return *model_; }
    CBazaTreeCtrl* Tree() const { return tree_; }
    QPushButton* EndButton() const { return end_; }
    bool IsSelectMode() const;
    // The tree item of a table entry, or null.
    QTreeWidgetItem* ItemOf(const BazaRef& ref) const;
    // The context menu of an item (what a right click opens), or null when it has none. Its
    // actions carry the commands out on the item; the caller owns the menu.
    QMenu* CreateMenu(QTreeWidgetItem* item);
    // One command on an item, as the context menu runs it; true when the tables changed.
    bool RunCommand(BazaCmd command, QTreeWidgetItem* item);
    // The dialog's start (the first show does it): the tree from the tables.
    void Initialise();

protected:
    void showEvent(QShowEvent* event) override;

private:
    class Mirror;
    std::unique_ptr<BazaTree> model_;
    std::unique_ptr<Mirror> mirror_;
    CBazaTreeCtrl* tree_ = nullptr;
    QPushButton* end_ = nullptr;
    QHash<const BazaItem*, CBazaTreeItem*> items_;
    bool initialised_ = false;

    CBazaTreeItem* MakeItems(BazaItem* node);
    void Forget(const BazaItem* node);
    BazaItem* NodeOf(QTreeWidgetItem* item) const;
    void ContextMenuAt(const QPoint& pos);
    void DoubleClicked(QTreeWidgetItem* item);
    void Renamed(QTreeWidgetItem* item, const QString& text);
    void Dropped(QTreeWidgetItem* source, QTreeWidgetItem* target);
};
