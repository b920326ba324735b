#pragma once
#include "screens/ui/AnimacjaForm.h"
#include <QDialog>
#include <functional>

class BazaDocument;
class ElementList;
class KolorButton;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// "Animacje Obiektu": the animation conditions of an element. The caller gives the element's list
// (made empty when the element has none), the mode flags and, for pictures, the file name; the
// dialog edits copies and writes them into the list on OK.
class XAnimacja : public QDialog {
    Q_OBJECT
public:
    explicit XAnimacja(QWidget* parent = nullptr);
    ~XAnimacja() override;

    // The project whose points are picked and named; the main window's active document when none
    // is given.
    void SetDocument(BazaDocument* document) { document_ = document; }
    // The element's list (not owned). Without one the dialog ends at once as cancelled.
    void SetList(ElementList* list) { list_ = list; }
    // AnimacjaForm::ModeFlag values; 7 when not given.
    void SetMode(int mode);
    // With the picture flag: what the text field starts with.
    void SetText(const QString& text) { startText_ = text; }
    // "Wybierz" with the picture flag: the picture choice, given the field's file name; true and a
    // new name when a file was chosen. The bitmap element gives its own; without one a file dialog
    // is shown.
    using PictureChooser = std::function<bool(QString& name, QWidget* parent)>;
    void SetPictureChooser(PictureChooser chooser) { chooser_ = std::move(chooser); }

    // Opens (once): the working list from the element's, the fields from the edited condition.
    // False without a list.
    bool Initialise();
    int exec() override;
    void accept() override;
    void reject() override;

    const AnimacjaForm& Form() const { return form_; }
    QListWidget* ConditionList() const { return conditions_; }
    QPushButton* PointButton() const { return point_; }
    QLineEdit* PointNameEdit() const { return pointName_; }
    QPushButton* Operator1Button() const { return op1_; }
    QPushButton* Operator2Button() const { return op2_; }
    QLineEdit* Value1Edit() const { return value1_; }
    QLineEdit* Value2Edit() const { return value2_; }
    QPushButton* AndButton() const { return and_; }
    KolorButton* ColourButton() const { return colour_; }
    QLineEdit* TextEdit() const { return text_; }
    QPushButton* ChooseButton() const { return choose_; }
    QCheckBox* BlinkBox() const { return blink_; }
    QCheckBox* DrawBox() const { return draw_; }
    QPushButton* FrontButton() const { return front_; }
    QPushButton* EndButton() const { return end_; }
    QPushButton* InsertButton() const { return insert_; }
    QPushButton* ChangeButton() const { return change_; }
    QPushButton* DeleteButton() const { return delete_; }
    QPushButton* UpButton() const { return up_; }
    QPushButton* DownButton() const { return down_; }
    QPushButton* OkButton() const { return ok_; }
    QPushButton* CancelButton() const { return cancel_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    AnimacjaForm form_;
    BazaDocument* document_ = nullptr;
    ElementList* list_ = nullptr;
    QString startText_;
    PictureChooser chooser_;
    bool initialised_ = false;

    QListWidget* conditions_;
    QGroupBox* group_;
    QPushButton* point_;
    QLineEdit* pointName_;
    QPushButton* op1_;
    QLineEdit* value1_;
    QPushButton* and_;
    QPushButton* op2_;
    QLineEdit* value2_;
    QLabel* colourLabel_;
    KolorButton* colour_;
    QLabel* textLabel_;
    QLineEdit* text_;
    QPushButton* choose_;
    QCheckBox* blink_;
    QCheckBox* draw_;
    QPushButton* front_;
    QPushButton* end_;
    QPushButton* insert_;
    QPushButton* change_;
    QPushButton* delete_;
    QPushButton* up_;
    QPushButton* down_;
    QPushButton* ok_;
    QPushButton* cancel_;

    BazaDocument* Document() const;
    void ApplyMode();
    void ShowEdited();
    void ShowPointName();
    void ShowList(int selectRow);
    void UpdateEnabling();
    int SelectedRow() const;
    // The fields for storing; false (with the field's message) when a value is not a number.
    bool TakeFields(AnimacjaForm::Fields& fields);

    void PickPoint();
    void ChooseColour();
    void ChoosePicture();
    void AddToFront();
    void AddToEnd();
    void InsertEdited();
    void ChangeSelected();
    void DeleteSelected();
    void MoveUp();
    void MoveDown();
};
