/*
 * Shows the links of one kind as a sorted list and lets the user add, edit, delete or choose one
 * to dial. exec() builds a LinkListForm over the document's network section; the widget lines hold
 * only names and ids, and each action finds its link through the form by id. Every change is made
 * twice, in the form and in the widget, and the two must stay in step. On the way out
 * KeepChanges() passes a modified form on to the document once, and the Accepted result is left to
 * Connect().
 */
#include "comm/ui/XMLinks.h"
#include "comm/Tav_Link.h"
#include "comm/TpNet.h"
#include "comm/ui/DialogUnits.h"
#include "comm/ui/NetDocument.h"
#include "comm/ui/XLink2Dev.h"
#include "comm/ui/XMLink.h"
#include "platform/DialogCheck.h"
#include "platform/Prompt.h"
#include "platform/UiServices.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Any mode other than ServerLinks gets the device dialog. The dialog writes into the link itself
// before it returns Accepted, so the caller needs only the yes or no.
bool EditInDialog(NetDocument& document, Tav_Link& link, int mode, QWidget* parent)
{
    if (mode == LinkListForm::ServerLinks) {
        XMLink dialog(parent);
        dialog.SetDocument(&document);
        dialog.SetLink(&link);
        return UiServices::Get().RunModal(dialog) == QDialog::Accepted;
    }
    XLink2Dev dialog(parent);
    dialog.SetDocument(&document);
    dialog.SetLink(&link);
    return UiServices::Get().RunModal(dialog) == QDialog::Accepted;
}

}

XMLinks::XMLinks(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Połączenia"));
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("1197"));
    new_ = new QPushButton(QStringLiteral("Nowe"), this);
    new_->setObjectName(QStringLiteral("1196"));
    delete_ = new QPushButton(QStringLiteral("Usuń"), this);
    delete_->setObjectName(QStringLiteral("1070"));
    connect_ = new QPushButton(QStringLiteral("Połącz"), this);
    connect_->setObjectName(QStringLiteral("1199"));
    ok_ = new QPushButton(QStringLiteral("OK"), this);
    ok_->setObjectName(QStringLiteral("1"));
    ok_->setDefault(true);
    // Keeps Enter on OK even when one of these buttons has the focus.
    for (QPushButton* b : { new_, delete_, connect_ })
        b->setAutoDefault(false);

    connect(new_, &QPushButton::clicked, this, &XMLinks::NewLink);
    connect(delete_, &QPushButton::clicked, this, &XMLinks::DeleteSelected);
    connect(connect_, &QPushButton::clicked, this, &XMLinks::Connect);
    connect(ok_, &QPushButton::clicked, this, &XMLinks::reject);
    connect(list_, &QListWidget::itemDoubleClicked, this, &XMLinks::EditLine);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(ok_);
    buttons->addWidget(new_);
    buttons->addWidget(delete_);
    buttons->addStretch(1);
    buttons->addWidget(connect_);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(list_, 1);
    layout->addLayout(buttons);
    setMinimumSize(DialogUnitSize(font(), 179, 121));
    setTabOrder(list_, ok_);
    setTabOrder(ok_, new_);
    setTabOrder(new_, delete_);
    setTabOrder(delete_, connect_);
}

XMLinks::~XMLinks() = default;

void XMLinks::SetDocument(NetDocument* document) { document_ = document; }

// Has effect only before exec(), which builds the form for the mode and takes the caption from it.
void XMLinks::SetServerMode() { mode_ = LinkListForm::ServerLinks; }

int XMLinks::exec()
{
    if (!document_)
        return QDialog::Rejected;
    // Everything that belongs to one run starts anew, so the same dialog can be opened again: a
    // new form, no chosen link and the closing guard open.
    form_ = std::make_unique<LinkListForm>(document_->Net(), mode_);
    chosen_ = nullptr;
    closing_ = false;
    setWindowTitle(form_->Caption());
    connect_->setEnabled(document_->IsRunTime() != 0);
    Fill();
    return QDialog::exec();
}

