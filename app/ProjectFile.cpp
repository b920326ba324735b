// The project file ".v2p", the definitions export "punkty.h", the last-project file ".c2f", and the
// hand-offs of the project's path to the sections in their fixed order.
#include "app/ProjectFile.h"
#include "app/DocumentSections.h"
#include "core/PointsDatabase.h"
#include "platform/Archive.h"
#include "platform/Cp1250.h"
#include "platform/FileWorker.h"
#include "platform/Paths.h"
#include "platform/Prompt.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

// Read compares this whole line, so changing one character makes every project saved so far
// unreadable.
const QString ProjectFile::kKindLine = QStringLiteral("Vitrel2 KELTOR4 DC79F9EB-E7C0-4e74-8DB1-B2E652ED8567");
// The position gives the version: the first line is 1, the last is 3. Write uses the last one
// only; the others stay so that older projects can be read.
const QString ProjectFile::kVersionLines[3] = {
    QStringLiteral("Baza Punktow Programu Vitrel; Q.O.R. 1998"),
    QStringLiteral("Baza Punktow Programu Vitrel2; Q.O.R. 2000"),
    QStringLiteral("Baza Punktow Programu Vitrel2; Q.O.R. 2006"),
};

namespace {

// A file-layer failure is the reading's end; so is a section reader's 0.
void Require(bool ok, const char* what)
{
    // The text names the part that failed; Read catches the error and turns it into 0.
    if (!ok)
        throw FileError(FileError::BadFormat, QString(), QString::fromLatin1(what));
}

// The count comes from the file and then drives a loop that fills a fixed table, so it is checked
// before the first record is stored. A count equal to the table size passes, one more or a
// negative one ends the reading.
int CheckedCount(int count, int table, const char* what)
{
    Require(count >= 0 && count <= table, what);
    return count;
}

// Reads a 32-bit section flag; false (0) ends the reading with success.
bool ReadFlag(Archive& ar) { return ar.ReadInt32() != 0; }

// Records whose fields a file carried past their tables are kept as read and left out where
// they would be used; at most this many are named.
constexpr int kUnusableShown = 20;

}   // namespace

// Both references are kept for the object's life; the database and the sections must outlive it.
ProjectFile::ProjectFile(PointsDatabase& database, DocumentSections& sections) : db_(database), sections_(sections) {}

// ---- Project file ----

int ProjectFile::Read(Archive& ar)
{
    // Each of these counts is raised again only after all its records have loaded. A failure among
    // the blocks thus leaves the channels counted and the block count at 0, never a count that
    // covers records not read.
    db_.SetPointCnt(0);
    db_.SetChannelCnt(0);
    db_.SetBlockCnt(0);
    try {
        Require(db_.HasTables(), "tabele");
        Require(ar.ReadLine() == kKindLine, "rodzaj pliku");
        const QString versionLine = ar.ReadLine();
        int version = 0;
        for (int i = 0; i < 3; ++i)
            if (versionLine == kVersionLines[i])
                version = i + 1;
        Require(version != 0, "wersja");
        // Read only to move past it; the value is dropped.
        ar.ReadLine();   // the title at saving
        int recordVersion = 1;
        if (version > 1) {
            // Files of version 1 have no such number and keep record version 1. A file with the
            // third version line and sub-version 5 gets 3 + 5 = 8, which the channel and block
            // records use to tell which fields to expect.
            const int32_t sub = ar.ReadInt32();
            Require(sub >= 0 && sub < 1000, "podwersja");
            recordVersion = version + sub;
        }

        const int channels = CheckedCount(ar.ReadInt16(), MAX_KANAL, "kanały");
        for (int i = 0; i < channels; ++i)
            db_.GetChannels()[i].Load(ar, recordVersion);
        db_.SetChannelCnt(channels);
        const int blocks = CheckedCount(ar.ReadInt16(), MAX_BLOK, "bloki");
        for (int i = 0; i < blocks; ++i)
            db_.GetBlocks()[i].Load(ar, recordVersion);
        db_.SetBlockCnt(blocks);
        // A fixed marker between blocks and points: if a record above took too many or too few
        // bytes, the reading stops here instead of filling the points with shifted data.
        Require(ar.ReadInt32() == ZNACZNIK_BAZY, "znacznik");
        const int points = CheckedCount(ar.ReadInt16(), MAX_PKT, "punkty");
        for (int i = 0; i < points; ++i)
            db_.GetPoints()[i].Load(ar);
        db_.SetPointCnt(points);
        const int units = CheckedCount(ar.ReadInt16(), MAX_JEDN, "jednostki");
        for (int i = 0; i < units; ++i)
            db_.GetUnits()->LoadName(ar);
        // Only version 1 gives a number below 2, and such a file ends after the units.
        if (recordVersion < 2)
            return 1;

        DocumentSections& s = sections_;
        Require(s.net.Read(ar) != 0, "sieć");
        // From here on a flag stands before each further part. A 0 means the file ends there and
        // still counts as read in full, so a shorter file succeeds and the parts after the 0 are
        // not touched.
        if (!ReadFlag(ar))
            return 1;
        s.defaults.Load(ar);
        s.logIn.Load(ar);
        if (!ReadFlag(ar))
            return 1;
        Require(s.textLists.Read(ar) != 0, "listy");
        if (!ReadFlag(ar))
            return 1;
        s.textPoints.Load(ar);
        if (!ReadFlag(ar))
            return 1;
        Require(s.menuItems.Read(ar) != 0, "menu");
        if (!ReadFlag(ar))
            return 1;
        const int groups = CheckedCount(ar.ReadInt32(), MAX_GRUPA, "grupy");
        for (int i = 0; i < groups; ++i)
            db_.GetGroups()[i].Load(ar);
        db_.SetGroupCnt(groups);
        ar.ReadInt32();   // end
        return 1;
    } catch (const FileError&) {
        // What was loaded before the failure stays in the database and the sections; nothing is
        // rolled back here.
        return 0;
    }
}

