#include "platform/DamagedFile.h"
#include "platform/Paths.h"
#include <QFile>

void DamagedFile::Note(const QString& path, const QString& read)
{
    path_ = path;
    read_ = read;
    QFile source(path);
    // Through a temporary file: a copy that cannot be finished leaves the older one whole.
    copied_ = source.open(QIODevice::ReadOnly) && Paths::WriteAtomically(CopyPath(path), source.readAll());
}

QString DamagedFile::Take()
{
    if (path_.isEmpty())
        return QString();
    QString text = QStringLiteral("Błąd odczytu pliku: %1\n%2\n").arg(path_, read_);
    text += copied_ ? QStringLiteral("Kopia pliku: %1").arg(CopyPath(path_))
                    : QStringLiteral("Nie mogę zapisać kopii pliku: %1").arg(CopyPath(path_));
    Clear();
    return text;
}

void DamagedFile::Clear()
{
    path_.clear();
    read_.clear();
    copied_ = false;
}
