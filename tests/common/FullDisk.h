#pragma once
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <cerrno>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

// A real small file system (tmpfs) that a test can fill, so a write meets ENOSPC where the
// program's own code does it. Mounting needs root (or a user namespace): where it cannot mount,
// Mounted() is false and the test skips with Why().
//   FullDisk disk(256 * 1024);
//   if (!disk.Mounted()) GTEST_SKIP() << disk.Why();
//   disk.LeaveFree(100);   // fills the rest with a filler file
class FullDisk {
public:
    explicit FullDisk(qint64 bytes)
    {
        if (!dir_.isValid()) {
            why_ = QStringLiteral("no temporary folder");
            return;
        }
        const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0777";
        if (::mount("tmpfs", QFile::encodeName(dir_.path()).constData(), "tmpfs", 0, options.constData()) != 0) {
            why_ = QStringLiteral("cannot mount a tmpfs here (errno %1): needs root").arg(errno);
            return;
        }
        mounted_ = true;
    }
    ~FullDisk()
    {
        if (mounted_)
            ::umount2(QFile::encodeName(dir_.path()).constData(), MNT_DETACH);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    bool Mounted() const { return mounted_; }
    QString Why() const { return why_; }
    QString Path() const { return dir_.path(); }
    QString File(const QString& name) const { return dir_.path() + QLatin1Char('/') + name; }

    qint64 Free() const
    {
        struct statvfs s {};
        if (::statvfs(QFile::encodeName(dir_.path()).constData(), &s) != 0)
            return -1;
        return qint64(s.f_bavail) * qint64(s.f_frsize);
    }

    // Grows the filler file until at most `bytes` are left (tmpfs counts whole pages).
    void LeaveFree(qint64 bytes)
    {
        const QByteArray path = QFile::encodeName(File(QStringLiteral(".filler")));
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (fd < 0)
            return;
        const QByteArray page(4096, 'x');
        while (Free() > bytes) {
            const qint64 want = qMin<qint64>(page.size(), Free() - bytes);
            if (::write(fd, page.constData(), size_t(want)) <= 0)
                break;
        }
        ::close(fd);
    }
    // Remounts the file system read-only, or writable again: every write fails, root's too.
    bool SetReadOnly(bool on)
    {
        const unsigned long flags = MS_REMOUNT | (on ? MS_RDONLY : 0);
        return ::mount("tmpfs", QFile::encodeName(dir_.path()).constData(), "tmpfs", flags, nullptr) == 0;
    }
    // Frees the space again.
    void Empty() { QFile::remove(File(QStringLiteral(".filler"))); }

private:
    QTemporaryDir dir_;
    bool mounted_ = false;
    QString why_;
};
