#include "platform/DaoFunctions.h"
#include "platform/Dao.h"
#include "platform/TextSearch.h"
#include <QByteArray>
#include <QString>
#include <sqlite3.h>
#include <algorithm>
#include <cstring>
#include <limits>
#include <map>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace DaoFunctions {
namespace {

// How much work a function does between two tellings of it to its database.
constexpr size_t kWorkChunk = 1 << 14;

DaoDatabase& Owner(sqlite3_context* ctx) { return *static_cast<DaoDatabase*>(sqlite3_user_data(ctx)); }

int LengthLimit(sqlite3_context* ctx) { return sqlite3_limit(sqlite3_context_db_handle(ctx), SQLITE_LIMIT_LENGTH, -1); }

// The reason in the query's error and in the database, which fails the query with it.
void Refuse(sqlite3_context* ctx, const QString& why)
{
    Owner(ctx).Refuse(why);
    const QByteArray text = why.toUtf8();
    sqlite3_result_error(ctx, text.constData(), int(text.size()));
}

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// One character as SQLite reads UTF-8, for results the same as its: a lead byte takes every
// continuation byte after it, whatever their number (the 0 byte at a text's end is none); a stray
// continuation byte is a character of its own; an overlong form, a surrogate and U+FFFE/U+FFFF
// read as U+FFFD.
uint32_t ReadChar(const unsigned char*& z)
{
    uint32_t c = *z++;
    if (c < 0xC0)
        return c;
    c = c < 0xE0 ? c - 0xC0 : c < 0xF0 ? c - 0xE0 : c < 0xF8 ? c - 0xF0 : c < 0xFC ? c - 0xF8 : c < 0xFE ? c - 0xFC : 0;
    while (IsContinuation(*z))
        c = (c << 6) + (0x3F & *z++);
    if (c < 0x80 || (c & 0xFFFFF800) == 0xD800 || (c & 0xFFFFFFFE) == 0xFFFE)
        c = 0xFFFD;
    return c;
}

// One character as SQLite steps over it: the byte, and the continuation bytes after a lead byte.
const unsigned char* SkipChar(const unsigned char* z)
{
    if (*z++ >= 0xC0)
        while (IsContinuation(*z))
            ++z;
    return z;
}

// ---- instr ----

// instr(X, Y): 1 + the characters before the first Y in X (bytes when both are blobs), 0 when
// there is none, 1 for an empty Y. Linear: a plain search compares Y's length at every place.
void Instr(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const int typeX = sqlite3_value_type(argv[0]);
    const int typeY = sqlite3_value_type(argv[1]);
    if (typeX == SQLITE_NULL || typeY == SQLITE_NULL)
        return;
    int nx = sqlite3_value_bytes(argv[0]);
    int ny = sqlite3_value_bytes(argv[1]);
    if (ny <= 0) {
        sqlite3_result_int(ctx, 1);
        return;
    }
    const unsigned char* x = nullptr;
    const unsigned char* y = nullptr;
    bool text = true;
    sqlite3_value* copyX = nullptr;
    sqlite3_value* copyY = nullptr;
    if (typeX == SQLITE_BLOB && typeY == SQLITE_BLOB) {
        x = static_cast<const unsigned char*>(sqlite3_value_blob(argv[0]));
        y = static_cast<const unsigned char*>(sqlite3_value_blob(argv[1]));
        text = false;
    } else if (typeX != SQLITE_BLOB && typeY != SQLITE_BLOB) {
        x = sqlite3_value_text(argv[0]);
        y = sqlite3_value_text(argv[1]);
    } else {
        // A blob beside a text is read as text, on a copy that leaves the argument as it was.
        copyX = sqlite3_value_dup(argv[0]);
        copyY = sqlite3_value_dup(argv[1]);
        x = copyX ? sqlite3_value_text(copyX) : nullptr;
        y = copyY ? sqlite3_value_text(copyY) : nullptr;
        nx = copyX ? sqlite3_value_bytes(copyX) : 0;
        ny = copyY ? sqlite3_value_bytes(copyY) : 0;
    }
    if (!y || (nx > 0 && !x)) {
        sqlite3_result_error_nomem(ctx);
    } else if (ny > nx) {
        sqlite3_result_int(ctx, 0);
    } else if (text && IsContinuation(y[0])) {
        // Only the text's start is a character's start that such a byte may begin.
        sqlite3_result_int(ctx, std::memcmp(x, y, size_t(ny)) == 0 ? 1 : 0);
    } else {
        // A match of a needle that begins a character begins a character of the text.
        const size_t at = TextSearch::Find(x, size_t(nx), y, size_t(ny));
        int n = 0;
        if (at != TextSearch::kNone) {
            n = 1;
            for (size_t i = 1; i <= at; ++i)
                if (!text || !IsContinuation(x[i]))
                    ++n;
        }
        Owner(ctx).Worked(size_t(nx) + size_t(ny));
        sqlite3_result_int(ctx, n);
    }
    sqlite3_value_free(copyX);
    sqlite3_value_free(copyY);
}

// ---- replace ----

// replace(X, Y, Z): X with every Y, left to right and not overlapping, made Z, byte by byte; X
// itself for an empty Y. Linear, as instr.
void Replace(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const unsigned char* x = sqlite3_value_text(argv[0]);
    if (!x)
        return;
    const int nx = sqlite3_value_bytes(argv[0]);
    const unsigned char* y = sqlite3_value_text(argv[1]);
    if (!y)
        return;
    if (y[0] == 0) {
        sqlite3_result_value(ctx, argv[0]);
        return;
    }
    const int ny = sqlite3_value_bytes(argv[1]);
    const unsigned char* z = sqlite3_value_text(argv[2]);
    if (!z)
        return;
    const int nz = sqlite3_value_bytes(argv[2]);
    const int64_t limit = LengthLimit(ctx);
    // The room SQLite asks for the result is one more than X.
    if (int64_t(nx) + 1 > limit) {
        sqlite3_result_error_toobig(ctx);
        return;
    }
    // Grown as SQLite grows it; never past the bound of a value.
    std::vector<unsigned char> out(size_t(nx) + 1);
    size_t length = 0;
    const auto put = [&](const unsigned char* p, size_t n) {
        if (length + n > out.size())
            out.resize(std::min(std::max(out.size() * 2, length + n), size_t(limit) + 1));
        if (n == 1)
            out[length] = *p;
        else if (n > 0)
            std::memcpy(out.data() + length, p, n);
        length += n;
    };
    const TextSearch::Needle<unsigned char> needle(y, size_t(ny));
    int64_t grown = nx;
    size_t from = 0;
    for (;;) {
        const size_t at = needle.FindIn(x, size_t(nx), from);
        if (at == TextSearch::kNone)
            break;
        if (nz > ny) {
            grown += nz - ny;
            if (grown > limit) {
                sqlite3_result_error_toobig(ctx);
                return;
            }
        }
        put(x + from, at - from);
        put(z, size_t(nz));
        from = at + size_t(ny);
    }
    put(x + from, size_t(nx) - from);
    Owner(ctx).Worked(size_t(nx) + length);
    sqlite3_result_text(ctx, reinterpret_cast<const char*>(out.data()), int(length), SQLITE_TRANSIENT);
}

// ---- trim, ltrim, rtrim with a set of characters ----

// The characters of a trim's set, as SQLite cuts them, in their order; at a place of the text the
// first of them that the text has there is cut off. Found through a table of single bytes and a
// map of the longer ones, in time linear in the text for every set of proper UTF-8.
class TrimSet {
public:
    explicit TrimSet(const unsigned char* set)
    {
        std::fill(std::begin(single_), std::end(single_), kNone);
        int index = 0;
        for (const unsigned char* z = set; *z; ++index) {
            const unsigned char* next = SkipChar(z);
            const size_t length = size_t(next - z);
            if (length == 1) {
                single_[*z] = std::min(single_[*z], index);
            } else {
                longer_.emplace(std::string_view(reinterpret_cast<const char*>(z), length), index);
                auto& first = firstOfLength_[length];
                first = first == 0 ? index + 1 : std::min(first, index + 1);
            }
            z = next;
        }
        count_ = index;
    }
    bool Empty() const { return count_ == 0; }
    int Count() const { return count_; }

