#include "common/RunTimeWindowAnswers.h"
#include "LinkRig.h"
#include "TzScope.h"
#include "history/TpArchiw.h"

#include <QDateTime>
#include <QDir>
#include <QtEndian>
#include <gtest/gtest.h>

// The archive fetch between two real stations: the client's archive records of points that come
// from the server take the server's days into their own day files and the server's buffers.
namespace {

std::vector<int32_t> ServerDay(int seed)
{
    std::vector<int32_t> day(kArchSlots1);
    for (int i = 0; i < int(day.size()); ++i)
        day[size_t(i)] = seed + i;
    return day;
}

void PutDayFile(const QString& folder, const QString& name, int32_t point, const QDate& date,
                const std::vector<int32_t>& values)
{
    const QString path = Tav_Rekord::DayFilePath(folder, name, true, date.year(), date.month(), date.day());
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    ArchDayHeader header;
    header.point = point;
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(Tav_Rekord::PackDayFile(header, values.data(), int(values.size())));
}

// The write lock on a point without value (-100000 after the run-time start blocks the writes):
// while the test runs, only the fetch writes day files.
Tav_Rekord ArchiveOf(int32_t point, bool oneMinute, Adres lock)
{
    Tav_Rekord record;
    record.SetLockAddr(lock);
    record.SetPoint(point);
    record.SetArch1(oneMinute ? 1 : 0);
    record.SetArch15(oneMinute ? 0 : 1);
    return record;
}

std::vector<int32_t> ReadBack(CVitrel2Doc& doc, int32_t point, const QDate& date)
{
    std::vector<int32_t> values(1440, BRAK_WARTOSCI);
    if (!doc.GetArchives().ReadDay(point, values.data(), date.year(), date.month(), date.day()))
        return {};
    return values;
}

}

