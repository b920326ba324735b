// The project document's project operations: new, open, save and save as, the project file
// ".v2p", the last-project file, the definitions export "punkty.h", and the hand-offs to the
// project sections in their fixed order.
#include "app/CVitrel2Doc.h"
#include "app/RecentProjects.h"
#include "platform/Archive.h"
#include "platform/Cp1250.h"
#include "platform/Paths.h"
#include "platform/Prompt.h"
#include "screens/Tav_Akcja.h"
#include <QApplication>
#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

const QString CVitrel2Doc::kKindLine = QStringLiteral("Vitrel2 KELTOR4 DC79F9EB-E7C0-4e74-8DB1-B2E652ED8567");
const QString CVitrel2Doc::kVersionLines[3] = {
    QStringLiteral("Baza Punktow Programu Vitrel; Q.O.R. 1998"),
    QStringLiteral("Baza Punktow Programu Vitrel2; Q.O.R. 2000"),
    QStringLiteral("Baza Punktow Programu Vitrel2; Q.O.R. 2006"),
};

namespace {
const QString kNewName = QStringLiteral("Nowy");
const QString kFolderError = QStringLiteral("Nie mogę utworzyć katalogu: ");
const QString kWriteError = QStringLiteral("Błąd przy zapisie projektu");

CVitrel2Doc::SaveAsDialog& SaveAsHook()
{
    static CVitrel2Doc::SaveAsDialog hook;
    return hook;
}

std::function<void(const QString&)>& HandOffLog()
{
    static std::function<void(const QString&)> log;
    return log;
}

void Log(const char* what)
{
    if (HandOffLog())
        HandOffLog()(QString::fromLatin1(what));
}

QString FolderOf(const QString& path)
{
    const QString p = Paths::FromStored(path);
    const int slash = p.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : p.left(slash);
}

// A file-layer failure is the reading's end; so is a section reader's 0.
void Require(bool ok, const char* what)
{
    if (!ok)
        throw FileError(FileError::BadFormat, QString(), QString::fromLatin1(what));
}

int CheckedCount(int count, int table, const char* what)
{
    Require(count >= 0 && count <= table, what);
    return count;
}

// Reads a 32-bit section flag; false (0) ends the reading with success.
bool Flag(Archive& ar) { return ar.ReadInt32() != 0; }

// Records whose fields a file carried past their tables. They are kept as read and left out
// where they would be used; the engineer is told once, after opening, which ones they are.
constexpr int kUnusableShown = 20;

void ShowUnusableValues(const CVitrel2Doc& doc)
{
    QStringList lines;
    int more = 0;
    const auto note = [&](const char* kind, const QString& name, const QString& fields) {
        if (fields.isEmpty())
            return;
        if (lines.size() < kUnusableShown)
            lines << QString::fromUtf8(kind) + QStringLiteral(": ") + name + QStringLiteral(" (") + fields
                         + QLatin1Char(')');
        else
            ++more;
    };
    for (int i = 0; i < doc.GetChannelCnt(); ++i)
        if (const KanalRec* k = doc.GetChannel(i); k && k->IsUsed())
            note("kanał", k->name, k->UnusableFields());
    for (int i = 0; i < doc.GetBlockCnt(); ++i)
        if (const BlokRec* b = doc.GetBlock(i); b && b->IsUsed())
            note("blok", b->name, b->UnusableFields());
    for (int i = 0; i < doc.GetPointCnt(); ++i)
        if (const PktRec* p = doc.GetPoint(i); p && p->IsUsed())
            note("punkt", p->name, p->UnusableFields());
    if (lines.isEmpty())
        return;
    if (more > 0)
        lines << QStringLiteral("...");
    Prompt::Show(QStringLiteral("Projekt zawiera wartości spoza dopuszczalnego zakresu:\n")
                     + lines.join(QLatin1Char('\n')),
                 Prompt::Ok | Prompt::IconWarning);
}

QString DefaultSaveAsDialog(const QString& proposed)
{
    return QFileDialog::getSaveFileName(QApplication::activeWindow(), QStringLiteral("Zapisz jako..."), proposed,
                                        QStringLiteral("*.v2p"));
}
}

