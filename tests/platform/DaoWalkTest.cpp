#include "platform/Dao.h"
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include "DefaultVfsOver.h"
#include <sqlite3.h>
#include <functional>
#include <map>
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
// its end, when its record set goes, when a connection of the program writes (its own too) and
// when its own connection changes the file's tables. Its own writes reach the file at once.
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
        // A write of the walk itself is in the file before the next read, which takes the lock
        // again.
        std::vector<QString> names;
        std::vector<DaoValue> values;
        set->Current(names, values);
        const int64_t id = set->CurrentId();
        set->Update({QStringLiteral("n")}, {DaoValue::Int(-7)});
        EXPECT_EQ(OutsideQuantity(s.path, id), -7);
        EXPECT_EQ(Walk(*set, 10), 1);
        c.between(s, set);
        EXPECT_EQ(Walk(*set, 10), 1);
        EXPECT_EQ(OutsideQuantity(s.path, 40), 140);
    }
}

namespace {

// Another program writing the file: at each line "hold" it takes a write transaction, writes,
// says "held" and holds it 300 ms before its commit.
const char* const kHoldingWriter = R"(
import sqlite3, sys, time
c = sqlite3.connect(sys.argv[1], isolation_level=None, timeout=10)
for line in sys.stdin:
    c.execute('BEGIN IMMEDIATE')
    c.execute('UPDATE Other SET m = m + 1')
    print('held', flush=True)
    time.sleep(0.3)
    try:
        c.execute('COMMIT')
    except sqlite3.OperationalError:
        c.execute('ROLLBACK')
)";

struct HoldingWriter {
    QProcess process;
    explicit HoldingWriter(const QString& path)
    {
        process.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromLatin1(kHoldingWriter), path});
        EXPECT_TRUE(process.waitForStarted());
    }
    ~HoldingWriter()
    {
        process.closeWriteChannel();
        process.waitForFinished();
    }
    // Returns once the write transaction is taken.
    void Hold()
    {
        process.write("hold\n");
        while (!process.canReadLine() && process.state() == QProcess::Running)
            process.waitForReadyRead(1000);
        EXPECT_EQ(process.readLine().trimmed(), QByteArray("held"));
    }
};

// The default store without its syncs: the test is about locks, and thousands of synced writes
// would only wait on the disk.
class NoSyncs {
public:
    NoSyncs() = default;
    NoSyncs(const NoSyncs&) = delete;
    NoSyncs& operator=(const NoSyncs&) = delete;

private:
    DefaultVfsOver vfs_{"vitrel2-no-syncs", 0, &NoSyncs::Open};

    static int Open(sqlite3_vfs* vfs, const char* name, sqlite3_file* f, int flags, int* outFlags)
    {
        auto* base = static_cast<sqlite3_vfs*>(vfs->pAppData);
        const int rc = base->xOpen(base, name, f, flags, outFlags);
        if (f->pMethods) {
            static std::map<const sqlite3_io_methods*, sqlite3_io_methods> patched;
            auto [at, made] = patched.try_emplace(f->pMethods, *f->pMethods);
            at->second.xSync = [](sqlite3_file*, int) { return SQLITE_OK; };
            f->pMethods = &at->second;
        }
        return rc;
    }
};

int64_t OutsideCount(const QString& path, const char* sql)
{
    sqlite3* other = nullptr;
    sqlite3_stmt* s = nullptr;
    int64_t count = -1;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &other, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK
        && sqlite3_prepare_v2(other, sql, -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
        count = sqlite3_column_int64(s, 0);
    sqlite3_finalize(s);
    sqlite3_close(other);
    return count;
}

}   // namespace

// A write in the middle of a walk gives up the walk's read first, so it waits for another
// program's write transaction as any write does, and lets that program's commit through: nothing
// written is lost, however often the other program writes.
TEST(DaoWalk, AWriteDuringAWalkWaitsForAnotherProgramsWrite)
{
    if (!QFile::exists(QStringLiteral("/usr/bin/python3")))
        GTEST_SKIP() << "no /usr/bin/python3";
    struct Case {
        const char* what;
        int records;
        // Acts on the current record; true when it moved the walk on.
        std::function<bool(DaoRecordset&)> write;
        const char* lost;   // counts what did not reach the file
    };
    const Case cases[] = {
        {"Aktualizuj rekord", 20000,
         [](DaoRecordset& set) {
             set.Update({QStringLiteral("n")}, {DaoValue::Int(-1)});
             return false;
         },
         "SELECT count(*) FROM T WHERE n <> -1"},
        {"Dodaj rekord", 2000,
         [](DaoRecordset& set) {
             set.Database().AddRecord(QStringLiteral("T"), {QStringLiteral("n")}, {DaoValue::Int(-1)});
             return false;
         },
         "SELECT 2000 - count(*) FROM T WHERE n = -1"},
        {"Kasuj rekord", 2000,
         [](DaoRecordset& set) {
             set.Delete();
             return true;
         },
         "SELECT count(*) FROM T"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const NoSyncs store;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("walk.db"));
        DaoDatabase db;
        ASSERT_TRUE(db.Create(path));
        db.CreateTable(QStringLiteral("T"), {{QStringLiteral("n"), Dao::Long, 4, 0}});
        db.CreateTable(QStringLiteral("Other"), {{QStringLiteral("m"), Dao::Long, 4, 0}});
        db.AddRecord(QStringLiteral("Other"), {QStringLiteral("m")}, {DaoValue::Int(0)});
        const QByteArray fill = QStringLiteral("WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < %1) "
                                               "INSERT INTO T (n) SELECT i FROM c")
                                    .arg(c.records)
                                    .toLatin1();
        ASSERT_EQ(OutsideWrite(path, fill.constData()), SQLITE_OK);
        HoldingWriter writer(path);
        DaoRecordset set(db, QStringLiteral("T"), QString());
        ASSERT_EQ(set.RecordCount(), c.records);
        // The other program writes 20 times in the walk.
        const int every = c.records / 20;
        std::vector<QString> names;
        std::vector<DaoValue> values;
        for (int i = 0; !set.IsEOF(); ++i) {
            set.Current(names, values);
            if (i % every == every / 2)
                writer.Hold();
            bool moved = false;
            try {
                moved = c.write(set);
            } catch (const DaoError& e) {
                ADD_FAILURE() << "record " << i << ": " << e.Description().toStdString();
                break;
            }
            if (!moved)
                set.MoveNext();
        }
        EXPECT_EQ(OutsideCount(path, c.lost), 0);
        EXPECT_EQ(OutsideCount(path, "SELECT m FROM Other"), 20);
    }
}
