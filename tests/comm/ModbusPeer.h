#pragma once
#include <QByteArray>
#include <QString>
#include "PeerProcess.h"
#include <QTemporaryDir>

// An independent Modbus RTU slave (pymodbus) on a linked pseudo-terminal pair (socat), run as a
// child process for the length of a test (PeerProcess).
class ModbusPeer {
public:
    explicit ModbusPeer(int unit = 1);
    // Another peer script of tests/comm/peers that follows the same start and command rules.
    ModbusPeer(const char* script, int unit);
    // The same with further arguments after the unit.
    ModbusPeer(const char* script, int unit, const QList<QByteArray>& more);
    // The links to the peer's terminals go before the peer does: their targets' names are then
    // free for another run's terminals (see PtyName).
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
    PeerProcess process_;
    bool ready_ = false;
    QString error_;
};
