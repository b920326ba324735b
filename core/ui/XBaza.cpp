/*
 * Shows the points database as a tree, either for editing or for picking a point. User actions
 * arrive on widget items, are translated to model nodes by NodeOf and go to the BazaTree model.
 * The model answers through Mirror, which updates the widget items or opens the record dialogs.
 * items_ maps a shown node to its widget item and has to follow each insertion and removal. Set
 * the document, the select mode and the preset point before the first show, because Initialise
 * builds the tree then, and just once.
 */
#include "core/ui/XBaza.h"
#include "platform/UiServices.h"
#include "core/BazaDocument.h"
#include "core/PointsDatabase.h"
#include "core/ui/BazaTree.h"
#include "core/ui/CBazaTreeCtrl.h"
#include "core/ui/XBlokDlg.h"
#include "core/ui/XKanDlg.h"
#include "core/ui/XPktDlg.h"
#include "core/ui/XTbl.h"
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The provider is a local static, so it exists from the first use, whatever the order of static
// initialisation. It is empty until SetActiveDocument is called.
XBaza::ActiveDocument& ActiveProvider()
{
    static XBaza::ActiveDocument provider;
    return provider;
}

}   // namespace

// What the tree's logic asks of the window: keep the widget items in step, open the record dialogs.
class XBaza::Mirror final : public BazaTreeListener, public BazaDialogs {
public:
    explicit Mirror(XBaza& dialog) : d_(dialog) {}

    void ItemInserted(BazaItem& item) override
    {
        // A parent without a widget item means that part of the tree is not shown, as before
        // Initialise has run; the notice is then dropped and MakeItems picks the node up from the
        // model later.
        CBazaTreeItem* parent = d_.items_.value(item.parent);
        if (!parent)
            return;
        // MakeItems brings the node's whole subtree. Row() is the place among the model's
        // siblings, which keeps both trees in the same order.
        parent->insertChild(item.Row(), d_.MakeItems(&item));
    }
    void ItemRemoving(BazaItem& item) override
    {
        // The widget item is looked up first, since Forget removes the mapping. Forget walks the
        // node's children, so the model has to send this notice while they still exist. Deleting
        // the widget item takes its child items with it.
        CBazaTreeItem* shown = d_.items_.value(&item);
        d_.Forget(&item);
        delete shown;
    }
    void ItemTextChanged(BazaItem& item) override
    {
        if (CBazaTreeItem* shown = d_.items_.value(&item))
            shown->setText(0, item.text);
    }
    void ItemToShow(BazaItem& item) override
    {
        if (CBazaTreeItem* shown = d_.items_.value(&item))
            d_.tree_->scrollToItem(shown);
    }
    void RenameRequested(BazaItem& item) override
    {
        if (CBazaTreeItem* shown = d_.items_.value(&item)) {
            d_.tree_->scrollToItem(shown);
            d_.tree_->setCurrentItem(shown);
            d_.tree_->editItem(shown, 0);
        }
    }

    bool EditChannel(int channel) override
    {
        XKanDlg dlg(&d_);
        dlg.SetDocument(Document());
        dlg.SetChannel(Document()->Database().GetChannel(channel));
        return UiServices::Get().RunModal(dlg) == QDialog::Accepted;
    }
    bool EditBlock(int block) override
    {
        XBlokDlg dlg(&d_);
        dlg.SetDocument(Document());
        dlg.SetBlock(block, Document()->Database().GetBlock(block));
        return UiServices::Get().RunModal(dlg) == QDialog::Accepted;
    }
    bool EditPoint(int point) override
    {
        XPktDlg dlg(&d_);
        dlg.SetPoint(Document()->Database().GetPoint(point), Document(), point);
        return UiServices::Get().RunModal(dlg) == QDialog::Accepted;
    }
    // prefix and size are written on OK alone; a cancel leaves the caller's values.
    bool AskArray(QString& prefix, int& size) override
    {
        XTbl dlg(&d_);
        if (UiServices::Get().RunModal(dlg) != QDialog::Accepted)
            return false;
        prefix = dlg.GetPrefix();
        size = dlg.GetSize();
        return true;
    }

private:
    XBaza& d_;
    BazaDocument* Document() const { return d_.model_->Document(); }
};

