#include "platform/ProjectLock.h"
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSysInfo>
#include <cerrno>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <map>
#include <utility>

namespace {

QString Canonical(const QString& folder)
{
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    return canonical.isEmpty() ? QFileInfo(folder).absoluteFilePath() : canonical;
}

QString ReadHolder(int fd)
{
    char buffer[256];
    const ssize_t n = ::pread(fd, buffer, sizeof buffer - 1, 0);
    if (n <= 0)
        return QString();
    const QString words = QString::fromUtf8(buffer, int(n)).trimmed();
    // A holder that may only read the file cannot write its words over an earlier holder's: words
    // of a process of this computer that has ended (or of this one, which does not hold it) name
    // nobody.
    static const QRegularExpression kWords(QStringLiteral("^proces (\\d+), komputer (.*)$"));
    const QRegularExpressionMatch m = kWords.match(words);
    if (m.hasMatch() && m.captured(2) == QSysInfo::machineHostName()) {
        const pid_t pid = pid_t(m.captured(1).toLongLong());
        if (pid <= 0 || pid == ::getpid() || (::kill(pid, 0) != 0 && errno == ESRCH))
            return QString();
    }
    return words;
}

// Who holds a folder whose own lock is taken: the lock file's words when its holder holds the
// file too; words in a file nobody holds are an earlier holder's (the folder's holder may not
// write its own), naming nobody.
QString HolderOfFolder(const QByteArray& path)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return QString();
    QString words;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
        ::flock(fd, LOCK_UN);
    else
        words = ReadHolder(fd);
    ::close(fd);
    return words;
}

// The folders this program holds: the descriptors of the lock file and of the folder (-1 for
// one it could not lock) and how many locks share them.
struct Held {
    int fd = -1;
    int folderFd = -1;
    int users = 0;
};
std::map<QString, Held>& HeldFolders()
{
    static std::map<QString, Held> held;
    return held;
}

// The lock file is made for everyone who may write the project's folder (the umask left them
// out): the others who share the project must be able to lock it and write their words.
void ShareWithTheFolder(int fd, const QString& folder)
{
    struct stat st {};
    if (::stat(QFile::encodeName(folder).constData(), &st) != 0)
        return;
    ::fchmod(fd, 0644 | (st.st_mode & (S_IWGRP | S_IWOTH)));
}

}   // namespace

ProjectLock::ProjectLock(ProjectLock&& other) noexcept
    : folder_(std::exchange(other.folder_, QString())), holder_(std::move(other.holder_)),
      unreadable_(std::move(other.unreadable_))
{
}

ProjectLock& ProjectLock::operator=(ProjectLock&& other) noexcept
{
    if (this != &other) {
        Release();
        folder_ = std::exchange(other.folder_, QString());
        holder_ = std::move(other.holder_);
        unreadable_ = std::move(other.unreadable_);
    }
    return *this;
}

ProjectLock::Result ProjectLock::Take(const QString& folder)
{
    Release();
    holder_.clear();
    unreadable_.clear();
    const QString canonical = Canonical(folder);
    auto& held = HeldFolders();
    if (auto it = held.find(canonical); it != held.end()) {
        ++it->second.users;
        folder_ = canonical;
        return Result::Taken;
    }
    const QByteArray path = QFile::encodeName(canonical + QLatin1Char('/') + FileName());
    // The folder itself is locked first, by every holder: a user who may not make the lock file
    // in it (a folder only others write, a read-only disk) holds the project all the same, against
    // one who may, and the other way round. Where the system locks no folders (some network
    // disks), the lock file alone holds it, as before.
    int folderFd = ::open(QFile::encodeName(canonical).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0 && ::flock(folderFd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(folderFd);
        folderFd = -1;
        if (error == EWOULDBLOCK) {
            holder_ = HolderOfFolder(path);
            return Result::Held;
        }
    }
    const auto refuse = [&folderFd](Result result) {
        if (folderFd >= 0)
            ::close(folderFd);
        return result;
    };
    // Not O_TRUNC: the holder's words stay for the one that is refused.
    int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    // A lock file made by another user that this one may not write: flock takes any descriptor,
    // so reading it is enough to be locked out, or to lock the others out.
    if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS))
        fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        struct stat there {};
        const int error = errno;
        if ((error == EACCES || error == EPERM) && ::stat(path.constData(), &there) == 0) {
            // A lock file there that this user may not even read: its holder may run where the
            // folder's lock does not reach (another computer on a shared folder), so a free folder
            // lock proves nothing. Refused, naming the file.
            unreadable_ = QFile::decodeName(path);
            return refuse(Result::Unreadable);
        }
        if (folderFd < 0)
            return Result::NoLock;
        // No lock file, and none can be made: the folder's lock holds the project, nameless.
        held[canonical] = Held{-1, folderFd, 1};
        folder_ = canonical;
        return Result::Taken;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        holder_ = ReadHolder(fd);
        ::close(fd);
        return refuse(error == EWOULDBLOCK ? Result::Held : Result::NoLock);
    }
    // Made by us, now or by an older version: opened to the others who write the folder.
    struct stat st {};
    if (::fstat(fd, &st) == 0 && st.st_uid == ::geteuid())
        ShareWithTheFolder(fd, canonical);
    const QByteArray words = "proces " + QByteArray::number(qint64(::getpid())) + ", komputer "
        + QSysInfo::machineHostName().toUtf8() + '\n';
    // Best effort: the lock holds without its words.
    if (::ftruncate(fd, 0) == 0 && ::pwrite(fd, words.constData(), size_t(words.size()), 0) == words.size())
        ::fsync(fd);
    held[canonical] = Held{fd, folderFd, 1};
    folder_ = canonical;
    return Result::Taken;
}

void ProjectLock::Release()
{
    if (folder_.isEmpty())
        return;
    auto& held = HeldFolders();
    auto it = held.find(std::exchange(folder_, QString()));
    if (it == held.end() || --it->second.users > 0)
        return;
    // The file stays: removing it would let a third program lock a new file while a second still
    // waits on the old one.
    for (const int fd : {it->second.fd, it->second.folderFd}) {
        if (fd < 0)
            continue;
        ::flock(fd, LOCK_UN);
        ::close(fd);
    }
    held.erase(it);
}

bool ProjectLock::Holds(const QString& folder) const
{
    return IsHeld() && Canonical(folder) == folder_;
}

QString ProjectLock::HeldMessage(const QString& folder, const QString& holder)
{
    return QStringLiteral("Projekt jest już otwarty w innym programie Vitrel2%1:\n%2")
        .arg(holder.isEmpty() ? QString() : QStringLiteral(" (") + holder + QLatin1Char(')'), folder);
}

QString ProjectLock::UnreadableMessage(const QString& file)
{
    return QStringLiteral("Nie mogę odczytać pliku blokady projektu (brak uprawnień):\n%1\n"
                          "Nie można sprawdzić, czy projekt jest otwarty w innym programie Vitrel2, więc nie "
                          "zostanie otwarty. Jeżeli żaden program go nie używa, proszę usunąć ten plik lub "
                          "nadać prawo do jego odczytu.")
        .arg(file);
}
