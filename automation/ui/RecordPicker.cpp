#include "automation/ui/RecordPicker.h"
#include "platform/Dao.h"
#include <algorithm>
#include <numeric>

namespace {
int g_sortColumn = 0;
bool g_ascending = true;
}

void RecordPicker::SetRows(RecordRows rows)
{
    rows_ = std::move(rows);
    order_.resize(rows_.ids.size());
    std::iota(order_.begin(), order_.end(), 0);
}

void RecordPicker::SortBy(int column)
{
    g_sortColumn = column;
    g_ascending = !g_ascending;
    if (column < 0 || column >= rows_.ColumnCount())
        return;
    const bool ascending = g_ascending;
    std::stable_sort(order_.begin(), order_.end(), [&](int a, int b) {
        const int c = Dao::PolishCompare(rows_.Cell(a, column), rows_.Cell(b, column));
        return ascending ? c < 0 : c > 0;
    });
}

int RecordPicker::Find(const QString& prefix) const
{
    if (rows_.ColumnCount() == 0)
        return -1;
    for (size_t row = 0; row < order_.size(); ++row)
        if (rows_.Cell(order_[row], 0).startsWith(prefix, Qt::CaseInsensitive))
            return int(row);
    return -1;
}

int RecordPicker::SortColumn() { return g_sortColumn; }
bool RecordPicker::Ascending() { return g_ascending; }

void RecordPicker::ResetSort()
{
    g_sortColumn = 0;
    g_ascending = true;
}
