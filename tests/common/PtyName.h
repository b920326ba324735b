#pragma once
#include <QFile>
#include <QString>
#include <QTemporaryDir>

// The name by which the program under test opens a test's pseudo-terminal: a link to it in a
// folder of the test's own. The terminal's own name (/dev/pts/N) is the machine's: once the pair is
// closed the system gives that name to the next pseudo-terminal made, maybe another run's, and a
// COM number still mapped to it (a polling thread that opens its port again, a test that maps it
// later) would open that run's terminal and lock it. The link goes first, before the pair is
// closed: the COM number then names nothing.
class PtyName {
public:
    explicit PtyName(const QString& terminal)
    {
        const QString path = dir_.filePath(QStringLiteral("tty"));
        if (dir_.isValid() && !terminal.isEmpty() && QFile::link(terminal, path))
            path_ = path;
    }
    ~PtyName() { Remove(); }
    PtyName(const PtyName&) = delete;
    PtyName& operator=(const PtyName&) = delete;

    // Empty when the link could not be made.
    const QString& Path() const { return path_; }
    void Remove()
    {
        if (!path_.isEmpty())
            QFile::remove(path_);
    }

private:
    QTemporaryDir dir_;
    QString path_;
};
