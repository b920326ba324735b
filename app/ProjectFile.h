#pragma once
#include <QString>
#include <QStringList>
#include <cstdint>

class Archive;
class FileWorker;
class PointsDatabase;
struct DocumentSections;

// The project file ".v2p" with the records of the points database and of the sections kept in it,
// the definitions export "punkty.h" beside it, the last-project file ".c2f" beside the program,
// and the hand-offs of the project's path to the sections that keep files of their own, each in
// its fixed order.
class ProjectFile {
public:
    static const QString kKindLine;
    static const QString kVersionLines[3];   // versions 1, 2 and 3
    static constexpr int32_t kSubVersion = 6;
    static constexpr int32_t ZNACZNIK_BAZY = 16933;

    ProjectFile(PointsDatabase& database, DocumentSections& sections);
    ProjectFile(const ProjectFile&) = delete;
    ProjectFile& operator=(const ProjectFile&) = delete;

    // 1 when read completely, 0 for a damaged file (what was read so far stays; the caller clears
    // it).
    int Read(Archive& ar);
    // Throws FileError. The title is that of the document at saving.
    void Write(Archive& ar, const QString& title);
    // The file at the path read into fresh tables (the help and close actions belong to it, the
    // drawing defaults stay); false when it cannot be opened or read completely.
    bool ReadFile(const QString& path);
    // 1 written; 0 with the message shown. The old file stays on any failure.
    int WriteFile(const QString& path, const QString& title, const QString& openFailure,
                  const QString& writeFailure);
    // "punkty.h" beside the project file; 1 when written, else its message (unless `tell` is
    // false: the caller names the file) and 0.
    int WriteDefinitions(const QString& projectPath, bool tell = true);
    static QString DefinitionsPath(const QString& projectPath);
    // Records whose fields the file carried past their tables are named once, after opening.
    void ShowUnusableValues() const;
    // What the sections found while reading their files and tell once the project is open.
    void ShowSectionNotices();

    // The last-project file: its path, its line (empty when it cannot be read), and a new line
    // (best effort: a program folder that cannot be written must not stop a save).
    static QString LastProjectFile();
    static QString ReadLastProject();
    static void WriteLastProject(const QString& path, bool crlf);
    // The temporary files that a run killed before its rename left in the project's folder and
    // its section folders (not the dated folders below them) removed, those of ended runs only
    // (Paths::IsEndedRunsTemporary); the count removed.
    static int RemoveSaveLeftovers(const QString& projectPath);
    // The same in the dated folders of the archives, reports and CSV files, by the worker (here
    // and now without one).
    static void RemoveDatedLeftovers(const QString& projectPath, FileWorker* worker);

    // ---- Hand-offs to the sections, each in its fixed order ----
    // New project: screens, archives, reports, alarms, network, databases, scripts, defaults.
    void ResetSections();
    // Open: screens list, archives, reports, alarms, (scripts), journal, databases.
    void LoadSections(const QString& path, bool withScripts);
    // Save as, before anything is written: the same order, the screens copying their files. Empty
    // when moved; else the file or folder that the copy could not make, and nothing moved (what
    // was copied is the save's to put back).
    QString MoveSectionsTo(const QString& path);
    // A failed save as (the new folder put back as it was): the sections go back to the project
    // that is still open.
    void ReturnSectionsTo(const QString& path);
    // Save: archives, reports, alarms, scripts, the current screen, databases. Every section is
    // saved; the result names the files that could not be written (empty when all were).
    QStringList SaveSections();
    // Scripts deleted since the last save renumber the screen files with "programy.arc" (the
    // project file's references follow in memory). Before anything is written the screen files
    // are prepared; false, after the message, when one cannot be read: nothing may be written.
    bool PrepareSave();
    // The project file could not be written: what was prepared goes, the renumbering waits.
    void DropPreparedSave();
    // "programy.arc" and the prepared screen files, both or neither: a screen file that cannot be
    // written keeps the scripts' file as it was, and the other way round. Empty when written, else
    // the scripts' file (a screen file that failed is named by its own message).
    QStringList SaveScripts();
    // Whether deleted scripts still wait for their screen files.
    bool HasScriptRenumbering() const;

private:
    // Every section but the screens follows the project to the path.
    void SetSectionPaths(const QString& path);
    PointsDatabase& db_;
    DocumentSections& sections_;
};
