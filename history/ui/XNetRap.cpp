/*
 * Edits a report's name and source address in two fields and writes them to the report only when
 * OK passes the name check. Edit runs the dialog modally, accept does the checking, and Store does
 * the cutting and writing.
 */
#include "history/ui/XNetRap.h"
#include "history/Tav_Raport.h"
#include "history/ui/XRapForm.h"
#include "platform/DialogCheck.h"
#include "platform/UiServices.h"
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

XNetRap::XNetRap(Tav_Raport& report, QWidget* parent, const TpRaporty* section)
    : QDialog(parent), report_(report), section_(section)
{
    setWindowTitle(QStringLiteral("Raport sieciowy"));
    name_ = new QLineEdit(report.GetName(), this);
    // Also shortens a longer stored name as the dialog opens, so OK would store the short form.
    name_->setMaxLength(kNameChars);
    address_ = new QLineEdit(report.GetTitle(), this);
    address_->setMaxLength(kAddressChars);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("nazwa:"), name_);
    form->addRow(QStringLiteral("IP źródła:"), address_);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(QStringLiteral("Anuluj"), QDialogButtonBox::RejectRole);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    name_->setMinimumWidth(name_->fontMetrics().averageCharWidth() * 34);
    connect(buttons, &QDialogButtonBox::accepted, this, &XNetRap::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

int XNetRap::Edit(Tav_Raport* report, QWidget* parent, const TpRaporty* section)
{
    if (!report)
        return 0;
    XNetRap dialog(*report, parent, section);
    return UiServices::Get().RunModal(dialog) == QDialog::Accepted ? 1 : 0;
}

// The limits are applied here too, for callers that do not come through the fields. Blanks go
// before the cut: two blanks followed by 50 characters keep all 50, where cutting first would
// leave 48.
void XNetRap::Store(const QString& name, const QString& address, Tav_Raport& report)
{
    report.SetName(name.left(kNameChars));
    report.SetTitle(address.trimmed().left(kAddressChars));
}

void XNetRap::accept()
{
    // Checks the name in the length it will be stored in, and passes the report itself so that its
    // own name does not count against it.
    if (const QString refused = XRapForm::CheckName(name_->text().left(kNameChars), section_, &report_);
        !refused.isEmpty()) {
        DialogCheck::Refuse(name_, refused);
        return;
    }
    Store(name_->text(), address_->text(), report_);
    QDialog::accept();
}
