#include "platform/DaoCopy.h"
#include "platform/Dao.h"
#include "platform/Paths.h"
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <sqlite3.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr qint64 kPiece = 32768;
// The copy goes to the disk as it is made, a megabyte or two behind: the sync before the rename
// then has little left to write, where a whole file's worth would hold the thread at once.
constexpr qint64 kSyncEvery = 1024 * 1024;
constexpr qint64 kMetadataEvery = 8 * kSyncEvery;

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

// A read transaction of the checking connection: no writer changes the file while it lasts.
class ReadLock {
public:
    explicit ReadLock(sqlite3* db) : db_(db)
    {
        held_ = sqlite3_exec(db_, "BEGIN; SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~ReadLock() { sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr); }
    ReadLock(const ReadLock&) = delete;
    ReadLock& operator=(const ReadLock&) = delete;
    bool Held() const { return held_; }

private:
    sqlite3* db_;
    bool held_ = false;
};

}   // namespace

DaoCopy::Result DaoCopy::Copy(const QString& from, const QString& to, const QString& boxText, bool inUse, QString* why)
{
    if (why)
        why->clear();
    if (!QFileInfo(from).isFile())
        return Result::Missing;
    DaoDatabase source;
    QString damage;
    if (!source.Open(from, &damage, !inUse)) {
        if (why)
            *why = damage.isEmpty() ? QStringLiteral("Nie mogę otworzyć pliku bazy: %1").arg(from) : damage;
        return Result::Damaged;
    }
    try {
        // A file in WAL mode is copied once its -wal is written back into it.
        source.WriteBackWal();
        const ReadLock lock(source.Handle());
        if (!lock.Held() || !source.WholeInFile()) {
            if (why)
                *why = QStringLiteral("Nie mogę odczytać pliku bazy: %1").arg(from);
            return Result::Damaged;
        }
        DaoDatabase::Work work(source, boxText);
        damage = source.CheckWhole();
        if (!damage.isEmpty()) {
            if (why)
                *why = damage;
            return Result::Damaged;
        }
        QFile file(from);
        if (!file.open(QIODevice::ReadOnly))
            return Result::NotWritten;
        const bool written = Paths::WriteAtomically(to, [&](QIODevice& target) {
            qint64 left = file.size();
            qint64 done = 0;
            while (left > 0) {
                work.Poll();
                const qint64 n = left > kPiece ? kPiece : left;
                const QByteArray piece = file.read(n);
                if (piece.size() != n || target.write(piece) != n)
                    return false;
                left -= n;
                done += n;
                SyncBehind(target, done);
            }
            return true;
        });
        if (work.Stopped())
            return Result::Stopped;
        return written ? Result::Copied : Result::NotWritten;
    } catch (const DaoError& e) {
        if (e.GetKind() == DaoError::Stopped)
            return Result::Stopped;
        if (why)
            *why = e.Description().contains(from) ? e.Description() : e.Description() + QStringLiteral(": ") + from;
        return Result::Damaged;
    }
}
