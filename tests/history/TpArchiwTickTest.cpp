#include "ArchSectionRig.h"
#include "ScriptedPrompt.h"
#include "TzScope.h"
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace arch_section;

// The step runs once per second of the project clock: a second call with the same time is nothing.
TEST(TpArchiwTick, RunsTheRecordsOncePerSecond)
{
    TzScope tz("Europe/Warsaw");
    QTemporaryDir dir;
    Roles roles;
    TpArchiw archives(roles, roles);
    archives.Load(dir.filePath(QStringLiteral("projekt.v2p")));
    archives.Tick(1000);   // no records: nothing, not even the time
    EXPECT_EQ(archives.GetLastTick(), 0);
    archives.AddRecord(RecordOf(roles, 1));
    archives.AddRecord(RecordOf(roles, 2));
    roles.project.space.SetValue(1, 40);
    const int64_t now = QDateTime(QDate(2024, 3, 5), QTime(8, 14, 30)).toSecsSinceEpoch();
    archives.Tick(now);
    archives.Tick(now);
    Tav_Rekord* record = archives.FindRecord(1);
    EXPECT_EQ(record->SecondsPos(), 1);
    EXPECT_EQ(archives.FindRecord(2)->SecondsPos(), 1);
    EXPECT_EQ(record->SecondsRing()[0], 40);
    roles.project.space.SetValue(1, 41);
    archives.Tick(now + 1);
    EXPECT_EQ(record->SecondsPos(), 2);
    EXPECT_EQ(record->SecondsRing()[1], 41);
    EXPECT_EQ(archives.GetLastTick(), now + 1);
}

// A day-file folder that cannot be made: a journal line each time, one box per run time and
// folder, shown after the tick (never from inside it); a new run time tells it once more.
TEST(TpArchiwTick, FolderThatCannotBeMadeIsToldOncePerRun)
{
    TzScope tz("Europe/Warsaw");
    QTemporaryDir dir;
    {
        QFile blocker(dir.filePath(QStringLiteral("ARCHIWUM")));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    ScriptedPrompt prompts;
    Roles roles;
    TpArchiw archives(roles, roles);
    archives.Load(dir.filePath(QStringLiteral("projekt.v2p")));
    archives.AddRecord(RecordOf(roles, 1, true));
    roles.project.space.SetValue(1, 7);
    int64_t now = QDateTime(QDate(2024, 3, 5), QTime(8, 14, 0)).toSecsSinceEpoch();
    roles.project.ms = now * 1000;
    archives.OnRunStart();
    archives.Tick(now);   // the first tick writes a minute value at once
    EXPECT_TRUE(prompts.Texts().isEmpty());
    const QStringList first = archives.TakeMessages();
    ASSERT_EQ(first.size(), 1);
    EXPECT_TRUE(first[0].startsWith(QStringLiteral("Nie mogę utworzyć katalogu: "))) << first[0].toStdString();
    EXPECT_EQ(roles.journal.size(), 1);

    // The journal has one line while the file keeps failing.
    for (int minute = 1; minute <= 3; ++minute)
        archives.Tick(now + 60 * minute);
    EXPECT_TRUE(archives.TakeMessages().isEmpty());
    EXPECT_EQ(roles.journal.size(), 1);
    EXPECT_TRUE(prompts.Texts().isEmpty());

    // A new run time (which forgets the failures told) tells it once more.
    roles.ForgetWriteFailures();
    archives.OnRunStart();
    archives.Tick(now + 60 * 4);
    EXPECT_EQ(archives.TakeMessages(), first);
    EXPECT_EQ(roles.journal.size(), 2);
}

// A rebuild at run-time start that takes long tells the status bar how far it is, the last line
// the whole count, and then gives the bar back.
TEST(TpArchiwTick, ALongRebuildShowsItsProgress)
{
    struct ProgressRoles : Roles {
        QStringList shown;
        void ShowProgress(const QString& text) override { shown << text; }
    };
    QTemporaryDir dir;
    ProgressRoles roles;
    TpArchiw archives(roles, roles);
    archives.Load(dir.filePath(QStringLiteral("projekt.v2p")));
    for (int point = 1; point <= 3; ++point)
        archives.AddRecord(RecordOf(roles, point));
    roles.project.ms = QDateTime(QDate(2024, 3, 5), QTime(8, 0)).toMSecsSinceEpoch();

    archives.OnRunStart();   // quick: nothing shown
    EXPECT_TRUE(roles.shown.isEmpty());

    archives.SetProgressDelay(0);
    archives.OnRunStart();
    ASSERT_GE(roles.shown.size(), 2);
    EXPECT_EQ(roles.shown.first(), QStringLiteral("Odtwarzanie archiwum: 1 z 3 rekordów"));
    EXPECT_EQ(roles.shown[roles.shown.size() - 2], QStringLiteral("Odtwarzanie archiwum: 3 z 3 rekordów"));
    EXPECT_EQ(roles.shown.last(), QString());
}
