#pragma once
#include "QuietRoles.h"
#include "core/AddressSpace.h"
#include "core/AddressSpaceHooks.h"
#include "core/MTime.h"
#include "core/PointsDatabase.h"
#include "core/ProjectValues.h"
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QStringList>
#include <QTime>
#include <atomic>
#include <gtest/gtest.h>

// A project for the archive tests: the points database with named points, a project clock the
// test sets, and a journal that keeps its lines. Point i is named "p<i>" and is internal, with
// display format 1 unless a test changes it.
struct ArchProject : QuietRoles, ProjectValues, private AddressSpaceHooks {
    PointsDatabase db;
    MTime clock;
    std::atomic<int32_t> failedWrites{0};
    AddressSpace space{db, clock, *this, failedWrites};
    int64_t now = 0;
    QStringList journal;

    explicit ArchProject(int points = 8)
    {
        EXPECT_EQ(db.AllocBaza(), 1);
        db.SetPointCnt(points);
        for (int i = 0; i < points; ++i) {
            db.GetPoint(i)->name = QStringLiteral("p%1").arg(i);
            db.GetPoint(i)->block = -1;
            db.GetPoint(i)->format = 1;
        }
    }
    void Set(int point, int32_t value) { db.GetValues()[point] = value; }

    int64_t ProjectTime() override { return now; }
    void WriteJournal(const QString& text) override { journal.append(text); }
    ProjectValues& Project() override { return *this; }
    PointsDatabase& Database() override { return db; }
    AddressSpace& Values() override { return space; }

private:
    QString TextPointValue(Adres) const override { return QString(); }
    void SetTextPointValue(Adres, const QString&) override {}
    QString TextPointName(int) const override { return QString(); }
    QString OperatorName() const override { return QString(); }
    int32_t CurrentScreenNumber() const override { return 0; }
    int32_t NetworkSysVar(int) const override { return 0; }
    QString DatabaseItemName(int) const override { return QString(); }
    void SendToDevice(Adres) override {}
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
