/*
 * Runs a query on a table and lets the operator pick one record by search, sorting or double
 * click. Fill queries once and moves the rows into picker_; RecordListModel holds no data and
 * reads that same picker, so every change of the rows must be announced through the model.
 * Selection is by row but the result is the record's id, as sorting moves rows. Database, table
 * and query tail must be set before exec or show. A 100 ms timer, started by a successful Fill,
 * completes a double click.
 */
#include "automation/ui/XSelBD.h"
#include "automation/TagBD.h"
#include "platform/PlainButton.h"
#include "platform/Prompt.h"
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimerEvent>
#include <QVBoxLayout>

// A table has no child rows, so a valid parent has to report 0.
int RecordListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : picker_.RowCount(); }

int RecordListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : picker_.Rows().ColumnCount();
}

QVariant RecordListModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid())
        return {};
    return picker_.Text(index.row(), index.column()).left(XSelBD::kShownChars);
}

QVariant RecordListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The section is checked against the column count because it indexes the titles directly.
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 || section >= picker_.Rows().ColumnCount())
        return {};
    return picker_.Rows().titles[section];
}

// Call this after the picker has its new rows: the view then forgets its old indexes and asks for
// the counts again.
void RecordListModel::Reset()
{
    beginResetModel();
    endResetModel();
}

XSelBD::XSelBD(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Wybierz"));
    model_ = new RecordListModel(picker_, this);
    list_ = new QTableView(this);
    list_->setModel(model_);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->verticalHeader()->hide();
    list_->verticalHeader()->setDefaultSectionSize(list_->fontMetrics().height() + 4);
    list_->horizontalHeader()->setSectionsClickable(true);
    list_->horizontalHeader()->setHighlightSections(false);
    list_->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    list_->setShowGrid(false);
    list_->setWordWrap(false);
    list_->setMinimumSize(420, 260);
    more_ = new QLabel(this);
    more_->hide();
    search_ = new QLineEdit(this);
    auto* searchLabel = new QLabel(QStringLiteral("Szukaj:"), this);
    searchLabel->setBuddy(search_);
    ok_ = new QPushButton(QStringLiteral("OK"), this);
    ok_->setDefault(true);
    QPushButton* cancel = PlainButton(QStringLiteral("Anuluj"), this);

    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(searchLabel);
    searchRow->addWidget(search_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok_);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_, 1);
    layout->addWidget(more_);
    layout->addLayout(searchRow);
    layout->addLayout(buttons);
    setTabOrder(search_, list_);
    setTabOrder(list_, ok_);
    setTabOrder(ok_, cancel);

    connect(ok_, &QPushButton::clicked, this, &XSelBD::accept);
    connect(cancel, &QPushButton::clicked, this, &XSelBD::reject);
    // textEdited fires for typing only, not when code sets the text.
    connect(search_, &QLineEdit::textEdited, this, &XSelBD::OnSearch);
    connect(list_->horizontalHeader(), &QHeaderView::sectionClicked, this, &XSelBD::OnHeader);
    connect(list_, &QTableView::doubleClicked, this, &XSelBD::OnDoubleClick);
}

XSelBD::~XSelBD() { StopTimer(); }

bool XSelBD::Fill()
{
    if (filled_)
        return !failed_;
    if (!database_)
        return false;
    // Set before the query, so a failed one is not run again: exec and showEvent both call Fill,
    // and the second call just returns the first outcome.
    filled_ = true;
    RecordRows rows;
    // A query stopped by the operator or its time limit leaves nothing to pick from.
    failed_ = !database_->FillListView(rows, tableId_, tableName_, 0, tail_);
    if (failed_)
        return false;
    // Each column as wide as its title or its widest text, plus 15 pixels.
    const QFontMetrics metrics = list_->fontMetrics();
    std::vector<int> widths;
    for (int c = 0; c < rows.ColumnCount(); ++c) {
        // The longest text is chosen by its number of characters, so only two strings per column
        // need measuring in pixels. With a title of 80 pixels and a text of 200 the column gets
        // 215.
        const QString* longest = &rows.titles[c];
        for (int r = 0; r < rows.RowCount(); ++r)
            if (rows.Cell(r, c).size() > longest->size())
                longest = &rows.Cell(r, c);
        widths.push_back(std::max(metrics.horizontalAdvance(rows.titles[c]), metrics.horizontalAdvance(longest->left(kShownChars)))
                         + 15);
    }
    if (rows.more)
        more_->setText(QStringLiteral("Pokazano pierwsze %1 rekordów, pasuje ich więcej.").arg(TagBD::kMaxRows));
    more_->setVisible(rows.more);
    // The rows are moved away here, so the widths and the label above had to be worked out first.
    picker_.SetRows(std::move(rows));
    model_->Reset();
    // Widths can be set only after the reset, since before it the view knows none of these
    // columns.
    for (size_t c = 0; c < widths.size(); ++c)
        list_->setColumnWidth(int(c), widths[c]);
    if (!caption_.isEmpty())
        setWindowTitle(caption_);
    search_->setFocus();
    timer_ = startTimer(100);
    return true;
}

