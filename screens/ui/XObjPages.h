#pragma once
#include "screens/ui/ObjPropertyForm.h"
#include <QWidget>

class KolorButton;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// The pages of the library symbol's property sheet (XObjProperty). Each shows and edits what its
// part of ObjPropertyForm holds; Open fills it the first time it is shown (false: the page has
// nothing to show), Take moves the controls' contents into the form on the sheet's OK (false: a
// field is refused, with its message, and the sheet stays open).
class XObjPage : public QWidget {
    Q_OBJECT
public:
    XObjPage(ObjPropertyForm& form, QWidget* parent) : QWidget(parent), form_(form) {}
    virtual bool Open() = 0;
    virtual bool Take() { return true; }
    bool IsOpen() const { return open_; }
    // Open once.
    bool EnsureOpen();

protected:
    ObjPropertyForm& form_;

private:
    bool open_ = false;
    bool tried_ = false;
};

// "Ogólne": colours, fonts, blink and caption.
class XObjOgolne : public XObjPage {
    Q_OBJECT
public:
    XObjOgolne(ObjPropertyForm& form, QWidget* parent = nullptr);
    bool Open() override;
    bool Take() override;

    QLabel* ForeLabel() const { return foreLabel_; }
    QLabel* BackLabel() const { return backLabel_; }
    QLabel* Font1Label() const { return font1Label_; }
    QLabel* Font2Label() const { return font2Label_; }
    KolorButton* ForeButton() const { return fore_; }
    KolorButton* BackButton() const { return back_; }
    QPushButton* Font1Button() const { return font1_; }
    QPushButton* Font2Button() const { return font2_; }
    QCheckBox* BlinkBox() const { return blink_; }
    QLineEdit* CaptionEdit() const { return caption_; }

private:
    QLabel* foreLabel_;
    QLabel* backLabel_;
    QLabel* font1Label_;
    QLabel* font2Label_;
    KolorButton* fore_;
    KolorButton* back_;
    QPushButton* font1_;
    QPushButton* font2_;
    QCheckBox* blink_;
    QLineEdit* caption_;

    void ChooseColour(bool foreground);
    void ChooseFont(bool first);
};

// "Wartości" (tag inputs) and "Teksty" (text inputs): the inputs with their descriptions, and
// "Zmiana" for the selected one.
class XObjArgs : public XObjPage {
    Q_OBJECT
public:
    // page: ObjPropertyForm::PageValues or PageTexts.
    XObjArgs(ObjPropertyForm& form, ObjPropertyForm::Page page, QWidget* parent = nullptr);
    bool Open() override;

    QListWidget* List() const { return list_; }
    QLabel* CaptionLabel() const { return caption_; }
    QLineEdit* DescriptionEdit() const { return description_; }
    QPushButton* ChangeButton() const { return change_; }

private:
    ObjPropertyForm::Page page_;
    QListWidget* list_;
    QLabel* caption_;
    QLineEdit* description_;
    QPushButton* change_;

    void SelectionChanged();
    void Change();
};

// "Kolory": the extra colours.
class XObjKolory : public XObjPage {
    Q_OBJECT
public:
    XObjKolory(ObjPropertyForm& form, QWidget* parent = nullptr);
    bool Open() override;

    QListWidget* List() const { return list_; }
    QLabel* CaptionLabel() const { return caption_; }
    KolorButton* ColourButton() const { return colour_; }

private:
    QListWidget* list_;
    QLabel* caption_;
    KolorButton* colour_;

    void SelectionChanged();
    void ChangeColour();
};

// "Opcje": one check box a line.
class XObjOpcje : public XObjPage {
    Q_OBJECT
public:
    XObjOpcje(ObjPropertyForm& form, QWidget* parent = nullptr);
    bool Open() override;
    bool Take() override;

    QListWidget* List() const { return list_; }

private:
    QListWidget* list_;
};

// "Położenie": the points that move and size the symbol in run time, and the coefficients.
class XObjPozycja : public XObjPage {
    Q_OBJECT
public:
    XObjPozycja(ObjPropertyForm& form, QWidget* parent = nullptr);
    bool Open() override;
    bool Take() override;

    QPushButton* WidthButton() const { return width_; }
    QPushButton* HeightButton() const { return height_; }
    QPushButton* XButton() const { return x_; }
    QPushButton* YButton() const { return y_; }
    QLineEdit* XCoefEdit() const { return xCoef_; }
    QLineEdit* YCoefEdit() const { return yCoef_; }

private:
    QPushButton* width_;
    QPushButton* height_;
    QPushButton* x_;
    QLineEdit* xCoef_;
    QPushButton* y_;
    QLineEdit* yCoef_;

    void ShowPoints();
    void Pick(Adres& point);
};
