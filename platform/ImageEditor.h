#pragma once
#include <QString>
#include <QStringList>

// The picture editor the engineer draws bitmaps with: the program named by the setting
// "Programy/EdytorObrazow", or, without one, the first of kolourpaint, gimp and xdg-open found on
// the PATH. It is always started with an argument list, never through a shell, so no file name
// is ever read as a command. Its standard input and output are the null device: a chatty editor
// cannot fill a pipe nobody reads and hang the wait.
class ImageEditor {
public:
    struct Command {
        QString program;
        QStringList arguments;   // before the file
        bool IsEmpty() const { return program.isEmpty(); }
    };

    // What starts the editor now. The setting is either a program (a path or a name on the PATH,
    // spaces allowed) or a command line split as a shell would split words, quotes kept, but
    // never run by one. Empty when nothing is set and no default program is found.
    static Command Configured();

    // Starts the editor on the file and waits until it ends (the caller's thread is blocked, as
    // the editor's commands want: the picture is read again when it returns). False when it could
    // not be started.
    static bool EditAndWait(const QString& file);
    // As EditAndWait; when the editor cannot be started, the desktop's opener (xdg-open) is
    // started on the file without waiting. False when neither could be started.
    static bool Edit(const QString& file);

    // Tests: the folders searched for the default programs instead of the PATH; an empty list
    // restores the PATH. Process-wide as the PATH is: elements start the editor with nothing to pass.
    static void SetSearchPathForTests(const QStringList& folders);

private:
    static QString FindProgram(const QString& name);
    static bool Run(const Command& command, const QString& file, bool wait);
};
