#pragma once
#include "platform/DcTypes.h"
#include <QString>
#include <cstdint>

class Tav_Trend;

// What the "Opcje" page shows and edits of a trend.
struct TrendKursorSettings {
    bool legendOn = false;
    bool previewOn = false;
    bool archiveCursorOn = false;
    COLORREF cursorColor = 0;
    int32_t divisions = 4;
    // Not shown: handed back as they came.
    int32_t spare1 = 0;
    int32_t spare2 = 1;

    bool operator==(const TrendKursorSettings&) const = default;
};

// What the "Opcje" page decides apart from its widgets.
class XTrendKursorForm {
public:
    static constexpr int kMaxDivisions = 10;

    // The cursor box comes up cleared while the preview is off.
    static TrendKursorSettings Read(const Tav_Trend& trend);
    static void Store(const TrendKursorSettings& s, Tav_Trend& trend);

    // The cursor box can be ticked only with the preview on (its mark stays when it is greyed).
    static bool CursorEnabled(bool previewOn) { return previewOn; }
    // The cursor colour is shown only with the cursor box ticked.
    static bool CursorColourShown(bool cursorOn) { return cursorOn; }
    // The number of scale divisions, 0-10: empty result when taken, else the message to show.
    static QString TakeDivisions(const QString& text, int32_t& divisions);
};
