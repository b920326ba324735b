#pragma once
#include <QString>

// A save into a folder that may hold another project ("Zapisz jako") keeps what it replaces there
// until the whole save is through, so that a save that fails, or is killed, leaves the folder as
// it found it. While one is open, each file that Paths::WriteAtomically is about to put in place
// in the folder (on the thread that opened it) is first linked into the keeping folder
// "vitrel2.zapis" inside it, and each file and folder that the save makes there is marked in it:
//   vitrel2.zapis/stare/<path>     the file as it was (a hard link, or a copy where none can be made)
//   vitrel2.zapis/nowe/<path>      an empty mark: the file was not there
//   vitrel2.zapis/katalogi/<path>  an empty mark: the folder was not there
// A file that cannot be kept is not written. Done() lets the kept files go (renaming the keeping
// folder is the moment the save counts as made); RollBack() puts the replaced files back and
// removes what was made. A killed save leaves the keeping folder: Recover() does the same from it
// before the folder's next opening or save, unless the save had been done. Window thread.
class ReplacedFiles {
public:
    // Opens for the folder; what a killed save left there is recovered first (IsOpen() false when
    // it could not be: nothing may be written there then).
    explicit ReplacedFiles(const QString& folder);
    // Not done: rolled back.
    ~ReplacedFiles();
    ReplacedFiles(const ReplacedFiles&) = delete;
    ReplacedFiles& operator=(const ReplacedFiles&) = delete;

    bool IsOpen() const { return open_; }
    // The save went through: the kept files go. False when that could not be recorded; the folder
    // is then put back (RollBack) and the save has failed.
    bool Done();
    // The save failed: the folder as it was found. False when something could not be put back
    // (the keeping folder stays, for a later Recover()).
    bool RollBack();

    // What a killed save left in the folder put back, or let go when that save was done. True
    // when nothing of it is left.
    static bool Recover(const QString& folder);
    static QString KeepingFolder(const QString& folder);

    // For the writers: a file about to be put in place at `path` is kept (or marked as made) when
    // it lies in the open folder; false when it must not be written.
    static bool BeforeWrite(const QString& path);
    // The same for a folder about to be made.
    static bool BeforeMakeFolder(const QString& path);

private:
    // The path relative to the folder; empty when outside it (or inside the keeping folder).
    QString Relative(const QString& path) const;
    bool Mark(const QString& tree, const QString& relative);
    bool Keep(const QString& path, const QString& relative);

    QString folder_;   // canonical
    bool open_ = false;
    bool finished_ = false;
};
