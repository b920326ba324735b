#pragma once
#include <QDialog>

class NetDocument;
class QCheckBox;
class QLineEdit;
class QPushButton;
struct NetSettingsForm;

// "Konfiguracja sieciowa": whether the computer link and the modem are used, the server's
// address, archives from controllers and the lost-link detection with its delay; leads on to the
// server links and the modem parameters. OK writes the section (and marks the project modified
// when anything changed).
class XSiec : public QDialog {
    Q_OBJECT
public:
    explicit XSiec(QWidget* parent = nullptr);
    void SetDocument(NetDocument* document);

    // Without a document the dialog ends at once as cancelled.
    int exec() override;
    void accept() override;

    NetSettingsForm Form() const;

    // The controls, for tests.
    QCheckBox* TcpIpCheck() const { return tcpIp_; }
    QCheckBox* ModemCheck() const { return modem_; }
    QCheckBox* ArchivesCheck() const { return archives_; }
    QLineEdit* AddressEdit() const { return address_; }
    QCheckBox* LossCheck() const { return loss_; }
    QLineEdit* DelayEdit() const { return delay_; }
    QPushButton* LinksButton() const { return links_; }
    QPushButton* ModemParamsButton() const { return modemParams_; }
    QPushButton* OkButton() const { return ok_; }
    QPushButton* CancelButton() const { return cancel_; }

private:
    NetDocument* document_ = nullptr;
    QCheckBox* tcpIp_ = nullptr;
    QCheckBox* modem_ = nullptr;
    QCheckBox* archives_ = nullptr;
    QLineEdit* address_ = nullptr;
    QCheckBox* loss_ = nullptr;
    QLineEdit* delay_ = nullptr;
    QPushButton* links_ = nullptr;
    QPushButton* modemParams_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
    int delayValue_ = 0;

    void Load();
    void ApplyEnables();
    void TcpIpClicked();
    void OpenLinks();
    void OpenModemParams();
};
