#pragma once
#include "app/ui/OptionsForm.h"
#include <QDialog>
#include <QWidget>
#include <set>

class CVitrel2Doc;
class KolorButton;
class PasswordField;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class Tav_Akcja;

// A page of the options sheet: shows the form's fields and, on OK of the sheet, checks its fields
// (the message, the field selected) and writes them into the form.
class XOpcjePage : public QWidget {
    Q_OBJECT
public:
    XOpcjePage(OptionsForm& form, QWidget* parent) : QWidget(parent), form_(form) {}
    virtual bool Store() = 0;

protected:
    OptionsForm& form_;
};

// "Ogólne": the application name and the actions of the help key and of the end of the program.
class XPOgolne : public XOpcjePage {
    Q_OBJECT
public:
    XPOgolne(OptionsForm& form, QWidget* parent = nullptr);
    bool Store() override;

    // The page's own copies of the actions (given ones are copied).
    void SetHelpAction(const Tav_Akcja* action) { form_.SetHelpAction(action); }
    void SetCloseAction(const Tav_Akcja* action) { form_.SetCloseAction(action); }
    Tav_Akcja* GetHelpAction() const { return form_.GetHelpAction(); }
    Tav_Akcja* GetCloseAction() const { return form_.GetCloseAction(); }

    QLineEdit* TitleEdit() const { return title_; }
    QListWidget* ActionList() const { return actions_; }

private:
    QLineEdit* title_;
    QListWidget* actions_;
};

// "Siatka": the editor's grid.
class XPSiatka : public XOpcjePage {
    Q_OBJECT
public:
    XPSiatka(OptionsForm& form, QWidget* parent = nullptr);
    bool Store() override;
    // "Kolor": the colour dialog preset to the button's colour.
    void ChooseColour();

    QCheckBox* VisibleCheck() const { return visible_; }
    QCheckBox* SnapCheck() const { return snap_; }
    QLineEdit* StepXEdit() const { return stepX_; }
    QLineEdit* StepYEdit() const { return stepY_; }
    QComboBox* TypeCombo() const { return type_; }
    KolorButton* ColourButton() const { return colour_; }

private:
    QCheckBox* visible_;
    QCheckBox* snap_;
    QLineEdit* stepX_;
    QLineEdit* stepY_;
    QComboBox* type_;
    KolorButton* colour_;
};

// "Dostęp": access control, the operator journal and the administrator account. Its fields are
// disabled unless the access settings may be changed (access control off, no users, or a user of
// level 0 logged in).
class XPDostep : public XOpcjePage {
    Q_OBJECT
public:
    XPDostep(OptionsForm& form, QWidget* parent = nullptr);
    bool Store() override;

    QCheckBox* ControlCheck() const { return control_; }
    QCheckBox* JournalCheck() const { return journal_; }
    QLineEdit* NameEdit() const { return name_; }
    PasswordField* PasswordEdit() const { return password_; }
    PasswordField* ConfirmEdit() const { return confirm_; }

private:
    QCheckBox* control_;
    QCheckBox* journal_;
    QLineEdit* name_;
    PasswordField* password_;
    PasswordField* confirm_;
};

// "Konfiguracja RT": what may be configured in run time, and at which level.
class XPRt : public XOpcjePage {
    Q_OBJECT
public:
    XPRt(OptionsForm& form, QWidget* parent = nullptr);
    bool Store() override;

    QLineEdit* LevelEdit() const { return level_; }
    QCheckBox* ReportCheck() const { return report_; }
    QCheckBox* TrendCheck() const { return trend_; }

private:
    QLineEdit* level_;
    QCheckBox* report_;
    QCheckBox* trend_;
};

// "Bazy danych": the language of the database files. Choosing an entry takes it at once.
class XOpcjeBaza : public XOpcjePage {
    Q_OBJECT
public:
    XOpcjeBaza(OptionsForm& form, QWidget* parent = nullptr);
    bool Store() override { return true; }

    QComboBox* LanguageCombo() const { return language_; }

private:
    QComboBox* language_;
};

// "Opcje ...": the five pages over working copies; OK checks the pages that were shown and writes
// everything back into the document, Cancel changes nothing.
class XOpcje : public QDialog {
    Q_OBJECT
public:
    enum Page { kOgolne, kSiatka, kDostep, kRt, kBaza };

    explicit XOpcje(CVitrel2Doc& doc, QWidget* parent = nullptr);
    // The sheet for the document, modal; its end code (1 = OK). The caller refreshes the caption
    // from the document's title.
    static int Run(CVitrel2Doc& doc, QWidget* parent = nullptr);

    QTabWidget* Tabs() const { return tabs_; }
    XPOgolne* Ogolne() const { return ogolne_; }
    XPSiatka* Siatka() const { return siatka_; }
    XPDostep* Dostep() const { return dostep_; }
    XPRt* Rt() const { return rt_; }
    XOpcjeBaza* Baza() const { return baza_; }
    QPushButton* OkButton() const { return ok_; }
    QPushButton* CancelButton() const { return cancel_; }
    const OptionsForm& Form() const { return form_; }

    void accept() override;

private:
    CVitrel2Doc& doc_;
    OptionsForm form_;
    QTabWidget* tabs_;
    XPOgolne* ogolne_;
    XPSiatka* siatka_;
    XPDostep* dostep_;
    XPRt* rt_;
    XOpcjeBaza* baza_;
    QPushButton* ok_;
    QPushButton* cancel_;
    // The pages shown so far: only their fields are checked and taken.
    std::set<int> shown_;
};
