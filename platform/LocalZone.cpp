#include "platform/LocalZone.h"
#include <QTimeZone>
#include <QtGlobal>
#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <limits>

void LocalZone::Pin()
{
    if (qEnvironmentVariableIsSet("TZ"))
        return;
    qputenv("TZ", ":/etc/localtime");
    tzset();
}

namespace {

constexpr int64_t kDay = 86400;
constexpr qint64 kEpochJulianDay = 2440588;

// The C library's offset at an instant; INT_MIN where it has none.
int LibcOffset(int64_t secs)
{
    const std::time_t t = std::time_t(secs);
    std::tm tm{};
    return localtime_r(&t, &tm) ? int(tm.tm_gmtoff) : INT_MIN;
}

QDateTime Utc(int64_t secs) { return QDateTime::fromSecsSinceEpoch(secs, Qt::UTC); }

// The zone of one TZ value. Times are "wall" seconds: the local date and time counted as if it
// were UTC; an instant is wall less the offset in force at that instant.
class Zone {
public:
    bool Is(const char* tz) const { return loaded_ && set_ == (tz != nullptr) && (!tz || tz_ == tz); }

    void Load(const char* tz)
    {
        loaded_ = true;
        set_ = tz != nullptr;
        tz_ = tz ? QByteArray(tz) : QByteArray();
        spans_ = {};
        next_ = 0;
        tzset();
        zone_ = QTimeZone::systemTimeZone();
        // The C library converts the times the program shows and writes: the zone's changes are
        // used only where they give its offsets (Qt may name another zone than the one it reads).
        byChanges_ = zone_.isValid() && AgreesWithLibc();
    }

    std::optional<LocalZone::Instant> Resolve(int64_t wall)
    {
        for (const Span& s : spans_)
            if (wall >= s.from && wall < s.to)
                return LocalZone::Instant{wall - s.offset, s.offset};
        return byChanges_ ? ByChanges(wall) : ByLibc(wall);
    }

private:
    // Wall times [from, to) each of which is one instant, or the earlier of two, at `offset`.
    struct Span {
        int64_t from = 0;
        int64_t to = 0;
        int offset = 0;
    };

    bool AgreesWithLibc() const
    {
        for (int year = 1970; year <= 2037; ++year)
            for (const int month : {1, 7}) {
                const int64_t at = QDateTime(QDate(year, month, 15), QTime(12, 0), Qt::UTC).toSecsSinceEpoch();
                if (zone_.offsetFromUtc(Utc(at)) != LibcOffset(at))
                    return false;
            }
        return true;
    }

    // Every offset in force within two days of the wall time: its instants lie among them.
    std::optional<LocalZone::Instant> ByChanges(int64_t wall)
    {
        const QDateTime from = Utc(wall - 2 * kDay);
        const QTimeZone::OffsetDataList changes = zone_.transitions(from, Utc(wall + 2 * kDay));
        const int first = zone_.offsetFromUtc(from);
        const auto offsetAt = [&](int64_t at) {
            int offset = first;
            for (const QTimeZone::OffsetData& c : changes) {
                if (c.atUtc.toSecsSinceEpoch() > at)
                    break;
                offset = c.offsetFromUtc;
            }
            return offset;
        };
        std::optional<LocalZone::Instant> best;
        const auto consider = [&](int offset) {
            // The larger offset is the earlier instant.
            if (offsetAt(wall - offset) == offset && (!best || offset > best->offset))
                best = LocalZone::Instant{wall - offset, offset};
        };
        consider(first);
        for (const QTimeZone::OffsetData& c : changes)
            consider(c.offsetFromUtc);
        if (best)
            Remember(wall, *best);
        return best;
    }

    // The stretch between the changes around the instant, kept for the next dates. Its wall times
    // before `from` may have an earlier instant (a change back) or none (a change forward), and
    // those from `to` on no instant at this offset; those after a change back at its end are
    // still its own, the earlier ones. A change before the previous one reaches no further than
    // a day (an offset is less) past it.
    void Remember(int64_t wall, const LocalZone::Instant& at)
    {
        int64_t from = std::numeric_limits<int64_t>::min(), to = std::numeric_limits<int64_t>::max();
        const QTimeZone::OffsetData previous = zone_.previousTransition(Utc(at.secs + 1));
        if (previous.atUtc.isValid()) {
            if (previous.offsetFromUtc != at.offset)
                return;
            const int64_t change = previous.atUtc.toSecsSinceEpoch();
            from = change + std::max(at.offset, zone_.offsetFromUtc(Utc(change - 1)));
            const QTimeZone::OffsetData older = zone_.previousTransition(previous.atUtc);
            if (older.atUtc.isValid())
                from = std::max<int64_t>(from, older.atUtc.toSecsSinceEpoch() + kDay);
        }
        const QTimeZone::OffsetData next = zone_.nextTransition(Utc(at.secs));
        if (next.atUtc.isValid())
            to = next.atUtc.toSecsSinceEpoch() + at.offset;
        if (wall < from || wall >= to)
            return;
        spans_[next_] = Span{from, to, at.offset};
        next_ = (next_ + 1) % spans_.size();
    }

    // The C library's offsets a day before and after, and at the time itself.
    static std::optional<LocalZone::Instant> ByLibc(int64_t wall)
    {
        std::optional<LocalZone::Instant> best;
        for (const int64_t probe : {wall - kDay, wall, wall + kDay}) {
            const int offset = LibcOffset(probe);
            if (offset != INT_MIN && LibcOffset(wall - offset) == offset && (!best || offset > best->offset))
                best = LocalZone::Instant{wall - offset, offset};
        }
        return best;
    }

    bool loaded_ = false;
    bool set_ = false;
    QByteArray tz_;
    QTimeZone zone_;
    bool byChanges_ = false;
    std::array<Span, 4> spans_{};
    size_t next_ = 0;
};

thread_local Zone t_zone;

}   // namespace

std::optional<LocalZone::Instant> LocalZone::FromLocal(const QDate& day, const QTime& time)
{
    if (!day.isValid() || !time.isValid())
        return std::nullopt;
    const int64_t wall = (day.toJulianDay() - kEpochJulianDay) * kDay + time.msecsSinceStartOfDay() / 1000;
    const char* tz = std::getenv("TZ");
    Zone& zone = t_zone;
    if (!zone.Is(tz))
        zone.Load(tz);
    return zone.Resolve(wall);
}

QDateTime LocalZone::Earlier(const QDateTime& local)
{
    if (!local.isValid() || local.timeSpec() != Qt::LocalTime)
        return local;
    const std::optional<Instant> at = FromLocal(local.date(), local.time());
    if (!at)
        return local;
    return QDateTime::fromMSecsSinceEpoch(at->secs * 1000 + local.time().msec(), Qt::OffsetFromUTC, at->offset);
}
