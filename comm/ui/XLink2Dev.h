#pragma once
#include <QDialog>

class NetDocument;
class QCheckBox;
class QLineEdit;
class QPushButton;
class Tav_Link;
struct DeviceLinkForm;

// "Właściwości połączenia": a link to a device dialled over a modem. OK writes into the link;
// Cancel leaves it as it was.
class XLink2Dev : public QDialog {
    Q_OBJECT
public:
    explicit XLink2Dev(QWidget* parent = nullptr);
    void SetDocument(NetDocument* document) { document_ = document; }
    void SetLink(Tav_Link* link) { link_ = link; }
    Tav_Link* Link() const { return link_; }

    // Without a document or a link the dialog ends at once as cancelled.
    int exec() override;
    void accept() override;

    DeviceLinkForm Form() const;

    // The controls, for tests.
    QLineEdit* NameEdit() const { return name_; }
    QLineEdit* PhoneEdit() const { return phone_; }
    QCheckBox* VariableAddressCheck() const { return variable_; }
    QCheckBox* NoInitCheck() const { return noInit_; }
    QCheckBox* LeasedCheck() const { return leased_; }
    QPushButton* OkButton() const { return ok_; }
    QPushButton* CancelButton() const { return cancel_; }

private:
    NetDocument* document_ = nullptr;
    Tav_Link* link_ = nullptr;
    QLineEdit* name_ = nullptr;
    QLineEdit* phone_ = nullptr;
    QCheckBox* variable_ = nullptr;
    QCheckBox* noInit_ = nullptr;
    QCheckBox* leased_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
};
