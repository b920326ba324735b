/*
 * Keeps the alarm definitions and groups in memory, reads and writes them as one file, and appends
 * alarm events to a text history. In run time Tick checks the definitions one after another; what
 * is reported meanwhile through MarkNew and AppendHistory is gathered, and after the loop the
 * lines are flushed and, if needed, a save is handed over. That save copies definitions in blocks,
 * so code that changes a definition must mark its block in touched_ or set allTouched_, or the
 * next file keeps the old state. Save writes the same format before it returns.
 */
#include "history/TpAlarmy.h"
#include "core/SectionCalls.h"
#include "core/Tav_String.h"
#include "history/Tav_Alarm.h"
#include "platform/AppendFile.h"
#include "platform/Archive.h"
#include "platform/Cp1250.h"
#include "platform/FileError.h"
#include "platform/FileWorker.h"
#include "platform/Paths.h"
#include "platform/Prompt.h"
#include <QApplication>
#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <memory>
#include <vector>

namespace {
const QString kFolder = QStringLiteral("ALARMY");
const QString kFile = QStringLiteral("alarmy.arc");
const QString kHistory = QStringLiteral("historia.alr");
const QString kCompressed = QStringLiteral("H0.alr");

// The folder lies beside the project file: for "C:/p/a.prj" the joined path is "C:/p/ALARMY".
QString FolderOf(const QString& projectPath)
{
    const QString project = Paths::FromStored(projectPath);
    return Paths::Resolve(Paths::Join(QFileInfo(project).path(), kFolder));
}

// The cast is not checked at run time, so it may be used only on elements of alarms_, which
// AddAlarm and Read fill with Tav_Alarm objects.
Tav_Alarm* AsAlarm(Tav_Element* e) { return static_cast<Tav_Alarm*>(e); }

}

// What "alarmy.arc" holds, copied out of the section: the file worker formats and writes it while
// the tick goes on changing the definitions. The definitions are copied in blocks, and a run-time
// save copies only the blocks whose definitions changed: the others it shares with the save before.
struct AlarmFileContents {
    struct Group {
        QString name;
        int32_t id;
        int32_t value;
    };
    // The unit of sharing between saves: one changed definition costs a copy of its 64 neighbours
    // at most, not of the whole list.
    static constexpr int kBlock = 64;
    using Block = std::vector<Tav_Alarm>;
    // The blocks are const and reference counted, so the window thread and the worker can hold the
    // same one without a lock. A block is never changed after Fill has put it here; a changed
    // definition gets a new block.
    std::vector<std::shared_ptr<const Block>> blocks;
    // Definitions in all blocks together. Fill compares it with the new count to decide whether
    // the old blocks still line up.
    int32_t count = 0;
    int32_t nextGroupId = 0;
    std::vector<Group> groups;

    // The order of the fields is the file format and must match TpAlarmy::Read step by step:
    // marker, version, count, definitions, next group id, group count, then name, id and value of
    // each group.
    void Write(Archive& ar) const
    {
        ar.WriteInt32(TpAlarmy::kMarker);
        ar.WriteInt32(TpAlarmy::kVersion);
        ar.WriteInt32(count);
        for (const std::shared_ptr<const Block>& block : blocks)
            for (const Tav_Alarm& alarm : *block)
                alarm.Save(ar);
        ar.WriteInt32(nextGroupId);
        ar.WriteInt32(int32_t(groups.size()));
        for (const Group& g : groups) {
            ar.WriteLine(g.name);
            ar.WriteInt32(g.id);
            ar.WriteInt32(g.value);
        }
    }

    QByteArray Bytes() const
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        Archive ar(&buffer, Archive::Store);
        Write(ar);
        return bytes;
    }
};

