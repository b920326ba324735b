#pragma once
#include "app/ui/UserForm.h"
#include <QDialog>

class PasswordField;
class QLineEdit;
class QPushButton;
class Tav_Login;
class TpLogIn;

// "Parametry użytkownika": name, password with its confirmation and level of one user. The
// password fields open on the stored form (unchanged marker); a changed password has to fit the
// log-in limit, as the name does.
class XLogDef : public QDialog {
    Q_OBJECT
public:
    // A user of the section is changed through it (which may refuse); a user of no section (a new
    // one) directly.
    explicit XLogDef(Tav_Login* user, TpLogIn* section = nullptr, QWidget* parent = nullptr);
    // Without a user the dialog ends at once as cancelled.
    int exec() override;

    QLineEdit* NameEdit() const { return name_; }
    PasswordField* PasswordEdit() const { return password_; }
    PasswordField* ConfirmEdit() const { return confirm_; }
    QLineEdit* LevelEdit() const { return level_; }
    QPushButton* OkButton() const { return ok_; }
    QPushButton* CancelButton() const { return cancel_; }

    void accept() override;

private:
    Tav_Login* user_;
    TpLogIn* section_;
    UserForm form_;
    QLineEdit* name_;
    PasswordField* password_;
    PasswordField* confirm_;
    QLineEdit* level_;
    QPushButton* ok_;
    QPushButton* cancel_;

    QLineEdit* FieldOf(UserForm::Field field) const;
};
