/*
 * Edits one communication channel: where it connects (a device, a network server or a modem
 * server) and the settings that go with it. Load copies the record into the controls through
 * ChannelForm once both the document and the channel are set, in either order. From then on
 * target_ and the three check boxes decide what ApplyVisibility shows, and a change by the user
 * runs it again. Accepting collects the texts and flags first, then checks the numbers the form
 * says are used, and writes the record last.
 */
#include "core/ui/XKanDlg.h"
#include "core/KanalRec.h"
#include "core/ui/RecordChoices.h"
#include "platform/DialogCheck.h"
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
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

QComboBox* DropList(QWidget* parent, const QStringList& entries)
{
    auto* list = new QComboBox(parent);
    list->addItems(entries);
    return list;
}

// A list the user may also type into; what is typed is never added to its entries.
QComboBox* EditableList(QWidget* parent)
{
    auto* list = new QComboBox(parent);
    list->setEditable(true);
    list->setInsertPolicy(QComboBox::NoInsert);
    return list;
}

// Only an exact match is selected: a text that is not listed gives index -1, which shows an empty
// field, and currentText then returns an empty string.
void ShowText(QComboBox* list, const QString& text)
{
    const int at = list->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    list->setCurrentIndex(at);
}

}   // namespace

XKanDlg::XKanDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Kanał: "));

    auto* targetBox = new QGroupBox(this);
    auto* targetLayout = new QVBoxLayout(targetBox);
    targets_ = new QButtonGroup(this);
    const QString targetTexts[] = {QStringLiteral("do urządzenia"), QStringLiteral("do serwera sieciowego"),
                                   QStringLiteral("do serwera modemowego")};
    // The target number is the button's id, which idClicked later passes to ChooseTarget. Each
    // target takes one of the three texts above, so a larger kTargets needs another text, or the
    // loop would read past the array.
    for (int t = 0; t < KanalRec::kTargets; ++t) {
        auto* button = new QRadioButton(targetTexts[t], targetBox);
        targets_->addButton(button, t);
        targetLayout->addWidget(button);
    }
    // Channels served by a modem server are not offered yet.
    targets_->button(KAN_SERWER_MODEMOWY)->setEnabled(false);

    deviceBox_ = new QGroupBox(this);
    auto* device = new QGridLayout(deviceBox_);
    com_ = new QLineEdit(deviceBox_);
    speed_ = DropList(deviceBox_, RecordChoices::Speeds());
    frame_ = DropList(deviceBox_, RecordChoices::Frames());
    address_ = new QLineEdit(deviceBox_);
    protocol_ = DropList(deviceBox_, RecordChoices::Protocols());
    modem_ = new QCheckBox(QStringLiteral("modem"), deviceBox_);
    allLinks_ = new QCheckBox(QStringLiteral("wszystkie połączenia"), deviceBox_);
    modemLink_ = EditableList(deviceBox_);
    int row = 0;
    // The labelled fields take rows 0 to 4, so the loop leaves row at 5: the two check boxes share
    // row 5 and the link list spans row 6.
    for (auto [label, field] : {std::pair<const char16_t*, QWidget*>{u"nr com:", com_}, {u"szybkość:", speed_},
                                {u"format:", frame_}, {u"adres:", address_}, {u"protokół:", protocol_}}) {
        device->addWidget(new QLabel(QString::fromUtf16(label), deviceBox_), row, 0);
        device->addWidget(field, row++, 1);
    }
    device->addWidget(modem_, row, 0);
    device->addWidget(allLinks_, row++, 1);
    device->addWidget(modemLink_, row++, 0, 1, 2);

    networkBox_ = new QGroupBox(this);
    auto* network = new QGridLayout(networkBox_);
    serverIp_ = new QLineEdit(networkBox_);
    modbus_ = new QCheckBox(QStringLiteral("MODBUS"), networkBox_);
    portLabel_ = new QLabel(QStringLiteral("Port:"), networkBox_);
    port_ = new QLineEdit(networkBox_);
    unitAddressLabel_ = new QLabel(QStringLiteral("adres:"), networkBox_);
    unitAddress_ = new QLineEdit(networkBox_);
    network->addWidget(new QLabel(QStringLiteral("IP serwera:"), networkBox_), 0, 0);
    network->addWidget(serverIp_, 0, 1);
    network->addWidget(modbus_, 1, 0, 1, 2);
    network->addWidget(portLabel_, 2, 0);
    network->addWidget(port_, 2, 1);
    network->addWidget(unitAddressLabel_, 3, 0);
    network->addWidget(unitAddress_, 3, 1);

    // The row is a widget of its own so that the label and the list can be hidden together.
    modemServerRow_ = new QWidget(this);
    auto* serverRow = new QHBoxLayout(modemServerRow_);
    serverRow->setContentsMargins(0, 0, 0, 0);
    modemServer_ = EditableList(modemServerRow_);
    modemServer_->setEnabled(false);
    serverRow->addWidget(new QLabel(QStringLiteral("Serwer modemowy:"), modemServerRow_));
    serverRow->addWidget(modemServer_, 1);

    auto* timeoutRow = new QHBoxLayout;
    timeout_ = new QLineEdit(this);
    timeoutRow->addWidget(new QLabel(QStringLiteral("timeout:"), this));
    timeoutRow->addWidget(timeout_, 1);
    timeoutRow->addWidget(new QLabel(QStringLiteral("[ms]"), this));

    auto* buttons = new QDialogButtonBox(this);
    ok_ = buttons->addButton(QStringLiteral("Koniec"), QDialogButtonBox::AcceptRole);
    ok_->setDefault(true);
    cancel_ = buttons->addButton(QStringLiteral("Anuluj"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &XKanDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &XKanDlg::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(targetBox);
    layout->addWidget(deviceBox_);
    layout->addWidget(networkBox_);
    layout->addWidget(modemServerRow_);
    layout->addLayout(timeoutRow);
    layout->addWidget(buttons);

    // The idClicked signal reports only clicks, so Load sets target_ itself; toggled also follows
    // setChecked in code, which is why Load blocks it for modem_.
    connect(targets_, &QButtonGroup::idClicked, this, &XKanDlg::ChooseTarget);
    connect(modem_, &QCheckBox::toggled, this, &XKanDlg::ModemToggled);
    connect(allLinks_, &QCheckBox::toggled, this, &XKanDlg::ApplyVisibility);
    connect(modbus_, &QCheckBox::toggled, this, &XKanDlg::ApplyVisibility);
    ApplyVisibility();
}

void XKanDlg::SetDocument(BazaDocument* document)
{
    document_ = document;
    Load();
}

void XKanDlg::SetChannel(KanalRec* channel)
{
    channel_ = channel;
    Load();
}

QAbstractButton* XKanDlg::TargetButton(int target) const
{
    return targets_->button(target);
}

void XKanDlg::Load()
{
    if (!document_ || !channel_)
        return;
    // Read anew at each load and kept: accept passes the same choices to WriteTo, so the names
    // written go with the lists the user saw.
    links_ = document_->LinkChoices();
    const ChannelForm f = ChannelForm::FromRecord(*channel_, links_);
    setWindowTitle(ChannelForm::Caption(*channel_));
    // Kept apart from the buttons, since a target without a button must survive until accept if
    // the user chooses no other.
    target_ = f.target;
    if (QAbstractButton* button = targets_->button(f.target)) {
        button->setChecked(true);
    } else {
        // A target past the table checks no button until one is chosen.
        targets_->setExclusive(false);
        // An exclusive group does not let its checked button be switched off, so exclusivity is
        // lifted while the buttons are cleared.
        for (QAbstractButton* b : targets_->buttons())
            b->setChecked(false);
        targets_->setExclusive(true);
    }
    ShowText(speed_, f.speed);
    ShowText(frame_, f.frame);
    ShowText(protocol_, f.protocol);
    com_->setText(QString::number(f.com));
    address_->setText(QString::number(f.deviceAddress));
    timeout_->setText(QString::number(f.timeout));
    modemLink_->clear();
    modemLink_->addItems(ChannelForm::ModemLinkNames(links_));
    ShowText(modemLink_, f.modemLink);
    modemServer_->clear();
    modemServer_->addItems(ChannelForm::ModemServerNames(links_));
    ShowText(modemServer_, f.modemServer);
    {
        const QSignalBlocker blockModem(modem_);   // switching off would empty the list just filled
        modem_->setChecked(f.modem);
    }
    allLinks_->setChecked(f.allLinks);
    serverIp_->setText(f.serverIp);
    modbus_->setChecked(f.modbus);
    port_->setText(QString::number(f.port));
    unitAddress_->setText(QString::number(f.unitAddress));
    // Needed although the check boxes trigger it too: a blocked or unchanged box sends no signal,
    // and checking a target button in code does not reach ChooseTarget.
    ApplyVisibility();
}

void XKanDlg::ChooseTarget(int target)
{
    target_ = target;
    ApplyVisibility();
}

void XKanDlg::ModemToggled(bool on)
{
    // Clearing the index also empties the editable field, so the form gets an empty link name.
    if (!on)
        modemLink_->setCurrentIndex(-1);
    ApplyVisibility();
}

void XKanDlg::ApplyVisibility()
{
    const ChannelForm::Visibility v = ChannelForm::VisibilityFor(target_, modem_->isChecked(),
                                                                 allLinks_->isChecked(), modbus_->isChecked());
    deviceBox_->setVisible(v.device);
    modemLink_->setVisible(v.modemLinks);
    allLinks_->setVisible(v.modemLinks);
    modemLink_->setEnabled(v.modemLinksEnabled);
    networkBox_->setVisible(v.serverIp || v.modbus);
    serverIp_->setVisible(v.serverIp);
    modbus_->setVisible(v.modbus);
    for (QWidget* w : {static_cast<QWidget*>(portLabel_), static_cast<QWidget*>(port_),
                       static_cast<QWidget*>(unitAddressLabel_), static_cast<QWidget*>(unitAddress_)})
        w->setVisible(v.tcpFields);
    modemServerRow_->setVisible(v.modemServer);
    // The dialog shrinks as fields are hidden.
    layout()->activate();
    // Hiding a field only queues a new layout; activate has applied it at once, so the size taken
    // here already leaves the hidden rows out.
    adjustSize();
}

// Leaves the numbers out: accept needs the choices and flags in the form before it can ask
// UsedFields which numbers count, and then checks each one against its range.
ChannelForm XKanDlg::FormFromControls() const
{
    ChannelForm f;
    f.target = target_;
    f.speed = speed_->currentText();
    f.frame = frame_->currentText();
    f.protocol = protocol_->currentText();
    f.modem = modem_->isChecked();
    f.allLinks = allLinks_->isChecked();
    f.modemLink = modemLink_->currentText();
    f.serverIp = serverIp_->text();
    f.modemServer = modemServer_->currentText();
    f.modbus = modbus_->isChecked();
    return f;
}

// A field added to the enum needs a case here; otherwise accept hands a null edit to the range
// check.
QLineEdit* XKanDlg::EditOf(ChannelForm::Field field) const
{
    switch (field) {
    case ChannelForm::Com: return com_;
    case ChannelForm::DeviceAddress: return address_;
    case ChannelForm::Port: return port_;
    case ChannelForm::UnitAddress: return unitAddress_;
    case ChannelForm::Timeout: return timeout_;
    }
    return nullptr;
}

int XKanDlg::exec()
{
    if (!channel_ || !document_) {
        setResult(Rejected);
        return Rejected;
    }
    return QDialog::exec();
}

void XKanDlg::accept()
{
    // exec does not open the dialog without both, but a plain show() does not pass through exec.
    if (!channel_ || !document_) {
        reject();
        return;
    }
    ChannelForm f = FormFromControls();
    for (ChannelForm::Field field : f.UsedFields()) {
        const FieldRange range = ChannelForm::RangeOf(field);
        int value = 0;
        // A field that UsedFields leaves out is not checked, so a bad number in it cannot block
        // OK. A failed check leaves the dialog open and the record as it was, since the values are
        // gathered in f.
        if (!DialogCheck::IntInRange(EditOf(field), range.min, range.max, value))
            return;
        f.SetNumber(field, value);
    }
    f.WriteTo(*channel_, links_);
    QDialog::accept();
}
