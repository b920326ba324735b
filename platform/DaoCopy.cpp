#include "platform/DaoCopy.h"
#include "platform/Dao.h"
#include "platform/Paths.h"
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <sqlite3.h>
#include <cerrno>
#include <optional>
#include <thread>
#include <utility>
#include <vector>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qint64 kPiece = 32768;
// The copy goes to the disk as it is made, a megabyte or two behind: the sync before the rename
// then has little left to write, where a whole file's worth would hold the thread at once.
constexpr qint64 kSyncEvery = 1024 * 1024;
constexpr qint64 kMetadataEvery = 8 * kSyncEvery;

void (*g_afterReplace)() = nullptr;

void SyncBehind(QIODevice& target, qint64 written)
{
    auto* file = qobject_cast<QFileDevice*>(&target);
    if (!file || written % kSyncEvery != 0 || !file->flush())
        return;
    const int fd = file->handle();
    // Written out, without waiting; then the piece before it waited for.
    ::sync_file_range(fd, written - kSyncEvery, kSyncEvery, SYNC_FILE_RANGE_WRITE);
    if (written >= 2 * kSyncEvery)
        ::sync_file_range(fd, written - 2 * kSyncEvery, kSyncEvery,
                          SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER);
    // The file's own records (where its blocks lie) too, now and then: the last sync would
    // otherwise write those of the whole file at once.
    if (written % kMetadataEvery == 0)
        ::fdatasync(fd);
}

void SyncFolderOf(const QByteArray& file)
{
    const int fd = ::open(QFile::encodeName(QFileInfo(QFile::decodeName(file)).absolutePath()).constData(),
                          O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

const QString kBusy = QStringLiteral("Plik bazy jest zajęty przez inny program: %1");
const QString kReadOnlyFile = QStringLiteral("Plik jest tylko do odczytu: %1");
const QString kOwnQuery = QStringLiteral("Plik bazy jest zajęty zapytaniem tego programu: %1");
const QString kOwnConnection = QStringLiteral("Plik bazy jest otwarty w tym programie: %1");

// SQLite's locks of a database file: the pending, reserved and shared bytes, and the shared ones.
constexpr off_t kLockBytes = 0x40000000;
constexpr off_t kLockLength = 512;
constexpr off_t kSharedBytes = kLockBytes + 2;
constexpr off_t kSharedLength = 510;

// The format bytes of a database's header (its write and read versions): 2 in WAL mode, 1 with a
// rollback journal.
constexpr int kFormatBytes = 18;
constexpr char kWalFormat = 2;
constexpr char kJournalFormat = 1;

// Why a file could not be written, naming it, from the failure's errno.
QString WriteFailure(int error, const QString& file)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return QStringLiteral("Brak miejsca na dysku: %1").arg(file);
    case EROFS:
        return QStringLiteral("Dysk jest tylko do odczytu: %1").arg(file);
    case EACCES:
    case EPERM:
        return QStringLiteral("Brak prawa zapisu w katalogu pliku: %1").arg(file);
    case EISDIR:
        return QStringLiteral("W miejscu pliku jest katalog: %1").arg(file);
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("Nie ma katalogu pliku: %1").arg(file);
    case ELOOP:
        return QStringLiteral("Dowiązanie nie prowadzi do pliku: %1").arg(file);
    case EAGAIN:
    case EBUSY:
    case ETXTBSY:
        return kBusy.arg(file);
    default:
        return QStringLiteral("Błąd zapisu pliku (kod %1): %2").arg(error).arg(file);
    }
}

// Whether the file at the path may be replaced: none there, or one writable. A file marked read-only
// is kept even from a user who could write it anyway (root): someone meant it to stay.
QString Unwritable(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::lstat(name.constData(), &st) != 0)
        return QString();
    if (S_ISDIR(st.st_mode))
        return WriteFailure(EISDIR, path);
    if (!S_ISREG(st.st_mode))
        return QString();
    if (::access(name.constData(), W_OK) != 0)
        return errno == EROFS ? WriteFailure(EROFS, path) : kReadOnlyFile.arg(path);
    if ((st.st_mode & 0222) == 0)
        return kReadOnlyFile.arg(path);
    return QString();
}

