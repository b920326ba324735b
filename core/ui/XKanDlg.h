/*
 * Declares the modal form for one channel's settings. The document and the channel come in through
 * two setters, and both must be given before exec for the dialog to stay open. The settings pass
 * between the controls and the record's side as a ChannelForm value, and the form's Field
 * enumeration picks out the matching line edit.
 */
#pragma once
#include "core/BazaDocument.h"
#include "core/ui/ChannelForm.h"
#include <QDialog>
#include <vector>

struct KanalRec;
class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// "Kanał: <name>": the settings of one channel; OK writes them into the record.
class XKanDlg : public QDialog {
    Q_OBJECT
public:
    explicit XKanDlg(QWidget* parent = nullptr);
    void SetDocument(BazaDocument* document);
    void SetChannel(KanalRec* channel);

    // Without a channel or a document the dialog ends at once as cancelled.
    int exec() override;
    // Overrides a virtual slot of QDialog, so a connection made to QDialog::accept also arrives
    // here.
    void accept() override;

    // The controls, for tests.
    QLineEdit* ComEdit() const { return com_; }
    QComboBox* SpeedList() const { return speed_; }
    QComboBox* FrameList() const { return frame_; }
    QLineEdit* AddressEdit() const { return address_; }
    QComboBox* ProtocolList() const { return protocol_; }
    QAbstractButton* TargetButton(int target) const;
    QCheckBox* ModemCheck() const { return modem_; }
    QComboBox* ModemLinkList() const { return modemLink_; }
    QCheckBox* AllLinksCheck() const { return allLinks_; }
    QLineEdit* ServerIpEdit() const { return serverIp_; }
    QComboBox* ModemServerList() const { return modemServer_; }
    QLineEdit* TimeoutEdit() const { return timeout_; }
    QCheckBox* ModbusCheck() const { return modbus_; }
    QLineEdit* PortEdit() const { return port_; }
    QLabel* PortLabel() const { return portLabel_; }
    QLineEdit* UnitAddressEdit() const { return unitAddress_; }
    QLabel* UnitAddressLabel() const { return unitAddressLabel_; }
    QPushButton* OkButton() const { return ok_; }
    QPushButton* CancelButton() const { return cancel_; }

private:
    void Load();
    void ChooseTarget(int target);
    void ModemToggled(bool on);
    void ApplyVisibility();
    // Const and returning by value: the caller gets a form of its own, and changing it affects
    // neither the controls nor the record.
    ChannelForm FormFromControls() const;
    QLineEdit* EditOf(ChannelForm::Field field) const;

    // Null means not given yet. Both are plain pointers to objects that live outside the dialog,
    // so they have to stay valid for as long as it is in use.
    BazaDocument* document_ = nullptr;
    KanalRec* channel_ = nullptr;
    // Held by value, so the choices live exactly as long as the dialog.
    std::vector<LinkChoice> links_;
    int target_ = 0;

    QButtonGroup* targets_;
    QGroupBox* deviceBox_;
    QLineEdit* com_;
    QComboBox* speed_;
    QComboBox* frame_;
    QLineEdit* address_;
    QComboBox* protocol_;
    QCheckBox* modem_;
    QCheckBox* allLinks_;
    QComboBox* modemLink_;
    QGroupBox* networkBox_;
    QLineEdit* serverIp_;
    QCheckBox* modbus_;
    QLabel* portLabel_;
    QLineEdit* port_;
    QLabel* unitAddressLabel_;
    QLineEdit* unitAddress_;
    QWidget* modemServerRow_;
    QComboBox* modemServer_;
    QLineEdit* timeout_;
    QPushButton* ok_;
    QPushButton* cancel_;
};
