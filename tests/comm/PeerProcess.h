#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <sys/types.h>

// A peer program of the tests run as a child process that speaks one command line in and one
// answer line out. It ends when this object goes (its standard input closes), and by itself when
// the test program dies.
//
// Started with posix_spawn rather than QProcess: Qt starts its children with vfork semantics, and a
// child that runs the sanitizer's hooks in the test's memory until its exec leaves
// ThreadSanitizer's record of the starting thread broken (tests/tsan.sh).
class PeerProcess {
public:
    PeerProcess() = default;
    ~PeerProcess();
    PeerProcess(const PeerProcess&) = delete;
    PeerProcess& operator=(const PeerProcess&) = delete;

    // Starts the program with its arguments (the first is the program's path); false with the
    // reason in error when it could not be started.
    bool Start(QList<QByteArray> argv, QString& error);
    // One command line; the peer's one-line answer (empty when it did not answer in time).
    QString Command(const QString& line, int timeoutMs = 20000);
    // The next line the peer writes, empty when none came in time or the peer is gone.
    QString ReadLine(int timeoutMs);
    // What the peer wrote to its standard error so far.
    QString ReadErrors();

private:
    pid_t pid_ = -1;
    int toPeer_ = -1;     // its standard input
    int fromPeer_ = -1;   // its standard output
    int errors_ = -1;     // its standard error
    QByteArray pending_;
};