void XMLinks::Fill()
{
    list_->clear();
    for (const LinkListForm::Line& line : form_->Lines()) {
        auto* item = new QListWidgetItem(line.name);
        // The id ties the line to its link; names alone could not, as two links may share one.
        item->setData(Qt::UserRole, line.id);
        list_->addItem(item);
    }
}

// The lines are rebuilt from the widget, so the place is worked out against what is shown now. An
// index of 1 puts the new line before the present second one; an index equal to the count appends
// it.
void XMLinks::InsertLine(const QString& name, int32_t id)
{
    std::vector<LinkListForm::Line> lines;
    for (int i = 0; i < list_->count(); ++i)
        lines.push_back({ list_->item(i)->text(), list_->item(i)->data(Qt::UserRole).toInt() });
    auto* item = new QListWidgetItem(name);
    item->setData(Qt::UserRole, id);
    list_->insertItem(LinkListForm::SortedIndex(lines, name), item);
    list_->setCurrentItem(item);
}

bool XMLinks::Edit(Tav_Link& link)
{
    return EditInDialog(*document_, link, mode_, this);
}

void XMLinks::NewLink()
{
    if (!form_)
        return;
    // The new link belongs to this function until OK, so a cancel destroys it before the form or
    // the list has seen it.
    std::unique_ptr<Tav_Link> link = form_->NewLink();
    if (!Edit(*link))
        return;   // a cancelled definition goes
    Tav_Link* added = form_->Add(std::move(link));
    // The local pointer is empty after the move; name and id come from the link that Add()
    // returned.
    InsertLine(added->GetName(), added->GetId());
}

void XMLinks::EditLine(QListWidgetItem* item)
{
    if (!form_ || !item)
        return;
    const int32_t id = item->data(Qt::UserRole).toInt();
    Tav_Link* link = form_->Find(id);
    if (!link || !Edit(*link))
        return;
    // The dialog wrote to the link behind the form's back, so the form has to be told, or
    // KeepChanges() may find nothing to keep.
    form_->Edited();
    // The old line goes first, so that its former name takes no part in finding the new place.
    // takeItem() hands over ownership, hence the delete; the item is gone afterwards, which is why
    // the id was read before.
    delete list_->takeItem(list_->row(item));
    InsertLine(link->GetName(), id);
}

void XMLinks::DeleteSelected()
{
    QListWidgetItem* item = list_->currentItem();
    // A list can have a current line that is not selected; that one must not be deleted.
    if (!form_ || !item || !item->isSelected())
        return;
    if (Prompt::Show(QStringLiteral("Usunąć wskazane połączenie ?"), Prompt::YesNo | Prompt::IconQuestion,
                     QString(), this)
        != Prompt::AnswerYes)
        return;
    // The id is read from the item, so this has to come before the item is deleted.
    form_->Remove(item->data(Qt::UserRole).toInt());
    delete list_->takeItem(list_->row(item));
}

void XMLinks::Connect()
{
    QListWidgetItem* item = list_->currentItem();
    Tav_Link* link = form_ && item && item->isSelected() ? form_->Find(item->data(Qt::UserRole).toInt()) : nullptr;
    // With no line selected, or no link behind it, the button acts like OK: the list closes and
    // nothing is dialled.
    if (!link) {
        reject();
        return;
    }
    // Kept here because this way out does not pass through reject(); the guard set below stops a
    // later reject() from keeping the changes a second time.
    KeepChanges();
    chosen_ = link;
    closing_ = true;
    QDialog::accept();
}

// "OK", Escape or the window's close: the changes stay, and only "Połącz" dials.
void XMLinks::reject()
{
    if (!closing_) {
        closing_ = true;
        KeepChanges();
    }
    QDialog::reject();
}

void XMLinks::KeepChanges()
{
    if (form_ && form_->IsModified() && document_)
        document_->KeepChange();
}
