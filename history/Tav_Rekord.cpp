/*
 * Samples one point per tick and condenses the samples into ten-second, minute and quarter-hour
 * values, which go to binary day files and, if switched on, to CSV text. A tick fills the rings in
 * turn, each averaging the one before it, and MakeWrite turns a finished value into a DayFileWrite
 * that is handed over for writing. Reads of the record's own days go through the file worker, so
 * values still waiting there are seen. OnRunStart empties the rings and refills the quarter table
 * from the day files, so it belongs before the first tick of a run. ArchiveReports journals
 * failures and queues one message per folder for the user.
 */
#include "history/Tav_Rekord.h"
#include "core/AddressSpace.h"
#include "core/BlokRec.h"
#include "core/FormatPkt.h"
#include "core/KanalRec.h"
#include "core/PktRec.h"
#include "core/PointsDatabase.h"
#include "core/ProjectValues.h"
#include "core/SectionRoles.h"
#include "history/DayFileWrite.h"
#include "platform/FileWorker.h"
#include "platform/Archive.h"
#include "platform/Prompt.h"
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QTime>
#include <QtEndian>
#include <cerrno>
#include <fcntl.h>
#include <new>
#include <unistd.h>

namespace {

constexpr int kMaxNameChars = 120;   // keeps "<name>.m15" well inside a file-name component
constexpr int64_t kDaySeconds = 86400;

// Slot of a local hour and minute in a day file; -1 outside the day.
int SlotOf(bool arch1, int hour, int minute)
{
    // For 13:47 the minute kind gives 13 * 60 + 47 = 827 and the quarter kind 13 * 4 + 3 = 55.
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59)
        return -1;
    return arch1 ? hour * 60 + minute : hour * 4 + minute / 15;
}

// A ring position names the cell to be written next, which in a full ring is also the oldest one.
int Next(int32_t pos) { return pos >= kArchRing - 1 ? 0 : pos + 1; }

} // namespace

// ---- ArchiveReports ----

void ArchiveReports::NewRun()
{
    // Forgetting the shown folders lets a folder that failed in the last run raise a message again
    // in this one.
    shown_.clear();
    pending_.clear();
}

void ArchiveReports::Report(RunTimeServices* doc, const QString& folder, const QString& text, const QString& file)
{
    if (doc) {
        if (file.isEmpty())
            doc->WriteJournal(text);
        else
            doc->WriteOutcome(file, false, text);
    }
    // The journal above gets every report, but the user gets one message per folder until NewRun,
    // however many values fail there.
    if (shown_.contains(folder))
        return;
    shown_.append(folder);
    pending_.append(text);
}

QStringList ArchiveReports::TakePending()
{
    QStringList out;
    // The swap empties the queue but leaves shown_ alone, so a folder already taken for display
    // stays quiet for the rest of the run.
    out.swap(pending_);
    return out;
}

void ArchiveReports::ShowPending()
{
    // The queue is emptied before the first prompt opens, so a report that arrives while one is
    // showing waits for the next call.
    for (const QString& text : TakePending())
        Prompt::Show(text, Prompt::Ok | Prompt::IconWarning);
}

// ---- record ----

Tav_Rekord::Tav_Rekord(RunTimeServices* services, ArchiveReports* reports)
    : services_(services), reports_(reports)
{
    ClearBuffers();
}

Tav_Rekord::Tav_Rekord(const Tav_Rekord& other)
    : Tav_Element(other), NetArchiveRecord(other), services_(other.services_), reports_(other.reports_)
{
    CopyFrom(other);
}

Tav_Rekord::~Tav_Rekord() = default;

void Tav_Rekord::ClearBuffers()
{
    seconds_.fill(BRAK_WARTOSCI);
    tenSeconds_.fill(BRAK_WARTOSCI);
    minutes_.fill(BRAK_WARTOSCI);
    dayTable_.fill(BRAK_WARTOSCI);
    secondsPos_ = tenSecondsPos_ = minutesPos_ = 0;
    lastMinute_ = lastTenSeconds_ = 0;
    // No real minute equals -1, so the first tick afterwards always closes a minute.
    lastMinuteOfHour_ = -1;
}

