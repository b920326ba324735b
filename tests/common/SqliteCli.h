#pragma once
#include <QProcess>
#include <QStandardPaths>
#include <QString>

// The sqlite3 command-line tool (Debian sqlite3) as a reader of database files independent of the
// program: its output of one statement, or a null text when the tool is missing or fails.
inline bool HasSqliteCli() { return !QStandardPaths::findExecutable(QStringLiteral("sqlite3")).isEmpty(); }

inline QString SqliteCli(const QString& file, const QString& sql)
{
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {QStringLiteral("-batch"), QStringLiteral("-noheader"), file, sql});
    if (!p.waitForFinished(10000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// The statements run on the file by Python's sqlite3 module, as another program writes a database:
// true when they all ran and were committed.
inline bool SqlitePython(const QString& file, const QString& sql)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import sqlite3, sys\n"
                                 "c = sqlite3.connect(sys.argv[1])\n"
                                 "c.executescript(sys.argv[2])\n"
                                 "c.commit()\n"
                                 "c.close()\n"),
                  file, sql});
    return python.waitForFinished(30000) && python.exitStatus() == QProcess::NormalExit && python.exitCode() == 0;
}