namespace {
// Copies the section into `c`: of the blocks that `before` holds for as many definitions, those
// that `touched` does not name are taken over as they are (`before` null: every block copied).
void Fill(AlarmFileContents& c, const ElementList* alarms, int32_t nextGroupId, const ElementList* groups,
          const AlarmFileContents* before, const std::vector<bool>& touched)
{
    // The group id counter and the groups are copied anew for every save, so a change to a group
    // needs no touched mark.
    c.nextGroupId = nextGroupId;
    c.count = alarms ? alarms->Count() : 0;
    // Blocks are matched by position alone. With an equal count both lists split into the same
    // blocks, so before->blocks[b] exists below; with another count nothing is shared.
    if (before && before->count != c.count)
        before = nullptr;
    if (alarms) {
        ElementList::Iterator it = alarms->begin();
        // 130 definitions give blocks of 64, 64 and 2, starting at 0, 64 and 128.
        for (int32_t from = 0, b = 0; from < c.count; from += AlarmFileContents::kBlock, ++b) {
            const int32_t size = std::min<int32_t>(AlarmFileContents::kBlock, c.count - from);
            // touched_ grows only as far as the highest block marked so far, so a block beyond its
            // end counts as unchanged.
            if (before && !(size_t(b) < touched.size() && touched[size_t(b)])) {
                c.blocks.push_back(before->blocks[size_t(b)]);
                // The iterator must pass the shared definitions too, or the next copied block
                // would start with the wrong ones.
                for (int32_t k = 0; k < size; ++k)
                    ++it;
                continue;
            }
            auto block = std::make_shared<AlarmFileContents::Block>();
            block->reserve(size_t(size));
            for (int32_t k = 0; k < size; ++k, ++it)
                block->push_back(*AsAlarm(*it));
            c.blocks.push_back(std::move(block));
        }
    }
    if (groups)
        for (Tav_Element* e : *groups) {
            auto* g = static_cast<Tav_String*>(e);
            c.groups.push_back({ g->GetText(), g->GetId(), g->GetValue() });
        }
}

// A full copy that shares nothing, so it needs no touched marks and leaves them as they are for
// the next run-time save.
AlarmFileContents ContentsOf(const ElementList* alarms, int32_t nextGroupId, const ElementList* groups)
{
    AlarmFileContents c;
    Fill(c, alarms, nextGroupId, groups, nullptr, {});
    return c;
}
}

// The clock and the beep are ready for use from the start; SetClock and SetBeep replace them.
TpAlarmy::TpAlarmy(RunTimeServices& services, ScreenControl& screens)
    : services_(services), screens_(screens), clock_([] { return QDateTime::currentSecsSinceEpoch(); }),
      beep_([] { QApplication::beep(); })
{
    (void)screens_;
}

TpAlarmy::~TpAlarmy() = default;

void TpAlarmy::Reset()
{
    SectionCalls::Record("alarms.Reset");
    // A new list may happen to have as many definitions as the last saved one and would pass the
    // count test in Fill. This keeps the old blocks out of its file.
    allTouched_ = true;
    if (alarms_)
        alarms_->Clear();
    if (groups_)
        groups_->Clear();
    nextGroupId_ = 0;
    // The folder, the clipboard and the time of the last tick are not touched here.
    newAlarm_ = 0;
    unseen_ = 0;
    anyUnacknowledged_ = 0;
    saveNeeded_ = 0;
    damaged_.Clear();
    activeCount_ = -1;
}

void TpAlarmy::Load(const QString& projectPath)
{
    SectionCalls::Record("alarms.Load");
    folder_ = FolderOf(projectPath);
    // The cached names belong to the old folder, so the next run-time write must look at the new
    // one.
    ForgetFolder();
    allTouched_ = true;
    if (!alarms_)
        alarms_ = std::make_unique<ElementList>();
    alarms_->Clear();
    // A project never inherits another project's groups, whatever its file holds.
    if (groups_)
        groups_->Clear();
    nextGroupId_ = 0;
    fileVersion_ = 0;
    damaged_.Clear();
    activeCount_ = -1;
    QFile file(FilePath());
    // A project without the file is no error: the section stays empty and nothing is noted as
    // damaged.
    if (!file.open(QIODevice::ReadOnly))
        return;
    Archive ar(&file, Archive::Load);
    try {
        Read(ar);
    } catch (const FileError&) {
        // What was read before the damage stays; the file is kept, as the next save rewrites it.
        file.close();
        damaged_.Note(FilePath(), QStringLiteral("Liczba wczytanych alarmów: %1.").arg(alarms_->Count()));
    }
}

