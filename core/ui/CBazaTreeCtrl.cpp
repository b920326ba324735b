/*
 * Shows the points tree and turns mouse and keyboard input into callbacks, without changing any
 * record itself. A finished label edit is queued and reaches onRename after the editor has closed.
 * A drag runs BeginDrag, DragOver, DropHere and EndDrag in that order, sharing the source, the
 * target and two flags; onDrop is called from EndDrag alone. Read-only mode shuts out editing,
 * dragging and the Delete key.
 */
#include "core/ui/CBazaTreeCtrl.h"
#include "core/ui/BazaTree.h"
#include <QDrag>
#include <QDragMoveEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStyledItemDelegate>

namespace {

// Marks a drag as carrying a point; dragEnterEvent refuses data without this format.
const QString kPointMime = QStringLiteral("application/x-vitrel2-punkt");

}   // namespace

// Text, kind and index are copied from the node here, so a later change of the node does not show
// by itself. The node is borrowed: the item keeps the pointer and does not delete it.
CBazaTreeItem::CBazaTreeItem(BazaItem* node) : QTreeWidgetItem(kType), node_(node)
{
    setText(0, node->text);
    setData(0, KindRole, int(node->ref.kind));
    setData(0, IndexRole, int(node->ref.index));
    setIcon(0, node->leaf ? CBazaTreeCtrl::LeafIcon() : CBazaTreeCtrl::FolderIcon());
}

// The label editor: as long as the kind's names may be; the text goes to the tree's owner, never
// straight into the item, so that a refused name leaves the label as it was.
class BazaLabelDelegate : public QStyledItemDelegate {
public:
    explicit BazaLabelDelegate(CBazaTreeCtrl* tree) : QStyledItemDelegate(tree), tree_(tree) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        auto* edit = new QLineEdit(parent);
        edit->setFrame(true);
        // The kind comes from the item's data role, since a delegate is handed a model index and
        // not the tree item.
        edit->setMaxLength(BazaTree::LabelLimit(BazaKind(index.data(CBazaTreeItem::KindRole).toInt())));
        Q_UNUSED(option);
        // The tree holds this in a QPointer, which turns null by itself when Qt deletes the
        // editor.
        tree_->editor_ = edit;
        return edit;
    }

    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override
    {
        auto* edit = qobject_cast<QLineEdit*>(editor);
        if (!edit)
            return;
        // Handled once the editor is gone: a refusal shows a message box.
        const QPersistentModelIndex where(index);
        // Text and position are taken now because the editor may be deleted before the queued call
        // runs. The persistent index follows its row if others are inserted or removed meanwhile,
        // and turns invalid if its own row goes. With tree_ as the context object, the call is
        // dropped if the tree is destroyed first.
        const QString text = edit->text();
        QMetaObject::invokeMethod(tree_, [tree = tree_, where, text] { tree->LabelEdited(where, text); },
                                  Qt::QueuedConnection);
    }

private:
    CBazaTreeCtrl* tree_;
};

CBazaTreeCtrl::CBazaTreeCtrl(QWidget* parent) : QTreeWidget(parent)
{
    setColumnCount(1);
    header()->hide();
    setRootIsDecorated(true);
    setItemsExpandable(true);
    setSortingEnabled(false);
    setUniformRowHeights(true);
    setIconSize(QSize(kImageWidth, kImageHeight));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setAllColumnsShowFocus(true);
    // A double click opens or picks; it never expands or collapses.
    setExpandsOnDoubleClick(false);
    setItemDelegate(new BazaLabelDelegate(this));
    // Applies the edit triggers and drag settings that belong to the initial editable state, so
    // that they are set in one place.
    SetReadOnly(false);
}

void CBazaTreeCtrl::SetReadOnly(bool readOnly)
{
    readOnly_ = readOnly;
    // F2 or "Zmiana nazwy": a click on a selected item would start an edit under a double click.
    setEditTriggers(readOnly ? QAbstractItemView::NoEditTriggers : QAbstractItemView::EditKeyPressed);
    setDragEnabled(!readOnly);
    setAcceptDrops(!readOnly);
    viewport()->setAcceptDrops(!readOnly);
    setDragDropMode(readOnly ? QAbstractItemView::NoDragDrop : QAbstractItemView::DragDrop);
    setDropIndicatorShown(false);
}

