#pragma once
#include "automation/ui/StatementForm.h"
#include <QDialog>

class AddressSpace;
class QLineEdit;
class QListWidget;
class QPushButton;
class ScriptHost;
class TagProgFun;

// "Funkcja skryptu": one statement of a script: its condition ("jeśli:" a point, one or two
// comparisons joined by AND or OR), its function ("to wykonaj operację:") and the lists of its
// inputs and outputs. The dialog edits the statement it is given; its caller hands it a copy.
class XPFun : public QDialog {
    Q_OBJECT
public:
    explicit XPFun(QWidget* parent = nullptr);

    // The statement edited (not owned); without one the dialog ends at once as cancelled.
    void SetStatement(TagProgFun* statement) { statement_ = statement; }
    // Names of points and scripts (null: none).
    void SetHost(ScriptHost* host) { host_ = host; }

    bool Initialise();
    int exec() override;
    void accept() override;

    const StatementForm& Form() const { return form_; }
    QPushButton* PointButton() const { return point_; }
    QPushButton* Operator1Button() const { return op1_; }
    QPushButton* Operator2Button() const { return op2_; }
    QPushButton* CombineButton() const { return combine_; }
    QLineEdit* Value1Edit() const { return value1_; }
    QLineEdit* Value2Edit() const { return value2_; }
    QPushButton* FunctionButton() const { return function_; }
    QListWidget* Inputs() const { return inputs_; }
    QListWidget* Outputs() const { return outputs_; }
    QPushButton* AddInputButton() const { return addInput_; }
    QPushButton* DeleteInputButton() const { return deleteInput_; }
    QPushButton* AddOutputButton() const { return addOutput_; }
    QPushButton* DeleteOutputButton() const { return deleteOutput_; }

    // The function tree's answer, as "Funkcja" applies it.
    void FunctionChosen(int code);
    // The point picker's answer, as the point button applies it (-1: no condition point).
    void PointChosen(Adres point);

protected:
    void showEvent(QShowEvent* event) override;

private:
    StatementForm form_;
    TagProgFun* statement_ = nullptr;
    ScriptHost* host_ = nullptr;
    bool initialised_ = false;

    QPushButton* point_;
    QPushButton* op1_;
    QPushButton* op2_;
    QPushButton* combine_;
    QLineEdit* value1_;
    QLineEdit* value2_;
    QPushButton* function_;
    QListWidget* inputs_;
    QListWidget* outputs_;
    QPushButton* addInput_;
    QPushButton* deleteInput_;
    QPushButton* addOutput_;
    QPushButton* deleteOutput_;

    AddressSpace* Values() const;
    void ShowCondition();
    void ShowFunction();
    void FillLists();
    void ChooseFunction();
    void ChoosePoint();
    void DeleteArgument(bool input);
    void EditArgument(bool input, int row);
};
