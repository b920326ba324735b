#pragma once
#include <QString>
#include <vector>

// A section's files that could not be read to their end. What was read stays in the section, and
// the section's next save would rewrite such a file with only that part: so each is copied beside
// as "<name>.uszk" when it is read, and is never written over until that copy exists. A copy left
// by an earlier damage of the file stays: one of other bytes goes to the first free name of
// "<name>.2.uszk", "<name>.3.uszk"..., one of the same bytes is that copy again. A save asks
// MayWrite() first, which makes a copy that could not be made before (a disk that was full at the
// opening); while it still cannot be made, the file is left as it is and the save names it with
// SaveFailure(). The opening tells each damaged file once (Take()).
class DamagedFile {
public:
    // The file was read damaged: the copy is made now (earlier copies kept); `read` says how
    // much the section took in, e.g. "Liczba wczytanych raportów: 2." Told by the next Take().
    void Note(const QString& path, const QString& read);
    // A file the section could not read at all and leaves as it is unless something is saved over
    // it: copied only then, and not told here.
    void Keep(const QString& path);
    // A notice waits for Take().
    bool IsNoted() const;
    // The file was noted (told or still to be) and not written since.
    bool WasNoted(const QString& path) const;
    // The file's copy was written.
    bool IsCopied(const QString& path) const;
    // "Błąd odczytu pliku: <path>\n<read>\nKopia pliku: <copy>" (or "Nie mogę zapisać kopii pliku:
    // <copy>") for each file noted since the last call, a blank line between; empty when none. The
    // files stay guarded.
    QString Take();
    // Before the file at `path` is written over: true when it may be, as it is no damaged file or
    // its copy is there (made now when it was owed). False: the file must stay as it is.
    bool MayWrite(const QString& path);
    // The file was written whole: it is no damaged file any more.
    void Written(const QString& path);
    // How a save that could not write the file names it: the path, and why when MayWrite refused it.
    QString SaveFailure(const QString& path) const;
    // Another project, or the files read again: nothing is guarded.
    void Clear() { files_.clear(); }

    // The first copy's path beside the file, and the n-th's (n from 2) when earlier ones are there.
    static QString CopyPath(const QString& path, int n = 1);
    // The path of the file's copy: made, or to be made (where it could not be).
    QString CopyOf(const QString& path) const;

private:
    struct File {
        QString path;
        QString read;
        QString copy;
        bool copied = false;
        bool noted = false;   // told, or to be told
        bool toTell = false;
    };
    File* Find(const QString& path);
    const File* Find(const QString& path) const;
    // Copies the file (or finds its copy made before); sets copy and copied.
    static void Copy(File& file);
    std::vector<File> files_;
};
