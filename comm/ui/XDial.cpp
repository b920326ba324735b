/*
 * Shows the state of a modem connection in a modeless window and lets the operator change the
 * controller address or end the call. The owner pushes texts, progress and the address in through
 * setters, and the window answers with the AddressChanged and Closed signals. The abort button,
 * Escape and the close box all arrive at End, which acts once. ChangeAddress gets its answer from
 * a replaceable prompt, by default AskAddress, which runs the small XDialAddress dialog.
 */
#include "comm/ui/XDial.h"
#include "comm/ui/DialogUnits.h"
#include "platform/Prompt.h"
#include "platform/UiServices.h"
#include "platform/WindowParents.h"

#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <QPointer>

namespace {

constexpr int kMinAddress = 1;
constexpr int kMaxAddress = 240;

// A function-local static is built on first use, so a prompt can be set even while other globals
// are still being initialised.
XDial::AddressPrompt& PromptHook()
{
    static XDial::AddressPrompt prompt;
    return prompt;
}

}

XDialAddress::XDialAddress(QWidget* parent, int address)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Adres sterownika"));
    edit_ = new QLineEdit(QString::number(address), this);
    edit_->setMaxLength(10);
    edit_->selectAll();
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Anuluj"), QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("ustaw:"), edit_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    edit_->setFocus();
}

// The base accept() runs only for a valid number, so a bad entry keeps the dialog open with its
// text selected for retyping. " 12 " is taken as 12, while "0", "241" and "12a" are refused.
void XDialAddress::accept()
{
    bool ok = false;
    const int value = edit_->text().trimmed().toInt(&ok);
    if (!ok || value < kMinAddress || value > kMaxAddress) {
        Prompt::Show(QStringLiteral("Adres sterownika w zakresie 1 - 240"), Prompt::Ok, QString(), this);
        edit_->setFocus();
        edit_->selectAll();
        return;
    }
    address_ = value;
    QDialog::accept();
}

XDial::AddressPrompt XDial::SetAddressPrompt(AddressPrompt prompt)
{
    AddressPrompt previous = std::move(PromptHook());
    PromptHook() = std::move(prompt);
    return previous;
}

bool XDial::AskAddress(QWidget* parent, int& address)
{
    XDialAddress dialog(parent, address);
    if (UiServices::Get().RunModal(dialog) != QDialog::Accepted)
        return false;
    // Written only after OK, so a cancelled dialog leaves the caller's value alone.
    address = dialog.Address();
    return true;
}

XDial::XDial(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Połączenie z urządzeniem"));
    setModal(false);
    setAttribute(Qt::WA_DeleteOnClose, false);   // it deletes itself once it has told its end
    WindowParents::MarkPassing(this);

    link_ = new QLabel(this);
    link_->setObjectName(QStringLiteral("1210"));
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("1209"));
    status_->setAlignment(Qt::AlignCenter);
    addressEdit_ = new QLineEdit(this);
    addressEdit_->setObjectName(QStringLiteral("1231"));
    addressEdit_->setEnabled(false);
    addressButton_ = new QPushButton(QStringLiteral("Adres"), this);
    addressButton_->setObjectName(QStringLiteral("1232"));
    // Otherwise this button would become the default while focused; this way Enter stays with
    // "Przerwij".
    addressButton_->setAutoDefault(false);
    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("1277"));
    progress_->setTextVisible(false);
    progress_->hide();
    abort_ = new QPushButton(QStringLiteral("Przerwij"), this);
    abort_->setObjectName(QStringLiteral("cancel"));
    abort_->setDefault(true);

    connect(addressButton_, &QPushButton::clicked, this, &XDial::ChangeAddress);
    connect(abort_, &QPushButton::clicked, this, &XDial::Close);

    auto* linkRow = new QHBoxLayout;
    linkRow->addWidget(new QLabel(QStringLiteral("Połączenie:"), this));
    linkRow->addWidget(link_, 1);
    auto* addressRow = new QHBoxLayout;
    addressRow->addWidget(addressEdit_, 1);
    addressRow->addWidget(addressButton_);
    addressRow->addStretch(1);
    addressRow->addWidget(abort_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(linkRow);
    layout->addWidget(status_);
    layout->addWidget(progress_);
    layout->addLayout(addressRow);
    setMinimumSize(DialogUnitSize(font(), 186, 71));
    setTabOrder(abort_, addressButton_);

    SetAddress(0, address_);
}

XDial::~XDial() = default;

QString XDial::LinkText() const { return link_->text(); }
QString XDial::StatusText() const { return status_->text(); }

void XDial::SetLinkText(const QString& text)
{
    link_->setText(text);
    // Paints at once instead of waiting for the event loop, so the text appears even if the caller
    // carries on working without returning to it.
    link_->repaint();
}

void XDial::SetStatusText(const QString& text)
{
    status_->setText(text);
    status_->repaint();
}

// Setting the address from code does not emit AddressChanged; only the operator's own change in
// ChangeAddress does.
void XDial::SetAddress(int variable, int address)
{
    variable_ = variable;
    address_ = address;
    addressEdit_->setText(QString::number(address));
    addressButton_->setEnabled(variable != 0);
}

void XDial::SetProgress(int maximum, int position)
{
    progressMax_ = maximum;
    progressPos_ = position;
    if (maximum < 1) {
        progress_->hide();
        return;
    }
    progress_->setRange(0, maximum);
    // Only the bar is clamped: SetProgress(10, 12) shows it full, while ProgressPosition() still
    // gives 12.
    progress_->setValue(qBound(0, position, maximum));
    // isHidden() tells whether the bar itself was hidden; isVisible() would also be false while
    // the whole window is not shown.
    if (progress_->isHidden())
        progress_->show();
}

void XDial::ChangeAddress()
{
    if (!variable_)
        return;
    // The prompt edits a copy, so address_ keeps its value when the prompt is cancelled.
    int address = address_;
    // The call may end, and this window go, while the operator types the address.
    QPointer<XDial> self(this);
    const bool ok = PromptHook() ? PromptHook()(this, address) : AskAddress(this, address);
    // The guard must be tested before a member is touched; it lives on the stack and so outlasts
    // the window.
    if (!ok || !self)
        return;
    address_ = address;
    addressEdit_->setText(QString::number(address));
    emit AddressChanged(address);
}

void XDial::Close() { End(); }

void XDial::MinimizeAlone()
{
    // A dialog is transient for the main window, and window managers iconify a transient window
    // together with its owner: the operator would lose the whole program for the call.
    if (windowType() != Qt::Window) {
        // Changing the flags hides the window and may lose its place, so the position is read
        // first and restored below. On a second call the type is already Qt::Window and this is
        // skipped.
        const QPoint at = pos();
        const bool shown = isVisible();
        setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                       Qt::WindowCloseButtonHint);
        if (shown)
            move(at);
    }
    showMinimized();
}

// QDialog calls this for Escape. The base version is not called, because End hides the window and
// sets the result itself.
void XDial::reject() { End(); }

void XDial::closeEvent(QCloseEvent* event)
{
    event->accept();
    End();
}

void XDial::End()
{
    if (ended_)
        return;
    // Set before Closed is emitted, so a slot that calls Close() in answer returns at the check
    // above instead of ending the window twice.
    ended_ = true;
    hide();
    setResult(QDialog::Rejected);
    emit Closed();
    // Deletion is deferred because this may be running inside the abort button's click or
    // closeEvent, which still need the object after End returns.
    deleteLater();
}
