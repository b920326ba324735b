/*
 * Shows the rows of a ListEditor as lines of a list widget and turns the buttons into calls on
 * that editor. Widget line n and editor row n must stay the same item, so a command goes to the
 * editor first and the widget follows only when the editor reports success. The opening work runs
 * once, from exec or from the first show event, whichever comes first. In select mode OK and a
 * double click hand the selected row to the editor; otherwise a double click edits the line.
 */
#include "core/ui/XLista.h"
#include "platform/UiServices.h"
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

XLista::XLista(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Lista elementów"));
    list_ = new QListWidget(this);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setMinimumSize(280, 220);
    add_ = new QPushButton(QStringLiteral("Dodaj"), this);
    change_ = new QPushButton(QStringLiteral("Zmień"), this);
    delete_ = new QPushButton(QStringLiteral("Usuń"), this);
    ok_ = new QPushButton(QStringLiteral("OK"), this);
    ok_->setDefault(true);
    cancel_ = new QPushButton(QStringLiteral("Anuluj"), this);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(add_);
    buttons->addWidget(change_);
    buttons->addWidget(delete_);
    buttons->addStretch(1);
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(list_, 1);
    layout->addLayout(buttons);

    setTabOrder(list_, add_);
    setTabOrder(add_, change_);
    setTabOrder(change_, delete_);
    setTabOrder(delete_, ok_);
    setTabOrder(ok_, cancel_);

    connect(add_, &QPushButton::clicked, this, &XLista::OnAdd);
    connect(change_, &QPushButton::clicked, this, &XLista::OnChange);
    connect(delete_, &QPushButton::clicked, this, &XLista::OnDelete);
    connect(ok_, &QPushButton::clicked, this, &XLista::accept);
    connect(cancel_, &QPushButton::clicked, this, &XLista::reject);
    connect(list_, &QListWidget::itemDoubleClicked, this, &XLista::OnDoubleClick);
}

// Opens the editor and fills the widget from its rows. When Open fails, opened_ stays false and
// nothing has been filled. After success the callers skip this method, so the caption and the
// hidden "Anuluj" are taken from what was set before it ran.
bool XLista::Initialise()
{
    if (!editor_.Open())
        return false;
    opened_ = true;
    if (!caption_.isEmpty())
        setWindowTitle(caption_);
    list_->clear();
    for (const ListEditor::Row& row : editor_.Rows()) {
        auto* line = new QListWidgetItem(row.text, list_);
        line->setData(Qt::UserRole, row.id);
    }
    // A negative row is allowed here and leaves nothing selected.
    SelectRow(editor_.PreselectedRow());
    cancel_->setVisible(!hideCancel_);
    const bool edits = editor_.CanChangeOrDelete();
    add_->setEnabled(editor_.CanAdd());
    change_->setEnabled(edits);
    delete_->setEnabled(edits);
    list_->setFocus();
    return true;
}

int XLista::exec()
{
    // Done before the window is shown, so a failed opening never flashes an empty dialog.
    // setResult keeps result() in agreement with the returned value.
    if (!opened_ && !Initialise()) {
        setResult(Rejected);
        return Rejected;
    }
    return QDialog::exec();
}

void XLista::showEvent(QShowEvent* event)
{
    // Reached unopened when the dialog is shown by show() or open() instead of exec(). The
    // rejection is queued so that it runs after the current show event, not in the middle of it.
    if (!opened_ && !Initialise())
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
    // The dialog's own showing places it first; then, once, the offset moves it from there so
    // that a nested list stands clear of its parent.
    QDialog::showEvent(event);
    // With an offset of 20, a dialog placed at (100, 80) moves to (120, 100). moved_ is set even
    // for a zero offset, so an offset given after the first showing has no effect.
    if (!moved_ && offset_ != 0)
        move(pos() + QPoint(offset_, offset_));
    moved_ = true;
}

int XLista::SelectedRow() const
{
    // Asks for the selection, not the current row: clearing the selection can leave a current item
    // behind, and that must not count as chosen.
    const QList<QListWidgetItem*> selected = list_->selectedItems();
    return selected.isEmpty() ? -1 : list_->row(selected.first());
}

void XLista::SelectRow(int row)
{
    if (row < 0) {
        list_->clearSelection();
        return;
    }
    list_->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
    list_->scrollToItem(list_->item(row));
}

void XLista::OnAdd()
{
    // A negative row means nothing was added, and the widget stays as it is. The new line goes to
    // the end of the widget, so the two stay in step as long as the editor appends its new row
    // too.
    const int row = editor_.Add();
    if (row < 0)
        return;
    const ListEditor::Row& added = editor_.Rows()[row];
    auto* line = new QListWidgetItem(added.text, list_);
    line->setData(Qt::UserRole, added.id);
}

void XLista::OnChange()
{
    // Without a selection this is -1, and it is the editor that has to turn it down, because the
    // lines below index with it.
    const int row = SelectedRow();
    if (!editor_.Change(row))
        return;
    const ListEditor::Row& changed = editor_.Rows()[row];
    QListWidgetItem* line = list_->item(row);
    line->setText(changed.text);
    line->setData(Qt::UserRole, changed.id);
    SelectRow(row);
}

void XLista::OnDelete()
{
    // The editor is asked first, with this dialog passed along. takeItem only detaches the line
    // and gives up ownership, so the line has to be deleted here.
    const int row = SelectedRow();
    if (editor_.Delete(row, this))
        delete list_->takeItem(row);
}

void XLista::OnDoubleClick()
{
    if (!editor_.IsSelectMode()) {
        OnChange();
        return;
    }
    // Unlike OK, a double click with no line selected does nothing in select mode. Otherwise the
    // row is chosen here and the base accept is called directly, since XLista::accept would choose
    // it a second time.
    const int row = SelectedRow();
    if (row < 0)
        return;
    editor_.Choose(row);
    QDialog::accept();
}

void XLista::accept()
{
    // The row may be -1 when no line is selected; the editor gets it all the same. Outside select
    // mode there is nothing to hand over, as the commands have already changed the list.
    if (editor_.IsSelectMode())
        editor_.Choose(SelectedRow());
    QDialog::accept();
}

bool XLista::EditSectionList(const QString& caption, ElementList* list, Tav_Element& factory, int32_t& nextId,
                             QWidget* parent, ListEditor::Check check)
{
    XLista dialog(parent);
    dialog.SetCheck(std::move(check));
    dialog.SetCaption(caption);
    dialog.SetList(list);
    dialog.SetFactory(&factory);
    dialog.HideCancel();
    dialog.SetNextId(nextId);
    // The result is not looked at: changes are made while the dialog is open, so the counter and
    // the changed flag are read back from the editor even after a close by Esc.
    UiServices::Get().RunModal(dialog);
    nextId = dialog.GetNextId();
    return dialog.ChangedList();
}
