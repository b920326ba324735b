/*
 * Builds and runs the dialog for a document's network settings. exec fills the controls from the
 * document's net section through Load. From then on NetSettingsForm is the go-between: Form
 * gathers the controls into one, ApplyEnables asks it which controls may be used, and accept has
 * it write the section back. SetDocument must come before exec, since without a document there is
 * nothing to load. Two buttons lead on to further dialogs for the same document.
 */
#include "comm/ui/XSiec.h"
#include "comm/TpNet.h"
#include "comm/ui/DialogUnits.h"
#include "comm/ui/LinkForms.h"
#include "comm/ui/NetDocument.h"
#include "comm/ui/NetForms.h"
#include "comm/ui/XMLinks.h"
#include "comm/ui/XModemNet.h"
#include "core/BazaDocument.h"
#include "platform/DialogCheck.h"
#include "platform/UiServices.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

XSiec::XSiec(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Konfiguracja sieciowa"));
    tcpIp_ = new QCheckBox(QStringLiteral("TCP/IP"), this);
    tcpIp_->setObjectName(QStringLiteral("1084"));
    address_ = new QLineEdit(this);
    address_->setObjectName(QStringLiteral("1213"));
    modem_ = new QCheckBox(QStringLiteral("modem"), this);
    modem_->setObjectName(QStringLiteral("1053"));
    links_ = new QPushButton(QStringLiteral("Połączenia"), this);
    links_->setObjectName(QStringLiteral("1203"));
    // Push buttons in a QDialog take Enter while they have the focus. Turning that off for these
    // two keeps Enter on OK.
    links_->setAutoDefault(false);
    modemParams_ = new QPushButton(QStringLiteral("Parametry Modemu"), this);
    modemParams_->setObjectName(QStringLiteral("1069"));
    modemParams_->setAutoDefault(false);
    archives_ = new QCheckBox(QStringLiteral("achiwum ze sterowników"), this);
    archives_->setObjectName(QStringLiteral("1160"));
    loss_ = new QCheckBox(QStringLiteral("wykrywanie zaniku połączeń"), this);
    loss_->setObjectName(QStringLiteral("1169"));
    delay_ = new QLineEdit(this);
    delay_->setObjectName(QStringLiteral("1237"));

    auto* buttons = new QDialogButtonBox(this);
    ok_ = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    cancel_ = buttons->addButton(QStringLiteral("Anuluj"), QDialogButtonBox::RejectRole);
    ok_->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &XSiec::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &XSiec::reject);
    // clicked follows a click but not setChecked, so Load can set the boxes without TcpIpClicked
    // clearing the address. Load therefore has to call ApplyEnables itself.
    connect(tcpIp_, &QCheckBox::clicked, this, &XSiec::TcpIpClicked);
    connect(modem_, &QCheckBox::clicked, this, &XSiec::ApplyEnables);
    connect(links_, &QPushButton::clicked, this, &XSiec::OpenLinks);
    connect(modemParams_, &QPushButton::clicked, this, &XSiec::OpenModemParams);

    auto* grid = new QGridLayout;
    grid->addWidget(tcpIp_, 0, 0);
    grid->addWidget(address_, 0, 1, 1, 2);
    grid->addWidget(modem_, 1, 0);
    grid->addWidget(links_, 1, 1);
    grid->addWidget(modemParams_, 1, 2);
    grid->addWidget(archives_, 2, 0, 1, 3);
    grid->addWidget(loss_, 3, 0, 1, 3);
    auto* delayRow = new QHBoxLayout;
    delayRow->addWidget(new QLabel(QStringLiteral("opóźnienie wykrywania:"), this));
    delayRow->addWidget(delay_, 1);
    delayRow->addWidget(new QLabel(QStringLiteral("sek."), this));
    grid->addLayout(delayRow, 4, 0, 1, 3);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch(1);
    layout->addWidget(buttons);
    setMinimumSize(DialogUnitSize(font(), 167, 166));
    setTabOrder(tcpIp_, address_);
    setTabOrder(address_, modem_);
    setTabOrder(modem_, links_);
    setTabOrder(links_, modemParams_);
    setTabOrder(modemParams_, archives_);
    setTabOrder(archives_, loss_);
    setTabOrder(loss_, delay_);
}

void XSiec::SetDocument(NetDocument* document) { document_ = document; }

int XSiec::exec()
{
    if (!document_)
        return QDialog::Rejected;
    // Loading on every run drops what an earlier, cancelled run left in the controls.
    Load();
    return QDialog::exec();
}

void XSiec::Load()
{
    const NetSettingsForm f = NetSettingsForm::FromNet(document_->Net());
    tcpIp_->setChecked(f.tcpIp);
    modem_->setChecked(f.modem);
    archives_->setChecked(f.controllerArchives);
    address_->setText(f.serverAddress);
    loss_->setChecked(f.lossDetection);
    delay_->setText(QString::number(f.lossDelay));
    delayValue_ = f.lossDelay;
    // Must come last: it works from the state of the controls set above.
    ApplyEnables();
}

NetSettingsForm XSiec::Form() const
{
    NetSettingsForm f;
    f.modem = modem_->isChecked();
    f.controllerArchives = archives_->isChecked();
    f.serverAddress = address_->text();
    f.SetTcpIp(tcpIp_->isChecked());
    f.lossDetection = loss_->isChecked();
    // The last number loaded or accepted, not the text in delay_, which may be half typed. accept
    // parses that text and stores the result before it calls Form.
    f.lossDelay = delayValue_;
    return f;
}

void XSiec::ApplyEnables()
{
    // The rules are asked of a form made from the current controls, so a tick counts at once,
    // before OK.
    const NetSettingsForm f = Form();
    links_->setEnabled(f.ModemButtonsEnabled());
    modemParams_->setEnabled(f.ModemButtonsEnabled());
    address_->setEnabled(f.AddressEnabled());
}

void XSiec::TcpIpClicked()
{
    // Unticking drops the typed address; ticking again does not bring it back.
    if (!tcpIp_->isChecked())
        address_->clear();
    ApplyEnables();
}

void XSiec::OpenLinks()
{
    if (!document_)
        return;
    // The child dialog gets the document, not Form(), so changes not yet confirmed here do not
    // reach it.
    XMLinks links(this);
    links.SetDocument(document_);
    links.SetServerMode();
    UiServices::Get().RunModal(links);
}

void XSiec::OpenModemParams()
{
    if (document_)
        XModemNet::EditModemParams(*document_, this);
}

void XSiec::accept()
{
    if (!document_)
        return;
    int delay = 0;
    // A delay that fails the check leaves the dialog open and the document untouched, because
    // neither WriteTo nor QDialog::accept is reached.
    if (!DialogCheck::IntInRange(delay_, NetSettingsForm::kLossDelayRange.min, NetSettingsForm::kLossDelayRange.max,
                                 delay))
        return;
    delayValue_ = delay;
    // Needs delayValue_ set above, as Form takes the delay from there. Confirming without a change
    // leaves the modified flag as it was.
    if (Form().WriteTo(document_->Net()))
        document_->Baza().SetModifiedFlag(true);
    QDialog::accept();
}
