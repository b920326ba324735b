#pragma once
#include "DefaultVfsOver.h"
#include <sqlite3.h>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

// A disk whose syncs take their time, for every database opened while it lives: a VFS over the
// default one, made the default, whose syncs each wait the delay before the real one. Counts them.
// With a read delay, every read of a file waits that long too: work over a small file then takes
// as long as over a big one.
class SlowSyncVfs {
public:
    explicit SlowSyncVfs(std::chrono::milliseconds delay, std::chrono::microseconds readDelay = {})
    {
        Delay() = delay;
        ReadDelay() = readDelay;
        Syncs() = 0;
        Longest() = 0;
    }
    SlowSyncVfs(const SlowSyncVfs&) = delete;
    SlowSyncVfs& operator=(const SlowSyncVfs&) = delete;

    static int Count() { return Syncs(); }
    // The longest one took, in ms: the delay and the disk's own sync.
    static double LongestMs() { return double(Longest().load()) / 1e6; }

private:
    struct File {
        sqlite3_file base;
        sqlite3_io_methods methods;
        sqlite3_file* real;
    };
    DefaultVfsOver vfs_{"vitrel2-slow-sync", int(sizeof(File)), &SlowSyncVfs::Open};

    static std::chrono::milliseconds& Delay()
    {
        static std::chrono::milliseconds delay{0};
        return delay;
    }
    static std::chrono::microseconds& ReadDelay()
    {
        static std::chrono::microseconds delay{0};
        return delay;
    }
    static std::atomic<int>& Syncs()
    {
        static std::atomic<int> count{0};
        return count;
    }
    static std::atomic<int64_t>& Longest()
    {
        static std::atomic<int64_t> ns{0};
        return ns;
    }
    static sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

    static int Open(sqlite3_vfs* vfs, const char* name, sqlite3_file* f, int flags, int* outFlags)
    {
        auto* base = static_cast<sqlite3_vfs*>(vfs->pAppData);
        auto* file = reinterpret_cast<File*>(f);
        file->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(f) + sizeof(File));
        file->base.pMethods = nullptr;
        const int rc = base->xOpen(base, name, file->real, flags, outFlags);
        if (!file->real->pMethods)
            return rc;
        const sqlite3_io_methods& m = *file->real->pMethods;
        file->methods = m;
        file->methods.xClose = [](sqlite3_file* x) {
            sqlite3_file* r = Real(x);
            return r->pMethods->xClose(r);
        };
        file->methods.xRead = [](sqlite3_file* x, void* b, int n, sqlite3_int64 o) {
            if (ReadDelay().count() > 0)
                std::this_thread::sleep_for(ReadDelay());
            return Real(x)->pMethods->xRead(Real(x), b, n, o);
        };
        file->methods.xWrite = [](sqlite3_file* x, const void* b, int n, sqlite3_int64 o) { return Real(x)->pMethods->xWrite(Real(x), b, n, o); };
        file->methods.xTruncate = [](sqlite3_file* x, sqlite3_int64 s) { return Real(x)->pMethods->xTruncate(Real(x), s); };
        file->methods.xSync = [](sqlite3_file* x, int flags) {
            ++Syncs();
            const auto start = std::chrono::steady_clock::now();
            std::this_thread::sleep_for(Delay());
            const int rc = Real(x)->pMethods->xSync(Real(x), flags);
            const int64_t took = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count();
            for (int64_t seen = Longest().load(); took > seen && !Longest().compare_exchange_weak(seen, took);) {
            }
            return rc;
        };
        file->methods.xFileSize = [](sqlite3_file* x, sqlite3_int64* s) { return Real(x)->pMethods->xFileSize(Real(x), s); };
        file->methods.xLock = [](sqlite3_file* x, int l) { return Real(x)->pMethods->xLock(Real(x), l); };
        file->methods.xUnlock = [](sqlite3_file* x, int l) { return Real(x)->pMethods->xUnlock(Real(x), l); };
        file->methods.xCheckReservedLock = [](sqlite3_file* x, int* o) { return Real(x)->pMethods->xCheckReservedLock(Real(x), o); };
        file->methods.xFileControl = [](sqlite3_file* x, int op, void* a) { return Real(x)->pMethods->xFileControl(Real(x), op, a); };
        file->methods.xSectorSize = [](sqlite3_file* x) { return Real(x)->pMethods->xSectorSize(Real(x)); };
        file->methods.xDeviceCharacteristics = [](sqlite3_file* x) { return Real(x)->pMethods->xDeviceCharacteristics(Real(x)); };
        // No shared memory and no mapping: the program's files keep a rollback journal.
        file->methods.iVersion = 1;
        file->methods.xShmMap = nullptr;
        file->methods.xShmLock = nullptr;
        file->methods.xShmBarrier = nullptr;
        file->methods.xShmUnmap = nullptr;
        file->methods.xFetch = nullptr;
        file->methods.xUnfetch = nullptr;
        file->base.pMethods = &file->methods;
        return rc;
    }
};
