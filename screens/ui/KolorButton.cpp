#include "screens/ui/KolorButton.h"

// Skeleton until the swatch painting lands.
KolorButton::KolorButton(QWidget* parent) : QPushButton(parent) {}
void KolorButton::SetColor(COLORREF colour) { colour_ = colour; }
void KolorButton::SetText(const QString& text) { caption_ = text.left(8); }
