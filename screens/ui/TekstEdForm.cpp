#include "screens/ui/TekstEdForm.h"
#include "core/AddressSpace.h"
#include "core/BazaDocument.h"
#include <algorithm>

QPoint TekstEdForm::Place(const QPoint& wanted, const QSize& size, const QRect& screen)
{
    int x = std::min(wanted.x(), screen.x() + screen.width() - size.width());
    int y = std::min(wanted.y(), screen.y() + screen.height() - size.height());
    x = std::max(x, screen.x());
    y = std::max(y, screen.y());
    return {x, y};
}

void TekstEdForm::Store(const QString& text)
{
    text_ = text.left(Limit());
    // Only a text address keeps the text: a point would read it as a number.
    if (project_ && AddressSpace::IsTextAddr(address_))
        project_->Values().SetValueText(address_, text_);
}