// Adds to alarms_ without clearing it, so a caller that wants only the file's definitions empties
// the list first, as Load does. FileError passes through to the caller.
void TpAlarmy::Read(Archive& ar)
{
    int32_t first = ar.ReadInt32();
    int32_t version = 0;
    int32_t count = first;
    // A file without the marker starts directly with the count: a first value of 12 means version
    // 0 and 12 definitions, while -100000 means that version and count follow.
    if (first == kMarker) {
        version = ar.ReadInt32();
        count = ar.ReadInt32();
    }
    fileVersion_ = version;
    activeCount_ = -1;
    allTouched_ = true;
    if (!alarms_)
        alarms_ = std::make_unique<ElementList>();
    for (int32_t i = 0; i < count; ++i) {
        Tav_Alarm alarm;
        // The version must be set before Load.
        alarm.SetFileVersion(version);
        alarm.Load(ar);
        // Added one by one, so that the definitions read before a FileError remain in the list.
        alarms_->AddTail(new Tav_Alarm(alarm));
    }
    // Older files end after the definitions; reading on would run past their end.
    if (version < Tav_Alarm::kVersionGroups)
        return;
    const int32_t nextId = ar.ReadInt32();
    nextGroupId_ = nextId;
    const int32_t groups = ar.ReadInt32();
    if (groups <= 0)
        return;
    GetGroups().Clear();
    // Groups beyond the limit stay unread, which harms nothing because they are the last part of
    // the file.
    const int32_t toRead = groups < kMaxGroups ? groups : kMaxGroups;
    for (int32_t i = 0; i < toRead; ++i) {
        const QString name = ar.ReadLine();
        const int32_t id = ar.ReadInt32();
        const int32_t value = ar.ReadInt32();
        auto* group = new Tav_String(value, name);
        group->SetId(id);
        groups_->AddTail(group);
        // Ids handed out later never meet one that a damaged file carries.
        if (id >= nextGroupId_ && id < INT32_MAX)
            nextGroupId_ = id + 1;
    }
}

void TpAlarmy::Write(Archive& ar) const { ContentsOf(alarms_.get(), nextGroupId_, groups_.get()).Write(ar); }

// Copies and formats the whole section on the calling thread, unlike the tick's save.
QByteArray TpAlarmy::Snapshot() const { return ContentsOf(alarms_.get(), nextGroupId_, groups_.get()).Bytes(); }

void TpAlarmy::SetPath(const QString& projectPath)
{
    SectionCalls::Record("alarms.SetPath");
    folder_ = FolderOf(projectPath);
    ForgetFolder();
}

// An empty result means that no project folder is set yet.
QString TpAlarmy::FilePath() const { return folder_.isEmpty() ? QString() : Paths::Resolve(Paths::Join(folder_, kFile)); }
QString TpAlarmy::HistoryPath() const
{
    return folder_.isEmpty() ? QString() : Paths::Resolve(Paths::Join(folder_, kHistory));
}
QString TpAlarmy::CompressedPath() const
{
    return folder_.isEmpty() ? QString() : Paths::Resolve(Paths::Join(folder_, kCompressed));
}

// Inside a tick a box would stop the checks and let the timer run on, so the text goes to report_
// there.
void TpAlarmy::Tell(const QString& text, bool inTick)
{
    if (inTick) {
        if (report_)
            report_(text);
        return;
    }
    Prompt::Show(text);
}

bool TpAlarmy::MakeFolder(bool inTick)
{
    if (folder_.isEmpty())
        return false;
    // The folder may have been made since under another letter case, so the path is resolved again
    // before it is used.
    folder_ = Paths::Resolve(folder_);
    if (Paths::MakeFolder(folder_))
        return true;
    Tell(QStringLiteral("Nie mogę utworzyć katalogu: ") + folder_, inTick);
    return false;
}

// Call it before using names_: on true names_ describes folder_. A failure is not remembered, so
// the next write tries again.
bool TpAlarmy::FolderForWrites(bool inTick)
{
    const int64_t t = clock_ ? clock_() : 0;
    // Rounds down also before 1970, where plain division would round towards zero: t = -1 gives
    // -(86400 / 86400) = -1, not 0, so the day before the epoch is not taken for the day after it.
    const int64_t day = t >= 0 ? t / 86400 : -((-t + 86399) / 86400);
    if (day == namesDay_ && names_.IsUsed() && names_.Folder() == folder_)
        return true;
    if (!MakeFolder(inTick))
        return false;
    // Taken after MakeFolder, which may have changed folder_ to its resolved form.
    names_.Use(folder_);
    namesDay_ = day;
    return true;
}