// Takes over the settings but none of the samples: the rings, the table and the network state
// start empty, even when the source is this record itself. A source of another type changes
// nothing.
void Tav_Rekord::CopyFrom(const Tav_Element& other)
{
    const auto* src = dynamic_cast<const Tav_Rekord*>(&other);
    if (!src)
        return;
    if (src != this) {
        arch15_ = src->arch15_;
        arch1_ = src->arch1_;
        point_ = src->point_;
        lockAddr_ = src->lockAddr_;
        csvFolders_ = src->csvFolders_;
        csvOn_ = src->csvOn_;
        valueType_ = src->valueType_;
        label_ = src->label_;
        id_ = src->id_;
        // A record that already has services keeps its own; only one without any borrows those of
        // the source.
        if (!services_)
            services_ = src->services_;
        if (!reports_)
            reports_ = src->reports_;
    }
    ClearBuffers();
    netArchive_ = 0;
    netFetchDone_ = 0;
    nextFetch_ = 0;
}

// The new record shares the services and reports but not the settings, which need a CopyFrom. The
// result is null when there is no memory for the object.
Tav_Element* Tav_Rekord::NewInstance()
{
    return new (std::nothrow) Tav_Rekord(services_, reports_);
}

void Tav_Rekord::SetServices(RunTimeServices* services, ArchiveReports* reports)
{
    services_ = services;
    reports_ = reports;
}

void Tav_Rekord::GetDescription(QString& text)
{
    // A negative point number means that no point is chosen.
    if (point_ < 0) {
        text = QStringLiteral("-----");
        return;
    }
    text = services_ ? services_->Project().Values().GetAddrName(point_) : QString();
    if (!label_.isEmpty())
        text += QStringLiteral(" (") + label_ + QLatin1Char(')');
    if (arch1_)
        text += QStringLiteral(" [1 min.]");
    if (arch15_)
        text += QStringLiteral(" [15 min.]");
}

void Tav_Rekord::SetNetFetchDone(bool done)
{
    netFetchDone_ = done ? 1 : 0;
    nextFetch_ = 0;
}

// ---- per-second step ----

int32_t Tav_Rekord::Average(const std::array<int32_t, kArchRing>& ring, int32_t pos, int count,
                            int32_t sample) const
{
    // With this value type the sample of the moment is stored instead of a mean.
    if (valueType_ == 1)
        return sample;
    int64_t sum = 0;
    int n = 0;
    int i = pos;
    for (int k = 0; k < count; ++k) {
        // Starts one cell before the write position and walks back, so the newest count cells are
        // taken. From position 0 it steps to the last cell of the ring.
        i = i == 0 ? kArchRing - 1 : i - 1;
        const int32_t v = ring[size_t(i)];
        // Missing cells are left out of both sum and count: 10, 20, 30 and 41 among ten cells give
        // 101 / 4 = 25. With no usable cell at all the current sample is returned, which may
        // itself be BRAK_WARTOSCI.
        if (v > BRAK_WARTOSCI) {
            sum += v;
            ++n;
        }
    }
    // Integer division truncates toward zero: -7 and -8 give -7.
    return n == 0 ? sample : int32_t(sum / n);
}

// A lock value of 0 lets the write through and any other value holds it back. Without a lock
// address there is nothing to check. The lock stops only the file write in Tick; the rings and the
// quarter table go on.
bool Tav_Rekord::WriteLockPasses()
{
    if (lockAddr_ < 0)
        return true;
    if (!services_)
        return true;
    return services_->Project().Values().GetValue(lockAddr_) == 0;
}

void Tav_Rekord::Tick(const QString& folder, int64_t now)
{
    std::vector<DayFileWrite> writes;
    // LocalCalendar takes milliseconds, while the stamps in this class are in seconds.
    Tick(folder, now, MTime::LocalCalendar(now * 1000), writes);
    if (services_)
        DayFileWrite::HandOver(*services_, reports_, std::move(writes));
}

