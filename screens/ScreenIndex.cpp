#include "screens/ScreenIndex.h"
#include "platform/Archive.h"
#include "platform/Paths.h"
#include "platform/Prompt.h"
#include "platform/ReplacedFiles.h"
#include "screens/ScreenFile.h"
#include "screens/TagTmpObr.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QString kFolderError = QStringLiteral("Nie mogę utworzyć katalogu: ");

// The picture files that bitmap elements use, copied with the project.
const QStringList kPictureTypes{QStringLiteral("bmp"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
                                QStringLiteral("gif"), QStringLiteral("png")};
const QStringList kScreenTypes{QStringLiteral("obr")};

QString FolderOf(const QString& projectPath)
{
    const QString path = Paths::FromStored(projectPath);
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : path.left(slash);
}

// A folder of the project (any letter case of the name).
QString SectionFolder(const QString& projectFolder, const char* name)
{
    if (projectFolder.isEmpty())
        return QString();
    return Paths::Resolve(Paths::Join(projectFolder, QString::fromLatin1(name)));
}

// One level only: a project folder that is not there is not made here.
bool MakeOneFolder(const QString& folder)
{
    return !folder.isEmpty()
        && (QFileInfo(folder).isDir() || (ReplacedFiles::BeforeMakeFolder(folder) && QDir().mkdir(folder)));
}

bool MakeSectionFolder(const QString& folder)
{
    if (MakeOneFolder(folder))
        return true;
    Prompt::Show(kFolderError + folder);
    return false;
}

bool SameFile(const QString& a, const QString& b)
{
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

// Every file of the given types in one folder copied into another through a temporary file,
// replacing what is there. A file is never copied onto itself. The first file that cannot be read
// or written ends the copy: its path is the result (empty when all were copied), and the file it
// would have replaced stays.
QString CopyFiles(const QString& from, const QString& to, const QStringList& types)
{
    if (from.isEmpty() || !QFileInfo(from).isDir())
        return QString();
    const QStringList all = QDir(from).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& name : all) {
        if (!types.contains(QFileInfo(name).suffix(), Qt::CaseInsensitive))
            continue;
        const QString source = Paths::Join(from, name);
        const QString target = Paths::Resolve(Paths::Join(to, name));
        if (QFileInfo::exists(target) && SameFile(source, target))
            continue;
        QFile in(source);
        if (!in.open(QIODevice::ReadOnly))
            return source;
        const bool copied = Paths::WriteAtomically(target, [&in](QIODevice& out) {
            char buffer[65536];
            for (;;) {
                const qint64 n = in.read(buffer, sizeof buffer);
                if (n == 0)
                    return true;
                if (n < 0 || out.write(buffer, n) != n)
                    return false;
            }
        });
        if (!copied)
            return in.error() != QFileDevice::NoError ? source : target;
    }
    return QString();
}

}   // namespace

QString ScreenIndex::Folder() const { return FolderOf(projectPath_); }

QString ScreenIndex::ScreensFolder() const { return SectionFolder(Folder(), "OBRAZY"); }

QString ScreenIndex::ScreenPath(int n) const
{
    const QString folder = ScreensFolder();
    if (folder.isEmpty() || n < 0)
        return QString();
    return Paths::Resolve(Paths::Join(folder, QStringLiteral("o%1.obr").arg(n)));
}

bool ScreenIndex::MakeScreensFolder() const { return MakeSectionFolder(ScreensFolder()); }

ScreenIndex::Entry* ScreenIndex::EntryOf(int number)
{
    for (Entry& entry : entries_)
        if (entry.number == number)
            return &entry;
    return nullptr;
}

const ScreenIndex::Entry* ScreenIndex::EntryWithTitle(const QString& title) const
{
    for (const Entry& entry : entries_)
        if (entry.title == title)
            return &entry;
    return nullptr;
}

QString ScreenIndex::GetScreenName(int n) const
{
    for (const Entry& entry : entries_)
        if (entry.number == n)
            return entry.title.isNull() ? QStringLiteral("") : entry.title;
    return QString();
}

void ScreenIndex::Append(const QString& title, COLORREF background)
{
    entries_.push_back({title, background, Count()});
}

void ScreenIndex::Read(const QString& projectPath)
{
    projectPath_ = projectPath;
    entries_.clear();
    unreadable_.clear();
    const QString folder = Folder();
    if (folder.isEmpty() || !MakeSectionFolder(SectionFolder(folder, "BMP")))
        return;
    for (int n = 0;; ++n) {
        const QString path = ScreenPath(n);
        if (!QFileInfo::exists(path))
            break;
        QFile file(path);
        ScreenFile::Head head;
        bool read = file.open(QIODevice::ReadOnly);
        if (read) {
            Archive ar(&file, Archive::Load);
            read = ScreenFile::ReadHead(ar, head) == ScreenFile::Result::Ok;
        }
        // A bad file keeps its number: the screens after it keep theirs, and a new screen never
        // takes its file.
        if (read) {
            entries_.push_back({head.title, head.background, n});
        } else {
            unreadable_ << path;
            entries_.push_back({QFileInfo(path).fileName(), 0, n});
        }
    }
}

void ScreenIndex::Clear()
{
    entries_.clear();
    unreadable_.clear();
    projectPath_.clear();
}

QString ScreenIndex::CopyOnSaveAs(const QString& newProjectPath)
{
    if (newProjectPath == projectPath_)
        return QString();
    const QString oldFolder = Folder();
    const QString newFolder = FolderOf(newProjectPath);
    if (newFolder.isEmpty())
        return newProjectPath;
    // The same folder under another name (or another project file beside this one): nothing to copy.
    const bool sameFolder = !oldFolder.isEmpty() && SameFile(oldFolder, newFolder);
    const QString newBmp = SectionFolder(newFolder, "BMP");
    const QString newScreens = SectionFolder(newFolder, "OBRAZY");
    QString failed;
    if (!MakeOneFolder(newBmp))
        failed = newBmp;
    else if (!sameFolder)
        failed = CopyFiles(SectionFolder(oldFolder, "BMP"), newBmp, kPictureTypes);
    if (failed.isEmpty() && !MakeOneFolder(newScreens))
        failed = newScreens;
    if (failed.isEmpty() && !sameFolder)
        failed = CopyFiles(SectionFolder(oldFolder, "OBRAZY"), newScreens, kScreenTypes);
    if (!failed.isEmpty())
        return failed;
    projectPath_ = newProjectPath;
    return QString();
}

int ScreenIndex::ReadPage(int n, TagTmpObr& page, int32_t& nextId) const
{
    QFile file(ScreenPath(n));
    if (!file.open(QIODevice::ReadOnly))
        return int(ScreenFile::Result::Ended);
    Archive ar(&file, Archive::Load);
    return page.ReadScreenFile(ar, nextId);
}
