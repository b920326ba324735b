#include "platform/ReplacedFiles.h"
#include "platform/Paths.h"
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

const QString kKeeping = QStringLiteral("vitrel2.zapis");
// The keeping folder once the save is done: nothing in it is put back any more.
const QString kKept = QStringLiteral("vitrel2.zapis.gotowe");
const QString kOld = QStringLiteral("stare");
const QString kNew = QStringLiteral("nowe");
const QString kFolders = QStringLiteral("katalogi");

// The keeping open on this thread: the writes of other threads (the file worker's) are not the
// save's.
ReplacedFiles*& OpenKeeping()
{
    static thread_local ReplacedFiles* open = nullptr;
    return open;
}

// A folder's entries on the disk: a mark or a kept file is there before the file it guards is
// replaced. Best effort, as for any rename.
void SyncFolderEntries(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    while (::fsync(fd) != 0 && errno == EINTR) {
    }
    ::close(fd);
}

// The files below a folder, as paths relative to it; a kept link is one, whatever it names.
QStringList FilesBelow(const QString& folder)
{
    QStringList found;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    const QDir base(folder);
    while (it.hasNext()) {
        const QString path = it.next();
        if (it.fileInfo().isSymLink() || !it.fileInfo().isDir())
            found << base.relativeFilePath(path);
    }
    return found;
}

// A copy on the disk, for a file system that takes no hard links.
bool CopyWhole(const QString& from, const QString& to)
{
    QFile in(from);
    QFile out(to);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly))
        return false;
    char buffer[65536];
    for (;;) {
        const qint64 n = in.read(buffer, sizeof buffer);
        if (n == 0)
            break;
        if (n < 0 || out.write(buffer, n) != n) {
            out.close();
            out.remove();
            return false;
        }
    }
    if (!out.flush() || ::fsync(out.handle()) != 0) {
        out.close();
        out.remove();
        return false;
    }
    out.setPermissions(in.permissions());
    return true;
}

// A second name for the file, or a link, as it is: a hard link costs no room on the disk; a copy
// only where none can be made (another file system behind a linked folder).
bool Duplicate(const QString& from, const QString& to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray copy = QFile::encodeName(to);
    if (::link(source.constData(), copy.constData()) == 0)
        return true;
    const QFileInfo info(from);
    if (info.isSymLink()) {
        char target[4096];
        const ssize_t n = ::readlink(source.constData(), target, sizeof target - 1);
        if (n < 0 || n == ssize_t(sizeof target - 1))
            return false;
        target[n] = '\0';
        return ::symlink(target, copy.constData()) == 0;
    }
    return CopyWhole(from, to);
}

// A kept file back in its place. A rename where it can be; across file systems (a linked folder)
// a whole copy beside the place renamed over it, so the place holds the old file or the kept one.
bool PutBack(const QString& kept, const QString& place)
{
    const QByteArray from = QFile::encodeName(kept);
    const QByteArray to = QFile::encodeName(place);
    if (::rename(from.constData(), to.constData()) == 0)
        return true;
    if (errno != EXDEV)
        return false;
    const QByteArray temp = Paths::TemporaryFor(to);
    if (!Duplicate(kept, QFile::decodeName(temp)))
        return false;
    if (::rename(temp.constData(), to.constData()) != 0) {
        ::unlink(temp.constData());
        return false;
    }
    return ::unlink(from.constData()) == 0;
}

}   // namespace

QString ReplacedFiles::KeepingFolder(const QString& folder) { return Paths::Join(folder, kKeeping); }

ReplacedFiles::ReplacedFiles(const QString& folder)
{
    folder_ = QFileInfo(Paths::FromStored(folder)).canonicalFilePath();
    if (folder_.isEmpty() || OpenKeeping() || !Recover(folder_))
        return;
    open_ = true;
    OpenKeeping() = this;
}

ReplacedFiles::~ReplacedFiles()
{
    if (open_ && !finished_)
        RollBack();
    if (OpenKeeping() == this)
        OpenKeeping() = nullptr;
}

bool ReplacedFiles::Done()
{
    if (!open_)
        return false;
    if (finished_)
        return true;
    OpenKeeping() = nullptr;
    finished_ = true;
    const QString keeping = KeepingFolder(folder_);
    if (!QFileInfo::exists(keeping))
        return true;
    // From here on the save counts as made, whatever stops it.
    const QString kept = Paths::Join(folder_, kKept);
    if (::rename(QFile::encodeName(keeping).constData(), QFile::encodeName(kept).constData()) != 0) {
        Recover(folder_);
        return false;
    }
    SyncFolderEntries(folder_);
    QDir(kept).removeRecursively();
    return true;
}

bool ReplacedFiles::RollBack()
{
    if (!open_)
        return false;
    OpenKeeping() = nullptr;
    finished_ = true;
    return Recover(folder_);
}