// Appends finished values to writes instead of handing them over, so a caller can gather the
// writes of several records first. The averages count cells, not time: the ten-second mean covers
// ten seconds only when this is called once a second.
void Tav_Rekord::Tick(const QString& folder, int64_t now, const MTime::Calendar& local,
                      std::vector<DayFileWrite>& writes)
{
    if (point_ < 0)
        return;
    const int hour = local.hour;
    const int minute = local.minute;

    const int32_t sample = services_ ? services_->Project().Values().GetValue(point_) : BRAK_WARTOSCI;
    // The sample is stored and the position moved on before averaging, so the mean below includes
    // it. The same order holds for the ten-second and minute rings.
    seconds_[size_t(secondsPos_)] = sample;
    secondsPos_ = Next(secondsPos_);

    // The stamp starts at 0, so the first tick stores a ten-second value at once and the minute
    // mean has something to work on.
    if (now - lastTenSeconds_ >= 10) {
        lastTenSeconds_ = now;
        tenSeconds_[size_t(tenSecondsPos_)] = Average(seconds_, secondsPos_, 10, sample);
        tenSecondsPos_ = Next(tenSecondsPos_);
    }

    // Passes once per new minute. The 120-second test covers a gap that ends in the same minute
    // number: from 10:05 to 11:05 the minute is equal, but 3600 seconds have gone by.
    if (now - lastMinute_ < 120 && lastMinuteOfHour_ == minute)
        return;
    lastMinute_ = now;
    lastMinuteOfHour_ = minute;
    // The mean looks back from the start of the new minute: the value stored in the slot of 10:06
    // comes from the six ten-second values before it and up to that tick.
    const int32_t minuteValue = Average(tenSeconds_, tenSecondsPos_, 6, sample);
    minutes_[size_t(minutesPos_)] = minuteValue;
    minutesPos_ = Next(minutesPos_);
    if (arch1_ && services_ && WriteLockPasses())
        MakeWrite(*services_, folder, minuteValue, local.year, local.month, local.day, hour, minute, local.second, now,
                  writes);

    // Only the first tick in minute 0, 15, 30 or 45 gets past here. At 13:45 the fifteen newest
    // minute values make the quarter value for slot 55.
    if (minute % 15 != 0)
        return;
    const int32_t quarterValue = Average(minutes_, minutesPos_, 15, sample);
    // The table is filled even when file writing is off or locked, so it can serve CopyBuffer and
    // ExportBuffers without an archive.
    dayTable_[size_t(hour * 4 + minute / 15)] = quarterValue;
    if (arch15_ && services_ && WriteLockPasses())
        MakeWrite(*services_, folder, quarterValue, local.year, local.month, local.day, hour, minute, local.second, now,
                  writes);
}

void Tav_Rekord::OnRunStart(RunTimeServices& doc, const QString& folder, int64_t now)
{
    // The rings and stamps of an earlier run would mix its values into this run's first minute
    // and quarter; the day table is rebuilt below (slot 96 is kept).
    seconds_.fill(BRAK_WARTOSCI);
    tenSeconds_.fill(BRAK_WARTOSCI);
    minutes_.fill(BRAK_WARTOSCI);
    secondsPos_ = tenSecondsPos_ = minutesPos_ = 0;
    lastMinute_ = lastTenSeconds_ = 0;
    lastMinuteOfHour_ = -1;
    const MTime::Calendar today = MTime::LocalCalendar(now * 1000);
    const int q = today.hour * 4 + today.minute / 15;
    // Sized for a value per minute because ReadDay indexes by minute of the day for both kinds; a
    // quarter k is therefore found at 15 * k whichever file was read.
    std::vector<int32_t> day(kArchSlots1, BRAK_WARTOSCI);
    ReadDay(doc, folder, day.data(), today.year, today.month, today.day);
    // The table becomes a rolling 24 hours. At 13:47 q is 55, so slots 0 to 55 come from today and
    // 56 to 95 from yesterday.
    for (int k = 0; k <= q && k < kArchSlots15; ++k)
        dayTable_[size_t(k)] = day[size_t(15 * k)];
    const MTime::Calendar yesterday = MTime::LocalCalendar((now - kDaySeconds) * 1000);
    // Without this refill, today's values would pass for yesterday's when yesterday's file cannot
    // be read, since ReadDay then leaves the array as it was.
    std::fill(day.begin(), day.end(), BRAK_WARTOSCI);
    ReadDay(doc, folder, day.data(), yesterday.year, yesterday.month, yesterday.day);
    for (int k = q + 1; k < kArchSlots15; ++k)
        dayTable_[size_t(k)] = day[size_t(15 * k)];

    if (point_ < 0 || point_ >= MAX_PKT)
        return;
    netArchive_ = 0;
    netFetchDone_ = 0;
    nextFetch_ = 0;
    PointsDatabase& db = doc.Project().Database();
    const PktRec* p = db.HasTables() ? db.GetPoint(point_) : nullptr;
    // Each index is checked before the lookup it feeds, from point to block to channel. Any failed
    // check leaves netArchive_ at 0, so the record counts as not fed by a network channel.
    if (!p || p->block < 0 || p->block >= db.GetBlockCnt())
        return;
    const BlokRec* block = db.GetBlock(p->block);
    if (!block || !block->GetBuffer() || block->type == 0 || block->channel == 255 || block->channel >= db.GetChannelCnt())
        return;
    const KanalRec* channel = db.GetChannel(block->channel);
    if (channel && channel->IsNetwork())
        netArchive_ = 1;
}

