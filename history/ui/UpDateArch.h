#pragma once
#include <QDialog>
#include <cstdint>

class TpNet;
class SpinEdit;
class TpArchiw;
class QPushButton;

// "Pobieranie danych archiwalnych z sieci": the date from which the archives of other computers
// are fetched again. Opened from the archive viewer with the network section, the archive
// section and the project clock's time.
class UpDateArch : public QDialog {
    Q_OBJECT
public:
    UpDateArch(TpNet& net, TpArchiw& archives, int64_t now, QWidget* parent = nullptr);

    void accept() override;

    SpinEdit* YearEdit() const { return year_; }
    SpinEdit* MonthEdit() const { return month_; }
    SpinEdit* DayEdit() const { return day_; }
    QPushButton* FetchButton() const { return fetch_; }

private:
    TpNet& net_;
    TpArchiw& archives_;
    SpinEdit* year_;
    SpinEdit* month_;
    SpinEdit* day_;
    QPushButton* fetch_;
};
