#include "common/RunTimeWindowAnswers.h"
#include "LinkRig.h"
#include "TzScope.h"
#include "comm/NetFetchFile.h"
#include "history/TpArchiw.h"

#include <QDateTime>
#include <QDir>
#include <QtEndian>
#include <gtest/gtest.h>
#include <limits>
#include <mutex>
#include <sys/ioctl.h>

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

void PutFetchFile(CVitrel2Doc& doc, const QDateTime& from)
{
    QFile file(QDir(doc.GetArchives().GetDir()).filePath(QStringLiteral("archnet.get")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    QByteArray bytes(8, '\0');
    qToLittleEndian<int64_t>(from.toSecsSinceEpoch(), bytes.data());
    ASSERT_EQ(file.write(bytes), 8);
}

QByteArray FetchFile(CVitrel2Doc& doc)
{
    doc.GetFileWorker().Drain();
    QFile file(QDir(doc.GetArchives().GetDir()).filePath(QStringLiteral("archnet.get")));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The day of the fetch time: the file's first 8 bytes, all that an older version reads.
QDate FetchFileDay(CVitrel2Doc& doc)
{
    const QByteArray bytes = FetchFile(doc);
    return bytes.size() >= 8 ? QDateTime::fromSecsSinceEpoch(qFromLittleEndian<int64_t>(bytes.constData())).date() : QDate();
}

// The owed days the file holds after the time.
std::vector<NetFetchFile::OwedDay> FetchFileOwed(CVitrel2Doc& doc)
{
    int64_t time = 0;
    std::vector<NetFetchFile::OwedDay> owed;
    NetFetchFile::Parse(FetchFile(doc), time, owed);
    return owed;
}

// The journal's lines that begin so, one a line.
std::string JournalLines(const Station& station, const QString& start)
{
    QStringList lines;
    for (const QString& line : station.Journal())
        if (line.startsWith(start))
            lines << line;
    return lines.join(QLatin1Char('\n')).toStdString();
}

// Stands between a client station and its server on loopback and passes every byte on, but for
// the server's reply to one day of one of its points (the first maxCuts times, or until mended).
// In its place:
// - a reply that breaks the link by what it holds: an over-long frame, or the reply with a count
//   that does not fit its length (the client drops the connection there);
// - the first half of the reply and the end of the connection (a line cut during the reply);
// - nothing more from the server on that connection, while the client's bytes still reach it (a
//   server fallen silent);
// - nothing more from the server but its goodbye (the reply not sent yet when the server stops).
class CuttingRelay {
public:
    enum Cut { OverLong, Malformed, Halved, Silence, Withheld };

    CuttingRelay(int serverPort, int32_t serverPoint, const QDate& day, Cut cut, int maxCuts)
        : serverPort_(serverPort), point_(serverPoint), day_(day), cut_(cut), maxCuts_(maxCuts)
    {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in at {};
        at.sin_family = AF_INET;
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof at;
        if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0
            || ::listen(listener_, 8) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&at), &length) != 0)
            return;
        port_ = ntohs(at.sin_port);
        thread_ = std::thread([this] { Run(); });
    }
    ~CuttingRelay()
    {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
        for (Pair& p : pairs_)
            Close(p);
        if (listener_ >= 0)
            ::close(listener_);
    }
    CuttingRelay(const CuttingRelay&) = delete;
    CuttingRelay& operator=(const CuttingRelay&) = delete;

    // 0 when it could not listen.
    int Port() const { return port_; }
    // Replies cut so far.
    int Cuts() const { return cuts_.load(); }
    // No reply is cut from now on.
    void Mend() { maxCuts_ = cuts_.load(); }
    // The project clock, for CutTimes.
    void SetClock(const std::atomic<int64_t>* ms) { clockMs_ = ms; }
    // The project time (seconds) of each cut.
    std::vector<int64_t> CutTimes()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return cutTimes_;
    }
    // The server's goodbye frames passed on to the client.
    int Goodbyes() const { return goodbyes_.load(); }
    // Connections of the client passed on to the server so far.
    int Accepts() const { return accepts_.load(); }
    // Bytes have come to it that it has not passed on yet.
    bool Busy()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (const Pair& p : pairs_) {
            for (const int fd : { p.client, p.server }) {
                int waiting = 0;
                if (fd >= 0 && ::ioctl(fd, FIONREAD, &waiting) == 0 && waiting > 0)
                    return true;
            }
        }
        return false;
    }

