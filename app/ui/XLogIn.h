#pragma once
#include "app/TpLogIn.h"
#include <QDialog>
#include <QString>

class CVitrel2Doc;
class QLineEdit;
class QPushButton;

// "Otwórz dostęp": the log-in dialog. It ends with OK only after a successful log-in.
class XLogIn : public QDialog {
    Q_OBJECT
public:
    static const QString kFailedText;   // "Nazwa użytkownika lub Hasło nieprawidłowe"

    explicit XLogIn(TpLogIn* section, QWidget* parent = nullptr);
    // Without a section the dialog ends at once as cancelled.
    int exec() override;

    QLineEdit* NameEdit() const { return name_; }
    QLineEdit* PasswordEdit() const { return password_; }
    QPushButton* OkButton() const { return ok_; }
    QPushButton* CancelButton() const { return cancel_; }

    void accept() override;

private:
    TpLogIn* section_;
    QLineEdit* name_;
    QLineEdit* password_;
    QPushButton* ok_;
    QPushButton* cancel_;
};

// The real log-in and users-list dialogs for opening access, run through the UI services; the
// list's "Zapisz" saves the document, which must outlive them.
TpLogIn::AccessDialogs UserDialogs(CVitrel2Doc& doc);