    // The length of the set's character that the text [p, p + n) begins with; 0 for none.
    size_t AtFront(const unsigned char* p, size_t n, DaoDatabase& owner) const
    {
        int best = single_[p[0]];
        size_t bestLength = 1;
        if (p[0] >= 0xC0 && !longer_.empty()) {
            // A longer one is a lead byte and continuation bytes only: it lies within the text's run.
            size_t run = 1;
            while (run < n && IsContinuation(p[run]) && run < maxLength())
                ++run;
            for (const auto& [length, first] : firstOfLength_) {
                if (length > run)
                    break;
                if (first - 1 >= best)
                    continue;
                owner.Worked(length);
                const auto it = longer_.find(std::string_view(reinterpret_cast<const char*>(p), length));
                if (it != longer_.end() && it->second < best) {
                    best = it->second;
                    bestLength = length;
                }
            }
        }
        return best == kNone ? 0 : bestLength;
    }

    // The same at the end of the text; `start` is the last byte of [p, p + n) that is no
    // continuation byte, -1 when there is none (the caller keeps it, so that a run is walked once).
    size_t AtBack(const unsigned char* p, size_t n, ptrdiff_t start, DaoDatabase& owner) const
    {
        int best = single_[p[n - 1]];
        size_t bestLength = 1;
        if (start >= 0 && p[start] >= 0xC0 && n - size_t(start) >= 2) {
            const size_t length = n - size_t(start);
            const auto of = firstOfLength_.find(length);
            if (of != firstOfLength_.end() && of->second - 1 < best) {
                owner.Worked(length);
                const auto it = longer_.find(std::string_view(reinterpret_cast<const char*>(p + start), length));
                if (it != longer_.end() && it->second < best) {
                    best = it->second;
                    bestLength = length;
                }
            }
        }
        return best == kNone ? 0 : bestLength;
    }

private:
    static constexpr int kNone = std::numeric_limits<int>::max();
    int single_[256];
    std::unordered_map<std::string_view, int> longer_;
    // For each length of the longer ones, the first index of that length, plus one.
    std::map<size_t, int> firstOfLength_;
    int count_ = 0;

