/*
 * Asks for a name prefix and an array size. The members behind GetPrefix and GetSize change only
 * in accept, once the size has passed its check, so a cancelled dialog still returns the values it
 * had before.
 */
#include "core/ui/XTbl.h"
#include "platform/DialogCheck.h"
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

XTbl::XTbl(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Parametry tablicy"));
    prefixEdit_ = new QLineEdit(this);
    // Shows the starting size of 1, so OK pressed straight away is valid.
    sizeEdit_ = new QLineEdit(QString::number(size_), this);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("przedrostek nazwy:"), prefixEdit_);
    form->addRow(QStringLiteral("rozmiar tablicy:"), sizeEdit_);

    auto* buttons = new QDialogButtonBox(this);
    ok_ = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok_->setDefault(true);
    cancel_ = buttons->addButton(QStringLiteral("Anuluj"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &XTbl::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &XTbl::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

QString XTbl::GetPrefix() const
{
    return prefix_;
}

int XTbl::GetSize() const
{
    return size_;
}

void XTbl::accept()
{
    int size = 0;
    // Sizes from 1 to 500 pass; 0 or 501 keeps the dialog open with both stored values unchanged.
    if (!DialogCheck::IntInRange(sizeEdit_, kSizeRange.min, kSizeRange.max, size))
        return;
    size_ = size;
    // Taken exactly as typed, with no trimming and no check, so it may be empty.
    prefix_ = prefixEdit_->text();
    QDialog::accept();
}