// ---- day files ----

QString Tav_Rekord::PointName(RunTimeServices& doc) const
{
    return doc.Project().Values().GetAddrName(point_);
}

bool Tav_Rekord::ReadThrough(FileWorker* worker, const QString& path, bool arch1, QByteArray& data)
{
    // A read sees every value written before it: the values still on the worker are laid over
    // what the file holds; the writes of other files are not waited for.
    const qsizetype limit = ArchDayFileBytes(arch1);
    const auto read = [&path, limit](QByteArray& out) { return ReadPrefix(path, limit, out); };
    // Without a worker the file alone is read.
    return worker ? worker->Read(path, read, data) : read(data);
}

int Tav_Rekord::StoreValue(const QString& folder, int32_t value, int64_t time)
{
    return services_ ? StoreValue(*services_, folder, value, time) : 0;
}

int Tav_Rekord::StoreValue(RunTimeServices& doc, const QString& folder, int32_t value, int64_t time)
{
    const MTime::Calendar c = MTime::LocalCalendar(time * 1000);
    // The original time goes along as the stamp. Rebuilding it from the local parts would be
    // ambiguous in the hour that repeats when summer time ends.
    return WriteValue(doc, folder, value, c.year, c.month, c.day, c.hour, c.minute, c.second, time);
}

int Tav_Rekord::WriteValue(RunTimeServices& doc, const QString& folder, int32_t value, int year, int month,
                           int day, int hour, int minute, int second)
{
    // Checked before LocalTime, so a time outside the day or a missing folder ends here with 0.
    if (SlotOf(arch1_ != 0, hour, minute) < 0 || folder.isEmpty())
        return 0;
    return WriteValue(doc, folder, value, year, month, day, hour, minute, second,
                      LocalTime(year, month, day, hour, minute, second));
}

int Tav_Rekord::WriteValue(RunTimeServices& doc, const QString& folder, int32_t value, int year, int month,
                           int day, int hour, int minute, int second, int64_t t)
{
    std::vector<DayFileWrite> one;
    if (!MakeWrite(doc, folder, value, year, month, day, hour, minute, second, t, one))
        return 0;
    return DayFileWrite::HandOver(doc, reports_, std::move(one));
}

bool Tav_Rekord::MakeWrite(RunTimeServices& doc, const QString& folder, int32_t value, int year, int month, int day,
                           int hour, int minute, int second, int64_t t, std::vector<DayFileWrite>& writes)
{
    // The kind follows arch1_ alone: when it is set, the value goes to the .m1 file at its minute
    // slot, otherwise to the .m15 file at its quarter slot.
    const bool one = arch1_ != 0;
    const int slot = SlotOf(one, hour, minute);
    // Without an archive folder (a project never placed) there is nowhere to write.
    if (slot < 0 || folder.isEmpty())
        return false;
    const QString name = PointName(doc);
    const int format = doc.Project().Values().GetFormat(point_);

    DayFileWrite w;
    if (csvOn_) {
        w.csvPath = CsvFilePath(folder, name, csvFolders_, year, month, day);
        w.csvLine = CsvLine(value, format, year, month, day, hour, minute, second);
        w.csvDayFolders = csvFolders_ == 0;
    }
    // The path of the last write serves while the name, kind, folder and date stay.
    const int date = (year * 100 + month) * 100 + day;
    // All four parts must match: renaming the point or changing the kind has to lead to another
    // file. A new input to DayFilePath needs a field here too, or a stale path would be used.
    if (dayPath_.date != date || dayPath_.arch1 != one || dayPath_.name != name || dayPath_.folder != folder) {
        dayPath_.folder = folder;
        dayPath_.name = name;
        dayPath_.arch1 = one;
        dayPath_.date = date;
        dayPath_.path = DayFilePath(folder, name, one, year, month, day);
        dayPath_.encoded = QFile::encodeName(dayPath_.path);
    }
    w.folder = folder;
    w.path = dayPath_.path;
    w.encoded = dayPath_.encoded;
    w.arch1 = one;
    w.year = year;
    w.month = month;
    w.day = day;
    w.slot = slot;
    w.value = value;
    // Only the low 32 bits of the time are kept, matching the width of the header field.
    w.time = uint32_t(uint64_t(t));
    w.point = point_;
    w.displayFormat = format;
    writes.push_back(std::move(w));
    return true;
}