// Where a copy kept through a link goes: the file the links lead to, which may not exist yet.
bool FollowLinks(QString& path)
{
    for (int i = 0; i < 40; ++i) {
        const QFileInfo info(path);
        if (!info.isSymLink())
            return true;
        path = info.symLinkTarget();
    }
    return false;
}

// A read transaction of the checking connection: no writer changes the file while it lasts.
class ReadLock {
public:
    explicit ReadLock(sqlite3* db) : db_(db)
    {
        held_ = sqlite3_exec(db_, "BEGIN; SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) == SQLITE_OK;
        busy_ = !held_ && (sqlite3_errcode(db_) & 0xff) == SQLITE_BUSY;
    }
    ~ReadLock() { sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr); }
    ReadLock(const ReadLock&) = delete;
    ReadLock& operator=(const ReadLock&) = delete;
    bool Held() const { return held_; }
    bool Busy() const { return busy_; }

private:
    sqlite3* db_;
    bool held_ = false;
    bool busy_ = false;
};

// The last descriptor of a file that another took the place of goes on a thread of its own: closing
// it frees the file's blocks, some hundred milliseconds for some hundred MB.
void CloseInBackground(int fd)
{
    if (fd >= 0)
        std::thread([fd] { ::close(fd); }).detach();
}

// What lies beside a database file under its names (a broken write's journal, a write-ahead log and
// its index), moved out of the way of the file that takes its place: renamed to temporaries (a kill
// leaves them for the next start to remove), synced before the new file moves in; they go once it
// is in place, else they come back.
class SideFiles {
public:
    explicit SideFiles(QByteArray name) : name_(std::move(name)) {}
    ~SideFiles() { End(); }
    SideFiles(const SideFiles&) = delete;
    SideFiles& operator=(const SideFiles&) = delete;

    // Empty when every one is aside; else why not, naming the file.
    QString SetAside()
    {
        for (const char* suffix : {"-journal", "-wal", "-shm"}) {
            const QByteArray companion = name_ + suffix;
            struct stat st {};
            if (::lstat(companion.constData(), &st) != 0)
                continue;
            const QByteArray aside = Paths::TemporaryFor(companion);
            if (::rename(companion.constData(), aside.constData()) != 0)
                return WriteFailure(errno, QFile::decodeName(companion));
            aside_.emplace_back(companion, aside);
        }
        if (!aside_.empty())
            SyncFolderOf(name_);
        return QString();
    }
    // The new file is in the place of the old one.
    void Replaced() { replaced_ = true; }
    // What was set aside goes, or comes back.
    void End()
    {
        for (const auto& [companion, aside] : aside_) {
            if (replaced_)
                Paths::RemoveInBackground(aside);
            else
                ::rename(aside.constData(), companion.constData());
        }
        if (!replaced_ && !aside_.empty())
            SyncFolderOf(name_);
        aside_.clear();
    }

private:
    QByteArray name_;
    bool replaced_ = false;
    std::vector<std::pair<QByteArray, QByteArray>> aside_;   // a file beside the database, its name aside
};

// A read lock on the shared bytes of a file only read (a copy), as SQLite's readers take it: no
// writer of SQLite commits into it while it is held. No file is made beside it, and a folder that
// may not be written is no hindrance.
class ReaderLock {
public:
    explicit ReaderLock(const QString& path)
    {
        fd_ = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        if (fd_ < 0)
            return;
        struct flock lock {};
        lock.l_type = F_RDLCK;
        lock.l_whence = SEEK_SET;
        lock.l_start = kSharedBytes;
        lock.l_len = kSharedLength;
        busy_ = ::fcntl(fd_, F_OFD_SETLK, &lock) != 0 && (errno == EAGAIN || errno == EACCES);
    }
    ~ReaderLock()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    ReaderLock(const ReaderLock&) = delete;
    ReaderLock& operator=(const ReaderLock&) = delete;
    // A writer holds the file now.
    bool Busy() const { return busy_; }

private:
    int fd_ = -1;
    bool busy_ = false;
};