XBaza::XBaza(QWidget* parent)
    : QDialog(parent), model_(std::make_unique<BazaTree>()), mirror_(std::make_unique<Mirror>(*this))
{
    setWindowTitle(QStringLiteral("Punkty"));
    model_->SetListener(mirror_.get());
    model_->SetDialogs(mirror_.get());

    tree_ = new CBazaTreeCtrl(this);
    end_ = new QPushButton(QStringLiteral("Koniec"), this);
    end_->setDefault(true);
    end_->setAutoDefault(true);
    // "Koniec" closes as a cancel in both modes: only a pick ends with OK.
    connect(end_, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(end_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tree_, 1);
    layout->addLayout(buttons);
    setTabOrder(tree_, end_);
    resize(360, 480);

    tree_->onRename = [this](QTreeWidgetItem* item, const QString& text) { Renamed(item, text); };
    tree_->onDrop = [this](QTreeWidgetItem* source, QTreeWidgetItem* target) { Dropped(source, target); };
    // Keeps the model's current node in step with the selection. The item is null when the tree
    // loses its current item, and the model then keeps the node it had.
    connect(tree_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (BazaItem* node = NodeOf(item))
            model_->SetCurrent(node->ref);
    });
    connect(tree_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) { DoubleClicked(item); });
    connect(tree_, &QWidget::customContextMenuRequested, this, &XBaza::ContextMenuAt);
    tree_->onDeleteKey = [this](QTreeWidgetItem* item) { RunCommand(BazaCmd::Delete, item); };
    tree_->setContextMenuPolicy(Qt::CustomContextMenu);
}

XBaza::~XBaza()
{
    // The tree goes first, while the items its signals name still exist; then nothing calls back.
    delete tree_;
    tree_ = nullptr;
    // The model is detached before the members are destroyed, so it cannot call a mirror that is
    // already gone.
    model_->SetListener(nullptr);
    model_->SetDialogs(nullptr);
}

void XBaza::SetDocument(BazaDocument* document) { model_->SetDocument(document); }

// Has to come before the first show: MakeItems reads the mode when it sets the drop flags, and
// Initialise when it marks the chosen point. Items already built would keep their old flags.
void XBaza::SetSelectMode()
{
    model_->SetSelectMode(true);
    tree_->SetReadOnly(true);
    tree_->setContextMenuPolicy(Qt::NoContextMenu);
}

bool XBaza::IsSelectMode() const { return model_->IsSelectMode(); }

void XBaza::SetPointRef(Adres address) { model_->SetPointRef(address); }

Adres XBaza::GetPointRef() const { return model_->GetPointRef(); }

// The tree is built here and not in the constructor, so that the document, mode and point set in
// between take effect.
void XBaza::showEvent(QShowEvent* event)
{
    Initialise();
    QDialog::showEvent(event);
}

void XBaza::Initialise()
{
    // A window is sent a show event again after being hidden. Without the flag the tree would be
    // rebuilt and lose its expanded branches and selection. The flag is set before Open, so a
    // failed Open is not tried again.
    if (initialised_)
        return;
    initialised_ = true;
    if (!model_->Open())
        return;   // no document: an empty tree
    tree_->clear();
    items_.clear();
    CBazaTreeItem* root = MakeItems(model_->Root());
    tree_->addTopLevelItem(root);
    // This fires currentItemChanged, so the model's current node becomes the root too.
    tree_->setCurrentItem(root);

    // No null key is put into items_, so a point that Find does not know ends as a null item and
    // the root is just expanded.
    CBazaTreeItem* chosen = items_.value(model_->Find(model_->Chosen()));
    if (!chosen) {
        root->setExpanded(true);
        return;
    }
    if (IsSelectMode()) {
        // The bold font stays on the preset point when the selection moves elsewhere.
        QFont bold = chosen->font(0);
        bold.setBold(true);
        chosen->setFont(0, bold);
    }
    tree_->setCurrentItem(chosen);
    tree_->scrollToItem(chosen, QAbstractItemView::PositionAtTop);
}

// Builds the widget items for a node and everything below it, and enters each in items_. The
// result has no parent yet: the caller must put it into the tree, which then owns it.
CBazaTreeItem* XBaza::MakeItems(BazaItem* node)
{
    auto* item = new CBazaTreeItem(node);
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (model_->CanRename(node))
        flags |= Qt::ItemIsEditable;
    if (model_->CanDrag(node))
        flags |= Qt::ItemIsDragEnabled;
    if (!IsSelectMode() && BazaTree::IsDropTarget(node->ref.kind))
        flags |= Qt::ItemIsDropEnabled;
    item->setFlags(flags);
    items_.insert(node, item);
    QList<QTreeWidgetItem*> children;
    children.reserve(qsizetype(node->children.size()));
    for (const auto& child : node->children)
        children.append(MakeItems(child.get()));
    item->addChildren(children);
    return item;
}

// Drops the mappings of a node and its descendants, leaving the widget items to the caller. A
// mapping left behind would point to a deleted item.
void XBaza::Forget(const BazaItem* node)
{
    items_.remove(node);
    for (const auto& child : node->children)
        Forget(child.get());
}

