#pragma once
#include "history/ui/XRapLiniaForm.h"
#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class ProjectValues;
class Tav_RapLn;

// "Linia raportu": one report line's label, point, kind, statistics and set value.
class XRapLinia : public QDialog {
    Q_OBJECT
public:
    XRapLinia(Tav_RapLn& line, ProjectValues& project, QWidget* parent = nullptr);

    // Edits the line modally; 1 on OK (every member stored), 0 on Anuluj or without a line.
    static int Edit(Tav_RapLn* line, ProjectValues& project, QWidget* parent = nullptr);

    QLineEdit* Label() const { return label_; }
    QPushButton* PointButton() const { return pointButton_; }
    QLineEdit* PointName() const { return pointName_; }
    QCheckBox* Avg() const { return avg_; }
    QCheckBox* Min() const { return min_; }
    QCheckBox* Max() const { return max_; }
    QRadioButton* Kind(int kind) const { return kinds_[kind]; }
    QCheckBox* SetFlag() const { return setFlag_; }
    QLineEdit* SetText() const { return setText_; }

    void OnPoint();
    void accept() override;

private:
    Tav_RapLn& line_;
    ProjectValues& project_;
    RapLiniaSettings settings_;
    QLineEdit* label_;
    QPushButton* pointButton_;
    QLineEdit* pointName_;
    QCheckBox* avg_;
    QCheckBox* min_;
    QCheckBox* max_;
    QRadioButton* kinds_[3];
    QCheckBox* setFlag_;
    QLineEdit* setText_;
};