    size_t maxLength() const { return firstOfLength_.empty() ? 1 : firstOfLength_.rbegin()->first; }
};

void TrimWith(sqlite3_context* ctx, sqlite3_value** argv, bool left, bool right)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return;
    const unsigned char* text = sqlite3_value_text(argv[0]);
    if (!text)
        return;
    const size_t length = size_t(sqlite3_value_bytes(argv[0]));
    size_t end = length;
    const unsigned char* set = sqlite3_value_text(argv[1]);
    if (!set)
        return;
    const TrimSet chars(set);
    // SQLite lists the set's characters in one value's room: a set past that is too big.
    if (int64_t(chars.Count()) * int64_t(sizeof(char*) + sizeof(unsigned)) > LengthLimit(ctx)) {
        sqlite3_result_error_toobig(ctx);
        return;
    }
    DaoDatabase& owner = Owner(ctx);
    size_t begin = 0;
    if (!chars.Empty()) {
        if (left)
            while (begin < end) {
                const size_t cut = chars.AtFront(text + begin, end - begin, owner);
                if (cut == 0)
                    break;
                begin += cut;
            }
        if (right) {
            // The last byte before the end that is no continuation byte, found again only when
            // the end has passed it: a run is walked once however it is cut.
            ptrdiff_t last = ptrdiff_t(end);
            while (end > begin) {
                if (last >= ptrdiff_t(end)) {
                    last = ptrdiff_t(end) - 1;
                    while (last >= ptrdiff_t(begin) && IsContinuation(text[last]))
                        --last;
                }
                const ptrdiff_t start = last < ptrdiff_t(begin) ? -1 : last - ptrdiff_t(begin);
                const size_t cut = chars.AtBack(text + begin, end - begin, start, owner);
                if (cut == 0)
                    break;
                end -= cut;
            }
        }
        // The set read, and every byte cut.
        owner.Worked(size_t(sqlite3_value_bytes(argv[1])) + begin + (length - end) + 1);
    }
    sqlite3_result_text(ctx, reinterpret_cast<const char*>(text + begin), int(end - begin), SQLITE_TRANSIENT);
}