BazaItem* XBaza::NodeOf(QTreeWidgetItem* item) const
{
    const CBazaTreeItem* shown = CBazaTreeCtrl::ItemOf(item);
    return shown ? shown->Node() : nullptr;
}

QTreeWidgetItem* XBaza::ItemOf(const BazaRef& ref) const { return items_.value(model_->Find(ref)); }

// Returns null when there is nothing to offer. The menu is a child of the window, so it goes with
// it at the latest; ContextMenuAt deletes it as soon as the choice is made.
QMenu* XBaza::CreateMenu(QTreeWidgetItem* item)
{
    BazaItem* node = NodeOf(item);
    const std::vector<BazaMenuEntry> entries = model_->Menu(node);
    // node is null for a click beside the items. The code below reads node->ref, so it relies on
    // Menu giving no entries for a null node.
    if (entries.empty())
        return nullptr;
    model_->SetCurrent(node->ref);
    auto* menu = new QMenu(this);
    const BazaRef ref = node->ref;
    for (const BazaMenuEntry& entry : entries) {
        if (entry.command == BazaCmd::Separator) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(entry.text);
        const BazaCmd command = entry.command;
        // By the item's identity: an earlier command may have replaced the widget item.
        connect(action, &QAction::triggered, this, [this, ref, command] { RunCommand(command, ItemOf(ref)); });
    }
    return menu;
}

bool XBaza::RunCommand(BazaCmd command, QTreeWidgetItem* item)
{
    return model_->Run(command, NodeOf(item));
}

void XBaza::ContextMenuAt(const QPoint& pos)
{
    // pos is in viewport coordinates, as itemAt expects; for the menu it is mapped to the screen
    // through the viewport, not through the tree widget.
    std::unique_ptr<QMenu> menu(CreateMenu(tree_->itemAt(pos)));
    if (!menu)
        return;
    // A menu run by exec() has triggered its choice already; one answered otherwise only names it.
    bool triggered = false;
    connect(menu.get(), &QMenu::triggered, this, [&triggered] { triggered = true; });
    QAction* chosen = UiServices::Get().RunMenu(*menu, tree_->viewport()->mapToGlobal(pos));
    if (chosen && !triggered)
        chosen->trigger();
}

void XBaza::DoubleClicked(QTreeWidgetItem* item)
{
    // True from the model ends the dialog with OK, which PickPoint takes as a pick.
    if (model_->DoubleClick(NodeOf(item)))
        accept();
}

void XBaza::Renamed(QTreeWidgetItem* item, const QString& text) { model_->Rename(NodeOf(item), text); }

void XBaza::Dropped(QTreeWidgetItem* source, QTreeWidgetItem* target)
{
    model_->Drop(NodeOf(source), NodeOf(target));
}

// ---- The picker ----

Adres XBaza::PickPoint(BazaDocument& document, Adres address, QWidget* parent)
{
    PointsDatabase& db = document.Database();
    XBaza dlg(parent);
    dlg.SetDocument(&document);
    dlg.SetSelectMode();
    // A negative address means no preset, so the model keeps the point reference it has.
    if (address >= 0)
        dlg.SetPointRef(address);
    // A cancel returns -1 before the last picked address is stored, so the earlier one remains.
    if (UiServices::Get().RunModal(dlg) != QDialog::Accepted)
        return -1;
    const Adres picked = dlg.GetPointRef();
    db.SetLastPickedAddr(picked);
    return picked;
}

Adres XBaza::PickPoint(Adres address, QWidget* parent)
{
    BazaDocument* document = GetActiveDocument();
    return document ? PickPoint(*document, address, parent) : -1;
}

void XBaza::SetActiveDocument(ActiveDocument provider) { ActiveProvider() = std::move(provider); }

// The provider is asked on each call and nothing is cached, so a change of document is seen at
// once. Without a provider the result is null, and PickPoint then returns -1 without opening a
// dialog.
BazaDocument* XBaza::GetActiveDocument()
{
    const ActiveDocument& provider = ActiveProvider();
    return provider ? provider() : nullptr;
}

Adres XBaza::EditDatabase(BazaDocument& document, QWidget* parent)
{
    XBaza dlg(parent);
    dlg.SetDocument(&document);
    // The dialog's result is ignored, because "Koniec" closes as a cancel here too. The point
    // reference is read and stored however the dialog ended.
    UiServices::Get().RunModal(dlg);
    const Adres chosen = dlg.GetPointRef();
    document.Database().SetLastPickedAddr(chosen);
    return chosen;
}
