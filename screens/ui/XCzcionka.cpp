/*
 * Shows a font chooser and a colour button in one window and hands back a changed font record and
 * colour only on OK. The constructor gets a QFont for the given record from the form and remembers
 * what the chooser then showed. accept gives the form that font and the current one, and the form
 * returns the new record. Until then a picked colour lives only in the button, so cancelling
 * leaves both results as given.
 */
#include "screens/ui/XCzcionka.h"
#include "platform/Dc.h"
#include "platform/UiServices.h"
#include "screens/ui/KolorButton.h"
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

XCzcionka::XCzcionka(const LogFont& font, COLORREF colour, QWidget* parent)
    : QDialog(parent), form_(font), result_(font), colour_(colour)
{
    setWindowTitle(QStringLiteral("Czcionka"));

    // The platform's chooser, held as a part of this window: no buttons and no frame of its own.
    fonts_ = new QFontDialog(this);
    // A native font dialog would be a window of its own and could not be laid out here, so Qt's
    // widget version is needed.
    fonts_->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
    fonts_->setWindowFlags(Qt::Widget);
    fonts_->setCurrentFont(form_.Initial());
    // Read back from the chooser, not taken from Initial(), because the chooser may settle on
    // another font than the one asked for; accept needs the font really shown as its starting
    // point.
    shown_ = fonts_->currentFont();
    fonts_->installEventFilter(this);

    auto* colourLabel = new QLabel(QStringLiteral("Kolor:"), this);
    colourButton_ = new KolorButton(this);
    colourButton_->SetColor(colour_);
    colourButton_->setMinimumWidth(60);
    colourButton_->setAutoDefault(false);
    colourLabel->setBuddy(colourButton_);
    connect(colourButton_, &QPushButton::clicked, this, &XCzcionka::ChooseColour);

    auto* buttons = new QDialogButtonBox(this);
    ok_ = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    cancel_ = buttons->addButton(QStringLiteral("Anuluj"), QDialogButtonBox::RejectRole);
    ok_->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &XCzcionka::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &XCzcionka::reject);

    auto* colourRow = new QHBoxLayout;
    colourRow->addWidget(colourLabel);
    colourRow->addWidget(colourButton_);
    colourRow->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fonts_);
    layout->addLayout(colourRow);
    layout->addWidget(buttons);

    setTabOrder(fonts_, colourButton_);
    setTabOrder(colourButton_, ok_);
    setTabOrder(ok_, cancel_);
}

bool XCzcionka::Choose(LogFont& font, COLORREF& colour, QWidget* parent)
{
    XCzcionka dialog(font, colour, parent);
    if (UiServices::Get().RunModal(dialog) != QDialog::Accepted)
        return false;
    font = dialog.GetFont();
    colour = dialog.GetColour();
    return true;
}

void XCzcionka::accept()
{
    // Both results are set before QDialog::accept, so a slot on its signals already reads the new
    // values.
    result_ = form_.Result(shown_, fonts_->currentFont());
    colour_ = colourButton_->GetColor();
    QDialog::accept();
}

void XCzcionka::ChooseColour()
{
    QColorDialog dialog(Dc::ToQColor(colourButton_->GetColor()), this);
    dialog.setWindowTitle(QStringLiteral("Kolor"));
    if (UiServices::Get().RunModal(dialog) != QDialog::Accepted)
        return;
    const QColor chosen = dialog.currentColor();
    if (chosen.isValid())
        colourButton_->SetColor(Dc::FromQColor(chosen));
}

bool XCzcionka::eventFilter(QObject* watched, QEvent* event)
{
    // The chooser is a dialog too: left alone it would hide itself on Escape and swallow Enter.
    if (watched == fonts_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Cancel)) {
            reject();
            return true;
        }
        // The keypad's Enter arrives with KeypadModifier set, so that is allowed beside no
        // modifier; Ctrl+Enter and Shift+Enter go on to the base class.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            (key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier)) {
            accept();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
