#pragma once
#include "screens/ui/EditPropForm.h"
#include <QDialog>
#include <array>
#include <functional>

class BazaDocument;
class KolorButton;
class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class Tav_Akcja;
class Tav_Edit;

// "Własności Pola Edycji": the type boxes, the inactive point, the alignment, the two actions, the
// length, the Tab order and the background of an edit field. The dialog edits copies and writes
// them into the field on OK (EditPropForm).
class XEditProp : public QDialog {
    Q_OBJECT
public:
    explicit XEditProp(QWidget* parent = nullptr);
    ~XEditProp() override;

    // The field edited (not owned). Without one the dialog ends at once as cancelled.
    void SetElement(Tav_Edit* field) { field_ = field; }
    // The project whose points are picked and named; the main window's active document when none
    // is given.
    void SetDocument(BazaDocument* document) { document_ = document; }
    // The action dialog on an action; 1 when it was confirmed. Without one the action's own dialog
    // (Tav_Akcja::Edit) is shown.
    using ActionEditor = std::function<int(Tav_Akcja& action, QWidget* parent)>;
    void SetActionEditor(ActionEditor editor) { editor_ = std::move(editor); }

    // Opens (once): the fields from the field. False without a field.
    bool Initialise();
    int exec() override;
    void accept() override;

    const EditPropForm& Form() const { return form_; }
    QCheckBox* TypeBox(EditPropForm::Box box) const { return boxes_[box]; }
    QPushButton* InactiveButton() const { return inactive_; }
    QRadioButton* AlignmentButton(int alignment) const { return alignments_[alignment]; }
    QListWidget* ActionList() const { return actions_; }
    QPushButton* EditActionButton() const { return editAction_; }
    QLineEdit* MaxLengthEdit() const { return maxLength_; }
    QLineEdit* TabOrderEdit() const { return tabOrder_; }
    KolorButton* BackgroundButton() const { return background_; }
    QPushButton* OkButton() const { return ok_; }
    QPushButton* CancelButton() const { return cancel_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    EditPropForm form_;
    Tav_Edit* field_ = nullptr;
    BazaDocument* document_ = nullptr;
    ActionEditor editor_;
    bool initialised_ = false;

    std::array<QCheckBox*, EditPropForm::BoxCount> boxes_ {};
    QPushButton* inactive_;
    std::array<QRadioButton*, 3> alignments_ {};
    QListWidget* actions_;
    QPushButton* editAction_;
    QLineEdit* maxLength_;
    QLineEdit* tabOrder_;
    KolorButton* background_;
    QPushButton* ok_;
    QPushButton* cancel_;

    BazaDocument* Document() const;
    void ShowBoxes();
    void ShowInactive();
    void PickInactive();
    void EditAction(int row);
    void ChooseBackground();
};