private:
    struct Pair {
        int client = -1;
        int server = -1;
        LinkFrameReader fromServer;
        bool cut = false;        // nothing more from the server is passed on; ends with the client's end
        bool withheld = false;   // only the server's control frames are passed on
    };
    const int serverPort_;
    const int32_t point_;
    const QDate day_;
    const Cut cut_;
    std::atomic<int> maxCuts_;
    std::atomic<const std::atomic<int64_t>*> clockMs_ { nullptr };
    std::vector<int64_t> cutTimes_;
    std::atomic<int> goodbyes_ { 0 };
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_ { false };
    std::atomic<int> cuts_ { 0 };
    std::atomic<int> accepts_ { 0 };
    std::mutex mutex_;
    std::vector<Pair> pairs_;
    std::thread thread_;

    static void Close(Pair& p)
    {
        for (int* fd : { &p.client, &p.server }) {
            if (*fd >= 0)
                ::close(*fd);
            *fd = -1;
        }
    }
    static bool SendAll(int fd, const QByteArray& bytes)
    {
        for (qsizetype put = 0; put < bytes.size();) {
            const ssize_t n = ::send(fd, bytes.constData() + put, size_t(bytes.size() - put), MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            put += n;
        }
        return true;
    }
    bool IsTheDay(const CMsg& frame) const
    {
        const QByteArray& d = frame.GetData();
        return frame.IsData() && d.size() >= 24 && LinkMsg::Word(d, 0) == LinkMsg::ArchiveDayReply
            && LinkMsg::Word(d, 1) == point_ && QDate(LinkMsg::Word(d, 3), LinkMsg::Word(d, 4), LinkMsg::Word(d, 5)) == day_;
    }
    void Accept()
    {
        const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            return;
        const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in to {};
        to.sin_family = AF_INET;
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        to.sin_port = htons(uint16_t(serverPort_));
        if (server < 0 || ::connect(server, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
            ::close(client);
            if (server >= 0)
                ::close(server);
            return;
        }
        Pair p;
        p.client = client;
        p.server = server;
        pairs_.push_back(std::move(p));
        ++accepts_;
    }
    // What the server sent, frame by frame, to the client; false when the pair is to end.
    bool FromServer(Pair& p, const char* bytes, int n)
    {
        if (p.cut)
            return true;
        p.fromServer.Append(bytes, n);
        CMsg frame;
        while (p.fromServer.Next(frame) == LinkFrameReader::Frame) {
            if (p.withheld && frame.IsData())
                continue;
            if (!IsTheDay(frame) || cuts_.load() >= maxCuts_.load()) {
                if (frame.GetType() == RAMKA_ROZLACZENIE)
                    ++goodbyes_;
                if (!SendAll(p.client, frame.ToFrame()))
                    return false;
                continue;
            }
            ++cuts_;
            if (const std::atomic<int64_t>* clock = clockMs_.load())
                cutTimes_.push_back(clock->load() / 1000);
            QByteArray whole = frame.ToFrame();
            switch (cut_) {
            case Halved:
                SendAll(p.client, whole.left(whole.size() / 2));
                return false;
            case Silence:
                p.cut = true;
                return true;
            case Withheld:
                p.withheld = true;
                continue;
            case Malformed:
                // One value more than the reply carries.
                qToLittleEndian<int32_t>(LinkMsg::Word(frame.GetData(), 6) + 1, whole.data() + CMsg::kHeaderSize + 24);
                if (!SendAll(p.client, whole))
                    return false;
                continue;
            case OverLong: {
                p.cut = true;
                QByteArray header(CMsg::kHeaderSize, '\0');
                qToLittleEndian<uint32_t>(uint32_t(2 * CMsg::kMaxFrameSize), header.data() + 4);
                return SendAll(p.client, header + whole.left(64));
            }
            }
        }
        return true;
    }
    void Run()
    {
        char buffer[65536];
        while (!stop_) {
            std::vector<pollfd> fds { { listener_, POLLIN, 0 } };
            {
                std::lock_guard<std::mutex> lock(mutex_);
                for (const Pair& p : pairs_) {
                    fds.push_back({ p.client, POLLIN, 0 });
                    fds.push_back({ p.server, POLLIN, 0 });
                }
            }
            if (::poll(fds.data(), nfds_t(fds.size()), 10) <= 0)
                continue;
            std::lock_guard<std::mutex> lock(mutex_);
            for (size_t i = 0; i < pairs_.size(); ++i) {
                Pair& p = pairs_[i];
                bool live = true;
                if (fds[1 + 2 * i].revents) {
                    const ssize_t n = ::recv(p.client, buffer, sizeof buffer, 0);
                    live = n > 0 && SendAll(p.server, QByteArray(buffer, int(n)));
                }
                if (live && fds[2 + 2 * i].revents) {
                    const ssize_t n = ::recv(p.server, buffer, sizeof buffer, 0);
                    live = n > 0 && FromServer(p, buffer, int(n));
                }
                if (!live)
                    Close(p);
            }
            pairs_.erase(std::remove_if(pairs_.begin(), pairs_.end(), [](const Pair& p) { return p.client < 0; }),
                         pairs_.end());
            if (fds[0].revents)
                Accept();
        }
    }
};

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
        PutFetchFile(client.doc, QDateTime(first, QTime(8, 0)));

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

namespace {

// A server whose archives ("serwer0", "serwer1", ...) hold the days 1 to 5 April, today the 5th,
// and a client whose network block reads those points ("zdalny0", "zdalny1", ...), each archived
// in minute files, that last fetched on the morning of the 1st. The server listens on a port that
// it takes again after a restart; the client reaches it through a relay of the test.
struct ArchivePair {
    static constexpr int kDays = 5;
    const QDate first { 2024, 4, 1 };
    const QDate today = first.addDays(kDays - 1);
    Stations stations;
    HeldPorts held;
    Station server { stations.clock };
    Station client { stations.clock };
    std::vector<Adres> s;
    std::vector<Adres> c;

    explicit ArchivePair(int archives)
    {
        stations.clock.ms = QDateTime(today, QTime(10, 0, 5)).toMSecsSinceEpoch();
        stations.all = { &server, &client };
        for (int i = 0; i < archives; ++i)
            s.push_back(server.Point(-1, 0, QStringLiteral("serwer%1").arg(i)));
        const Adres serverLock = server.Point(-1, 0, QStringLiteral("blokada"));
        const Adres clientLock = ClientPoints(client, archives, c);
        server.doc.GetArchives().Load(server.dir.filePath(QStringLiteral("p.v2p")));
        client.doc.GetArchives().Load(client.dir.filePath(QStringLiteral("p.v2p")));
        for (int i = 0; i < archives; ++i) {
            EXPECT_EQ(server.doc.GetArchives().AddRecord(ArchiveOf(s[size_t(i)], true, serverLock)), 1);
            EXPECT_EQ(client.doc.GetArchives().AddRecord(ArchiveOf(c[size_t(i)], true, clientLock)), 1);
            for (int d = 0; d < kDays; ++d)
                PutDayFile(server.doc.GetArchives().GetDir(), QStringLiteral("serwer%1").arg(i), s[size_t(i)],
                           first.addDays(d), ServerDay(Seed(i, d)));
        }
        EXPECT_EQ(client.doc.GetArchives().Save(), 1);
        PutFetchFile(client.doc, QDateTime(first, QTime(8, 0)));
        server.doc.GetNet().Link().SetListenPort(held.First());
    }
    ~ArchivePair() { stations.relayBusy = nullptr; }

    // The client's points, as every run of it has them: the archived ones, then the write lock.
    static Adres ClientPoints(Station& station, int archives, std::vector<Adres>& points)
    {
        station.NetworkBlock(kLoopback, 0, archives);
        points.clear();
        for (int i = 0; i < archives; ++i)
            points.push_back(station.doc.GetPointCnt() - archives + i);
        return station.Point(-1, 0, QStringLiteral("blokada"));
    }
    static int32_t Seed(int archive, int day) { return 100000 * archive + 1000 * (day + 1); }

    void Through(CuttingRelay& relay, Station& to)
    {
        stations.relayPort = relay.Port();
        stations.relayBusy = [&relay] { return relay.Busy(); };
        to.ReachAt(relay.Port());
    }
    bool Done(Station& at)
    {
        for (Adres p : c)
            if (!at.doc.GetArchives().FindRecord(p)->IsNetFetchDone())
                return false;
        return true;
    }
    // Every day of every archive holds the server's values, but the one missing.
    void ExpectDays(Station& at, int missingArchive = -1, const QDate& missing = QDate())
    {
        for (size_t i = 0; i < c.size(); ++i) {
            for (int d = 0; d < kDays; ++d) {
                const QDate date = first.addDays(d);
                SCOPED_TRACE(QStringLiteral("zdalny%1 %2").arg(i).arg(date.toString(Qt::ISODate)).toStdString());
                if (int(i) == missingArchive && date == missing)
                    EXPECT_TRUE(ReadBack(at.doc, c[i], date).empty());
                else
                    EXPECT_EQ(ReadBack(at.doc, c[i], date), ServerDay(Seed(int(i), d)));
            }
        }
    }
};

}

// A day whose reply did not come for any reason but what the reply holds (the server restarted,
// its goodbye read; the line cut during the reply; the server silent past the client's 20-second
// rule; the client's own run stopped) is asked again, however often that happens, and comes once
// the server is sound again. Nothing is passed over, and "archnet.get" moves on to today. Another
// archive's day asked behind it on the same connections comes as well.
TEST(ArchiveStations, ADayWhoseReplyDoesNotComeIsAskedUntilItComes)
{
    struct Case {
        const char* what;
        CuttingRelay::Cut cut;
        bool serverRestarts;   // each time the reply is held back
        bool clientStops;      // likewise
    };
    const Case cases[] = {
        { "the server restarted twice before it sent the reply", CuttingRelay::Withheld, true, false },
        { "the line cut twice during the reply", CuttingRelay::Halved, false, false },
        { "the server silent past the client's silence rule twice", CuttingRelay::Silence, false, false },
        { "the reply held back, the client stopped meanwhile, twice", CuttingRelay::Silence, false, true },
    };
    TzScope tz("Europe/Warsaw");
    RunTimeWindowAnswers windows;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        ArchivePair pair(2);
        ASSERT_GT(pair.held.First(), 0);
        const QDate held = pair.first.addDays(2);
        ASSERT_EQ(pair.server.doc.StartRunTime(), 1);
        CuttingRelay relay(pair.held.First(), pair.s[0], held, k.cut, 2);
        ASSERT_GT(relay.Port(), 0);
        pair.Through(relay, pair.client);
        ASSERT_EQ(pair.client.doc.StartRunTime(), 1);
        for (int n = 1; n <= 2; ++n) {
            ASSERT_GE(pair.stations.TickUntil([&] { return relay.Cuts() == n; }, 4000), 0);
            if (k.serverRestarts) {
                pair.server.doc.StopRunTime();
                ASSERT_EQ(pair.server.doc.StartRunTime(), 1);
            }
            if (k.clientStops) {
                pair.client.doc.StopRunTime();
                ASSERT_EQ(pair.client.doc.StartRunTime(), 1);
            }
        }
        EXPECT_GE(pair.stations.TickUntil([&] { return pair.Done(pair.client); }, 4000), 0);

        pair.ExpectDays(pair.client);
        EXPECT_EQ(relay.Cuts(), 2);
        EXPECT_EQ(FetchFileDay(pair.client.doc), pair.today);
        EXPECT_TRUE(FetchFileOwed(pair.client.doc).empty());
        EXPECT_EQ(JournalLines(pair.client, QStringLiteral("Pominięty dzień")), "");
        if (k.serverRestarts)
            EXPECT_EQ(relay.Goodbyes(), 2);
        if (k.cut == CuttingRelay::Silence && !k.clientStops)
            EXPECT_EQ(JournalLines(pair.client, QStringLiteral("Usuwam nieaktywnego klienta")),
                      "Usuwam nieaktywnego klienta 127.0.0.1\nUsuwam nieaktywnego klienta 127.0.0.1");

        pair.client.doc.StopRunTime();
        pair.server.doc.StopRunTime();
    }
}

