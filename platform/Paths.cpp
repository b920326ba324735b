#include "Paths.h"
#include "platform/ReplacedFiles.h"
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QSysInfo>
#include <cerrno>
#include <fcntl.h>
#include <limits>
#include <signal.h>
#include <sys/stat.h>
#include <thread>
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

namespace {
// The program's mark in its temporary files' names; nobody types it by chance.
constexpr char kTemporaryMark[] = ".vitrel2-tmp.";

// This computer in eight hex digits (FNV-1a of its name): a temporary of another computer that
// shares the folder is never taken for one of an ended run here.
const QByteArray& HostMark()
{
    static const QByteArray mark = [] {
        uint32_t h = 2166136261u;
        for (const char c : QSysInfo::machineHostName().toUtf8()) {
            h ^= uint8_t(c);
            h *= 16777619u;
        }
        return QByteArray::number(h, 16).rightJustified(8, '0');
    }();
    return mark;
}

// Whether the process of this computer has ended (not this one, which is writing).
bool ProcessEnded(qint64 pid)
{
    if (pid <= 0 || pid > std::numeric_limits<pid_t>::max() || pid == qint64(::getpid()))
        return false;
    return ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

}

QByteArray Paths::TemporaryFor(const QByteArray& encodedPath)
{
    const qsizetype slash = encodedPath.lastIndexOf('/');
    const QByteArray folder = encodedPath.left(slash + 1);
    // The marks take about 40 bytes of a name's 255: a file named longer than some 215 bytes
    // cannot be saved (its temporary cannot be made), which a save tells as any failure.
    const QByteArray name = encodedPath.mid(slash + 1);
    static constexpr char kTokenChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray token(8, '\0');
    for (char& c : token)
        c = kTokenChars[QRandomGenerator::global()->bounded(int(sizeof kTokenChars - 1))];
    // The process asked each time: a child made by fork writes as itself.
    return folder + '.' + name + kTemporaryMark + HostMark() + '.' + QByteArray::number(qint64(::getpid())) + '.'
        + token;
}

namespace {
// Drops the name on a thread of its own; the blocks are freed there.
void UnlinkLater(QByteArray aside)
{
    std::thread([aside = std::move(aside)] { ::unlink(aside.constData()); }).detach();
}
}

bool Paths::RemoveInBackground(const QByteArray& encodedPath)
{
    struct stat st {};
    if (::lstat(encodedPath.constData(), &st) != 0)
        return false;
    if (S_ISREG(st.st_mode) && st.st_size >= kLargeFile) {
        const QByteArray aside = TemporaryFor(encodedPath);
        if (::rename(encodedPath.constData(), aside.constData()) == 0) {
            UnlinkLater(aside);
            return true;
        }
    }
    return ::unlink(encodedPath.constData()) == 0;
}

bool Paths::IsEndedRunsTemporary(const QString& name)
{
    // Made per call: the file worker walks the dated folders while the window thread walks others.
    const QRegularExpression shape(
        QStringLiteral("^\\..+\\.vitrel2-tmp\\.([0-9a-f]{8})\\.([1-9][0-9]{0,9})\\.[A-Za-z0-9]{8}$"));
    const QRegularExpressionMatch m = shape.match(name);
    return m.hasMatch() && m.captured(1).toLatin1() == HostMark() && ProcessEnded(m.captured(2).toLongLong());
}

bool Paths::WriteAtomically(const QString& path, const std::function<bool(QIODevice&)>& writer, int* error)
{
    int failure = 0;
    // The errno of the first step that failed, read before anything else may change it.
    const auto fail = [&failure](bool ok) {
        if (!ok && failure == 0)
            failure = errno != 0 ? errno : EIO;
        return ok;
    };
    const auto told = [&](bool result) {
        if (error)
            *error = result ? 0 : failure;
        return result;
    };
    // A link is replaced, not written through: the file it names may be another project's, or
    // lie outside any folder a save keeps, and would be changed with nothing to put back.
    const QByteArray target = QFile::encodeName(FromStored(path));
    struct stat old {};
    const bool replacing = ::stat(target.constData(), &old) == 0;
    QByteArray temp;
    int fd = -1;
    for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
        temp = TemporaryFor(target);
        // Nobody else may read it before it has the old file's permissions.
        fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, replacing ? 0600 : 0666);
        if (fd < 0 && errno != EEXIST)
            return told(fail(false));
    }
    if (fd < 0)
        return told(fail(false));
    bool ok = false;
    bool writerFailed = false;
    {
        QFile file;
        if (fail(file.open(fd, QIODevice::WriteOnly, QFileDevice::DontCloseHandle))) {
            try {
                ok = writer(file);
            } catch (...) {
                ok = false;
            }
            writerFailed = !ok;
            // The last of the buffer goes out here, and its failure (a full disk) is seen.
            ok = ok && fail(file.flush() && file.error() == QFileDevice::NoError);
            file.close();
        }
    }
    if (ok && replacing)
        ::fchmod(fd, old.st_mode & 07777);   // best effort, as the file's owner may be another
    // The bytes are on the disk before the rename.
    ok = ok && fail(SyncDescriptor(fd));
    ok = fail(::close(fd) == 0) && ok;
    // What the file replaces may have to be kept first (a save into another project's folder).
    ok = ok && fail(ReplacedFiles::BeforeWrite(QFile::decodeName(target)));
    // A large file replaced keeps a second name until the rename, so that the rename does not free
    // its blocks (RemoveInBackground).
    QByteArray aside;
    if (ok && replacing && S_ISREG(old.st_mode) && old.st_size >= kLargeFile) {
        aside = TemporaryFor(target);
        if (::link(target.constData(), aside.constData()) != 0)
            aside.clear();
    }
    ok = ok && fail(::rename(temp.constData(), target.constData()) == 0);
    if (!aside.isEmpty())
        UnlinkLater(aside);
    if (!ok) {
        ::unlink(temp.constData());
        if (writerFailed)
            failure = 0;
        return told(false);
    }
    SyncFolder(QFileInfo(QFile::decodeName(target)).absolutePath());
    return told(true);
}

int Paths::RemoveSaveLeftovers(const QString& folder)
{
    if (folder.isEmpty())
        return 0;
    QDir dir(FromStored(folder));
    int removed = 0;
    const QStringList names
        = dir.entryList({QStringLiteral(".*vitrel2-tmp*")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names)
        if (IsEndedRunsTemporary(name) && dir.remove(name))
            ++removed;
    return removed;
}

int Paths::RemoveDatedLeftovers(const QString& root)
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
            removed += RemoveSaveLeftovers(folder);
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
