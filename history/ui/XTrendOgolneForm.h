#pragma once
#include "platform/DcTypes.h"
#include <QString>
#include <cstdint>

class Tav_Trend;

// What the "Ogólne" page shows and edits of a trend.
struct TrendOgolneSettings {
    bool titleOn = true;
    QString title;
    bool periodInTitle = true;
    bool gridOn = true;
    bool frameOn = true;
    int32_t period = 0;
    bool fixedStart = false;
    int32_t startHour = 0;
    COLORREF backColor = 0;
    COLORREF labelColor = 0;
    COLORREF gridColor = 0;

    bool operator==(const TrendOgolneSettings&) const = default;
};

// What the "Ogólne" page decides apart from its widgets.
class XTrendOgolneForm {
public:
    // The hour edit takes this many characters.
    static constexpr int kHourChars = 4;
    static constexpr int kPeriods = 6;

    static TrendOgolneSettings Read(const Tav_Trend& trend);
    // Every setting into the trend (the hour as the page took it). The title is one line of the
    // screen file: a pasted text is kept up to its first line break.
    static void Store(const TrendOgolneSettings& s, Tav_Trend& trend);

    // A fixed start counts only for the day periods (8 hours and longer): ticking it in a minute
    // period clears it again.
    static bool FixedStartAllowed(int32_t period) { return period >= 3 && period < kPeriods; }
    // The hour edit's text: the hour with a fixed start, empty without.
    static QString HourText(bool fixedStart, int32_t startHour);
    // The hour edit's text as OK reads it: empty is hour 0; otherwise an hour of the day 0-23.
    // Empty result when taken, else the message to show (the page stays open).
    static QString TakeHour(const QString& text, int32_t& hour);
};
