// A database's copy (".bck") of any bytes, with a file that another tool may have left beside it
// (its log or its journal), restored over a sound database; then the same bytes taken as the
// database and backed up. Whatever the bytes: the restore puts them in place exactly or leaves the
// database as it was; it reads the copy as itself, so nothing beside the copy is made, changed or
// removed; the backup's copy is the database byte for byte, but for the format bytes of a file in
// WAL mode, which become those of a file with a journal; nothing that a tool left beside the old
// copy stays beside the new one.
//
// Input: a flag byte (0: nothing beside the copy, 1: a log, 2: a journal), a 16-bit length, the
// copy's bytes, then the bytes of the file beside it.
#include "FuzzSupport.h"
#include "common/ScriptedPrompt.h"
#include "platform/Dao.h"
#include "platform/DaoCopy.h"
#include <QDir>
#include <QFile>
#include <map>

namespace {

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void Put(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    Fuzz::Check(f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size(), "cannot write a file");
}

// The files of the folder and what they hold.
std::map<QString, QByteArray> Contents(const QString& folder)
{
    std::map<QString, QByteArray> files;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden))
        files[name] = ReadAll(dir.filePath(name));
    return files;
}

// A sound database of the program, made once.
const QByteArray& Sound()
{
    static const QByteArray bytes = [] {
        const QString path = Fuzz::ScratchDir() + QStringLiteral("/wzor.db");
        {
            DaoDatabase db;
            Fuzz::Check(db.Create(path), "no database file");
            db.CreateTable(QStringLiteral("T"), {{QStringLiteral("n"), Dao::Long, 4, 0}});
            for (int i = 1; i <= 5; ++i)
                db.AddRecord(QStringLiteral("T"), {QStringLiteral("n")}, {DaoValue::Int(i)});
        }
        return ReadAll(path);
    }();
    return bytes;
}

}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::Init();
    Fuzz::Prompt().Clear();
    ByteReader in(data, size);
    const int beside = in.Byte() % 3;
    const QByteArray copy = in.Bytes(65535);
    const QByteArray left = in.Rest();
    const char* suffix = beside == 1 ? "-wal" : "-journal";

    const QString folder = Fuzz::ScratchDir() + QStringLiteral("/BAZA");
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    const QString database = folder + QStringLiteral("/Magazyn.db");
    const QString backup = folder + QStringLiteral("/Magazyn.bck");
    Put(database, Sound());
    Put(backup, copy);
    if (beside != 0)
        Put(backup + QLatin1String(suffix), left);
    std::map<QString, QByteArray> copyAndBeside = Contents(folder);
    copyAndBeside.erase(QStringLiteral("Magazyn.db"));

    QString why;
    const DaoCopy::Result restored = DaoCopy::Restore(backup, database, QStringLiteral("Odtwarzanie"), &why);
    Fuzz::Check(ReadAll(database) == (restored == DaoCopy::Result::Copied ? copy : Sound()),
                "the database is neither the copy nor as it was");
    std::map<QString, QByteArray> after = Contents(folder);
    after.erase(QStringLiteral("Magazyn.db"));
    Fuzz::Check(after == copyAndBeside, "the restore made, changed or removed a file beside the copy");

    // The same bytes as the database, its copy over the last one.
    Put(database, copy);
    QFile::remove(database + QStringLiteral("-wal"));
    QFile::remove(database + QStringLiteral("-journal"));
    QFile::remove(database + QStringLiteral("-shm"));
    Put(backup, Sound());
    if (beside != 0)
        Put(backup + QLatin1String(suffix), left);
    if (DaoCopy::Copy(database, backup, QStringLiteral("Kopia"), true, &why) == DaoCopy::Result::Copied) {
        QByteArray expected = ReadAll(database);
        if (expected.size() > 19 && expected[18] == 2 && expected[19] == 2)
            expected[18] = expected[19] = 1;
        Fuzz::Check(ReadAll(backup) == expected, "the backup is not the database");
        for (const char* side : {"-wal", "-journal", "-shm"})
            Fuzz::Check(!QFile::exists(backup + QLatin1String(side)), "what lay beside the old copy stays beside the new one");
    }
    return 0;
}
