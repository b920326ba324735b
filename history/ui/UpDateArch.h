#pragma once
#include <QDialog>
#include <cstdint>

class NetLink;
class SpinEdit;
class TpArchiw;
class QPushButton;

// "Pobieranie danych archiwalnych z sieci": the date from which the archives of other computers
// are fetched again. Opened from the archive viewer with the network section's link, the archive
// section and the project clock's time.
class UpDateArch : public QDialog {
    Q_OBJECT
public:
    UpDateArch(NetLink& link, TpArchiw& archives, int64_t now, QWidget* parent = nullptr);

    void accept() override;

    SpinEdit* YearEdit() const { return year_; }
    SpinEdit* MonthEdit() const { return month_; }
    SpinEdit* DayEdit() const { return day_; }
    QPushButton* FetchButton() const { return fetch_; }

private:
    NetLink& link_;
    TpArchiw& archives_;
    SpinEdit* year_;
    SpinEdit* month_;
    SpinEdit* day_;
    QPushButton* fetch_;
};
