#include "platform/DamagedFile.h"
#include "platform/Paths.h"
#include <QFile>
#include <QFileInfo>
#include <QStringList>

QString DamagedFile::CopyPath(const QString& path, int n)
{
    if (n <= 1)
        return path + QStringLiteral(".uszk");
    return path + QStringLiteral(".%1.uszk").arg(n);
}

QString DamagedFile::CopyOf(const QString& path) const
{
    const File* file = Find(path);
    return file && !file->copy.isEmpty() ? file->copy : CopyPath(path);
}

void DamagedFile::Copy(File& file)
{
    file.copied = false;
    file.copy = CopyPath(file.path);
    QFile source(file.path);
    if (!source.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = source.readAll();
    if (source.error() != QFileDevice::NoError)
        return;
    // An earlier damage's copy is the only record of what that reading lost: never written over.
    // The same damage read again is that copy, not another one.
    bool vacant = false;
    for (int n = 1; n < 10000; ++n) {
        file.copy = CopyPath(file.path, n);
        const QFileInfo taken(file.copy);
        vacant = !taken.exists() && !taken.isSymLink();
        if (vacant)
            break;
        // A name held by something else than a copy (a folder) takes no copy.
        if (!taken.isFile() || taken.isSymLink())
            return;
        QFile earlier(file.copy);
        if (earlier.size() == bytes.size() && earlier.open(QIODevice::ReadOnly) && earlier.readAll() == bytes) {
            file.copied = true;
            return;
        }
    }
    // Through a temporary file: a copy that cannot be finished leaves no part of itself.
    file.copied = vacant && Paths::WriteAtomically(file.copy, bytes);
}

DamagedFile::File* DamagedFile::Find(const QString& path)
{
    for (File& file : files_)
        if (file.path == path)
            return &file;
    return nullptr;
}

const DamagedFile::File* DamagedFile::Find(const QString& path) const
{
    return const_cast<DamagedFile*>(this)->Find(path);
}

void DamagedFile::Note(const QString& path, const QString& read)
{
    File* file = Find(path);
    if (!file) {
        files_.push_back({path});
        file = &files_.back();
    }
    file->read = read;
    file->noted = true;
    file->toTell = true;
    Copy(*file);
}

void DamagedFile::Keep(const QString& path)
{
    if (!Find(path))
        files_.push_back({path});
}

bool DamagedFile::IsNoted() const
{
    for (const File& file : files_)
        if (file.toTell)
            return true;
    return false;
}

bool DamagedFile::WasNoted(const QString& path) const
{
    const File* file = Find(path);
    return file && file->noted;
}

bool DamagedFile::IsCopied(const QString& path) const
{
    const File* file = Find(path);
    return file && file->copied;
}

QString DamagedFile::Take()
{
    QStringList parts;
    for (File& file : files_) {
        if (!file.toTell)
            continue;
        file.toTell = false;
        QString text = QStringLiteral("Błąd odczytu pliku: %1\n%2\n").arg(file.path, file.read);
        text += file.copied ? QStringLiteral("Kopia pliku: %1").arg(file.copy)
                            : QStringLiteral("Nie mogę zapisać kopii pliku: %1").arg(file.copy);
        parts << text;
    }
    return parts.join(QStringLiteral("\n\n"));
}

bool DamagedFile::MayWrite(const QString& path)
{
    File* file = Find(path);
    if (!file)
        return true;
    // A copy made at the opening that is gone since is made again: the file is the only whole
    // record of what the section could not read.
    if (!file->copied || !QFileInfo::exists(file->copy))
        Copy(*file);
    return file->copied;
}

void DamagedFile::Written(const QString& path)
{
    for (auto it = files_.begin(); it != files_.end(); ++it)
        if (it->path == path) {
            files_.erase(it);
            return;
        }
}

QString DamagedFile::SaveFailure(const QString& path) const
{
    const File* file = Find(path);
    if (!file || file->copied)
        return path;
    return QStringLiteral("%1 (nie zapisano: nie mogę zapisać kopii pliku: %2)").arg(path, CopyOf(path));
}
