#pragma once
#include "comm/ui/SterArchForm.h"
#include <QDialog>
#include <array>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class TagSterArch;

// "Archiwiazcja w sterownikach": one controller-archive definition. Points are picked with the
// point picker and named through the active document.
class XSterArch : public QDialog {
    Q_OBJECT
public:
    explicit XSterArch(QWidget* parent = nullptr);
    ~XSterArch() override;

    // The definition edited (not owned); the dialog fills its controls from it.
    void SetDefinition(TagSterArch* definition);

    // Without a definition the dialog closes at once.
    int exec() override;
    void accept() override;

    QLineEdit* NameEdit() const { return name_; }
    QLineEdit* PointEdit(SterArchForm::Slot slot) const { return pointEdits_[slot]; }
    QPushButton* PickButton(SterArchForm::Slot slot) const { return pickButtons_[slot]; }
    QCheckBox* MinutesBox() const { return minutes_; }
    QCheckBox* ClearBox() const { return clear_; }
    QCheckBox* AutoDownloadBox() const { return autoDownload_; }
    QCheckBox* MinimalDelaysBox() const { return minimalDelays_; }
    QListWidget* PointList() const { return list_; }
    QPushButton* AddButton() const { return add_; }
    QPushButton* RemoveButton() const { return remove_; }
    QPushButton* OkButton() const { return ok_; }
    // Why the archived points cannot be downloaded; hidden while they can.
    QLabel* ProblemLabel() const { return problem_; }

private:
    std::unique_ptr<SterArchForm> form_;
    QLineEdit* name_;
    std::array<QLineEdit*, SterArchForm::kSlotCount> pointEdits_{};
    std::array<QPushButton*, SterArchForm::kSlotCount> pickButtons_{};
    QCheckBox* minutes_;
    QCheckBox* clear_;
    QCheckBox* autoDownload_;
    QCheckBox* minimalDelays_;
    QListWidget* list_;
    QPushButton* add_;
    QPushButton* remove_;
    QPushButton* ok_;
    QLabel* problem_;

    void Pick(SterArchForm::Slot slot);
    void AddPoint();
    void RemovePoint();
    void FlagsChanged();
    void ShowPoint(SterArchForm::Slot slot);
    void ShowProblem();
};
