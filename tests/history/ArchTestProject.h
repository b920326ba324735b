#pragma once
#include "QuietRoles.h"
#include "TablesProject.h"
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QStringList>
#include <QTime>
#include <gtest/gtest.h>

// A project for the archive tests: the points database with named points, a project clock the
// test sets, and a journal that keeps its lines. Point i is named "p<i>" and is internal, with
// display format 1 unless a test changes it.
struct ArchProject : QuietRoles, TablesProject {
    int64_t now = 0;
    QStringList journal;

    explicit ArchProject(int points = 8) : TablesProject(points, 1) {}

    int64_t ProjectTime() override { return now; }
    void WriteJournal(const QString& text) override { journal.append(text); }
    ProjectValues& Project() override { return *this; }
};

// Seconds since 1970 of a local date and time.
inline int64_t LocalSecs(int y, int mo, int d, int h, int mi, int s)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::LocalTime).toSecsSinceEpoch();
}

inline QByteArray FileBytes(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<missing>");
    return f.readAll();
}

inline void PutFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(bytes);
}
