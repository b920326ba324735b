#pragma once
#include "history/ui/XRtArchForm.h"
#include "screens/PrintSource.h"
#include <QDialog>
#include <array>
#include <cstdint>

class KolorButton;
class MTrendBtn;
class QListWidget;
class QPushButton;
class SpinEdit;
class TpArchiw;
class TpNet;

// "Archiwizacja": the run-time archive viewer. Up to eight archived points (series 1 to 8) of one
// day, minute by minute, as a table or as a chart; measurement sets (".prf") keep the points with
// their ranges, a title and remarks; the day's table is exported as CSV and printed, the chart
// printed, through the active view.
class XRtArch : public QDialog, public PrintSource {
    Q_OBJECT
public:
    static constexpr int kSeries = XRtArchForm::kSeries;

    explicit XRtArch(QWidget* parent = nullptr);
    ~XRtArch() override;

    // The archive section to read; before the viewer runs. Without one it ends at once.
    void SetArchives(TpArchiw* archives) { archives_ = archives; }
    TpArchiw* GetArchives() const { return archives_; }
    // The network section ("Sieć", null: none) and the project clock's time, whose day the viewer
    // opens on.
    void SetProject(TpNet* net, int64_t now);

    // The viewer over the section, modally.
    static int Run(TpArchiw* archives, TpNet* net, int64_t now, QWidget* parent = nullptr);

    // The opening (exec does it): every series empty, today's date, the table shown.
    void OnInitDialog();
    int exec() override;

    // The commands.
    void ReadDayData();
    void OnSeriesButton(int series);
    void LoadSet();
    void SaveSet();
    void ExportCsv();
    void OnPrint();
    void OnToggleView();
    void OnOptions();
    void OnNet();
    void ShowChart();
    void ShowTable();

    // PrintSource: the table (43 lines a page) or the chart on one page.
    void BeginPrinting(QPaintDevice& printer, PrintInfo& info) override;
    void PreparePrintPage(QPaintDevice& printer, PrintInfo& info) override;
    void PrintPage(Dc& dc) override;

    XRtArchForm& Form() { return form_; }
    int GetViewMode() const { return viewMode_; }
    int GetPageCount() const override { return -1; }
    int PrintedPages() const { return pageCount_; }

    QListWidget* List() const { return list_; }
    MTrendBtn* Chart() const { return chart_; }
    KolorButton* SeriesButton(int series) const { return series_[size_t(series)]; }
    SpinEdit* YearEdit() const { return year_; }
    SpinEdit* MonthEdit() const { return month_; }
    SpinEdit* DayEdit() const { return day_; }
    QPushButton* ReadButton() const { return read_; }
    QPushButton* LoadSetButton() const { return loadSet_; }
    QPushButton* SaveSetButton() const { return saveSet_; }
    QPushButton* ExportButton() const { return export_; }
    QPushButton* PrintButton() const { return print_; }
    QPushButton* ToggleButton() const { return toggle_; }
    QPushButton* OptionsButton() const { return options_; }
    QPushButton* NetButton() const { return net_; }
    QPushButton* EndButton() const { return end_; }

private:
    XRtArchForm form_;
    TpArchiw* archives_ = nullptr;
    TpNet* netSection_ = nullptr;
    int64_t now_ = 0;
    int pageCount_ = 1;
    int linesPerPage_ = XRtArchForm::kLinesPerPage;
    int currentPage_ = 1;
    int viewMode_ = 0;
    bool initialised_ = false;

    MTrendBtn* chart_;
    std::array<KolorButton*, kSeries> series_{};
    QListWidget* list_;
    SpinEdit* year_;
    SpinEdit* month_;
    SpinEdit* day_;
    QPushButton* read_;
    QPushButton* loadSet_;
    QPushButton* saveSet_;
    QPushButton* export_;
    QPushButton* print_;
    QPushButton* toggle_;
    QPushButton* options_;
    QPushButton* net_;
    QPushButton* end_;

    // The date edits into the form; false (with the range message) when one is out of range.
    bool TakeDate();
    void ShowDate();
    void ShowLabels();
    void FillList();
    QString AskFile(bool save, const QString& caption, const QString& suffix, const QString& filter);
};
