/*
 * Carries one section's file through the program as raw bytes, held in memory between Read and
 * Save. SetProjectPath has to come first: while the folder is empty, Read fails and Save gives 0.
 * Calling it again after Read sends the same bytes to another project's folder.
 */
#include "core/RawSectionFile.h"
#include "platform/Paths.h"
#include "platform/Prompt.h"
#include <QFile>
#include <QFileInfo>

RawSectionFile::RawSectionFile(const QString& folderName, const QString& fileName)
    : folderName_(folderName), fileName_(fileName)
{
}

void RawSectionFile::SetProjectPath(const QString& projectPath)
{
    const QString project = Paths::FromStored(projectPath);
    const QString projectFolder = QFileInfo(project).path();
    folder_ = Paths::Resolve(Paths::Join(projectFolder, folderName_));
}

QString RawSectionFile::FilePath() const
{
    if (folder_.isEmpty())
        return QString();
    return Paths::Resolve(Paths::Join(folder_, fileName_));
}

bool RawSectionFile::Read()
{
    const QString path = FilePath();
    if (path.isEmpty())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return false;
    // Reached only after an error-free read. The flag tells an empty file, which is written back,
    // from no file read at all.
    contents_ = data;
    hasContents_ = true;
    return true;
}

int RawSectionFile::Save()
{
    if (folder_.isEmpty())
        return 0;
    // The folder may have been made by another section since the path was handed over.
    folder_ = Paths::Resolve(folder_);
    if (!Paths::MakeFolder(folder_)) {
        Prompt::Show(QStringLiteral("Nie mogę utworzyć katalogu: ") + folder_);
        return 0;
    }
    // The folder exists by now, even when there is nothing to write.
    if (!hasContents_)
        return 0;
    return Paths::WriteAtomically(FilePath(), contents_) ? 1 : 0;
}

void RawSectionFile::Reset()
{
    contents_.clear();
    hasContents_ = false;
}
