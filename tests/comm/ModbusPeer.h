#pragma once
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <memory>

// An independent Modbus RTU slave (pymodbus) on a linked pseudo-terminal pair (socat), run as a
// child process for the length of a test. The process ends when this object goes, and also by
// itself when the test program dies (its standard input closes).
class ModbusPeer {
public:
    explicit ModbusPeer(int unit = 1);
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

private:
    QTemporaryDir dir_;
    std::unique_ptr<QProcess> process_;
    bool ready_ = false;
    QString error_;

    QString Command(const QString& line);
    QString ReadLine(int timeoutMs);
};
