#pragma once
#include <vector>

// The widths the pen dialog offers and how its list is kept.
class PenWidths {
public:
    static constexpr int kMin = 1;
    static constexpr int kMax = 10;

    // 1 to 10, in the order the dialog adds them.
    static std::vector<int> Offered();
    // The row that shows a width in the dialog's list: width - 1; -1 (nothing selected) for a
    // width it does not offer.
    static int RowOf(int width);
    // Where a width goes in a list kept in ascending order: after the widths not above it,
    // compared unsigned as the list's own comparison does.
    static int InsertPosition(const std::vector<int>& widths, int width);
};
