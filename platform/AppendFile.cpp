#include "AppendFile.h"
#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Read and write: the last byte of the file is looked at before a line goes in.
int OpenLocked(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0)
        return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}
}

namespace {
// What goes before the new lines in a file whose last byte is `last`: a line cut by a crash or a
// full disk before is ended, as the new lines are, so the next one starts on a line of its own.
QByteArray LineEndBefore(char last, const QByteArray& bytes)
{
    if (last == '\r')
        return QByteArrayLiteral("\n");
    if (last != '\n')
        return bytes.contains("\r\n") ? QByteArrayLiteral("\r\n") : QByteArrayLiteral("\n");
    return QByteArray();
}
}

void AppendFile::Lay(QByteArray& file, const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return;
    if (!file.isEmpty())
        file += LineEndBefore(file.back(), bytes);
    file += bytes;
}

bool AppendFile::AppendLines(int fd, const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return true;
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return false;
    const off_t before = st.st_size;
    QByteArray out;
    if (before > 0) {
        char last = 0;
        ssize_t got;
        do
            got = ::pread(fd, &last, 1, before - 1);
        while (got < 0 && errno == EINTR);
        if (got != 1)
            return false;
        out = LineEndBefore(last, bytes);
    }
    out += bytes;
    const char* p = out.constData();
    qsizetype left = out.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // No part of a line stays behind for the next one to be glued to.
            while (::ftruncate(fd, before) != 0 && errno == EINTR) {
            }
            return false;
        }
        p += n;
        left -= n;
    }
    return true;
}

bool AppendFile::Append(const QString& path, const QByteArray& bytes)
{
    const int fd = OpenLocked(path);
    if (fd < 0)
        return false;
    bool ok = AppendLines(fd, bytes);
    if (::close(fd) != 0)
        ok = false;
    return ok;
}

AppendFile::Hold::Hold(const QString& path) : fd_(OpenLocked(path)) {}

AppendFile::Hold::~Hold()
{
    if (fd_ >= 0)
        ::close(fd_);
}