void Trim(sqlite3_context* ctx, int, sqlite3_value** argv) { TrimWith(ctx, argv, true, true); }
void LeftTrim(sqlite3_context* ctx, int, sqlite3_value** argv) { TrimWith(ctx, argv, true, false); }
void RightTrim(sqlite3_context* ctx, int, sqlite3_value** argv) { TrimWith(ctx, argv, false, true); }

// ---- LIKE and GLOB ----

// A pattern as tokens of one character each, and "any characters" between them: SQLite's rules
// (LIKE: % and _, an escape character, ASCII letters without regard to case; GLOB: *, ? and
// [...] sets) read once. A token that cannot match (an escape or a set left open at the end)
// never does, as in SQLite.
class Pattern {
public:
    struct Rules {
        uint32_t any;     // '%' or '*'; 0 none
        uint32_t one;     // '_' or '?'; 0 none
        uint32_t other;   // the escape character (LIKE) or '[' (GLOB); 0 none
        bool sets;        // GLOB
        bool noCase;
    };

    Pattern(const unsigned char* z, const Rules& rules) : rules_(rules), noCase_(rules.noCase)
    {
        segments_.push_back(0);
        uint32_t c;
        while ((c = ReadChar(z)) != 0) {
            if (c == rules.any) {
                segments_.push_back(tokens_.size());
                continue;
            }
            if (c == rules.other && rules.other != 0) {
                if (!rules.sets) {
                    c = ReadChar(z);
                    if (c == 0) {
                        tokens_.push_back({Never, 0, 0});
                        break;
                    }
                    tokens_.push_back({Literal, c, 0});
                    continue;
                }
                if (!ReadSet(z)) {
                    tokens_.push_back({Never, 0, 0});
                    break;
                }
                continue;
            }
            tokens_.push_back({c == rules.one && rules.one != 0 ? One : Literal, c, 0});
        }
        segments_.push_back(tokens_.size());
    }

    // Made with these rules (a pattern kept for a statement's next row may meet another escape).
    bool Made(const Rules& rules) const
    {
        return rules.any == rules_.any && rules.one == rules_.one && rules.other == rules_.other
            && rules.sets == rules_.sets && rules.noCase == rules_.noCase;
    }

    // Whether the whole text matches; a long match tells its work to the owner, and ends when it
    // says to stop (the query is ending).
    bool Matches(const std::vector<uint32_t>& text, DaoDatabase& owner) const
    {
        owner_ = &owner;
        work_ = 0;
        stopped_ = false;
        const size_t n = text.size();
        const size_t last = segments_.size() - 2;   // segments are [segments_[i], segments_[i + 1])
        const size_t firstLength = Length(0);
        if (last == 0)
            return firstLength == n && At(0, text, 0);
        if (firstLength > n || !At(0, text, 0))
            return false;
        size_t pos = firstLength;
        for (size_t s = 1; s < last; ++s) {
            const size_t length = Length(s);
            bool found = false;
            for (size_t at = pos; at + length <= n; ++at) {
                if (At(s, text, at)) {
                    pos = at + length;
                    found = true;
                    break;
                }
                if (stopped_)
                    return false;
            }
            if (!found)
                return false;
        }
        const size_t length = Length(last);
        return length <= n - pos && At(last, text, n - length);
    }

private:
    enum Kind : uint8_t { Literal, One, Set, Never };
    struct Token {
        Kind kind;
        uint32_t c;
        uint32_t set;
    };
    struct Range {
        uint32_t low;
        uint32_t high;
    };
    struct CharSet {
        bool invert;
        std::vector<Range> ranges;
    };

    Rules rules_;
    std::vector<Token> tokens_;
    std::vector<size_t> segments_;   // where each run of tokens between "any" marks begins
    std::vector<CharSet> sets_;
    bool noCase_;
    mutable DaoDatabase* owner_ = nullptr;
    mutable size_t work_ = 0;
    mutable bool stopped_ = false;

    size_t Length(size_t s) const { return segments_[s + 1] - segments_[s]; }

