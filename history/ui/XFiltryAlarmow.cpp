/*
 * Shows the alarm groups of a section in a sorted list and adds, renames or deletes them. Each
 * list item carries its group's id as user data, and the handlers act on the section by that id,
 * then update the one line concerned instead of filling the list again. New and changed names are
 * asked for with the same prompt, which is given CheckGroupName as its check. Closing the dialog
 * stores nothing more, since the section is already up to date.
 */
#include "history/ui/XFiltryAlarmow.h"
#include "core/Tav_String.h"
#include "core/ui/XNazwaProf.h"
#include "history/TpAlarmy.h"
#include "platform/UiServices.h"
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

// The section is held by reference and must outlive the dialog.
XFiltryAlarmow::XFiltryAlarmow(TpAlarmy& section, QWidget* parent) : QDialog(parent), section_(section)
{
    setWindowTitle(QStringLiteral("Grupy alarmów"));
    list_ = new QListWidget(this);
    list_->setSortingEnabled(true);
    new_ = new QPushButton(QStringLiteral("Nowa"), this);
    change_ = new QPushButton(QStringLiteral("Zmień"), this);
    delete_ = new QPushButton(QStringLiteral("Usuń"), this);
    ok_ = new QPushButton(QStringLiteral("OK"), this);
    ok_->setDefault(true);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {new_, change_, delete_}) {
        // Keeps Enter for OK even when one of these buttons has the focus.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    buttons->addWidget(ok_);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(list_, 1);
    layout->addLayout(buttons);
    for (Tav_Element* e : section.GetGroups())
        AddLine(static_cast<Tav_String*>(e)->GetText(), e->GetId());
    connect(new_, &QPushButton::clicked, this, &XFiltryAlarmow::OnNew);
    connect(change_, &QPushButton::clicked, this, &XFiltryAlarmow::OnChange);
    connect(delete_, &QPushButton::clicked, this, &XFiltryAlarmow::OnDelete);
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
}

int XFiltryAlarmow::Run(TpAlarmy* section, QWidget* parent)
{
    if (!section)
        return QDialog::Rejected;
    XFiltryAlarmow dialog(*section, parent);
    return UiServices::Get().RunModal(dialog);
}

// Blanks are trimmed only for the emptiness test; the search uses the name as given. When group 3
// is renamed to its own name, FindGroup gives 3, which equals self, and the name passes. For a new
// group self is -1, which no found id can equal, so a name already in use is refused.
QString XFiltryAlarmow::CheckGroupName(const TpAlarmy& section, const QString& name, int self)
{
    if (name.trimmed().isEmpty())
        return QStringLiteral("Nazwa grupy nie może być pusta.");
    const int32_t found = section.FindGroup(name);
    if (found >= 0 && found != self)
        return QStringLiteral("Grupa o nazwie %1 już istnieje.").arg(name);
    return QString();
}

void XFiltryAlarmow::AddLine(const QString& name, int id)
{
    auto* item = new QListWidgetItem(name);
    item->setData(Qt::UserRole, id);
    list_->addItem(item);
}

void XFiltryAlarmow::OnNew()
{
    XNazwaProf prompt(this);
    prompt.SetCaption(QStringLiteral("Dodaj nową grupę alarmów"));
    prompt.SetText(QString());
    prompt.SetCheck([this](const QString& name) { return CheckGroupName(section_, name, -1); });
    if (UiServices::Get().RunModal(prompt) != QDialog::Accepted)
        return;
    // The count is compared because a valid id alone does not prove that a group was added;
    // without growth a second line for the same group could appear.
    const int before = section_.GetGroupCount();
    const int id = section_.AddGroup(prompt.GetText());
    if (id >= 0 && section_.GetGroupCount() > before) {
        AddLine(prompt.GetText(), id);
        // Sorting decides where the new line lands, so it is looked up by its text. value(0) gives
        // null if nothing matches, which merely leaves no current item.
        list_->setCurrentItem(list_->findItems(prompt.GetText(), Qt::MatchExactly).value(0));
    }
}

void XFiltryAlarmow::OnChange()
{
    QListWidgetItem* item = list_->currentItem();
    if (!item)
        return;
    const int id = item->data(Qt::UserRole).toInt();
    XNazwaProf prompt(this);
    prompt.SetCaption(QStringLiteral("Zmień nazwę grupy"));
    prompt.SetText(section_.GetGroupName(id));
    // Passing the group's own id lets the user confirm the prompt with the name unchanged.
    prompt.SetCheck([this, id](const QString& name) { return CheckGroupName(section_, name, id); });
    if (UiServices::Get().RunModal(prompt) != QDialog::Accepted)
        return;
    section_.RenameGroup(id, prompt.GetText());
    // The list is sorted, so the new text may move the line; the id in the item stays with it.
    item->setText(prompt.GetText());
}

void XFiltryAlarmow::OnDelete()
{
    QListWidgetItem* item = list_->currentItem();
    if (!item)
        return;
    // Definitions keep the id; no later group gets it again.
    section_.DeleteGroup(item->data(Qt::UserRole).toInt());
    // Deleting the item also takes it out of the list. It must come after the id has been read
    // from it.
    delete item;
}
