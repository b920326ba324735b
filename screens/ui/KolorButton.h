#pragma once
#include "platform/DcTypes.h"
#include <QPushButton>
#include <QString>

// A push button showing a colour swatch with an optional short caption.
class KolorButton : public QPushButton {
    Q_OBJECT
public:
    static constexpr int kMaxCaption = 8;
    // The swatch is the button shrunk by this many pixels on every side.
    static constexpr int kSwatchInset = 2;

    explicit KolorButton(QWidget* parent = nullptr);
    void SetColor(COLORREF colour);
    COLORREF GetColor() const { return colour_; }
    // Keeps the first 8 characters.
    void SetText(const QString& text);
    const QString& GetText() const { return caption_; }

    // The caption's colour on a swatch: white on a dark one (red + green + blue at most 384),
    // black on a light one.
    static COLORREF CaptionColor(COLORREF swatch);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString caption_;
    COLORREF colour_ = 0;
};
