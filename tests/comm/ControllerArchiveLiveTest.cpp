// A controller that keeps an archive of its own (tests/comm/peers/archive_controller.py, pymodbus on
// a pseudo-terminal pair) downloaded into the archive day files: over its serial line in the
// synchronous steps, in the start-up window, and through the fake Hayes modem in the modem's steps.
#include "ComPorts.h"
#include "ModbusPeer.h"
#include "ModemRig.h"
#include "ScriptedPrompt.h"
#include "TzScope.h"
#include "comm/StartupDownload.h"
#include "comm/TagSterArch.h"
#include "comm/ui/XRsStart.h"
#include "core/Tav_Idx.h"
#include "history/TpArchiw.h"
#include "platform/FileWorker.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QtEndian>
#include <QPointer>
#include <gtest/gtest.h>

namespace controller_archive_live {

using Writes = std::vector<std::array<int, 3>>;

// The controller's side of a test: its records, its access grant and the log of the writes it got.
struct Controller {
    ModbusPeer peer { "archive_controller.py", 1 };

    bool Record(int date, int time, int minute, std::initializer_list<int> values)
    {
        QString line = QStringLiteral("record %1 %2 %3").arg(date).arg(time).arg(minute);
        for (int v : values)
            line += QStringLiteral(" %1").arg(v);
        return peer.Command(line) == QLatin1String("ok");
    }
    bool Grant(bool on) { return peer.Command(on ? "grant on" : "grant off") == QLatin1String("ok"); }
    Writes Log()
    {
        Writes writes;
        const QString answer = peer.Command(QStringLiteral("log"));
        for (const QJsonValue& w : QJsonDocument::fromJson(answer.mid(4).toUtf8()).array()) {
            const QJsonArray a = w.toArray();
            writes.push_back({ a[0].toInt(), a[1].toInt(), a[2].toInt() });
        }
        return writes;
    }
};

// A project laid out as the controller has its archive: coils 0 to 3 (access request, access
// state, data flag, clear) in a block of eight, the handshake registers 10 to 13, the values from
// 20 on, and archive records of a quarter-hour for the three value points.
struct ArchiveProject {
    enum : int { kRequest, kState, kDataFlag, kClear, kIndex, kDate, kTime, kMinute, kValue0, kValue1, kValue2 };
    QTemporaryDir dir;
    int32_t points[11] = {};

    // The archive section's folder, and the project clock at that moment.
    void Prepare(CVitrel2Doc& doc, int64_t& ms)
    {
        doc.GetClock() = MTime([&ms] { return ms; });
        doc.GetClock().Refresh();
        TpArchiw& archives = doc.GetArchives();
        archives.Load(dir.filePath(QStringLiteral("p.v2p")));
        for (int v : { kValue0, kValue1, kValue2 }) {
            Tav_Rekord record;
            record.SetPoint(points[v]);
            record.SetArch1(0);
            record.SetArch15(1);
            ASSERT_EQ(archives.AddRecord(record), 1);
        }
        ASSERT_EQ(archives.Save(), 1);
    }
    // The handshake and value points on the channel.
    void Points(CVitrel2Doc& doc, int channel)
    {
        auto block = [&](int type, int start, int count) {
            BlokRec b;
            b.name = QStringLiteral("blok");
            b.channel = uint8_t(channel);
            b.type = uint8_t(type);
            b.start = uint16_t(start);
            b.count = uint8_t(count);
            return doc.AddBlock(b, 0, -1);
        };
        const int coils = block(BLOK_FLAGA, 0, 8);
        const int handshake = block(BLOK_REJESTR, 10, 4);
        const int values = block(BLOK_REJESTR, 20, 3);
        const struct {
            int block, reg;
            const char* name;
        } layout[] = { { coils, 0, "dostep" }, { coils, 1, "stan" }, { coils, 2, "dane" }, { coils, 3, "kasuj" },
                       { handshake, 10, "indeks" }, { handshake, 11, "data" }, { handshake, 12, "czas" },
                       { handshake, 13, "minuta" }, { values, 20, "temperatura" }, { values, 21, "cisnienie" },
                       { values, 22, "przeplyw" } };
        for (int i = 0; i < 11; ++i) {
            PktRec p;
            p.name = QString::fromLatin1(layout[i].name);
            p.block = int16_t(layout[i].block);
            p.reg = int16_t(layout[i].reg);
            points[i] = doc.AddPoint(p, 1);
        }
    }
    TagSterArch* Definition(TpNet& net)
    {
        auto* def = new TagSterArch;
        def->SetPoints(points[kRequest], points[kState], points[kIndex], points[kDate], points[kTime],
                       points[kDataFlag]);
        for (int v : { kValue0, kValue1, kValue2 })
            def->GetPointList()->AddTail(new Tav_Idx(points[v], 0));
        net.GetControllerArchives()->AddTail(def);
        return def;
    }
    // The quarter-hour slots of a value point's day file; empty when there is none.
    std::vector<int32_t> Day(int value, int year, int month, int day) const
    {
        static const char* names[] = { "temperatura", "cisnienie", "przeplyw" };
        QFile file(dir.filePath(QStringLiteral("ARCHIWUM/ROK_%1/MSC_%2/DZN_%3/%4.m15")
                                    .arg(year)
                                    .arg(month)
                                    .arg(day)
                                    .arg(QLatin1String(names[value - kValue0]))));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const QByteArray bytes = file.readAll();
        std::vector<int32_t> cells;
        for (int i = 4; 4 * i + 4 <= bytes.size(); ++i)
            cells.push_back(qFromLittleEndian<int32_t>(bytes.constData() + 4 * i));
        return cells;
    }
};

// The serial side: a directly polled channel to the controller.
class SerialArchive : public ::testing::Test {
protected:
    TzScope tz { "Europe/Warsaw" };
    Controller controller;
    CVitrel2Doc doc;
    ArchiveProject project;
    int64_t ms = QDateTime(QDate(2007, 12, 31), QTime(16, 0, 0)).toMSecsSinceEpoch();
    int channel = -1;

