/*
 * Runs a Modbus TCP server as a child process and steers it with lines of text. The constructor
 * starts it, waits for its ready line and learns the port from that; after that, each request is
 * one command with one line of answer. If the start fails, ready_ stays false and commands yield
 * an empty string, so Get returns -1 and the others false.
 */
#include "ModbusTcpPeer.h"

#include <QByteArray>
#include <QFileInfo>

namespace {

QByteArray LibmodbusServer()
{
#ifdef VITREL2_MODBUS_TCP_SERVER
    return QByteArrayLiteral(VITREL2_MODBUS_TCP_SERVER);
#else
    return QByteArray();
#endif
}

}

bool ModbusTcpPeer::Available(Kind kind)
{
    if (kind == Pymodbus)
        return true;
    // The path is fixed at build time, so the file is checked again here in case it is gone.
    const QByteArray path = LibmodbusServer();
    return !path.isEmpty() && QFileInfo(QString::fromLocal8Bit(path)).isExecutable();
}

ModbusTcpPeer::ModbusTcpPeer(Kind kind, int port)
{
    if (!Available(kind)) {
        error_ = QStringLiteral("no libmodbus server (libmodbus-dev missing when the tests were built)");
        return;
    }
    const QByteArray portText = QByteArray::number(port);
    const QList<QByteArray> argv = kind == Pymodbus
        ? QList<QByteArray>{"/usr/bin/python3", QByteArrayLiteral(VITREL2_TEST_DIR "/comm/peers/modbus_tcp_server.py"), portText}
        : QList<QByteArray>{LibmodbusServer(), portText};
    if (!process_.Start(argv, error_))
        return;
    // The line ends the wait; a busy machine may take long to start the server.
    const QString line = process_.ReadLine(60000);
    // From "ready 40123", mid(6) leaves the number; with port 0 requested, this is where the real
    // port becomes known.
    ready_ = line.startsWith(QLatin1String("ready "));
    if (ready_)
        port_ = line.mid(6).toInt();
    else
        error_ = QStringLiteral("server not ready: ") + line + process_.ReadErrors();
}

QString ModbusTcpPeer::Command(const QString& line) { return ready_ ? process_.Command(line) : QString(); }

int ModbusTcpPeer::Get(const char* table, int address)
{
    const QString answer = Command(QStringLiteral("get %1 %2").arg(QLatin1String(table)).arg(address));
    if (!answer.startsWith(QLatin1String("value ")))
        return -1;
    return answer.mid(6).toInt();
}

bool ModbusTcpPeer::Set(const char* table, int address, int value)
{
    return Command(QStringLiteral("set %1 %2 %3").arg(QLatin1String(table)).arg(address).arg(value))
        == QLatin1String("ok");
}

bool ModbusTcpPeer::Stop() { return Command(QStringLiteral("stop")) == QLatin1String("ok"); }

// The answer must name the same port as before, since clients reconnect to it.
bool ModbusTcpPeer::Start() { return Command(QStringLiteral("start")) == QStringLiteral("ready %1").arg(port_); }