void TpAlarmy::ForgetFolder()
{
    names_.Clear();
    // No clock value divided by 86400 gives this day, so the next FolderForWrites cannot take the
    // short way.
    namesDay_ = INT64_MIN;
}

int TpAlarmy::Save()
{
    SectionCalls::Record("alarms.Save");
    return SaveFile(inTick_);
}

bool TpAlarmy::MayWriteFile(const QString& path, bool inTick)
{
    if (damaged_.MayWrite(path))
        return true;
    // Only a tick reports here; a caller of Save gets 0 and can ask SaveFailure. Both texts go
    // into one arg call, so a "%2" inside the path is not replaced.
    if (inTick)
        services_.WriteOutcome(path, false, QStringLiteral("Nie zapisano pliku alarmów %1: nie mogę zapisać kopii pliku: %2")
                                                .arg(path, damaged_.CopyOf(path)));
    return false;
}

// Writes on the calling thread and leaves saveNeeded_, saved_ and the touched marks alone, so a
// later run-time save still compares with its own predecessor.
int TpAlarmy::SaveFile(bool inTick)
{
    if (!MakeFolder(inTick) || !MayWriteFile(FilePath(), inTick))
        return 0;
    fileVersion_ = kVersion;
    const bool written = Paths::WriteAtomically(FilePath(), [this](QIODevice& device) {
        Archive ar(&device, Archive::Store);
        try {
            Write(ar);
        } catch (const FileError&) {
            // False tells WriteAtomically that the content is incomplete; an exception must not
            // leave through it.
            return false;
        }
        return true;
    });
    if (!written)
        return 0;
    // Only after a successful write: until then the damaged file is still the one on disk.
    damaged_.Written(FilePath());
    return 1;
}

// The order matters: checks first, then the history they produced, then the save of the states
// they changed.
void TpAlarmy::Tick()
{
    // A box opened meanwhile (by another section) lets ticks run: they must not come in here.
    if (inTick_)
        return;
    SectionCalls::Record("alarms.Tick");
    const int64_t t = clock_();
    // The timer may fire more than once in a second; the definitions are checked once for each
    // clock value.
    if (t == lastTick_)
        return;
    lastTick_ = t;
    if (!HasAlarms())
        return;
    inTick_ = true;
    // Worked out anew on each pass, so an acknowledgement made between ticks shows in it and stops
    // the beep at the next one.
    anyUnacknowledged_ = 0;
    int32_t active = 0;
    // Counts along with the loop, so that MarkNew can tell which block the definition under check
    // lies in.
    checking_ = 0;
    for (Tav_Element* e : *alarms_) {
        Tav_Alarm* alarm = AsAlarm(e);
        alarm->Check(this);
        if (alarm->IsUnacknowledged())
            anyUnacknowledged_ = 1;
        if (alarm->IsActive())
            ++active;
        ++checking_;
    }
    // From here on MarkNew no longer knows which definition is meant and marks them all.
    checking_ = -1;
    // The status bar asks every tick: it gets this count, not a walk over every definition.
    activeCount_ = active;
    if (anyUnacknowledged_ && beep_)
        beep_();
    FlushHistory();
    // On false the flag stays set and the next tick tries again.
    if (saveNeeded_ && SaveInBackground())
        saveNeeded_ = 0;
    inTick_ = false;
}