bool ReplacedFiles::Recover(const QString& folder)
{
    const QString base = Paths::FromStored(folder);
    const QString kept = Paths::Join(base, kKept);
    if (QFileInfo::exists(kept))
        QDir(kept).removeRecursively();
    const QString keeping = KeepingFolder(base);
    if (!QFileInfo::exists(keeping))
        return !QFileInfo::exists(kept);
    bool ok = true;
    // The files the save made go; those it replaced come back. Each step can be done again, so a
    // recovery that is itself stopped goes on the next time.
    const QString made = Paths::Join(keeping, kNew);
    for (const QString& relative : FilesBelow(made)) {
        const QFileInfo target(Paths::Join(base, relative));
        if ((target.isFile() || target.isSymLink()) && !QFile::remove(target.absoluteFilePath()))
            ok = false;
    }
    const QString old = Paths::Join(keeping, kOld);
    for (const QString& relative : FilesBelow(old)) {
        const QString target = Paths::Join(base, relative);
        QDir().mkpath(QFileInfo(target).absolutePath());
        if (!PutBack(Paths::Join(old, relative), target))
            ok = false;
    }
    // A folder the save made held nothing before it: it goes with all in it (the temporary file of
    // a write that was stopped too), the deepest first.
    QStringList folders = FilesBelow(Paths::Join(keeping, kFolders));
    std::sort(folders.begin(), folders.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
    for (const QString& relative : folders) {
        QDir target(Paths::Join(base, relative));
        if (target.exists() && !target.removeRecursively())
            ok = false;
    }
    SyncFolderEntries(base);
    return ok && QDir(keeping).removeRecursively();
}

QString ReplacedFiles::Relative(const QString& path) const
{
    // Named from the folder down, as the save names it: a file behind a linked folder in it
    // (a section's folder that lies elsewhere) is kept too.
    const QString absolute = QDir::cleanPath(QFileInfo(Paths::FromStored(path)).absoluteFilePath());
    QString relative;
    for (int slash = absolute.lastIndexOf(QLatin1Char('/')); slash > 0;
         slash = absolute.lastIndexOf(QLatin1Char('/'), slash - 1)) {
        if (QFileInfo(absolute.left(slash)).canonicalFilePath() == folder_) {
            relative = absolute.mid(slash + 1);
            break;
        }
    }
    if (relative.isEmpty())
        return QString();
    const QString first = relative.section(QLatin1Char('/'), 0, 0);
    if (first == kKeeping || first == kKept)
        return QString();
    return relative;
}

bool ReplacedFiles::Mark(const QString& tree, const QString& relative)
{
    const QString mark = Paths::Join(Paths::Join(KeepingFolder(folder_), tree), relative);
    const QString markFolder = QFileInfo(mark).absolutePath();
    const bool first = !QFileInfo::exists(KeepingFolder(folder_));
    if (!QDir().mkpath(markFolder))
        return false;
    const int fd = ::open(QFile::encodeName(mark).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    ::close(fd);
    SyncFolderEntries(markFolder);
    if (first)
        SyncFolderEntries(folder_);
    return true;
}

bool ReplacedFiles::Keep(const QString& path, const QString& relative)
{
    const QString copy = Paths::Join(Paths::Join(KeepingFolder(folder_), kOld), relative);
    const QString copyFolder = QFileInfo(copy).absolutePath();
    const bool first = !QFileInfo::exists(KeepingFolder(folder_));
    if (!QDir().mkpath(copyFolder))
        return false;
    if (!Duplicate(path, copy))
        return false;
    SyncFolderEntries(copyFolder);
    if (first)
        SyncFolderEntries(folder_);
    return true;
}

bool ReplacedFiles::BeforeWrite(const QString& path)
{
    ReplacedFiles* open = OpenKeeping();
    if (!open)
        return true;
    const QString relative = open->Relative(path);
    if (relative.isEmpty())
        return true;
    const QString keeping = KeepingFolder(open->folder_);
    // Made by this save, or kept already: what the folder held is safe. So is all in a folder
    // that the save made (the usual save into a new folder marks only the folders).
    if (QFileInfo::exists(Paths::Join(Paths::Join(keeping, kNew), relative))
        || QFileInfo::exists(Paths::Join(Paths::Join(keeping, kOld), relative)))
        return true;
    const QString made = Paths::Join(keeping, kFolders);
    for (int slash = relative.indexOf(QLatin1Char('/')); slash > 0; slash = relative.indexOf(QLatin1Char('/'), slash + 1))
        if (QFileInfo::exists(Paths::Join(made, relative.left(slash))))
            return true;
    const QFileInfo target(Paths::FromStored(path));
    if (!target.exists() && !target.isSymLink())
        return open->Mark(kNew, relative);
    return open->Keep(target.absoluteFilePath(), relative);
}

bool ReplacedFiles::BeforeMakeFolder(const QString& path)
{
    ReplacedFiles* open = OpenKeeping();
    if (!open)
        return true;
    if (QFileInfo::exists(Paths::FromStored(path)))
        return true;
    const QString relative = open->Relative(path);
    if (relative.isEmpty())
        return true;
    if (QFileInfo::exists(Paths::Join(Paths::Join(KeepingFolder(open->folder_), kFolders), relative)))
        return true;
    return open->Mark(kFolders, relative);
}