void CVitrel2Doc::SetSaveAsDialog(SaveAsDialog dialog) { SaveAsHook() = std::move(dialog); }
void CVitrel2Doc::SetHandOffLog(std::function<void(const QString&)> log) { HandOffLog() = std::move(log); }
void CVitrel2Doc::HandOff(const char* what) { Log(what); }

// ---- Accessors ----

void CVitrel2Doc::OpenScreen(int ignored, int n)
{
    (void)ignored;
    Log("screens.OpenScreen");
    screens_.OpenScreen(n, 0);
}

void CVitrel2Doc::RefreshAll()
{
    if (views_.update)
        views_.update(5);
}

void CVitrel2Doc::WriteJournal(const QString& text)
{
    if (logIn_.IsJournalOn())
        journal_.Write(text, this);
}

void CVitrel2Doc::ScaleForPrint(int& x, int& y) const
{
    x = int(x * printScale_) + printMarginX_;
    y = int(y * printScale_) + printMarginY_;
}

void CVitrel2Doc::SetPrintScale(double scale, int marginX, int marginY)
{
    printScale_ = scale;
    printMarginX_ = marginX;
    printMarginY_ = marginY;
}

// ---- Path, run time, sections ----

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
    if (!runTime_)
        return;
    StopRunTime();
    net_.ClosePort();
}

void CVitrel2Doc::ResetSections()
{
    Log("screens.Reset");
    screens_.Reset();
    Log("archives.Reset");
    archives_.Reset();
    Log("reports.Reset");
    reports_.Reset();
    Log("alarms.Reset");
    alarms_.Reset();
    Log("network.Reset");
    net_.Reset();
    Log("databases.Reset");
    databases_.Reset();
    Log("scripts.Reset");
    scripts_.Reset();
    Log("defaults.Reset");
    defaults_.Reset();
}

void CVitrel2Doc::LoadSections(const QString& path, bool withScripts)
{
    Log("screens.LoadScreenList");
    screens_.LoadScreenList(path);
    Log("archives.Load");
    archives_.Load(path);
    Log("reports.Load");
    reports_.Load(path);
    Log("alarms.Load");
    alarms_.Load(path);
    if (withScripts) {
        Log("scripts.Load");
        scripts_.Load(path);
    }
    Log("journal.SetPath");
    journal_.SetPath(path);
    Log("databases.Load");
    databases_.Load(path);
}

void CVitrel2Doc::MoveSectionsTo(const QString& path)
{
    Log("screens.CopyOnSaveAs");
    screens_.CopyOnSaveAs(path);
    Log("archives.SetPath");
    archives_.SetPath(path);
    Log("reports.SetPath");
    reports_.SetPath(path);
    Log("alarms.SetPath");
    alarms_.SetPath(path);
    Log("scripts.SetPath");
    scripts_.SetPath(path);
    Log("journal.SetPath");
    journal_.SetPath(path);
    Log("databases.SetPath");
    databases_.SetPath(path);
}

void CVitrel2Doc::SaveSections()
{
    Log("archives.Save");
    archives_.Save();
    Log("reports.Save");
    reports_.Save();
    Log("alarms.Save");
    alarms_.Save();
    Log("scripts.Save");
    scripts_.Save();
    Log("screens.SaveScreen");
    screens_.SaveScreen();
    Log("databases.Save");
    databases_.Save();
}

void CVitrel2Doc::ResetValues()
{
    if (int32_t* values = GetValues())
        std::fill(values, values + MAX_PKT, BRAK_WARTOSCI);
}

