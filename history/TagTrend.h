#pragma once
#include "core/Adres.h"
#include "core/Tav_Element.h"
#include "platform/DcTypes.h"
#include <QDateTime>
#include <QString>
#include <array>
#include <cstdint>

class Archive;
class Dc;
class LogFont;
class TpArchiw;
class TrendOwner;

// One pen of a trend: an archived point, the range that maps onto the plot's height (fixed, or two
// points whose current values give it) and how its line is drawn. Live it takes the samples from
// the rolling buffers of the point's archive record; while the trend browses it reads the window
// from the point's day files. Not kept in a list: the trend holds its eight pens. Window thread.
class TagTrend : public Tav_Element {
public:
    static constexpr int kSize = 100;      // buffer entries; 97 used
    static constexpr int kUsed = 97;
    static constexpr int32_t kRecordVersion = 1;

    TagTrend();
    TagTrend(const TagTrend& other) : Tav_Element(other) { Assign(other); }
    TagTrend& operator=(const TagTrend&) = delete;

    void SetId(int id) override { index_ = id; }
    int GetIndex() const { return index_; }
    void SetOwner(TrendOwner* owner) { owner_ = owner; }
    TrendOwner* GetOwner() const { return owner_; }

    // New samples for the live view, or the archive window while browsing; 1 when the shown
    // values changed (always while browsing), 0 otherwise or without point, owner or record.
    int Refresh();
    // The trend's window from the day files into the shown values; 1, or 0 without owner or record.
    int LoadArchive();
    // The live window of the ring into the shown values (nothing while browsing).
    void ShowRing();
    // Ring and shown values back to no value (after every change of period or window).
    void Clear();
    // The shown value at a position: 0-61 in period 2, 0-97 in the others; no value elsewhere.
    int32_t GetDisplayValue(int position) const;
    void SetChanged(int changed) { changed_ = changed; }
    int GetChanged() const { return changed_; }

    // The line over the owner's plot (in the trend's background colour when not visible), and the
    // range texts right of the plot.
    void DrawLine(Dc& dc, bool visible);
    void DrawScale(Dc& dc);
    // A range's top and bottom texts right of the plot, on that row from its edges, in the
    // font (scaled on paper) and colour given; also the trend's own series scale.
    static void DrawRangeTexts(Dc& dc, const LogFont& font, COLORREF colour, const CRect& plot, int row,
                               const QString& top, const QString& bottom);

    // The pen record; 1 when read or written, 0 when the stream failed (the pen keeps its fields).
    int Load(Archive& ar);
    int Save(Archive& ar) const;
    // The same inside a record being read or written: a FileError goes on to the caller.
    void Read(Archive& ar);
    void Write(Archive& ar) const;
    // Every field (the owner and index too; the trend sets its own afterwards).
    void Assign(const TagTrend& other);

    // The range as drawn: fixed values, or the bound points' current values.
    void GetRange(int32_t& low, int32_t& high) const;

    // --- settings ---
    Adres GetPoint() const { return point_; }
    void SetPoint(Adres point) { point_ = point; }
    int32_t IsBold() const { return bold_; }
    void SetBold(int32_t bold) { bold_ = bold; }
    int32_t IsDrawRanges() const { return drawRanges_; }
    void SetDrawRanges(int32_t draw) { drawRanges_ = draw; }
    int32_t IsRangesBound() const { return rangesBound_; }
    void SetRangesBound(int32_t bound) { rangesBound_ = bound; }
    int32_t GetTop() const { return top_; }
    void SetTop(int32_t top) { top_ = top; }
    int32_t GetBottom() const { return bottom_; }
    void SetBottom(int32_t bottom) { bottom_ = bottom; }
    COLORREF GetColor() const { return color_; }
    void SetColor(COLORREF color) { color_ = color; }
    int32_t smoothing = 1;   // lines between samples; 0: steps
    int32_t filling = 0;     // gaps and values out of range carry the last level on; 0: break

    // --- state (trend and tests) ---
    const std::array<int32_t, kSize>& Ring() const { return ring_; }
    const std::array<int32_t, kSize>& Display() const { return display_; }
    int32_t GetRingStart() const { return ringStart_; }
    int32_t GetRingCount() const { return ringCount_; }
    const QString& GetTopText() const { return topText_; }
    const QString& GetBottomText() const { return bottomText_; }
    const CRect& GetPlotRectCopy() const { return plotRectCopy_; }

private:
    QDateTime windowEndCopy_;
    QDateTime windowStartCopy_;
    std::array<int32_t, kSize> ring_;
    int32_t ringStart_ = 0;
    int32_t ringCount_ = 0;
    int32_t changed_ = 0;
    int32_t index_ = 0;
    TrendOwner* owner_ = nullptr;
    CRect plotRectCopy_;
    // A new pen has no colour of its own until its page sets one: black.
    COLORREF color_ = 0x000000;
    COLORREF backColorCopy_ = 0;
    QString topText_ = QStringLiteral("100.0");
    QString bottomText_ = QStringLiteral("0.0");
    int32_t top_ = 1000;
    int32_t bottom_ = 0;
    std::array<int32_t, kSize> display_;
    int32_t rangesBound_ = 0;
    int32_t drawRanges_ = 1;
    int32_t bold_ = 0;
    Adres point_ = -1;
    int32_t fixedStartCopy_ = 0;
    int32_t periodCopy_ = 0;
    int32_t startHourCopy_ = 0;

    void TakeOwnerSettings();
    // A day of the point into 1440 minutes, a quarter-hour file's values spread over their quarter.
    void ReadDayInto(TpArchiw& archives, bool oneMinute, const QDateTime& day, int32_t* minutes) const;
};
