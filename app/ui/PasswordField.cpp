#include "app/ui/PasswordField.h"
#include <QKeyEvent>
#include <algorithm>

namespace {
// QLineEdit's own default.
constexpr int kNoLimit = 32767;
}

PasswordField::PasswordField(int maxNew, QWidget* parent) : QLineEdit(parent), maxNew_(maxNew)
{
    setEchoMode(QLineEdit::Password);
    setMaxLength(maxNew_);
    // The text before an edit, whichever of the two signals comes first.
    connect(this, &QLineEdit::textChanged, this, [this](const QString& text) {
        previous_ = current_;
        current_ = text;
    });
    connect(this, &QLineEdit::textEdited, this, &PasswordField::Edited);
}

void PasswordField::SetMarker(const QString& marker)
{
    marker_ = marker;
    // Room to type over the marker: the first edit takes it away.
    setMaxLength(marker.isEmpty() ? maxNew_ : kNoLimit);
    setText(marker);
    // The masked marker is shown from its start.
    setCursorPosition(0);
}

void PasswordField::Edited(const QString& text)
{
    const QString& before = current_ == text ? previous_ : current_;
    if (marker_.isEmpty() || before != marker_)
        return;
    // What the edit put in place of the marker's selected part.
    const qsizetype shorter = std::min(before.size(), text.size());
    qsizetype head = 0;
    while (head < shorter && before[head] == text[head])
        ++head;
    qsizetype tail = 0;
    while (tail < shorter - head && before[before.size() - 1 - tail] == text[text.size() - 1 - tail])
        ++tail;
    const QString typed = text.mid(head, text.size() - head - tail);
    setText(typed);
    setMaxLength(std::max<int>(maxNew_, int(typed.size())));
}

void PasswordField::keyPressEvent(QKeyEvent* event)
{
    if (ShowsMarker() && (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete)) {
        setText(QString());
        setMaxLength(maxNew_);
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}
