#include "platform/DaoFileLayer.h"
#include "platform/Dao.h"
#include "platform/Paths.h"
#include <QByteArray>
#include <sqlite3.h>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The files through a layer over the system's store, which tells a stepping query of the reads
// and writes of its temporary files.
struct MeteredFile {
    sqlite3_file base;
    sqlite3_io_methods methods;
    sqlite3_file* real;
    bool temporary;   // a sort's or a temporary table's, made by a statement while it steps
    sqlite3_int64 unsynced;   // written by long work on the whole file since its last sync
};

// Long work on a whole file (a table dropped: every page of it overwritten, in the journal first)
// syncs what it writes as it goes, so that the store's own sync at the commit is one of a few MB,
// not one holding the window for the whole file.
constexpr sqlite3_int64 kSyncWorkEvery = 8 * 1024 * 1024;

// The database whose query steps now on this thread. A sort of many records merges its parts
// in its temporary files within one step, which the progress handler does not see: their reads
// and writes tell the query's database, as a long comparison does.
thread_local DaoDatabase* t_stepping = nullptr;
// The database whose long work (no query: a count, a table dropped, a check) runs now on this
// thread. One call of the store walks the whole file there without the progress handler: every
// read and write tells it, but not those of the window's turns meanwhile.
thread_local DaoDatabase* t_working = nullptr;

void TemporaryWork(sqlite3_file* f, int bytes)
{
    if (t_working && !t_working->IsBusy())
        t_working->Worked(size_t(bytes));
    else if (t_stepping && reinterpret_cast<MeteredFile*>(f)->temporary)
        t_stepping->Worked(size_t(bytes));
}

sqlite3_file* RealFile(sqlite3_file* f) { return reinterpret_cast<MeteredFile*>(f)->real; }

// The store under the layer: the default one when the file is opened (tests put their own there).
sqlite3_vfs* BaseVfs(sqlite3_vfs* self)
{
    sqlite3_vfs* base = sqlite3_vfs_find(nullptr);
    return base == self || !base ? static_cast<sqlite3_vfs*>(self->pAppData) : base;
}

