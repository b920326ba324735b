#pragma once
#include <QByteArray>
#include <QString>

// Append-only text files (operator journal, debug log): opened for each write, created when
// missing, never truncated, other writers kept out while the bytes go in (an exclusive advisory
// lock, the same one every writer of the program takes).
class AppendFile {
public:
    // False when the file cannot be opened, is locked by another writer, or the write failed;
    // the caller decides whether that is worth a word (errno is EWOULDBLOCK when another writer
    // holds the file). Whole lines only, as AppendLines.
    static bool Append(const QString& path, const QByteArray& bytes);
    // Appends to a file open for reading and appending: a file that does not end with a line feed
    // gets one first, and a write that fails (a full disk) is cut back to the size before it, so
    // the file keeps whole lines and the next line does not start in a cut one.
    static bool AppendLines(int fd, const QByteArray& bytes);
    // The file's bytes as AppendLines leaves them (for a reader that comes before the write).
    static void Lay(QByteArray& file, const QByteArray& bytes);

    // Holds the writers' lock on a file, as another writer does while it writes.
    class Hold {
    public:
        explicit Hold(const QString& path);
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
        bool Locked() const { return fd_ >= 0; }

    private:
        int fd_ = -1;
    };
};
