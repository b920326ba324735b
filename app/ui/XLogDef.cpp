/*
 * Edits one user through a UserForm. The constructor loads the user into form_ and the widgets;
 * accept reads the widgets into a copy of that form, checks it, and applies it through the section
 * when there is one, else straight to the user. The dialog closes only after all of this
 * succeeded. User and section are plain pointers, so both must outlive the dialog.
 */
#include "app/ui/XLogDef.h"
#include "app/Tav_Login.h"
#include "app/TpLogIn.h"
#include "app/ui/PasswordField.h"
#include "platform/DialogCheck.h"
#include "platform/Prompt.h"
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

XLogDef::XLogDef(Tav_Login* user, TpLogIn* section, QWidget* parent)
    : QDialog(parent), user_(user), section_(section)
{
    setWindowTitle(QStringLiteral("Parametry użytkownika"));
    name_ = new QLineEdit(this);
    name_->setMaxLength(Tav_Login::kMaxName);
    name_->setMinimumWidth(200);
    password_ = new PasswordField(Tav_Login::kMaxPassword, this);
    confirm_ = new PasswordField(Tav_Login::kMaxPassword, this);
    level_ = new QLineEdit(this);
    level_->setMaximumWidth(60);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Nazwa:"), name_);
    form->addRow(QStringLiteral("Hasło:"), password_);
    form->addRow(QStringLiteral("Potwierdzenie:"), confirm_);
    form->addRow(QStringLiteral("Priorytet:"), level_);

    auto* buttons = new QDialogButtonBox(this);
    ok_ = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok_->setDefault(true);
    cancel_ = buttons->addButton(QStringLiteral("Anuluj"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &XLogDef::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &XLogDef::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    setTabOrder(name_, password_);
    setTabOrder(password_, confirm_);
    setTabOrder(confirm_, level_);
    setTabOrder(level_, ok_);
    setTabOrder(ok_, cancel_);

    if (user_) {
        form_.Load(*user_);
        name_->setText(form_.name);
        // SetMarker lifts the field's length limit before setting the text. A plain setText would
        // cut a longer stored form, which would then no longer match the entry and would count as
        // a new password.
        password_->SetMarker(form_.entry.Shown());
        confirm_->SetMarker(form_.entry.Shown());
        level_->setText(QString::number(form_.level));
    }
    name_->setFocus();
}

int XLogDef::exec()
{
    if (!user_)
        return QDialog::Rejected;
    return QDialog::exec();
}

QLineEdit* XLogDef::FieldOf(UserForm::Field field) const
{
    // Check reports the name, password or confirmation; the level is refused earlier, by
    // IntInRange. Null comes back only for None, which is no problem and so never gets here from
    // accept.
    switch (field) {
    case UserForm::Field::Name: return name_;
    case UserForm::Field::Password: return password_;
    case UserForm::Field::Confirm: return confirm_;
    case UserForm::Field::Level: return level_;
    case UserForm::Field::None: break;
    }
    return nullptr;
}

void XLogDef::accept()
{
    if (!user_) {
        reject();
        return;
    }
    // A copy, so that a refusal at any step leaves form_ as it was loaded while the widgets keep
    // what was typed.
    UserForm form = form_;
    if (!DialogCheck::MaxChars(name_, Tav_Login::kMaxName, form.name))
        return;
    // Set before the limit is asked for, because PasswordLimit looks at form.password: the
    // untouched marker may have its full length, other text at most kMaxPassword.
    form.password = password_->text();
    if (!DialogCheck::MaxChars(password_, form.PasswordLimit(), form.password))
        return;
    // Needs no length check of its own: Check demands that it equal the password, whose length has
    // just passed.
    form.confirm = confirm_->text();
    if (!DialogCheck::IntInRange(level_, UserForm::kMinLevel, UserForm::kMaxLevel, form.level))
        return;
    if (const UserForm::Problem problem = form.Check()) {
        DialogCheck::Refuse(FieldOf(problem.field), problem.message);
        return;
    }
    if (section_) {
        if (!form.Apply(*section_, *user_)) {
            Prompt::Show(TpLogIn::kRefusedText, Prompt::Ok | Prompt::IconWarning, QString(), this);
            return;
        }
    } else {
        form.Apply(*user_);
    }
    form_ = form;
    QDialog::accept();
}
