/*
 * Shows alarm lines as a coloured list. The text goes into the model through SetLines or SetLine,
 * the model tells the view what changed, and the view has the delegate paint the rows in sight.
 * The delegate takes its colours from the text itself, so a changed first character is enough to
 * recolour a row.
 */
#include "history/ui/AlrListBox.h"
#include <QPainter>
#include <algorithm>

int AlrListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(lines_.size()); }

QVariant AlrListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= lines_.size())
        return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return lines_[index.row()];
    return {};
}

void AlrListModel::SetLines(const QStringList& lines)
{
    // The reset makes the view forget its selection and current row; SetLine avoids that by
    // announcing one changed row.
    beginResetModel();
    lines_ = lines;
    endResetModel();
}

void AlrListModel::SetLine(int row, const QString& text)
{
    if (row < 0 || row >= lines_.size())
        return;
    lines_[row] = text;
    emit dataChanged(index(row), index(row));
}

// The tests run in order of precedence: selection, then the asterisk, then the kind. "*A" is white
// on red, "A" is red on white, and either one selected is white on navy.
AlrLineColours AlrLineColours::For(const QString& line, bool selected)
{
    const QColor white(255, 255, 255);
    if (selected)
        return {QColor(0, 0, 128), white};
    if (line.startsWith(QLatin1Char('*')))
        return {QColor(255, 0, 0), white};
    // An empty line has no first character; the null character matches no kind and ends in the
    // green default.
    const QChar kind = line.isEmpty() ? QChar() : line[0];
    if (kind == QLatin1Char('I'))
        return {white, QColor(255, 0, 255)};
    if (kind == QLatin1Char('A'))
        return {white, QColor(255, 0, 0)};
    return {white, QColor(0, 255, 0)};
}

void AlrLineDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QString text = index.data(Qt::DisplayRole).toString();
    // A line of fewer than two characters leaves its row unpainted, background included.
    if (text.size() < 2)
        return;
    const AlrLineColours colours = AlrLineColours::For(text, option.state & QStyle::State_Selected);
    painter->save();
    painter->fillRect(option.rect, colours.background);
    painter->setPen(colours.text);
    painter->setFont(option.font);
    const QFontMetrics metrics(option.font);
    // A "W" 12 pixels high starts at (20 - 12) / 2 = 4; a font taller than the row starts at 0
    // instead of above it.
    const int top = std::max(0, (kRowHeight - metrics.boundingRect(QLatin1Char('W')).height()) / 2);
    const QRect area = option.rect.adjusted(10, top, 0, 0);
    painter->drawText(area, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
    painter->restore();
}

QSize AlrLineDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QString text = index.data(Qt::DisplayRole).toString();
    // The 20 covers the left inset of 10 that paint uses and as much again on the right.
    return {QFontMetrics(option.font).horizontalAdvance(text) + 20, kRowHeight};
}

AlrListBox::AlrListBox(QWidget* parent) : QListView(parent)
{
    // The view takes no ownership of model or delegate; both are members and live as long as the
    // list.
    setModel(&model_);
    setItemDelegate(&delegate_);
    // Rows of one height: the view lays out ten thousand lines without asking each of them.
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
}