    void SetUp() override
    {
        ASSERT_TRUE(controller.peer.IsReady()) << controller.peer.Error().toStdString();
        controller.peer.MapCom(kComArchiveController);
        doc.AllocBaza();
        channel = Channel(kComArchiveController, "sterownik");
        project.Points(doc, channel);
        ASSERT_NO_FATAL_FAILURE(project.Prepare(doc, ms));
    }
    void TearDown() override
    {
        SettingsStore::Remove("Porty", QStringLiteral("COM%1").arg(kComArchiveController));
        SettingsStore::Remove("Porty", QStringLiteral("COM%1").arg(kComArchiveNowhere));
    }
    int Channel(int com, const char* name)
    {
        KanalRec c;
        c.name = QString::fromLatin1(name);
        c.comPort = uint8_t(com);
        c.deviceAddress = 1;
        c.baudCode = 4;
        c.frameCode = 3;
        c.protocol = PROT_MODBUS;
        return doc.AddChannel(c, 0, -1);
    }
    // Synchronous steps until the download is over or failed; the steps taken.
    int Download(TagSterArch& def, int32_t& result)
    {
        int32_t state = 0, done = 0, total = 0;
        for (int calls = 1; calls <= 200; ++calls) {
            result = def.DownloadStep(&doc, state, done, total, 0);
            if (result == TagSterArch::kOver || result == TagSterArch::kFailed) {
                // The values are in the day files once the file worker has written them.
                doc.GetFileWorker().Drain();
                return calls;
            }
        }
        return -1;
    }
};

TEST_F(SerialArchive, RecordsLandInTheDayFilesAtTheirOwnTimeAndTheHandshakeIsKept)
{
    ASSERT_TRUE(controller.Record(1231, 7143, 0, { 215, -12, 7 }));
    ASSERT_TRUE(controller.Record(1230, 7020, 0, { 198, 3, 0 }));
    TagSterArch& def = *project.Definition(doc.GetNet());
    def.SetClearing(1, project.points[ArchiveProject::kClear]);
    int32_t result = 0;
    // The count, the access request, the access state, the data flag, then two calls a record (its
    // selection, then the date to the values at once), the index at the end, the data flag and the
    // clear.
    EXPECT_EQ(Download(def, result), 11);
    EXPECT_EQ(result, TagSterArch::kOver);

    // 31 December 2007 at 14:45: quarter slot 59 of that day; 30 December at 02:00: slot 8.
    const std::vector<int32_t> day = project.Day(ArchiveProject::kValue0, 2007, 12, 31);
    ASSERT_EQ(day.size(), 96u);
    for (int slot = 0; slot < 96; ++slot)
        ASSERT_EQ(day[size_t(slot)], slot == 59 ? 215 : BRAK_WARTOSCI) << slot;
    EXPECT_EQ(project.Day(ArchiveProject::kValue1, 2007, 12, 31)[59], -12);
    EXPECT_EQ(project.Day(ArchiveProject::kValue2, 2007, 12, 30)[8], 0);
    EXPECT_EQ(project.Day(ArchiveProject::kValue0, 2007, 12, 30)[8], 198);
    // Today's record also fills the day table; yesterday's does not.
    Tav_Rekord* record = doc.GetArchives().FindRecord(project.points[ArchiveProject::kValue0]);
    EXPECT_EQ(record->DayTable()[59], 215);
    EXPECT_EQ(record->DayTable()[8], BRAK_WARTOSCI);

    EXPECT_EQ(controller.Log(), (Writes { { 5, 0, 1 }, { 5, 2, 0 }, { 6, 10, 0 }, { 6, 10, 1 }, { 6, 10, 2 },
                                          { 5, 2, 1 }, { 5, 3, 1 } }));
}

TEST_F(SerialArchive, NoRecordsWritesTheIndexAndTheDataFlagWithoutAskingForAccess)
{
    TagSterArch& def = *project.Definition(doc.GetNet());
    int32_t result = 0;
    EXPECT_EQ(Download(def, result), 3);
    EXPECT_EQ(result, TagSterArch::kOver);
    EXPECT_EQ(controller.Log(), (Writes { { 6, 10, 0 }, { 5, 2, 1 } }));
    EXPECT_TRUE(project.Day(ArchiveProject::kValue0, 2007, 12, 31).empty());
}

TEST_F(SerialArchive, AccessThatNeverComesFailsAfterElevenReads)
{
    ASSERT_TRUE(controller.Record(1231, 7143, 0, { 1, 2, 3 }));
    ASSERT_TRUE(controller.Grant(false));
    TagSterArch& def = *project.Definition(doc.GetNet());
    int32_t result = 0;
    // The count and the request, eleven reads of the access state, then the failure.
    EXPECT_EQ(Download(def, result), 14);
    EXPECT_EQ(result, TagSterArch::kFailed);
    EXPECT_EQ(controller.Log(), (Writes { { 5, 0, 1 } }));
    EXPECT_TRUE(project.Day(ArchiveProject::kValue0, 2007, 12, 31).empty());
}

TEST_F(SerialArchive, ARecordWithAnImpossibleTimeIsSkipped)
{
    ASSERT_TRUE(controller.Record(1231, 7145, 0, { 1, 2, 3 }));   // quarter digit 5: minute 75
    ASSERT_TRUE(controller.Record(1231, 7143, 0, { 4, 5, 6 }));
    TagSterArch& def = *project.Definition(doc.GetNet());
    int32_t result = 0;
    Download(def, result);
    EXPECT_EQ(result, TagSterArch::kOver);
    const std::vector<int32_t> day = project.Day(ArchiveProject::kValue0, 2007, 12, 31);
    ASSERT_EQ(day.size(), 96u);
    EXPECT_EQ(std::count(day.begin(), day.end(), BRAK_WARTOSCI), 95);
    EXPECT_EQ(day[59], 4);
    EXPECT_EQ(controller.Log().back(), (std::array<int, 3> { 5, 2, 1 }));
}

// Two definitions, the first on a line that does not open: the second is downloaded all the same
// and one message tells of the failure at the end; a definition on a modem channel is not tried.
TEST_F(SerialArchive, StartUpDownloadGoesOnAfterAFailedDefinition)
{
    for (int i = 0; i < 12; ++i)
        ASSERT_TRUE(controller.Record(1231, 7100 + 10 * i, 0, { i, i, i }));
    SettingsStore::WriteString("Porty", QStringLiteral("COM%1").arg(kComArchiveNowhere),
                               project.dir.filePath(QStringLiteral("brak")));
    const int nowhere = Channel(kComArchiveNowhere, "brak");
    ArchiveProject lost;
    lost.Points(doc, nowhere);
    KanalRec modem;
    modem.name = QStringLiteral("modem");
    modem.comPort = uint8_t(kComArchiveNowhere);
    modem.modem = 1;
    ArchiveProject dialled;
    dialled.Points(doc, doc.AddChannel(modem, 0, -1));

    TpNet& net = doc.GetNet();
    lost.Definition(net);
    dialled.Definition(net);
    project.Definition(net);

    StartupDownload download(&doc, net.GetControllerArchives());
    EXPECT_EQ(download.Status(), "Łączenie ze sterownikami");
    ASSERT_TRUE(download.Begin());
    QStringList statuses;
    std::vector<int> definitions;
    while (download.Step()) {
        if (statuses.isEmpty() || statuses.last() != download.Status())
            statuses << download.Status();
        definitions.push_back(download.Current());
    }
    // The values are in the day files once the file worker has written them.
    doc.GetFileWorker().Drain();
    EXPECT_EQ(download.Failures(), 1);
    // Eleven failures and the twelfth call on the first; the modem's is passed over.
    EXPECT_EQ(std::count(definitions.begin(), definitions.end(), 0), 11);
    EXPECT_EQ(definitions[11], 1);
    QStringList expected { "Inicjowanie" };
    for (int done = 0; done <= 12; ++done)
        expected << QStringLiteral("Pobieranie danych [3]...[%1/12]").arg(done);
    EXPECT_EQ(statuses, expected);
    const std::vector<int32_t> day = project.Day(ArchiveProject::kValue0, 2007, 12, 31);
    ASSERT_EQ(day.size(), 96u);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(day[size_t(40 + i * 4)], i) << i;   // 10:00 to 21:00
}

TEST_F(SerialArchive, StartUpWindowShowsItsProgressAndOneFailureMessage)
{
    ASSERT_TRUE(controller.Record(1231, 7143, 0, { 9, 9, 9 }));
    SettingsStore::WriteString("Porty", QStringLiteral("COM%1").arg(kComArchiveNowhere),
                               project.dir.filePath(QStringLiteral("brak")));
    ArchiveProject lost;
    lost.Points(doc, Channel(kComArchiveNowhere, "brak"));
    lost.Definition(doc.GetNet());
    project.Definition(doc.GetNet());
    lost.Definition(doc.GetNet());

    ScriptedPrompt prompts;
    XRsStart::SetStepInterval(5);
    XRsStart window;
    window.SetDocument(&doc, doc.GetNet());
    EXPECT_EQ(window.windowTitle(), "Pobieranie danych archiwalnych ze sterowników");
    EXPECT_EQ(window.StatusText(), "Łączenie ze sterownikami");
    QStringList statuses;
    bool ended = false;
    QObject::connect(&window, &QDialog::finished, [&] { ended = true; });
    window.show();
    ASSERT_TRUE(ModemRig::WaitFor([&] {
        if (statuses.isEmpty() || statuses.last() != window.StatusText())
            statuses << window.StatusText();
        return ended;
    }, 60000));
    XRsStart::SetStepInterval(XRsStart::kTimerPeriodMs);
    EXPECT_TRUE(statuses.contains("Pobieranie danych [2]...[1/1]"));
    EXPECT_EQ(window.Progress()->maximum(), 1);
    ASSERT_EQ(prompts.Requests().size(), 1u);
    EXPECT_EQ(prompts.Requests()[0].text, "Błąd transmisji!\n\rSprawdź połączenia !\n\rUruchom ponownie program !");
    EXPECT_TRUE(prompts.Requests()[0].style & Prompt::IconError);
    EXPECT_EQ(window.Download()->Failures(), 2);
    // The day file is the file worker's to write.
    doc.GetFileWorker().Drain();
    const std::vector<int32_t> day = project.Day(ArchiveProject::kValue0, 2007, 12, 31);
    ASSERT_EQ(day.size(), 96u);
    EXPECT_EQ(day[59], 9);
}

// Run time stops (its start-up window deleted) while the download's failure box is up: the window
// is not touched after the box.
TEST_F(SerialArchive, StartUpWindowDeletedUnderItsFailureBox)
{
    SettingsStore::WriteString("Porty", QStringLiteral("COM%1").arg(kComArchiveNowhere),
                               project.dir.filePath(QStringLiteral("brak")));
    ArchiveProject lost;
    lost.Points(doc, Channel(kComArchiveNowhere, "brak"));
    lost.Definition(doc.GetNet());

    XRsStart::SetStepInterval(5);
    QPointer<XRsStart> window = new XRsStart;
    window->SetDocument(&doc, doc.GetNet());
    int boxes = 0;
    TestUi ui([&](const Prompt::Request&) {
        ++boxes;
        delete window.data();
        return int(Prompt::AnswerOk);
    });
    window->show();
    ASSERT_TRUE(ModemRig::WaitFor([&] { return window.isNull(); }, 60000));
    XRsStart::SetStepInterval(XRsStart::kTimerPeriodMs);
    EXPECT_EQ(boxes, 1);
    doc.GetFileWorker().Drain();
}

TEST(StartUpWindow, NothingToDownloadClosesAtOnceWithoutAMessage)
{
    ScriptedPrompt prompts;
    CVitrel2Doc doc;
    doc.AllocBaza();
    XRsStart window;
    window.SetDocument(&doc, doc.GetNet());
    bool ended = false;
    QObject::connect(&window, &QDialog::finished, [&] { ended = true; });
    window.show();
    ASSERT_TRUE(ModemRig::WaitFor([&] { return ended; }, 5000));
    EXPECT_TRUE(prompts.Requests().empty());
}

// The same controller behind the fake Hayes modem: a dialled call downloads its records in the
// modem state machine's steps (requests built, replies taken).
TEST(ModemControllerArchive, DialledCallDownloadsTheControllersRecords)
{
    TzScope tz("Europe/Warsaw");
    Controller controller;
    ASSERT_TRUE(controller.peer.IsReady()) << controller.peer.Error().toStdString();
    ModbusPeer modem { "fake_hayes_modem.py", 1, { controller.peer.Device().toLocal8Bit() } };
    ASSERT_TRUE(modem.IsReady()) << modem.Error().toStdString();
    SettingsStore::WriteString("Porty", QStringLiteral("COM%1").arg(kComArchiveModem), modem.FolderPath("modem"));
    ASSERT_TRUE(controller.Record(1231, 7143, 0, { 31, 32, 33 }));
    ASSERT_TRUE(controller.Record(1231, 7150, 0, { 41, 42, 43 }));

    ModemRig rig;
    int64_t ms = QDateTime(QDate(2008, 1, 2), QTime(9, 0, 0)).toMSecsSinceEpoch();
    ArchiveProject project;
    const int channel = rig.ModemChannel(kComArchiveModem);
    project.Points(rig.doc, channel);
    ASSERT_NO_FATAL_FAILURE(project.Prepare(rig.doc, ms));
    TagSterArch& def = *project.Definition(rig.net);
    def.SetClearing(1, project.points[ArchiveProject::kClear]);
    ScriptedPrompt prompts;

    auto* window = rig.Dial(rig.DeviceLink(QStringLiteral("Stacja"), QStringLiteral("0225551234")));
    (void)window;
    QStringList statuses;
    bool downloaded = false;
    for (int tick = 0; tick < 2000 && !(downloaded && rig.net.Modem().IsDownloading() == 0); ++tick) {
        const int state = rig.State();
        if (state == ModemConnection::MODEM_WAIT_OK || state == ModemConnection::MODEM_WAIT_CONNECT
            || state == ModemConnection::MODEM_DOWNLOAD_REPLY) {
            // The answer whole before the tick that takes it: no byte for a while.
            int last = -1;
            auto since = std::chrono::steady_clock::now();
            ModemRig::WaitFor([&] {
                const int n = rig.control.GetInBufferCount();
                const auto now = std::chrono::steady_clock::now();
                if (n != last) {
                    last = n;
                    since = now;
                }
                return n > 0 && now - since >= std::chrono::milliseconds(30);
            }, 5000);
        }
        rig.Tick();
        if (rig.net.Modem().IsDownloading())
            downloaded = true;
        if (statuses.isEmpty() || statuses.last() != rig.Status())
            statuses << rig.Status();
    }
    ASSERT_TRUE(downloaded);
    EXPECT_EQ(rig.net.Modem().IsDownloading(), 0);
    EXPECT_TRUE(prompts.Requests().empty());
    EXPECT_TRUE(statuses.contains("Pobieranie archiwum - 50 %")) << statuses.join('|').toStdString();
    EXPECT_EQ(statuses.last(), "Połączony");
    rig.doc.GetFileWorker().Drain();
    const std::vector<int32_t> day = project.Day(ArchiveProject::kValue1, 2007, 12, 31);
    ASSERT_EQ(day.size(), 96u);
    EXPECT_EQ(day[59], 32);
    EXPECT_EQ(day[60], 42);   // 15:00
    EXPECT_EQ(controller.Log(), (Writes { { 5, 0, 1 }, { 5, 2, 0 }, { 6, 10, 0 }, { 6, 10, 1 }, { 6, 10, 2 },
                                          { 5, 2, 1 }, { 5, 3, 1 } }));
    SettingsStore::Remove("Porty", QStringLiteral("COM%1").arg(kComArchiveModem));
}

}   // namespace controller_archive_live
