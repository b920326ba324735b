#pragma once
#include <QLineEdit>
#include <QString>

// A masked password field that may open on the stored form as the marker of "unchanged" (see
// PasswordEntry). The first edit of the marker replaces it whole with what was typed or pasted,
// so that a new password never carries a part of the stored form (Backspace or Delete anywhere
// in it empties the field); from then on typing stops at the new password's limit.
class PasswordField : public QLineEdit {
public:
    explicit PasswordField(int maxNew, QWidget* parent = nullptr);
    // Shows the marker (empty: an empty field without one).
    void SetMarker(const QString& marker);
    bool ShowsMarker() const { return !marker_.isEmpty() && text() == marker_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    int maxNew_;
    QString marker_;
    QString previous_;
    QString current_;

    void Edited(const QString& text);
};
