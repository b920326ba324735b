#include "platform/Dao.h"
#include "platform/DaoCopy.h"
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString kWalToolPython = QStringLiteral("/usr/bin/python3");

// Another tool (Python's sqlite3) puts the file in WAL mode and adds records 41..60, which stay in
// its -wal (no checkpoint); then it closes the file, keeps it open until its input ends, or dies.
const char* const kWalToolScript = R"(
import os, sqlite3, sys
c = sqlite3.connect(sys.argv[1], isolation_level=None)
c.execute('PRAGMA journal_mode=WAL')
c.execute('PRAGMA wal_autocheckpoint=0')
for i in range(41, 61):
    c.execute('INSERT INTO T (n) VALUES (?)', (i,))
print('ready', flush=True)
if sys.argv[2] == 'open':
    sys.stdin.read()
elif sys.argv[2] == 'dies':
    os.kill(os.getpid(), 9)
c.close()
)";

struct WalTool {
    QProcess process;
    WalTool(const QString& path, const char* how)
    {
        process.start(kWalToolPython, {QStringLiteral("-c"), QString::fromLatin1(kWalToolScript), path, QString::fromLatin1(how)});
        process.waitForStarted();
        while (!process.canReadLine() && process.state() == QProcess::Running)
            process.waitForReadyRead(1000);
        EXPECT_EQ(process.readLine().trimmed(), QByteArray("ready"));
    }
    ~WalTool()
    {
        process.closeWriteChannel();
        process.waitForFinished();
    }
};

int64_t SumOfN(const DaoDatabase& db)
{
    DaoDatabase::Query q(db, QStringLiteral("T"), QString());
    int64_t sum = 0;
    while (q.Next())
        sum += q.Value(q.ColumnIndex(QStringLiteral("n"))).integer;
    return sum;
}

}   // namespace

// A file that another tool put in WAL mode is used as any other, whether that tool has closed it,
// still holds it open with records in its -wal, or died leaving them there: it opens, is queried,
// walked and written, and its copy (a backup) holds every record, the -wal's too.
TEST(DaoOtherTool, AFileInWalModeIsUsedAsAnyOther)
{
    if (!QFile::exists(kWalToolPython))
        GTEST_SKIP() << "no /usr/bin/python3";
    constexpr int64_t kSum = 60 * 61 / 2;
    for (const char* how : {"closes", "open", "dies"}) {
        SCOPED_TRACE(how);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("baza.db"));
        {
            DaoDatabase made;
            ASSERT_TRUE(made.Create(path));
            made.CreateTable(QStringLiteral("T"), {{QStringLiteral("n"), Dao::Long, 4, 0}});
            for (int i = 1; i <= 40; ++i)
                made.AddRecord(QStringLiteral("T"), {QStringLiteral("n")}, {DaoValue::Int(i)});
        }
        WalTool tool(path, how);

        DaoDatabase db;
        QString damage;
        ASSERT_TRUE(db.Open(path, &damage)) << damage.toStdString();
        EXPECT_EQ(SumOfN(db), kSum);
        // A walk writes and, in its middle, the file is backed up.
        const QString backup = dir.filePath(QStringLiteral("baza.bck"));
        QString why;
        {
            DaoRecordset walk(db, QStringLiteral("T"), QString());
            EXPECT_EQ(walk.RecordCount(), 60);
            std::vector<QString> names;
            std::vector<DaoValue> values;
            for (; !walk.IsEOF(); walk.MoveNext()) {
                walk.Current(names, values);
                if (walk.CurrentId() == 50)
                    walk.Update({QStringLiteral("n")}, {DaoValue::Int(1050)});
                if (walk.CurrentId() == 55)
                    EXPECT_EQ(DaoCopy::Copy(path, backup, QStringLiteral("Kopia"), true, &why), DaoCopy::Result::Copied)
                        << why.toStdString();
            }
        }
        EXPECT_EQ(SumOfN(db), kSum + 1000);
        // The copy alone, away from the -wal beside the database, as a restore reads it.
        const QString restored = dir.filePath(QStringLiteral("odtworzona.db"));
        EXPECT_EQ(DaoCopy::Copy(backup, restored, QStringLiteral("Odtwarzanie"), false, &why), DaoCopy::Result::Copied)
            << why.toStdString();
        DaoDatabase copy;
        ASSERT_TRUE(copy.Open(restored, &damage)) << damage.toStdString();
        EXPECT_EQ(SumOfN(copy), kSum + 1000);
    }
}