int MeteredOpen(sqlite3_vfs* vfs, const char* name, sqlite3_file* f, int flags, int* outFlags)
{
    sqlite3_vfs* base = BaseVfs(vfs);
    auto* file = reinterpret_cast<MeteredFile*>(f);
    file->base.pMethods = nullptr;
    if (base->szOsFile > vfs->szOsFile - int(sizeof(MeteredFile)))
        return SQLITE_CANTOPEN;
    file->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(f) + sizeof(MeteredFile));
    file->temporary = (flags & (SQLITE_OPEN_TEMP_JOURNAL | SQLITE_OPEN_TRANSIENT_DB | SQLITE_OPEN_TEMP_DB)) != 0;
    file->unsynced = 0;
    const int rc = base->xOpen(base, name, file->real, flags, outFlags);
    if (!file->real->pMethods)
        return rc;
    file->methods = *file->real->pMethods;
    // Shared memory as the store under it has it (a file another tool put in WAL mode needs it);
    // no mapping of the file: its reads go through the layer.
    file->methods.iVersion = file->real->pMethods->iVersion < 2 ? 1 : 3;
    file->methods.xClose = [](sqlite3_file* x) { return RealFile(x)->pMethods->xClose(RealFile(x)); };
    file->methods.xRead = [](sqlite3_file* x, void* b, int n, sqlite3_int64 o) {
        const int rc = RealFile(x)->pMethods->xRead(RealFile(x), b, n, o);
        TemporaryWork(x, n);
        return rc;
    };
    file->methods.xWrite = [](sqlite3_file* x, const void* b, int n, sqlite3_int64 o) {
        const int rc = RealFile(x)->pMethods->xWrite(RealFile(x), b, n, o);
        TemporaryWork(x, n);
        auto* metered = reinterpret_cast<MeteredFile*>(x);
        if (rc == SQLITE_OK && t_working && !metered->temporary && (metered->unsynced += n) >= kSyncWorkEvery) {
            metered->unsynced = 0;
            return RealFile(x)->pMethods->xSync(RealFile(x), SQLITE_SYNC_NORMAL);
        }
        return rc;
    };
    file->methods.xTruncate = [](sqlite3_file* x, sqlite3_int64 size) { return RealFile(x)->pMethods->xTruncate(RealFile(x), size); };
    file->methods.xSync = [](sqlite3_file* x, int flags) { return RealFile(x)->pMethods->xSync(RealFile(x), flags); };
    file->methods.xFileSize = [](sqlite3_file* x, sqlite3_int64* size) { return RealFile(x)->pMethods->xFileSize(RealFile(x), size); };
    file->methods.xLock = [](sqlite3_file* x, int l) { return RealFile(x)->pMethods->xLock(RealFile(x), l); };
    file->methods.xUnlock = [](sqlite3_file* x, int l) { return RealFile(x)->pMethods->xUnlock(RealFile(x), l); };
    file->methods.xCheckReservedLock = [](sqlite3_file* x, int* out) {
        return RealFile(x)->pMethods->xCheckReservedLock(RealFile(x), out);
    };
    file->methods.xFileControl = [](sqlite3_file* x, int op, void* arg) {
        return RealFile(x)->pMethods->xFileControl(RealFile(x), op, arg);
    };
    file->methods.xSectorSize = [](sqlite3_file* x) { return RealFile(x)->pMethods->xSectorSize(RealFile(x)); };
    file->methods.xDeviceCharacteristics = [](sqlite3_file* x) {
        return RealFile(x)->pMethods->xDeviceCharacteristics(RealFile(x));
    };
    if (file->methods.iVersion >= 2 && file->real->pMethods->xShmMap) {
        file->methods.xShmMap = [](sqlite3_file* x, int region, int size, int extend, void volatile** p) {
            return RealFile(x)->pMethods->xShmMap(RealFile(x), region, size, extend, p);
        };
        file->methods.xShmLock = [](sqlite3_file* x, int offset, int n, int flags) {
            return RealFile(x)->pMethods->xShmLock(RealFile(x), offset, n, flags);
        };
        file->methods.xShmBarrier = [](sqlite3_file* x) { RealFile(x)->pMethods->xShmBarrier(RealFile(x)); };
        file->methods.xShmUnmap = [](sqlite3_file* x, int deleteFlag) {
            return RealFile(x)->pMethods->xShmUnmap(RealFile(x), deleteFlag);
        };
    } else {
        file->methods.iVersion = 1;
        file->methods.xShmMap = nullptr;
        file->methods.xShmLock = nullptr;
        file->methods.xShmBarrier = nullptr;
        file->methods.xShmUnmap = nullptr;
    }
    file->methods.xFetch = [](sqlite3_file*, sqlite3_int64, int, void** p) {
        *p = nullptr;
        return SQLITE_OK;
    };
    file->methods.xUnfetch = [](sqlite3_file*, sqlite3_int64, void*) { return SQLITE_OK; };
    file->base.pMethods = &file->methods;
    return rc;
}

int MeteredDelete(sqlite3_vfs* vfs, const char* name, int syncDir)
{
    sqlite3_vfs* base = BaseVfs(vfs);
    // The journal of long work on a whole file is as large as the file: its deletion, the commit,
    // is a rename; its blocks are freed on a thread of their own.
    if (t_working && base == sqlite3_vfs_find("unix") && name) {
        if (!Paths::RemoveInBackground(QByteArray(name)))
            return errno == ENOENT ? SQLITE_IOERR_DELETE_NOENT : SQLITE_IOERR_DELETE;
        if (syncDir) {
            const QByteArray path(name);
            const int fd = ::open(path.left(path.lastIndexOf('/') + 1).append('.').constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (fd >= 0) {
                ::fsync(fd);
                ::close(fd);
            }
        }
        return SQLITE_OK;
    }
    return base->xDelete(base, name, syncDir);
}

}   // namespace

DaoDatabase*& DaoFileLayer::Stepping() { return t_stepping; }

DaoDatabase*& DaoFileLayer::Working() { return t_working; }

void DaoFileLayer::Register()
{
    static sqlite3_vfs vfs;
    sqlite3_vfs* base = sqlite3_vfs_find(nullptr);
    vfs = *base;
    vfs.zName = kName;
    vfs.pAppData = base;
    // Room for the system's file and a store a test puts in its place.
    vfs.szOsFile = int(sizeof(MeteredFile)) + base->szOsFile + 512;
    vfs.xOpen = MeteredOpen;
    vfs.xDelete = MeteredDelete;
    sqlite3_vfs_register(&vfs, 0);
}
