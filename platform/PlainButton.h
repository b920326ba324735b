#pragma once
#include <QPushButton>
#include <QString>

// A dialog button that Enter does not press: Enter belongs to the dialog's default button.
inline QPushButton* PlainButton(const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setAutoDefault(false);
    return button;
}
