#include "screens/ui/KolorButton.h"
#include "platform/Dc.h"
#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

KolorButton::KolorButton(QWidget* parent) : QPushButton(parent) {}

void KolorButton::SetColor(COLORREF colour)
{
    colour_ = colour;
    update();
}

void KolorButton::SetText(const QString& text)
{
    caption_ = text.left(kMaxCaption);
    setAccessibleName(caption_);
    update();
}

COLORREF KolorButton::CaptionColor(COLORREF swatch)
{
    const int sum = GetRValue(swatch) + GetGValue(swatch) + GetBValue(swatch);
    return sum <= 384 ? RGB(255, 255, 255) : RGB(0, 0, 0);
}

void KolorButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    // Only the frame of a push button (sunken while pressed): the swatch covers the rest, and the
    // caption is ours.
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear();
    option.icon = QIcon();
    painter.drawControl(QStyle::CE_PushButtonBevel, option);

    const QRect swatch = rect().adjusted(kSwatchInset, kSwatchInset, -kSwatchInset, -kSwatchInset);
    if (swatch.isEmpty())
        return;
    painter.fillRect(swatch, Dc::ToQColor(colour_));
    if (caption_.isEmpty())
        return;
    // Centred on the swatch: the text's bottom half a letter's height below the middle.
    const QFontMetrics metrics(font());
    const int bottom = swatch.center().y() + metrics.height() / 2;
    const QRect textBox(swatch.left(), bottom - metrics.height(), swatch.width(), metrics.height());
    painter.setPen(Dc::ToQColor(CaptionColor(colour_)));
    painter.drawText(textBox, Qt::AlignHCenter | Qt::AlignBottom | Qt::TextSingleLine, caption_);
}