    // After '[': the set up to its ']'; false when the pattern ends first.
    bool ReadSet(const unsigned char*& z)
    {
        CharSet set{false, {}};
        uint32_t c = ReadChar(z);
        if (c == '^') {
            set.invert = true;
            c = ReadChar(z);
        }
        if (c == ']') {
            set.ranges.push_back({']', ']'});
            c = ReadChar(z);
        }
        uint32_t prior = 0;
        while (c != 0 && c != ']') {
            if (c == '-' && z[0] != ']' && z[0] != 0 && prior > 0) {
                c = ReadChar(z);
                set.ranges.push_back({prior, c});
                prior = 0;
            } else {
                set.ranges.push_back({c, c});
                prior = c;
            }
            c = ReadChar(z);
        }
        if (c == 0)
            return false;
        tokens_.push_back({Set, 0, uint32_t(sets_.size())});
        sets_.push_back(std::move(set));
        return true;
    }

    static uint32_t Lower(uint32_t c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; }

    bool Accepts(const Token& t, uint32_t c) const
    {
        switch (t.kind) {
        case Literal:
            return t.c == c || (noCase_ && t.c < 0x80 && c < 0x80 && Lower(t.c) == Lower(c));
        case One:
            return true;
        case Set: {
            const CharSet& set = sets_[t.set];
            bool seen = false;
            for (const Range& r : set.ranges)
                if (c >= r.low && c <= r.high)
                    seen = true;
            return seen != set.invert;
        }
        case Never:
            break;
        }
        return false;
    }

    bool At(size_t s, const std::vector<uint32_t>& text, size_t at) const
    {
        const size_t begin = segments_[s];
        const size_t end = segments_[s + 1];
        size_t i = begin;
        while (i < end && Accepts(tokens_[i], text[at + i - begin]))
            ++i;
        work_ += i - begin + 1;
        if (work_ >= kWorkChunk) {
            if (owner_->Worked(work_))
                stopped_ = true;
            work_ = 0;
        }
        return i == end;
    }
};

// The text as SQLite's matching reads it: characters up to the first 0 byte. (Each call its own:
// a long match turns the window, where another query may match meanwhile.)
std::vector<uint32_t> Characters(const unsigned char* z, size_t bytes)
{
    std::vector<uint32_t> chars;
    chars.reserve(bytes);
    while (*z)
        chars.push_back(ReadChar(z));
    return chars;
}

void DeletePattern(void* p) { delete static_cast<Pattern*>(p); }

// like(P, X[, E]) and glob(P, X) as SQLite's: a blob matches nothing, a pattern longer than the
// connection's bound is refused, an escape must be one character.
void MatchWith(sqlite3_context* ctx, int argc, sqlite3_value** argv, bool glob)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_BLOB || sqlite3_value_type(argv[1]) == SQLITE_BLOB) {
        sqlite3_result_int(ctx, 0);
        return;
    }
    const int bound = sqlite3_limit(sqlite3_context_db_handle(ctx), SQLITE_LIMIT_LIKE_PATTERN_LENGTH, -1);
    const int patternBytes = sqlite3_value_bytes(argv[0]);
    if (patternBytes > bound) {
        Refuse(ctx, QStringLiteral("Wzorzec porównania LIKE lub GLOB ma %1 bajtów, najwyżej może mieć %2")
                        .arg(patternBytes)
                        .arg(bound));
        return;
    }
    Pattern::Rules rules = glob ? Pattern::Rules{'*', '?', '[', true, false} : Pattern::Rules{'%', '_', 0, false, true};
    if (argc == 3) {
        const unsigned char* e = sqlite3_value_text(argv[2]);
        if (!e)
            return;
        if (e[0] == 0 || *SkipChar(e) != 0) {
            Refuse(ctx, QStringLiteral("Znak ESCAPE porównania LIKE musi być jednym znakiem"));
            return;
        }
        const uint32_t escape = ReadChar(e);
        if (escape == rules.any)
            rules.any = 0;
        if (escape == rules.one)
            rules.one = 0;
        rules.other = escape;
    }
    const unsigned char* pattern = sqlite3_value_text(argv[0]);
    const unsigned char* text = sqlite3_value_text(argv[1]);
    if (!pattern || !text)
        return;
    // A constant pattern is read once for all the rows of a statement.
    const Pattern* compiled = static_cast<const Pattern*>(sqlite3_get_auxdata(ctx, 0));
    std::optional<Pattern> own;
    if (!compiled || !compiled->Made(rules)) {
        auto* fresh = new Pattern(pattern, rules);
        sqlite3_set_auxdata(ctx, 0, fresh, DeletePattern);
        compiled = static_cast<const Pattern*>(sqlite3_get_auxdata(ctx, 0));
        if (compiled != fresh)
            compiled = &own.emplace(pattern, rules);
    }
    DaoDatabase& owner = Owner(ctx);
    const std::vector<uint32_t> chars = Characters(text, size_t(sqlite3_value_bytes(argv[1])));
    owner.Worked(chars.size());
    sqlite3_result_int(ctx, compiled->Matches(chars, owner) ? 1 : 0);
}

