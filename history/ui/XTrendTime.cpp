/*
 * Shows a date and time as five number edits and keeps one QDateTime behind them. That value goes
 * out to the edits through FieldsOf, and comes back in accept, where the texts are read as
 * numbers, joined by Compose and stored once the result is valid. Until then time_ stays as it
 * was, so a refused or cancelled entry leaves GetTime unchanged.
 */
#include "history/ui/XTrendTime.h"
#include "platform/DialogCheck.h"
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

XTrendTime::XTrendTime(QWidget* parent) : QDialog(parent), time_(QDateTime::currentDateTime())
{
    setWindowTitle(QStringLiteral("Początek trendu"));
    // The labels stand in the order of Field, which also indexes edits_, kRanges and the array
    // from FieldsOf; a new field has to go into all of them at the same place.
    static const char* const kLabels[kFields] = {"rok:", "msc:", "dzn:", "godz,:", "min.:"};
    auto* grid = new QGridLayout;
    for (int i = 0; i < kFields; ++i) {
        auto* edit = new QLineEdit(this);
        // A year has four digits, the others two; a minus stays possible for a shown -1.
        edit->setMaxLength(i == YEAR ? 5 : 3);
        edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 12);
        auto* label = new QLabel(QString::fromUtf8(kLabels[i]), this);
        label->setBuddy(edit);
        grid->addWidget(label, 0, i);
        grid->addWidget(edit, 1, i);
        edits_[size_t(i)] = edit;
    }
    auto* buttons = new QDialogButtonBox(this);
    ok_ = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok_->setDefault(true);
    cancel_ = buttons->addButton(QStringLiteral("Anuluj"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &XTrendTime::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &XTrendTime::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);
    // Writes into every edit, so it can only come after the loop has filled edits_.
    ShowTime();
}

void XTrendTime::SetTime(const QDateTime& time)
{
    time_ = time;
    ShowTime();
}

void XTrendTime::ShowTime()
{
    const std::array<int, kFields> fields = FieldsOf(time_);
    for (int i = 0; i < kFields; ++i)
        edits_[size_t(i)]->setText(QString::number(fields[size_t(i)]));
}

std::array<int, XTrendTime::kFields> XTrendTime::FieldsOf(const QDateTime& time)
{
    if (!time.isValid())
        return {-1, -1, -1, -1, -1};
    const QDate d = time.date();
    const QTime t = time.time();
    return {d.year(), d.month(), d.day(), t.hour(), t.minute()};
}

QDateTime XTrendTime::Compose(const std::array<int, kFields>& fields)
{
    const QDate date(fields[YEAR], fields[MONTH], fields[DAY]);
    const QTime clock(fields[HOUR], fields[MINUTE], 0);
    if (!date.isValid() || !clock.isValid())
        return QDateTime();
    return QDateTime(date, clock, Qt::LocalTime);
}

void XTrendTime::accept()
{
    std::array<int, kFields> fields{};
    // The fields are visited in another order than they are stored, so each result goes in by its
    // Field index. The first one that fails ends accept with the dialog still open.
    for (Field field : {DAY, HOUR, MINUTE, MONTH, YEAR}) {
        const Range range = kRanges[size_t(field)];
        if (!DialogCheck::IntInRange(edits_[size_t(field)], range.min, range.max, fields[size_t(field)]))
            return;
    }
    const QDateTime time = Compose(fields);
    // Fields that pass one by one can still miss the calendar: day 31 and month 2 are both in
    // range, yet Compose returns an invalid time for them.
    if (!time.isValid()) {
        DialogCheck::Refuse(edits_[DAY], NoSuchDateText());
        return;
    }
    time_ = time;
    QDialog::accept();
}
