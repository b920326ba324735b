/*
 * Declares the sheet page for a trend's title, period, flags, start hour and colours. It keeps a
 * working copy of the settings between Open and Apply, and a separate remembered hour for the time
 * the hour edit is empty.
 */
#pragma once
#include "history/ui/XTrendOgolneForm.h"
#include "history/ui/XTrendPage.h"
#include <array>

class KolorButton;
class QCheckBox;
class QLineEdit;
class QRadioButton;
class Tav_Trend;

// "Ogólne": title, period, fixed start hour, frame, grid and the three colours of a trend.
class XTrendOgolne : public XTrendPage {
    Q_OBJECT
public:
    XTrendOgolne(Tav_Trend& trend, QWidget* parent = nullptr);

    bool Take() override;
    void Apply() override;
    // Reflects the last Open or successful Take, not what is being typed.
    const TrendOgolneSettings& Settings() const { return s_; }

    QCheckBox* TitleOn() const { return titleOn_; }
    QLineEdit* Title() const { return title_; }
    QCheckBox* PeriodInTitle() const { return periodInTitle_; }
    QCheckBox* Grid() const { return grid_; }
    QCheckBox* Frame() const { return frame_; }
    // The index is not checked: it must be 0 to kPeriods - 1.
    QRadioButton* Period(int period) const { return periods_[size_t(period)]; }
    QCheckBox* FixedStart() const { return fixedStart_; }
    QLineEdit* Hour() const { return hour_; }
    KolorButton* BackColour() const { return back_; }
    KolorButton* LabelColour() const { return labels_; }
    KolorButton* GridColour() const { return gridColour_; }

protected:
    bool Open() override;

private:
    // The trend is neither owned nor copied, so it has to outlive the page.
    Tav_Trend& trend_;
    // Its period must survive until Take, as ChosenPeriod returns it when no button is ticked.
    TrendOgolneSettings s_;
    // What ticking the fixed start shows: the trend's hour, or the last one typed.
    int32_t shownHour_ = 0;
    QCheckBox* titleOn_;
    QLineEdit* title_;
    QCheckBox* periodInTitle_;
    QCheckBox* grid_;
    QCheckBox* frame_;
    // Button i stands for period number i; the constructor fills every entry.
    std::array<QRadioButton*, XTrendOgolneForm::kPeriods> periods_;
    QCheckBox* fixedStart_;
    QLineEdit* hour_;
    KolorButton* back_;
    KolorButton* labels_;
    KolorButton* gridColour_;

    int ChosenPeriod() const;
    void FixedStartClicked();
};