// Puts out the parts in exactly the order in which Read takes them, with the same widths: 16-bit
// counts for channels, blocks, points and units, 32-bit for groups. A change here needs its match
// in Read. Failures come out as FileError, not as a return value.
void ProjectFile::Write(Archive& ar, const QString& title)
{
    // Checked before the first line goes out, as the loops below index the tables directly.
    if (!db_.HasTables())
        throw FileError(FileError::WriteFailed);
    ar.WriteLine(kKindLine);
    ar.WriteLine(kVersionLines[2]);
    ar.WriteLine(title);
    // Added to 3 when read back, so it must rise when a channel or block record changes its
    // layout, and stay within the 0 to 999 that Read accepts.
    ar.WriteInt32(kSubVersion);
    ar.WriteInt16(db_.GetChannelCnt());
    for (int i = 0; i < db_.GetChannelCnt(); ++i)
        db_.GetChannels()[i].Save(ar);
    ar.WriteInt16(db_.GetBlockCnt());
    for (int i = 0; i < db_.GetBlockCnt(); ++i)
        db_.GetBlocks()[i].Save(ar);
    ar.WriteInt32(ZNACZNIK_BAZY);
    ar.WriteInt16(db_.GetPointCnt());
    for (int i = 0; i < db_.GetPointCnt(); ++i)
        db_.GetPoints()[i].Save(ar);
    const int16_t units = db_.GetUnitCnt();
    ar.WriteInt16(units);
    for (int i = 0; i < units; ++i)
        db_.GetUnits()->SaveName(ar, i);
    DocumentSections& s = sections_;
    if (!s.net.Write(ar))
        throw FileError(FileError::WriteFailed);
    // Each 1 tells Read that another part follows. Leaving one out would make Read take the first
    // bytes of the next part for the flag.
    ar.WriteInt32(1);
    s.defaults.Save(ar);
    s.logIn.Save(ar);
    ar.WriteInt32(1);
    if (!s.textLists.Write(ar))
        throw FileError(FileError::WriteFailed);
    ar.WriteInt32(1);
    s.textPoints.Save(ar);
    ar.WriteInt32(1);
    if (!s.menuItems.Write(ar))
        throw FileError(FileError::WriteFailed);
    ar.WriteInt32(1);
    ar.WriteInt32(db_.GetGroupCnt());
    for (int i = 0; i < db_.GetGroupCnt(); ++i)
        db_.GetGroups()[i].Save(ar);
    // Closes the file; Read takes this number after the groups without testing it.
    ar.WriteInt32(0);
}

bool ProjectFile::ReadFile(const QString& path)
{
    QFile file(path);
    // Returns before anything is reset, so a file that cannot be opened leaves the present project
    // as it was.
    if (!file.open(QIODevice::ReadOnly))
        return false;
    Archive ar(&file, Archive::Load);
    // The help and close actions belong to the project read; the drawing defaults stay.
    sections_.defaults.Reset();
    return Read(ar) == 1;
}

