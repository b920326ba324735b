/*
 * Works out new rectangles for a group of elements and leaves the input untouched. Align makes two
 * passes: one finds the common edge or size, the other applies it. Space walks the rectangles
 * through the indexes from SpacingOrder, so its results stay in input order although they are
 * placed in spatial order. CommonAxis averages the centres and then shifts each rectangle onto the
 * mean. No state is kept between calls.
 */
#include "screens/Alignment.h"
#include <algorithm>
#include <climits>
#include <cstdint>
#include <numeric>

namespace Alignment {

namespace {
constexpr int kLowStart = 20000;
}

std::vector<CRect> Align(const std::vector<CRect>& rects, int code)
{
    std::vector<CRect> out = rects;
    int target = 0;
    switch (code) {
    case ALIGN_TOP:
        target = kLowStart;
        // Tops 50, 30 and 70 give the target 30 and the offsets -20, 0 and -40.
        for (const CRect& r : rects)
            target = std::min(target, r.top);
        for (CRect& r : out)
            r.OffsetRect(0, target - r.top);
        break;
    case ALIGN_BOTTOM:
        for (const CRect& r : rects)
            target = std::max(target, r.bottom);
        for (CRect& r : out)
            r.OffsetRect(0, target - r.bottom);
        break;
    case ALIGN_LEFT:
        // Unlike the top, the left edge has no upper bound: a group wholly beyond 20000 still
        // aligns to its own smallest left.
        target = INT_MAX;
        for (const CRect& r : rects)
            target = std::min(target, r.left);
        for (CRect& r : out)
            r.OffsetRect(target - r.left, 0);
        break;
    case ALIGN_RIGHT:
        for (const CRect& r : rects)
            target = std::max(target, r.right);
        for (CRect& r : out)
            r.OffsetRect(target - r.right, 0);
        break;
    case SIZE_TALLEST:
    case SIZE_SHORTEST:
        target = code == SIZE_TALLEST ? 0 : kLowStart;
        for (const CRect& r : rects)
            target = code == SIZE_TALLEST ? std::max(target, r.Height()) : std::min(target, r.Height());
        for (CRect& r : out)
            r.bottom = r.top + target;
        break;
    case SIZE_WIDEST:
    case SIZE_NARROWEST:
        target = code == SIZE_WIDEST ? 0 : kLowStart;
        for (const CRect& r : rects)
            target = code == SIZE_WIDEST ? std::max(target, r.Width()) : std::min(target, r.Width());
        for (CRect& r : out)
            r.right = r.left + target;
        break;
    default:
        break;
    }
    return out;
}

std::vector<int> SpacingOrder(const std::vector<CRect>& rects, bool vertical)
{
    // Holds indexes, not rectangles: lefts 30, 10, 20 give the order 1, 2, 0.
    std::vector<int> order(rects.size());
    std::iota(order.begin(), order.end(), 0);
    auto key = [&](int i) {
        const CRect r = rects[size_t(i)].NormalizedRect();
        return vertical ? r.top : r.left;
    };
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return key(a) < key(b); });
    return order;
}

std::vector<CRect> Space(const std::vector<CRect>& rects, bool vertical)
{
    std::vector<CRect> out;
    out.reserve(rects.size());
    for (const CRect& r : rects)
        out.push_back(r.NormalizedRect());
    // With one rectangle the gap would be divided by zero, and with none there is no order[0] to
    // start from.
    if (out.size() < 2)
        return out;
    const auto start = [&](const CRect& r) { return vertical ? r.top : r.left; };
    const auto end = [&](const CRect& r) { return vertical ? r.bottom : r.right; };
    int64_t first = INT64_MAX, last = INT64_MIN, sizes = 0;
    for (const CRect& r : out) {
        first = std::min<int64_t>(first, start(r));
        last = std::max<int64_t>(last, end(r));
        sizes += int64_t(end(r)) - start(r);
    }
    // Spans 0-10, 20-30 and 50-60 give (60 - 30) / 2 = 15, so the middle one moves to 25-35. Spans
    // 0-100 and 10-20 give -10, and the second moves to 90-100.
    const int64_t gap = (last - first - sizes) / int64_t(out.size() - 1);
    const std::vector<int> order = SpacingOrder(out, vertical);
    int64_t next = int64_t(end(out[size_t(order[0])])) + gap;
    for (size_t k = 1; k < order.size(); ++k) {
        CRect& r = out[size_t(order[k])];
        const int delta = int(next - start(r));
        r.OffsetRect(vertical ? 0 : delta, vertical ? delta : 0);
        next += int64_t(end(r)) - start(r) + gap;
    }
    return out;
}

std::vector<CRect> CommonAxis(const std::vector<CRect>& rects, bool verticalAxis)
{
    std::vector<CRect> out = rects;
    if (rects.size() < 2)
        return out;
    int64_t sum = 0;
    for (const CRect& r : rects) {
        const CRect n = r.NormalizedRect();
        sum += verticalAxis ? n.left + n.Width() / 2 : n.top + n.Height() / 2;
    }
    const int64_t axis = sum / int64_t(rects.size());
    // The shift is measured on the ordered copy but applied to the rectangle as given, so a
    // reversed one stays reversed. Spans 0-5 and 10-20 have centres 2 and 15 and the axis 17 / 2 =
    // 8; they move by 6 and -7.
    for (CRect& r : out) {
        const CRect n = r.NormalizedRect();
        if (verticalAxis)
            r.OffsetRect(int(axis - n.Width() / 2 - n.left), 0);
        else
            r.OffsetRect(0, int(axis - n.Height() / 2 - n.top));
    }
    return out;
}

}
