#include "platform/Dao.h"
#include <QCoreApplication>
#include <QFile>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include "DefaultVfsOver.h"
#include <sqlite3.h>
#include <functional>
#include <optional>

namespace {

// The default store under the program's, counting the shared locks taken on database files: one
// per read transaction.
class SharedLockCount {
public:
    SharedLockCount()
    {
        Count() = 0;
    }
    SharedLockCount(const SharedLockCount&) = delete;
    SharedLockCount& operator=(const SharedLockCount&) = delete;

    static int& Count()
    {
        static int count = 0;
        return count;
    }

private:
    struct File {
        sqlite3_file base;
        sqlite3_io_methods methods;
        sqlite3_file* real;
        bool main;
    };
    DefaultVfsOver vfs_{"vitrel2-lock-count", int(sizeof(File)), &SharedLockCount::Open};

    static sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

    static int Open(sqlite3_vfs* vfs, const char* name, sqlite3_file* f, int flags, int* outFlags)
    {
        auto* base = static_cast<sqlite3_vfs*>(vfs->pAppData);
        auto* file = reinterpret_cast<File*>(f);
        file->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(f) + sizeof(File));
        file->main = (flags & SQLITE_OPEN_MAIN_DB) != 0;
        file->base.pMethods = nullptr;
        const int rc = base->xOpen(base, name, file->real, flags, outFlags);
        if (!file->real->pMethods)
            return rc;
        file->methods = *file->real->pMethods;
        file->methods.iVersion = 1;
        file->methods.xClose = [](sqlite3_file* x) { return Real(x)->pMethods->xClose(Real(x)); };
        file->methods.xRead = [](sqlite3_file* x, void* b, int n, sqlite3_int64 o) { return Real(x)->pMethods->xRead(Real(x), b, n, o); };
        file->methods.xWrite = [](sqlite3_file* x, const void* b, int n, sqlite3_int64 o) {
            return Real(x)->pMethods->xWrite(Real(x), b, n, o);
        };
        file->methods.xTruncate = [](sqlite3_file* x, sqlite3_int64 s) { return Real(x)->pMethods->xTruncate(Real(x), s); };
        file->methods.xSync = [](sqlite3_file* x, int flags) { return Real(x)->pMethods->xSync(Real(x), flags); };
        file->methods.xFileSize = [](sqlite3_file* x, sqlite3_int64* s) { return Real(x)->pMethods->xFileSize(Real(x), s); };
        file->methods.xLock = [](sqlite3_file* x, int level) {
            if (level == SQLITE_LOCK_SHARED && reinterpret_cast<File*>(x)->main)
                ++Count();
            return Real(x)->pMethods->xLock(Real(x), level);
        };
        file->methods.xUnlock = [](sqlite3_file* x, int l) { return Real(x)->pMethods->xUnlock(Real(x), l); };
        file->methods.xCheckReservedLock = [](sqlite3_file* x, int* o) { return Real(x)->pMethods->xCheckReservedLock(Real(x), o); };
        file->methods.xFileControl = [](sqlite3_file* x, int op, void* a) { return Real(x)->pMethods->xFileControl(Real(x), op, a); };
        file->methods.xSectorSize = [](sqlite3_file* x) { return Real(x)->pMethods->xSectorSize(Real(x)); };
        file->methods.xDeviceCharacteristics = [](sqlite3_file* x) { return Real(x)->pMethods->xDeviceCharacteristics(Real(x)); };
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

// Another program's write to the file, waiting for no lock: SQLITE_BUSY while a reader holds it.
int OutsideWrite(const QString& path, const char* sql)
{
    sqlite3* other = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &other, SQLITE_OPEN_READWRITE, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(other, sql, nullptr, nullptr, nullptr);
    sqlite3_close(other);
    return rc;
}

int OutsideQuantity(const QString& path, int64_t id)
{
    sqlite3* other = nullptr;
    sqlite3_stmt* s = nullptr;
    int quantity = -1;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &other, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK
        && sqlite3_prepare_v2(other, "SELECT n FROM T WHERE XYZIDX8925INDEKSXYZ = ?1", -1, &s, nullptr) == SQLITE_OK) {
        sqlite3_bind_int64(s, 1, id);
        if (sqlite3_step(s) == SQLITE_ROW)
            quantity = sqlite3_column_int(s, 0);
    }
    sqlite3_finalize(s);
    sqlite3_close(other);
    return quantity;
}

struct WalkStore {
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("walk.db"));
    DaoDatabase db;
    WalkStore()
    {
        EXPECT_TRUE(db.Create(path));
        db.CreateTable(QStringLiteral("T"), {{QStringLiteral("n"), Dao::Long, 4, 0}});
        EXPECT_EQ(OutsideWrite(path, "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 40) "
                                     "INSERT INTO T (n) SELECT i FROM c"),
                  SQLITE_OK);
    }
};

