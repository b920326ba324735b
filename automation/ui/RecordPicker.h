#pragma once
#include "automation/TagBD.h"
#include <QString>
#include <vector>

// The record picker's rows without the widgets: the order they are shown in, the sort by a
// column's text (Polish, without regard to case) whose direction flips on each choice, and the
// search of a first-column text by its beginning. One sort column and direction serve every
// picker of the program run. A long sort or search lets the window turn, and "Przerwij" of its
// stop box ends it with nothing changed.
class RecordPicker {
public:
    void SetRows(RecordRows rows);
    const RecordRows& Rows() const { return rows_; }
    int RowCount() const { return int(order_.size()); }
    // The text of a cell as shown (row in the order shown).
    const QString& Text(int row, int column) const { return rows_.Cell(order_[size_t(row)], column); }
    int32_t IdAt(int row) const { return rows_.ids[size_t(order_[size_t(row)])]; }

    // A header click: that column becomes the sort column, the direction flips, the rows are sorted;
    // false when the operator stopped the sort (the order, column and direction stay as they were).
    bool SortBy(int column);
    // The first row shown whose first-column text begins with the text; -1 when none does or the
    // operator stopped the search.
    int Find(const QString& prefix) const;

    static int SortColumn();
    static bool Ascending();
    // Back to column 0, ascending (as at program start); for tests.
    static void ResetSort();

private:
    RecordRows rows_;
    std::vector<int> order_;
};
