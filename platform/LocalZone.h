#pragma once
#include <QDateTime>
#include <cstdint>
#include <optional>

// The local time zone, read once. While TZ is unset, glibc looks at /etc/localtime again (a stat)
// at every local-time conversion, and the run time converts times many times a tick; TZ naming
// that same file gives the same zone, read once. A zone changed on the system while the program
// runs is seen at its next start. A TZ already set is left as it is.
//
// A local date and time read from text is one instant in every zone: of a time that the clock
// repeats (a change back, of daylight saving or of the standard offset alike) the earlier. The
// zone's own changes decide it, looked up once for each stretch of dates between two changes,
// so a date away from a change costs an addition. Each thread keeps its own copy; one of another
// TZ (set by the program itself) is read anew.
class LocalZone {
public:
    static void Pin();

    // An instant, and the local clock's offset from UTC there.
    struct Instant {
        int64_t secs = 0;
        int offset = 0;
    };
    // The instant of a local date and time, to the second; nothing for a time that the clock skips.
    static std::optional<Instant> FromLocal(const QDate& day, const QTime& time);
    // A parser's local date and time as that instant, at its offset; one that the clock skips (or
    // no local time at all) comes back as it came.
    static QDateTime Earlier(const QDateTime& local);
};
