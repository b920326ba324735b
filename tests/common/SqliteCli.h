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
