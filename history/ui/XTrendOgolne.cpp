/*
 * Shows and edits a trend's title, period, flags, start hour and colours on one page of the
 * property sheet. Open reads the trend into s_ and fills the controls, Take checks the hour and
 * gathers the controls into s_, and Apply stores s_ in the trend. The chosen period decides
 * whether the fixed start may be ticked, and the fixed start in turn decides whether the hour can
 * be edited. shownHour_ remembers the hour across unticking, when the edit itself is emptied.
 */
#include "history/ui/XTrendOgolne.h"
#include "history/Tav_Trend.h"
#include "platform/DialogCheck.h"
#include "screens/ui/KolorButton.h"
#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
// The index is the period number stored in the trend. The order also matters to FixedStartAllowed,
// which admits numbers from 3 up, that is from "8 godzin" on.
const char* const kPeriodNames[XTrendOgolneForm::kPeriods] = {
    "1 minuta", "10 minut", "60 minut", "8 godzin", "16 godziny", "24 godzin"};
}

XTrendOgolne::XTrendOgolne(Tav_Trend& trend, QWidget* parent) : XTrendPage(parent), trend_(trend)
{
    titleOn_ = new QCheckBox(QStringLiteral("Tytuł:"), this);
    title_ = new QLineEdit(this);
    periodInTitle_ = new QCheckBox(QStringLiteral("okres w tytule"), this);
    grid_ = new QCheckBox(QStringLiteral("skale"), this);
    frame_ = new QCheckBox(QStringLiteral("ramka"), this);
    fixedStart_ = new QCheckBox(QStringLiteral("stały początek"), this);
    hour_ = new QLineEdit(this);
    // The same limit at which TakeHour cuts the text, so nothing typed is lost there.
    hour_->setMaxLength(XTrendOgolneForm::kHourChars);
    hour_->setMaximumWidth(60);
    back_ = new KolorButton(this);
    labels_ = new KolorButton(this);
    gridColour_ = new KolorButton(this);
    for (KolorButton* swatch : {back_, labels_, gridColour_}) {
        // Otherwise a focused swatch would take Return away from the dialog's default button.
        swatch->setAutoDefault(false);
        swatch->setMinimumSize(60, 24);
    }

    auto* periodBox = new QGroupBox(QStringLiteral("okres:"), this);
    auto* periodGroup = new QButtonGroup(this);
    auto* periodLayout = new QGridLayout(periodBox);
    for (int i = 0; i < XTrendOgolneForm::kPeriods; ++i) {
        periods_[size_t(i)] = new QRadioButton(QString::fromUtf8(kPeriodNames[i]), periodBox);
        periodGroup->addButton(periods_[size_t(i)], i);
        // Fills column by column, three to a column: button 4 lands in row 1, column 1.
        periodLayout->addWidget(periods_[size_t(i)], i % 3, i / 3);
    }

    auto* startBox = new QGroupBox(this);
    auto* startLayout = new QHBoxLayout(startBox);
    auto* hourLabel = new QLabel(QStringLiteral("godzina\npoczątkowa"), startBox);
    hourLabel->setBuddy(hour_);
    startLayout->addWidget(fixedStart_);
    startLayout->addStretch(1);
    startLayout->addWidget(hourLabel);
    startLayout->addWidget(hour_);

    auto* colourBox = new QGroupBox(this);
    auto* colourLayout = new QGridLayout(colourBox);
    const std::pair<const char*, KolorButton*> swatches[] = {
        {"tło:", back_}, {"opisy:", labels_}, {"siatka:", gridColour_}};
    int row = 0;
    for (const auto& [text, swatch] : swatches) {
        auto* label = new QLabel(QString::fromUtf8(text), colourBox);
        label->setBuddy(swatch);
        colourLayout->addWidget(label, row, 0);
        colourLayout->addWidget(swatch, row, 1);
        ++row;
    }

    auto* titleRow = new QHBoxLayout;
    titleRow->addWidget(titleOn_);
    titleRow->addWidget(title_, 1);
    auto* flags = new QVBoxLayout;
    flags->addWidget(periodInTitle_);
    flags->addWidget(grid_);
    flags->addWidget(frame_);
    flags->addStretch(1);
    auto* middle = new QHBoxLayout;
    middle->addWidget(periodBox, 1);
    middle->addLayout(flags);
    middle->addWidget(colourBox);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(titleRow);
    layout->addLayout(middle);
    layout->addWidget(startBox);
    layout->addStretch(1);

    // Reading order: title, period, flags, colours, start.
    QWidget* order[] = {titleOn_, title_, periods_[0], periods_[1], periods_[2], periods_[3], periods_[4],
                        periods_[5], periodInTitle_, grid_, frame_, back_, labels_, gridColour_, fixedStart_, hour_};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    connect(fixedStart_, &QCheckBox::clicked, this, &XTrendOgolne::FixedStartClicked);
    // The lambda captures the loop's pointer by value, so each swatch opens the dialog for itself.
    for (KolorButton* swatch : {back_, labels_, gridColour_})
        connect(swatch, &QPushButton::clicked, this, [this, swatch] { ChooseColour(swatch); });
}

