#pragma once
#include "history/ui/XArchForm.h"
#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class Tav_Rekord;

// "Rekordy rejestracji pomiarów": the settings of one archive record. The point and the write lock
// are picked with the point picker and take effect on the record at once; the rest is stored on
// "OK". Names come from the active document.
class XArch : public QDialog {
    Q_OBJECT
public:
    // The record edited (not owned); without one the dialog ends at once as cancelled.
    explicit XArch(Tav_Rekord* record, QWidget* parent = nullptr);

    int exec() override;
    void accept() override;

    QPushButton* PointButton() const { return pointButton_; }
    QLineEdit* PointName() const { return pointName_; }
    QRadioButton* OneMinute() const { return oneMinute_; }
    QRadioButton* FifteenMinutes() const { return fifteenMinutes_; }
    QPushButton* LockButton() const { return lockButton_; }
    QLineEdit* LockName() const { return lockName_; }
    QCheckBox* CsvOn() const { return csvOn_; }
    QRadioButton* CsvDaily() const { return csvDaily_; }
    QRadioButton* CsvMonthly() const { return csvMonthly_; }
    QRadioButton* Average() const { return average_; }
    QRadioButton* Current() const { return current_; }
    QLineEdit* Label() const { return label_; }
    QPushButton* OkButton() const { return ok_; }

private:
    Tav_Rekord* record_;
    QPushButton* pointButton_;
    QLineEdit* pointName_;
    QRadioButton* oneMinute_;
    QRadioButton* fifteenMinutes_;
    QPushButton* lockButton_;
    QLineEdit* lockName_;
    QCheckBox* csvOn_;
    QButtonGroup* csvFolders_;
    QRadioButton* csvDaily_;
    QRadioButton* csvMonthly_;
    QRadioButton* average_;
    QRadioButton* current_;
    QLineEdit* label_;
    QPushButton* ok_;

    void Show();
    void ShowNames();
    void PickPoint();
    void PickLock();
    void CsvChanged();
};
