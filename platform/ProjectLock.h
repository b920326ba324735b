#pragma once
#include <QString>

// One running program per project folder: the section files beside the project file (archives,
// alarms, retained values, reports, the journal) would be written by both. The lock is flock on
// the folder itself and on "vitrel2.lck" in it, so the system frees it when its holder ends
// however it ends; the holder writes its process number and computer into the file for the one
// that is refused. The file is made writable for whoever may write the folder; a user who may
// only read it still locks it (flock takes a read-only descriptor), and where there is no file and
// none can be made the folder's lock holds the project alone, so the lock holds between users.
// The lock is the program's: a second lock of the same folder in one program shares it. Window
// thread only.
class ProjectLock {
public:
    ProjectLock() = default;
    ~ProjectLock() { Release(); }
    ProjectLock(ProjectLock&& other) noexcept;
    ProjectLock& operator=(ProjectLock&& other) noexcept;
    ProjectLock(const ProjectLock&) = delete;
    ProjectLock& operator=(const ProjectLock&) = delete;

    enum class Result {
        Taken,      // held now
        Held,       // another program holds it: Holder() says who
        NoLock,     // the folder takes no lock (missing, or no lock of the folder nor a lock file
                    // on this disk): nothing to share it with
        Unreadable, // a lock file there that this user may not read: nothing tells whether its
                    // holder runs, so refused; UnreadableFile() names it
    };
    // Takes the lock of that folder (one held before is released first).
    Result Take(const QString& folder);
    void Release();
    bool IsHeld() const { return !folder_.isEmpty(); }
    // The folder held (empty when none).
    const QString& Folder() const { return folder_; }
    // Whether this lock holds that folder (the same folder under another spelling counts).
    bool Holds(const QString& folder) const;
    // After Held: what the holder wrote, "proces <pid>, komputer <host>" (empty when unknown).
    const QString& Holder() const { return holder_; }
    // After Unreadable: the lock file that this user may not read.
    const QString& UnreadableFile() const { return unreadable_; }

    static QString FileName() { return QStringLiteral("vitrel2.lck"); }
    // "Projekt jest już otwarty w innym programie Vitrel2 (…):\n<folder>"
    static QString HeldMessage(const QString& folder, const QString& holder);
    // What the user is told of a lock file that cannot be read (the project refused).
    static QString UnreadableMessage(const QString& file);

private:
    QString folder_;   // canonical; empty when nothing is held
    QString holder_;
    QString unreadable_;
};