int XSelBD::exec()
{
    // Without rows the dialog never appears, and the caller sees the same result as after Cancel.
    if (!Fill()) {
        chosenId_ = -1;
        setResult(Rejected);
        return Rejected;
    }
    return QDialog::exec();
}

void XSelBD::showEvent(QShowEvent* event)
{
    // Queued, because the dialog is still in the middle of being shown; the rejection runs once
    // control is back in the event loop.
    if (!Fill())
        QMetaObject::invokeMethod(this, &XSelBD::reject, Qt::QueuedConnection);
    QDialog::showEvent(event);
    search_->setFocus();
}

int XSelBD::SelectedRow() const
{
    const QModelIndexList rows = list_->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void XSelBD::SelectRow(int row)
{
    if (row < 0 || row >= picker_.RowCount())
        return;
    const QModelIndex index = model_->index(row, 0);
    // The index names column 0 only; the Rows flag extends the selection to the whole record.
    list_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    list_->scrollTo(index);
}

void XSelBD::OnSearch(const QString& text)
{
    const int row = picker_.Find(text);
    // Text that matches nothing keeps the previous selection.
    if (row >= 0)
        SelectRow(row);
}

void XSelBD::OnHeader(int column)
{
    // The id is remembered because the row number means another record after the sort.
    const int32_t selected = SelectedRow() >= 0 ? picker_.IdAt(SelectedRow()) : -1;
    // The view must hear of the change before the picker reorders its rows and again afterwards.
    model_->layoutAboutToBeChanged();
    picker_.SortBy(column);
    model_->layoutChanged();
    // The view still has the old row number selected, which now holds a different record.
    list_->clearSelection();
    // The record chosen before stays chosen where the sort put it.
    for (int row = 0; selected >= 0 && row < picker_.RowCount(); ++row)
        if (picker_.IdAt(row) == selected) {
            SelectRow(row);
            break;
        }
}

void XSelBD::OnDoubleClick()
{
    // The dialog closes on the third timer tick, about 200 to 300 ms later, not inside the click
    // handler. Another double click starts the count again.
    if (SelectedRow() >= 0)
        countdown_ = 3;
}

void XSelBD::timerEvent(QTimerEvent* event)
{
    // Timers of the base class arrive here as well and must be passed on.
    if (event->timerId() != timer_) {
        QDialog::timerEvent(event);
        return;
    }
    if (countdown_ > 0 && --countdown_ == 0) {
        StopTimer();
        accept();
    }
}

void XSelBD::StopTimer()
{
    if (timer_)
        killTimer(timer_);
    // Zero means no timer, which makes repeated calls harmless: accept and reject stop it, and the
    // destructor does so again.
    timer_ = 0;
}

void XSelBD::accept()
{
    const int row = SelectedRow();
    // OK without a selection shows a warning and leaves the dialog open.
    if (row < 0) {
        Prompt::Show(QStringLiteral("Nie zaznaczono żadnego elementu"), Prompt::Ok | Prompt::IconWarning, QString(), this);
        return;
    }
    chosenId_ = picker_.IdAt(row);
    StopTimer();
    QDialog::accept();
}

void XSelBD::reject()
{
    // Escape ends here too, so an id from an earlier acceptance cannot survive a cancel.
    chosenId_ = -1;
    StopTimer();
    QDialog::reject();
}
