/*
 * Runs a Python peer script as a child process and talks to it in single lines, a command out and
 * an answer back. The constructor waits for the line "ready"; it reports failure through IsReady
 * and Error, so a test has to check these first. Get, Set, Mute and Unmute all go through Command.
 */
#include "ModbusPeer.h"
#include "platform/SettingsStore.h"
#include <QDir>
#include <QFileInfo>

ModbusPeer::ModbusPeer(int unit) : ModbusPeer("modbus_rtu_slave.py", unit) {}

ModbusPeer::ModbusPeer(const char* scriptName, int unit) : ModbusPeer(scriptName, unit, {}) {}

ModbusPeer::ModbusPeer(const char* scriptName, int unit, const QList<QByteArray>& more)
{
    if (!dir_.isValid()) {
        error_ = QStringLiteral("no temporary folder");
        return;
    }
    // Debian's interpreter: it is the one that sees the packaged pymodbus.
    QList<QByteArray> argv { "/usr/bin/python3", QByteArray(VITREL2_TEST_DIR "/comm/peers/") + scriptName,
                             dir_.path().toLocal8Bit(), QByteArray::number(unit) };
    argv += more;
    if (!process_.Start(argv, error_))
        return;
    // Python and pymodbus take seconds to start on a busy machine: the line ends the wait.
    const QString line = process_.ReadLine(60000);
    // Any other line counts as a failure, an empty one included.
    ready_ = line == QLatin1String("ready");
    if (!ready_)
        error_ = QStringLiteral("peer not ready: ") + line + process_.ReadErrors();
}

ModbusPeer::~ModbusPeer()
{
    if (!dir_.isValid())
        return;
    const QDir folder(dir_.path());
    // QDir::System is needed to list links that lead to devices or nowhere. Removing a link leaves
    // its target alone.
    for (const QFileInfo& entry : folder.entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
        if (entry.isSymLink())
            QFile::remove(entry.filePath());
}

QString ModbusPeer::Device() const { return dir_.filePath(QStringLiteral("master")); }

void ModbusPeer::MapCom(int com) const
{
    SettingsStore::WriteString(QStringLiteral("Porty"), QStringLiteral("COM%1").arg(com), Device());
}

// A peer that never got ready gives an empty answer, so Get returns -1 and Set false.
QString ModbusPeer::Command(const QString& line) { return ready_ ? process_.Command(line, 30000) : QString(); }

int ModbusPeer::Get(const char* table, int address)
{
    QString answer = Command(QStringLiteral("get %1 %2").arg(QLatin1String(table)).arg(address));
    if (!answer.startsWith(QLatin1String("value ")))
        return -1;
    // Skips the six characters of "value ", so "value 42" gives 42.
    return answer.mid(6).toInt();
}

bool ModbusPeer::Set(const char* table, int address, int value)
{
    return Command(QStringLiteral("set %1 %2 %3").arg(QLatin1String(table)).arg(address).arg(value))
        == QLatin1String("ok");
}

bool ModbusPeer::Mute() { return Command(QStringLiteral("mute")) == QLatin1String("ok"); }
bool ModbusPeer::Unmute() { return Command(QStringLiteral("unmute")) == QLatin1String("ok"); }
