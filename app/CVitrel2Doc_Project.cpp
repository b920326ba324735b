// The project document's project operations: new, open, save and save as over its project file
// component.
#include "app/CVitrel2Doc.h"
#include "app/RecentProjects.h"
#include "app/TpDefault.h"
#include "app/TpDziennik.h"
#include "app/TpLogIn.h"
#include "app/ui/ProjectFileDialog.h"
#include "app/ui/SealProgress.h"
#include "automation/TpProg.h"
#include "comm/TpNet.h"
#include "platform/Paths.h"
#include "platform/Prompt.h"
#include "platform/ReplacedFiles.h"
#include "platform/UiServices.h"
#include "screens/Tav_Akcja.h"
#include "platform/WindowParents.h"
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTimer>
#include <optional>

namespace {
const QString kNewName = QStringLiteral("Nowy");
const QString kFolderError = QStringLiteral("Nie mogę utworzyć katalogu: ");
const QString kWriteError = QStringLiteral("Błąd przy zapisie projektu");

// "Zapisz jako...", as Qt's save-file dialog, run through the UI services: the chosen path, empty
// when cancelled.
QString SaveAsDialog(const QString& proposed)
{
    ProjectFileDialog dialog(WindowParents::ForModal(), QStringLiteral("Zapisz jako..."), proposed, proposed,
                             QStringLiteral("*.v2p"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    if (UiServices::Get().RunModal(dialog) != QDialog::Accepted)
        return QString();
    return dialog.selectedFiles().value(0);
}
}

// ---- Path, run time ----

void CVitrel2Doc::SetPathName(const QString& path, bool addToRecent)
{
    pathName_ = path;
    const QString p = Paths::FromStored(path);
    title_ = p.mid(p.lastIndexOf(QLatin1Char('/')) + 1);
    if (addToRecent)
        RecentProjects::Add(path);
}

void CVitrel2Doc::LeaveRunTime()
{
    // No polling thread may use the tables while they are replaced.
    if (!IsRunTime())
        return;
    StopRunTime();
    GetNet().ClosePort();
}

bool CVitrel2Doc::LockFolderOf(const QString& projectPath, ProjectLock& into, bool tell)
{
    const QString folder = Paths::StoredFolder(projectPath);
    if (folder.isEmpty())
        return true;
    if (lock_.Holds(folder)) {
        into = std::move(lock_);
        return true;
    }
    const ProjectLock::Result taken = into.Take(folder);
    if (taken == ProjectLock::Result::Unreadable) {
        if (tell)
            Prompt::Show(ProjectLock::UnreadableMessage(into.UnreadableFile()), Prompt::Ok | Prompt::IconWarning);
        return false;
    }
    if (taken != ProjectLock::Result::Held) {
        if (!ReplacedFiles::Recover(folder))
            Prompt::Show(QStringLiteral("Nie mogę przywrócić plików zastąpionych przez przerwany zapis projektu:\n")
                             + ReplacedFiles::KeepingFolder(folder),
                         Prompt::Ok | Prompt::IconWarning);
        return true;
    }
    if (tell)
        Prompt::Show(ProjectLock::HeldMessage(projectPath, into.Holder()), Prompt::Ok | Prompt::IconWarning);
    return false;
}

void CVitrel2Doc::EmptyProject()
{
    LeaveRunTime();
    lock_.Release();
    file_.ResetSections();
    modified_ = false;
    AllocBaza();
    SetPathName(kNewName, false);
    untitled_ = true;
    // A journal line of the new project must not land in the folder of the last one.
    GetJournal().SetPath(pathName_);
    SealPasswordsAfterOpening();
}

void CVitrel2Doc::SealPasswordsAfterOpening()
{
    QTimer::singleShot(0, &afterOpening_, [this] { GetLogIn().SealInBackground(false); });
}

// ---- New, open ----

int CVitrel2Doc::OnNewDocument()
{
    if (!firstDocument_) {
        EmptyProject();
        return 1;
    }
    firstDocument_ = false;
    EmptyProject();

    // A last-project file's temporary that a killed run left beside it.
    Paths::RemoveSaveLeftovers(Paths::StoredFolder(ProjectFile::LastProjectFile()));
    const QString lastPath = ProjectFile::ReadLastProject();
    const QString resolved = lastPath.isEmpty() ? QString() : Paths::Resolve(lastPath);
    ProjectLock last;
    // A last project that another running program holds is not opened here (the message names
    // the holder): the default project is.
    if (!resolved.isEmpty() && QFileInfo(resolved).isFile() && QFileInfo(resolved).isReadable()
        && LockFolderOf(resolved, last)) {
        AllocBaza();
        SetPathName(resolved, true);
        if (file_.ReadFile(resolved)) {
            lock_ = std::move(last);
            untitled_ = false;
            ProjectFile::RemoveSaveLeftovers(resolved);
            ProjectFile::RemoveDatedLeftovers(resolved, &files_);
            file_.LoadSections(resolved, false);
            OpenScreen(0, 0);
            db_.ResetValues();
            GetScripts().Load(resolved);
            SetRefreshCountdown(5);
            modified_ = false;
            file_.ShowUnusableValues();
            file_.ShowSectionNotices();
            return 1;
        }
        last.Release();
        AllocBaza();
    }
    QString path;
    if (!NewDefaultProject(path))
        return 0;
    SetPathName(path, false);
    untitled_ = true;
    modified_ = false;
    return 1;
}

int CVitrel2Doc::NewDefaultProject(QString& path)
{
    const QString folder = Paths::Resolve(Paths::Join(Paths::ProgramHome(), kNewName));
    if (!Paths::MakeFolder(folder)) {
        Prompt::Show(kFolderError + folder);
        return 0;
    }
    path = Paths::Resolve(Paths::Join(folder, QStringLiteral("Nowy.v2p")));
    ProjectLock held;
    if (!LockFolderOf(path, held, false)) {
        // Another running program has the default project: this one starts a new project of its
        // own, without a folder, as "&Nowy Projekt" does (saving asks for a name).
        path = kNewName;
        OpenScreen(0, 0);
        db_.ResetValues();
        return 1;
    }
    lock_ = std::move(held);
    ProjectFile::RemoveSaveLeftovers(path);
    ProjectFile::RemoveDatedLeftovers(path, &files_);
    file_.LoadSections(path, false);
    OpenScreen(0, 0);
    db_.ResetValues();
    GetScripts().Load(path);
    file_.ShowSectionNotices();
    return 1;
}

int CVitrel2Doc::OnOpenDocument(const QString& requested)
{
    const QString path = Paths::Resolve(requested);
    // A project another running program holds is not opened; the open one stays as it is.
    ProjectLock next;
    if (!LockFolderOf(path, next))
        return 0;
    LeaveRunTime();
    if (views_.deselectAll)
        views_.deselectAll();

    AllocBaza();
    if (!file_.ReadFile(path)) {
        // No half-read project stays open.
        Prompt::Show(QStringLiteral("Błąd odczytu pliku projektu: ") + path);
        EmptyProject();
        return 0;
    }
    lock_ = std::move(next);
    // What a save killed halfway left beside the files goes now that the project is read.
    ProjectFile::RemoveSaveLeftovers(path);
    ProjectFile::RemoveDatedLeftovers(path, &files_);
    file_.LoadSections(path, true);
    OpenScreen(0, 0);
    db_.ResetValues();
    ProjectFile::WriteLastProject(path, false);
    SetPathName(path, true);
    untitled_ = false;
    modified_ = false;
    SealPasswordsAfterOpening();
    file_.ShowUnusableValues();
    file_.ShowSectionNotices();
    return 1;
}

// ---- Save ----

int CVitrel2Doc::SaveProject()
{
    return DoSave(untitled_ ? QString() : pathName_, true);
}

int CVitrel2Doc::DoSave(const QString& requested, bool replace)
{
    QString name = requested;
    // A project without a path saved under a name: its sections go there with it, as on "Zapisz
    // jako...", or they would have no folder to write to.
    if (!name.isEmpty() && untitled_)
        saveAs_ = 1;
    if (name.isEmpty()) {
        saveAs_ = 1;
        QString proposed = pathName_;
        if (Paths::StoredFolder(proposed).isEmpty()) {
            proposed = title_;
            const int cut = proposed.indexOf(QRegularExpression(QStringLiteral("[ #%;/\\\\]")));
            if (cut >= 0)
                proposed = proposed.left(cut);
            proposed += QStringLiteral(".v2p");
        }
        name = SaveAsDialog(proposed);
        if (name.isEmpty()) {
            saveAs_ = 0;
            return 0;
        }
        const QFileInfo info(name);
        name = Paths::Join(info.path(), info.completeBaseName() + QStringLiteral(".v2p"));
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    projectWritten_ = false;
    const int ok = OnSaveDocument(name);
    QApplication::restoreOverrideCursor();
    // A project file written with some other file failing is the project at that name now, still
    // modified (a save under a new name that fails anywhere leaves nothing of itself there).
    if ((ok || projectWritten_) && replace) {
        SetPathName(name, true);
        untitled_ = false;
    }
    return ok;
}

int CVitrel2Doc::OnSaveDocument(const QString& path)
{
    // The run time's writes in flight reach the disk before the project's files are written.
    files_.Drain();
    // The file never holds a plain password; most are hashed by now.
    SealProgress::Wait(GetLogIn(), WindowParents::ForModal());
    const QString oldPath = pathName_;
    const bool moving = saveAs_ != 0;
    saveAs_ = 0;
    // A folder that another running program holds is not written into.
    const bool otherFolder = moving && !lock_.Holds(Paths::StoredFolder(path));
    ProjectLock next;
    if (otherFolder && !LockFolderOf(path, next))
        return 0;
    // A save under a new name may write into a folder that holds another project: what it
    // replaces or makes there is kept until every file is written, and put back when one is not.
    // The folder is then as it was found, and the project stays where it is.
    const QString newFolder = Paths::StoredFolder(path);
    std::optional<ReplacedFiles> kept;
    if (moving) {
        kept.emplace(newFolder);
        if (!kept->IsOpen()) {
            Prompt::Show(kWriteError + QLatin1Char('\n') + ReplacedFiles::KeepingFolder(newFolder),
                         Prompt::Ok | Prompt::IconWarning);
            return 0;
        }
        // A copy that cannot be finished (a disk that fills): one box.
        const QString failed = file_.MoveSectionsTo(path);
        if (!failed.isEmpty()) {
            kept->RollBack();
            Prompt::Show(kWriteError + QLatin1Char('\n') + failed, Prompt::Ok | Prompt::IconWarning);
            return 0;
        }
    }
    const auto returnToOpenProject = [&] {
        kept->RollBack();
        file_.ReturnSectionsTo(oldPath);
    };

    const bool prepared = file_.PrepareSave();
    const QString projectFailure = kWriteError + QLatin1Char('\n') + Paths::Resolve(path);
    if (!prepared || !file_.WriteFile(path, title_, projectFailure, projectFailure)) {
        file_.DropPreparedSave();
        if (moving)
            returnToOpenProject();
        return 0;
    }
    // Every file is tried; those that failed are named together and the project stays modified,
    // so that closing asks.
    QStringList failed;
    if (!file_.WriteDefinitions(path, false))
        failed << ProjectFile::DefinitionsPath(path);
    failed << file_.SaveSections();
    if (moving) {
        // The new folder holds the whole project, or nothing of it.
        if (failed.isEmpty() && !kept->Done())
            failed << ReplacedFiles::KeepingFolder(newFolder);
        if (!failed.isEmpty()) {
            returnToOpenProject();
            Prompt::Show(kWriteError + QLatin1Char('\n') + failed.join(QLatin1Char('\n')), Prompt::Ok | Prompt::IconWarning);
            modified_ = true;
            return 0;
        }
        if (otherFolder)
            lock_ = std::move(next);
    }
    projectWritten_ = true;
    ProjectFile::WriteLastProject(path, true);
    if (!failed.isEmpty()) {
        Prompt::Show(kWriteError + QLatin1Char('\n') + failed.join(QLatin1Char('\n')), Prompt::Ok | Prompt::IconWarning);
        modified_ = true;
        return 0;
    }
    modified_ = false;
    return 1;
}

int CVitrel2Doc::SaveProjectFile()
{
    files_.Drain();
    if (untitled_ || Paths::StoredFolder(pathName_).isEmpty())
        return SaveProject();
    const QString writeFailure = QStringLiteral("Błąd przy zapisie projektu !!!");
    const QString openFailure = QStringLiteral("Błąd przy otwieraniu projektu do zapisu!!!");
    SealProgress::Wait(GetLogIn(), WindowParents::ForModal());
    if (!file_.PrepareSave())
        return 0;
    if (!file_.WriteFile(pathName_, title_, openFailure, writeFailure)) {
        file_.DropPreparedSave();
        return 0;
    }
    // The menu items and the help and close keys were written in the numbering of the scripts in
    // memory: the files that use it go along.
    if (file_.HasScriptRenumbering())
        file_.SaveScripts();
    // The writer's result is that of the definitions export.
    if (!file_.WriteDefinitions(pathName_)) {
        Prompt::Show(writeFailure, Prompt::Ok | Prompt::IconWarning);
        return 0;
    }
    return 1;
}

int CVitrel2Doc::SaveModified()
{
    if (!modified_)
        return 1;
    const QString name = pathName_.isEmpty() ? QStringLiteral("beznazwy.v2p") : pathName_;
    switch (Prompt::Show(QStringLiteral("Zapisać zmiany do Projektu: ") + name, Prompt::YesNoCancel | Prompt::IconWarning)) {
    case Prompt::AnswerYes: return SaveProject() ? 1 : 0;
    case Prompt::AnswerNo: return 1;
    default: return 0;
    }
}

int CVitrel2Doc::CanCloseFrame()
{
    TpDefault& defaults = GetDefaults();
    if (IsRunTime() && defaults.HasCloseAction()) {
        Tav_Akcja* action = defaults.GetCloseAction();
        if (action->GetActions() && action->GetActions()->Count() > 0) {
            // The closing goes on after the list ran (the plant is left as the engineer wants it);
            // an operator without the rights, or one who cancelled an entry, keeps the window.
            const Tav_Akcja::RunResult result = action->RunList(0, 0, -1);
            if (result == Tav_Akcja::RunResult::Refused || result == Tav_Akcja::RunResult::Stopped)
                return 0;
        }
    }
    return SaveModified();
}
