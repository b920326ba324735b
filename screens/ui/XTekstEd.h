#pragma once
#include "screens/ui/TekstEdForm.h"
#include <QDialog>

class QLineEdit;
class QPushButton;

// The caption-less box in which the operator types the text of a text point: one line and "OK",
// opened at the clicked element and kept inside the screen that shows the view. Enter is OK and
// stores the text; Escape closes it and stores nothing.
class XTekstEd : public QDialog {
    Q_OBJECT
public:
    explicit XTekstEd(QWidget* parent = nullptr);

    // The project of the active element host unless another is given.
    void SetProject(BazaDocument* project) { form_.SetProject(project); }
    void SetText(const QString& text) { form_.SetText(text); }
    // The top-left corner in the parent's coordinates (the view's).
    void SetPosition(int x, int y) { form_.SetPosition(x, y); }
    // 0: the largest limit.
    void SetMaxLength(int n) { form_.SetMaxLength(n); }
    void SetAddress(Adres address) { form_.SetAddress(address); }
    QString GetText() const { return form_.GetText(); }
    const TekstEdForm& Form() const { return form_; }

    QLineEdit* TextEdit() const { return edit_; }
    QPushButton* OkButton() const { return ok_; }

    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    TekstEdForm form_;
    QLineEdit* edit_;
    QPushButton* ok_;
    bool opened_ = false;
};

namespace TekstEdBox {
// The box's frame and flags: no caption, a raised panel as the frame.
void MakeCaptionless(QDialog* dialog);
// The box moved to the form's position in its parent, inside the parent's screen.
void MoveToPosition(QDialog* dialog, const TekstEdForm& form);
}
