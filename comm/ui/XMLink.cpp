/*
 * A dialog that edits one server link, loading it into the controls through a ServerLinkForm and
 * writing it back through another on OK. The status point has no editable field: it waits in
 * statusPoint_, which the point picker changes, and the dialog shows just its name. The document
 * supplies the date handed to the form and the address names, so both it and the link must be set
 * before exec(). The link changes only in accept(), after the day, month and year have passed
 * their checks.
 */
#include "comm/ui/XMLink.h"
#include "comm/Tav_Link.h"
#include "comm/ui/DialogUnits.h"
#include "comm/ui/LinkForms.h"
#include "comm/ui/NetDocument.h"
#include "comm/ui/SpinEdit.h"
#include "core/AddressSpace.h"
#include "core/BazaDocument.h"
#include "core/ui/XBaza.h"
#include "platform/DialogCheck.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

XMLink::XMLink(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Własności Połączenia"));
    name_ = new QLineEdit(this);
    name_->setObjectName(QStringLiteral("1195"));
    phone_ = new QLineEdit(this);
    phone_->setObjectName(QStringLiteral("1158"));
    archives_ = new QCheckBox(QStringLiteral("Pobieraj dane archiwalne"), this);
    archives_->setObjectName(QStringLiteral("1053"));
    // The three date fields take the same range constants that accept() checks against, so the
    // limits of the fields and of the check cannot drift apart.
    year_ = new SpinEdit(ServerLinkForm::kYearRange, this);
    year_->Edit()->setObjectName(QStringLiteral("1142"));
    month_ = new SpinEdit(ServerLinkForm::kMonthRange, this);
    month_->Edit()->setObjectName(QStringLiteral("1143"));
    day_ = new SpinEdit(ServerLinkForm::kDayRange, this);
    day_->Edit()->setObjectName(QStringLiteral("1145"));
    reports_ = new QCheckBox(QStringLiteral("Pobieraj raporty"), this);
    reports_->setObjectName(QStringLiteral("1084"));
    alarms_ = new QCheckBox(QStringLiteral("Pobieraj alarmy"), this);
    alarms_->setObjectName(QStringLiteral("1169"));
    control_ = new QCheckBox(QStringLiteral("Ustawianie i sterowanie"), this);
    control_->setObjectName(QStringLiteral("1198"));
    status_ = new QPushButton(QStringLiteral("Status"), this);
    status_->setObjectName(QStringLiteral("1070"));
    // A push button in a QDialog is auto-default, so with the focus here Enter would open the
    // picker instead of pressing OK.
    status_->setAutoDefault(false);
    statusName_ = new QLineEdit(this);
    statusName_->setObjectName(QStringLiteral("1163"));
    // Display only: the text is derived from statusPoint_ and is not read back.
    statusName_->setEnabled(false);

    auto* buttons = new QDialogButtonBox(this);
    ok_ = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    cancel_ = buttons->addButton(QStringLiteral("Anuluj"), QDialogButtonBox::RejectRole);
    ok_->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &XMLink::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &XMLink::reject);
    connect(status_, &QPushButton::clicked, this, &XMLink::PickStatusPoint);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("nazwa:"), name_);
    form->addRow(QStringLiteral("numer\ntelefonu:"), phone_);
    auto* date = new QHBoxLayout;
    date->addWidget(new QLabel(QStringLiteral("od:"), this));
    date->addWidget(new QLabel(QStringLiteral("rok:"), this));
    date->addWidget(year_, 2);
    date->addWidget(new QLabel(QStringLiteral("msc:"), this));
    date->addWidget(month_, 1);
    date->addWidget(new QLabel(QStringLiteral("dzn:"), this));
    date->addWidget(day_, 1);
    auto* statusRow = new QHBoxLayout;
    statusRow->addWidget(status_);
    statusRow->addWidget(statusName_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(archives_);
    layout->addLayout(date);
    layout->addWidget(reports_);
    layout->addWidget(alarms_);
    layout->addWidget(control_);
    layout->addLayout(statusRow);
    layout->addStretch(1);
    layout->addWidget(buttons);
    setMinimumSize(DialogUnitSize(font(), 185, 166));
    setTabOrder(name_, phone_);
    setTabOrder(phone_, archives_);
    // The chain names the line edits inside the date fields, since those are what takes the
    // typing.
    setTabOrder(archives_, year_->Edit());
    setTabOrder(year_->Edit(), month_->Edit());
    setTabOrder(month_->Edit(), day_->Edit());
    setTabOrder(day_->Edit(), reports_);
    setTabOrder(reports_, alarms_);
    setTabOrder(alarms_, control_);
    setTabOrder(control_, status_);
}

