#pragma once
#include "screens/ui/AkcjaForm.h"
#include <QDialog>

class ElementHost;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class Tav_Akcja;

// "Własności Akcji": the actions of an action area (or of the stand-alone carriers: the help and
// closing actions, menu items, edit fields, library symbols), its click trigger, required access
// level, condition, hint and Tab key flag. OK writes them into the area; Cancel leaves it as it
// was. The logic is AkcjaForm's; the pickers are the host's (screens, text lists), the point
// picker (XBaza) and the script list.
class XAkcja : public QDialog {
    Q_OBJECT
public:
    // Over the active element host.
    explicit XAkcja(QWidget* parent = nullptr);
    XAkcja(ElementHost& host, QWidget* parent = nullptr);
    ~XAkcja() override;

    // Required: without an area the dialog ends at once as cancelled.
    void SetAction(Tav_Akcja* area) { area_ = area; }

    // Opens (once): the fields from the area. False without one.
    bool Initialise();
    int exec() override;
    void accept() override;

    const AkcjaForm& Form() const { return form_; }
    QComboBox* KindCombo() const { return kind_; }
    QPushButton* ArgumentButton() const { return argument_; }
    QLineEdit* NameEdit() const { return name_; }
    QLineEdit* ValueEdit() const { return value_; }
    QLineEdit* TextEdit() const { return text_; }
    QPushButton* ListButton() const { return list_; }
    QListWidget* ActionList() const { return actions_; }
    QPushButton* InsertButton() const { return insert_; }
    QPushButton* DeleteButton() const { return delete_; }
    QPushButton* ChangeButton() const { return change_; }
    QPushButton* UpButton() const { return up_; }
    QPushButton* DownButton() const { return down_; }
    QLineEdit* LevelEdit() const { return level_; }
    QCheckBox* DoubleClickBox() const { return doubleClick_; }
    QPushButton* ConditionPointButton() const { return condPoint_; }
    QPushButton* Operator1Button() const { return op1_; }
    QPushButton* Operator2Button() const { return op2_; }
    QPushButton* CombineButton() const { return combine_; }
    QLineEdit* Value1Edit() const { return value1_; }
    QLineEdit* Value2Edit() const { return value2_; }
    QLineEdit* HintEdit() const { return hint_; }
    QCheckBox* TabKeyBox() const { return tabKey_; }
    QPushButton* OkButton() const { return ok_; }
    QPushButton* CancelButton() const { return cancel_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    ElementHost& host_;
    AkcjaForm form_;
    Tav_Akcja* area_ = nullptr;
    bool initialised_ = false;

    QComboBox* kind_;
    QPushButton* argument_;
    QLineEdit* name_;
    QLineEdit* value_;
    QLineEdit* text_;
    QPushButton* list_;
    QListWidget* actions_;
    QPushButton* insert_;
    QPushButton* delete_;
    QPushButton* change_;
    QPushButton* up_;
    QPushButton* down_;
    QLineEdit* level_;
    QCheckBox* doubleClick_;
    QPushButton* condPoint_;
    QPushButton* op1_;
    QPushButton* op2_;
    QPushButton* combine_;
    QLineEdit* value1_;
    QLineEdit* value2_;
    QLineEdit* hint_;
    QCheckBox* tabKey_;
    QPushButton* ok_;
    QPushButton* cancel_;

    // The fields of the action being built, as the form has them.
    void ShowBuilt();
    // The list box from the working list, the line of the key selected.
    void ShowLines(int32_t selectKey);
    void ShowCondition();
    // The key of the selected line; -1 for none.
    int32_t SelectedKey() const;

    void KindChosen(int index);
    void ChooseArgument();
    void ChooseTextList();
    void ChooseConditionPoint();
    void InsertBuilt();
    void ChangeSelected();
    void DeleteSelected();
    void MoveSelected(bool up);
};