// A day whose reply breaks the link by what it holds (an over-long frame in its place, or a count
// that does not fit its length) is asked on the next connection once more, then passed over with
// one journal line that says why and that it is asked again; the later days come, and
// "archnet.get" moves on to today with the day owed. The archives' days asked before and behind
// it on the same connections come whole, and are not passed over. The owed day is asked again at
// the interval, and at the start of the client's next run, which knows of it only from the file;
// once the server is mended it comes, with one journal line. A server that no longer has the day
// shows so at the next ask, and the day is asked no more, with one journal line.
TEST(ArchiveStations, ADayWhoseReplyBreaksTheLinkIsOwedUntilItComes)
{
    struct Case {
        const char* what;
        CuttingRelay::Cut cut;
        const char* why;
        bool serverLosesTheDay;   // instead of the client's next run and the server mended
    };
    const Case cases[] = {
        { "an over-long frame in the reply's place", CuttingRelay::OverLong, "za długa ramka", false },
        { "the reply's count does not fit its length", CuttingRelay::Malformed, "błędna wiadomość", true },
    };
    // Shortened from its 2 minutes; longer than a reconnect (16 s).
    constexpr int kEvery = 25;
    TzScope tz("Europe/Warsaw");
    RunTimeWindowAnswers windows;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        ArchivePair pair(3);
        ASSERT_GT(pair.held.First(), 0);
        const QDate broken = pair.first.addDays(2);
        ASSERT_EQ(pair.server.doc.StartRunTime(), 1);
        CuttingRelay relay(pair.held.First(), pair.s[1], broken, k.cut, std::numeric_limits<int>::max());
        ASSERT_GT(relay.Port(), 0);
        relay.SetClock(&pair.stations.clock.ms);
        pair.Through(relay, pair.client);
        pair.client.doc.GetNet().Link().SetAskOwedEvery(kEvery);
        ASSERT_EQ(pair.client.doc.StartRunTime(), 1);
        const std::string passedOver = std::string("Pominięty dzień 03-04-2024 archiwum \"zdalny1\" z IP = 127.0.0.1: "
                                                   "odpowiedź 2 razy zerwała połączenie (")
            + k.why + "), pytam o niego ponownie co 25 s";
        const std::vector<NetFetchFile::OwedDay> owed { { pair.c[1], broken } };

        ASSERT_GE(pair.stations.TickUntil([&] { return pair.Done(pair.client) && relay.Cuts() >= 2; }, 4000), 0);
        pair.ExpectDays(pair.client, 1, broken);
        EXPECT_EQ(relay.Cuts(), 2);
        EXPECT_EQ(JournalLines(pair.client, QStringLiteral("Pominięty dzień")), passedOver);
        EXPECT_EQ(FetchFileDay(pair.client.doc), pair.today);
        EXPECT_EQ(FetchFileOwed(pair.client.doc), owed);

        // Asked again within the interval of being passed over, then at the interval; still broken,
        // and told once.
        ASSERT_GE(pair.stations.TickUntil([&] { return relay.Cuts() == 4; }, 4000), 0);
        const std::vector<int64_t> times = relay.CutTimes();
        for (size_t i = 2; i < 4; ++i) {
            EXPECT_GE(times[i] - times[i - 1], kEvery) << i;
            EXPECT_LE(times[i] - times[i - 1], kEvery + 5) << i;
        }
        EXPECT_TRUE(ReadBack(pair.client.doc, pair.c[1], broken).empty());
        EXPECT_EQ(JournalLines(pair.client, QStringLiteral("Pominięty dzień")), passedOver);
        if (k.serverLosesTheDay) {
            ASSERT_TRUE(QFile::remove(Tav_Rekord::DayFilePath(pair.server.doc.GetArchives().GetDir(),
                                                              QStringLiteral("serwer1"), true, broken.year(),
                                                              broken.month(), broken.day())));
            relay.Mend();
            ASSERT_GE(pair.stations.TickUntil([&] { return pair.client.doc.GetNet().Link().OwedDays().empty(); }, 4000), 0);
            // At the next ask.
            EXPECT_LE(pair.stations.clock.ms / 1000 - relay.CutTimes().back(), kEvery + 5);
            pair.client.doc.GetFileWorker().Drain();
            EXPECT_EQ(JournalLines(pair.client, QStringLiteral("Brak dnia")),
                      "Brak dnia 03-04-2024 archiwum \"zdalny1\" na IP = 127.0.0.1: nie pytam o niego więcej");
            EXPECT_TRUE(ReadBack(pair.client.doc, pair.c[1], broken).empty());
            pair.client.doc.StopRunTime();
            EXPECT_EQ(FetchFile(pair.client.doc).size(), 8);
            pair.server.doc.StopRunTime();
            continue;
        }
        pair.client.doc.StopRunTime();
        EXPECT_EQ(FetchFileOwed(pair.client.doc), owed);

        // The client's next run, a program of its own on the same project folder.
        Station again(pair.stations.clock);
        std::vector<Adres> points;
        ArchivePair::ClientPoints(again, 3, points);
        ASSERT_EQ(points, pair.c);
        again.doc.GetArchives().Load(pair.client.dir.filePath(QStringLiteral("p.v2p")));
        again.doc.GetNet().Link().SetAskOwedEvery(kEvery);
        pair.Through(relay, again);
        pair.stations.all = { &pair.server, &again };
        const int64_t started = pair.stations.clock.ms / 1000;
        ASSERT_EQ(again.doc.StartRunTime(), 1);
        ASSERT_GE(pair.stations.TickUntil([&] { return relay.Cuts() == 5; }, 4000), 0);
        EXPECT_LT(relay.CutTimes()[4] - started, kEvery);

        relay.Mend();
        ASSERT_GE(pair.stations.TickUntil([&] { return !ReadBack(again.doc, pair.c[1], broken).empty(); }, 4000), 0);
        pair.ExpectDays(again);
        again.doc.GetFileWorker().Drain();
        EXPECT_EQ(JournalLines(again, QStringLiteral("Pobrany pominięty dzień")),
                  "Pobrany pominięty dzień 03-04-2024 archiwum \"zdalny1\" z IP = 127.0.0.1");
        EXPECT_EQ(JournalLines(again, QStringLiteral("Pominięty dzień")), "");
        EXPECT_TRUE(again.doc.GetNet().Link().OwedDays().empty());
        again.doc.StopRunTime();
        // Nothing owed: the file is the time alone again, as an older version wrote it.
        EXPECT_EQ(FetchFile(again.doc).size(), 8);
        EXPECT_EQ(FetchFileDay(again.doc), pair.today);
        pair.server.doc.StopRunTime();
    }
}