// Defined here and not in the header, where SpinEdit is only a forward declaration.
QLineEdit* XMLink::YearEdit() const { return year_->Edit(); }
QLineEdit* XMLink::MonthEdit() const { return month_->Edit(); }
QLineEdit* XMLink::DayEdit() const { return day_->Edit(); }

int XMLink::exec()
{
    if (!document_ || !link_)
        return QDialog::Rejected;
    // The document's date goes into the form together with the link; the fields then show the date
    // the form gives back, not this one directly.
    int year = 0, month = 0, day = 0;
    document_->GetYMD(year, month, day);
    const ServerLinkForm f = ServerLinkForm::FromLink(*link_, year, month, day);
    name_->setText(f.name);
    phone_->setText(f.phone);
    archives_->setChecked(f.fetchArchives);
    year_->SetValue(f.year);
    month_->SetValue(f.month);
    day_->SetValue(f.day);
    reports_->setChecked(f.fetchReports);
    alarms_->setChecked(f.fetchAlarms);
    control_->setChecked(f.setControl);
    // Taken from the link at each opening, so a pick made before a cancel is forgotten.
    statusPoint_ = f.statusPoint;
    ShowStatusName();
    name_->setFocus();
    name_->selectAll();
    return QDialog::exec();
}

// Must follow each change of statusPoint_, or the name shown would belong to the former point. A
// negative address means no point and gives an empty text; 0 is already an address and is looked
// up.
void XMLink::ShowStatusName()
{
    statusName_->setText(statusPoint_ >= 0 && document_ ? document_->Baza().Values().GetAddrName(statusPoint_)
                                                        : QString());
}

// A pick changes only the pending point and its name. The link receives it in accept(), so Cancel
// drops the pick along with the other edits.
void XMLink::PickStatusPoint()
{
    if (!document_)
        return;
    // The picker gives -1 for a cancelled pick: the status point stays.
    const Adres picked = XBaza::PickPoint(document_->Baza(), statusPoint_, this);
    if (picked < 0)
        return;
    statusPoint_ = picked;
    ShowStatusName();
}

// Each early return leaves the dialog open with the entries as typed, because only
// QDialog::accept() closes it.
void XMLink::accept()
{
    if (!link_)
        return;
    ServerLinkForm f;
    // The checks run day, month, year and stop at the first failure: with a wrong day and a wrong
    // year only the day is dealt with, and the year's turn comes at the next OK. Each number that
    // passes lands straight in the form.
    if (!DialogCheck::IntInRange(day_->Edit(), ServerLinkForm::kDayRange.min, ServerLinkForm::kDayRange.max, f.day)
        || !DialogCheck::IntInRange(month_->Edit(), ServerLinkForm::kMonthRange.min, ServerLinkForm::kMonthRange.max,
                                    f.month)
        || !DialogCheck::IntInRange(year_->Edit(), ServerLinkForm::kYearRange.min, ServerLinkForm::kYearRange.max,
                                    f.year))
        return;
    // The form starts from its defaults, not from the link, so a field added to it has to be
    // copied here too; otherwise WriteTo() would see the default.
    f.name = name_->text();
    f.phone = phone_->text();
    f.fetchArchives = archives_->isChecked();
    f.fetchReports = reports_->isChecked();
    f.fetchAlarms = alarms_->isChecked();
    f.setControl = control_->isChecked();
    f.statusPoint = statusPoint_;
    // The form can still refuse the values as a whole; the dialog then stays open.
    if (!f.WriteTo(*link_))
        return;
    QDialog::accept();
}
