#pragma once
#include "platform/DcTypes.h"
#include <QPushButton>
#include <QString>

// A push button showing a colour swatch with an optional short caption.
class KolorButton : public QPushButton {
    Q_OBJECT
public:
    explicit KolorButton(QWidget* parent = nullptr);
    void SetColor(COLORREF colour);
    COLORREF GetColor() const { return colour_; }
    // Keeps the first 8 characters.
    void SetText(const QString& text);

private:
    QString caption_;
    COLORREF colour_ = 0;
};
