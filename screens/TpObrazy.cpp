#include "screens/TpObrazy.h"
#include "core/StandInCalls.h"
#include "platform/Paths.h"
#include "platform/Prompt.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
QString FolderOf(const QString& projectPath)
{
    const QString path = Paths::FromStored(projectPath);
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : path.left(slash);
}

// One level only: a project folder that is not there is not made here.
bool MakeSectionFolder(const QString& folder)
{
    if (QFileInfo(folder).isDir() || QDir().mkdir(folder))
        return true;
    Prompt::Show(QStringLiteral("Nie mogę utworzyć katalogu: ") + folder);
    return false;
}

// Every file of the pattern in one folder copied into another, replacing what is there. A file
// is never copied onto itself (a new name in the same folder), and a failed copy leaves the file
// it would have replaced.
void CopyFiles(const QString& from, const QString& to, const QString& pattern, const QString& failure)
{
    if (from.isEmpty() || !QFileInfo(from).isDir())
        return;
    const QStringList all = QDir(from).entryList(QDir::Files | QDir::NoDotAndDotDot);
    for (const QString& name : all) {
        if (!name.endsWith(pattern.mid(1), Qt::CaseInsensitive))
            continue;
        const QString source = Paths::Join(from, name);
        const QString target = Paths::Resolve(Paths::Join(to, name));
        const QFileInfo targetInfo(target);
        if (targetInfo.exists() && targetInfo.canonicalFilePath() == QFileInfo(source).canonicalFilePath())
            continue;
        QFile in(source);
        const bool copied = in.open(QIODevice::ReadOnly)
            && Paths::WriteAtomically(target, [&in](QIODevice& out) {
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
            Prompt::Show(failure + name);
    }
}
}

TpObrazy::TpObrazy() = default;

TpObrazy::~TpObrazy()
{
    if (elements_)
        elements_->Clear();
    delete elements_;
}

QString TpObrazy::Folder() const { return FolderOf(projectPath_); }

QString TpObrazy::ScreenFile(int n) const
{
    return Paths::Resolve(Paths::Join(Folder(), QStringLiteral("OBRAZY/o%1.obr").arg(n)));
}

void TpObrazy::LoadScreenList(const QString& projectPath)
{
    StandInCalls::Record("screens.LoadScreenList");
    projectPath_ = projectPath;
    screenCount_ = 0;
    if (!MakeSectionFolder(Paths::Resolve(Paths::Join(Folder(), QStringLiteral("BMP")))))
        return;
    while (QFileInfo(ScreenFile(screenCount_)).isFile())
        ++screenCount_;
}

void TpObrazy::OpenScreen(int n, int printMode)
{
    StandInCalls::Record("screens.OpenScreen");
    if (printMode != 0 || !QFileInfo(ScreenFile(n)).isFile())
        return;
    fileNumber_ = n;
    nextId_ = kFirstElementId;
    GetElements()->DeleteAll();
}

int TpObrazy::SaveScreen()
{
    StandInCalls::Record("screens.SaveScreen");
    modified_ = 0;
    return 1;
}

void TpObrazy::CopyOnSaveAs(const QString& newProjectPath)
{
    StandInCalls::Record("screens.CopyOnSaveAs");
    if (newProjectPath == projectPath_)
        return;
    const QString oldFolder = Folder();
    const QString newFolder = FolderOf(newProjectPath);
    const QString newBmp = Paths::Resolve(Paths::Join(newFolder, QStringLiteral("BMP")));
    if (!MakeSectionFolder(newBmp))
        return;
    CopyFiles(Paths::Resolve(Paths::Join(oldFolder, QStringLiteral("BMP"))), newBmp, QStringLiteral("*.bmp"),
              QStringLiteral("Błąd kopiowania bitmapy : "));
    const QString newScreens = Paths::Resolve(Paths::Join(newFolder, QStringLiteral("OBRAZY")));
    if (!MakeSectionFolder(newScreens))
        return;
    CopyFiles(Paths::Resolve(Paths::Join(oldFolder, QStringLiteral("OBRAZY"))), newScreens, QStringLiteral("*.obr"),
              QStringLiteral("Błąd kopiowania obrazu : "));
    projectPath_ = newProjectPath;
}

void TpObrazy::Reset()
{
    StandInCalls::Record("screens.Reset");
    if (elements_)
        elements_->DeleteAll();
    modified_ = 0;
    screenCount_ = 0;
    fileNumber_ = 0;
    nextId_ = kFirstElementId;
}

ElementList* TpObrazy::GetElements()
{
    if (!elements_)
        elements_ = new ElementList;
    return elements_;
}

void TpObrazy::AddElement(Tav_Element* element)
{
    GetElements()->AddTail(element);
}

void TpObrazy::DrawElements(Dc* dc, int hint)
{
    if (elements_)
        elements_->DrawAll(dc, hint);
}

int32_t TpObrazy::NewElementId()
{
    if (nextId_ > kLastElementId)
        return -1;
    return nextId_++;
}
