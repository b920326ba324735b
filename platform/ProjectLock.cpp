#include "platform/ProjectLock.h"
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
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
    return QString::fromUtf8(buffer, int(n)).trimmed();
}

}   // namespace

ProjectLock::ProjectLock(ProjectLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), folder_(std::move(other.folder_)), holder_(std::move(other.holder_))
{
}

ProjectLock& ProjectLock::operator=(ProjectLock&& other) noexcept
{
    if (this != &other) {
        Release();
        fd_ = std::exchange(other.fd_, -1);
        folder_ = std::move(other.folder_);
        holder_ = std::move(other.holder_);
    }
    return *this;
}

ProjectLock::Result ProjectLock::Take(const QString& folder)
{
    Release();
    holder_.clear();
    const QString canonical = Canonical(folder);
    const QByteArray path = QFile::encodeName(canonical + QLatin1Char('/') + FileName());
    // Not O_TRUNC: the holder's words stay for the one that is refused.
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        return Result::NoLock;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        holder_ = ReadHolder(fd);
        ::close(fd);
        return error == EWOULDBLOCK ? Result::Held : Result::NoLock;
    }
    const QByteArray words = "proces " + QByteArray::number(qint64(::getpid())) + ", komputer "
        + QSysInfo::machineHostName().toUtf8() + '\n';
    // Best effort: the lock holds without its words.
    if (::ftruncate(fd, 0) == 0 && ::pwrite(fd, words.constData(), size_t(words.size()), 0) == words.size())
        ::fsync(fd);
    fd_ = fd;
    folder_ = canonical;
    return Result::Taken;
}

void ProjectLock::Release()
{
    if (fd_ < 0)
        return;
    // The file stays: removing it would let a third program lock a new file while a second still
    // waits on the old one.
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
    fd_ = -1;
    folder_.clear();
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
