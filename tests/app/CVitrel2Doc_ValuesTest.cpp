#include "app/CVitrel2Doc.h"
#include "ScriptedPrompt.h"
#include "TzScope.h"
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

const QString kRange = QStringLiteral("Wartość poza dopuszczalnym zakresem");

struct CVitrel2DocValuesTest : ::testing::Test {
    CVitrel2Doc doc;
    int internalPoint = -1;   // format 1, limits 0 .. 100
    int devicePoint = -1;
    int lastPoint = -1;

    void SetUp() override
    {
        ASSERT_EQ(doc.AllocBaza(), 1);
        KanalRec k;
        k.name = QStringLiteral("K");
        doc.AddChannel(k, 0, -1);
        BlokRec b;
        b.name = QStringLiteral("B");
        b.type = BLOK_REJESTR;
        b.count = 4;
        doc.AddBlock(b, 0, -1);
        PktRec p;
        p.name = QStringLiteral("Poziom");
        p.block = -1;
        p.format = 1;
        p.max = 100;
        p.min = 0;
        internalPoint = doc.AddPoint(p, 1);
        p.name = QStringLiteral("Zawór");
        p.block = 0;
        p.format = 0;
        p.max = p.min = 0;
        devicePoint = doc.AddPoint(p, 1);
        doc.SetPointCnt(MAX_PKT);
        lastPoint = MAX_PKT - 1;
        doc.GetPoint(lastPoint)->name = QStringLiteral("Ostatni");
        doc.GetPoint(lastPoint)->block = -1;
        doc.GetTextPoints().Add();
        doc.GetTextPoints().Add();
        doc.AddGroup();
    }
};

}   // namespace

TEST_F(CVitrel2DocValuesTest, ValueReadsAcrossTheAddressSpace)
{
    doc.GetValues()[lastPoint] = 77;
    doc.GetValues()[0] = 5;
    doc.GetChannel(0)->status = 1;
    doc.GetBlock(0)->errorCount = 10;
    doc.GetChannel(31)->status = 4;
    doc.GetBlock(127)->errorCount = 2;
    struct Case {
        Adres a;
        int32_t v;
    };
    const Case cases[] = {
        {0, 5},
        {2047, 77},
        {2048, BRAK_WARTOSCI},
        {19999, BRAK_WARTOSCI},
        {-1, BRAK_WARTOSCI},
        {ADR_KANAL, 1},
        {ADR_KANAL + 31, 4},
        {ADR_KANAL + 32, BRAK_WARTOSCI},
        {ADR_BLOK, 10},
        {ADR_BLOK + 127, 2},
        {ADR_BLOK + 128, BRAK_WARTOSCI},
        {ADR_SYS + 10, BRAK_WARTOSCI},
        {ADR_SYS + 19, BRAK_WARTOSCI},
        {ADR_TEKST, BRAK_WARTOSCI},
        {ADR_GRUPA, BRAK_WARTOSCI},
        {29999, BRAK_WARTOSCI},
        {30000, 30000},
        {31234, 31234},
    };
    for (const Case& c : cases)
        EXPECT_EQ(doc.GetValue(c.a), c.v) << c.a;
}

TEST_F(CVitrel2DocValuesTest, NoTablesNoValues)
{
    CVitrel2Doc empty;
    QString text = QStringLiteral("x");
    for (Adres a : {0, ADR_KANAL, ADR_BLOK, 30000}) {
        EXPECT_EQ(empty.GetValue(a), BRAK_WARTOSCI) << a;
        EXPECT_EQ(empty.SetValue(a, 1), 0) << a;
        EXPECT_EQ(empty.GetAddrName(a), a >= 30000 ? QStringLiteral("??Baza??") : QString()) << a;
    }
    EXPECT_EQ(empty.GetFormat(0), 0);
    EXPECT_EQ(empty.GetMax(0), BRAK_WARTOSCI);
    EXPECT_EQ(empty.SetMax(0, 1), 0);
    EXPECT_EQ(empty.SetValueText(0, QStringLiteral("1")), 0);
}

