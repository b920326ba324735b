/*
 * Runs a table of rectangle changes, most of which would overflow plain int arithmetic, against
 * the expected edges, then checks the conversion from double to int by itself.
 */
#include "platform/DcTypes.h"
#include <climits>
#include <cmath>
#include <gtest/gtest.h>

// Moving, growing and shrinking a rectangle at the edge of the int range, or by a step that
// reaches past it, hold each edge at the end it ran into.
TEST(CRectLimits, EdgesStopAtTheEndsOfTheIntRange)
{
    const struct {
        const char* name;
        CRect start;
        // A plain function pointer, so each row's lambda captures nothing and carries its own
        // steps.
        void (*change)(CRect&);
        // Each edge is held separately, so the size may change: the first row's 5 by 5 rectangle
        // ends as a single point. Deflating by INT_MIN takes right to 10 + 2^31, held at INT_MAX.
        CRect expected;
    } cases[] = {
        {"moved right and down", {INT_MAX - 5, INT_MAX - 5, INT_MAX, INT_MAX}, [](CRect& r) { r.OffsetRect(10, 10); },
         {INT_MAX, INT_MAX, INT_MAX, INT_MAX}},
        {"moved left and up", {INT_MIN, INT_MIN, INT_MIN + 5, INT_MIN + 5}, [](CRect& r) { r.OffsetRect(-10, -10); },
         {INT_MIN, INT_MIN, INT_MIN, INT_MIN}},
        {"moved by the whole range", {-5, -5, 5, 5}, [](CRect& r) { r.OffsetRect(INT_MIN, INT_MAX); },
         {INT_MIN, INT_MAX - 5, INT_MIN + 5, INT_MAX}},
        {"grown", {INT_MIN + 1, INT_MIN + 1, INT_MAX - 1, INT_MAX - 1}, [](CRect& r) { r.InflateRect(2, 2); },
         {INT_MIN, INT_MIN, INT_MAX, INT_MAX}},
        {"shrunk by the most negative step", {0, 0, 10, 10}, [](CRect& r) { r.DeflateRect(INT_MIN, 0); },
         {INT_MIN, 0, INT_MAX, 10}},
        {"an ordinary move", {1, 2, 3, 4}, [](CRect& r) { r.OffsetRect(-1, 1); }, {0, 3, 2, 5}},
        {"an ordinary shrink", {0, 0, 10, 10}, [](CRect& r) { r.DeflateRect(1, 2, 3, 4); }, {1, 2, 7, 6}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CRect r = c.start;
        c.change(r);
        EXPECT_EQ(r, c.expected);
    }
}

// A bare cast of an out-of-range double or NaN to int is undefined behaviour in C++.
TEST(CRectLimits, AScaledSizeIsTruncatedAndHeldWithinTheIntRange)
{
    EXPECT_EQ(TruncatedInt(2.9), 2);
    EXPECT_EQ(TruncatedInt(-2.9), -2);
    EXPECT_EQ(TruncatedInt(1e12), INT_MAX);
    EXPECT_EQ(TruncatedInt(-1e12), INT_MIN);
    // NaN compares false with both bounds, so range comparisons alone would not catch it.
    EXPECT_EQ(TruncatedInt(std::nan("")), 0);
}
