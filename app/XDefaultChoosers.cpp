/*
 * Runs the modal dialogs for choosing a font, a colour and a pen width, and hands the choice back
 * through the caller's variables. Each chooser fills a dialog from the current value, runs it
 * through UiServices and writes back only after OK, so a cancel leaves the caller's values alone.
 * XFontChooser keeps the record it was given and builds its result from a copy, changing just the
 * fields whose controls differ from that record.
 */
#include "app/XDefaultChoosers.h"
#include "platform/UiServices.h"
#include "screens/ui/XPen.h"
#include <QCheckBox>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <cmath>

namespace {
// The editor's screen: 96 pixels to the inch; a font record's negative height is the em height.
int PointsOf(int32_t height) { return int(std::lround(std::abs(double(height)) * 72.0 / 96.0)); }
// Example: 12 points give -16, and PointsOf turns 16 pixels back into 12. Heights between whole
// points do not survive the round trip: -14 shows as 11 points, which gives -15.
int32_t HeightOf(int points) { return -int32_t(std::lround(points * 96.0 / 72.0)); }

QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }
COLORREF FromQColor(const QColor& c) { return RGB(c.red(), c.green(), c.blue()); }

QDialogButtonBox* Buttons(QDialog* dialog)
{
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    box->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Anuluj"));
    QObject::connect(box, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return box;
}
}

bool XDefaultChoosers::ChooseFont(LogFont& font, COLORREF& colour)
{
    XFontChooser dialog(font, colour);
    if (UiServices::Get().RunModal(dialog) != QDialog::Accepted)
        return false;
    font = dialog.Font();
    colour = dialog.Colour();
    return true;
}

bool XDefaultChoosers::ChooseColour(COLORREF& colour, QWidget* parent)
{
    QColorDialog dialog(ToQColor(colour), parent);
    dialog.setWindowTitle(QStringLiteral("Kolor"));
    if (UiServices::Get().RunModal(dialog) != QDialog::Accepted)
        return false;
    // The colour in the dialog when it ended with OK (what getColor gives).
    const QColor chosen = dialog.currentColor();
    // An invalid colour has no components worth storing, so it counts as a cancel.
    if (!chosen.isValid())
        return false;
    colour = FromQColor(chosen);
    return true;
}

bool XDefaultChoosers::ChoosePen(int& width)
{
    XPen dialog;
    dialog.SetWidth(width);
    if (UiServices::Get().RunModal(dialog) != QDialog::Accepted)
        return false;
    width = dialog.GetWidth();
    return true;
}

XFontChooser::XFontChooser(const LogFont& font, COLORREF colour, QWidget* parent)
    : QDialog(parent), original_(font), colour_(colour), originalSize_(PointsOf(font.Height()))
{
    setWindowTitle(QStringLiteral("Czcionka"));
    auto* form = new QFormLayout;
    face = new QFontComboBox(this);
    face->setCurrentFont(QFont(font.FaceName()));
    // setCurrentFont alone could show a substitute for a font that is not installed; the record's
    // own name is what Font() compares with.
    face->setEditText(font.FaceName());
    size = new QSpinBox(this);
    size->setRange(1, 200);
    size->setValue(std::max(1, originalSize_));
    bold = new QCheckBox(QStringLiteral("Pogrubiona"), this);
    bold->setChecked(font.Weight() >= LogFont::FW_BOLD);
    italic = new QCheckBox(QStringLiteral("Kursywa"), this);
    italic->setChecked(font.Italic() != 0);
    underline = new QCheckBox(QStringLiteral("Podkreślenie"), this);
    underline->setChecked(font.Underline() != 0);
    strikeOut = new QCheckBox(QStringLiteral("Przekreślenie"), this);
    strikeOut->setChecked(font.StrikeOut() != 0);
    colourButton = new QPushButton(this);
    connect(colourButton, &QPushButton::clicked, this, [this] {
        // Works on a copy, so cancelling the colour dialog keeps colour_ and the button as they
        // are.
        COLORREF chosen = colour_;
        if (XDefaultChoosers::ChooseColour(chosen, this))
            SetColour(chosen);
    });
    // Needs colourButton to exist already, because SetColour paints it.
    SetColour(colour);
    form->addRow(QStringLiteral("Czcionka:"), face);
    form->addRow(QStringLiteral("Rozmiar:"), size);
    form->addRow(bold);
    form->addRow(italic);
    form->addRow(underline);
    form->addRow(strikeOut);
    form->addRow(QStringLiteral("Kolor:"), colourButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(Buttons(this));
}

void XFontChooser::SetColour(COLORREF colour)
{
    colour_ = colour;
    colourButton->setStyleSheet(QStringLiteral("background-color: %1").arg(ToQColor(colour).name()));
}

LogFont XFontChooser::Font() const
{
    LogFont font = original_;
    const QString name = face->currentText().trimmed();
    if (name != original_.FaceName() && !name.isEmpty())
        font.SetFaceName(name);   // a name too long for the record leaves the old one
    // Compared in points, not pixels: an untouched -14 shows as 11 points and must stay -14 rather
    // than become -15.
    if (size->value() != originalSize_)
        font.SetHeight(HeightOf(size->value()));
    // The box knows only on and off: a weight of 600 shows as not bold and stays 600 unless the
    // box is changed.
    const bool wasBold = original_.Weight() >= LogFont::FW_BOLD;
    if (bold->isChecked() != wasBold)
        font.SetWeight(bold->isChecked() ? LogFont::FW_BOLD : LogFont::FW_NORMAL);
    // A non-zero byte counts as on, so a stored 255 is kept as 255 while the box stays ticked.
    if (italic->isChecked() != (original_.Italic() != 0))
        font.SetItalic(italic->isChecked() ? 1 : 0);
    if (underline->isChecked() != (original_.Underline() != 0))
        font.SetUnderline(underline->isChecked() ? 1 : 0);
    if (strikeOut->isChecked() != (original_.StrikeOut() != 0))
        font.SetStrikeOut(strikeOut->isChecked() ? 1 : 0);
    return font;
}
