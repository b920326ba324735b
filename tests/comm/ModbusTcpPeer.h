#pragma once
#include "PeerProcess.h"
#include <QString>

// An independent Modbus TCP server on 127.0.0.1, run as a child process for the length of a test:
// pymodbus (tests/comm/peers/modbus_tcp_server.py) or a small libmodbus server of ours
// (modbus_tcp_server.c, built with the tests when libmodbus is there). Both keep the same tables
// and take the same commands (PeerProcess).
class ModbusTcpPeer {
public:
    enum Kind { Pymodbus, Libmodbus };

    // Listens on the port (0: a free one).
    explicit ModbusTcpPeer(Kind kind, int port = 0);
    ~ModbusTcpPeer() = default;
    ModbusTcpPeer(const ModbusTcpPeer&) = delete;
    ModbusTcpPeer& operator=(const ModbusTcpPeer&) = delete;

    static bool Available(Kind kind);
    static const char* Name(Kind kind) { return kind == Pymodbus ? "pymodbus" : "libmodbus"; }

    bool IsReady() const { return ready_; }
    QString Error() const { return error_; }
    int Port() const { return port_; }

    // Tables "hr", "ir", "co", "di"; registers as raw 0..65535. -1 when the server did not answer.
    int Get(const char* table, int address);
    bool Set(const char* table, int address, int value);
    // Stops listening and closes every connection, as a server that ends; Start listens again on
    // the same port with the same tables.
    bool Stop();
    bool Start();

private:
    PeerProcess process_;
    bool ready_ = false;
    int port_ = 0;
    QString error_;

    QString Command(const QString& line);
};
