#pragma once
#include "screens/ui/TekstEdForm.h"
#include <QDialog>

class QPlainTextEdit;
class QPushButton;

// The taller text box, for texts longer than 127 characters: a wrapped edit area of several lines
// and "OK", otherwise as XTekstEd. Enter is OK; Ctrl+Enter starts a new line, as in a multi-line
// edit of a dialog; Escape closes it and stores nothing.
class XTekstEdL : public QDialog {
    Q_OBJECT
public:
    explicit XTekstEdL(QWidget* parent = nullptr);

    void SetProject(BazaDocument* project) { form_.SetProject(project); }
    void SetText(const QString& text) { form_.SetText(text); }
    void SetPosition(int x, int y) { form_.SetPosition(x, y); }
    void SetMaxLength(int n) { form_.SetMaxLength(n); }
    void SetAddress(Adres address) { form_.SetAddress(address); }
    QString GetText() const { return form_.GetText(); }
    const TekstEdForm& Form() const { return form_; }

    QPlainTextEdit* TextEdit() const { return edit_; }
    QPushButton* OkButton() const { return ok_; }

    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TekstEdForm form_;
    QPlainTextEdit* edit_;
    QPushButton* ok_;
    bool opened_ = false;
    // The last change of the text: where and how many characters came.
    int lastPosition_ = 0;
    int lastAdded_ = 0;

    // What is typed or pasted past the limit is dropped (added characters at position).
    void KeepToLimit(int position, int added);
};