bool TpAlarmy::SaveInBackground()
{
    if (!FolderForWrites(true))
        return true;
    const QString path = names_.Path(kFile);
    // A damaged file whose copy cannot be made waits, and the next tick tries the copy again.
    if (!MayWriteFile(path, true))
        return false;
    fileVersion_ = kVersion;
    // The worker may create the file after names_ was filled, so its name is entered by hand.
    names_.Add(QFileInfo(path).fileName());
    // The tick copies the definitions as they stand (formatting 2048 of them would hold it), and
    // only those in blocks that changed since the save before; the worker makes the bytes and
    // writes the file whole.
    auto copy = std::make_shared<AlarmFileContents>();
    // Without allTouched_ the last save serves as the source of unchanged blocks. On the first
    // save saved_ is null and everything is copied.
    Fill(*copy, alarms_.get(), nextGroupId_, groups_.get(), allTouched_ ? nullptr : saved_.get(), touched_);
    // Cleared only after the copy is complete; marks set from now on belong to the next save.
    touched_.assign(touched_.size(), false);
    allTouched_ = false;
    std::shared_ptr<const AlarmFileContents> contents = copy;
    saved_ = contents;
    // The job holds the path and the contents by value and reads no member of the section, which
    // goes on changing while the worker writes.
    services_.WriteFile(path, [path, contents] {
        QByteArray bytes;
        try {
            bytes = contents->Bytes();
        } catch (const FileError&) {
            return false;
        }
        return FolderNames::WriteMakingFolder(path, [&] { return Paths::WriteAtomically(path, bytes); });
    }, {}, [this, path](bool ok) {
        if (ok)
            damaged_.Written(path);
    });
    return true;
}

// Only this lowers the flag: a successful write in between does not, so a file that fails on and
// off brings one message in a run.
void TpAlarmy::OnRunStart() { historyFailureTold_ = false; }

// Encodes at once and adds the line feed, so the line comes without one. Outside a tick it is
// handed over immediately.
void TpAlarmy::AppendHistory(const QString& line)
{
    // The tick's lines go to the file together, once the tick is through its definitions.
    historyLines_ += Cp1250::Encode(line) + '\n';
    if (!inTick_)
        FlushHistory();
}

namespace {

// Lines appended to "historia.alr" by the file worker; a reader before them sees them laid over.
class HistoryAppend final : public FileWorker::Work {
public:
    HistoryAppend(QString path, QByteArray lines) : path_(std::move(path)), lines_(std::move(lines)) {}
    int Pieces() const override { return 1; }
    QString Path(int) const override { return path_; }
    bool Make(int) override
    {
        // The folder can disappear after the day's check, so the write is wrapped in a call that
        // can make it again.
        return FolderNames::WriteMakingFolder(path_, [this] { return AppendFile::Append(path_, lines_); });
    }
    bool CanOverlay(int) const override { return true; }
    void Overlay(int, QByteArray& bytes, bool& exists) const override
    {
        // Must give the same bytes as Append does on disk, or a reader would see other text before
        // the write than after it.
        AppendFile::Lay(bytes, lines_);
        // The append creates a missing file, so a reader ahead of it must already see one.
        exists = true;
    }

private:
    const QString path_;
    const QByteArray lines_;
};

}   // namespace

void TpAlarmy::FlushHistory()
{
    if (historyLines_.isEmpty())
        return;
    QByteArray lines;
    // Emptied before anything that can open a box, so a flush entered from there does not write
    // the same lines again.
    lines.swap(historyLines_);
    if (!FolderForWrites(inTick_))
        return;
    const QString path = names_.Path(kHistory);
    names_.Add(QFileInfo(path).fileName());
    const QString text = QStringLiteral("Nie mogę zapisać historii alarmów: ") + path;
    auto work = std::make_shared<HistoryAppend>(path, std::move(lines));
    FileWorker* worker = services_.Files();
    if (!worker) {
        // Without a worker the append is done here, and the message follows the present state: a
        // box outside a tick, the report inside one.
        HistoryWritten(path, work->Make(0), text, inTick_);
        return;
    }
    // The result comes back outside any tick: the box goes the way of the tick's messages.
    worker->Post(work, [this, path, text](bool ok) { HistoryWritten(path, ok, text, true); });
}

void TpAlarmy::HistoryWritten(const QString& path, bool ok, const QString& text, bool asTick)
{
    // One journal line while the file keeps failing, not one per lost line.
    services_.WriteOutcome(path, ok, text);
    if (ok || historyFailureTold_)
        return;
    historyFailureTold_ = true;
    Tell(text, asTick);
}

