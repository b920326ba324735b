/*
 * Lets the operator pick one screen from lines built by ScreenPickList. Setting the screens or the
 * preselected screen refills the list, so the two may come in either order. The choice is recorded
 * in accept, not as the selection moves.
 */
#include "screens/ui/XOtwObraz.h"
#include "screens/ui/ScreenPickList.h"
#include "screens/TpObrazy.h"
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>

namespace {
constexpr int kScreenRole = Qt::UserRole;
}

XOtwObraz::XOtwObraz(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Otwórz planszę"));
    list_ = new QListWidget(this);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setMinimumSize(180, 160);
    connect(list_, &QListWidget::itemDoubleClicked, this, &XOtwObraz::accept);

    auto* buttons = new QDialogButtonBox(Qt::Vertical, this);
    ok_ = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok_->setDefault(true);
    buttons->addButton(QStringLiteral("Anuluj"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &XOtwObraz::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &XOtwObraz::reject);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(list_, 1);
    layout->addWidget(buttons, 0, Qt::AlignTop);
}

void XOtwObraz::SetCaption(const QString& caption)
{
    setWindowTitle(caption);
}

void XOtwObraz::SetScreens(const TpObrazy* screens)
{
    // The argument is a const ScreenIndex pointer even when null, so this reaches the other
    // overload. The index's address is kept, so it must stay valid for later refills.
    SetScreens(screens ? &screens->Index() : nullptr);
}

void XOtwObraz::SetScreens(const ScreenIndex* screens)
{
    screens_ = screens;
    Fill();
}

void XOtwObraz::SetScreen(int screen)
{
    screen_ = screen;
    Fill();
}

void XOtwObraz::Fill()
{
    list_->clear();
    const std::vector<ScreenPickList::Line> lines = ScreenPickList::Build(screens_);
    for (const ScreenPickList::Line& line : lines) {
        auto* item = new QListWidgetItem(line.text, list_);
        item->setData(kScreenRole, line.screen);
    }
    // A negative row means the wanted screen is not listed, and nothing is preselected.
    const int row = ScreenPickList::RowOf(lines, screen_);
    if (row >= 0)
        list_->setCurrentRow(row);
}

void XOtwObraz::accept()
{
    const QList<QListWidgetItem*> selected = list_->selectedItems();
    // Without a selection OK does nothing: the dialog stays open and chosen_ keeps its value.
    if (selected.isEmpty())
        return;
    chosen_ = selected.first()->data(kScreenRole).toInt();
    QDialog::accept();
}
