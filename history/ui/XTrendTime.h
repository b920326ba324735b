#pragma once
#include <QDateTime>
#include <QDialog>
#include <array>

class QLineEdit;
class QPushButton;

// "Początek trendu": the date and time of the right edge of a trend's browsed window (the newest
// point shown), typed as year, month, day, hour and minute. The fields are checked in the order
// day, hour, minute, month, year, each within its range; a date that does not exist (31 February)
// is refused too, so OK always leaves a valid time.
class XTrendTime : public QDialog {
    Q_OBJECT
public:
    // The fields, in the order they stand in the dialog.
    enum Field : int { YEAR, MONTH, DAY, HOUR, MINUTE, kFields };
    struct Range {
        int min;
        int max;
    };
    static constexpr std::array<Range, kFields> kRanges{{{1900, 2900}, {1, 12}, {1, 31}, {0, 23}, {0, 59}}};
    // Shown when the fields name a day the calendar does not have.
    static QString NoSuchDateText() { return QStringLiteral("Podana data jest niewłaściwa"); }

    explicit XTrendTime(QWidget* parent = nullptr);

    // Before opening: the time shown (a new dialog shows the current time). After OK: the time
    // entered, to the minute (seconds 0).
    void SetTime(const QDateTime& time);
    const QDateTime& GetTime() const { return time_; }

    // The fields of a time: year, month, day, hour, minute; -1 each for an invalid time.
    static std::array<int, kFields> FieldsOf(const QDateTime& time);
    // The local time of the fields with 0 seconds; invalid when the date does not exist.
    static QDateTime Compose(const std::array<int, kFields>& fields);

    QLineEdit* FieldEdit(Field field) const { return edits_[size_t(field)]; }
    QPushButton* OkButton() const { return ok_; }
    QPushButton* CancelButton() const { return cancel_; }

    // Checks the fields; closes with the time entered only when all of them hold.
    void accept() override;

private:
    QDateTime time_;
    std::array<QLineEdit*, kFields> edits_{};
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;

    void ShowTime();
};
