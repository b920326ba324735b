#include "Paths.h"
#include "platform/ReplacedFiles.h"
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {
QString& HomeOverride()
{
    static QString folder;
    return folder;
}

QString EnvFolder(const char* name, const char* fallbackUnderHome)
{
    QString v = qEnvironmentVariable(name);
    // A relative folder is no XDG folder: it would land wherever the program was started.
    if (v.isEmpty() || QDir::isRelativePath(v))
        v = QDir::homePath() + QLatin1Char('/') + QLatin1String(fallbackUnderHome);
    return v;
}
}

QString Paths::FromStored(const QString& stored)
{
    QString p = stored;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return p;
}

QString Paths::StoredFolder(const QString& stored)
{
    const QString p = FromStored(stored);
    const int slash = p.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : p.left(slash);
}

QString Paths::Resolve(const QString& path)
{
    QString p = FromStored(path);
    if (p.isEmpty() || QFileInfo::exists(p))
        return p;
    const bool absolute = p.startsWith(QLatin1Char('/'));
    const QStringList parts = p.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString current = absolute ? QStringLiteral("/") : QString();
    for (int i = 0; i < parts.size(); ++i) {
        const QString& part = parts[i];
        QString candidate = current.isEmpty() ? part : (current.endsWith('/') ? current + part : current + '/' + part);
        if (!QFileInfo::exists(candidate) && part != QLatin1String(".") && part != QLatin1String("..")) {
            QDir dir(current.isEmpty() ? QStringLiteral(".") : current);
            const QStringList entries = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
            bool found = false;
            for (const QString& e : entries) {
                if (e.compare(part, Qt::CaseInsensitive) == 0) {
                    candidate = current.isEmpty() ? e : (current.endsWith('/') ? current + e : current + '/' + e);
                    found = true;
                    break;
                }
            }
            if (!found) {
                QStringList rest = parts.mid(i);
                QString tail = rest.join(QLatin1Char('/'));
                return current.isEmpty() ? tail : (current.endsWith('/') ? current + tail : current + '/' + tail);
            }
        }
        current = candidate;
    }
    return current;
}

QString Paths::Join(const QString& folder, const QString& name)
{
    if (folder.isEmpty())
        return name;
    QString f = FromStored(folder);
    QString n = FromStored(name);
    while (n.startsWith(QLatin1Char('/')))
        n.remove(0, 1);
    return f.endsWith(QLatin1Char('/')) ? f + n : f + QLatin1Char('/') + n;
}

bool Paths::MakeFolder(const QString& folder)
{
    const QString p = FromStored(folder);
    if (p.isEmpty())
        return false;
    if (QFileInfo(p).isDir())
        return true;
    // One level at a time: a save that keeps what it changes marks each folder it makes first.
    const QString absolute = QFileInfo(p).absoluteFilePath();
    const QStringList parts = absolute.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString level;
    for (const QString& part : parts) {
        level += QLatin1Char('/') + part;
        if (QFileInfo(level).isDir())
            continue;
        if (!ReplacedFiles::BeforeMakeFolder(level) || (!QDir().mkdir(level) && !QFileInfo(level).isDir()))
            return false;
    }
    return QFileInfo(p).isDir();
}

namespace {
bool SyncDescriptor(int fd)
{
    for (;;) {
        if (::fsync(fd) == 0)
            return true;
        if (errno == EINTR)
            continue;
        // A file system that cannot sync (a pipe, some FUSE mounts) has nothing more to give.
        return errno == EINVAL || errno == EROFS;
    }
}

// After the rename the folder's entry is synced too, so that a power cut leaves the old file or
// the new one. Best effort: the file is already in place, whatever the folder says.
void SyncFolder(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    SyncDescriptor(fd);
    ::close(fd);
}
}

bool Paths::WriteAtomically(const QString& path, const std::function<bool(QIODevice&)>& writer)
{
    QSaveFile file(FromStored(path));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    bool ok = false;
    try {
        ok = writer(file);
    } catch (...) {
        ok = false;
    }
    // commit() does not notice that the last flush of its buffer failed (a full disk) and would
    // put an empty or cut file in place of the good one: the buffer is pushed out and every error
    // looked at here, and the bytes are on the disk before the rename.
    if (ok)
        ok = file.flush() && file.error() == QFileDevice::NoError && SyncDescriptor(file.handle());
    if (!ok) {
        file.cancelWriting();
        file.commit();
        return false;
    }
    // What the file replaces may have to be kept first (a save into another project's folder).
    if (!ReplacedFiles::BeforeWrite(file.fileName())) {
        file.cancelWriting();
        file.commit();
        return false;
    }
    if (!file.commit())
        return false;
    SyncFolder(QFileInfo(file.fileName()).absolutePath());
    return true;
}

int Paths::RemoveSaveLeftovers(const QString& folder, const QStringList& types)
{
    // QSaveFile's temporary name: the file's own name, a dot and six random letters; a day file's:
    // its name and ".tmp". Made per call: the file worker walks the dated folders meanwhile.
    const QRegularExpression leftover(QStringLiteral("^.+\\.([A-Za-z0-9]+)\\.(?:[A-Za-z]{6}|tmp)$"));
    if (folder.isEmpty())
        return 0;
    QDir dir(FromStored(folder));
    int removed = 0;
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QRegularExpressionMatch m = leftover.match(name);
        if (m.hasMatch() && types.contains(m.captured(1), Qt::CaseInsensitive) && dir.remove(name))
            ++removed;
    }
    return removed;
}

int Paths::RemoveDatedLeftovers(const QString& root, const QStringList& types)
{
    if (root.isEmpty())
        return 0;
    const QRegularExpression levels[] {
        QRegularExpression(QStringLiteral("^ROK_\\d+$"), QRegularExpression::CaseInsensitiveOption),
        QRegularExpression(QStringLiteral("^MSC_\\d+$"), QRegularExpression::CaseInsensitiveOption),
        QRegularExpression(QStringLiteral("^DZN_\\d+$"), QRegularExpression::CaseInsensitiveOption),
    };
    int removed = 0;
    // Reports and CSV files of a month lie in the month's folder, day files in the day's.
    const std::function<void(const QString&, int)> walk = [&](const QString& folder, int level) {
        if (level > 0)
            removed += RemoveSaveLeftovers(folder, types);
        if (level == 3)
            return;
        const QDir dir(folder);
        for (const QString& sub : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            if (levels[level].match(sub).hasMatch())
                walk(dir.filePath(sub), level + 1);
    };
    walk(FromStored(root), 0);
    return removed;
}

bool Paths::WriteAtomically(const QString& path, const QByteArray& contents)
{
    return WriteAtomically(path, [&](QIODevice& d) { return d.write(contents) == contents.size(); });
}

QString Paths::ProgramFolder()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QDir::currentPath();
}

QString Paths::ProgramHome()
{
    if (!HomeOverride().isEmpty())
        return HomeOverride();
    // Never the program's folder, even a writable one: a build folder that two users share would
    // give one of them the other's last project.
    QString home = EnvFolder("XDG_DATA_HOME", ".local/share") + QStringLiteral("/Vitrel2");
    QDir().mkpath(home);
    return home;
}

QString Paths::DebugLogFolder()
{
    return EnvFolder("XDG_STATE_HOME", ".local/state") + QStringLiteral("/Vitrel2");
}

void Paths::SetProgramHomeForTests(const QString& folder) { HomeOverride() = folder; }
