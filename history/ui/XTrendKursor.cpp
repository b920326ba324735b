/*
 * Shows and edits a trend's legend, archive preview, archive cursor and scale divisions on one
 * page of the property sheet. Open copies the trend's settings into s_ and from there into the
 * controls, Take reads the controls back into s_, and Apply writes s_ to the trend. Until Apply
 * runs, the trend itself is untouched. The reading, storing and checking rules sit in
 * XTrendKursorForm, so this class deals only with widgets.
 */
#include "history/ui/XTrendKursor.h"
#include "history/Tav_Trend.h"
#include "platform/DialogCheck.h"
#include "screens/ui/KolorButton.h"
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

XTrendKursor::XTrendKursor(Tav_Trend& trend, QWidget* parent) : XTrendPage(parent), trend_(trend)
{
    legend_ = new QCheckBox(QStringLiteral("Legenda"), this);
    preview_ = new QCheckBox(QStringLiteral("Włączony podgląd danych archiwalnych"), this);
    cursor_ = new QCheckBox(QStringLiteral("Kursor danych archiwalnych"), this);
    colourLabel_ = new QLabel(QStringLiteral("Kolor kursora:"), this);
    colour_ = new KolorButton(this);
    // Keeps Return on the focused swatch from opening the colour dialog in place of the dialog's
    // default button.
    colour_->setAutoDefault(false);
    colour_->setMinimumSize(60, 24);
    colourLabel_->setBuddy(colour_);
    divisions_ = new QLineEdit(this);
    divisions_->setMaximumWidth(60);
    auto* divisionsLabel = new QLabel(QStringLiteral("Ile podziałek na skali wartości pomiarów (0 - 10)"), this);
    divisionsLabel->setBuddy(divisions_);

    auto* archiveBox = new QGroupBox(this);
    auto* archive = new QVBoxLayout(archiveBox);
    archive->addWidget(preview_);
    archive->addWidget(cursor_);
    auto* colourRow = new QHBoxLayout;
    colourRow->addWidget(colourLabel_);
    colourRow->addWidget(colour_);
    colourRow->addStretch(1);
    archive->addLayout(colourRow);
    auto* divisionsRow = new QHBoxLayout;
    divisionsRow->addWidget(divisionsLabel);
    divisionsRow->addWidget(divisions_);
    divisionsRow->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(legend_);
    layout->addWidget(archiveBox);
    layout->addLayout(divisionsRow);
    layout->addStretch(1);
    setTabOrder(legend_, preview_);
    setTabOrder(preview_, cursor_);
    setTabOrder(cursor_, colour_);
    setTabOrder(colour_, divisions_);

    // clicked is emitted for user clicks but not for setChecked, which is why Open has to call
    // ShowState itself.
    connect(preview_, &QCheckBox::clicked, this, &XTrendKursor::ShowState);
    connect(cursor_, &QCheckBox::clicked, this, &XTrendKursor::ShowState);
    connect(colour_, &QPushButton::clicked, this, [this] { ChooseColour(colour_); });
}

bool XTrendKursor::Open()
{
    s_ = XTrendKursorForm::Read(trend_);
    legend_->setChecked(s_.legendOn);
    preview_->setChecked(s_.previewOn);
    cursor_->setChecked(s_.archiveCursorOn);
    colour_->SetColor(s_.cursorColor);
    divisions_->setText(QString::number(s_.divisions));
    ShowState();
    return true;
}

// Brings the dependent controls in line: the preview box enables the cursor box, and the cursor
// box's tick shows the colour row. A greyed but ticked cursor box therefore still shows its
// colour.
void XTrendKursor::ShowState()
{
    cursor_->setEnabled(XTrendKursorForm::CursorEnabled(preview_->isChecked()));
    const bool shown = XTrendKursorForm::CursorColourShown(cursor_->isChecked());
    colourLabel_->setVisible(shown);
    colour_->setVisible(shown);
}

bool XTrendKursor::Take()
{
    // The divisions are checked first, into a local, so a refused text leaves the whole working
    // copy as it was.
    int32_t divisions = 0;
    const QString refused = XTrendKursorForm::TakeDivisions(divisions_->text(), divisions);
    if (!refused.isEmpty()) {
        DialogCheck::Refuse(divisions_, refused);
        return false;
    }
    s_.legendOn = legend_->isChecked();
    s_.previewOn = preview_->isChecked();
    // The tick counts even while the box is greyed: with the preview off it can still be stored as
    // on, and the next Read then turns it off.
    s_.archiveCursorOn = cursor_->isChecked();
    s_.cursorColor = colour_->GetColor();
    s_.divisions = divisions;
    return true;
}

void XTrendKursor::Apply() { XTrendKursorForm::Store(s_, trend_); }
