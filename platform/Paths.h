#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

class QIODevice;

// Paths as the project stores them (backslashes, any letter case) mapped onto this file system.
class Paths {
public:
    // Backslashes read as separators; a drive letter prefix ("C:") is kept as it stands.
    static QString FromStored(const QString& stored);
    // The folder of a stored path (as FromStored reads it); empty for a bare name.
    static QString StoredFolder(const QString& stored);
    // The existing file or folder whose name matches each component without regard to case; where
    // nothing matches, the rest of the path is kept as given (so it can be created).
    static QString Resolve(const QString& path);
    // Folder + name, with one separator between.
    static QString Join(const QString& folder, const QString& name);
    // Makes the folder and its parents; true when it exists afterwards.
    static bool MakeFolder(const QString& folder);
    // Writes the file through a temporary file in the same folder (TemporaryFor) that is renamed
    // over the old one only when the writer returns true and every byte went to disk; otherwise
    // the temporary goes and the old file stays. A link at `path` is itself replaced by the file
    // (taking the permissions of the file it named); what it named is left as it was.
    // *error: the errno of the step that failed (0 when the writer failed: it knows why).
    static bool WriteAtomically(const QString& path, const std::function<bool(QIODevice&)>& writer,
                                int* error = nullptr);
    static bool WriteAtomically(const QString& path, const QByteArray& contents);

    // A new name for a temporary file beside the file at `encodedPath` (its name for the system
    // calls), in a form that only this program makes: hidden, the file's own name, the program's
    // mark, a mark of this computer, the writing process and a random token, e.g.
    // ".o0.obr.vitrel2-tmp.5f3a09c1.4711.Qx7pZ2kA". Create it with O_EXCL: the token may repeat.
    static QByteArray TemporaryFor(const QByteArray& encodedPath);
    // Removes a file of kLargeFile bytes or more without holding the caller while its blocks are
    // freed (one call of some hundred milliseconds for a file of some hundred MB): it moves aside
    // to a temporary's name at once and goes on a thread of its own. A kill meanwhile leaves the
    // temporary, which the next open removes. A smaller file is removed at once. False: it could
    // not be removed (errno tells why; ENOENT: it was not there).
    static bool RemoveInBackground(const QByteArray& encodedPath);
    static constexpr qint64 kLargeFile = 16 * 1024 * 1024;
    // Whether the file name (no folder) is such a temporary, left by a run of this computer that
    // has ended: its process runs no more. A temporary of a live writer (this program's own, or
    // another's on this computer) or of another computer is not. A file a user made never is, and
    // neither are the temporaries of older versions ("o0.obr.AbCdEf", "p1.m15.tmp"): they look
    // like a user's files.
    static bool IsEndedRunsTemporary(const QString& name);
    // Removes from the folder (not its subfolders) the temporaries of ended runs; the count removed.
    static int RemoveSaveLeftovers(const QString& folder);
    // The same in every dated folder below `root` ("ROK_<y>", its "MSC_<m>", their "DZN_<d>").
    static int RemoveDatedLeftovers(const QString& root);

    // The folder of the program file.
    static QString ProgramFolder();
    // What the program once kept beside itself (the last-project file, the default project
    // "Nowy"): always the user's $XDG_DATA_HOME/Vitrel2 (default ~/.local/share/Vitrel2), made
    // when missing; never the program's folder, since these files belong to one user.
    static QString ProgramHome();
    // The fixed folder of the debug log: $XDG_STATE_HOME/Vitrel2 (default ~/.local/state/Vitrel2).
    static QString DebugLogFolder();
    // Tests point the home folder somewhere of their own; an empty path restores the rule above.
    // Process-wide as the home folder is: every settings, log and project path is resolved by it.
    static void SetProgramHomeForTests(const QString& folder);
};
