/*
 * Fills a trend page at most once and runs the colour dialog for its swatches.
 */
#include "history/ui/XTrendPage.h"
#include "platform/Dc.h"
#include "platform/UiServices.h"
#include "screens/ui/KolorButton.h"
#include <QColorDialog>

bool XTrendPage::EnsureOpen()
{
    if (!tried_) {
        // Set before the result is known, so a page whose Open failed is not tried again and stays
        // greyed.
        tried_ = true;
        open_ = Open();
        setEnabled(open_);
    }
    return open_;
}

bool XTrendPage::ChooseColour(KolorButton* swatch)
{
    QColorDialog dialog(Dc::ToQColor(swatch->GetColor()), this);
    dialog.setWindowTitle(QStringLiteral("Kolor"));
    if (UiServices::Get().RunModal(dialog) != QDialog::Accepted)
        return false;
    swatch->SetColor(Dc::FromQColor(dialog.currentColor()));
    swatch->update();
    return true;
}
