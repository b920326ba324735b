#include "automation/ui/RecordPicker.h"
#include "platform/Dao.h"
#include "platform/EventWaits.h"
#include <algorithm>
#include <numeric>

namespace {
int g_sortColumn = 0;
bool g_ascending = true;

// A sort or a search over many long texts holds the window: it lets the window turn as a query
// does, with the stop box once the operator's input has waited; "Przerwij" ends it.
class PickerWork {
public:
    explicit PickerWork(const QString& text) : hold_(QStringLiteral("Wybierz"), text) {}
    // True when the operator asked to stop.
    bool Worked(qsizetype units)
    {
        work_ += units;
        if (work_ < kBetweenPolls)
            return false;
        work_ = 0;
        return EventWaits::Due(EventWaits::Clock::now()) && hold_.Turn();
    }

private:
    static constexpr qsizetype kBetweenPolls = 1 << 14;
    EventWaits::Hold hold_;
    qsizetype work_ = 0;
};

struct SortStopped {};
}   // namespace

void RecordPicker::SetRows(RecordRows rows)
{
    rows_ = std::move(rows);
    order_.resize(rows_.ids.size());
    std::iota(order_.begin(), order_.end(), 0);
}

bool RecordPicker::SortBy(int column)
{
    const int priorColumn = g_sortColumn;
    const bool priorAscending = g_ascending;
    g_sortColumn = column;
    g_ascending = !g_ascending;
    if (column < 0 || column >= rows_.ColumnCount())
        return true;
    const bool ascending = g_ascending;
    // The rows keep their order until the sort is done: the window paints them meanwhile.
    std::vector<int> order = order_;
    PickerWork work(QStringLiteral("Trwa porządkowanie rekordów..."));
    try {
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            const QString& left = rows_.Cell(a, column);
            const QString& right = rows_.Cell(b, column);
            const int c = Dao::PolishCompare(left, right);
            if (work.Worked(std::min(left.size(), right.size()) + 1))
                throw SortStopped{};
            return ascending ? c < 0 : c > 0;
        });
    } catch (const SortStopped&) {
        g_sortColumn = priorColumn;
        g_ascending = priorAscending;
        return false;
    }
    order_ = std::move(order);
    return true;
}

int RecordPicker::Find(const QString& prefix) const
{
    if (rows_.ColumnCount() == 0)
        return -1;
    PickerWork work(QStringLiteral("Trwa szukanie rekordu..."));
    for (size_t row = 0; row < order_.size(); ++row) {
        const QString& cell = rows_.Cell(order_[row], 0);
        if (cell.startsWith(prefix, Qt::CaseInsensitive))
            return int(row);
        if (work.Worked(std::min(cell.size(), prefix.size()) + 1))
            return -1;
    }
    return -1;
}

int RecordPicker::SortColumn() { return g_sortColumn; }
bool RecordPicker::Ascending() { return g_ascending; }

void RecordPicker::ResetSort()
{
    g_sortColumn = 0;
    g_ascending = true;
}
