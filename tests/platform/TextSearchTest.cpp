#include "platform/TextSearch.h"
#include <gtest/gtest.h>
#include <cstdint>
#include <string>

namespace {

// A character that counts how often it is compared.
struct Counted {
    char c;
    static inline int64_t compared = 0;
    friend bool operator==(Counted a, Counted b)
    {
        ++compared;
        return a.c == b.c;
    }
    friend bool operator<(Counted a, Counted b)
    {
        ++compared;
        return a.c < b.c;
    }
};

std::vector<Counted> Of(const std::string& s)
{
    std::vector<Counted> v;
    for (char c : s)
        v.push_back({c});
    return v;
}

std::string Repeat(const std::string& s, size_t times)
{
    std::string r;
    for (size_t i = 0; i < times; ++i)
        r += s;
    return r;
}

}   // namespace

// Whatever the text and the needle, a search compares a few times their lengths at most, and
// finds what a plain search finds: the needles that make a plain search compare their length at
// nearly every place of the text (one letter then many of another, the other way round, periods
// of two letters that break at the end, the needle as long as the text).
TEST(TextSearch, ComparesAFewTimesTheLengthsAtMost)
{
    const size_t n = 1 << 17;
    const std::string as(n, 'a');
    const std::string half(n / 2, 'a');
    struct Case {
        const char* what;
        std::string text;
        std::string needle;
    } cases[] = {
        {"b and a's in a's", as, "b" + half},
        {"a's and b in a's", as, half + "b"},
        {"a's and b at the end", as + "b", half + "b"},
        {"b and a's in the middle", half + "b" + half, "b" + half},
        {"ab's and b in ab's", Repeat("ab", n / 2), Repeat("ab", n / 4) + "b"},
        {"ab's and aa in ab's", Repeat("ab", n / 2), Repeat("ab", n / 4) + "aa"},
        {"aab's, found", Repeat("aab", n / 3) + "aaa", Repeat("aab", n / 6) + "aaa"},
        {"the needle as long as the text", as, std::string(n - 1, 'a') + "b"},
        {"the needle longer than the text", as, as + "a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<Counted> text = Of(c.text);
        const std::vector<Counted> needle = Of(c.needle);
        Counted::compared = 0;
        const size_t at = TextSearch::Find(text.data(), text.size(), needle.data(), needle.size());
        const size_t plain = c.text.find(c.needle);
        EXPECT_EQ(at, plain == std::string::npos ? TextSearch::kNone : plain);
        EXPECT_LE(Counted::compared, int64_t(3 * text.size() + 6 * needle.size()));
    }
}