CBazaTreeItem* CBazaTreeCtrl::ItemOf(QTreeWidgetItem* item)
{
    // The type number is what makes the static_cast valid: a plain QTreeWidgetItem, like a null
    // pointer, gives null.
    return item && item->type() == CBazaTreeItem::kType ? static_cast<CBazaTreeItem*>(item) : nullptr;
}

QIcon CBazaTreeCtrl::FolderIcon()
{
    // Painted once, on the first call, and shared afterwards. Painting a QPixmap needs a running
    // QGuiApplication, so this must not be called during static initialisation.
    static const QIcon icon = [] {
        QPixmap pixmap(kImageWidth, kImageHeight);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(0x8a, 0x6a, 0x10), 1));
        p.setBrush(QColor(0xe8, 0xc0, 0x48));
        QPainterPath tab;
        tab.moveTo(3.5, 4.5);
        tab.lineTo(8.5, 4.5);
        tab.lineTo(10.5, 2.5);
        tab.lineTo(15.5, 2.5);
        tab.lineTo(15.5, 4.5);
        p.drawPath(tab);
        p.setBrush(QColor(0xf6, 0xd6, 0x6a));
        p.drawRect(QRectF(3.5, 4.5, 15, 10));
        return QIcon(pixmap);
    }();
    return icon;
}

QIcon CBazaTreeCtrl::LeafIcon()
{
    static const QIcon icon = [] {
        QPixmap pixmap(kImageWidth, kImageHeight);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(0x1f, 0x5a, 0x2a), 1));
        p.setBrush(QColor(0x4c, 0xb0, 0x5a));
        p.drawEllipse(QRectF(6.5, 3.5, 9, 9));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 150));
        p.drawEllipse(QRectF(8.5, 5.5, 3, 3));
        return QIcon(pixmap);
    }();
    return icon;
}

void CBazaTreeCtrl::LabelEdited(const QPersistentModelIndex& index, const QString& text)
{
    // The row may have been removed between the end of the edit and this queued call; the edit is
    // then dropped.
    if (!index.isValid() || !onRename)
        return;
    if (QTreeWidgetItem* item = itemFromIndex(index))
        onRename(item, text);
}

// ---- Drag and drop ----

bool CBazaTreeCtrl::BeginDrag(QTreeWidgetItem* source)
{
    // Refuses a second drag while one is running, because both would share the same source and
    // target fields. After a true result EndDrag must follow, or dragging_ stays set and blocks
    // each later drag.
    const CBazaTreeItem* item = ItemOf(source);
    if (readOnly_ || dragging_ || !item || !BazaTree::IsDragKind(BazaKind(item->Kind())))
        return false;
    dragSource_ = source;
    dropTarget_ = nullptr;
    dropped_ = false;
    dragging_ = true;
    return true;
}

void CBazaTreeCtrl::SetDropTarget(QTreeWidgetItem* item)
{
    if (item == dropTarget_)
        return;
    // An empty QVariant removes the colour override, so the old target goes back to its normal
    // look. This writes to the old item, which therefore must still exist.
    if (dropTarget_) {
        dropTarget_->setData(0, Qt::BackgroundRole, QVariant());
        dropTarget_->setData(0, Qt::ForegroundRole, QVariant());
    }
    dropTarget_ = item;
    if (dropTarget_) {
        dropTarget_->setData(0, Qt::BackgroundRole, palette().brush(QPalette::Highlight));
        dropTarget_->setData(0, Qt::ForegroundRole, palette().brush(QPalette::HighlightedText));
    }
}

void CBazaTreeCtrl::DragOver(const QPoint& viewportPos)
{
    if (!dragging_)
        return;
    // Over empty space itemAt gives null, ItemOf passes the null on, and the target is cleared.
    QTreeWidgetItem* under = itemAt(viewportPos);
    const CBazaTreeItem* item = ItemOf(under);
    SetDropTarget(item && BazaTree::IsDropTarget(BazaKind(item->Kind())) ? under : nullptr);
}