TEST(ArchiveStations, ClientDayFilesHoldTheServersValues)
{
    TzScope tz("Europe/Warsaw");
    RunTimeWindowAnswers windows;
    Stations stations;
    stations.clock.ms = QDateTime(QDate(2024, 4, 2), QTime(10, 0, 5)).toMSecsSinceEpoch();
    const QDate today(2024, 4, 2), yesterday(2024, 4, 1);
    {
        Station server(stations.clock);
        Station client(stations.clock);
        stations.all = { &server, &client };
        const Adres s1 = server.Point(-1, 0, QStringLiteral("przepływ"));
        const Adres s2 = server.Point(-1, 0, QStringLiteral("ciśnienie"));
        const Adres serverLock = server.Point(-1, 0, QStringLiteral("blokada"));
        client.NetworkBlock(kLoopback, 0, 2);
        const Adres c1 = client.doc.GetPointCnt() - 2;   // register 0 of the server
        const Adres c2 = client.doc.GetPointCnt() - 1;   // register 1
        const Adres clientLock = client.Point(-1, 0, QStringLiteral("blokada"));

        server.doc.GetArchives().Load(server.dir.filePath(QStringLiteral("p.v2p")));
        client.doc.GetArchives().Load(client.dir.filePath(QStringLiteral("p.v2p")));
        ASSERT_EQ(server.doc.GetArchives().AddRecord(ArchiveOf(s1, true, serverLock)), 1);
        ASSERT_EQ(server.doc.GetArchives().AddRecord(ArchiveOf(s2, true, serverLock)), 1);
        // c1 keeps minute files as its server does; c2 keeps quarter-hour files, so the server's
        // minute days do not fit it and are refused.
        ASSERT_EQ(client.doc.GetArchives().AddRecord(ArchiveOf(c1, true, clientLock)), 1);
        ASSERT_EQ(client.doc.GetArchives().AddRecord(ArchiveOf(c2, false, clientLock)), 1);
        // Saved once, as a project is: the archive folder is there.
        ASSERT_EQ(client.doc.GetArchives().Save(), 1);
        const QString serverFolder = server.doc.GetArchives().GetDir();
        PutDayFile(serverFolder, QStringLiteral("przepływ"), s1, yesterday, ServerDay(1000));
        PutDayFile(serverFolder, QStringLiteral("przepływ"), s1, today, ServerDay(5000));
        PutDayFile(serverFolder, QStringLiteral("ciśnienie"), s2, yesterday, ServerDay(9000));

        ASSERT_EQ(server.doc.StartRunTime(), 1);
        client.ReachAt(server.ListenPort());
        ASSERT_EQ(client.doc.StartRunTime(), 1);
        Tav_Rekord* fetched = client.doc.GetArchives().FindRecord(c1);
        Tav_Rekord* refused = client.doc.GetArchives().FindRecord(c2);
        ASSERT_TRUE(fetched->IsNetArchive() && refused->IsNetArchive());
        EXPECT_FALSE(server.doc.GetArchives().FindRecord(s1)->IsNetArchive());
        // The server's day table holds yesterday's quarters from its files (run-start rebuild).
        const auto serverTable = server.doc.GetArchives().FindRecord(s1)->DayTable();
        EXPECT_EQ(serverTable[95], 1000 + 95 * 15);

        ASSERT_GE(stations.TickUntil([&] {
            return fetched->IsNetFetchDone() && refused->IsNetFetchDone() && fetched->DayTable()[95] != BRAK_WARTOSCI
                && refused->DayTable()[95] != BRAK_WARTOSCI;
        }), 0);

        EXPECT_EQ(ReadBack(client.doc, c1, yesterday), ServerDay(1000));
        EXPECT_EQ(ReadBack(client.doc, c1, today), ServerDay(5000));
        EXPECT_TRUE(ReadBack(client.doc, c2, yesterday).empty());
        EXPECT_TRUE(ReadBack(client.doc, c2, today).empty());
        // The buffers came over with the state: the day table as the server rebuilt it.
        EXPECT_EQ(fetched->DayTable()[95], serverTable[95]);
        EXPECT_EQ(fetched->DayTable()[0], server.doc.GetArchives().FindRecord(s1)->DayTable()[0]);
        EXPECT_EQ(refused->DayTable()[95], 9000 + 95 * 15);

        // A new fetch date (the fetch-date dialog): the network archives are fetched again from it.
        client.doc.GetNet().SetArchiveFetchTime(QDateTime(yesterday, QTime(0, 0)).toSecsSinceEpoch());
        client.doc.GetArchives().FetchNetArchivesAgain();
        EXPECT_FALSE(fetched->IsNetFetchDone());
        EXPECT_FALSE(refused->IsNetFetchDone());
        QFile::remove(Tav_Rekord::DayFilePath(client.doc.GetArchives().GetDir(), QStringLiteral("zdalny0"), true,
                                              yesterday.year(), yesterday.month(), yesterday.day()));
        ASSERT_TRUE(ReadBack(client.doc, c1, yesterday).empty());
        ASSERT_GE(stations.TickUntil([&] { return fetched->IsNetFetchDone() && refused->IsNetFetchDone(); }), 0);
        EXPECT_EQ(ReadBack(client.doc, c1, yesterday), ServerDay(1000));

        client.doc.StopRunTime();
        server.doc.StopRunTime();
    }
}

