/*
 * Declares the property dialog of a single alarm. Edit is the usual way in and runs it modally;
 * the accessors hand out its widgets. The dialog keeps its own copies of points and checks beside
 * the widgets, and accept alone moves them into the alarm.
 */
#pragma once
#include <QDialog>
#include <cstdint>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class Tav_Alarm;
class TpAlarmy;

// "Właściwości Alarmu": one alarm definition's point, limits, texts, priority, second point,
// group and whether the messages show the value.
class XAlrProg : public QDialog {
    Q_OBJECT
public:
    XAlrProg(Tav_Alarm& alarm, TpAlarmy& section, QWidget* parent = nullptr);

    // Edits the definition modally; 1 on OK (the definition changed), 0 on Anuluj.
    static int Edit(Tav_Alarm* alarm, TpAlarmy& section, QWidget* parent = nullptr);

    QPushButton* PointButton() const { return point_; }
    QPushButton* SecondPointButton() const { return second_; }
    QPushButton* HighButton() const { return high_; }
    QPushButton* LowButton() const { return low_; }
    QLineEdit* HighLimit() const { return highLimit_; }
    QLineEdit* LowLimit() const { return lowLimit_; }
    QLineEdit* HighText() const { return highText_; }
    QLineEdit* LowText() const { return lowText_; }
    QCheckBox* Priority() const { return priority_; }
    QCheckBox* AppendValue() const { return append_; }
    QComboBox* Group() const { return group_; }

    void OnPoint();
    void OnSecondPoint();
    void accept() override;

private:
    // Held by reference, so alarm and section must outlive the dialog.
    Tav_Alarm& alarm_;
    TpAlarmy& section_;
    // Address of the watched point; -1 means none is chosen.
    int32_t point_value_ = -1;
    int32_t secondPoint_ = -1;
    // 0 or 1, behind the ">" and "<" button texts, which ShowChecks derives from these flags.
    int32_t highCheck_ = 0;
    int32_t lowCheck_ = 0;
    // Format of the chosen point, used to read the limits in accept.
    int format_ = 0;
    QPushButton* point_;
    QLineEdit* highLimit_;
    QLineEdit* lowLimit_;
    QLineEdit* highText_;
    QLineEdit* lowText_;
    QCheckBox* priority_;
    QPushButton* second_;
    QComboBox* group_;
    QPushButton* high_;
    QPushButton* low_;
    QLabel* highLabel_;
    QLabel* lowLabel_;
    QCheckBox* append_;

    QString NameOf(int32_t address) const;
    void ShowChecks();
};
