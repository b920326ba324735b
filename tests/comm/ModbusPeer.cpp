#include "ModbusPeer.h"
#include "platform/SettingsStore.h"
#include <QElapsedTimer>

namespace {
QString PeerScript() { return QStringLiteral(VITREL2_TEST_DIR "/comm/peers/modbus_rtu_slave.py"); }
}

ModbusPeer::ModbusPeer(int unit)
{
    if (!dir_.isValid()) {
        error_ = QStringLiteral("no temporary folder");
        return;
    }
    process_ = std::make_unique<QProcess>();
    process_->setProcessChannelMode(QProcess::SeparateChannels);
    // Debian's interpreter: it is the one that sees the packaged pymodbus.
    process_->start(QStringLiteral("/usr/bin/python3"), { PeerScript(), dir_.path(), QString::number(unit) });
    if (!process_->waitForStarted(5000)) {
        error_ = QStringLiteral("peer did not start: ") + process_->errorString();
        return;
    }
    QString line = ReadLine(10000);
    ready_ = line == QLatin1String("ready");
    if (!ready_)
        error_ = QStringLiteral("peer not ready: ") + line + QString::fromLocal8Bit(process_->readAllStandardError());
}

ModbusPeer::~ModbusPeer()
{
    if (!process_)
        return;
    if (process_->state() != QProcess::NotRunning) {
        process_->closeWriteChannel();   // the peer ends on end of input and stops socat
        if (!process_->waitForFinished(3000)) {
            process_->kill();
            process_->waitForFinished(1000);
        }
    }
}

QString ModbusPeer::Device() const { return dir_.filePath(QStringLiteral("master")); }

void ModbusPeer::MapCom(int com) const
{
    SettingsStore::WriteString(QStringLiteral("Porty"), QStringLiteral("COM%1").arg(com), Device());
}

QString ModbusPeer::ReadLine(int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!process_->canReadLine()) {
        if (process_->state() == QProcess::NotRunning)
            return QString();
        int left = timeoutMs - int(timer.elapsed());
        if (left <= 0 || !process_->waitForReadyRead(left))
            if (!process_->canReadLine())
                return QString();
    }
    return QString::fromUtf8(process_->readLine()).trimmed();
}

QString ModbusPeer::Command(const QString& line)
{
    if (!ready_)
        return QString();
    process_->write((line + QLatin1Char('\n')).toUtf8());
    process_->waitForBytesWritten(2000);
    return ReadLine(5000);
}

int ModbusPeer::Get(const char* table, int address)
{
    QString answer = Command(QStringLiteral("get %1 %2").arg(QLatin1String(table)).arg(address));
    if (!answer.startsWith(QLatin1String("value ")))
        return -1;
    return answer.mid(6).toInt();
}

bool ModbusPeer::Set(const char* table, int address, int value)
{
    return Command(QStringLiteral("set %1 %2 %3").arg(QLatin1String(table)).arg(address).arg(value))
        == QLatin1String("ok");
}

bool ModbusPeer::Mute() { return Command(QStringLiteral("mute")) == QLatin1String("ok"); }
bool ModbusPeer::Unmute() { return Command(QStringLiteral("unmute")) == QLatin1String("ok"); }