int ProjectFile::WriteFile(const QString& path, const QString& title, const QString& openFailure,
                           const QString& writeFailure)
{
    // Set by the callback, which runs only with an open device. Still false after a failure, it
    // means the file could not be opened, and the user gets that message instead of the one about
    // writing.
    bool opened = false;
    const bool ok = Paths::WriteAtomically(path, [&](QIODevice& device) {
        opened = true;
        Archive ar(&device, Archive::Store);
        Write(ar, title);
        return true;
    });
    if (!ok) {
        Prompt::Show(opened ? writeFailure : openFailure, Prompt::Ok | Prompt::IconWarning);
        return 0;
    }
    return 1;
}

void ProjectFile::ShowSectionNotices()
{
    DocumentSections& s = sections_;
    // In the order of the hand-off; each section's notice is one box.
    const QString notices[] = {s.screens.TakeLoadNotice(), s.archives.TakeLoadNotice(), s.reports.TakeLoadNotice(),
                               s.alarms.TakeLoadNotice(),  s.scripts.TakeLoadNotice(),  s.databases.TakeLoadNotice()};
    for (const QString& notice : notices)
        if (!notice.isEmpty())
            Prompt::Show(notice, Prompt::Ok | Prompt::IconWarning);
}

void ProjectFile::ShowUnusableValues() const
{
    QStringList lines;
    int more = 0;
    // Adds one line per record that has bad fields and counts those past the limit. With 23 such
    // records, 20 are named, more ends at 3 and the list closes with a line of dots.
    const auto note = [&](const char* kind, const QString& name, const QString& fields) {
        if (fields.isEmpty())
            return;
        if (lines.size() < kUnusableShown)
            lines << QString::fromUtf8(kind) + QStringLiteral(": ") + name + QStringLiteral(" (") + fields
                         + QLatin1Char(')');
        else
            ++more;
    };
    // Unused records are passed over here and in the two loops below, since their contents take no
    // part in the project.
    for (int i = 0; i < db_.GetChannelCnt(); ++i)
        if (const KanalRec* k = db_.GetChannel(i); k && k->IsUsed())
            note("kanał", k->name, k->UnusableFields());
    for (int i = 0; i < db_.GetBlockCnt(); ++i)
        if (const BlokRec* b = db_.GetBlock(i); b && b->IsUsed())
            note("blok", b->name, b->UnusableFields());
    for (int i = 0; i < db_.GetPointCnt(); ++i)
        if (const PktRec* p = db_.GetPoint(i); p && p->IsUsed())
            note("punkt", p->name, p->UnusableFields());
    if (lines.isEmpty())
        return;
    if (more > 0)
        lines << QStringLiteral("...");
    Prompt::Show(QStringLiteral("Projekt zawiera wartości spoza dopuszczalnego zakresu:\n")
                     + lines.join(QLatin1Char('\n')),
                 Prompt::Ok | Prompt::IconWarning);
}

// ---- Definitions export ----

QString ProjectFile::DefinitionsPath(const QString& projectPath)
{
    // A path that yields no folder falls back to the current directory, so the export still has a
    // place to go.
    const QString folder = Paths::StoredFolder(projectPath);
    return Paths::Resolve(Paths::Join(folder.isEmpty() ? QStringLiteral(".") : folder, QStringLiteral("punkty.h")));
}

// Builds the whole text in memory and writes it in one go, so a failure cannot leave half a list
// behind. Points are numbered from 0 by their place in the table.
int ProjectFile::WriteDefinitions(const QString& projectPath, bool tell)
{
    QByteArray out;
    const auto line = [&out](const QString& name, int value, char separator) {
        out += "#define " + Cp1250::Encode(name) + separator + QByteArray::number(value) + '\n';
    };
    for (int i = 0; i < db_.GetPointCnt(); ++i)
        line(db_.GetPoints()[i].name, i, ' ');
    out += "\n" + Cp1250::Encode(QStringLiteral("// Kanały")) + "\n";
    // Channels and blocks are numbered from their own base: the third channel gets ADR_KANAL + 2.
    // The number in the file is therefore an address, not the bare table index.
    for (int i = 0; i < db_.GetChannelCnt(); ++i)
        line(db_.GetChannels()[i].name, ADR_KANAL + i, ' ');
    out += "\n// Bloki\n";
    for (int i = 0; i < db_.GetBlockCnt(); ++i)
        line(db_.GetBlocks()[i].name, ADR_BLOK + i, ' ');
    out += "\n// Punkty tekstowe\n";
    const TpTekstPkt& textPoints = sections_.textPoints;
    // This table can have gaps, so it is walked to its end and the index is kept: with only
    // entries 0 and 5 in use, the numbers written are 0 and 5.
    for (int i = 0; i < MAX_TEKST; ++i)
        if (textPoints.IsUsed(i))
            line(textPoints.GetName(i), i, '\t');

    if (!Paths::WriteAtomically(DefinitionsPath(projectPath), out)) {
        // Only the message depends on the flag; the result is 0 either way.
        if (tell)
            Prompt::Show(QStringLiteral("Błąd przy otwieraniu pliku opisu punktów!!!"), Prompt::Ok | Prompt::IconWarning);
        return 0;
    }
    return 1;
}

