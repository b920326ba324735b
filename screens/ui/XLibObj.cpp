/*
 * Lets the user pick a symbol type from a tree and builds a new symbol of that type. Fill turns
 * the nodes from LibObjForm into tree items, each carrying its node's number. When the current
 * item changes, SelectionChanged copies that number to selected_ and updates the preview;
 * GetObjectType later derives the type from selected_. ChooseNew runs the whole course, from
 * dialog to finished symbol.
 */
#include "screens/ui/XLibObj.h"
#include "platform/UiServices.h"
#include "screens/Tav_LibObj.h"
#include "screens/ui/LibObjForm.h"
#include "symbols/CV2grafLib.h"
#include "symbols/MGrafBtn.h"
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr int kDataRole = Qt::UserRole;

// Adds only what lies below the node; the caller makes the item for the node itself. Each new item
// is appended to its parent, which owns it, and the recursion follows the depth of the node tree.
void AddChildren(QTreeWidgetItem* parent, const LibObjForm::Node& node)
{
    for (const LibObjForm::Node& child : node.children) {
        auto* item = new QTreeWidgetItem(parent, QStringList(child.text));
        item->setData(0, kDataRole, child.data);
        AddChildren(item, child);
    }
}

}   // namespace

XLibObj::XLibObj(QWidget* parent)
    : QDialog(parent), preview_(new MGrafBtn(this)), selected_(LibObjForm::kNothing),
      library_(std::make_unique<CV2grafLib>())
{
    setWindowTitle(QStringLiteral("Wybierz Objekt ..."));
    tree_ = new QTreeWidget(this);
    tree_->setHeaderHidden(true);
    tree_->setRootIsDecorated(true);
    tree_->setMinimumSize(230, 230);
    preview_->setText(QStringLiteral("view"));
    preview_->setFixedSize(170, 170);
    preview_->setFocusPolicy(Qt::NoFocus);
    preview_->setAutoDefault(false);

    auto* buttons = new QDialogButtonBox(Qt::Vertical, this);
    ok_ = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok_->setDefault(true);
    cancel_ = buttons->addButton(QStringLiteral("Anuluj"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* side = new QVBoxLayout;
    side->addWidget(buttons);
    side->addStretch(1);
    side->addWidget(preview_);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(tree_, 1);
    layout->addLayout(side);
    setTabOrder(tree_, ok_);
    setTabOrder(ok_, cancel_);

    // Filled before the signal is connected, so SelectionChanged does not run while the tree is
    // being built; Fill sets the empty state itself.
    Fill();
    connect(tree_, &QTreeWidget::currentItemChanged, this, &XLibObj::SelectionChanged);
}

XLibObj::~XLibObj() = default;

void XLibObj::Fill()
{
    const LibObjForm::Node root = LibObjForm::BuildTree(*library_);
    auto* top = new QTreeWidgetItem(QStringList(root.text));
    top->setData(0, kDataRole, root.data);
    tree_->addTopLevelItem(top);
    AddChildren(top, root);
    // Nothing selected, nothing expanded, the preview empty.
    tree_->setCurrentItem(nullptr);
    tree_->clearSelection();
    preview_->SetObjType(-1);
    preview_->update();
    selected_ = LibObjForm::kNothing;
}

void XLibObj::SelectionChanged()
{
    QTreeWidgetItem* item = tree_->currentItem();
    selected_ = item ? item->data(0, kDataRole).toInt() : LibObjForm::kNothing;
    preview_->SetObjType(LibObjForm::PreviewType(selected_));
    preview_->update();
}

int XLibObj::GetObjectType() const
{
    return LibObjForm::ObjectType(selected_);
}

QTreeWidgetItem* XLibObj::ItemOf(int data) const
{
    QTreeWidgetItemIterator it(tree_);
    for (; *it; ++it) {
        // Walks the tree from the top and returns the first match, whether root, class or object
        // type.
        if ((*it)->data(0, kDataRole).toInt() == data)
            return *it;
    }
    return nullptr;
}

void XLibObj::SelectObjectType(int objectType)
{
    // With 2002 as the first number, type 3 looks for 2005. If no item is found, the null clears
    // the current item, and SelectionChanged sets selected_ back to kNothing.
    tree_->setCurrentItem(ItemOf(LibObjForm::kFirstObjectData + objectType));
}

std::unique_ptr<Tav_LibObj> XLibObj::MakeNew(int objectType)
{
    auto symbol = std::make_unique<Tav_LibObj>();
    // The type must be set first, because CreateLibObject sizes the symbol by it.
    symbol->SetObjectType(objectType);
    symbol->CreateLibObject(0, 1);
    return symbol;
}

std::unique_ptr<Tav_LibObj> XLibObj::ChooseNew(QWidget* parent)
{
    XLibObj dialog(parent);
    if (UiServices::Get().RunModal(dialog) != QDialog::Accepted)
        return nullptr;
    // OK is accepted with a class or nothing selected too: the type is then below 0 and a symbol
    // is still returned, so null means cancelled only.
    return MakeNew(dialog.GetObjectType());
}