TEST_F(CVitrel2DocValuesTest, ValueWritesStayWithinTheTables)
{
    EXPECT_EQ(doc.SetValue(lastPoint, 9), 1);
    EXPECT_EQ(doc.GetValues()[lastPoint], 9);
    EXPECT_EQ(doc.SetValue(ADR_KANAL + 3, 1), 1);
    EXPECT_EQ(doc.GetChannel(3)->status, 1);
    EXPECT_EQ(doc.SetValue(ADR_BLOK + 5, 10), 1);
    EXPECT_EQ(doc.GetBlock(5)->errorCount, 10);
    for (Adres a : {2048, 19999, -3, ADR_KANAL + 32, ADR_BLOK + 128, ADR_SYS, ADR_SYS + 9, ADR_TEKST, ADR_GRUPA, 30000})
        EXPECT_EQ(doc.SetValue(a, 1), 0) << a;
    EXPECT_EQ(doc.GetSysVar(9), 1);   // the restart flag was not touched by the write above
}

TEST_F(CVitrel2DocValuesTest, BlockErrorCountOutsideItsByteIsRefusedOnce)
{
    ScriptedPrompt prompt;
    doc.GetBlock(2)->errorCount = 3;
    EXPECT_EQ(doc.SetValue(ADR_BLOK + 2, 300), 0);
    EXPECT_EQ(doc.SetValue(ADR_BLOK + 2, -129), 0);
    EXPECT_EQ(doc.GetBlock(2)->errorCount, 3);
    EXPECT_EQ(prompt.Texts(), QStringList{kRange});   // once until a good write
    EXPECT_EQ(doc.SetValue(ADR_BLOK + 2, 127), 1);
    EXPECT_EQ(doc.SetValue(ADR_BLOK + 2, 128), 0);
    EXPECT_EQ(prompt.Texts().size(), 2);
    EXPECT_EQ(doc.GetBlock(2)->errorCount, 127);
}

TEST_F(CVitrel2DocValuesTest, ValueTextsFollowTheFormat)
{
    struct Case {
        int format;
        int32_t v;
        const char* text;
    };
    for (const Case& c : {Case{2, BRAK_WARTOSCI, "?.??"}, Case{4, -5, "xx.xx.xx"}, Case{6, 12, ""}, Case{1, 15, "1.5"}}) {
        doc.GetPoint(lastPoint)->format = int16_t(c.format);
        doc.GetValues()[lastPoint] = c.v;
        QString text = QStringLiteral("old");
        EXPECT_EQ(doc.GetValueText(lastPoint, text), 1);
        EXPECT_EQ(text, QString::fromLatin1(c.text)) << c.format;
    }
    QString text = QStringLiteral("unchanged");
    EXPECT_EQ(doc.GetValueText(-1, text), 0);
    EXPECT_EQ(text, QStringLiteral("unchanged"));
    EXPECT_EQ(doc.GetValueText(ADR_SYS + 10, text), 1);
    EXPECT_EQ(text, QString());   // nobody logged in
    ASSERT_TRUE(doc.GetLogIn().Login(QStringLiteral("KESTO"), QStringLiteral("KESTO")));
    EXPECT_EQ(doc.GetValueText(ADR_SYS + 10, text), 1);
    EXPECT_EQ(text, QStringLiteral("KESTO"));
    EXPECT_EQ(doc.GetValueText(30005, text), 1);
    EXPECT_EQ(text, QStringLiteral("??Baza??"));
    EXPECT_EQ(doc.GetValueText(2048, text), 1);
    EXPECT_EQ(text, QStringLiteral("???"));
    doc.GetChannel(0)->status = 1;
    EXPECT_EQ(doc.GetValueText(ADR_KANAL, text), 1);
    EXPECT_EQ(text, QStringLiteral("1"));
}

