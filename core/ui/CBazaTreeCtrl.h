#pragma once
#include <QLineEdit>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QTreeWidget>
#include <functional>

struct BazaItem;

// An item of the points tree. Its kind and its index stand in item data roles of their own.
class CBazaTreeItem : public QTreeWidgetItem {
public:
    static constexpr int kType = QTreeWidgetItem::UserType + 112;
    static constexpr int KindRole = Qt::UserRole;
    static constexpr int IndexRole = Qt::UserRole + 1;

    explicit CBazaTreeItem(BazaItem* node);
    BazaItem* Node() const { return node_; }
    int Kind() const { return data(0, KindRole).toInt(); }
    int Index() const { return data(0, IndexRole).toInt(); }

private:
    BazaItem* node_;
};

// The tree of the points editor. It carries the label editor (its length limit per kind) and the
// drag of a point onto the internal folder, a group or a block; what a rename or a drop does is
// handed to its owner.
class CBazaTreeCtrl : public QTreeWidget {
    Q_OBJECT
public:
    // Images 22 pixels wide: 0 folders, channels, blocks, groups, databases and tables; 2 the rest.
    static constexpr int kImageWidth = 22;
    static constexpr int kImageHeight = 16;

    explicit CBazaTreeCtrl(QWidget* parent = nullptr);

    // Read-only (the picker): no label editing, no drag.
    void SetReadOnly(bool readOnly);
    bool IsReadOnly() const { return readOnly_; }

    static CBazaTreeItem* ItemOf(QTreeWidgetItem* item);
    static QIcon FolderIcon();
    static QIcon LeafIcon();

    // A finished label edit with its text (handed over once the editor has closed).
    std::function<void(QTreeWidgetItem* item, const QString& text)> onRename;
    // A point dropped on a drop target.
    std::function<void(QTreeWidgetItem* source, QTreeWidgetItem* target)> onDrop;
    // The Delete key on the current item (not in read-only mode).
    std::function<void(QTreeWidgetItem* item)> onDeleteKey;

    // The label editor while one is open.
    QLineEdit* LabelEditor() const { return editor_; }

    // The steps of a drag, as the mouse drives them: the start on a point, the item under the
    // cursor (a drop target is highlighted), the drop, and the end that carries the drop out.
    bool BeginDrag(QTreeWidgetItem* source);
    bool IsDragging() const { return dragging_; }
    QTreeWidgetItem* DragSource() const { return dragSource_; }
    void DragOver(const QPoint& viewportPos);
    QTreeWidgetItem* DropTarget() const { return dropTarget_; }
    bool DropHere();
    void EndDrag();
    // A whole drag without the mouse: the point dropped on the item.
    void DragPoint(QTreeWidgetItem* source, QTreeWidgetItem* target);

protected:
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    friend class BazaLabelDelegate;
    bool readOnly_ = false;
    QPointer<QLineEdit> editor_;
    QTreeWidgetItem* dragSource_ = nullptr;
    QTreeWidgetItem* dropTarget_ = nullptr;
    bool dragging_ = false;
    bool dropped_ = false;

    void SetDropTarget(QTreeWidgetItem* item);
    void LabelEdited(const QPersistentModelIndex& index, const QString& text);
};
