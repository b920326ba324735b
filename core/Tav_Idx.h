#pragma once
#include "core/Tav_Element.h"
#include <cstdint>

// The smallest list item: a pair of integers (write queues, controller-archive definitions).
class Tav_Idx : public Tav_Element {
public:
    Tav_Idx(int32_t first, int32_t second) : second_(second), first_(first) {}
    ~Tav_Idx() override = default;

    int32_t GetFirst() const { return first_; }
    int32_t GetSecond() const { return second_; }

private:
    int32_t second_;
    int32_t first_;
};