// Fields a file carried past their tables stay in the records and are left out here.
TEST_F(CVitrel2DocValuesTest, FieldsPastTheirTablesAreLeftOut)
{
    BlokRec& block = *doc.GetBlock(0);
    struct BlockCase {
        uint8_t type, count;
        int32_t shown;
    };
    for (const BlockCase& c : {BlockCase{BLOK_REJESTR, 125, 3}, BlockCase{BLOK_REJESTR, 126, 10},
                               BlockCase{BLOK_ANALOG_WEJ, 255, 10}, BlockCase{BLOK_FLAGA, 255, 3},
                               BlockCase{5, 1, 10}, BlockCase{255, 0, 10}}) {
        block.type = c.type;
        block.count = c.count;
        block.errorCount = 3;
        EXPECT_EQ(doc.GetValue(ADR_BLOK), c.shown) << int(c.type) << " " << int(c.count);   // 10: failed
    }

    // A point whose block index names no block has no value and takes none.
    PktRec& point = *doc.GetPoint(devicePoint);
    doc.GetValues()[devicePoint] = 7;
    for (int16_t b : {int16_t(128), int16_t(130), int16_t(32767)}) {
        point.block = b;
        EXPECT_EQ(doc.GetValue(devicePoint), BRAK_WARTOSCI) << b;
        EXPECT_EQ(doc.SetValue(devicePoint, 3), 0) << b;
        EXPECT_EQ(doc.SetValueText(devicePoint, QStringLiteral("4")), 0) << b;
        QString text;
        EXPECT_EQ(doc.GetValueText(devicePoint, text), 1);
        EXPECT_EQ(text, QStringLiteral("???"));
    }
    point.block = 0;
    EXPECT_EQ(doc.GetValue(devicePoint), 7);   // nothing was stored meanwhile

    // A format outside the table shows no text, and an entry is read as the number it is.
    for (int16_t format : {int16_t(7), int16_t(9), int16_t(-3), int16_t(32767)}) {
        doc.GetPoint(internalPoint)->format = format;
        ASSERT_EQ(doc.SetValueText(internalPoint, QStringLiteral("12-5-2024")), 1) << format;
        EXPECT_EQ(doc.GetValue(internalPoint), 12) << format;
        QString text = QStringLiteral("old");
        EXPECT_EQ(doc.GetValueText(internalPoint, text), 1);
        EXPECT_EQ(text, QString()) << format;
    }
}

TEST_F(CVitrel2DocValuesTest, TextEntryIsParsedAndCheckedAgainstTheLimits)
{
    ScriptedPrompt prompt;
    EXPECT_EQ(doc.SetValueText(internalPoint, QStringLiteral("1,5")), 1);
    EXPECT_EQ(doc.GetValue(internalPoint), 15);
    EXPECT_EQ(doc.SetValueText(internalPoint, QStringLiteral("11")), 0);   // 110 > 100
    EXPECT_EQ(doc.GetValue(internalPoint), 15);
    EXPECT_EQ(prompt.Texts(), QStringList{kRange});
    EXPECT_EQ(prompt.Requests()[0].style, unsigned(Prompt::Ok | Prompt::IconWarning));
    EXPECT_EQ(doc.SetValueText(internalPoint, QStringLiteral("10")), 1);   // the limit itself
    EXPECT_EQ(doc.GetValue(internalPoint), 100);
    EXPECT_EQ(doc.SetValueText(internalPoint, QStringLiteral("-0,1")), 0);
    // No limits: anything that fits 32 bits.
    EXPECT_EQ(doc.SetValueText(devicePoint, QStringLiteral("-123456")), 1);
    EXPECT_EQ(doc.GetValue(devicePoint), -123456);
    EXPECT_EQ(doc.SetValueText(devicePoint, QStringLiteral("99999999999")), 0);
    EXPECT_EQ(doc.GetValue(devicePoint), -123456);
    EXPECT_EQ(prompt.Texts().size(), 3);
    // Only the first 25 characters are read.
    EXPECT_EQ(doc.SetValueText(devicePoint, QString(25, u'0') + QStringLiteral("7")), 1);
    EXPECT_EQ(doc.GetValue(devicePoint), 0);
    // Channel and block addresses take numbers too.
    EXPECT_EQ(doc.SetValueText(ADR_KANAL + 1, QStringLiteral("1")), 1);
    EXPECT_EQ(doc.GetChannel(1)->status, 1);
}

TEST_F(CVitrel2DocValuesTest, TextEntryToAddressesWithoutAValue)
{
    EXPECT_EQ(doc.SetValueText(ADR_SYS + 1, QStringLiteral("5")), 0);
    EXPECT_EQ(doc.SetValueText(ADR_GRUPA, QStringLiteral("5")), 0);
    EXPECT_EQ(doc.SetValueText(30000, QStringLiteral("5")), 0);
    EXPECT_EQ(doc.SetValueText(2048, QStringLiteral("5")), 0);
    EXPECT_EQ(doc.SetValueText(-1, QStringLiteral("5")), 0);
    EXPECT_EQ(doc.SetValueText(ADR_SYS + 10, QStringLiteral("Nowak")), 1);   // ignored
    EXPECT_EQ(doc.GetValues()[0], BRAK_WARTOSCI);
}

