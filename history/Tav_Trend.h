#pragma once
#include "history/TagTrend.h"
#include "history/TrendOwner.h"
#include "platform/LogFont.h"
#include "screens/Tav_ObrElem.h"
#include <QDateTime>
#include <QPointer>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>

class BtmButton;

// The trend element (screen element type 8): up to eight archived points plotted against time in
// a rectangle of a screen, with a title, a time axis, a grid, a legend and each pen's range. Its
// period mode shows the last 1, 10 or 60 minutes or 8, 16 or 24 hours, the day modes optionally
// from a fixed start hour. In run time and on the printer the pens draw their lines; in the
// editor only the frame shows. Window thread.
class Tav_Trend : public Tav_ObrElem, public TrendOwner {
public:
    static constexpr int16_t kTypeCode = ELEM_TREND;
    static constexpr int kPens = 8;
    static constexpr int32_t kRecordVersion = 6;
    static constexpr int kSeriesSize = 100;

    // One row of the period table.
    struct PeriodMode {
        int timeDivisions;
        int labelStep;
        const char* text;      // the title's prefix
        int spanMinutes;
    };
    // Null for a period outside 0-5.
    static const PeriodMode* ModeOf(int32_t period);

    // The record's defaults: a field that an older record lacks keeps the value given here, so
    // that an old screen reads and writes back as it always did.
    Tav_Trend();
    // A trend placed by the editor: the defaults, with pens and cursor in colours that read on
    // the dark blue background.
    static std::unique_ptr<Tav_Trend> New();
    // The settings, the fonts, the pens and the series; the live view, no cursor and no buttons.
    Tav_Trend(const Tav_Trend& other);
    Tav_Trend& operator=(const Tav_Trend&) = delete;
    ~Tav_Trend() override;

    Tav_Trend* NewInstance() override { return new Tav_Trend; }
    void CopyFrom(const Tav_Element& other) override;
    std::unique_ptr<Tav_Trend> Clone() const { return std::make_unique<Tav_Trend>(*this); }

    // Background, frame and, in run time or on the printer, the pens.
    void Draw(Dc* dc, int hint) override;
    // The pens refreshed; a repaint asked for what changed, once a second on tick 1.
    void Update(CVitrel2View* view, int hint) override;
    // A screen hit at the top-left corner when a pen shows the point.
    void FindPoint(ElementList& hits, int32_t address, int screen) override;

    // Reads the record of any version; 1 when read. A short or damaged record throws FileError on
    // to the screen reader (in a screen file) or gives 0, and leaves the element as it was.
    int Load(Archive& ar) override;
    // Writes the type code and the newest record; 0 when the archive failed.
    int Save(Archive& ar) override;

    // Background, layout, title, axis, frame, grid and legend.
    void DrawFrame(Dc& dc, bool fillBackground);
    void DrawGrid(Dc& dc, int timeDivisions);
    void DrawLegend(Dc& dc);

    // --- TrendOwner ---
    int IsPreviewActive() const override { return previewActive_; }
    int32_t GetPeriod() const override { return period_; }
    int32_t GetFixedStart() const override { return fixedStart_; }
    int32_t GetStartHour() const override { return startHour_; }
    COLORREF GetBackColor() const override { return backColor_; }
    QDateTime GetWindowStart() const override { return windowStart_; }
    QDateTime GetWindowEnd() const override { return windowEnd_; }
    const CRect& GetPlotRect() const override { return plotRect_; }
    const LogFont& GetFont() const override { return font_; }
    // Through the element host, when it gives trend services.
    TpArchiw* TrendArchives() override;
    QDateTime TrendNow() override;

