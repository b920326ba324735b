#pragma once
#include "core/Adres.h"
#include <QDialog>

class NetDocument;
class QCheckBox;
class QLineEdit;
class QPushButton;
class SpinEdit;
class Tav_Link;
struct ServerLinkForm;

// "Własności Połączenia": a link to a server computer: its phone number, what is fetched from it
// (archives from a date, reports, alarms, setting and control) and its status point. OK checks the
// date and writes into the link; Cancel leaves it as it was.
class XMLink : public QDialog {
    Q_OBJECT
public:
    explicit XMLink(QWidget* parent = nullptr);
    void SetDocument(NetDocument* document) { document_ = document; }
    void SetLink(Tav_Link* link) { link_ = link; }
    Tav_Link* Link() const { return link_; }

    // Without a document or a link the dialog ends at once as cancelled.
    int exec() override;
    void accept() override;

    // "Status": the point picker on the status point.
    void PickStatusPoint();
    Adres StatusPoint() const { return statusPoint_; }

    // The controls, for tests.
    QLineEdit* NameEdit() const { return name_; }
    QLineEdit* PhoneEdit() const { return phone_; }
    QCheckBox* ArchivesCheck() const { return archives_; }
    SpinEdit* YearSpin() const { return year_; }
    SpinEdit* MonthSpin() const { return month_; }
    SpinEdit* DaySpin() const { return day_; }
    QLineEdit* YearEdit() const;
    QLineEdit* MonthEdit() const;
    QLineEdit* DayEdit() const;
    QCheckBox* ReportsCheck() const { return reports_; }
    QCheckBox* AlarmsCheck() const { return alarms_; }
    QCheckBox* ControlCheck() const { return control_; }
    QPushButton* StatusButton() const { return status_; }
    QLineEdit* StatusEdit() const { return statusName_; }
    QPushButton* OkButton() const { return ok_; }
    QPushButton* CancelButton() const { return cancel_; }

private:
    NetDocument* document_ = nullptr;
    Tav_Link* link_ = nullptr;
    Adres statusPoint_ = -1;
    QLineEdit* name_ = nullptr;
    QLineEdit* phone_ = nullptr;
    QCheckBox* archives_ = nullptr;
    SpinEdit* year_ = nullptr;
    SpinEdit* month_ = nullptr;
    SpinEdit* day_ = nullptr;
    QCheckBox* reports_ = nullptr;
    QCheckBox* alarms_ = nullptr;
    QCheckBox* control_ = nullptr;
    QPushButton* status_ = nullptr;
    QLineEdit* statusName_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;

    void ShowStatusName();
};