TEST_F(CVitrel2DocValuesTest, TextPointsTakeTexts)
{
    EXPECT_EQ(doc.SetValueText(ADR_TEKST + 1, QStringLiteral("Pompa włączona")), 1);
    QString text;
    doc.GetValueText(ADR_TEKST + 1, text);
    EXPECT_EQ(text, QStringLiteral("Pompa włączona"));
    EXPECT_EQ(doc.SetValueText(ADR_TEKST + 7, QStringLiteral("x")), 1);   // a slot not in use: ignored
    doc.GetValueText(ADR_TEKST + 7, text);
    EXPECT_EQ(text, QString());
    EXPECT_EQ(doc.GetValue(ADR_TEKST + 1), BRAK_WARTOSCI);
}

TEST_F(CVitrel2DocValuesTest, NamesOfAddresses)
{
    doc.GetTextPoints().Rename(ADR_TEKST + 1, QStringLiteral("Komunikat"));
    struct Case {
        Adres a;
        QString name;
    };
    const Case cases[] = {
        {0, QStringLiteral("Poziom")},
        {2047, QStringLiteral("Ostatni")},
        {2048, QString()},
        {ADR_KANAL, QStringLiteral("K_0")},
        {ADR_BLOK, QStringLiteral("B_0")},
        {ADR_SYS, QStringLiteral("czas")},
        {ADR_SYS + 4, QStringLiteral("dzień")},
        {ADR_SYS + 16, QStringLiteral("Błąd połączenia")},
        {ADR_SYS + 18, QStringLiteral("Ile ramek TCP/IP")},
        {ADR_SYS + 19, QString()},
        {ADR_TEKST + 1, QStringLiteral("Komunikat")},
        {ADR_TEKST + 2, QString()},
        {ADR_GRUPA, QStringLiteral("Grupa_0")},
        {25000, QString()},
        {30001, QStringLiteral("??Baza??")},
        {-1, QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(doc.GetAddrName(c.a), c.name) << c.a;
    EXPECT_TRUE(CVitrel2Doc::GetSysVarName(19).isNull());
    EXPECT_TRUE(CVitrel2Doc::GetSysVarName(-1).isNull());
    EXPECT_EQ(CVitrel2Doc::GetSysVarCount(), 19);
}

TEST_F(CVitrel2DocValuesTest, ValidAndTextAddresses)
{
    doc.SetPointCnt(2);
    struct Case {
        Adres a;
        int valid, text, database;
    };
    const Case cases[] = {
        {0, 1, 0, 0},          {1, 1, 0, 0},          {2, 0, 0, 0},          {2047, 0, 0, 0},
        {ADR_KANAL, 1, 0, 0},  {ADR_KANAL + 1, 0, 0, 0}, {ADR_BLOK, 1, 0, 0}, {ADR_BLOK + 1, 0, 0, 0},
        {ADR_SYS, 1, 0, 0},    {ADR_SYS + 18, 1, 0, 0}, {ADR_SYS + 19, 0, 0, 0}, {ADR_SYS + 10, 1, 1, 0},
        {ADR_TEKST, 0, 1, 0},  {ADR_TEKST + 999, 0, 1, 0}, {ADR_GRUPA, 0, 0, 0}, {30000, 1, 0, 1},
        {-1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(doc.IsValidAddr(c.a), c.valid) << c.a;
        EXPECT_EQ(CVitrel2Doc::IsTextAddr(c.a), c.text) << c.a;
        EXPECT_EQ(CVitrel2Doc::IsDatabaseAddr(c.a), c.database) << c.a;
    }
}

TEST_F(CVitrel2DocValuesTest, LimitsAndFormatOfPointsOnly)
{
    EXPECT_EQ(doc.GetFormat(internalPoint), 1);
    EXPECT_EQ(doc.GetFormat(ADR_KANAL), 0);
    EXPECT_EQ(doc.GetMax(internalPoint), 100);
    EXPECT_EQ(doc.GetMin(ADR_BLOK), BRAK_WARTOSCI);
    EXPECT_EQ(doc.SetMax(internalPoint, 32767), 1);
    EXPECT_EQ(doc.SetMin(internalPoint, -32768), 1);
    EXPECT_EQ(doc.SetMax(internalPoint, 32768), 0);
    EXPECT_EQ(doc.SetMin(internalPoint, -32769), 0);
    EXPECT_EQ(doc.GetMax(internalPoint), 32767);
    EXPECT_EQ(doc.GetMin(internalPoint), -32768);
    EXPECT_EQ(doc.SetMax(ADR_KANAL, 5), 0);
    EXPECT_EQ(doc.SetMax(2048, 5), 0);
    EXPECT_EQ(doc.CheckRange(ADR_KANAL, 999999), 1);
}

TEST_F(CVitrel2DocValuesTest, ClockVariablesComeFromTheLastRefresh)
{
    TzScope tz("Europe/Warsaw");
    // 2024-03-31 03:04:05 local summer time (01:04:05 UTC), a Sunday.
    const int64_t t = 1'711'847'045;
    doc.GetClock() = MTime([&] { return t * 1000; });
    doc.GetClock().Refresh();
    const int32_t expected[] = {int32_t(t), 5, 4, 3, 31, 3, 2024, 0};
    for (int n = 0; n < 8; ++n)
        EXPECT_EQ(doc.GetValue(ADR_SYS + n), expected[n]) << n;
    EXPECT_EQ(doc.GetTime(), t);
    EXPECT_EQ(doc.SplitTime(t)->hour, 3);
}

TEST_F(CVitrel2DocValuesTest, ReadAndClearVariables)
{
    EXPECT_EQ(doc.GetSysVar(9), 1);   // set when the document is made
    EXPECT_EQ(doc.GetSysVar(9), 0);
    doc.SetRestartFlag();
    EXPECT_EQ(doc.GetValue(ADR_SYS + 9), 1);
    EXPECT_EQ(doc.GetValue(ADR_SYS + 9), 0);
    for (int i = 0; i < 3; ++i)
        doc.RaiseFailedWrites();
    EXPECT_EQ(doc.GetSysVar(17), 3);
    EXPECT_EQ(doc.GetSysVar(17), 0);
}

TEST_F(CVitrel2DocValuesTest, FailedWritesFromOtherThreadsAreNotLost)
{
    constexpr int kThreads = 4;
    constexpr int kEach = 20000;
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&] {
            for (int k = 0; k < kEach; ++k)
                doc.RaiseFailedWrites();
        });
    int64_t seen = 0;
    for (int k = 0; k < 1000; ++k)
        seen += doc.GetSysVar(17);
    for (std::thread& t : threads)
        t.join();
    seen += doc.GetSysVar(17);
    EXPECT_EQ(seen, int64_t(kThreads) * kEach);
}

TEST_F(CVitrel2DocValuesTest, SectionVariables)
{
    auto& s = doc.StandIns();
    s.activeLinkId = 4;
    s.archiveDownload = 1;
    s.linkError = 1;
    s.linkFrames = 321;
    EXPECT_EQ(doc.GetSysVar(8), 0);    // no screen open
    EXPECT_EQ(doc.GetSysVar(11), 0);   // no modem connection
    EXPECT_EQ(doc.GetSysVar(12), 4);
    EXPECT_EQ(doc.GetSysVar(15), 1);
    EXPECT_EQ(doc.GetSysVar(16), 1);
    EXPECT_EQ(doc.GetSysVar(18), 321);
    struct Case {
        int state, sent, received;
    };
    for (const Case& c : {Case{0, 0, 0}, Case{5, 1, 0}, Case{7, 0, 1}, Case{8, 0, 1}, Case{6, 0, 0}}) {
        s.modemState = c.state;
        EXPECT_EQ(doc.GetSysVar(13), c.sent) << c.state;
        EXPECT_EQ(doc.GetSysVar(14), c.received) << c.state;
    }
    EXPECT_EQ(doc.GetSysVar(10), BRAK_WARTOSCI);
    EXPECT_EQ(doc.GetSysVar(19), BRAK_WARTOSCI);
    EXPECT_EQ(doc.GetSysVar(-1), BRAK_WARTOSCI);
}
