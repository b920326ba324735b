#pragma once
#include "core/ui/FunArgForm.h"
#include <QDialog>
#include <functional>

class BazaDocument;
class QComboBox;
class QLineEdit;
class QPushButton;
class TagFunArg;

// "Argument Funkcji": one value reference (TagFunArg) of a script statement or of a library
// symbol: its kind ("typ:"), its value or text, and "Wybierz" for a point or a screen. The dialog
// works on its fields and writes the reference only on OK (FunArgForm).
class XFunArg : public QDialog {
    Q_OBJECT
public:
    explicit XFunArg(QWidget* parent = nullptr);
    ~XFunArg() override;

    // The reference edited (not owned). Without one the dialog ends at once as cancelled.
    void SetArgument(TagFunArg* arg) { arg_ = arg; }
    // The window's caption; "Argument Funkcji" when none is given.
    void SetCaption(const QString& caption) { caption_ = caption; }
    // The kind list is disabled: the reference must stay what it is (a point).
    void LockKind() { locked_ = true; }
    // The project whose points are picked and named; the main window's active one when not given.
    void SetDocument(BazaDocument* document) { document_ = document; }

    // The screen choice of "Wybierz" for a screen: the file number chosen, -1 when cancelled. The
    // core cannot reach the screens, so they register it; without one "Wybierz" picks no screen.
    // A global that stays: it is the program's wiring from screens/, not a test's answer.
    using ScreenChooser = std::function<int(int preselected, QWidget* parent)>;
    static ScreenChooser SetScreenChooser(ScreenChooser chooser);
    static bool HasScreenChooser();

    // The controls from the reference (once; the first show does it). False without one.
    bool Initialise();
    int exec() override;
    void accept() override;

    const FunArgForm& Form() const { return form_; }
    QComboBox* KindList() const { return kinds_; }
    QLineEdit* ValueEdit() const { return value_; }
    QPushButton* ChooseButton() const { return choose_; }
    QPushButton* OkButton() const { return ok_; }
    QPushButton* CancelButton() const { return cancel_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    FunArgForm form_;
    TagFunArg* arg_ = nullptr;
    QString caption_;
    bool locked_ = false;
    bool initialised_ = false;
    BazaDocument* document_ = nullptr;

    QComboBox* kinds_;
    QLineEdit* value_;
    QPushButton* choose_;
    QPushButton* ok_;
    QPushButton* cancel_;

    BazaDocument* Document() const;
    void ShowFields();
    void UpdateEnabling();
    void KindChosen(int index);
    void Choose();
};