// Returns false only when the file cannot be opened. An empty or short file, or a read error part
// way, gives true with the bytes read so far, and the parsers treat the absent slots as missing
// values.
bool Tav_Rekord::ReadPrefix(const QString& path, qsizetype limit, QByteArray& out)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    out.resize(limit);
    qsizetype got = 0;
    while (got < limit) {
        const ssize_t n = ::read(fd, out.data() + got, size_t(limit - got));
        // A signal can interrupt the read before any byte arrives; that is neither an error nor
        // the end of the file.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += n;
    }
    ::close(fd);
    out.truncate(got);
    return true;
}

// Returns 0 and leaves out untouched when there is no slot, folder or readable file. A file too
// short to reach the slot still returns 1, with BRAK_WARTOSCI in out.
int Tav_Rekord::ReadValue(RunTimeServices& doc, const QString& folder, int32_t& out, int year, int month, int day,
                          int hour, int minute)
{
    const bool one = arch1_ != 0;
    const int slot = SlotOf(one, hour, minute);
    if (slot < 0 || folder.isEmpty())
        return 0;
    QByteArray data;
    if (!ReadThrough(doc.Files(), DayFilePath(folder, PointName(doc), one, year, month, day), one, data))
        return 0;
    ArchDayHeader header;
    std::vector<int32_t> cells;
    ParseDayFile(data, ArchDaySlots(one), header, cells);
    out = cells[size_t(slot)];
    return 1;
}

// Reads the path directly, past the file worker, so values still waiting to be written are not
// seen.
bool Tav_Rekord::ReadDayFile(const QString& path, bool arch1, int32_t* values)
{
    QByteArray data;
    if (!values || !ReadPrefix(path, ArchDayFileBytes(arch1), data))
        return false;
    DaySlots(data, arch1, values);
    return true;
}

// Writes by minute of the day for both kinds: quarter 55 lands in values[825], which is 13:45. For
// the quarter kind the cells in between are not touched, so a caller who reads them must fill them
// beforehand.
void Tav_Rekord::DaySlots(const QByteArray& data, bool arch1, int32_t* values)
{
    const int count = ArchDaySlots(arch1);
    // A file shorter than its header would give a negative count, which is raised to 0; a partial
    // last word is dropped by the division.
    const int have = int(std::max<qsizetype>(0, data.size() / 4 - kArchDayHeaderWords));
    const auto* words = reinterpret_cast<const uchar*>(data.constData()) + 4 * kArchDayHeaderWords;
    const int step = arch1 ? 1 : 15;
    for (int k = 0; k < count; ++k)
        values[k * step] = k < have ? qFromLittleEndian<int32_t>(words + 4 * k) : BRAK_WARTOSCI;
}

// On 0 the array is left as it was. It must have room for every minute of the day, see DaySlots.
int Tav_Rekord::ReadDay(RunTimeServices& doc, const QString& folder, int32_t* values, int year, int month, int day)
{
    if (!values || folder.isEmpty())
        return 0;
    const bool one = arch1_ != 0;
    QByteArray data;
    if (!ReadThrough(doc.Files(), DayFilePath(folder, PointName(doc), one, year, month, day), one, data))
        return 0;
    DaySlots(data, one, values);
    return 1;
}

ArchiveDayReader Tav_Rekord::DayReader(RunTimeServices& doc, const QString& folder) const
{
    if (folder.isEmpty())
        return [](int32_t*, int, int, int) { return false; };
    // Fixed now: the name and kind may change on the window thread while a worker reads.
    // On the worker, inside a report's job, the values handed over before that job are read.
    return [folder, name = PointName(doc), one = arch1_ != 0, worker = doc.Files()](int32_t* values, int year,
                                                                                   int month, int day) {
        // The reader holds no pointer to this record and can outlive it, but the worker it
        // captured must still exist when it is called.
        QByteArray data;
        if (!values || !ReadThrough(worker, DayFilePath(folder, name, one, year, month, day), one, data))
            return false;
        DaySlots(data, one, values);
        return true;
    };
}

