#pragma once
#include "screens/ui/ObjPropertyForm.h"
#include <QDialog>
#include <vector>

class ProjectValues;
class QPushButton;
class QTabWidget;
class Tav_LibObj;
class XObjArgs;
class XObjKolory;
class XObjOgolne;
class XObjOpcje;
class XObjPage;
class XObjPozycja;

// "Własności Obiektu": the property sheet of a library symbol, with only the pages its symbol
// needs (ObjPropertyForm::Pages), the general one first and shown. Each page is filled when it is
// first shown; OK takes every opened page's controls and writes the symbol (ObjPropertyForm::Apply),
// Cancel changes nothing.
class XObjProperty : public QDialog {
    Q_OBJECT
public:
    // The symbol (not owned) and the project whose points are named and picked; the active
    // host's when none is given.
    XObjProperty(Tav_LibObj* symbol, QWidget* parent = nullptr, ProjectValues* document = nullptr);
    ~XObjProperty() override;

    // The sheet over the symbol; true when it was closed with OK.
    static bool Edit(Tav_LibObj& symbol, QWidget* parent = nullptr);
    // The screens' title and picker for the value references' screen kind, unless the program
    // registered its own.
    static void InstallScreenChoice();

    void accept() override;

    ObjPropertyForm& Form() { return form_; }
    QTabWidget* Tabs() const { return tabs_; }
    // The pages in their order, and each by kind (null when the symbol does not need it).
    const std::vector<XObjPage*>& Pages() const { return pages_; }
    XObjOgolne* General() const { return general_; }
    XObjArgs* Values() const { return values_; }
    XObjKolory* Colours() const { return colours_; }
    XObjArgs* Texts() const { return texts_; }
    XObjOpcje* Options() const { return options_; }
    XObjPozycja* Position() const { return position_; }
    QPushButton* OkButton() const { return ok_; }
    QPushButton* CancelButton() const { return cancel_; }

private:
    ObjPropertyForm form_;
    QTabWidget* tabs_;
    std::vector<XObjPage*> pages_;
    XObjOgolne* general_ = nullptr;
    XObjArgs* values_ = nullptr;
    XObjKolory* colours_ = nullptr;
    XObjArgs* texts_ = nullptr;
    XObjOpcje* options_ = nullptr;
    XObjPozycja* position_ = nullptr;
    QPushButton* ok_;
    QPushButton* cancel_;

    void PageShown(int index);
};
