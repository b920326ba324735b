#pragma once
#include "core/ui/PointForm.h"
#include <QDialog>

class BazaDocument;
struct PktRec;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "Punkt[<index>]: <name>": register address, unit, format and limits of one point.
class XPktDlg : public QDialog {
    Q_OBJECT
public:
    explicit XPktDlg(QWidget* parent = nullptr);
    void SetPoint(PktRec* point, BazaDocument* document, int index);

    // Without a point or a document the dialog ends at once as cancelled.
    int exec() override;
    void accept() override;

    // The controls, for tests.
    QLineEdit* RegisterEdit() const { return register_; }
    QLabel* RangeText() const { return range_; }
    QComboBox* UnitList() const { return unit_; }
    QComboBox* FormatList() const { return format_; }
    QLineEdit* LowerEdit() const { return lower_; }
    QLineEdit* UpperEdit() const { return upper_; }
    QPushButton* OkButton() const { return ok_; }
    QPushButton* CancelButton() const { return cancel_; }

private:
    QLineEdit* EditOf(PointForm::Field field) const;

    PktRec* point_ = nullptr;
    BazaDocument* document_ = nullptr;
    bool inBlock_ = false;

    QLineEdit* register_;
    QLabel* range_;
    QComboBox* unit_;
    QComboBox* format_;
    QLineEdit* lower_;
    QLineEdit* upper_;
    QPushButton* ok_;
    QPushButton* cancel_;
};