// Takes one value per slot without gaps: for the quarter kind 13:45 is read from values[55],
// whereas ReadDay delivers it in values[825].
int Tav_Rekord::WriteDay(RunTimeServices& doc, const QString& folder, const int32_t* values, int year, int month,
                         int day)
{
    if (!values || folder.isEmpty())
        return 0;
    const bool one = arch1_ != 0;
    DayFileWrite w;
    w.folder = folder;
    w.path = DayFilePath(folder, PointName(doc), one, year, month, day);
    w.encoded = QFile::encodeName(w.path);
    w.arch1 = one;
    w.year = year;
    w.month = month;
    w.day = day;
    ArchDayHeader header;
    // The stamp is the project's time at the moment of writing, not a time within the day being
    // written.
    header.time = uint32_t(uint64_t(doc.ProjectTime()));
    header.point = point_;
    header.displayFormat = doc.Project().Values().GetFormat(point_);
    // The day goes to a temporary file that replaces the old one only once it is whole.
    w.whole = PackDayFile(header, values, ArchDaySlots(one));
    std::vector<DayFileWrite> writes;
    writes.push_back(std::move(w));
    return DayFileWrite::HandOver(doc, reports_, std::move(writes));
}

bool Tav_Rekord::ReadDay(const QString& folder, int32_t* values, int year, int month, int day)
{
    return services_ && ReadDay(*services_, folder, values, year, month, day) != 0;
}

void Tav_Rekord::WriteDay(const QString& folder, const int32_t* values, int year, int month, int day)
{
    // The result of the write is dropped here; callers who need it use the form that takes the
    // services.
    if (services_)
        WriteDay(*services_, folder, values, year, month, day);
}

// ---- buffers ----

void Tav_Rekord::CopyBuffer(int selector, int32_t* out) const
{
    // For a ring, out needs kArchRing cells; for the quarter table it needs one more than
    // kArchSlots15. An unknown selector leaves it untouched.
    if (!out)
        return;
    const std::array<int32_t, kArchRing>* ring = nullptr;
    int32_t pos = 0;
    switch (selector) {
    case 0: ring = &seconds_; pos = secondsPos_; break;
    case 1: ring = &tenSeconds_; pos = tenSecondsPos_; break;
    case 2: ring = &minutes_; pos = minutesPos_; break;
    case 3:
        for (int k = 0; k < kArchSlots15; ++k)
            out[k] = dayTable_[size_t(k)];
        // The extra cell repeats slot 0, so the copy runs from midnight to midnight; the table's
        // own last cell is not used.
        out[kArchSlots15] = dayTable_[0];
        return;
    default:
        return;
    }
    for (int i = 0; i < kArchRing; ++i)
        out[i] = (*ring)[size_t((pos + i) % kArchRing)];
}

// Changes the table in memory only and writes no file. A time outside the day is ignored.
void Tav_Rekord::SetQuarterValue(int hour, int minute, int32_t value)
{
    const int slot = SlotOf(false, hour, minute);
    if (slot >= 0)
        dayTable_[size_t(slot)] = value;
}

std::unique_ptr<ArchBlok> Tav_Rekord::ExportBuffers() const
{
    std::unique_ptr<ArchBlok> block(new (std::nothrow) ArchBlok {});
    if (!block)
        return nullptr;
    ArchBlok& b = *block;
    // Words 3 to 5 hold the positions, then come the three rings and the quarter table. Words 0 to
    // 2 stay zero here. ImportBuffers relies on the same layout, so both must change together.
    b[3] = secondsPos_;
    b[4] = tenSecondsPos_;
    b[5] = minutesPos_;
    std::copy(seconds_.begin(), seconds_.end(), b.begin() + 6);
    std::copy(tenSeconds_.begin(), tenSeconds_.end(), b.begin() + 6 + kArchRing);
    std::copy(minutes_.begin(), minutes_.end(), b.begin() + 6 + 2 * kArchRing);
    std::copy(dayTable_.begin(), dayTable_.end(), b.begin() + 6 + 3 * kArchRing);
    return block;
}

bool Tav_Rekord::ExportBuffers(ArchBlok& block)
{
    std::unique_ptr<ArchBlok> b = ExportBuffers();
    if (!b)
        return false;
    // Copying starts at word 3 so that the caller's first three words survive.
    std::copy(b->begin() + 3, b->end(), block.begin() + 3);
    return true;
}

