#pragma once
#include "screens/ui/NewValueForm.h"
#include <QDialog>

class BazaDocument;
class QLineEdit;
class QPushButton;

// "Nowa wartość parametru": the operator's new value of a point, shown and typed in the point's
// display format, or in the address mode a controller address from 1 to 240. OK stores only an
// entry it can take; otherwise the message, and the dialog stays open with the text selected.
// Escape and "Anuluj" store nothing.
class XNewValue : public QDialog {
    Q_OBJECT
public:
    explicit XNewValue(QWidget* parent = nullptr);

    // The project of the active element host unless another is given.
    void SetProject(BazaDocument* project) { form_.SetProject(project); }
    void SetPoint(Adres point) { form_.SetPoint(point); }
    // Empty: "Podaj nową wartość".
    void SetCaption(const QString& caption) { form_.SetCaption(caption); }
    void SetAddressMode() { form_.SetAddressMode(); }
    void SetAddress(int32_t address) { form_.SetAddress(address); }
    int32_t GetAddress() const { return form_.GetAddress(); }

    const NewValueForm& Form() const { return form_; }
    QLineEdit* ValueEdit() const { return edit_; }
    QPushButton* OkButton() const { return ok_; }
    QPushButton* CancelButton() const { return cancel_; }

    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    NewValueForm form_;
    QLineEdit* edit_;
    QPushButton* ok_;
    QPushButton* cancel_;
    bool opened_ = false;
};