// A client whose fetch is cut short (its own run stopped, the server ended with a day asked and
// not answered yet) holds every day of the server once it runs and reaches the server again.
TEST(ArchiveStations, NoDayIsLostWhenTheFetchIsCutShort)
{
    struct Case {
        const char* what;
        bool someDaysFirst;      // the client has fetched some days before the cut
        bool fetchedAgain;       // ... or all, lost them, and was given a new fetch date
        bool serverEnds;         // the server ends while the client's next day is asked
        bool clientStops;        // the client's run is stopped and started again
    };
    const Case cases[] = {
        { "client stopped after its first pass, not yet connected", false, false, false, true },
        { "client stopped during its fetch, the server ended mid-fetch", true, false, true, true },
        { "client running on, the server ended mid-fetch and came back", true, false, true, false },
        { "client stopped during a fetch from a new fetch date", false, true, false, true },
    };
    TzScope tz("Europe/Warsaw");
    RunTimeWindowAnswers windows;
    const QDate first(2024, 4, 1);
    const int kDays = 5;   // 1 to 5 April, today the 5th
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Stations stations;
        stations.clock.ms = QDateTime(first.addDays(kDays - 1), QTime(10, 0, 5)).toMSecsSinceEpoch();
        HeldPorts held;   // the server comes back on its own port
        ASSERT_GT(held.First(), 0);
        Station server(stations.clock);
        Station client(stations.clock);
        stations.all = { &server, &client };
        const Adres s = server.Point(-1, 0, QStringLiteral("przepływ"));
        const Adres serverLock = server.Point(-1, 0, QStringLiteral("blokada"));
        client.NetworkBlock(kLoopback, 0, 1);
        const Adres c = client.doc.GetPointCnt() - 1;
        const Adres clientLock = client.Point(-1, 0, QStringLiteral("blokada"));
        server.doc.GetArchives().Load(server.dir.filePath(QStringLiteral("p.v2p")));
        client.doc.GetArchives().Load(client.dir.filePath(QStringLiteral("p.v2p")));
        ASSERT_EQ(server.doc.GetArchives().AddRecord(ArchiveOf(s, true, serverLock)), 1);
        ASSERT_EQ(client.doc.GetArchives().AddRecord(ArchiveOf(c, true, clientLock)), 1);
        ASSERT_EQ(client.doc.GetArchives().Save(), 1);
        for (int d = 0; d < kDays; ++d)
            PutDayFile(server.doc.GetArchives().GetDir(), QStringLiteral("przepływ"), s, first.addDays(d),
                       ServerDay(1000 * (d + 1)));
        // The client last fetched on the morning of the 1st.
        {
            QFile file(QDir(client.doc.GetArchives().GetDir()).filePath(QStringLiteral("archnet.get")));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            QByteArray bytes(8, '\0');
            qToLittleEndian<int64_t>(QDateTime(first, QTime(8, 0)).toSecsSinceEpoch(), bytes.data());
            ASSERT_EQ(file.write(bytes), 8);
        }

        server.doc.GetNet().Link().SetListenPort(held.First());
        ASSERT_EQ(server.doc.StartRunTime(), 1);
        client.ReachAt(held.First());
        ASSERT_EQ(client.doc.StartRunTime(), 1);
        auto has = [&](const QDate& date) { return !ReadBack(client.doc, c, date).empty(); };
        if (k.someDaysFirst) {
            ASSERT_GE(stations.TickUntil([&] { return has(first.addDays(1)); }), 0);
            ASSERT_FALSE(has(first.addDays(2)));
        }
        if (k.fetchedAgain) {
            ASSERT_GE(stations.TickUntil([&] { return client.doc.GetArchives().FindRecord(c)->IsNetFetchDone(); }), 0);
            client.doc.GetFileWorker().Drain();
            for (int d = 0; d < kDays; ++d) {
                const QDate date = first.addDays(d);
                ASSERT_TRUE(QFile::remove(Tav_Rekord::DayFilePath(client.doc.GetArchives().GetDir(),
                                                                  QStringLiteral("zdalny0"), true, date.year(),
                                                                  date.month(), date.day())));
            }
            client.doc.GetNet().SetArchiveFetchTime(QDateTime(first, QTime(8, 0)).toSecsSinceEpoch());
            client.doc.GetArchives().FetchNetArchivesAgain();
        }
        if (k.serverEnds) {
            // The server takes no message while the client's next pass asks for its next day.
            stations.all = { &client };
            for (int i = 0; i < NetLink::kRemotePollTicks; ++i)
                stations.Tick();
            server.doc.StopRunTime();
        } else {
            for (int i = 0; i < NetLink::kRemotePollTicks; ++i)
                stations.Tick();
        }
        if (k.clientStops)
            client.doc.StopRunTime();
        for (int i = 0; i < 5 * NetLink::kRemotePollTicks; ++i)
            stations.Tick();
        if (k.serverEnds) {
            ASSERT_EQ(server.doc.StartRunTime(), 1);
            stations.all = { &server, &client };
        }
        if (k.clientStops)
            ASSERT_EQ(client.doc.StartRunTime(), 1);

        Tav_Rekord* fetched = client.doc.GetArchives().FindRecord(c);
        ASSERT_TRUE(fetched->IsNetArchive());
        ASSERT_GE(stations.TickUntil([&] { return fetched->IsNetFetchDone(); }), 0);
        for (int d = 0; d < kDays; ++d)
            EXPECT_EQ(ReadBack(client.doc, c, first.addDays(d)), ServerDay(1000 * (d + 1))) << qPrintable(first.addDays(d).toString(Qt::ISODate));

        client.doc.StopRunTime();
        server.doc.StopRunTime();
    }
}
