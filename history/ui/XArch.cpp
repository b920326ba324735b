/*
 * Fills its widgets from one record when the dialog is built and writes them back when it is
 * accepted. Show runs once, at the end of the constructor. After that the two pickers change the
 * record's point and lock address directly, so cancelling does not bring the old ones back. accept
 * checks the point first, stores the remaining settings only if it passes, and then marks the
 * active document as modified. The record may be null: the methods that use it test it first,
 * except ShowNames, whose callers have already done so.
 */
#include "history/ui/XArch.h"
#include "core/AddressSpace.h"
#include "core/BazaDocument.h"
#include "core/ui/XBaza.h"
#include "history/Tav_Rekord.h"
#include "platform/Prompt.h"
#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// A negative address stands for "none chosen" and gives an empty name, as does having no active
// document, so callers can put the result straight into a field.
QString NameInActiveDocument(int32_t address)
{
    if (address < 0)
        return QString();
    BazaDocument* document = XBaza::GetActiveDocument();
    return document ? document->Values().GetAddrName(address) : QString();
}

// The group makes the choices exclude each other: checking one button unchecks the others in the
// same group.
QRadioButton* Choice(const QString& text, QButtonGroup* group, QWidget* parent)
{
    auto* button = new QRadioButton(text, parent);
    group->addButton(button);
    return button;
}

}

