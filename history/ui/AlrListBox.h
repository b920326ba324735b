#pragma once
#include <QAbstractListModel>
#include <QListView>
#include <QStringList>
#include <QStyledItemDelegate>

// The lines of the alarm window as a list model: the view asks for the rows it shows, so ten
// thousand history lines cost no widgets.
class AlrListModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    // All lines anew, or one line replaced in place.
    void SetLines(const QStringList& lines);
    void SetLine(int row, const QString& text);

private:
    QStringList lines_;
};

// The colours of a line by its kind: the first character ("O" back to normal, "I" information,
// "A" alarm; others draw like "O"), or the second when the first is "*" (waiting for
// acknowledgement: white on red whatever the kind).
struct AlrLineColours {
    QColor background;
    QColor text;
    static AlrLineColours For(const QString& line, bool selected);
};

// Draws each row 20 pixels high: the text 10 pixels from the left, centred by the height of "W".
class AlrLineDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 20;
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// The alarm window's list: the model, the delegate and rows of one height.
class AlrListBox : public QListView {
    Q_OBJECT
public:
    explicit AlrListBox(QWidget* parent = nullptr);
    AlrListModel& Model() { return model_; }

private:
    AlrListModel model_;
    AlrLineDelegate delegate_;
};