    // --- settings ---
    void SetPeriod(int32_t period) { period_ = period; }
    void SetFixedStart(int32_t fixed) { fixedStart_ = fixed; }
    // Held within 0-23.
    void SetStartHour(int32_t hour);
    const QString& GetTitle() const { return title_; }
    void SetTitle(const QString& title) { title_ = title; }
    int32_t GetFrameOn() const { return frameOn_; }
    void SetFrameOn(int32_t on) { frameOn_ = on; }
    int32_t GetGridOn() const { return gridOn_; }
    void SetGridOn(int32_t on) { gridOn_ = on; }
    int32_t GetTitleOn() const { return titleOn_; }
    void SetTitleOn(int32_t on) { titleOn_ = on; }
    int32_t GetPeriodInTitle() const { return periodInTitle_; }
    void SetPeriodInTitle(int32_t on) { periodInTitle_ = on; }
    COLORREF GetLabelColor() const { return labelColor_; }
    void SetLabelColor(COLORREF c) { labelColor_ = c; }
    COLORREF GetGridColor() const { return gridColor_; }
    void SetGridColor(COLORREF c) { gridColor_ = c; }
    void SetBackColor(COLORREF c) { backColor_ = c; }
    void SetLineColor(COLORREF c) { lineColor_ = c; }
    int32_t GetDivisions() const { return divisions_; }
    void SetDivisions(int32_t d) { divisions_ = d; }
    COLORREF GetCursorColor() const { return cursorColor_; }
    void SetCursorColor(COLORREF c) { cursorColor_ = c; }
    int32_t GetSpare1() const { return spare1_; }
    void SetSpare1(int32_t v) { spare1_ = v; }
    int32_t GetSpare2() const { return spare2_; }
    void SetSpare2(int32_t v) { spare2_ = v; }
    void GetCursorOptions(int32_t& legendOn, int32_t& archiveCursorOn, int32_t& previewOn) const;
    void SetCursorOptions(int32_t legendOn, int32_t archiveCursorOn, int32_t previewOn);
    void SetFont(const LogFont& font) { font_ = font; }
    // Pen 0-7; null for another index.
    TagTrend* GetPen(int index);
    const TagTrend* GetPen(int index) const;
    const QString& GetStartDateText() const { return startDateText_; }
    const QString& GetEndDateText() const { return endDateText_; }

    // --- series line: the element's own line, drawn by the day chart of the archive viewer ---
    // (its range is read with GetSeriesTop and GetSeriesBottom below)
    void SetSeriesTop(int32_t top) { seriesTop_ = top; }
    void SetSeriesBottom(int32_t bottom) { seriesBottom_ = bottom; }
    // The first 5 characters are kept.
    void SetSeriesTopText(const QString& text) { seriesTopText_ = text.left(5); }
    void SetSeriesBottomText(const QString& text) { seriesBottomText_ = text.left(5); }
    const QString& GetSeriesTopText() const { return seriesTopText_; }
    const QString& GetSeriesBottomText() const { return seriesBottomText_; }
    void SetSeriesBold(int32_t bold) { seriesBold_ = bold; }
    // The first 96 samples of the line; the others keep no value.
    void SetSeriesValues(const int32_t* values);
    const std::array<int32_t, kSeriesSize>& GetSeriesValues() const { return seriesValues_; }
    void SetDateTexts(const QString& start, const QString& end);
    // The line's range texts right of the plot, row rows in from its top and its bottom.
    void DrawSeriesScale(Dc& dc, int row);
    // The line over the plot (in the background colour when not visible, the grid drawn again).
    void DrawSeriesLine(Dc& dc, bool visible);

    // --- property sheet ---
    // "Własności Trendu" over this element; 1 after OK, 0 after Anuluj or a failure of the sheet.
    // After OK a trend with the archive preview loses its fixed start, one without leaves browsing.
    int Edit() override;
    // The range of the own series line, where a pen's fixed range starts when its binding changes.
    int32_t GetSeriesTop() const { return seriesTop_; }
    int32_t GetSeriesBottom() const { return seriesBottom_; }

    // ---- archive preview: the six buttons, the browsed window, the cursor; the editor's menu and
    // the run-time double click (Tav_TrendPreview.cpp) ----
    // The navigation buttons, in the order of their ids.
    enum Button : int { BTN_OLDER, BTN_NEWER, BTN_OFF, BTN_ZOOM_OUT, BTN_ZOOM_IN, BTN_TIME, kButtons };

    // A click of one of the six buttons: 1 when the id is one of them (the window moved, resized
    // or left), else 0.
    int OnControlCommand(int controlId) override;
    // While browsing with the archive cursor on: a click on the plot places the cursor line.
    void OnMouseUp(int keyFlags, int x, int y) override;
    // Over one of the six button squares (with the preview on): its hint and enabled state.
    bool IsHot(int x, int y) const override;
    int GetHint(QString& text) const override;
    // The editor's pop-up menu (TrendMenu).
    void ContextMenu(int x, int y) override;
    // Run time: the property sheet; after OK the screen is saved; the pens start again.
    void OnDblClick(int x, int y) override;