// The client connects again by itself, on the same connection of its link, as soon as the cut
// reply has ended the old one, before its fetch's next pass looks: the running program does so
// within a millisecond when the connection had lasted 5 s. The day is asked again on the new
// connection all the same, twice, and comes once the line holds; nothing is passed over.
TEST(ArchiveStations, ADayIsAskedAgainWhenTheClientConnectsAgainBeforeTheNextPass)
{
    TzScope tz("Europe/Warsaw");
    RunTimeWindowAnswers windows;
    const QDate first(2024, 4, 1);
    const int kDays = 4;
    const QDate broken = first.addDays(1);
    Stations stations;
    stations.clock.ms = QDateTime(first.addDays(kDays - 1), QTime(10, 0, 5)).toMSecsSinceEpoch();
    Station server(stations.clock);
    Station client(stations.clock);
    stations.all = { &server, &client };
    const Adres s1 = server.Point(-1, 0, QStringLiteral("przepływ"));
    const Adres serverLock = server.Point(-1, 0, QStringLiteral("blokada"));
    client.NetworkBlock(kLoopback, 0, 1);
    const Adres c1 = client.doc.GetPointCnt() - 1;
    const Adres clientLock = client.Point(-1, 0, QStringLiteral("blokada"));
    server.doc.GetArchives().Load(server.dir.filePath(QStringLiteral("p.v2p")));
    client.doc.GetArchives().Load(client.dir.filePath(QStringLiteral("p.v2p")));
    ASSERT_EQ(server.doc.GetArchives().AddRecord(ArchiveOf(s1, true, serverLock)), 1);
    ASSERT_EQ(client.doc.GetArchives().AddRecord(ArchiveOf(c1, true, clientLock)), 1);
    ASSERT_EQ(client.doc.GetArchives().Save(), 1);
    for (int d = 0; d < kDays; ++d)
        PutDayFile(server.doc.GetArchives().GetDir(), QStringLiteral("przepływ"), s1, first.addDays(d),
                   ServerDay(1000 * (d + 1)));
    PutFetchFile(client.doc, QDateTime(first, QTime(8, 0)));

    ASSERT_EQ(server.doc.StartRunTime(), 1);
    CuttingRelay relay(server.ListenPort(), s1, broken, CuttingRelay::Halved, 2);
    ASSERT_GT(relay.Port(), 0);
    stations.relayPort = relay.Port();
    stations.relayBusy = [&relay] { return relay.Busy(); };
    client.ReachAt(relay.Port());
    ASSERT_EQ(client.doc.StartRunTime(), 1);
    Tav_Rekord* record = client.doc.GetArchives().FindRecord(c1);
    ASSERT_TRUE(record->IsNetArchive());
    for (int n = 1; n <= 2; ++n) {
        ASSERT_GE(stations.TickUntil([&] { return relay.Cuts() == n; }, 4000), 0);
        // No tick until the client's link has connected again.
        ASSERT_TRUE(WaitUntil([&] { return relay.Accepts() == n + 1; }));
    }
    EXPECT_GE(stations.TickUntil([&] { return record->IsNetFetchDone(); }, 4000), 0);

    for (int d = 0; d < kDays; ++d) {
        const QDate date = first.addDays(d);
        SCOPED_TRACE(date.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(ReadBack(client.doc, c1, date), ServerDay(1000 * (d + 1)));
    }
    EXPECT_EQ(relay.Cuts(), 2);
    EXPECT_EQ(FetchFileDay(client.doc), first.addDays(kDays - 1));
    client.doc.GetFileWorker().Drain();
    EXPECT_EQ(JournalLines(client, QStringLiteral("Pominięty dzień")), "");

    client.doc.StopRunTime();
    server.doc.StopRunTime();
    stations.relayBusy = nullptr;
}