void CVitrel2Doc::EmptyProject()
{
    LeaveRunTime();
    ResetSections();
    modified_ = false;
    ClearBaza();
    AllocBaza();
    SetPathName(kNewName, false);
    untitled_ = true;
    // A journal line of the new project must not land in the folder of the last one.
    journal_.SetPath(pathName_);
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

    QString lastPath;
    {
        QFile file(Paths::Resolve(LastProjectFile()));
        if (file.open(QIODevice::ReadOnly)) {
            Archive ar(&file, Archive::Load);
            try {
                ar.ReadLine(lastPath);
            } catch (const FileError&) {
                lastPath.clear();
            }
        }
    }
    const QString resolved = lastPath.isEmpty() ? QString() : Paths::Resolve(lastPath);
    if (!resolved.isEmpty() && QFileInfo(resolved).isFile() && QFileInfo(resolved).isReadable()) {
        ClearBaza();
        AllocBaza();
        SetPathName(resolved, true);
        if (ReadProjectFile(resolved)) {
            untitled_ = false;
            LoadSections(resolved, false);
            OpenScreen(0, 0);
            ResetValues();
            Log("scripts.Load");
            scripts_.Load(resolved);
            refreshCountdown_ = 5;
            modified_ = false;
            ShowUnusableValues(*this);
            return 1;
        }
        ClearBaza();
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
    LoadSections(path, false);
    OpenScreen(0, 0);
    ResetValues();
    Log("scripts.Load");
    scripts_.Load(path);
    return 1;
}

bool CVitrel2Doc::ReadProjectFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    Archive ar(&file, Archive::Load);
    // The help and close actions belong to the project read; the drawing defaults stay.
    defaults_.Reset();
    return ReadProject(ar) == 1;
}

