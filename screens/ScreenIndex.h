#pragma once
#include "platform/DcTypes.h"
#include <QString>
#include <QStringList>
#include <vector>

class TagTmpObr;

// The index of a project's screens: each screen lives in its own file "o<N>.obr" in the folder
// "OBRAZY" of the project folder, N = 0, 1, 2, ... without gaps (ScreenFile), and the index keeps
// the title, background and file number of each, read from the heads of the files. It also knows
// where the project's screen files and pictures ("BMP") are.
class ScreenIndex {
public:
    struct Entry {
        QString title;
        COLORREF background = 0;
        int number = 0;
    };

    // The path is taken, "BMP" made beside the project file and the index read from the heads of
    // o0.obr, o1.obr, ... up to the first that is missing. A file that cannot be read keeps its
    // place (its entry is titled with the file's name, the file is left as it is) and is named in
    // Unreadable(). Without a project folder (or "BMP") the index stays empty.
    void Read(const QString& projectPath);
    // The files the last Read could not read.
    const QStringList& Unreadable() const { return unreadable_; }
    // No entries and no project path: nothing is written into the last project's folder.
    void Clear();
    // Project saved under a new name: the pictures of "BMP" and the screen files of "OBRAZY" are
    // copied into the new folder (unless it is the same folder), and the path becomes the new one.
    // The copy stops at the first file or folder that cannot be made (on a disk that fills, every
    // one after it fails too): the path stays, and the result names that file or folder (empty
    // when all was copied). Nothing is shown. What the copy made and replaced in the new folder is
    // the save's to put back (ReplacedFiles, which the save keeps open meanwhile).
    QString CopyOnSaveAs(const QString& newProjectPath);

    const QString& GetProjectPath() const { return projectPath_; }
    // The project folder; empty without a project path.
    QString Folder() const;
    QString ScreensFolder() const;
    // The file of screen n; empty without a project folder or for n below 0.
    QString ScreenPath(int n) const;
    // "OBRAZY" made when it is not there; false, after "Nie mogę utworzyć katalogu: …", when it
    // cannot be.
    bool MakeScreensFolder() const;

    int Count() const { return int(entries_.size()); }
    // The title of the entry with file number n; a null text when there is none.
    QString GetScreenName(int n) const;
    // 1 when an entry has exactly this title (case counts).
    int HasTitle(const QString& title) const { return EntryWithTitle(title) ? 1 : 0; }
    Entry* EntryOf(int number);
    const Entry* EntryWithTitle(const QString& title) const;
    // A new screen's entry, file number Count().
    void Append(const QString& title, COLORREF background);

    // Screen n read from its file onto a page, its id-bearing elements numbered from nextId; the
    // result of the reading (ScreenFile::Result as int; Ended when there is no file). What was read
    // before damage stays on the page.
    int ReadPage(int n, TagTmpObr& page, int32_t& nextId) const;

private:
    std::vector<Entry> entries_;
    QStringList unreadable_;
    QString projectPath_;
};
