#pragma once
#include "platform/DcTypes.h"
#include <QPushButton>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>

class Dc;

// The day chart of the archive viewer: an owner-drawn button that draws up to eight series of one
// day's minute values (a trend that is on no screen draws each of them over 24 hours) and prints
// the same chart on a page. It owns none of the arrays it draws; the caller repaints it after
// changing them.
class MTrendBtn : public QPushButton {
    Q_OBJECT
public:
    static constexpr int kSeries = 8;
    using Minute = std::array<int32_t, kSeries>;

    explicit MTrendBtn(QWidget* parent = nullptr);

    // The points of the series (-1 none) and the day's samples, values[minute][series] for 1440
    // minutes.
    void SetData(const int32_t* points, const Minute* values);
    void SetColors(const COLORREF* colors);
    void SetStartText(const QString& text) { startText_ = text; }
    void SetEndText(const QString& text) { endText_ = text; }
    const QString& GetStartText() const { return startText_; }
    const QString& GetEndText() const { return endText_; }
    void SetPrintTitle(const QString& text) { printTitle_ = text; }
    void SetPrintNotes(const QString& text) { printNotes_ = text; }
    const QString& GetPrintTitle() const { return printTitle_; }
    const QString& GetPrintNotes() const { return printNotes_; }

    // The pressed face, the grey field and, with data, the chart.
    void DrawItem(Dc& dc, const CRect& rect);
    // The chart on a printer page, as large as the page allows below the title, with the points'
    // names under it and, on a portrait page, the notes. Nothing without data.
    void PrintChart(Dc& dc);

signals:
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QString printNotes_;
    QString printTitle_;
    CRect itemRect_;
    const COLORREF* colors_ = nullptr;
    const Minute* values_ = nullptr;
    const int32_t* points_ = nullptr;
    QString endText_;
    QString startText_;

    bool HasData() const { return colors_ && values_ && points_; }
    // Every series with a point over the rectangle, the frame with the first; afterDrawn(i) after
    // series i's line. Returns how many were drawn.
    int DrawSeries(Dc& dc, const CRect& rect, const COLORREF* frameColour, const std::function<void(int)>& afterDrawn);
};
