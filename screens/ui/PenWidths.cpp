/*
 * Supplies the pen widths on offer and the list positions that go with them.
 */
#include "screens/ui/PenWidths.h"
#include <algorithm>
#include <cstdint>

std::vector<int> PenWidths::Offered()
{
    std::vector<int> widths;
    for (int w = kMin; w <= kMax; ++w)
        widths.push_back(w);
    return widths;
}

int PenWidths::RowOf(int width)
{
    return width >= kMin && width <= kMax ? width - kMin : -1;
}

int PenWidths::InsertPosition(const std::vector<int>& widths, int width)
{
    // Equal widths go before the new one: 2 into 1, 2, 5 gives position 2. Unsigned, -1 sorts
    // after 10.
    const auto at = std::upper_bound(widths.begin(), widths.end(), width,
                                     [](int a, int b) { return uint32_t(a) < uint32_t(b); });
    return int(at - widths.begin());
}
