#include "common/RunTimeWindowAnswers.h"
#include "LinkRig.h"
#include "TzScope.h"
#include "comm/LinkTestDoubles.h"

#include <QDateTime>
#include <QList>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

// The archive fetch between two stations: a client's archive of a point that comes from a server
// is filled day by day from the server's day files, then takes the server's archive state over.
namespace {

TEST(ArchiveFetch, DayByDayByTheCalendarThenTheStateThenDone)
{
    // The night the clocks go forward has 23 hours: steps of 86400 s from 23:30 would skip 31 March.
    TzScope tz("Europe/Warsaw");
    RunTimeWindowAnswers windows;
    Stations stations;
    stations.clock.ms = QDateTime(QDate(2024, 4, 2), QTime(10, 0)).toMSecsSinceEpoch();
    const int64_t started = stations.clock.ms / 1000;
    FakeNetHost serverHost;
    FakeNetHost clientHost;
    QTemporaryDir archiveDir;
    clientHost.archives.dir = archiveDir.path();
    clientHost.timeSource = [&] { return stations.clock.ms / 1000; };
    {
        Station server(stations.clock);
        Station client(stations.clock);
        stations.all = { &server, &client };
        server.Point(-1, 0, QStringLiteral("a"));
        const Adres s = server.Point(-1, 0, QStringLiteral("archiwizowany"));
        client.NetworkBlock(kLoopback, 0, 2);
        const Adres c = client.doc.GetPointCnt() - 1;   // register 1 of the server
        const Adres local = client.Point(-1, 0, QStringLiteral("lokalny"));

        FakeNetRecord& source = serverHost.archives.Add(s);
        std::vector<int32_t> day1(LinkMsg::kDay1), day2(LinkMsg::kDay1);
        for (int i = 0; i < LinkMsg::kDay1; ++i) {
            day1[size_t(i)] = i;
            day2[size_t(i)] = 2 * i;
        }
        source.days[QDate(2024, 3, 31)] = day1;
        source.days[QDate(2024, 4, 1)] = day2;
        source.state.fill(9);
        FakeNetRecord& fetched = clientHost.archives.Add(c);
        fetched.next = QDateTime(QDate(2024, 3, 30), QTime(23, 30)).toSecsSinceEpoch();
        FakeNetRecord& notNet = clientHost.archives.Add(c);
        notNet.net = false;
        FakeNetRecord& ofLocalPoint = clientHost.archives.Add(local);

        server.doc.GetNet().Link().SetNetHost(&serverHost);
        client.doc.GetNet().Link().SetNetHost(&clientHost);
        ASSERT_EQ(server.doc.StartRunTime(), 1);
        client.ReachAt(server.ListenPort());
        ASSERT_EQ(client.doc.StartRunTime(), 1);
        ASSERT_GE(stations.TickUntil([&] { return fetched.done && !fetched.imported.empty(); }), 0);

        // One day a pass from the day it was at to today, by the calendar; the server has two.
        EXPECT_EQ(source.read, (std::vector<QDate> { QDate(2024, 3, 30), QDate(2024, 3, 31), QDate(2024, 4, 1),
                                                     QDate(2024, 4, 2) }));
        ASSERT_EQ(fetched.written.size(), 2u);
        EXPECT_EQ(fetched.written[0].date, QDate(2024, 3, 31));
        EXPECT_EQ(fetched.written[0].values, day1);
        EXPECT_EQ(fetched.written[1].date, QDate(2024, 4, 1));
        EXPECT_EQ(fetched.written[1].values, day2);
        ASSERT_EQ(fetched.imported.size(), 1u);
        EXPECT_EQ(fetched.imported[0][0], LinkMsg::ArchiveStateReply);
        EXPECT_EQ(fetched.imported[0][1], s);
        EXPECT_EQ(fetched.imported[0][2], c);
        EXPECT_EQ(fetched.imported[0][3], 9);
        EXPECT_EQ(fetched.next, 0);
        EXPECT_TRUE(notNet.written.empty() && notNet.imported.empty() && !notNet.done);
        EXPECT_TRUE(ofLocalPoint.written.empty() && !ofLocalPoint.done);

        // A pass without a day request keeps the time from which archives are fetched.
        for (int i = 0; i < 15; ++i)
            stations.Tick();
        // The file names the day of that time (it follows when the day changes).
        client.doc.GetFileWorker().Drain();
        QFile file(archiveDir.filePath(QStringLiteral("archnet.get")));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        ASSERT_EQ(bytes.size(), 8);
        const int64_t stored = qFromLittleEndian<int64_t>(bytes.constData());
        EXPECT_GE(stored, started);
        EXPECT_EQ(QDateTime::fromSecsSinceEpoch(stored).date(),
                  QDateTime::fromSecsSinceEpoch(client.doc.GetNet().Link().GetArchiveFetchTime()).date());
        EXPECT_GE(client.doc.GetNet().Link().GetArchiveFetchTime(), started);

        server.doc.GetNet().Link().SetNetHost(nullptr);
        client.doc.GetNet().Link().SetNetHost(nullptr);
        client.doc.StopRunTime();
        server.doc.StopRunTime();
    }
}

// A day moves on only once the server has answered for it: while the server has not accepted the
// connection (it is open, but nothing can be sent yet), and while the asked day is not answered,
// the record stays at its day; a server that answers what was sent after the day but not the day
// has none of it, and the record moves on.
TEST(ArchiveFetch, DayMovesOnOnlyOnceAnswered)
{
    TzScope tz("Europe/Warsaw");
    RunTimeWindowAnswers windows;
    Stations stations;
    stations.clock.ms = QDateTime(QDate(2024, 4, 2), QTime(10, 0)).toMSecsSinceEpoch();
    FakeNetHost host;
    host.timeSource = [&] { return stations.clock.ms / 1000; };
    {
        // The server is a listener of the test's own, on a port the system gives.
        TcpListener listener;
        ASSERT_TRUE(listener.Listen(0));
        Station client(stations.clock, listener.Port());
        stations.all = { &client };
        client.NetworkBlock(kLoopback, 40, 1);
        const Adres c = client.doc.GetPointCnt() - 1;
        FakeNetRecord& record = host.archives.Add(c);
        const int64_t day = QDateTime(QDate(2024, 3, 30), QTime(23, 30)).toSecsSinceEpoch();
        record.next = day;
        client.doc.GetNet().Link().SetNetHost(&host);
        ASSERT_EQ(client.doc.StartRunTime(), 1);

        TcpSocket accepted;
        ASSERT_GE(stations.TickUntil([&] { return (accepted = listener.Accept(0)).IsOpen(); }), 0);
        RawPeer server(std::move(accepted));
        ASSERT_EQ(server.NextFrame()->GetType(), RAMKA_POWITANIE);
        for (int i = 0; i < 45; ++i)   // three passes, the connection open and not accepted
            stations.Tick();
        EXPECT_EQ(record.next, day);

        ASSERT_TRUE(server.SendFrame(RAMKA_AKCEPTACJA, QByteArray()));
        std::optional<CMsg> request;
        ASSERT_GE(stations.TickUntil([&] {
            while ((request = server.NextFrame(0)))
                if (LinkMsg::Word(request->GetData(), 0) == LinkMsg::ArchiveDayRequest)
                    return true;
            return false;
        }), 0);
        EXPECT_EQ(LinkWords(request->GetData()), (std::vector<int32_t> { 4, 40, c, 2024, 3, 30 }));
        for (int i = 0; i < 45; ++i)   // three passes, nothing answered
            stations.Tick();
        EXPECT_EQ(record.next, day);

        // The server answers every values request, as any server does, and no day.
        std::vector<std::vector<int32_t>> days;
        ASSERT_GE(stations.TickUntil([&] {
            while ((request = server.NextFrame(0))) {
                const std::vector<int32_t> words = LinkWords(request->GetData());
                if (words.size() == 4 && words[0] == LinkMsg::ValuesRequest) {
                    QByteArray reply = LinkMsg::Words({ LinkMsg::ValuesReply, words[1] });
                    for (int32_t i = 0; i < words[3]; ++i)
                        LinkMsg::Append(reply, 7);
                    EXPECT_TRUE(server.SendFrame(RAMKA_DANE, reply));
                } else if (!words.empty() && words[0] == LinkMsg::ArchiveDayRequest) {
                    days.push_back(words);
                }
            }
            return !days.empty();
        }), 0);
        EXPECT_EQ(days[0], (std::vector<int32_t> { 4, 40, c, 2024, 3, 31 }));
        EXPECT_EQ(QDateTime::fromSecsSinceEpoch(record.next), QDateTime(QDate(2024, 3, 31), QTime(23, 30)));

        client.doc.GetNet().Link().SetNetHost(nullptr);
        client.doc.StopRunTime();
    }
}

// A day is taken only when it is of the asking record's own kind: 96 quarter values never go into a
// minute record's day (nor would 1440 into a quarter record's).
TEST(ArchiveFetch, ADayOfTheOtherKindIsRefused)
{
    TzScope tz("Europe/Warsaw");
    RunTimeWindowAnswers windows;
    Stations stations;
    stations.clock.ms = QDateTime(QDate(2024, 4, 2), QTime(10, 0)).toMSecsSinceEpoch();
    FakeNetHost host;
    host.timeSource = [&] { return stations.clock.ms / 1000; };
    {
        // The server is a listener of the test's own, on a port the system gives.
        TcpListener listener;
        ASSERT_TRUE(listener.Listen(0));
        Station client(stations.clock, listener.Port());
        stations.all = { &client };
        client.NetworkBlock(kLoopback, 40, 1);
        const Adres c = client.doc.GetPointCnt() - 1;
        FakeNetRecord& record = host.archives.Add(c);   // a minute record
        record.next = QDateTime(QDate(2024, 4, 1), QTime(0, 0)).toSecsSinceEpoch();
        client.doc.GetNet().Link().SetNetHost(&host);
        ASSERT_EQ(client.doc.StartRunTime(), 1);

        TcpSocket accepted;
        ASSERT_GE(stations.TickUntil([&] { return (accepted = listener.Accept(0)).IsOpen(); }), 0);
        RawPeer server(std::move(accepted));
        ASSERT_EQ(server.NextFrame()->GetType(), RAMKA_POWITANIE);
        ASSERT_TRUE(server.SendFrame(RAMKA_AKCEPTACJA, QByteArray()));
        auto answer = [&](int32_t count) {
            std::optional<CMsg> request;
            EXPECT_GE(stations.TickUntil([&] {
                while ((request = server.NextFrame(0)))
                    if (LinkMsg::Word(request->GetData(), 0) == LinkMsg::ArchiveDayRequest)
                        return true;
                return false;
            }), 0);
            if (!request)
                return;
            const std::vector<int32_t> asked = LinkWords(request->GetData());
            QByteArray reply = LinkMsg::Words({ LinkMsg::ArchiveDayReply, asked[1], asked[2], asked[3], asked[4],
                                                asked[5], count });
            for (int i = 0; i < count; ++i)
                LinkMsg::Append(reply, i + 1);
            EXPECT_TRUE(server.SendFrame(RAMKA_DANE, reply));
            for (int i = 0; i < 20; ++i)
                stations.Tick();
        };
        answer(LinkMsg::kDay15);
        EXPECT_TRUE(record.written.empty());
        answer(LinkMsg::kDay1);
        ASSERT_EQ(record.written.size(), 1u);
        EXPECT_EQ(record.written[0].date, QDate(2024, 4, 2));
        EXPECT_EQ(record.written[0].values.back(), LinkMsg::kDay1);

        client.doc.GetNet().Link().SetNetHost(nullptr);
        client.doc.StopRunTime();
    }
}

// The time from which archives are fetched is read back at the next start.
TEST(ArchiveFetch, FetchTimeIsReadAtTheStart)
{
    FakeNetHost host;
    QTemporaryDir dir;
    host.archives.dir = dir.path();
    TpNet net;
    net.Link().SetNetHost(&host);
    net.Link().SetArchiveFetchTime(1'712'345'678);
    net.Link().SaveFetchTime();
    TpNet again;
    again.Link().SetNetHost(&host);
    again.Link().LoadFetchTime();
    EXPECT_EQ(again.Link().GetArchiveFetchTime(), 1'712'345'678);
    // A missing file leaves the time as it was.
    host.archives.dir = dir.filePath(QStringLiteral("brak"));
    again.Link().SetArchiveFetchTime(5);
    again.Link().LoadFetchTime();
    EXPECT_EQ(again.Link().GetArchiveFetchTime(), 5);
}

}   // namespace

namespace {
// A host that counts the files it is asked to write, and writes them.
class CountingNetHost : public FakeNetHost {
public:
    void WriteFile(const QString& path, const QByteArray& bytes) override
    {
        written << qFromLittleEndian<int64_t>(bytes.constData());
        NetHost::WriteFile(path, bytes);
    }
    QList<int64_t> written;
};
}

// Passes without a day request keep the fetch time at "now", but the fetch goes by days:
// "archnet.get" is written at the run's first pass and when the local day changes, not every pass.
TEST(ArchiveFetch, FetchFileIsWrittenWhenItsDayChanges)
{
    TzScope tz("Europe/Warsaw");
    CountingNetHost host;
    QTemporaryDir dir;
    host.archives.dir = dir.path();
    TpNet net;
    net.Link().SetNetHost(&host);
    const int64_t evening = QDateTime(QDate(2024, 3, 30), QTime(23, 59, 0)).toSecsSinceEpoch();
    const int64_t steps[] = { 0, 2, 4, 30, 58, 62, 64, 3600 };
    for (int64_t step : steps) {
        host.time = evening + step;
        net.Link().FetchArchives(nullptr);
        EXPECT_EQ(net.Link().GetArchiveFetchTime(), host.time);
    }
    EXPECT_EQ(host.written, (QList<int64_t> { evening, evening + 62 }));
    TpNet again;
    again.Link().SetNetHost(&host);
    again.Link().LoadFetchTime();
    EXPECT_EQ(again.Link().GetArchiveFetchTime(), evening + 62);
}

namespace {
QByteArray Le32(int32_t v)
{
    QByteArray b(4, '\0');
    qToLittleEndian<int32_t>(v, b.data());
    return b;
}
QByteArray OwedEntry(int32_t point, int year, int month, int day)
{
    return Le32(point) + Le32(year) + Le32(month) + Le32(day);
}
}

// "archnet.get" keeps the days still owed after the time, so that an older version, which reads
// the first 8 bytes alone, still reads its time: the file of an older version reads with nothing
// owed, whatever follows the time never changes it, and only whole, real days of the list count.
// Written back, the time is the first 8 bytes again, and with nothing owed the file is the time
// alone, as it always was.
TEST(ArchiveFetch, FetchFileKeepsTheOwedDaysAfterTheTime)
{
    using Owed = std::vector<std::pair<int32_t, QDate>>;
    const int64_t time = 1'712'345'678;
    QByteArray timeBytes(8, '\0');
    qToLittleEndian<int64_t>(time, timeBytes.data());
    const QByteArray two = OwedEntry(3, 2024, 4, 3) + OwedEntry(2047, 2024, 2, 29);
    struct Case {
        const char* what;
        QByteArray bytes;
        Owed owed;
    };
    const Case cases[] = {
        { "an older version's file", timeBytes, {} },
        { "two days owed", timeBytes + "POM1" + Le32(2) + two, { { 3, QDate(2024, 4, 3) }, { 2047, QDate(2024, 2, 29) } } },
        { "a list cut short", timeBytes + "POM1" + Le32(3) + two + QByteArray(10, '\1'),
          { { 3, QDate(2024, 4, 3) }, { 2047, QDate(2024, 2, 29) } } },
        { "a count past the bytes", timeBytes + "POM1" + Le32(-1) + OwedEntry(5, 2023, 12, 31), { { 5, QDate(2023, 12, 31) } } },
        { "bytes after the time that are no list", timeBytes + "POM2" + Le32(2) + two, {} },
        { "days that are none, one given twice",
          timeBytes + "POM1" + Le32(5) + OwedEntry(-1, 2024, 4, 3) + OwedEntry(3, 2023, 2, 29) + OwedEntry(3, 2024, 13, 1)
              + OwedEntry(3, 2024, 4, 3) + OwedEntry(3, 2024, 4, 3),
          { { 3, QDate(2024, 4, 3) } } },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        FakeNetHost host;
        QTemporaryDir dir;
        host.archives.dir = dir.path();
        QFile file(dir.filePath(QStringLiteral("archnet.get")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(k.bytes), k.bytes.size());
        file.close();

        TpNet net;
        net.Link().SetNetHost(&host);
        net.Link().LoadFetchTime();
        EXPECT_EQ(net.Link().GetArchiveFetchTime(), time);
        EXPECT_EQ(net.Link().OwedDays(), k.owed);

        net.Link().SaveFetchTime();
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray written = file.readAll();
        file.close();
        EXPECT_EQ(written.left(8), timeBytes);
        if (k.owed.empty())
            EXPECT_EQ(written.size(), 8);
        TpNet again;
        again.Link().SetNetHost(&host);
        again.Link().LoadFetchTime();
        EXPECT_EQ(again.Link().GetArchiveFetchTime(), time);
        EXPECT_EQ(again.Link().OwedDays(), k.owed);
        net.Link().SetNetHost(nullptr);
        again.Link().SetNetHost(nullptr);
    }
}
