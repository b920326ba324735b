#include "platform/DamagedFile.h"
#include "platform/Paths.h"
#include <QFile>
#include <QFileInfo>
#include <QStringList>

bool DamagedFile::Copy(const QString& path)
{
    QFile source(path);
    // Through a temporary file: a copy that cannot be finished leaves the older one whole.
    return source.open(QIODevice::ReadOnly) && Paths::WriteAtomically(CopyPath(path), source.readAll());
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
    file->copied = Copy(path);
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
        text += file.copied ? QStringLiteral("Kopia pliku: %1").arg(CopyPath(file.path))
                            : QStringLiteral("Nie mogę zapisać kopii pliku: %1").arg(CopyPath(file.path));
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
    if (!file->copied || !QFileInfo::exists(CopyPath(path)))
        file->copied = Copy(path);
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
    return QStringLiteral("%1 (nie zapisano: nie mogę zapisać kopii pliku: %2)").arg(path, CopyPath(path));
}
