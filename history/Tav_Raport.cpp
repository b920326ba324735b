/*
 * Decides when a report is due, gathers its lines into text and stores that text under a folder
 * for each date. CheckSchedule sets periodStart_, which the lines then read for their statistics
 * and PlannedName for a shift's file name, so it comes before Prepare or Generate. Prepare makes
 * the folders and drafts the lines, Draft::Text turns the draft into bytes, and Generate runs both
 * and writes the file. Nothing here moves lastGeneration_ forward after a report: the caller has
 * to, before SaveState, since later due times are measured from it.
 */
#include "history/Tav_Raport.h"
#include "core/AddressSpace.h"
#include "core/Adres.h"
#include "core/LongStep.h"
#include "core/MTime.h"
#include "core/ProjectValues.h"
#include "core/SectionRoles.h"
#include "core/TagFind.h"
#include "core/WallClock.h"
#include "history/Tav_RapLn.h"
#include "platform/Archive.h"
#include "platform/Paths.h"
#include <QBuffer>
#include <QDateTime>
#include <QRegularExpression>
#include <QFile>
#include <QtEndian>
#include <new>

namespace {
constexpr int64_t kHour = 3600;
constexpr int64_t kDay = 86400;
// The last second of the year 9999: a state time beyond it, or before 1970, is not one this program
// wrote, and its milliseconds and differences would not fit.
constexpr int64_t kLastTime = 253402300799;
// A report file longer than this is not a report this program wrote.
constexpr qint64 kMaxReportFile = 16 * 1024 * 1024;
}

Tav_Raport::Tav_Raport(const Tav_Raport& other) : Tav_Element(other)
{
    CopySettings(other);
}

Tav_Raport::~Tav_Raport() = default;

// id_ and retryAt_ stay this object's own. The old lines go first, so other must be a different
// report; CopyFrom tests for that.
void Tav_Raport::CopySettings(const Tav_Raport& other)
{
    name_ = other.name_;
    title_ = other.title_;
    mode_ = other.mode_;
    period_ = other.period_;
    startHour_ = other.startHour_;
    dayCount_ = other.dayCount_;
    startPoint_ = other.startPoint_;
    endPoint_ = other.endPoint_;
    lastGeneration_ = other.lastGeneration_;
    periodStart_ = other.periodStart_;
    lastHour_ = other.lastHour_;
    lastHourKey_ = other.lastHourKey_;
    firstSinceLoad_ = other.firstSinceLoad_;
    lines_.reset();
    if (other.lines_) {
        lines_ = std::make_unique<ElementList>();
        for (Tav_Element* item : *other.lines_)
            lines_->AddTail(new Tav_RapLn(*static_cast<Tav_RapLn*>(item)));
    }
}

void Tav_Raport::CopyFrom(const Tav_Element& other)
{
    if (const auto* report = dynamic_cast<const Tav_Raport*>(&other); report && report != this)
        CopySettings(*report);
}