bool XTrendOgolne::Open()
{
    s_ = XTrendOgolneForm::Read(trend_);
    shownHour_ = s_.startHour;
    titleOn_->setChecked(s_.titleOn);
    title_->setText(s_.title);
    periodInTitle_->setChecked(s_.periodInTitle);
    grid_->setChecked(s_.gridOn);
    frame_->setChecked(s_.frameOn);
    // A period outside 0 to 5 has no button, so none is ticked and ChosenPeriod later hands the
    // number back unchanged.
    if (s_.period >= 0 && s_.period < XTrendOgolneForm::kPeriods)
        periods_[size_t(s_.period)]->setChecked(true);
    fixedStart_->setChecked(s_.fixedStart);
    // setChecked does not emit clicked, so FixedStartClicked does not run here and the hour edit
    // has to be set up by hand.
    hour_->setEnabled(s_.fixedStart);
    hour_->setText(XTrendOgolneForm::HourText(s_.fixedStart, s_.startHour));
    back_->SetColor(s_.backColor);
    labels_->SetColor(s_.labelColor);
    gridColour_->SetColor(s_.gridColor);
    return true;
}

int XTrendOgolne::ChosenPeriod() const
{
    for (int i = 0; i < XTrendOgolneForm::kPeriods; ++i)
        if (periods_[size_t(i)]->isChecked())
            return i;
    // None ticked: a period from a file that no button stands for stays as it was.
    return s_.period;
}

// Runs after the box has already changed, so isChecked gives the new state.
void XTrendOgolne::FixedStartClicked()
{
    if (fixedStart_->isChecked()) {
        // With "10 minut" chosen (period 1) the tick is taken back at once and the hour edit stays
        // as it was, greyed and empty.
        if (!XTrendOgolneForm::FixedStartAllowed(ChosenPeriod())) {
            fixedStart_->setChecked(false);
            return;
        }
        hour_->setEnabled(true);
        // Clearing the box emptied the edit, so the hour comes from shownHour_ and not from the
        // text.
        hour_->setText(QString::number(shownHour_));
        return;
    }
    // The emptied text makes Take read hour 0 while the fixed start is off.
    hour_->setEnabled(false);
    hour_->clear();
}

// The hour is the one text that can be refused, so it is checked before anything is copied; a
// refusal leaves s_ and shownHour_ untouched.
bool XTrendOgolne::Take()
{
    int32_t hour = 0;
    const QString refused = XTrendOgolneForm::TakeHour(hour_->text(), hour);
    if (!refused.isEmpty()) {
        DialogCheck::Refuse(hour_, refused);
        return false;
    }
    s_.titleOn = titleOn_->isChecked();
    s_.title = title_->text();
    s_.periodInTitle = periodInTitle_->isChecked();
    s_.gridOn = grid_->isChecked();
    s_.frameOn = frame_->isChecked();
    // Must be read through ChosenPeriod, which falls back on the old s_.period when no button is
    // ticked.
    s_.period = ChosenPeriod();
    s_.fixedStart = fixedStart_->isChecked();
    s_.startHour = hour;
    // An empty edit also yields hour 0, which must not replace the remembered hour. If 6 was
    // taken, then the box is unticked and the page left, ticking it again brings back 6.
    if (!hour_->text().trimmed().isEmpty())
        shownHour_ = hour;
    s_.backColor = back_->GetColor();
    s_.labelColor = labels_->GetColor();
    s_.gridColor = gridColour_->GetColor();
    return true;
}

void XTrendOgolne::Apply() { XTrendOgolneForm::Store(s_, trend_); }