void Like(sqlite3_context* ctx, int argc, sqlite3_value** argv) { MatchWith(ctx, argc, argv, false); }
void Glob(sqlite3_context* ctx, int argc, sqlite3_value** argv) { MatchWith(ctx, argc, argv, true); }

// ---- NOCASE ----

// ASCII letters without regard to case, byte by byte, then the shorter first: SQLite's NOCASE,
// telling its work as the Polish order does.
int NoCase(void* owner, int lengthA, const void* a, int lengthB, const void* b)
{
    const auto* pa = static_cast<const unsigned char*>(a);
    const auto* pb = static_cast<const unsigned char*>(b);
    const auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : int(c); };
    const int n = std::min(lengthA, lengthB);
    int i = 0;
    // As SQLite's, a 0 byte of the first ends the comparison of bytes.
    while (i < n && pa[i] != 0 && lower(pa[i]) == lower(pb[i]))
        ++i;
    static_cast<DaoDatabase*>(owner)->Worked(size_t(i) + 1);
    const int r = i == n ? 0 : lower(pa[i]) - lower(pb[i]);
    return r != 0 ? r : lengthA - lengthB;
}

// What a tail may call: SQLite's core, date and mathematical functions, aggregates and window
// functions, each linear in its arguments (values are at most Dao::kMaxLength bytes) or the
// store's own above. Not printf and format (a width builds its text one character at a time),
// load_extension, the JSON functions (paths over a whole document, many per call) nor the
// functions of full-text search and R-trees, which a tail has no use for.
const char* const kAllowed[] = {
    "abs", "acos", "acosh", "asin", "asinh", "atan", "atan2", "atanh", "avg", "ceil", "ceiling", "changes", "char",
    "coalesce", "cos", "cosh", "count", "cume_dist", "current_date", "current_time", "current_timestamp", "date",
    "datetime", "degrees", "dense_rank", "exp", "first_value", "floor", "glob", "group_concat", "hex", "ifnull", "iif",
    "instr", "julianday", "lag", "last_insert_rowid", "last_value", "lead", "length", "like", "likelihood", "likely",
    "ln", "log", "log10", "log2", "lower", "ltrim", "max", "min", "mod", "nth_value", "ntile", "nullif",
    "percent_rank", "pi", "pow", "power", "quote", "radians", "random", "randomblob", "rank", "replace", "round",
    "row_number", "rtrim", "sign", "sin", "sinh", "soundex", "sqrt", "strftime", "substr", "substring", "sum", "tan",
    "tanh", "time", "total", "total_changes", "trim", "trunc", "typeof", "unicode", "unixepoch", "unlikely", "upper",
    "zeroblob",
};

}   // namespace

bool Register(sqlite3* db, DaoDatabase* owner)
{
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    struct Function {
        const char* name;
        int arguments;
        void (*call)(sqlite3_context*, int, sqlite3_value**);
    };
    const Function functions[] = {
        {"instr", 2, Instr}, {"replace", 3, Replace}, {"trim", 2, Trim}, {"ltrim", 2, LeftTrim},
        {"rtrim", 2, RightTrim}, {"like", 2, Like}, {"like", 3, Like}, {"glob", 2, Glob},
    };
    for (const Function& f : functions)
        if (sqlite3_create_function_v2(db, f.name, f.arguments, flags, owner, f.call, nullptr, nullptr, nullptr)
            != SQLITE_OK)
            return false;
    return sqlite3_create_collation_v2(db, "NOCASE", SQLITE_UTF8, owner, NoCase, nullptr) == SQLITE_OK;
}

bool Allowed(const char* name)
{
    if (!name)
        return false;
    return std::any_of(std::begin(kAllowed), std::end(kAllowed), [name](const char* a) { return qstricmp(a, name) == 0; });
}

}   // namespace DaoFunctions
