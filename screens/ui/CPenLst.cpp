/*
 * Keeps a list of line widths in order and shows each as a drawn sample instead of text. AddWidth
 * gathers the widths already in the rows, asks PenWidths for the position and stores the new width
 * in the item's data. The delegate reads that same data to paint and WidthAt reads it for callers,
 * so the items are the only store of the widths.
 */
#include "screens/ui/CPenLst.h"
#include "platform/Dc.h"
#include "screens/ui/PenWidths.h"
#include <QPainter>
#include <QStyledItemDelegate>

namespace {
constexpr int kWidthRole = Qt::UserRole;

// Draws an item as its sample line: black on white, white on navy when selected.
class PenLineDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const bool selected = option.state.testFlag(QStyle::State_Selected);
        const QRect r = option.rect;
        painter->save();
        painter->fillRect(r, selected ? Dc::ToQColor(CPenLst::kSelectedFill) : QColor(Qt::white));
        QPen pen(selected ? Qt::white : Qt::black);
        pen.setWidth(index.data(kWidthRole).toInt());
        pen.setCapStyle(Qt::RoundCap);   // as a wide solid pen ends on the original list
        painter->setPen(pen);
        // The pen is centred on y, so a width of 12 reaches about 6 pixels above and below the
        // middle of the 20-pixel row. The round caps also add half the width at each end, which
        // the side insets leave room for.
        const int y = r.top() + CPenLst::kLineInset;
        painter->drawLine(r.left() + CPenLst::kLineInset, y, r.right() - CPenLst::kLineInset, y);
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        return QSize(option.rect.width(), CPenLst::kItemHeight);
    }
};
}

CPenLst::CPenLst(QWidget* parent) : QListWidget(parent)
{
    setItemDelegate(new PenLineDelegate(this));
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

int CPenLst::AddWidth(int width)
{
    std::vector<int> widths;
    for (int row = 0; row < count(); ++row)
        widths.push_back(WidthAt(row));
    const int row = PenWidths::InsertPosition(widths, width);
    auto* item = new QListWidgetItem;
    item->setData(kWidthRole, width);
    // The items have no display text, so the number is given to screen readers separately.
    item->setData(Qt::AccessibleTextRole, QString::number(width));
    insertItem(row, item);
    return row;
}

int CPenLst::WidthAt(int row) const
{
    const QListWidgetItem* it = item(row);
    // A row of -1 has no item, so WidthAt(SelectedRow()) gives 0 when nothing is selected.
    return it ? it->data(kWidthRole).toInt() : 0;
}

int CPenLst::SelectedRow() const
{
    const QList<QListWidgetItem*> chosen = selectedItems();
    return chosen.isEmpty() ? -1 : row(chosen.first());
}
