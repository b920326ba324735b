#pragma once
#include <QDialog>
#include <QString>
#include <functional>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

// "Połączenie z urządzeniem": the modeless window that accompanies one modem connection from
// dialling or answering until hang-up: the link's name, a status line, a progress bar, the
// controller address (changeable for links with a variable device address) and "Przerwij".
// Closing it (Przerwij, Escape, Close) ends the connection: Closed is emitted once and the window
// deletes itself.
class XDial : public QDialog {
    Q_OBJECT
public:
    // Asks for a controller address (1 to 240) starting from the given one; true on OK.
    using AddressPrompt = std::function<bool(QWidget* parent, int& address)>;

    explicit XDial(QWidget* parent = nullptr);
    ~XDial() override;

    void SetLinkText(const QString& text);
    void SetStatusText(const QString& text);
    // The address shown, and whether the operator may change it ("Adres" enabled).
    void SetAddress(int variable, int address);
    // A maximum below 1 hides the bar (both values kept); otherwise the bar shows position of
    // 0..maximum.
    void SetProgress(int maximum, int position);
    // Ends the window as "Przerwij" does.
    void Close();
    // Minimises this window and no other: first it stops being a dialog of the main window, which
    // a window manager would iconify together with the main window.
    void MinimizeAlone();

    int GetAddress() const { return address_; }
    QString LinkText() const;
    QString StatusText() const;
    int ProgressMaximum() const { return progressMax_; }
    int ProgressPosition() const { return progressPos_; }

    // The controls, for tests.
    QLabel* LinkLabel() const { return link_; }
    QLabel* StatusLabel() const { return status_; }
    QLineEdit* AddressEdit() const { return addressEdit_; }
    QPushButton* AddressButton() const { return addressButton_; }
    QPushButton* AbortButton() const { return abort_; }
    QProgressBar* Progress() const { return progress_; }

    // The address prompt of "Adres" (XDialAddress by default); returns the previous one. An empty
    // function restores the default. A global that stays: the program puts its value dialog here,
    // which sits in screens/, out of this folder's reach.
    static AddressPrompt SetAddressPrompt(AddressPrompt prompt);
    // The default prompt: XDialAddress run through the UI services.
    static bool AskAddress(QWidget* parent, int& address);

signals:
    // The operator set a new controller address.
    void AddressChanged(int address);
    // The window ended (once).
    void Closed();

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    int progressPos_ = 0;
    int progressMax_ = 0;
    int variable_ = 0;
    int address_ = -1;
    bool ended_ = false;
    QLabel* link_ = nullptr;
    QLabel* status_ = nullptr;
    QLineEdit* addressEdit_ = nullptr;
    QPushButton* addressButton_ = nullptr;
    QPushButton* abort_ = nullptr;
    QProgressBar* progress_ = nullptr;

    void ChangeAddress();
    void End();
};

// "Adres sterownika": one line for the controller address; OK only with 1 to 240.
class XDialAddress : public QDialog {
    Q_OBJECT
public:
    XDialAddress(QWidget* parent, int address);
    // After OK: the address entered.
    int Address() const { return address_; }
    QLineEdit* AddressEdit() const { return edit_; }

    void accept() override;

private:
    QLineEdit* edit_ = nullptr;
    int address_ = -1;
};