// Gathered lines are handed over first, so a reader also sees events not yet written.
bool TpAlarmy::ReadHistory(QByteArray& bytes)
{
    FlushHistory();
    const QString path = HistoryPath();
    if (path.isEmpty())
        return false;
    const auto read = [&path](QByteArray& out) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        out = file.readAll();
        return true;
    };
    FileWorker* worker = services_.Files();
    // The read goes through the worker so that its waiting appends can be laid over the file's
    // bytes; without one the file is already up to date.
    return worker ? worker->Read(path, read, bytes) : read(bytes);
}

void TpAlarmy::MarkNew()
{
    newAlarm_ = 1;
    unseen_ = 1;
    saveNeeded_ = 1;
    // The definition being checked goes into the next run-time save; any other change, all of them.
    if (checking_ < 0) {
        allTouched_ = true;
        return;
    }
    // Definition 130 lies in block 130 / 64 = 2, so touched_ grows to three entries and the last
    // is set.
    const size_t block = size_t(checking_ / AlarmFileContents::kBlock);
    if (touched_.size() <= block)
        touched_.resize(block + 1, false);
    touched_[block] = true;
}

bool TpAlarmy::HasNews() const { return newAlarm_ != 0 || (unseen_ != 0 && saveNeeded_ == 0); }

// saveNeeded_ stays: news that has been seen must still reach the file.
void TpAlarmy::ClearNews()
{
    newAlarm_ = 0;
    unseen_ = 0;
}

// -1 marks the count as stale. It is then taken once and kept, so repeated calls between changes
// do not walk the list.
int32_t TpAlarmy::CountActive() const
{
    if (activeCount_ >= 0)
        return activeCount_;
    int32_t n = 0;
    if (alarms_)
        for (Tav_Element* e : *alarms_)
            if (AsAlarm(e)->IsActive())
                ++n;
    activeCount_ = n;
    return n;
}

// Changes made on the definition directly would not be marked for saving. Its index is not known
// here, so every block is copied next time.
bool TpAlarmy::Acknowledge(Tav_Alarm& alarm)
{
    if (!alarm.Acknowledge())
        return false;
    saveNeeded_ = 1;
    allTouched_ = true;
    return true;
}

// Goes through Acknowledge, so a save is asked for only when at least one definition was waiting.
void TpAlarmy::AcknowledgeAll()
{
    if (alarms_)
        for (Tav_Element* e : *alarms_)
            Acknowledge(*AsAlarm(e));
}

void TpAlarmy::ResetStates()
{
    activeCount_ = -1;
    allTouched_ = true;
    if (alarms_)
        for (Tav_Element* e : *alarms_)
            AsAlarm(e)->ResetState();
}

// The archive is written before the history is replaced: a failure in between leaves the lines in
// both files instead of in neither.
bool TpAlarmy::CompressHistory(QString& error)
{
    // The history starts anew: the lines on their way go in first (and so to "H0.alr").
    FlushHistory();
    const QString history = HistoryPath();
    // The file is read directly below, not through the worker, so the appends posted for it must
    // be finished first.
    if (FileWorker* worker = services_.Files(); worker && !history.isEmpty())
        worker->WaitFor(history);
    QFile in(history);
    if (history.isEmpty() || !in.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("Nie mogę otworzyć pliku: ") + history;
        return false;
    }
    const QByteArray read = in.readAll();
    // readAll gives what it got even after an error; going on would replace the history with part
    // of it archived.
    if (in.error() != QFileDevice::NoError) {
        error = QStringLiteral("Nie mogę odczytać pliku: ") + history;
        return false;
    }
    in.close();
    // Every line as text followed by a line feed, the last one too: the CR LF that ends the
    // history's first line after a compression is not part of its text.
    QByteArray bytes;
    // The result is at most one byte longer, when the last line has no line feed.
    bytes.reserve(read.size() + 1);
    for (qsizetype from = 0; from < read.size();) {
        qsizetype end = read.indexOf('\n', from);
        if (end < 0)
            end = read.size();
        qsizetype textEnd = end;
        // "a\r\nb" becomes "a\nb\n". The lower bound keeps an empty line from reaching back into
        // the line before it.
        while (textEnd > from && read.at(textEnd - 1) == '\r')
            --textEnd;
        bytes.append(read.constData() + from, textEnd - from);
        bytes += '\n';
        from = end + 1;
    }
    if (!AppendFile::Append(CompressedPath(), bytes)) {
        error = QStringLiteral("Nie mogę zapisać pliku: ") + CompressedPath();
        return false;
    }
    // The new history holds just this line, with the time taken from the project's clock rather
    // than from clock_.
    QString line = QStringLiteral("I    ");
    Tav_Alarm::AppendTimeStamp(line, ProjectTime());
    line += QStringLiteral(" Kompresja historii alarmów\r\n");
    if (!Paths::WriteAtomically(history, Cp1250::Encode(line))) {
        error = QStringLiteral("Nie mogę zapisać pliku: ") + history +
                QStringLiteral("\nHistoria została dopisana do pliku ") + CompressedPath();
        return false;
    }
    return true;
}

