/*
 * Fills a list with the widths PenWidths offers and lets the user pick one. SetWidth turns width_
 * into a selected row, and accept() turns the selected row back into width_. OK and a double-click
 * on a line both end in accept(), while Anuluj leaves width_ as it was.
 */
#include "screens/ui/XPen.h"
#include "screens/ui/CPenLst.h"
#include "screens/ui/PenWidths.h"
#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

XPen::XPen(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Właściwości pióra"));
    list_ = new CPenLst(this);
    // Lines go in by the order of Offered(), because SetWidth uses a PenWidths row directly as a
    // list row.
    for (int w : PenWidths::Offered())
        list_->AddWidth(w);
    // Room for every line without a scroll bar.
    list_->setMinimumSize(160, CPenLst::kItemHeight * int(PenWidths::Offered().size()) + 2 * list_->frameWidth());
    connect(list_, &QListWidget::itemDoubleClicked, this, &XPen::accept);

    auto* buttons = new QDialogButtonBox(Qt::Vertical, this);
    ok_ = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok_->setDefault(true);
    buttons->addButton(QStringLiteral("Anuluj"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &XPen::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &XPen::reject);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(list_, 1);
    layout->addWidget(buttons, 0, Qt::AlignTop);
    SetWidth(width_);
}

void XPen::SetWidth(int width)
{
    width_ = width;
    list_->clearSelection();
    const int row = PenWidths::RowOf(width);
    if (row >= 0)
        list_->setCurrentRow(row);
    else
        list_->setCurrentItem(nullptr);
}

void XPen::accept()
{
    // Read before QDialog::accept(), so width_ is already up to date when the accepted signal goes
    // out.
    const int row = list_->SelectedRow();
    if (row >= 0)
        width_ = list_->WidthAt(row);
    QDialog::accept();
}
