#pragma once
#include "history/RapPrintout.h"
#include "history/RapViewer.h"
#include <QDialog>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;
class TpRaporty;

// "Raporty": the run-time window that shows a report of a chosen date (and hour, for hourly and
// 8-hour reports), this station's own or another station's over the link, and prints it.
class XRapRT : public QDialog {
    Q_OBJECT
public:
    explicit XRapRT(TpRaporty& section, QWidget* parent = nullptr);
    ~XRapRT() override;
    // Runs the window modally; without a section it ends at once as cancelled.
    static int Run(TpRaporty* section, QWidget* parent = nullptr);

    QComboBox* Report() const { return report_; }
    QSpinBox* Day() const { return day_; }
    QSpinBox* Month() const { return month_; }
    QSpinBox* Year() const { return year_; }
    QLabel* HourLabel() const { return hourLabel_; }
    QSpinBox* Hour() const { return hour_; }
    QPushButton* FetchButton() const { return fetch_; }
    QListWidget* Text() const { return text_; }
    QPushButton* PrintButton() const { return print_; }
    QPushButton* EndButton() const { return end_; }
    RapPrintout& Printout() { return printout_; }

    // The report whose name the box shows, -1 none.
    int ChosenId() const;
    void OnFetch();
    void OnPrint();

private:
    RapViewer viewer_;
    RapPrintout printout_;
    QComboBox* report_;
    QSpinBox* day_;
    QSpinBox* month_;
    QSpinBox* year_;
    QLabel* hourLabel_;
    QSpinBox* hour_;
    QPushButton* fetch_;
    QListWidget* text_;
    QPushButton* print_;
    QPushButton* end_;

    void ShowHour();
};