int Tav_Raport::AddLine(const Tav_RapLn& line, int afterId)
{
    try {
        if (!lines_)
            lines_ = std::make_unique<ElementList>();
        if (afterId < 0) {
            lines_->AddTail(new Tav_RapLn(line));
            return 1;
        }
        // InsertAfter takes a position, so the loop counts along: with ids 5, 7, 9 and afterId 7
        // the copy goes in after position 1.
        int n = 0;
        for (Tav_Element* item : *lines_) {
            if (item->GetId() == afterId) {
                lines_->InsertAfter(new Tav_RapLn(line), n);
                return 1;
            }
            ++n;
        }
        return 1;
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

void Tav_Raport::Load(Archive& ar)
{
    name_ = Tav_RapLn::ReadText(ar);
    title_ = Tav_RapLn::ReadText(ar);
    lastGeneration_ = ar.ReadInt64();
    mode_ = ar.ReadInt32();
    startPoint_ = ar.ReadInt32();
    endPoint_ = ar.ReadInt32();
    dayCount_ = ar.ReadInt32();
    startHour_ = ar.ReadInt32();
    period_ = ar.ReadInt32();
    // Two fields of the record are read and dropped; Save writes them as 0, and the fields after
    // them depend on both being there.
    ar.ReadInt32();
    ar.ReadInt32();
    // Lines are added to those the report already holds, so loading expects an empty one. A
    // negative count reads none.
    const int32_t count = ar.ReadInt32();
    for (int32_t k = 0; k < count; ++k) {
        Tav_RapLn line;
        line.Load(ar);
        AddLine(line, -1);
    }
}

void Tav_Raport::Save(Archive& ar) const
{
    ar.WriteLine(name_);
    ar.WriteLine(title_);
    ar.WriteInt64(lastGeneration_);
    ar.WriteInt32(mode_);
    ar.WriteInt32(startPoint_);
    ar.WriteInt32(endPoint_);
    ar.WriteInt32(dayCount_);
    ar.WriteInt32(startHour_);
    ar.WriteInt32(period_);
    ar.WriteInt32(0);
    ar.WriteInt32(0);
    ar.WriteInt32(lines_ ? lines_->Count() : 0);
    if (lines_)
        for (Tav_Element* item : *lines_)
            static_cast<const Tav_RapLn*>(item)->Save(ar);
}

void Tav_Raport::Describe(QString& out) const
{
    out = QStringLiteral("[") + name_ + QStringLiteral("]- ");
    if (mode_ > Automatic)
        out += QStringLiteral("z sieci IP: ");
    out += title_;
}

void Tav_Raport::FindPoint(ElementList* hits, int32_t address) const
{
    // No point is looked for by a negative address, which means none.
    if (!hits || address < 0)
        return;
    // -2 stands for no match, -1 for a control point, 0 and up for the position of the first line
    // that uses the address. A control point hides a match among the lines.
    int second = -2;
    if (address == startPoint_ || address == endPoint_) {
        second = -1;
    } else if (lines_) {
        int n = 0;
        for (Tav_Element* item : *lines_) {
            if (static_cast<const Tav_RapLn*>(item)->GetPoint() == address) {
                second = n;
                break;
            }
            ++n;
        }
    }
    if (second == -2)
        return;
    auto* hit = new TagFind;
    hit->Set(TagFind::Report, address, 0, id_, second, 0);
    hits->AddTail(hit);
}

// ---- schedule ----

bool Tav_Raport::CheckSchedule(int64_t now, RunTimeServices& services)
{
    if (mode_ != Automatic)
        return false;
    if (period_ == Controlled) {
        if (endPoint_ < 0 || startPoint_ < 0)
            return false;
        AddressSpace& values = services.Project().Values();
        // A point without a value (no link yet) triggers nothing.
        const auto on = [&](int32_t point) {
            const int32_t v = values.GetValue(point);
            return v != 0 && v != BRAK_WARTOSCI;
        };
        // Stamped once, at the first look that finds the start point on; it then stays until other
        // code sets it back to 0.
        if (on(startPoint_) && periodStart_ == 0)
            periodStart_ = now;
        return on(endPoint_);
    }
    // Comes before the hour is marked as seen: an hour held back here is still examined once the
    // retry time is reached.
    if (now < retryAt_)
        return false;
    const MTime::Calendar c = MTime::LocalCalendar(now * 1000);
    // Date and hour: a start a day later within the same hour is another hour.
    const int64_t key = HourKey(c);
    if (lastHourKey_ >= 0 ? key == lastHourKey_ : c.hour == lastHour_)
        return false;
    // Marked before the decision, so a refusal below also uses up the hour.
    lastHour_ = c.hour;
    lastHourKey_ = key;
    // The top of the hour plus one second: 06:12:30 gives 06:00:01. A report made at 22:00:01 is
    // then exactly 8 hours old; without the added second it would be one short and not due.
    const int64_t T = now - 60 * c.minute - c.second + 1;
    const int64_t L = lastGeneration_;
    const bool set = L > 0;
    const int64_t since = T - L;
    switch (period_) {
    case Shift8h: {
        // Catches up after a missed shift: with start hour 6, a last report at 06:00:01 and the
        // next look at 17:00, 11 hours have passed and the report is due although 17 is no shift
        // hour.
        const bool due = set && since >= 8 * kHour;
        const int h = startHour_;
        if (!(c.hour == h || c.hour == (h + 8) % 24 || c.hour == (h + 16) % 24 || due))
            return false;
        periodStart_ = set ? L : WallClock::Add(T, 0, -8 * kHour);
        return true;
    }
    case Daily: {
        if (set && since < kHour)
            return false;
        // Weekday 1 becomes 0 and weekday 0 becomes 6, so a dayCount_ of 5 lets weekdays 1 to 5
        // through.
        const int mondayFirst = (c.weekday + 6) % 7;
        if (mondayFirst >= dayCount_ || c.hour != startHour_)
            return false;
        periodStart_ = WallClock::Add(T, -1);
        return true;
    }
    case Weekly:
        if (set && since < kDay)
            return false;
        // Here dayCount_ is a weekday to match, not a number of days.
        if (c.weekday != dayCount_ || c.hour != startHour_)
            return false;
        periodStart_ = set ? L : WallClock::Add(services.ProjectTime(), -7);
        return true;
    case Monthly:
        if (set) {
            // dayCount_ is a day of the month here. The 28 days keep the later hours of that day
            // from being due again; the start hour counts for the first report only.
            if (since < 28 * kDay || c.day != dayCount_)
                return false;
            periodStart_ = L;
            return true;
        }
        if (c.day != dayCount_ || c.hour != startHour_)
            return false;
        // addMonths falls back to the last day of a shorter month: 31 March gives 28 or 29
        // February.
        periodStart_ = QDateTime::fromSecsSinceEpoch(now).addMonths(-1).toSecsSinceEpoch();
        return true;
    case Yearly:
        if (set) {
            if (since < 365 * kDay || c.month != 1 || c.day != dayCount_)
                return false;
            periodStart_ = L;
            return true;
        }
        // Any hour from the start hour on will do, so a program started later that day still makes
        // its first report.
        if (c.month != 1 || c.day != dayCount_ || c.hour < startHour_)
            return false;
        periodStart_ = QDateTime::fromSecsSinceEpoch(now).addYears(-1).toSecsSinceEpoch();
        return true;
    case Hourly:
        // Not again for an hour at or before the last one: a clock set back would overwrite
        // that hour's report.
        if (set && HourKey(MTime::LocalCalendar(L * 1000)) >= key)
            return false;
        periodStart_ = set ? L : T - kHour;
        return true;
    default:
        return false;
    }
}

// ---- files ----

QString Tav_Raport::FileName(const QString& name)
{
    QString last = name;
    // Either slash counts, whichever comes last: "a/b\c" gives "c".
    const qsizetype cut = std::max(last.lastIndexOf(QLatin1Char('/')), last.lastIndexOf(QLatin1Char('\\')));
    if (cut >= 0)
        last = last.mid(cut + 1);
    last.remove(QChar(0));
    if (last.isEmpty() || last == QStringLiteral(".") || last == QStringLiteral(".."))
        return QStringLiteral("_");
    return last;
}

int Tav_Raport::ShiftHour(int hour) const
{
    const int h = ((startHour_ % 24) + 24) % 24;
    // The second modulo turns a negative remainder positive. With start hour 6, hour 3 gives -3,
    // then 21 hours into the cycle; 21 / 8 * 8 = 16, and (6 + 16) % 24 = 22, the shift that began
    // the evening before.
    const int into = ((hour - h) % 24 + 24) % 24;
    return (h + into / 8 * 8) % 24;
}

QString Tav_Raport::HourPart(int hour) const
{
    switch (period_) {
    case Controlled:
        return QString::number(startHour_);
    case Shift8h:
        return QString::number(ShiftHour(hour));
    case Hourly:
        return QString::number(hour);
    default:
        return {};
    }
}

// Month and day are not padded (MSC_3/DZN_5). Prepare and PlannedPath build the same folders on
// their own, so a change to the pattern has to reach all three.
QString Tav_Raport::ReportPath(const QString& folder, int year, int month, int day, int hour) const
{
    return folder + QStringLiteral("/ROK_%1/MSC_%2/DZN_%3/").arg(year).arg(month).arg(day) + FileName(name_) +
           HourPart(hour) + QStringLiteral(".rap");
}

Tav_Raport::Draft Tav_Raport::DraftText(RunTimeServices& services, ArchiveQueries& archives, LongStep* step)
{
    Draft draft;
    draft.title = title_;
    draft.date = MTime::LocalCalendar(services.ProjectTime() * 1000);
    // Drafted in list order, so a set made by one line comes before the reads of the lines after
    // it.
    if (lines_)
        for (Tav_Element* item : *lines_) {
            draft.lines.push_back(static_cast<Tav_RapLn*>(item)->Draft(*this, services, archives));
            if (step)
                step->Step();
        }
    return draft;
}

QByteArray Tav_Raport::Draft::Text() const
{
    const MTime::Calendar& c = date;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    Archive ar(&buffer, Archive::Store);
    // StampOf looks for exactly ten blanks before the date and for the date on the third line, so
    // the title, the empty line and this width belong to the file format.
    const QString blanks(10, QLatin1Char(' '));
    ar.WriteLine(blanks + title);
    ar.WriteLine(QString());
    ar.WriteLine(blanks + QStringLiteral("Z dnia: %1-%2-%3, godzina %4:%5")
                              .arg(c.day)
                              .arg(c.month)
                              .arg(c.year, 4, 10, QLatin1Char('0'))
                              .arg(c.hour, 2, 10, QLatin1Char('0'))
                              .arg(c.minute, 2, 10, QLatin1Char('0')));
    ar.WriteLine(QString());
    ar.WriteLine(QString());
    for (const Tav_RapLn::Piece& line : lines) {
        if (line.printed)
            ar.WriteText(line.Finish());
        ar.WriteLine(QString());
    }
    return bytes;
}

QByteArray Tav_Raport::ReportText(RunTimeServices& services, ArchiveQueries& archives, LongStep* step)
{
    return DraftText(services, archives, step).Text();
}

QString Tav_Raport::Generate(const QString& folder, int64_t now, RunTimeServices& services, ArchiveQueries& archives,
                             QString* folderError, LongStep* step)
{
    const Draft draft = Prepare(folder, now, services, archives, folderError, step);
    if (!draft.failure.isEmpty())
        return draft.failure;
    if (!Paths::WriteAtomically(Paths::Resolve(draft.path), draft.Text()))
        return WriteFailure(draft.path);
    return {};
}

QString Tav_Raport::WriteFailure(const QString& file) { return QStringLiteral("Nie mogę zapisać raportu: ") + file; }

Tav_Raport::Draft Tav_Raport::Prepare(const QString& folder, int64_t now, RunTimeServices& services,
                                      ArchiveQueries& archives, QString* folderError, LongStep* step)
{
    const MTime::Calendar c = MTime::LocalCalendar(services.ProjectTime() * 1000);
    QString path = folder;
    for (const QString& part : { QStringLiteral("/ROK_%1").arg(c.year), QStringLiteral("/MSC_%1").arg(c.month),
                                 QStringLiteral("/DZN_%1").arg(c.day) }) {
        path = Paths::Resolve(path + part);
        if (!Paths::MakeFolder(path)) {
            if (folderError)
                *folderError = path;
            Draft failed;
            failed.failure = QStringLiteral("Nie mogę utworzyć katalogu: ") + path;
            return failed;
        }
    }
    // After the folders: a failure above returns before any line has set a point or written to the
    // journal.
    Draft draft = DraftText(services, archives, step);
    draft.path = PlannedPath(folder, now, services);
    return draft;
}

QString Tav_Raport::PlannedPath(const QString& folder, int64_t now, RunTimeServices& services) const
{
    const MTime::Calendar c = MTime::LocalCalendar(services.ProjectTime() * 1000);
    return folder + QStringLiteral("/ROK_%1/MSC_%2/DZN_%3/").arg(c.year).arg(c.month).arg(c.day) + PlannedName(now);
}

// A shift's file is named after the shift's start, read from periodStart_, while its folder
// carries the project date of the generation: a shift from 22:00 to 06:00 lies under the second
// day with 22 in its name. The time passed in counts for hourly reports alone.
QString Tav_Raport::PlannedName(int64_t now) const
{
    int hour = 0;
    if (period_ == Hourly)
        hour = MTime::LocalCalendar(now * 1000).hour;
    else if (period_ == Shift8h)
        hour = MTime::LocalCalendar(periodStart_ * 1000).hour;
    return FileName(name_) + HourPart(hour) + QStringLiteral(".rap");
}

std::optional<int64_t> Tav_Raport::StampOf(const QByteArray& fileBytes)
{
    // The third line: ten blanks, "Z dnia: d-m-yyyy, godzina hh:mm".
    const QList<QByteArray> lines = fileBytes.left(4096).split('\n');
    if (lines.size() < 3)
        return std::nullopt;
    static const QRegularExpression kDateLine(
        QStringLiteral("^ {10}Z dnia: (\\d{1,2})-(\\d{1,2})-(\\d{4}), godzina (\\d{2}):(\\d{2})\\r?$"));
    const QRegularExpressionMatch m = kDateLine.match(QString::fromLatin1(lines[2]));
    if (!m.hasMatch())
        return std::nullopt;
    const QDate date(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt());
    // The pattern lets 31-2-2024 or 25:00 through; this refuses them.
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time).toSecsSinceEpoch();
}

QString Tav_Raport::StatePath(const QString& folder) const
{
    return folder + QLatin1Char('/') + FileName(name_) + QStringLiteral(".rpx");
}

QByteArray Tav_Raport::StateBytes() const
{
    // Fixed layout, little-endian on every machine: bytes 0-7 the last generation, 8-11 the hour,
    // 12-19 the period start. lastHourKey_ is not stored; TakeState works it out again.
    QByteArray bytes(kStateBytes, '\0');
    auto* p = reinterpret_cast<uchar*>(bytes.data());
    qToLittleEndian<int64_t>(lastGeneration_, p);
    qToLittleEndian<int32_t>(lastHour_, p + 8);
    qToLittleEndian<int64_t>(periodStart_, p + 12);
    return bytes;
}

bool Tav_Raport::TakeState(const QByteArray& bytes)
{
    if (bytes.size() != kStateBytes)
        return false;
    const auto* p = reinterpret_cast<const uchar*>(bytes.constData());
    const int64_t last = qFromLittleEndian<int64_t>(p);
    const int32_t hour = qFromLittleEndian<int32_t>(p + 8);
    const int64_t start = qFromLittleEndian<int64_t>(p + 12);
    // A damaged state is no state: the schedule starts afresh rather than compute with it.
    if (last < 0 || last > kLastTime || start < 0 || start > kLastTime || hour < -1 || hour > 23)
        return false;
    lastGeneration_ = last;
    lastHour_ = hour;
    periodStart_ = start;
    // The file keeps the hour alone; the state is saved at a generation within that hour, so
    // its date is the last generation's.
    lastHourKey_ = -1;
    if (lastGeneration_ > 0) {
        const MTime::Calendar g = MTime::LocalCalendar(lastGeneration_ * 1000);
        // When the hours differ the date stays unknown, and CheckSchedule falls back to comparing
        // hours alone.
        if (g.hour == lastHour_)
            lastHourKey_ = HourKey(g);
    }
    return true;
}

int64_t Tav_Raport::HourKey(const MTime::Calendar& c)
{
    // 5 March 2024, 14 h gives 2024030514. 64 bits, because from the year 2148 the number passes
    // the int32_t range.
    return ((int64_t(c.year) * 100 + c.month) * 100 + c.day) * 100 + c.hour;
}

void Tav_Raport::LoadState(const QString& folder)
{
    // Cleared first, since TakeState leaves the fields alone when it refuses. This also drops the
    // lastGeneration_ that Load took from the report's record.
    lastGeneration_ = 0;
    periodStart_ = 0;
    lastHour_ = -1;
    lastHourKey_ = -1;
    firstSinceLoad_ = true;
    QFile file(Paths::Resolve(StatePath(folder)));
    if (!file.open(QIODevice::ReadOnly))
        return;
    // One byte more than a state holds: a longer file comes out as 21 bytes and fails the size
    // test.
    TakeState(file.read(kStateBytes + 1));
}

bool Tav_Raport::SaveState(const QString& folder) const
{
    return Paths::WriteAtomically(Paths::Resolve(StatePath(folder)), StateBytes());
}

std::optional<QByteArray> Tav_Raport::LoadReportText(const QString& folder, int year, int month, int day,
                                                      int hour) const
{
    QFile file(TextPath(folder, year, month, day, hour));
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxReportFile)
        return std::nullopt;
    return TextBlock(file.readAll());
}

