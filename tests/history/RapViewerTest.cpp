#include "ReportRig.h"
#include "history/RapViewer.h"
#include <gtest/gtest.h>

using namespace report_rig;

namespace {

Tav_Raport ViewerReport(const char* name, int mode, int period, const char* title = "tytuł")
{
    Tav_Raport r;
    r.SetName(QString::fromUtf8(name));
    r.SetMode(mode);
    r.SetPeriod(period);
    r.SetTitle(QString::fromUtf8(title));
    return r;
}

}   // namespace

// The window offers every report (manual ones too), sorted by name, starts on the project clock's
// date and asks for an hour only for the reports whose files are named by one.
TEST(RapViewer, ChoicesDateAndHour)
{
    ReportSection s;
    const int hourly = s.Add(ViewerReport("godzinny", Tav_Raport::Automatic, Tav_Raport::Hourly)).GetKey();
    const int manual = s.Add(ViewerReport("Ręczny", Tav_Raport::Manual, Tav_Raport::Daily)).GetKey();
    const int shift = s.Add(ViewerReport("Zmiana", Tav_Raport::Automatic, Tav_Raport::Shift8h)).GetKey();
    const int net = s.Add(ViewerReport("Akumulator", Tav_Raport::Network, Tav_Raport::Daily)).GetKey();
    s.roles.SetTime(ReportTime(2026, 2, 28, 23, 59, 0));
    RapViewer viewer(*s.reports);
    const std::vector<RapViewer::Choice> choices = viewer.Choices();
    ASSERT_EQ(choices.size(), 4u);
    const std::pair<QString, int> expected[] = { { QStringLiteral("Akumulator"), net },
                                                 { QStringLiteral("godzinny"), hourly },
                                                 { QStringLiteral("Ręczny"), manual },
                                                 { QStringLiteral("Zmiana"), shift } };
    for (size_t k = 0; k < choices.size(); ++k) {
        EXPECT_EQ(choices[k].name, expected[k].first) << k;
        EXPECT_EQ(choices[k].id, expected[k].second) << k;
    }
    const RapViewer::Date today = viewer.Today();
    EXPECT_EQ(today.year, 2026);
    EXPECT_EQ(today.month, 2);
    EXPECT_EQ(today.day, 28);
    EXPECT_TRUE(viewer.AsksForHour(hourly));
    EXPECT_TRUE(viewer.AsksForHour(shift));
    EXPECT_FALSE(viewer.AsksForHour(manual));
    EXPECT_FALSE(viewer.AsksForHour(net));
    EXPECT_FALSE(viewer.AsksForHour(-1));
}

// A report of this station shows its stored file of that date (an hourly one of that hour, the
// title line with its ten blanks included); with no file there is nothing, and nothing waits.
TEST(RapViewer, ShowsTheStoredFileOfThatDateAndHour)
{
    ReportSection s;
    s.roles.SetName(3, QStringLiteral("PT101"));
    s.roles.SetFormat(3, 2);
    s.roles.SetValue(3, 1234);
    Tav_Raport hourly = Automatic("Godzinny", Tav_Raport::Hourly);
    hourly.SetTitle(QStringLiteral("Kotłownia"));
    Tav_RapLn line;
    line.SetLabel(QStringLiteral("Ciśnienie"));
    line.SetPoint(3);
    hourly.AddLine(line, -1);
    const int id = s.Add(hourly).GetKey();
    s.At(ReportTime(2026, 3, 9, 7, 0, 0));

    RapViewer viewer(*s.reports);
    ASSERT_TRUE(viewer.Fetch(id, { 2026, 3, 9 }, 7));
    EXPECT_EQ(viewer.Lines(), (QStringList { QStringLiteral("          Kotłownia"), QString(),
                                             QStringLiteral("          Z dnia: 9-3-2026, godzina 07:00"), QString(),
                                             QString(), QStringLiteral("Ciśnienie = 12.34") }));
    // Another hour, another day, no such report: nothing, and the lines of before go.
    const struct {
        int id, day, hour;
    } none[] = { { id, 9, 8 }, { id, 10, 7 }, { 999, 9, 7 } };
    for (const auto& c : none) {
        ASSERT_TRUE(viewer.Fetch(id, { 2026, 3, 9 }, 7));
        EXPECT_FALSE(viewer.Fetch(c.id, { 2026, 3, c.day }, c.hour)) << c.id << " " << c.day << " " << c.hour;
        EXPECT_TRUE(viewer.Lines().isEmpty());
    }
    EXPECT_TRUE(s.roles.busy.isEmpty());
    EXPECT_TRUE(s.roles.asked.isEmpty());
}

// A network report is asked of the computer its title names, by its name and date, with the wait
// cursor shown while it waits; no answer shows nothing.
TEST(RapViewer, AsksAnotherStationForANetworkReport)
{
    ReportSection s;
    const int id = s.Add(ViewerReport("Zmiana", Tav_Raport::Network, Tav_Raport::Daily, " 127.0.0.1 ")).GetKey();
    s.roles.remote[QStringLiteral("Zmiana")] = QByteArray("          Raport\n\nWarto\x9c\xe6 = 1\n") + '\0';
    RapViewer viewer(*s.reports);
    ASSERT_TRUE(viewer.Fetch(id, { 2026, 3, 9 }, 5));
    EXPECT_EQ(viewer.Lines(), (QStringList { QStringLiteral("          Raport"), QString(), QStringLiteral("Wartość = 1") }));
    EXPECT_EQ(s.roles.asked, QStringList { QStringLiteral("Zmiana@127.0.0.1 2026-3-9") });
    EXPECT_EQ(s.roles.busy, (QList<bool> { true, false }));

    s.roles.remote.clear();
    EXPECT_FALSE(viewer.Fetch(id, { 2026, 3, 10 }, 0));
    EXPECT_TRUE(viewer.Lines().isEmpty());
    EXPECT_EQ(s.roles.busy.size(), 4);
}

// A text block from a file or from another station as list lines.
TEST(RapViewer, SplitsATextBlockIntoLines)
{
    const struct {
        QByteArray block;
        QStringList lines;
    } cases[] = {
        { QByteArray("a\nb\n\0", 5), { "a", "b" } },
        { QByteArray("\0", 1), {} },
        { QByteArray(), {} },
        { QByteArray("\n\n\0", 3), { "", "" } },
        // The block ends at its first zero byte.
        { QByteArray("a\n\0b\n", 5), { "a" } },
        { QByteArray("a\0", 2), { "a" } },
        // Without a zero byte the block's end ends it; a last line without its line feed is shown.
        { QByteArray("a\nb"), { "a", "b" } },
        { QByteArray("x\r\ny\r\n\0", 7), { "x", "y" } },
        { QByteArray("\xa3\xf3\x64\x9f\n\0", 6), { QStringLiteral("Łódź") } },
    };
    for (const auto& c : cases)
        EXPECT_EQ(RapViewer::SplitLines(c.block), c.lines) << c.block.toHex().constData();
}
