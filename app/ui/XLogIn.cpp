/*
 * Asks for an operator's name and password and logs in through the section, staying open until
 * Login succeeds or the operator cancels. UserDialogs wraps this dialog and the users list as
 * callbacks for TpLogIn, each of which runs its dialog modally, starts the hashing of pending
 * passwords and returns the dialog's result.
 */
#include "app/ui/XLogIn.h"
#include "app/CVitrel2Doc.h"
#include "app/Tav_Login.h"
#include "app/TpLogIn.h"
#include "app/ui/XLogLst.h"
#include "platform/DialogCheck.h"
#include "platform/Prompt.h"
#include "platform/UiServices.h"
#include "platform/WindowParents.h"
#include <QApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

const QString XLogIn::kFailedText = QStringLiteral("Nazwa użytkownika lub Hasło nieprawidłowe");

XLogIn::XLogIn(TpLogIn* section, QWidget* parent) : QDialog(parent), section_(section)
{
    setWindowTitle(QStringLiteral("Otwórz dostęp"));
    name_ = new QLineEdit(this);
    name_->setMaxLength(Tav_Login::kMaxName);
    name_->setMinimumWidth(200);
    password_ = new QLineEdit(this);
    password_->setEchoMode(QLineEdit::Password);
    password_->setMaxLength(Tav_Login::kMaxPassword);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("operator:"), name_);
    form->addRow(QStringLiteral("hasło:"), password_);

    auto* buttons = new QDialogButtonBox(this);
    ok_ = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok_->setDefault(true);
    cancel_ = buttons->addButton(QStringLiteral("Anuluj"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &XLogIn::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &XLogIn::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    setTabOrder(name_, password_);
    setTabOrder(password_, ok_);
    setTabOrder(ok_, cancel_);
    name_->setFocus();
}

int XLogIn::exec()
{
    // Without a section nobody can be logged in, so the caller gets the same result as from a
    // cancel and no window appears.
    if (!section_)
        return QDialog::Rejected;
    return QDialog::exec();
}

void XLogIn::accept()
{
    if (!section_) {
        reject();
        return;
    }
    QString name;
    QString password;
    // The name is checked first, and the password only when the name fits. Either failure leaves
    // the dialog open.
    if (!DialogCheck::MaxChars(name_, Tav_Login::kMaxName, name)
        || !DialogCheck::MaxChars(password_, Tav_Login::kMaxPassword, password))
        return;
    // Login takes the password before the name. Both are QString, so swapped arguments would
    // compile and fail every log-in.
    if (!section_->Login(password, name)) {
        // Another try: the password is typed again.
        DialogCheck::Refuse(password_, kFailedText);
        return;
    }
    QDialog::accept();
}

// The userList callback keeps a reference to the document, so the returned callbacks must not be
// called after the document is gone.
TpLogIn::AccessDialogs UserDialogs(CVitrel2Doc& doc)
{
    // A password set in a dialog (or logged in against an older form) is hashed from its OK on,
    // on a worker thread, not at the next save.
    TpLogIn::AccessDialogs dialogs;
    dialogs.login = [](TpLogIn& section) {
        XLogIn dialog(&section, WindowParents::ForModal());
        const int result = UiServices::Get().RunModal(dialog);
        // Done whatever the result is, a cancel included.
        section.SealInBackground();
        return result;
    };
    dialogs.userList = [&doc](TpLogIn& section) {
        // The list gets saving as a callback and so needs no knowledge of the document;
        // SaveProject's result goes back to it.
        XLogLst dialog(&section, [&doc] { return doc.SaveProject(); }, WindowParents::ForModal());
        const int result = UiServices::Get().RunModal(dialog);
        section.SealInBackground();
        return result;
    };
    return dialogs;
}