    // The buttons as children of the active view: made (or redrawn) with the preview on, on the
    // display, when all six ids are there; deleted with the preview off.
    void CreateButtons(Dc& dc);
    // The enabled state of each button by the state of the preview (only with the preview on).
    void EnableButtons();
    void DeleteButtons();
    // The cursor line at x over the plot, in the cursor colour or (erasing) the background.
    void DrawCursor(Dc& dc, int x, bool erase);
    // The seconds (and milliseconds) of the time dropped; an invalid time stays invalid.
    static void TruncateToMinute(QDateTime& time);

    // The square a button takes below the plot (right and bottom outside).
    CRect ButtonSquare(int button) const;
    int32_t GetButtonId(int button) const;
    // The button's widget while it exists (null otherwise).
    BtmButton* GetButton(int button) const;
    // Its enabled state as EnableButtons last set it (older: always).
    int IsButtonEnabled(int button) const;
    int32_t GetCursorX() const { return cursorX_; }
    int32_t GetCursorIndex() const { return cursorIndex_; }

private:
    // The widgets go with the element (deleted later: a click of one of them may be what ends it).
    struct ButtonSet {
        ButtonSet() = default;
        ButtonSet(const ButtonSet&) {}   // a copy has none
        ButtonSet& operator=(const ButtonSet&) = delete;
        ~ButtonSet();
        std::array<QPointer<BtmButton>, kButtons> at;
    };
    std::array<int32_t, kButtons> buttonIds_{-1, -1, -1, -1, -1, -1};
    ButtonSet buttons_;
    std::array<int32_t, kButtons> buttonEnabled_{1, 0, 0, 0, 0, 0};
    mutable int32_t hintEnabled_ = 0;
    mutable QString hintText_;
    // Lives as long as the element: a dialog run from it may see it deleted.
    std::shared_ptr<int> life_ = std::make_shared<int>(0);

    // The frame's last step: ids, buttons and their state in run time; none in the editor.
    void PlaceButtons(Dc& dc);
    // Every pen cleared and every view refreshed completely.
    void Restart();
    int32_t SpanMinutes() const;
    void ChooseWindowEnd();

private:
    COLORREF lineColor_ = 0xFFFF00;
    COLORREF labelColor_ = 0xCFCFCF;
    COLORREF spareColor_ = 0x7F7F00;
    COLORREF gridColor_ = 0xCFCFCF;
    COLORREF backColor_ = 0x7F0000;
    int32_t spareValue_ = -1;
    QString title_ = QStringLiteral("Trend");
    LogFont font_;
    LogFont spareFont1_;
    LogFont spareFont2_;
    QString seriesTopText_ = QStringLiteral("100.0");
    QString seriesBottomText_ = QStringLiteral("0.0");
    int32_t seriesTop_ = 1000;
    int32_t seriesBottom_ = 0;
    std::array<int32_t, kSeriesSize> seriesValues_;
    int32_t period_ = 0;
    int32_t fixedStart_ = 0;
    int32_t startHour_ = 0;
    int32_t frameOn_ = 1;
    int32_t gridOn_ = 1;
    int32_t seriesBold_ = 1;
    CRect plotRect_;
    std::array<TagTrend, kPens> pens_;
    int32_t cursorXDrawn_ = 0;
    int32_t cursorX_ = 0;
    int32_t cursorIndex_ = 0;
    COLORREF cursorColor_ = 0;
    int32_t divisions_ = 4;
    QDateTime windowEnd_;
    QDateTime windowStart_;
    int32_t previewActive_ = 0;
    int32_t archiveCursorOn_ = 0;
    int32_t legendOn_ = 0;
    int32_t previewOn_ = 0;
    int32_t periodInTitle_ = 1;
    int32_t seriesRangesBound_ = 0;
    QString startDateText_;
    QString endDateText_;
    int32_t titleOn_ = 1;
    int32_t spare1_ = 0;
    int32_t spare2_ = 1;

    void AttachPens();
    void Assign(const Tav_Trend& other);
    // The element's rectangle put in order, and the track rectangle with it.
    void Normalise();
    QString LegendName(const TagTrend& pen) const;
};