bool Tav_Rekord::ImportBuffers(const ArchBlok& block)
{
    // All three positions are checked before anything is changed, so a refused block leaves the
    // record intact. An unchecked one would later index outside its ring.
    for (int w = 3; w <= 5; ++w)
        if (block[size_t(w)] < 0 || block[size_t(w)] >= kArchRing)
            return false;
    secondsPos_ = block[3];
    tenSecondsPos_ = block[4];
    minutesPos_ = block[5];
    std::copy(block.begin() + 6, block.begin() + 6 + kArchRing, seconds_.begin());
    std::copy(block.begin() + 6 + kArchRing, block.begin() + 6 + 2 * kArchRing, tenSeconds_.begin());
    std::copy(block.begin() + 6 + 2 * kArchRing, block.begin() + 6 + 3 * kArchRing, minutes_.begin());
    std::copy(block.begin() + 6 + 3 * kArchRing, block.end(), dayTable_.begin());
    return true;
}

bool Tav_Rekord::ImportBuffers(const QByteArray& bytes)
{
    // Only the exact length is accepted, because the loop below reads every word of the block.
    if (bytes.size() != kArchBlokBytes)
        return false;
    ArchBlok block {};
    const auto* p = reinterpret_cast<const uchar*>(bytes.constData());
    for (int i = 0; i < kArchBlokWords; ++i)
        block[size_t(i)] = qFromLittleEndian<int32_t>(p + 4 * i);
    return ImportBuffers(block);
}

QByteArray Tav_Rekord::ExportBlockBytes() const
{
    std::unique_ptr<ArchBlok> block = ExportBuffers();
    if (!block)
        return QByteArray();
    QByteArray out(kArchBlokBytes, Qt::Uninitialized);
    auto* p = reinterpret_cast<uchar*>(out.data());
    // The fixed byte order makes the bytes the same on every machine; ImportBuffers reads them
    // back the same way.
    for (int i = 0; i < kArchBlokWords; ++i)
        qToLittleEndian<int32_t>((*block)[size_t(i)], p + 4 * i);
    return out;
}

// ---- section file ----

int Tav_Rekord::Load(Archive& ar)
{
    arch15_ = ar.ReadInt32();
    arch1_ = ar.ReadInt32();
    point_ = ar.ReadInt32();
    lockAddr_ = ar.ReadInt32();
    // The version tells which fields follow. Fields that an older file lacks keep the values the
    // record already has: version 1, for example, leaves valueType_, id_ and label_ alone.
    const int32_t version = ar.ReadInt32();
    if (version >= 1) {
        csvFolders_ = ar.ReadInt32();
        csvOn_ = ar.ReadInt32();
    }
    if (version >= 2) {
        valueType_ = ar.ReadInt32();
        id_ = ar.ReadInt32();
    }
    if (version >= 3)
        label_ = ar.ReadLine();
    // Takes up the closing word that Save writes as 0, so the archive stands at the start of the
    // next item.
    ar.ReadInt32();
    ClearBuffers();
    netArchive_ = 0;
    netFetchDone_ = 0;
    nextFetch_ = 0;
    return 1;
}

int Tav_Rekord::Save(Archive& ar)
{
    ar.WriteInt32(arch15_);
    ar.WriteInt32(arch1_);
    ar.WriteInt32(point_);
    ar.WriteInt32(lockAddr_);
    // The version written must match the fields after it. A new field needs a higher number, a
    // place before the closing word and its own branch in Load.
    ar.WriteInt32(3);
    ar.WriteInt32(csvFolders_);
    ar.WriteInt32(csvOn_);
    ar.WriteInt32(valueType_);
    ar.WriteInt32(id_);
    ar.WriteLine(label_);
    ar.WriteInt32(0);
    return 1;
}

// ---- files and formats ----

QString Tav_Rekord::SafeFileName(const QString& pointName)
{
    QString name = pointName.left(kMaxNameChars);
    for (QChar& c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = QLatin1Char('_');
    }
    // "." and ".." (or any name of dots only) would name a folder, not a file.
    bool dotsOnly = true;
    for (QChar c : name)
        dotsOnly = dotsOnly && c == QLatin1Char('.');
    // An empty name also counts as dots only, since the loop never runs, and becomes "_"; ".."
    // becomes "__".
    if (dotsOnly)
        name.fill(QLatin1Char('_'), std::max<qsizetype>(1, name.size()));
    return name;
}

// Month and day are written without leading zeros, for example ROK_2024/MSC_3/DZN_7. Readers and
// writers both build their paths here, so a change would cut off existing files.
QString Tav_Rekord::DayFilePath(const QString& folder, const QString& pointName, bool arch1, int year, int month,
                                int day)
{
    return folder + QStringLiteral("/ROK_%1/MSC_%2/DZN_%3/").arg(year).arg(month).arg(day) + SafeFileName(pointName)
        + (arch1 ? QStringLiteral(".m1") : QStringLiteral(".m15"));
}

