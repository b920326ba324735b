#pragma once
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <sys/types.h>

// An independent Modbus RTU slave (pymodbus) on a linked pseudo-terminal pair (socat), run as a
// child process for the length of a test. The process ends when this object goes, and also by
// itself when the test program dies (its standard input closes).
//
// Started with posix_spawn rather than QProcess: Qt starts its children with vfork semantics, and a
// child that runs the sanitizer's hooks in the test's memory until its exec leaves
// ThreadSanitizer's record of the starting thread broken (tests/tsan.sh).
class ModbusPeer {
public:
    explicit ModbusPeer(int unit = 1);
    // Another peer script of tests/comm/peers that follows the same start and command rules.
    ModbusPeer(const char* script, int unit);
    ~ModbusPeer();
    ModbusPeer(const ModbusPeer&) = delete;
    ModbusPeer& operator=(const ModbusPeer&) = delete;

    bool IsReady() const { return ready_; }
    QString Error() const { return error_; }
    // The end that the program opens.
    QString Device() const;
    void MapCom(int com) const;

    // Tables: "hr", "ir", "co", "di".
    int Get(const char* table, int address);
    bool Set(const char* table, int address, int value);
    bool Mute();
    bool Unmute();
    // One command line; the peer's one-line answer (empty when it did not answer).
    QString Command(const QString& line);
    // A file of the peer's folder.
    QString FolderPath(const QString& name) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
    pid_t pid_ = -1;
    int toPeer_ = -1;     // its standard input
    int fromPeer_ = -1;   // its standard output
    int errors_ = -1;     // its standard error
    QByteArray pending_;
    bool ready_ = false;
    QString error_;

    QString ReadLine(int timeoutMs);
    QString ReadErrors();
};
