/*
 * A dialog that edits one device link by way of a form value. exec() turns the link into a
 * DeviceLinkForm and fills the controls from it; accept() gathers the controls into a new form,
 * which writes itself into the link. In between the dialog does not touch the link, so a cancel
 * has nothing to undo. Document and link must be set before exec(), and the link has to outlive
 * its use here, as only a plain pointer is kept.
 */
#include "comm/ui/XLink2Dev.h"
#include "comm/Tav_Link.h"
#include "comm/ui/DialogUnits.h"
#include "comm/ui/LinkForms.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

XLink2Dev::XLink2Dev(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Właściwości połączenia"));
    name_ = new QLineEdit(this);
    name_->setObjectName(QStringLiteral("1175"));
    phone_ = new QLineEdit(this);
    phone_->setObjectName(QStringLiteral("1158"));
    variable_ = new QCheckBox(QStringLiteral("zmienny adres urządzenia"), this);
    variable_->setObjectName(QStringLiteral("1084"));
    noInit_ = new QCheckBox(QStringLiteral("bez inicjowania modemu"), this);
    noInit_->setObjectName(QStringLiteral("1053"));
    leased_ = new QCheckBox(QStringLiteral("łącze dzierżawione"), this);
    leased_->setObjectName(QStringLiteral("1160"));

    auto* buttons = new QDialogButtonBox(this);
    ok_ = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    cancel_ = buttons->addButton(QStringLiteral("Anuluj"), QDialogButtonBox::RejectRole);
    ok_->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &XLink2Dev::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &XLink2Dev::reject);

    // Room for a name or a number as long as the lists and the dial window show.
    for (QLineEdit* edit : { name_, phone_ })
        edit->setMinimumWidth(edit->fontMetrics().averageCharWidth() * 32);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("nazwa:"), name_);
    form->addRow(QStringLiteral("numer telefonu:"), phone_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(variable_);
    layout->addWidget(noInit_);
    layout->addWidget(leased_);
    layout->addWidget(buttons);
    setMinimumSize(DialogUnitSize(font(), 175, 90));
}

int XLink2Dev::exec()
{
    // The document is only a condition for opening; the values all come from the link.
    if (!document_ || !link_)
        return QDialog::Rejected;
    // Loaded at each opening, so text left from a cancelled run does not show up again.
    const DeviceLinkForm f = DeviceLinkForm::FromLink(*link_);
    name_->setText(f.name);
    phone_->setText(f.phone);
    variable_->setChecked(f.variableAddress);
    noInit_->setChecked(f.noModemInit);
    leased_->setChecked(f.leasedLine);
    name_->setFocus();
    name_->selectAll();
    return QDialog::exec();
}

// Reads the controls as they stand, accepted or not; the texts are passed on as typed.
DeviceLinkForm XLink2Dev::Form() const
{
    DeviceLinkForm f;
    f.name = name_->text();
    f.phone = phone_->text();
    f.variableAddress = variable_->isChecked();
    f.noModemInit = noInit_->isChecked();
    f.leasedLine = leased_->isChecked();
    return f;
}

void XLink2Dev::accept()
{
    // Written before the base class ends the modal loop: when exec() returns Accepted, the link
    // already holds the new values.
    if (link_)
        Form().WriteTo(*link_);
    QDialog::accept();
}
