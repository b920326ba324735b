#include "history/DayFileWrite.h"
#include "core/SectionRoles.h"
#include "history/Tav_Rekord.h"
#include "platform/AppendFile.h"
#include "platform/FileWorker.h"
#include "platform/Paths.h"
#include <QFile>
#include <QStringList>
#include <QtEndian>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kNoFolder = QStringLiteral("Nie mogę utworzyć katalogu: ");
const QString kNoFile = QStringLiteral("Nie mogę utworzyć pliku: ");
const QString kNotWritten = QStringLiteral("Nie mogę zapisać pliku: ");

QByteArray FileName(const QString& path) { return QFile::encodeName(path); }

bool WriteAll(int fd, const char* data, size_t size, off_t offset)
{
    while (size > 0) {
        const ssize_t n = ::pwrite(fd, data, size, offset);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = ENOSPC;
            return false;
        }
        data += n;
        size -= size_t(n);
        offset += n;
    }
    return true;
}

// Writes the whole of `bytes` into a temporary file beside `path` (Paths::TemporaryFor) and renames
// it over `path`, so a reader (or a kill) sees the old file or the new one, never a part. 0, or the
// errno of the first failure; a failure removes the temporary file and leaves `path` as it was. No
// fsync: the day files' in-place updates have none either, and the first value of a day creates
// 1024 of them.
int ReplaceWhole(const QByteArray& path, const QByteArray& bytes)
{
    QByteArray temp;
    int fd = -1;
    for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
        temp = Paths::TemporaryFor(path);
        fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            return errno;
    }
    if (fd < 0)
        return EEXIST;
    int err = WriteAll(fd, bytes.constData(), size_t(bytes.size()), 0) ? 0 : (errno ? errno : EIO);
    if (::close(fd) != 0 && err == 0)
        err = errno;
    if (err == 0 && ::rename(temp.constData(), path.constData()) != 0)
        err = errno;
    if (err != 0)
        ::unlink(temp.constData());
    return err;
}