// The list gets its own copy, so the caller keeps the object passed in. The new definition changes
// the count and may be active, hence both marks.
int TpAlarmy::AddAlarm(const Tav_Alarm& alarm)
{
    if (!alarms_)
        alarms_ = std::make_unique<ElementList>();
    alarms_->AddTail(new Tav_Alarm(alarm));
    activeCount_ = -1;
    allTouched_ = true;
    return 1;
}

// Creates the list on first use. The const methods test groups_ themselves, because they must not
// create it.
ElementList& TpAlarmy::GetGroups()
{
    if (!groups_)
        groups_ = std::make_unique<ElementList>();
    return *groups_;
}

int TpAlarmy::GetGroupCount() const { return groups_ ? groups_->Count() : 0; }

// The pointer is borrowed from the list and is valid until that group is deleted or the list is
// cleared.
Tav_String* TpAlarmy::GroupById(int32_t id) const
{
    if (groups_)
        for (Tav_Element* e : *groups_)
            if (e->GetId() == id)
                return static_cast<Tav_String*>(e);
    return nullptr;
}

// Gives the id of the new group, or of the one that already has this exact name, so adding a name
// twice makes no duplicate. -1 means that no group was added.
int32_t TpAlarmy::AddGroup(const QString& name)
{
    ElementList& groups = GetGroups();
    if (groups.Count() >= kMaxGroups)
        return -1;
    for (Tav_Element* e : groups)
        if (static_cast<Tav_String*>(e)->GetText() == name)
            return e->GetId();
    // The counter stops here, so the increment below cannot overflow and the highest id handed out
    // is INT32_MAX - 1.
    if (nextGroupId_ == INT32_MAX)
        return -1;
    auto* group = new Tav_String(0, name);
    group->SetId(nextGroupId_++);
    groups.AddTail(group);
    return group->GetId();
}

int32_t TpAlarmy::FindGroup(const QString& name) const
{
    if (groups_)
        for (Tav_Element* e : *groups_)
            if (static_cast<Tav_String*>(e)->GetText() == name)
                return e->GetId();
    return -1;
}

// An unknown id gives an empty string, which is how a definition looks whose group was deleted.
QString TpAlarmy::GetGroupName(int32_t id) const
{
    const Tav_String* g = GroupById(id);
    return g ? g->GetText() : QString();
}

bool TpAlarmy::RenameGroup(int32_t id, const QString& name)
{
    Tav_String* g = GroupById(id);
    if (!g)
        return false;
    g->SetText(name);
    return true;
}

bool TpAlarmy::DeleteGroup(int32_t id)
{
    Tav_String* g = GroupById(id);
    // A group found by GroupById proves that groups_ exists. The id counter is not lowered, so the
    // id is not handed out again.
    return g && groups_->Delete(g) >= 0;
}

// Takes ownership and drops the earlier content; null empties the clipboard.
void TpAlarmy::SetClipboard(std::unique_ptr<Tav_Alarm> alarm) { clipboard_ = std::move(alarm); }

// Each call makes a new copy, so one copied definition can be pasted repeatedly and edited without
// changing the clipboard. Null when it is empty.
std::unique_ptr<Tav_Alarm> TpAlarmy::GetClipboardCopy() const
{
    return clipboard_ ? std::make_unique<Tav_Alarm>(*clipboard_) : nullptr;
}
