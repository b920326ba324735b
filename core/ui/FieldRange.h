#pragma once

// The whole numbers a dialog field accepts, both ends included.
struct FieldRange {
    int min = 0;
    int max = 0;

    constexpr bool Contains(long long value) const { return value >= min && value <= max; }
};