// The lock of a database about to be replaced, taken as its writers take it and held until the
// copy is in its place; what belongs to the old file (a journal, a write-ahead log and its index)
// is resolved or set aside first, and goes once the copy is in place, else comes back.
class Hold {
public:
    explicit Hold(QString path) : path_(std::move(path)), name_(QFile::encodeName(path_)), sides_(name_) {}
    ~Hold()
    {
        sides_.End();
        if (fd_ >= 0)
            ::close(fd_);
        if (db_.IsOpen())
            sqlite3_exec(db_.Handle(), "ROLLBACK", nullptr, nullptr, nullptr);
        db_.Close();
        // The replaced file's last descriptor: its blocks are freed where it is closed.
        if (replaced_)
            CloseInBackground(keep_);
        else if (keep_ >= 0)
            ::close(keep_);
    }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

    // Empty when held; else why not, naming the file.
    QString Take()
    {
        struct stat st {};
        if (::lstat(name_.constData(), &st) != 0) {
            if (errno != ENOENT)
                return WriteFailure(errno, path_);
            // No database: what a file of its name left beside it would meet the copy.
            return sides_.SetAside();
        }
        if (S_ISDIR(st.st_mode))
            return WriteFailure(EISDIR, path_);
        // A link is no database of the program (it never opens one through a link), and is
        // replaced by the copy as it was before.
        if (!S_ISREG(st.st_mode))
            return sides_.SetAside();
        if (const QString why = Unwritable(path_); !why.isEmpty())
            return why;
        // A connection of the program itself still on the file (its query turning the window now)
        // would go on in the file replaced: it is no other program, and is told as what it is.
        if (const DaoDatabase* own = DaoDatabase::OpenOn(path_))
            return (own->IsBusy() ? kOwnQuery : kOwnConnection).arg(path_);
        QString why;
        switch (LockThroughSqlite(why)) {
        case Taken::Held:
            return KeepAndSetAside();
        case Taken::Refused:
            return why;
        case Taken::Damaged:
            break;
        }
        // A file SQLite cannot read, or whose damage the journal's change or the lock met: its
        // lock taken as SQLite takes it, on the bytes its locks use, so that no program of it
        // may be in it.
        db_.Close();
        fd_ = ::open(name_.constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
        if (fd_ < 0)
            return errno == EACCES ? kReadOnlyFile.arg(path_) : WriteFailure(errno, path_);
        struct flock lock {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        lock.l_start = kLockBytes;
        lock.l_len = kLockLength;
        if (::fcntl(fd_, F_OFD_SETLK, &lock) != 0)
            return errno == EAGAIN || errno == EACCES ? kBusy.arg(path_) : WriteFailure(errno, path_);
        return KeepAndSetAside();
    }
    // The copy is in the place of the file: what was set aside goes.
    void Replaced()
    {
        replaced_ = true;
        sides_.Replaced();
    }

private:
    enum class Taken { Held, Refused, Damaged };
    QString path_;
    QByteArray name_;
    DaoDatabase db_;
    int fd_ = -1;     // the lock of a file SQLite cannot read
    int keep_ = -1;   // the old file, held open until the copy's end
    bool replaced_ = false;
    SideFiles sides_;

    static bool JournalIsDeleted(sqlite3* db)
    {
        sqlite3_stmt* stmt = nullptr;
        bool deleted = false;
        if (sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
            deleted = qstrcmp(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "delete") == 0;
        sqlite3_finalize(stmt);
        return deleted;
    }

    // The opening rolls back a broken write's journal (SQLite does so under the file's lock). A
    // write-ahead log is written into the file, which goes back to a journal of its own: that
    // needs every other connection gone, as the lock after it does. Damaged: the file is damaged
    // where this reads it. *why: why it was refused.
    Taken LockThroughSqlite(QString& why)
    {
        QString damage;
        if (!db_.Open(path_, &damage, false))
            return Taken::Damaged;
        sqlite3* db = db_.Handle();
        int rc = sqlite3_exec(db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK && !JournalIsDeleted(db))
            rc = SQLITE_BUSY;
        if (rc == SQLITE_OK)
            rc = sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK)
            return Taken::Held;
        const int code = rc & 0xff;
        const int system = sqlite3_system_errno(db);
        db_.Close();
        if (code == SQLITE_BUSY || code == SQLITE_LOCKED)
            why = kBusy.arg(path_);
        // A full disk (the log's write-back grows the file): SQLite keeps no errno of it.
        else if (code == SQLITE_FULL)
            why = WriteFailure(ENOSPC, path_);
        else if (code == SQLITE_IOERR && system != 0)
            why = WriteFailure(system, path_);
        else
            return Taken::Damaged;
        return Taken::Refused;
    }

    // Under the lock: the old file kept open to the end (its last close is no work of this
    // thread), and what lies beside it out of the copy's way.
    QString KeepAndSetAside()
    {
        keep_ = ::open(name_.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        return sides_.SetAside();
    }
};

// `from` checked and copied over `to`. inUse: `from` is the program's database, opened as it is
// used; else a copy, read as itself (what lies beside it is no part of it), with SQLite's writers
// kept out of it meanwhile. toJournal: the copy of a file in WAL mode gets the header of a file
// with a journal of its own, so that no reader of it looks for a log. targetSides: what lies beside
// `to`, set aside before the copy takes its name (the caller ends it).
DaoCopy::Result CopyChecked(const QString& from, const QString& to, const QString& boxText, bool inUse, bool toJournal,
                            SideFiles* targetSides, QString* why)
{
    using DaoCopy::Result;
    const auto tell = [why](const QString& text) {
        if (why)
            *why = text;
    };
    std::optional<ReaderLock> readers;
    if (!inUse && readers.emplace(from).Busy()) {
        tell(kBusy.arg(from));
        return Result::NotWritten;
    }
    DaoDatabase source;
    QString damage;
    if (!source.Open(from, &damage, !inUse)) {
        tell(damage.isEmpty() ? QStringLiteral("Nie mogę otworzyć pliku bazy: %1").arg(from) : damage);
        return Result::Damaged;
    }
    try {
        // A file in WAL mode is copied once its -wal is written back into it; another program's
        // writes that stay in the -wal meanwhile keep the file busy.
        source.WriteBackWal();
        const ReadLock lock(source.Handle());
        if (!lock.Held() || !source.WholeInFile()) {
            if (lock.Busy() || lock.Held()) {
                tell(kBusy.arg(from));
                return Result::NotWritten;
            }
            tell(QStringLiteral("Nie mogę odczytać pliku bazy: %1").arg(from));
            return Result::Damaged;
        }
        DaoDatabase::Work work(source, boxText);
        damage = source.CheckWhole();
        if (!damage.isEmpty()) {
            tell(damage);
            return Result::Damaged;
        }
        QFile file(from);
        if (!file.open(QIODevice::ReadOnly)) {
            tell(QStringLiteral("Nie mogę odczytać pliku bazy: %1").arg(from));
            return Result::Damaged;
        }
        bool readFailed = false;
        int writeError = 0;
        int error = 0;
        QString sidesWhy;
        const bool written = Paths::WriteAtomically(to, [&](QIODevice& target) {
            auto* out = qobject_cast<QFileDevice*>(&target);
            if (!out)
                return false;
            qint64 left = file.size();
            qint64 done = 0;
            while (left > 0) {
                work.Poll();
                const qint64 n = left > kPiece ? kPiece : left;
                QByteArray piece = file.read(n);
                if (piece.size() != n) {
                    readFailed = true;
                    return false;
                }
                if (done == 0 && toJournal && n > kFormatBytes + 1 && piece[kFormatBytes] == kWalFormat
                    && piece[kFormatBytes + 1] == kWalFormat) {
                    piece[kFormatBytes] = kJournalFormat;
                    piece[kFormatBytes + 1] = kJournalFormat;
                }
                // Straight to the file, so that a failure's errno is the write's own.
                for (qint64 at = 0; at < n;) {
                    const ssize_t put = ::write(out->handle(), piece.constData() + at, size_t(n - at));
                    if (put < 0 && errno == EINTR)
                        continue;
                    if (put <= 0) {
                        writeError = put < 0 ? errno : ENOSPC;
                        return false;
                    }
                    at += put;
                }
                left -= n;
                done += n;
                SyncBehind(target, done);
            }
            // Last, so that the old file keeps them for as short a time as can be.
            if (targetSides)
                sidesWhy = targetSides->SetAside();
            return sidesWhy.isEmpty();
        }, &error);
        // A stop that came once the last piece was written is too late: the copy is in place.
        if (written) {
            if (targetSides)
                targetSides->Replaced();
            if (g_afterReplace)
                g_afterReplace();
            return Result::Copied;
        }
        if (work.Stopped())
            return Result::Stopped;
        if (readFailed)
            tell(QStringLiteral("Nie mogę odczytać pliku bazy: %1").arg(from));
        else if (!sidesWhy.isEmpty())
            tell(sidesWhy);
        else
            tell(WriteFailure(writeError != 0 ? writeError : error != 0 ? error : EIO, to));
        return Result::NotWritten;
    } catch (const DaoError& e) {
        if (e.GetKind() == DaoError::Stopped)
            return Result::Stopped;
        tell(e.Description().contains(from) ? e.Description() : e.Description() + QStringLiteral(": ") + from);
        return Result::Damaged;
    }
}

}   // namespace

DaoCopy::Result DaoCopy::Copy(const QString& from, const QString& to, const QString& boxText, bool inUse, QString* why)
{
    if (why)
        why->clear();
    if (!QFileInfo(from).isFile())
        return Result::Missing;
    // Copies kept on another disk through a link are written there; the link stays.
    QString target = to;
    if (!FollowLinks(target)) {
        if (why)
            *why = WriteFailure(ELOOP, to);
        return Result::NotWritten;
    }
    Result result = Result::NotWritten;
    if (const QString refused = Unwritable(target); !refused.isEmpty()) {
        if (why)
            *why = refused;
    } else {
        // What another tool left beside the old copy (a log, a journal) is no part of the new one.
        SideFiles sides(QFile::encodeName(target));
        result = CopyChecked(from, target, boxText, inUse, true, &sides, why);
    }
    // A failure where a link points names the link too: that is the name the operator knows.
    if (why && !why->isEmpty() && target != to)
        *why += QStringLiteral(" (dowiązanie %1)").arg(to);
    return result;
}

DaoCopy::Result DaoCopy::Restore(const QString& from, const QString& to, const QString& boxText, QString* why)
{
    if (why)
        why->clear();
    if (!QFileInfo(from).isFile())
        return Result::Missing;
    // A copy kept on another disk through a link is read there.
    QString source = from;
    if (!FollowLinks(source))
        return Result::Missing;
    Hold hold(to);
    if (const QString refused = hold.Take(); !refused.isEmpty()) {
        if (why)
            *why = refused;
        return Result::NotWritten;
    }
    const Result result = CopyChecked(source, to, boxText, false, false, nullptr, why);
    if (result == Result::Copied)
        hold.Replaced();
    return result;
}

void DaoCopy::SetAfterReplaceForTests(void (*hook)()) { g_afterReplace = hook; }
