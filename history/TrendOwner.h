#pragma once
#include "platform/DcTypes.h"
#include "platform/LogFont.h"
#include <QDateTime>
#include <cstdint>

class TpArchiw;

// What a trend pen reads of the trend that holds it: the period and window it shows, the plot it
// draws into, the font of its range texts, and where the archive and the clock are.
class TrendOwner {
public:
    // 1 while the operator browses the archive (the live view is left).
    virtual int IsPreviewActive() const = 0;
    // Period mode 0-5; fixed start and its hour (0-23) of the day modes.
    virtual int32_t GetPeriod() const = 0;
    virtual int32_t GetFixedStart() const = 0;
    virtual int32_t GetStartHour() const = 0;
    virtual COLORREF GetBackColor() const = 0;
    // The browsed window (local time); may be invalid.
    virtual QDateTime GetWindowStart() const = 0;
    virtual QDateTime GetWindowEnd() const = 0;
    virtual const CRect& GetPlotRect() const = 0;
    virtual const LogFont& GetFont() const = 0;
    // The archive section (null: none) and the local time now, for the live window.
    virtual TpArchiw* TrendArchives() = 0;
    virtual QDateTime TrendNow() = 0;

protected:
    ~TrendOwner() = default;
};