XArch::XArch(Tav_Rekord* record, QWidget* parent) : QDialog(parent), record_(record)
{
    setWindowTitle(QStringLiteral("Rekordy rejestracji pomiarów"));

    pointButton_ = new QPushButton(QStringLiteral("&Punkt"), this);
    // A push button in a dialog is auto-default, so Enter would press it while it has the focus;
    // switching that off leaves Enter to OK.
    pointButton_->setAutoDefault(false);
    pointName_ = new QLineEdit(this);
    pointName_->setReadOnly(true);
    pointName_->setMinimumWidth(200);
    lockButton_ = new QPushButton(QStringLiteral("&Blokada Zapisu"), this);
    lockButton_->setAutoDefault(false);
    lockName_ = new QLineEdit(this);
    lockName_->setReadOnly(true);
    connect(pointButton_, &QPushButton::clicked, this, &XArch::PickPoint);
    connect(lockButton_, &QPushButton::clicked, this, &XArch::PickLock);

    auto* names = new QGridLayout;
    names->addWidget(pointButton_, 0, 0);
    names->addWidget(pointName_, 0, 1);
    names->addWidget(lockButton_, 1, 0);
    names->addWidget(lockName_, 1, 1);

    auto* fileBox = new QGroupBox(QStringLiteral("zapis do pliku co:"), this);
    auto* fileKind = new QButtonGroup(this);
    oneMinute_ = Choice(QStringLiteral("&1 min"), fileKind, fileBox);
    fifteenMinutes_ = Choice(QStringLiteral("1&5 min"), fileKind, fileBox);
    auto* fileLayout = new QHBoxLayout(fileBox);
    fileLayout->addWidget(oneMinute_);
    fileLayout->addWidget(fifteenMinutes_);

    auto* csvBox = new QGroupBox(QStringLiteral("Archiwun .csv:"), this);
    csvOn_ = new QCheckBox(QStringLiteral("&aktywne"), csvBox);
    csvFolders_ = new QButtonGroup(this);
    csvDaily_ = Choice(QStringLiteral("&dzienne"), csvFolders_, csvBox);
    csvMonthly_ = Choice(QStringLiteral("m&iesięczne"), csvFolders_, csvBox);
    // clicked is emitted for the user's clicks but not for setChecked, which is why Show calls
    // CsvChanged itself.
    connect(csvOn_, &QCheckBox::clicked, this, &XArch::CsvChanged);
    auto* csvLayout = new QHBoxLayout(csvBox);
    csvLayout->addWidget(csvOn_);
    csvLayout->addWidget(csvDaily_);
    csvLayout->addWidget(csvMonthly_);

    auto* typeBox = new QGroupBox(QStringLiteral("typ wartości:"), this);
    auto* valueType = new QButtonGroup(this);
    average_ = Choice(QStringLiteral("ś&rednia"), valueType, typeBox);
    current_ = Choice(QStringLiteral("bie&żąca"), valueType, typeBox);
    auto* typeLayout = new QHBoxLayout(typeBox);
    typeLayout->addWidget(average_);
    typeLayout->addWidget(current_);

    label_ = new QLineEdit(this);
    label_->setMaxLength(XArchForm::kLabelChars);
    auto* labelText = new QLabel(QStringLiteral("&oznaczenie:"), this);
    labelText->setBuddy(label_);
    auto* labelRow = new QHBoxLayout;
    labelRow->addWidget(labelText);
    labelRow->addWidget(label_, 1);

    auto* buttons = new QDialogButtonBox(this);
    ok_ = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok_->setDefault(true);
    buttons->addButton(QStringLiteral("Anuluj"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &XArch::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &XArch::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(names);
    layout->addWidget(fileBox);
    layout->addWidget(csvBox);
    layout->addWidget(typeBox);
    layout->addLayout(labelRow);
    layout->addWidget(buttons);

    // Comes last because it writes to nearly all the widgets created above.
    Show();
}

int XArch::exec()
{
    if (!record_)
        return QDialog::Rejected;
    return QDialog::exec();
}

void XArch::Show()
{
    if (!record_)
        return;
    ShowNames();
    // 15 minutes is the fallback for a record with neither flag set. The 1 minute test comes last,
    // so a record with both flags shows "1 min".
    fifteenMinutes_->setChecked(true);
    if (record_->IsArch15())
        fifteenMinutes_->setChecked(true);
    if (record_->IsArch1())
        oneMinute_->setChecked(true);
    csvOn_->setChecked(record_->GetCsvOn() != 0);
    // -1 leaves both folder choices unchecked.
    csvFolders_->setExclusive(false);
    // An exclusive group refuses to uncheck its checked button, hence the switch around these two
    // calls. Folder value 0 gives on and off, 1 gives off and on.
    csvDaily_->setChecked(record_->GetCsvFolders() == 0);
    csvMonthly_->setChecked(record_->GetCsvFolders() == 1);
    csvFolders_->setExclusive(true);
    // A value type other than 0 or 1 checks neither button, and accept then stores 0.
    average_->setChecked(record_->GetValueType() == 0);
    current_->setChecked(record_->GetValueType() == 1);
    label_->setText(record_->GetLabel());
    CsvChanged();
}

// Needs a record. Called again after each pick, so the fields follow what the record now holds.
void XArch::ShowNames()
{
    pointName_->setText(NameInActiveDocument(record_->GetPoint()));
    lockName_->setText(NameInActiveDocument(record_->GetLockAddr()));
}

void XArch::PickPoint()
{
    if (!record_)
        return;
    int32_t point = -1;
    // ChoosePoint writes the point on both of its paths: a pick of 2047 is stored as it is, while
    // 2048 or a cancelled -1 stores -1 and returns a message. The name field is refreshed before
    // the message appears, so it is already empty behind it.
    const QString message = XArchForm::ChoosePoint(XBaza::PickPoint(record_->GetPoint(), this), point);
    record_->SetPoint(point);
    ShowNames();
    if (!message.isEmpty())
        Prompt::Show(message, Prompt::Ok | Prompt::IconWarning, QString(), this);
}

void XArch::PickLock()
{
    if (!record_)
        return;
    int32_t lock = -1;
    // Unlike the point, the lock has no upper bound and no message: a pick of 5000 is stored as
    // 5000.
    XArchForm::ChooseLock(XBaza::PickPoint(record_->GetLockAddr(), this), lock);
    record_->SetLockAddr(lock);
    ShowNames();
}

// Only greys the folder choices. Their check marks stay, so accept stores the chosen folder kind
// even while the .csv archive is off.
void XArch::CsvChanged()
{
    csvDaily_->setEnabled(csvOn_->isChecked());
    csvMonthly_->setEnabled(csvOn_->isChecked());
}

void XArch::accept()
{
    if (!record_)
        return;
    // The check reads the record and not a widget, because PickPoint has already stored the choice
    // there. Returning before QDialog::accept keeps the dialog open with none of the settings
    // below written.
    const QString message = XArchForm::Confirm(record_->GetPoint());
    if (!message.isEmpty()) {
        Prompt::Show(message, Prompt::Ok | Prompt::IconWarning, QString(), this);
        return;
    }
    record_->SetCsvOn(csvOn_->isChecked() ? 1 : 0);
    // With neither button checked the value stays -1, so a record that came in without a folder
    // kind leaves without one unless the user chose.
    record_->SetCsvFolders(csvDaily_->isChecked() ? 0 : csvMonthly_->isChecked() ? 1 : -1);
    // Both flags come from one button and are written as opposites: "1 min" gives 1 and 0,
    // anything else 0 and 1. A record that had both or neither therefore leaves with exactly one
    // set.
    const bool oneMinute = oneMinute_->isChecked();
    record_->SetArch1(oneMinute ? 1 : 0);
    record_->SetArch15(oneMinute ? 0 : 1);
    record_->SetValueType(current_->isChecked() ? 1 : 0);
    record_->SetLabel(XArchForm::Label(label_->text()));
    // Without an active document the record is still updated; only the mark is skipped.
    if (BazaDocument* document = XBaza::GetActiveDocument())
        document->SetModifiedFlag();
    QDialog::accept();
}