// Reads `count` records of the walk, one after another: the shared locks they took.
int Walk(DaoRecordset& set, int count)
{
    const int before = SharedLockCount::Count();
    std::vector<QString> names;
    std::vector<DaoValue> values;
    for (int i = 0; i < count && !set.IsEOF(); ++i) {
        set.Current(names, values);
        set.MoveNext();
    }
    return SharedLockCount::Count() - before;
}

}   // namespace

// A walk takes the file's lock once for its reads, not once per record, and lets it go wherever
// someone else may want to write: at every turn of the window (a timer of the cycle, a box), at
// its end, when its record set goes, when another connection of the program writes and when its
// own connection changes the file's tables. Its own writes meanwhile reach the file at once.
TEST(DaoWalk, OneReadTransactionThatEndsWhereOthersMayWrite)
{
    struct Case {
        const char* what;
        // What comes between two stretches of the walk; each leaves record 40 raised to 140 by a
        // write that waited for no lock.
        std::function<void(WalkStore&, std::optional<DaoRecordset>&)> between;
    };
    // A timer of the cycle that another program's write stands for.
    const auto outsideInTimer = [](WalkStore& s, QTimer& timer, int& rc) {
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout,
                         [&] { rc = OutsideWrite(s.path, "UPDATE T SET n = n + 100 WHERE XYZIDX8925INDEKSXYZ = 40"); });
        timer.start(0);
    };
    const Case cases[] = {
        {"the window turns",
         [&](WalkStore& s, std::optional<DaoRecordset>&) {
             int rc = -1;
             QTimer timer;
             outsideInTimer(s, timer, rc);
             for (int i = 0; i < 1000 && rc == -1; ++i)
                 QCoreApplication::processEvents();
             EXPECT_EQ(rc, SQLITE_OK);
         }},
        {"a box waits",
         [&](WalkStore& s, std::optional<DaoRecordset>&) {
             int rc = -1;
             QTimer timer;
             QEventLoop box;
             outsideInTimer(s, timer, rc);
             QObject::connect(&timer, &QTimer::timeout, &box, &QEventLoop::quit, Qt::QueuedConnection);
             box.exec();
             EXPECT_EQ(rc, SQLITE_OK);
         }},
        {"the walk reaches its end",
         [](WalkStore& s, std::optional<DaoRecordset>& set) {
             Walk(*set, 100);
             EXPECT_EQ(OutsideWrite(s.path, "UPDATE T SET n = n + 100 WHERE XYZIDX8925INDEKSXYZ = 40"), SQLITE_OK);
             set->MoveFirst();
         }},
        {"its record set goes",
         [](WalkStore& s, std::optional<DaoRecordset>& set) {
             set.reset();
             EXPECT_EQ(OutsideWrite(s.path, "UPDATE T SET n = n + 100 WHERE XYZIDX8925INDEKSXYZ = 40"), SQLITE_OK);
             set.emplace(s.db, QStringLiteral("T"), QString());
         }},
        {"another connection of the program writes",
         [](WalkStore& s, std::optional<DaoRecordset>&) {
             DaoDatabase other;
             ASSERT_TRUE(other.Open(s.path));
             EXPECT_NO_THROW(other.UpdateRecord(QStringLiteral("T"), 40, {QStringLiteral("n")}, {DaoValue::Int(140)}));
         }},
        {"its connection changes the tables",
         [](WalkStore& s, std::optional<DaoRecordset>&) {
             EXPECT_NO_THROW(s.db.CreateTable(QStringLiteral("U"), {{QStringLiteral("m"), Dao::Long, 4, 0}}));
             EXPECT_NO_THROW(s.db.DeleteTable(QStringLiteral("U")));
             EXPECT_EQ(OutsideWrite(s.path, "UPDATE T SET n = n + 100 WHERE XYZIDX8925INDEKSXYZ = 40"), SQLITE_OK);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const SharedLockCount locks;
        WalkStore s;
        std::optional<DaoRecordset> set;
        set.emplace(s.db, QStringLiteral("T"), QString());
        EXPECT_EQ(Walk(*set, 10), 1);
        // A write of the walk itself is in the file before the next read.
        std::vector<QString> names;
        std::vector<DaoValue> values;
        set->Current(names, values);
        const int64_t id = set->CurrentId();
        set->Update({QStringLiteral("n")}, {DaoValue::Int(-7)});
        EXPECT_EQ(OutsideQuantity(s.path, id), -7);
        EXPECT_EQ(Walk(*set, 10), 0);
        c.between(s, set);
        EXPECT_EQ(Walk(*set, 10), 1);
        EXPECT_EQ(OutsideQuantity(s.path, 40), 140);
    }
}