int CVitrel2Doc::OnOpenDocument(const QString& requested)
{
    LeaveRunTime();
    const QString path = Paths::Resolve(requested);
    LoadSections(path, true);
    if (views_.deselectAll)
        views_.deselectAll();

    ClearBaza();
    AllocBaza();
    if (!ReadProjectFile(path)) {
        // No half-read project stays open.
        Prompt::Show(QStringLiteral("Błąd odczytu pliku projektu: ") + path);
        EmptyProject();
        return 0;
    }
    LoadSections(path, true);
    OpenScreen(0, 0);
    ResetValues();
    WriteLastProject(path, false);
    SetPathName(path, true);
    untitled_ = false;
    modified_ = false;
    ShowUnusableValues(*this);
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
    if (name.isEmpty()) {
        saveAs_ = 1;
        QString proposed = pathName_;
        if (FolderOf(proposed).isEmpty()) {
            proposed = title_;
            const int cut = proposed.indexOf(QRegularExpression(QStringLiteral("[ #%;/\\\\]")));
            if (cut >= 0)
                proposed = proposed.left(cut);
            proposed += QStringLiteral(".v2p");
        }
        name = SaveAsHook() ? SaveAsHook()(proposed) : DefaultSaveAsDialog(proposed);
        if (name.isEmpty()) {
            saveAs_ = 0;
            return 0;
        }
        const QFileInfo info(name);
        name = Paths::Join(info.path(), info.completeBaseName() + QStringLiteral(".v2p"));
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int ok = OnSaveDocument(name);
    QApplication::restoreOverrideCursor();
    if (ok && replace) {
        SetPathName(name, true);
        untitled_ = false;
    }
    return ok;
}

int CVitrel2Doc::OnSaveDocument(const QString& path)
{
    const QString oldPath = pathName_;
    const bool moving = saveAs_ != 0;
    if (moving)
        MoveSectionsTo(path);
    saveAs_ = 0;

    Log("document.WriteProject");
    if (!WriteProjectFile(path, kWriteError, kWriteError)) {
        // The sections go back to the project that is still open. Only their paths go back:
        // copying the screens back would bring whatever else the other folder holds along.
        if (moving && !FolderOf(oldPath).isEmpty()) {
            Log("screens.LoadScreenList");
            screens_.LoadScreenList(oldPath);
            Log("archives.SetPath");
            archives_.SetPath(oldPath);
            Log("reports.SetPath");
            reports_.SetPath(oldPath);
            Log("alarms.SetPath");
            alarms_.SetPath(oldPath);
            Log("scripts.SetPath");
            scripts_.SetPath(oldPath);
            Log("journal.SetPath");
            journal_.SetPath(oldPath);
            Log("databases.SetPath");
            databases_.SetPath(oldPath);
        } else if (moving) {
            journal_.SetPath(oldPath);
        }
        return 0;
    }
    Log("document.WriteDefinitions");
    WriteDefinitions(path);
    SaveSections();
    Log("document.WriteLastProject");
    WriteLastProject(path, true);
    modified_ = false;
    return 1;
}

int CVitrel2Doc::SaveProjectFile()
{
    if (untitled_ || FolderOf(pathName_).isEmpty())
        return SaveProject();
    const QString writeFailure = QStringLiteral("Błąd przy zapisie projektu !!!");
    if (!WriteProjectFile(pathName_, QStringLiteral("Błąd przy otwieraniu projektu do zapisu!!!"), writeFailure))
        return 0;
    // The writer's result is that of the definitions export.
    if (!WriteDefinitions(pathName_)) {
        Prompt::Show(writeFailure, Prompt::Ok | Prompt::IconWarning);
        return 0;
    }
    return 1;
}

int CVitrel2Doc::WriteProjectFile(const QString& path, const QString& openFailure, const QString& writeFailure)
{
    bool opened = false;
    const bool ok = Paths::WriteAtomically(path, [&](QIODevice& device) {
        opened = true;
        Archive ar(&device, Archive::Store);
        WriteProject(ar);
        return true;
    });
    if (!ok) {
        Prompt::Show(opened ? writeFailure : openFailure, Prompt::Ok | Prompt::IconWarning);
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
    if (runTime_ && defaults_.HasCloseAction()) {
        Tav_Akcja* action = defaults_.GetCloseAction();
        if (action->GetActions() && action->GetActions()->Count() > 0) {
            // Only an action that stopped the list lets the window go on closing.
            if (action->Run(0, 0, -1) == 0)
                return 0;
        }
    }
    return SaveModified();
}

// ---- Project file ----

int CVitrel2Doc::ReadProject(Archive& ar)
{
    pointCnt_ = channelCnt_ = blockCnt_ = 0;
    try {
        Require(HasTables(), "tabele");
        Require(ar.ReadLine() == kKindLine, "rodzaj pliku");
        const QString versionLine = ar.ReadLine();
        int version = 0;
        for (int i = 0; i < 3; ++i)
            if (versionLine == kVersionLines[i])
                version = i + 1;
        Require(version != 0, "wersja");
        ar.ReadLine();   // the title at saving
        int recordVersion = 1;
        if (version > 1) {
            const int32_t sub = ar.ReadInt32();
            Require(sub >= 0 && sub < 1000, "podwersja");
            recordVersion = version + sub;
        }

        const int channels = CheckedCount(ar.ReadInt16(), MAX_KANAL, "kanały");
        for (int i = 0; i < channels; ++i)
            channels_[i].Load(ar, recordVersion);
        channelCnt_ = int16_t(channels);
        const int blocks = CheckedCount(ar.ReadInt16(), MAX_BLOK, "bloki");
        for (int i = 0; i < blocks; ++i)
            blocks_[i].Load(ar, recordVersion);
        blockCnt_ = int16_t(blocks);
        Require(ar.ReadInt32() == ZNACZNIK_BAZY, "znacznik");
        const int points = CheckedCount(ar.ReadInt16(), MAX_PKT, "punkty");
        for (int i = 0; i < points; ++i)
            points_[i].Load(ar);
        pointCnt_ = int16_t(points);
        const int units = CheckedCount(ar.ReadInt16(), MAX_JEDN, "jednostki");
        for (int i = 0; i < units; ++i)
            units_->LoadName(ar);
        if (recordVersion < 2)
            return 1;

        Require(net_.Read(ar) != 0, "sieć");
        if (!Flag(ar))
            return 1;
        defaults_.Load(ar);
        logIn_.Load(ar);
        if (!Flag(ar))
            return 1;
        Require(textLists_.Read(ar) != 0, "listy");
        if (!Flag(ar))
            return 1;
        textPoints_.Load(ar);
        if (!Flag(ar))
            return 1;
        Require(menuItems_.Read(ar) != 0, "menu");
        if (!Flag(ar))
            return 1;
        const int groups = CheckedCount(ar.ReadInt32(), MAX_GRUPA, "grupy");
        for (int i = 0; i < groups; ++i)
            groups_[i].Load(ar);
        groupCnt_ = groups;
        ar.ReadInt32();   // end
        return 1;
    } catch (const FileError&) {
        return 0;
    }
}

void CVitrel2Doc::WriteProject(Archive& ar)
{
    if (!HasTables())
        throw FileError(FileError::WriteFailed);
    ar.WriteLine(kKindLine);
    ar.WriteLine(kVersionLines[2]);
    ar.WriteLine(title_);
    ar.WriteInt32(kSubVersion);
    ar.WriteInt16(channelCnt_);
    for (int i = 0; i < channelCnt_; ++i)
        channels_[i].Save(ar);
    ar.WriteInt16(blockCnt_);
    for (int i = 0; i < blockCnt_; ++i)
        blocks_[i].Save(ar);
    ar.WriteInt32(ZNACZNIK_BAZY);
    ar.WriteInt16(pointCnt_);
    for (int i = 0; i < pointCnt_; ++i)
        points_[i].Save(ar);
    const int16_t units = units_->Count();
    ar.WriteInt16(units);
    for (int i = 0; i < units; ++i)
        units_->SaveName(ar, i);
    if (!net_.Write(ar))
        throw FileError(FileError::WriteFailed);
    ar.WriteInt32(1);
    defaults_.Save(ar);
    logIn_.Save(ar);
    ar.WriteInt32(1);
    if (!textLists_.Write(ar))
        throw FileError(FileError::WriteFailed);
    ar.WriteInt32(1);
    textPoints_.Save(ar);
    ar.WriteInt32(1);
    if (!menuItems_.Write(ar))
        throw FileError(FileError::WriteFailed);
    ar.WriteInt32(1);
    ar.WriteInt32(groupCnt_);
    for (int i = 0; i < groupCnt_; ++i)
        groups_[i].Save(ar);
    ar.WriteInt32(0);
}

int CVitrel2Doc::WriteDefinitions(const QString& projectPath)
{
    QByteArray out;
    const auto line = [&out](const QString& name, int value, char separator) {
        out += "#define " + Cp1250::Encode(name) + separator + QByteArray::number(value) + '\n';
    };
    for (int i = 0; i < pointCnt_; ++i)
        line(points_[i].name, i, ' ');
    out += "\n" + Cp1250::Encode(QStringLiteral("// Kanały")) + "\n";
    for (int i = 0; i < channelCnt_; ++i)
        line(channels_[i].name, ADR_KANAL + i, ' ');
    out += "\n// Bloki\n";
    for (int i = 0; i < blockCnt_; ++i)
        line(blocks_[i].name, ADR_BLOK + i, ' ');
    out += "\n// Punkty tekstowe\n";
    for (int i = 0; i < MAX_TEKST; ++i)
        if (textPoints_.IsUsed(i))
            line(textPoints_.GetName(i), i, '\t');

    const QString folder = FolderOf(projectPath);
    const QString file = Paths::Resolve(Paths::Join(folder.isEmpty() ? QStringLiteral(".") : folder,
                                                    QStringLiteral("punkty.h")));
    if (!Paths::WriteAtomically(file, out)) {
        Prompt::Show(QStringLiteral("Błąd przy otwieraniu pliku opisu punktów!!!"), Prompt::Ok | Prompt::IconWarning);
        return 0;
    }
    return 1;
}

QString CVitrel2Doc::LastProjectFile()
{
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    return Paths::Join(Paths::ProgramHome(), (program.isEmpty() ? QStringLiteral("Vitrel2") : program)
                                                 + QStringLiteral(".c2f"));
}

void CVitrel2Doc::WriteLastProject(const QString& path, bool crlf)
{
    // Best effort: a program folder that cannot be written must not stop a save.
    Paths::WriteAtomically(Paths::Resolve(LastProjectFile()), Cp1250::Encode(path) + (crlf ? "\r\n" : "\n"));
}
