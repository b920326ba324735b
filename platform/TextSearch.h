#pragma once
#include <algorithm>
#include <cstddef>

// The first occurrence of a needle in a text in time linear in both, whatever they hold: a needle
// of one 'b' and many 'a's in a text of 'a's costs what any other does (a plain search would
// compare the needle's length at every place of the text). The two-way search of Crochemore and
// Perrin: the needle is cut at a critical place, its right part is compared left to right, then
// its left part right to left, and a mismatch moves it by the right part matched so far or by the
// needle's period. Constant memory; the needle's characters need only compare equal or in order.
namespace TextSearch {

constexpr size_t kNone = size_t(-1);

template <class Char>
class Needle {
public:
    Needle(const Char* needle, size_t length) : x_(needle), m_(ptrdiff_t(length))
    {
        if (m_ < 2)
            return;
        ptrdiff_t p = 0, q = 0;
        const ptrdiff_t i = MaximalSuffix(true, p);
        const ptrdiff_t j = MaximalSuffix(false, q);
        if (i > j) {
            cut_ = i;
            period_ = p;
        } else {
            cut_ = j;
            period_ = q;
        }
        // The needle is periodic when its left part recurs one period on: a match then keeps
        // what it matched of the next place.
        periodic_ = std::equal(x_, x_ + cut_ + 1, x_ + period_);
        if (!periodic_)
            period_ = std::max(cut_ + 1, m_ - cut_ - 1) + 1;
    }

    // The first place at or after `from`; kNone when there is none. An empty needle is found at
    // `from` when it lies within the text.
    size_t FindIn(const Char* y, size_t length, size_t from = 0) const
    {
        const ptrdiff_t n = ptrdiff_t(length);
        if (from > length)
            return kNone;
        if (m_ == 0)
            return from;
        if (m_ > n)
            return kNone;
        if (m_ == 1) {
            const Char* at = std::find(y + from, y + n, x_[0]);
            return at == y + n ? kNone : size_t(at - y);
        }
        ptrdiff_t at = ptrdiff_t(from);
        if (periodic_) {
            ptrdiff_t memory = -1;
            while (at <= n - m_) {
                ptrdiff_t k = std::max(cut_, memory) + 1;
                while (k < m_ && x_[k] == y[at + k])
                    ++k;
                if (k < m_) {
                    at += k - cut_;
                    memory = -1;
                    continue;
                }
                k = cut_;
                while (k > memory && x_[k] == y[at + k])
                    --k;
                if (k <= memory)
                    return size_t(at);
                at += period_;
                memory = m_ - period_ - 1;
            }
            return kNone;
        }
        while (at <= n - m_) {
            ptrdiff_t k = cut_ + 1;
            while (k < m_ && x_[k] == y[at + k])
                ++k;
            if (k < m_) {
                at += k - cut_;
                continue;
            }
            k = cut_;
            while (k >= 0 && x_[k] == y[at + k])
                --k;
            if (k < 0)
                return size_t(at);
            at += period_;
        }
        return kNone;
    }

private:
    const Char* x_;
    ptrdiff_t m_;
    ptrdiff_t cut_ = 0;
    ptrdiff_t period_ = 1;
    bool periodic_ = false;

    // The start (less one) of the needle's greatest suffix in one order of the characters or the
    // other, and that suffix's period.
    ptrdiff_t MaximalSuffix(bool ascending, ptrdiff_t& period) const
    {
        ptrdiff_t ms = -1, j = 0, k = 1;
        period = 1;
        while (j + k < m_) {
            const Char a = x_[j + k];
            const Char b = x_[ms + k];
            if (a == b) {
                if (k == period) {
                    j += period;
                    k = 1;
                } else {
                    ++k;
                }
            } else if (ascending ? a < b : b < a) {
                j += k;
                k = 1;
                period = j - ms;
            } else {
                ms = j;
                j = ms + 1;
                k = period = 1;
            }
        }
        return ms;
    }
};

// One search with a needle used once.
template <class Char>
size_t Find(const Char* text, size_t length, const Char* needle, size_t needleLength, size_t from = 0)
{
    return Needle<Char>(needle, needleLength).FindIn(text, length, from);
}

}   // namespace TextSearch