// ---- Last-project file ----

QString ProjectFile::LastProjectFile()
{
    // The file follows the program's own name up to the last dot, so a renamed copy of the program
    // remembers its own last project: "Test.A.exe" uses "Test.A.c2f".
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    return Paths::Join(Paths::ProgramHome(), (program.isEmpty() ? QStringLiteral("Vitrel2") : program)
                                                 + QStringLiteral(".c2f"));
}

// An empty result stands for a missing file, an unreadable one and an empty line alike.
QString ProjectFile::ReadLastProject()
{
    QString lastPath;
    QFile file(Paths::Resolve(LastProjectFile()));
    if (!file.open(QIODevice::ReadOnly))
        return lastPath;
    Archive ar(&file, Archive::Load);
    try {
        ar.ReadLine(lastPath);
    } catch (const FileError&) {
        // Drops whatever part of the line was read before the error, so no cut-off path is
        // returned.
        lastPath.clear();
    }
    return lastPath;
}

void ProjectFile::WriteLastProject(const QString& path, bool crlf)
{
    Paths::WriteAtomically(Paths::Resolve(LastProjectFile()), Cp1250::Encode(path) + (crlf ? "\r\n" : "\n"));
}

// Gives the number of files removed from the project folder and its section folders, one level
// down. Dated folders below those are left to RemoveDatedLeftovers.
int ProjectFile::RemoveSaveLeftovers(const QString& projectPath)
{
    const QString folder = Paths::StoredFolder(projectPath);
    if (folder.isEmpty())
        return 0;
    // The sections' folders only: a project kept in a folder of other things leaves those alone.
    static const QStringList sections{
        QStringLiteral("OBRAZY"), QStringLiteral("BMP"),     QStringLiteral("BAZA"),    QStringLiteral("PROGRAMY"),
        QStringLiteral("ALARMY"), QStringLiteral("ARCHIWUM"), QStringLiteral("RAPORTY"), QStringLiteral("CSV"),
    };
    int removed = Paths::RemoveSaveLeftovers(folder);
    // The folder is listed and compared without regard to case, so "Obrazy" is found too, and its
    // real spelling is used in the path, which matters on file systems that tell case apart.
    for (const QString& sub : QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (sections.contains(sub, Qt::CaseInsensitive))
            removed += Paths::RemoveSaveLeftovers(Paths::Join(folder, sub));
    return removed;
}

void ProjectFile::RemoveDatedLeftovers(const QString& projectPath, FileWorker* worker)
{
    const QString folder = Paths::StoredFolder(projectPath);
    if (folder.isEmpty())
        return;
    // Years of dated folders, thousands of files each: walked by the file worker, before any
    // write of the run time that is handed to it later.
    const QStringList roots{ Paths::Join(folder, QStringLiteral("ARCHIWUM")), Paths::Join(folder, QStringLiteral("RAPORTY")),
                             Paths::Join(folder, QStringLiteral("CSV")) };
    // The list is captured by value because the job may run on the worker after this function has
    // returned.
    FileWorker::Job job = [roots] {
        for (const QString& root : roots)
            Paths::RemoveDatedLeftovers(root);
        return true;
    };
    // With no worker the same job runs here and the caller waits for it.
    if (worker)
        worker->Post(std::move(job));
    else
        job();
}

// ---- Hand-offs ----

void ProjectFile::ResetSections()
{
    DocumentSections& s = sections_;
    s.screens.Reset();
    s.archives.Reset();
    s.reports.Reset();
    s.alarms.Reset();
    s.net.Reset();
    s.databases.Reset();
    s.scripts.Reset();
    s.defaults.Reset();
}

// Hands the path to each section in turn. Without scripts, that section keeps what it holds; the
// journal gets its path in both cases.
void ProjectFile::LoadSections(const QString& path, bool withScripts)
{
    DocumentSections& s = sections_;
    s.screens.LoadScreenList(path);
    s.archives.Load(path);
    s.reports.Load(path);
    s.alarms.Load(path);
    if (withScripts)
        s.scripts.Load(path);
    s.journal.SetPath(path);
    s.databases.Load(path);
}

// The screens go first because they alone can fail here. The other sections move only once the
// copy has succeeded, so after a failure they still point at the old project; the returned text is
// empty on success.
QString ProjectFile::MoveSectionsTo(const QString& path)
{
    const QString failed = sections_.screens.CopyOnSaveAs(path);
    if (failed.isEmpty())
        SetSectionPaths(path);
    return failed;
}

void ProjectFile::ReturnSectionsTo(const QString& path)
{
    // Copying the screens back would bring whatever else the other folder holds along.
    sections_.screens.ReturnTo(path);
    // A project without a folder: only the journal had a place to go back to.
    if (Paths::StoredFolder(path).isEmpty())
        sections_.journal.SetPath(path);
    else
        SetSectionPaths(path);
}

// Leaves out the screens, whose path changes through CopyOnSaveAs or ReturnTo, so both callers
// deal with them before coming here.
void ProjectFile::SetSectionPaths(const QString& path)
{
    DocumentSections& s = sections_;
    s.archives.SetPath(path);
    s.reports.SetPath(path);
    s.alarms.SetPath(path);
    s.scripts.SetPath(path);
    s.journal.SetPath(path);
    s.databases.SetPath(path);
}

// A failure does not stop the rest: each section is tried and adds its own line, and an empty list
// means that all were saved.
QStringList ProjectFile::SaveSections()
{
    DocumentSections& s = sections_;
    QStringList failed;
    // A file read damaged whose copy cannot be made is not written; its line says why.
    if (!s.archives.Save())
        failed << s.archives.SaveFailure();
    if (!s.reports.Save())
        failed << s.reports.SaveFailure();
    if (!s.alarms.Save())
        failed << s.alarms.SaveFailure();
    // An empty list on success, so nothing is added then.
    failed << SaveScripts();
    if (!s.screens.SaveWithProject()) {
        // A screen that has no path yet cannot be named by its file, so its title is reported
        // instead.
        const QString screen = s.screens.CurrentScreenPath();
        failed << (screen.isEmpty() ? QStringLiteral("plansza ") + s.screens.GetTitle() : s.screens.SaveFailure());
    }
    if (!s.databases.Save())
        failed << s.databases.SaveFailure();
    return failed;
}

// First step of a save that renumbers scripts. After it, either SaveSections carries the
// renumbering out or DropPreparedSave gives it up; SaveScripts closes it on each of its ways out.
bool ProjectFile::PrepareSave() { return sections_.screens.PrepareScriptRenumbering(); }

void ProjectFile::DropPreparedSave() { sections_.screens.EndScriptRenumbering(false); }

bool ProjectFile::HasScriptRenumbering() const { return sections_.screens.HasScriptRenumbering(); }

// Saves the scripts and, when a renumbering is prepared, treats it and the script save as one
// step: the renumbering is written first, then the scripts, and a failure of the second takes back
// the first. This keeps the screens and the scripts on the same numbers.
QStringList ProjectFile::SaveScripts()
{
    DocumentSections& s = sections_;
    if (!s.screens.HasScriptRenumbering())
        return s.scripts.Save() ? QStringList() : QStringList{s.scripts.SaveFailure()};
    // The scripts have not been saved at this point, so the renumbering is closed as failed and
    // the scripts' path is reported.
    if (!s.screens.WriteScriptRenumbering()) {
        s.screens.EndScriptRenumbering(false);
        return {s.scripts.ScriptsPath()};
    }
    if (!s.scripts.Save()) {
        // The restore has to come before the closing call, while the renumbering is still open.
        s.screens.RestoreScriptRenumbering();
        s.screens.EndScriptRenumbering(false);
        return {s.scripts.SaveFailure()};
    }
    // Closed as done only when both writes have succeeded.
    s.screens.EndScriptRenumbering(true);
    return {};
}
