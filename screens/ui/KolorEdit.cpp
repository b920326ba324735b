#include "screens/ui/KolorEdit.h"
#include "platform/Dc.h"
#include <QPalette>

KolorEdit::KolorEdit(QWidget* parent) : QLineEdit(parent) {}

void KolorEdit::SetColors(COLORREF background, COLORREF text)
{
    background_ = background;
    text_ = text;
}

void KolorEdit::CreateBrush()
{
    QPalette colours = palette();
    const QColor back = Dc::ToQColor(background_);
    const QColor fore = Dc::ToQColor(text_);
    // Every colour group: a run-time field looks the same with or without the focus.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        colours.setColor(group, QPalette::Base, back);
        colours.setColor(group, QPalette::Window, back);
        colours.setColor(group, QPalette::Text, fore);
    }
    setPalette(colours);
    setAutoFillBackground(true);
}
