#pragma once
#include <QDialog>
#include <functional>

class QLineEdit;
class QPushButton;

// The one-line name prompt: names of projects, screens, lists, menu items, groups, databases, and
// the texts of screen elements.
class XNazwaProf : public QDialog {
    Q_OBJECT
public:
    static constexpr int kDefaultMaxLength = 40;

    explicit XNazwaProf(QWidget* parent = nullptr);

    void SetCaption(const QString& caption) { caption_ = caption; }
    void SetText(const QString& text) { text_ = text; }
    void SetMaxLength(int characters) { maxLength_ = characters; }
    // The owner's rule for the name: a non-empty text refuses the entry with that message and
    // keeps the prompt open with what was typed.
    void SetCheck(std::function<QString(const QString& text)> check) { check_ = std::move(check); }
    // After OK: the entered text.
    const QString& GetText() const { return text_; }

    QLineEdit* TextEdit() const { return edit_; }
    QPushButton* OkButton() const { return ok_; }
    QPushButton* CancelButton() const { return cancel_; }

    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString caption_ = QStringLiteral("Nowy Projekt");
    QString text_;
    int maxLength_ = kDefaultMaxLength;
    std::function<QString(const QString&)> check_;
    QLineEdit* edit_;
    QPushButton* ok_;
    QPushButton* cancel_;
};