bool CBazaTreeCtrl::DropHere()
{
    // Records the drop without carrying it out; EndDrag reads the flag later.
    dropped_ = dragging_ && dropTarget_;
    return dropped_;
}

void CBazaTreeCtrl::EndDrag()
{
    if (!dragging_)
        return;
    // Source and target are copied and the drag state is reset before onDrop runs. The callback
    // may remove or rebuild items, and clearing the highlight afterwards could touch a deleted
    // one; it may also start a new drag.
    QTreeWidgetItem* source = dragSource_;
    QTreeWidgetItem* target = dropped_ ? dropTarget_ : nullptr;
    SetDropTarget(nullptr);
    dragSource_ = nullptr;
    dragging_ = false;
    dropped_ = false;
    if (source && target && onDrop)
        onDrop(source, target);
}

void CBazaTreeCtrl::DragPoint(QTreeWidgetItem* source, QTreeWidgetItem* target)
{
    if (!BeginDrag(source))
        return;
    const CBazaTreeItem* item = ItemOf(target);
    // A target of an unsuitable kind becomes null here, so DropHere records nothing and EndDrag
    // resets the state without calling onDrop.
    SetDropTarget(item && BazaTree::IsDropTarget(BazaKind(item->Kind())) ? target : nullptr);
    DropHere();
    EndDrag();
}

void CBazaTreeCtrl::startDrag(Qt::DropActions)
{
    QTreeWidgetItem* source = currentItem();
    if (!BeginDrag(source))
        return;
    auto* mime = new QMimeData;
    // The index is only the payload of the drag; the drop itself works from dragSource_.
    mime->setData(kPointMime, QByteArray::number(ItemOf(source)->Index()));
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    const QRect row = visualItemRect(source);
    if (row.isValid()) {
        drag->setPixmap(viewport()->grab(row));
        drag->setHotSpot(QPoint(0, 0));
    }
    // Blocks until the mouse button is released or the drag is cancelled. The drag and drop events
    // below run meanwhile and leave their result in dropTarget_ and dropped_.
    drag->exec(Qt::MoveAction, Qt::MoveAction);
    // The drop is carried out with the drag over, so that its message box is an ordinary one.
    EndDrag();
}

void CBazaTreeCtrl::dragEnterEvent(QDragEnterEvent* event)
{
    // Requiring dragging_ as well as the format turns away a drag that this tree did not start,
    // such as one from another window.
    if (dragging_ && event->mimeData()->hasFormat(kPointMime))
        event->acceptProposedAction();
    else
        event->ignore();
}

void CBazaTreeCtrl::dragMoveEvent(QDragMoveEvent* event)
{
    if (!dragging_) {
        event->ignore();
        return;
    }
    const QPoint pos = event->position().toPoint();
    DragOver(pos);
    // The base class handler is not called, so scrolling near the edges has to be started here.
    // With a margin of 16 and a viewport starting at 0, a cursor at y = 10 scrolls and one at y =
    // 40 does not, unless the bottom edge is near.
    const QRect area = viewport()->rect();
    const int margin = autoScrollMargin();
    if (hasAutoScroll() && (pos.y() - area.top() < margin || area.bottom() - pos.y() < margin))
        startAutoScroll();
    if (dropTarget_)
        event->acceptProposedAction();
    else
        event->ignore();
}

void CBazaTreeCtrl::dragLeaveEvent(QDragLeaveEvent* event)
{
    // Without this, the item last passed over would stay highlighted after the cursor has left the
    // tree.
    SetDropTarget(nullptr);
    event->accept();
}

void CBazaTreeCtrl::dropEvent(QDropEvent* event)
{
    // The target is worked out again from the release position, as it may differ from that of the
    // last move event.
    DragOver(event->position().toPoint());
    if (DropHere()) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void CBazaTreeCtrl::keyPressEvent(QKeyEvent* event)
{
    // The modifiers must be exactly none, so Shift+Delete goes to the base class. The key is
    // consumed even when there is no current item.
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier && !readOnly_ && onDeleteKey) {
        if (QTreeWidgetItem* item = currentItem())
            onDeleteKey(item);
        event->accept();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}