// An existing folder is no error.
bool MakeFolder(const QString& path)
{
    const QByteArray name = FileName(path);
    if (::mkdir(name.constData(), 0777) == 0)
        return true;
    struct stat st {};
    return errno == EEXIST && ::stat(name.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Creates `root` and the folders below it one after another; gives the first folder that could
// not be made, or an empty text.
QString MakePath(const QString& root, const QStringList& parts)
{
    if (!MakeFolder(root))
        return root;
    QString path = root;
    for (const QString& part : parts) {
        path += QLatin1Char('/') + part;
        if (!MakeFolder(path))
            return path;
    }
    return QString();
}

QStringList DateFolders(int year, int month, int day, bool withDay)
{
    QStringList parts { QStringLiteral("ROK_%1").arg(year), QStringLiteral("MSC_%1").arg(month) };
    if (withDay)
        parts << QStringLiteral("DZN_%1").arg(day);
    return parts;
}

// Collects what each file came to.
struct Outcomes {
    std::vector<DayFileWrite::Outcome>& list;

    int Good(const QString& file)
    {
        list.push_back({ file, true, {}, {} });
        return 1;
    }
    int Bad(const QString& file, const QString& folder, const QString& text)
    {
        list.push_back({ file, false, folder, text });
        return 0;
    }
};

void AppendCsv(const DayFileWrite& w, Outcomes& out)
{
    const QString& csvPath = w.csvPath;
    // Read and write: the appender looks at the file's last byte.
    int fd = ::open(FileName(csvPath).constData(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (fd < 0) {
        const QString root = DayFileWrite::ParentFolder(w.folder) + QStringLiteral("/CSV");
        const QString failed = MakePath(root, DateFolders(w.year, w.month, w.day, w.csvDayFolders));
        if (!failed.isEmpty()) {
            out.Bad(csvPath, failed, kNoFolder + failed);
            return;
        }
        fd = ::open(FileName(csvPath).constData(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
        if (fd < 0) {
            out.Bad(csvPath, DayFileWrite::ParentFolder(csvPath), kNoFile + csvPath);
            return;
        }
    }
    // A line that does not go in whole goes not at all (a full disk).
    const bool appended = AppendFile::AppendLines(fd, w.csvLine);
    if (::close(fd) != 0 || !appended)
        out.Bad(csvPath, DayFileWrite::ParentFolder(csvPath), kNotWritten + csvPath);
    else
        out.Good(csvPath);
}

// The bytes into a temporary file that then replaces the day file, making the date folders when
// they are missing; a failure keeps the old file.
int PutWhole(const DayFileWrite& w, const QByteArray& bytes, Outcomes& out)
{
    int err = ReplaceWhole(w.encoded, bytes);
    // A missing date folder, or a file where one should be (MakePath names it).
    if (err == ENOENT || err == ENOTDIR) {
        const QString failed = MakePath(w.folder, DateFolders(w.year, w.month, w.day, true));
        if (!failed.isEmpty())
            return out.Bad(w.path, failed, kNoFolder + w.path);
        err = ReplaceWhole(w.encoded, bytes);
    }
    if (err == 0)
        return out.Good(w.path);
    // A full disk or a quota is a failed write; anything else a file that cannot be made.
    const bool full = err == ENOSPC || err == EDQUOT || err == EFBIG || err == EIO;
    return out.Bad(w.path, DayFileWrite::ParentFolder(w.path), (full ? kNotWritten : kNoFile) + w.path);
}

// The value and the time into a whole day file in place; a missing or short file is written whole.
int WriteSlot(const DayFileWrite& w, Outcomes& out)
{
    const int bytes = ArchDayFileBytes(w.arch1);
    // A whole file takes the value and the time in place, the slot first: 8 bytes, not the day.
    uchar word[4];
    const int fd = ::open(w.encoded.constData(), O_RDWR | O_CLOEXEC);
    const bool exists = fd >= 0;
    if (exists) {
        struct stat st {};
        if (::fstat(fd, &st) == 0 && st.st_size >= bytes) {
            qToLittleEndian<int32_t>(w.value, word);
            bool ok = WriteAll(fd, reinterpret_cast<const char*>(word), 4, off_t(4 * (kArchDayHeaderWords + w.slot)));
            qToLittleEndian<uint32_t>(w.time, word);
            ok = ok && WriteAll(fd, reinterpret_cast<const char*>(word), 4, 4);
            ok = ::close(fd) == 0 && ok;
            if (!ok)
                return out.Bad(w.path, DayFileWrite::ParentFolder(w.path), kNotWritten + w.path);
            return out.Good(w.path);
        }
        ::close(fd);
    } else if (errno != ENOENT && errno != ENOTDIR) {
        return out.Bad(w.path, DayFileWrite::ParentFolder(w.path), kNoFile + w.path);
    }

    // A new day file, or one cut short, is written whole and then put in place: what a short
    // file holds is kept, whatever it lacks reads as no value.
    QByteArray old;
    if (exists && !Tav_Rekord::ReadPrefix(w.path, bytes, old))
        return out.Bad(w.path, DayFileWrite::ParentFolder(w.path), kNoFile + w.path);
    ArchDayHeader header;
    header.point = w.point;
    header.displayFormat = w.displayFormat;
    std::vector<int32_t> cells;
    Tav_Rekord::ParseDayFile(old, ArchDaySlots(w.arch1), header, cells);
    header.time = w.time;
    cells[size_t(w.slot)] = w.value;
    return PutWhole(w, Tav_Rekord::PackDayFile(header, cells.data(), ArchDaySlots(w.arch1)), out);
}

}   // namespace

int DayFileWrite::Perform(std::vector<Outcome>& outcomes) const
{
    Outcomes out { outcomes };
    if (!csvPath.isEmpty())
        AppendCsv(*this, out);
    return whole.isEmpty() ? WriteSlot(*this, out) : PutWhole(*this, whole, out);
}

void DayFileWrite::Tell(RunTimeServices& doc, ArchiveReports* reports, const std::vector<Outcome>& outcomes)
{
    for (const Outcome& o : outcomes) {
        if (o.ok)
            doc.WriteOutcome(o.file, true);
        else if (reports)
            reports->Report(&doc, o.folder, o.text, o.file);
    }
}

void DayFileWrite::Overlay(QByteArray& bytes, bool& exists) const
{
    if (!whole.isEmpty()) {
        bytes = whole;
        exists = true;
        return;
    }
    const int size = ArchDayFileBytes(arch1);
    if (exists && bytes.size() >= size) {
        qToLittleEndian<int32_t>(value, bytes.data() + 4 * (kArchDayHeaderWords + slot));
        qToLittleEndian<uint32_t>(time, bytes.data() + 4);
        return;
    }
    // As WriteSlot makes a new or short file whole.
    ArchDayHeader header;
    header.point = point;
    header.displayFormat = displayFormat;
    std::vector<int32_t> cells;
    Tav_Rekord::ParseDayFile(exists ? bytes : QByteArray(), ArchDaySlots(arch1), header, cells);
    header.time = time;
    cells[size_t(slot)] = value;
    bytes = Tav_Rekord::PackDayFile(header, cells.data(), ArchDaySlots(arch1));
    exists = true;
}

namespace {

// The writes as the worker's pieces, one day file each (its CSV line with it): a reader of a day
// file sees the values still queued without waiting for the rest.
class DayFileWork final : public FileWorker::Work {
public:
    explicit DayFileWork(std::vector<DayFileWrite> writes) : writes_(std::move(writes)) {}
    int Pieces() const override { return int(writes_.size()); }
    QString Path(int i) const override { return writes_[size_t(i)].path; }
    bool Make(int i) override
    {
        last_ = writes_[size_t(i)].Perform(outcomes_);
        return last_ != 0;
    }
    bool CanOverlay(int) const override { return true; }
    void Overlay(int i, QByteArray& bytes, bool& exists) const override { writes_[size_t(i)].Overlay(bytes, exists); }

    // What the pieces came to; read once the work is done.
    const std::vector<DayFileWrite::Outcome>& Outcomes() const { return outcomes_; }
    int Last() const { return last_; }

private:
    const std::vector<DayFileWrite> writes_;
    std::vector<DayFileWrite::Outcome> outcomes_;
    int last_ = 0;
};

}   // namespace

int DayFileWrite::HandOver(RunTimeServices& doc, ArchiveReports* reports, std::vector<DayFileWrite> writes)
{
    if (writes.empty())
        return 0;
    auto work = std::make_shared<DayFileWork>(std::move(writes));
    // The reports and the document outlive the worker's jobs: both drain it before they go.
    FileWorker::Done done = [&doc, reports, work](bool) { Tell(doc, reports, work->Outcomes()); };
    if (FileWorker* worker = doc.Files()) {
        worker->Post(work, std::move(done));
        return 1;
    }
    for (int i = 0; i < work->Pieces(); ++i)
        work->Make(i);
    done(true);
    return work->Last();
}

QString DayFileWrite::ParentFolder(const QString& folder)
{
    QString f = folder;
    while (f.size() > 1 && f.endsWith(QLatin1Char('/')))
        f.chop(1);
    const qsizetype slash = f.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return QStringLiteral(".");
    return slash == 0 ? QStringLiteral("/") : f.left(slash);
}