QString Tav_Raport::TextPath(const QString& folder, int year, int month, int day, int hour) const
{
    return Paths::Resolve(PlannedTextPath(folder, year, month, day, hour));
}

QString Tav_Raport::PlannedTextPath(const QString& folder, int year, int month, int day, int hour) const
{
    // An hour that does not begin a shift leads to the first shift's file: with start hour 6, 14
    // stays 14 but 15 becomes 6.
    if (period_ == Shift8h && ShiftHour(hour) != hour)
        hour = startHour_;
    return ReportPath(folder, year, month, day, hour);
}

QByteArray Tav_Raport::TextBlock(const QByteArray& data)
{
    QByteArray block;
    block.reserve(data.size() + 2);
    qsizetype from = 0;
    // "a\r\r\nb" becomes "a\nb\n" and the zero byte. An LF at the very end starts no further line,
    // and empty data gives the zero byte alone.
    while (from < data.size()) {
        qsizetype end = data.indexOf('\n', from);
        const qsizetype next = end < 0 ? data.size() : end + 1;
        if (end < 0)
            end = data.size();
        QByteArray line = data.mid(from, end - from);
        while (line.endsWith('\r'))
            line.chop(1);
        // The block ends at its zero byte: one inside a line would cut the report short.
        line.replace('\0', ' ');
        block += line;
        block += '\n';
        from = next;
    }
    block += '\0';
    return block;
}
