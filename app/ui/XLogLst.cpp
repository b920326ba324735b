/*
 * Lets the users of a log-in section be edited in a modal list. The list widget and the
 * UserListModel hold the same users side by side: a line carries its user's id as item data, and
 * the handlers pass that id to the model. Adding, changing and deleting go to the model first and
 * then patch the one line concerned, so the list is never rebuilt. Saving asks the model for a
 * refusal, runs the saver and only then closes. The model exists only when there is a section, so
 * the handlers test it before use.
 */
#include "app/ui/XLogLst.h"
#include "app/Tav_Login.h"
#include "app/TpLogIn.h"
#include "app/ui/XLogDef.h"
#include "platform/Prompt.h"
#include "platform/UiServices.h"
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

XLogLst::XLogLst(TpLogIn* section, Saver saver, QWidget* parent)
    : QDialog(parent), section_(section), saver_(std::move(saver))
{
    setWindowTitle(QStringLiteral("Lista użytkowników"));
    list_ = new QListWidget(this);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setMinimumSize(240, 200);

    save_ = new QPushButton(QStringLiteral("Zapisz"), this);
    // Enter presses "Zapisz" as the default button. The other buttons lose auto-default below, or
    // the one with the focus would take Enter over.
    save_->setDefault(true);
    end_ = new QPushButton(QStringLiteral("Koniec"), this);
    add_ = new QPushButton(QStringLiteral("Dodaj"), this);
    change_ = new QPushButton(QStringLiteral("Zmień"), this);
    delete_ = new QPushButton(QStringLiteral("Usuń"), this);
    for (QPushButton* b : {end_, add_, change_, delete_})
        b->setAutoDefault(false);

    auto* heads = new QHBoxLayout;
    heads->addWidget(new QLabel(QStringLiteral("Nazwa"), this));
    heads->addStretch();
    heads->addWidget(new QLabel(QStringLiteral("(Priorytet)"), this));
    auto* left = new QVBoxLayout;
    left->addLayout(heads);
    left->addWidget(list_);

    auto* right = new QVBoxLayout;
    right->addWidget(save_);
    right->addWidget(end_);
    right->addSpacing(16);
    right->addWidget(add_);
    right->addWidget(change_);
    right->addWidget(delete_);
    right->addStretch();

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(right);

    setTabOrder(list_, save_);
    setTabOrder(save_, end_);
    setTabOrder(end_, add_);
    setTabOrder(add_, change_);
    setTabOrder(change_, delete_);

    connect(save_, &QPushButton::clicked, this, &XLogLst::OnSave);
    connect(end_, &QPushButton::clicked, this, &XLogLst::reject);
    connect(add_, &QPushButton::clicked, this, &XLogLst::OnAdd);
    connect(change_, &QPushButton::clicked, this, &XLogLst::OnChange);
    connect(delete_, &QPushButton::clicked, this, &XLogLst::OnDelete);
    connect(list_, &QListWidget::itemDoubleClicked, this, &XLogLst::OnChange);

    if (section_) {
        // The order in which Open gives the lines does not matter, because InsertLine looks up the
        // place of each one.
        model_.emplace(*section_);
        for (const UserListModel::Line& line : model_->Open())
            InsertLine(line);
    }
    list_->setFocus();
}

int XLogLst::exec()
{
    if (!section_)
        return QDialog::Rejected;
    if (!section_->MayChangeSettings())
        return QDialog::Rejected;
    // Let in now: its buttons work until it closes, whatever users they make.
    const TpLogIn::UserListOpen open(*section_);
    // The guard above is a local object, so it lasts through the whole modal loop and ends on
    // return, whichever way the dialog was closed.
    return QDialog::exec();
}

int32_t XLogLst::IdOf(const QListWidget* list, int row)
{
    // QListWidget gives null for a row outside the list, so a bad row ends as -1 just like a
    // missing list.
    const QListWidgetItem* item = list ? list->item(row) : nullptr;
    return item ? item->data(Qt::UserRole).toInt() : -1;
}

QListWidgetItem* XLogLst::InsertLine(const UserListModel::Line& line)
{
    // The position is worked out from the texts already listed, so they are collected before the
    // new item goes in. The list owns the item once it is inserted.
    QStringList texts;
    for (int row = 0; row < list_->count(); ++row)
        texts << list_->item(row)->text();
    auto* item = new QListWidgetItem(line.text);
    item->setData(Qt::UserRole, line.id);
    list_->insertItem(UserListModel::SortedPosition(texts, line.text), item);
    return item;
}

void XLogLst::RemoveLine(int32_t id)
{
    for (int row = 0; row < list_->count(); ++row) {
        if (IdOf(list_, row) == id) {
            // takeItem hands the item over to the caller, so it has to be deleted here. The loop
            // stops at once, since the rows behind it have moved up; an unknown id changes
            // nothing.
            delete list_->takeItem(row);
            return;
        }
    }
}

int XLogLst::SelectedId() const
{
    const QListWidgetItem* item = list_->currentItem();
    // An item can be current without being selected, for example after its selection was cleared,
    // so both are asked. The handlers take -1 as nothing chosen.
    return item && item->isSelected() ? item->data(Qt::UserRole).toInt() : -1;
}

void XLogLst::OnAdd()
{
    if (!model_)
        return;
    // The new user belongs to this function until Add takes it; giving up the dialog simply frees
    // it.
    auto user = std::make_unique<Tav_Login>();
    XLogDef dialog(user.get(), nullptr, this);
    if (UiServices::Get().RunModal(dialog) != QDialog::Accepted)
        return;
    const int32_t id = model_->Add(std::move(user));
    if (id < 0) {
        Prompt::Show(TpLogIn::kRefusedText, Prompt::Ok | Prompt::IconWarning, QString(), this);
        return;
    }
    // The user has been moved into the model by now, so its text is asked for by the new id. The
    // new line becomes the current one.
    list_->setCurrentItem(InsertLine({id, model_->TextOf(id)}));
}

void XLogLst::OnChange()
{
    const int id = SelectedId();
    Tav_Login* user = model_ && id >= 0 ? model_->Find(id) : nullptr;
    if (!user)
        return;
    // The dialog gets the user object found in the model, not a copy made here, so the line's text
    // is read again only after OK.
    XLogDef dialog(user, section_, this);
    if (UiServices::Get().RunModal(dialog) != QDialog::Accepted)
        return;
    // The line takes the new text at its place in the order, with the same id.
    RemoveLine(id);
    list_->setCurrentItem(InsertLine({id, model_->TextOf(id)}));
}

void XLogLst::OnDelete()
{
    const int id = SelectedId();
    if (!model_ || id < 0)
        return;
    // The model decides first: when it refuses, the line stays and the list still agrees with the
    // model.
    if (!model_->Delete(id)) {
        Prompt::Show(TpLogIn::kRefusedText, Prompt::Ok | Prompt::IconWarning, QString(), this);
        return;
    }
    RemoveLine(id);
}

void XLogLst::OnSave()
{
    if (!model_)
        return;
    // The refusal is checked before the saver runs, so a refused list of users does not reach it.
    // An empty saver counts as nothing to save, and the dialog just closes.
    const QString refusal = model_->SaveRefusal();
    if (!refusal.isEmpty()) {
        Prompt::Show(refusal, Prompt::Ok | Prompt::IconWarning, QString(), this);
        return;
    }
    // A save that failed (or a save-as given up) has said so: the list stays for another try.
    if (saver_ && !saver_())
        return;
    accept();
}
