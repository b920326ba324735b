/*
 * Lists a section's scripts and either manages them or, in select mode, lets one be picked.
 * Initialise builds a ScriptListForm on the section once; the buttons change the section through
 * that form and then refill the list, so row numbers match the form's again. A script is edited as
 * a separate object in XProgEd and handed to the form only on OK. The variable chosen_ carries the
 * preselected row in and the result out.
 */
#include "automation/ui/XProgList.h"
#include "platform/PlainButton.h"
#include "automation/TagProg.h"
#include "automation/TpProg.h"
#include "automation/ui/XProgEd.h"
#include "platform/Prompt.h"
#include "platform/UiServices.h"
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

XProgList::XProgList(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Lista skryptów"));
    list_ = new QListWidget(this);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setMinimumSize(260, 260);
    list_->setUniformItemSizes(true);   // hundreds of scripts list at once
    ok_ = new QPushButton(QStringLiteral("OK"), this);
    ok_->setDefault(true);
    new_ = PlainButton(QStringLiteral("Nowy"), this);
    delete_ = PlainButton(QStringLiteral("Usuń"), this);
    copy_ = PlainButton(QStringLiteral("Kopiuj"), this);

    auto* side = new QVBoxLayout;
    for (QPushButton* b : {ok_, new_, delete_, copy_})
        side->addWidget(b);
    side->addStretch(1);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(list_, 1);
    layout->addLayout(side);

    connect(ok_, &QPushButton::clicked, this, &XProgList::accept);
    connect(new_, &QPushButton::clicked, this, &XProgList::New);
    connect(copy_, &QPushButton::clicked, this, &XProgList::CopySelected);
    connect(delete_, &QPushButton::clicked, this, &XProgList::DeleteSelected);
    connect(list_, &QListWidget::itemDoubleClicked, this, &XProgList::Open);
}

XProgList::~XProgList() = default;

// The index is written only on OK, so a cancelled picker leaves the caller's value alone.
bool XProgList::PickScript(TpProg& section, int& index, QWidget* parent, bool* changed)
{
    XProgList dialog(parent);
    dialog.SetSection(&section);
    dialog.SetSelectMode();
    dialog.SetSelected(index);
    const bool chosen = UiServices::Get().RunModal(dialog) == QDialog::Accepted;
    // Reported after Cancel too, because new and copied scripts go into the section at once and
    // are not undone by closing the picker.
    if (changed)
        *changed = dialog.Changed();
    if (chosen)
        index = dialog.GetSelected();
    return chosen;
}

bool XProgList::Initialise()
{
    if (!section_)
        return false;
    if (initialised_)
        return true;
    initialised_ = true;
    form_ = std::make_unique<ScriptListForm>(*section_);
    // Kept as the starting point for Changed, which compares it with the section's revision later.
    openedRevision_ = section_->Revision();
    if (selectMode_) {
        setWindowTitle(QStringLiteral("Wybierz program"));
        delete_->setText(QStringLiteral("Anuluj"));
    }
    // The script is preselected by its index: names need not be unique.
    Fill(chosen_);
    list_->setFocus();
    return true;
}

bool XProgList::Changed() const
{
    // The form's own flag is not enough: a picker opened from a statement works on the same
    // section through another form, and that shows only in the revision. Before Initialise there
    // is no form and the answer is false.
    return form_ && (form_->Changed() || section_->Revision() != openedRevision_);
}

int XProgList::exec()
{
    if (!Initialise())
        return QDialog::Rejected;
    return QDialog::exec();
}

void XProgList::showEvent(QShowEvent* event)
{
    Initialise();
    QDialog::showEvent(event);
}

void XProgList::Fill(int select)
{
    // Repainting is held back while the rows are rebuilt, so hundreds of items do not each trigger
    // an update.
    list_->setUpdatesEnabled(false);
    list_->clear();
    int row = 0;
    for (const QString& name : form_->Rows()) {
        auto* item = new QListWidgetItem(name, list_);
        item->setData(Qt::UserRole, row++);
    }
    // A row of -1, or one past the end, gives a null item and leaves nothing selected.
    if (QListWidgetItem* item = list_->item(select)) {
        list_->setCurrentItem(item);
        list_->scrollToItem(item);
    }
    list_->setUpdatesEnabled(true);
}

int XProgList::SelectedRow() const
{
    const QListWidgetItem* item = list_->currentItem();
    // The current item may be unselected, for instance after Ctrl and a click, and then counts as
    // no selection.
    return item && item->isSelected() ? item->data(Qt::UserRole).toInt() : -1;
}

void XProgList::New()
{
    if (!form_)
        return;
    // The new script stays outside the section until OK, so Cancel has nothing to remove.
    TagProg script;
    XProgEd dialog(this);
    dialog.SetScript(&script);
    dialog.SetHost(&section_->Host());
    if (UiServices::Get().RunModal(dialog) != QDialog::Accepted) {
        // A script picker of its statements may have added scripts.
        Fill(SelectedRow());
        return;
    }
    Fill(form_->Add(script));
}

void XProgList::CopySelected()
{
    if (!form_)
        return;
    const int row = form_->Copy(SelectedRow());
    // A negative result means that no copy was made, and the list stays as it was.
    if (row >= 0)
        Fill(row);
}

void XProgList::DeleteSelected()
{
    // In select mode this button is the cancel button, so this test comes before anything that
    // could delete a script.
    if (selectMode_) {
        reject();
        return;
    }
    if (!form_)
        return;
    const int row = SelectedRow();
    if (row < 0)
        return;
    const QString question = form_->DeleteQuestion(row);
    // An empty question means the form offers no deletion for this row, and the operator is not
    // asked.
    if (question.isEmpty())
        return;
    if (Prompt::Show(question, Prompt::YesNo | Prompt::IconQuestion, QString(), this) != Prompt::AnswerYes)
        return;
    // The selection stays at the same place or moves to the new last row: deleting row 4 of 5
    // leaves 4 rows and selects row 3. Deleting the only script gives -1, no selection.
    if (form_->Delete(row))
        Fill(std::min(row, form_->RowCount() - 1));
}

void XProgList::Open(QListWidgetItem* item)
{
    if (!form_ || !item)
        return;
    // The accept below reads the list's selection, so the double-clicked row has to be the
    // selected one first.
    list_->setCurrentItem(item);
    if (selectMode_) {
        accept();
        return;
    }
    const int row = item->data(Qt::UserRole).toInt();
    const TagProg* script = form_->Script(row);
    if (!script)
        return;
    // XProgEd applies statement edits to its script at once; working on a copy is what makes its
    // Cancel discard them.
    TagProg copy(*script);
    XProgEd dialog(this);
    dialog.SetScript(&copy);
    dialog.SetClipboard(&section_->Clipboard());
    dialog.SetHost(&section_->Host());
    if (UiServices::Get().RunModal(dialog) == QDialog::Accepted)
        form_->Change(row, copy);
    // A script picker of its statements may have added scripts.
    Fill(row);
}

void XProgList::accept()
{
    // Overwrites the preselected row even when nothing is selected, so GetSelected never returns a
    // stale row after OK.
    chosen_ = form_ ? SelectedRow() : -1;
    QDialog::accept();
}