QString Tav_Rekord::CsvFilePath(const QString& folder, const QString& pointName, int32_t csvFolders, int year,
                                int month, int day)
{
    // The CSV tree stands beside the archive folder, not inside it. With csvFolders 0 each day has
    // its own folder; otherwise a month's lines share one file.
    QString path = DayFileWrite::ParentFolder(folder) + QStringLiteral("/CSV/ROK_%1/MSC_%2").arg(year).arg(month);
    if (csvFolders == 0)
        path += QStringLiteral("/DZN_%1").arg(day);
    return path + QLatin1Char('/') + SafeFileName(pointName) + QStringLiteral(".csv");
}

QByteArray Tav_Rekord::CsvLine(int32_t value, int displayFormat, int year, int month, int day, int hour, int minute,
                               int second)
{
    QString text = FormatValue(value, displayFormat);
    // The decimal point becomes a comma, so 12.5 at 13:45 gives "2024-03-07;13:45:00;12,5;" and a
    // line end.
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        text[dot] = QLatin1Char(',');
    QByteArray line = QString::asprintf("%04d-%02d-%02d;%02d:%02d:%02d;", year, month, day, hour, minute, second)
                          .toLatin1();
    line += text.toLatin1();
    line += ";\r\n";
    return line;
}

void Tav_Rekord::ParseDayFile(const QByteArray& bytes, int slotCount, ArchDayHeader& header,
                              std::vector<int32_t>& cells)
{
    // Header fields that the data does not reach keep the caller's values, and cells always gets
    // slotCount entries, so a slot below that count can be indexed even for an empty file.
    const auto* p = reinterpret_cast<const uchar*>(bytes.constData());
    const qsizetype words = bytes.size() / 4;
    if (words > 0)
        header.format = qFromLittleEndian<int32_t>(p);
    if (words > 1)
        header.time = qFromLittleEndian<uint32_t>(p + 4);
    if (words > 2)
        header.point = qFromLittleEndian<int32_t>(p + 8);
    if (words > 3)
        header.displayFormat = qFromLittleEndian<int32_t>(p + 12);
    cells.assign(size_t(std::max(0, slotCount)), BRAK_WARTOSCI);
    for (qsizetype k = 0; k < slotCount && kArchDayHeaderWords + k < words; ++k)
        cells[size_t(k)] = qFromLittleEndian<int32_t>(p + 4 * (kArchDayHeaderWords + k));
}

QByteArray Tav_Rekord::PackDayFile(const ArchDayHeader& header, const int32_t* cells, int slotCount)
{
    // The buffer starts uninitialized, so each word must be written below; cells must hold at
    // least slotCount values.
    QByteArray out(4 * (kArchDayHeaderWords + slotCount), Qt::Uninitialized);
    auto* p = reinterpret_cast<uchar*>(out.data());
    qToLittleEndian<int32_t>(header.format, p);
    qToLittleEndian<uint32_t>(header.time, p + 4);
    qToLittleEndian<int32_t>(header.point, p + 8);
    qToLittleEndian<int32_t>(header.displayFormat, p + 12);
    for (int k = 0; k < slotCount; ++k)
        qToLittleEndian<int32_t>(cells[k], p + 4 * (kArchDayHeaderWords + k));
    return out;
}

int64_t Tav_Rekord::LocalTime(int year, int month, int day, int hour, int minute, int second)
{
    const QDate first(year, 1, 1);
    if (!first.isValid())
        return 0;
    // Counting from 1 January lets large values roll over: month 13 is January of the next year
    // and 31 April is 1 May.
    const QDate date = first.addMonths(month - 1).addDays(day - 1);
    const QTime time(hour, minute, second);
    if (time.isValid()) {
        const QDateTime local(date, time, Qt::LocalTime);
        if (local.isValid())
            return local.toSecsSinceEpoch();
    }
    const QDateTime midnight(date, QTime(0, 0), Qt::LocalTime);
    if (!midnight.isValid())
        return 0;
    // Reached when the clock time is not valid by itself. Hour 24 is added to midnight as 86400
    // seconds, which on an ordinary day is the next midnight.
    return midnight.toSecsSinceEpoch() + int64_t(hour) * 3600 + int64_t(minute) * 60 + second;
}
