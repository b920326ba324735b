#include "core/AddressSpace.h"
#include "core/AddressSpaceHooks.h"
#include "core/MTime.h"
#include "core/PointsDatabase.h"
#include "ScriptedPrompt.h"
#include "TzScope.h"
#include <gtest/gtest.h>
#include <map>
#include <thread>
#include <vector>

namespace {

// The text of the warning box for a refused value; tests compare it whole, so it must match the
// program's wording exactly.
const QString kRange = QStringLiteral("Wartość poza dopuszczalnym zakresem");

// What the program above the core would answer: text points in use with their names and texts,
// an operator, a screen, the network variables, database items named by id, and the device writes.
struct FakeHooks final : AddressSpaceHooks {
    // Keyed by the address less ADR_TEKST. A slot missing here counts as not in use, and a text
    // written to it is dropped.
    std::map<int, QString> textNames;    // slots in use
    std::map<int, QString> textValues;
    QString operatorName;
    int32_t screen = 0;
    std::map<int, int32_t> network;
    // Addresses in the order they were handed over, repeats kept, so a test can check both which
    // writes reached a device and how many.
    std::vector<Adres> sent;

    QString TextPointValue(Adres address) const override
    {
        const auto it = textValues.find(address - ADR_TEKST);
        return it == textValues.end() ? QString() : it->second;
    }
    void SetTextPointValue(Adres address, const QString& text) override
    {
        if (textNames.count(address - ADR_TEKST))
            textValues[address - ADR_TEKST] = text;
    }
    QString TextPointName(int slot) const override
    {
        const auto it = textNames.find(slot);
        return it == textNames.end() ? QString() : it->second;
    }
    QString OperatorName() const override { return operatorName; }
    int32_t CurrentScreenNumber() const override { return screen; }
    int32_t NetworkSysVar(int n) const override
    {
        const auto it = network.find(n);
        return it == network.end() ? 0 : it->second;
    }
    QString DatabaseItemName(int id) const override { return QStringLiteral("pozycja %1").arg(id); }
    void SendToDevice(Adres address) override { sent.push_back(address); }
};

// An address space over its own tables, clock and hooks.
struct Project {
    // The address space is built from the four members above it, so it has to stay last: they are
    // constructed before it and destroyed after it.
    PointsDatabase db;
    MTime clock;
    FakeHooks hooks;
    std::atomic<int32_t> failedWrites{0};
    AddressSpace space{db, clock, hooks, failedWrites};
};

// Inherits the project, so each test names db, hooks and space directly and starts from fresh
// tables.
struct AddressSpaceTest : ::testing::Test, Project {
    int internalPoint = -1;   // format 1, limits 0 .. 100
    int devicePoint = -1;
    int lastPoint = -1;

    void SetUp() override
    {
        // The tables must exist before anything is added to them; a failure here ends the set-up
        // and the test body is not run.
        ASSERT_EQ(db.AllocBaza(), 1);
        KanalRec k;
        k.name = QStringLiteral("K");
        db.AddChannel(k, 0, -1);
        BlokRec b;
        b.name = QStringLiteral("B");
        b.type = BLOK_REJESTR;
        b.count = 4;
        db.AddBlock(b, 0, -1);
        PktRec p;
        p.name = QStringLiteral("Poziom");
        // Block -1 marks an internal point: it has a value in the table but no device to send it
        // to.
        p.block = -1;
        p.format = 1;
        p.max = 100;
        p.min = 0;
        internalPoint = db.AddPoint(p, 1);
        p.name = QStringLiteral("Zawór");
        p.block = 0;
        p.format = 0;
        // Equal limits of 0 mean no limits at all, which is why this point later accepts -123456.
        p.max = p.min = 0;
        devicePoint = db.AddPoint(p, 1);
        // Puts the whole point table in use, so that the last address, 2047, can be tested beside
        // 2048, the first one past it. The two points added before keep their places.
        db.SetPointCnt(MAX_PKT);
        lastPoint = MAX_PKT - 1;
        db.GetPoint(lastPoint)->name = QStringLiteral("Ostatni");
        db.GetPoint(lastPoint)->block = -1;
        hooks.textNames[0] = QStringLiteral("tekst_0");
        hooks.textNames[1] = QStringLiteral("tekst_1");
        db.AddGroup();
    }
};

}   // namespace

TEST_F(AddressSpaceTest, ValueReadsAcrossTheAddressSpace)
{
    // Values go straight into the records, so the reads below are checked without relying on
    // SetValue. Channel 31 and block 127 are the last entries of their tables.
    db.GetValues()[lastPoint] = 77;
    db.GetValues()[0] = 5;
    db.GetChannel(0)->status = 1;
    db.GetBlock(0)->errorCount = 10;
    db.GetChannel(31)->status = 4;
    db.GetBlock(127)->errorCount = 2;
    struct Case {
        Adres a;
        int32_t v;
    };
    // Most ranges are probed at their last entry and one past it, for example ADR_KANAL + 31 gives
    // 4 and ADR_KANAL + 32 gives no value. From 30000 up, the value is the address itself.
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
        EXPECT_EQ(space.GetValue(c.a), c.v) << c.a;
}

TEST_F(AddressSpaceTest, NoTablesNoValues)
{
    // This project never calls AllocBaza, so the address space has no tables behind it. Even
    // 30000, which otherwise reads as itself, has no value here, while its name still comes from
    // the hook, with id 30000 - 30000 = 0.
    Project empty;
    for (Adres a : {0, ADR_KANAL, ADR_BLOK, 30000}) {
        EXPECT_EQ(empty.space.GetValue(a), BRAK_WARTOSCI) << a;
        EXPECT_EQ(empty.space.SetValue(a, 1), 0) << a;
        EXPECT_EQ(empty.space.GetAddrName(a), a >= 30000 ? QStringLiteral("pozycja 0") : QString()) << a;
    }
    EXPECT_EQ(empty.space.GetFormat(0), 0);
    EXPECT_EQ(empty.space.GetMax(0), BRAK_WARTOSCI);
    EXPECT_EQ(empty.space.SetMax(0, 1), 0);
    EXPECT_EQ(empty.space.SetValueText(0, QStringLiteral("1")), 0);
    EXPECT_TRUE(empty.hooks.sent.empty());
}

TEST_F(AddressSpaceTest, ValueWritesStayWithinTheTables)
{
    EXPECT_EQ(space.SetValue(lastPoint, 9), 1);
    EXPECT_EQ(db.GetValues()[lastPoint], 9);
    EXPECT_EQ(space.SetValue(ADR_KANAL + 3, 1), 1);
    EXPECT_EQ(db.GetChannel(3)->status, 1);
    EXPECT_EQ(space.SetValue(ADR_BLOK + 5, 10), 1);
    EXPECT_EQ(db.GetBlock(5)->errorCount, 10);
    // ADR_SYS + 9 is in this list on purpose: it is the restart flag, still 1 from construction,
    // and the read after the loop shows that the refused write left it alone.
    for (Adres a : {2048, 19999, -3, ADR_KANAL + 32, ADR_BLOK + 128, ADR_SYS, ADR_SYS + 9, ADR_TEKST, ADR_GRUPA, 30000})
        EXPECT_EQ(space.SetValue(a, 1), 0) << a;
    EXPECT_EQ(space.GetSysVar(9), 1);   // the restart flag was not touched by the write above
}

TEST_F(AddressSpaceTest, BlockErrorCountOutsideItsByteIsRefusedOnce)
{
    ScriptedPrompt prompt;
    db.GetBlock(2)->errorCount = 3;
    // The count is kept in a signed byte, -128 to 127, so 300 and -129 are both refused and the
    // stored 3 stays.
    EXPECT_EQ(space.SetValue(ADR_BLOK + 2, 300), 0);
    EXPECT_EQ(space.SetValue(ADR_BLOK + 2, -129), 0);
    EXPECT_EQ(db.GetBlock(2)->errorCount, 3);
    EXPECT_EQ(prompt.Texts(), QStringList{kRange});   // once until a good write
    EXPECT_EQ(space.SetValue(ADR_BLOK + 2, 127), 1);
    // The accepted 127 re-arms the warning, so this refusal brings the second box.
    EXPECT_EQ(space.SetValue(ADR_BLOK + 2, 128), 0);
    EXPECT_EQ(prompt.Texts().size(), 2);
    EXPECT_EQ(db.GetBlock(2)->errorCount, 127);
}

TEST_F(AddressSpaceTest, ValueTextsFollowTheFormat)
{
    struct Case {
        int format;
        int32_t v;
        const char* text;
    };
    // A missing value keeps the shape of its format, with question marks for digits. Format 1 has
    // one decimal place, so 15 shows as 1.5.
    for (const Case& c : {Case{2, BRAK_WARTOSCI, "?.??"}, Case{4, -5, "xx.xx.xx"}, Case{6, 12, ""}, Case{1, 15, "1.5"}}) {
        db.GetPoint(lastPoint)->format = int16_t(c.format);
        db.GetValues()[lastPoint] = c.v;
        // Starts filled, so that the empty result of format 6 proves the text was overwritten and
        // not merely left alone.
        QString text = QStringLiteral("old");
        EXPECT_EQ(space.GetValueText(lastPoint, text), 1);
        EXPECT_EQ(text, QString::fromLatin1(c.text)) << c.format;
    }
    // A negative address returns 0 and leaves the caller's text as it was, whereas 2048, also
    // outside the tables, returns 1 and gives question marks.
    QString text = QStringLiteral("unchanged");
    EXPECT_EQ(space.GetValueText(-1, text), 0);
    EXPECT_EQ(text, QStringLiteral("unchanged"));
    EXPECT_EQ(space.GetValueText(ADR_SYS + 10, text), 1);
    EXPECT_EQ(text, QString());   // nobody logged in
    hooks.operatorName = QStringLiteral("KESTO");
    EXPECT_EQ(space.GetValueText(ADR_SYS + 10, text), 1);
    EXPECT_EQ(text, QStringLiteral("KESTO"));
    EXPECT_EQ(space.GetValueText(30005, text), 1);
    EXPECT_EQ(text, QStringLiteral("pozycja 5"));
    EXPECT_EQ(space.GetValueText(2048, text), 1);
    EXPECT_EQ(text, QStringLiteral("???"));
    db.GetChannel(0)->status = 1;
    EXPECT_EQ(space.GetValueText(ADR_KANAL, text), 1);
    EXPECT_EQ(text, QStringLiteral("1"));
}

// Fields a file carried past their tables stay in the records and are left out here.
TEST_F(AddressSpaceTest, FieldsPastTheirTablesAreLeftOut)
{
    BlokRec& block = *db.GetBlock(0);
    struct BlockCase {
        uint8_t type, count;
        int32_t shown;
    };
    // The permitted count depends on the type: 125 registers pass and show the stored 3, 126 do
    // not, yet 255 flags do. A block that does not pass reads as 10 whatever its record holds.
    for (const BlockCase& c : {BlockCase{BLOK_REJESTR, 125, 3}, BlockCase{BLOK_REJESTR, 126, 10},
                               BlockCase{BLOK_ANALOG_WEJ, 255, 10}, BlockCase{BLOK_FLAGA, 255, 3},
                               BlockCase{5, 1, 10}, BlockCase{255, 0, 10}}) {
        block.type = c.type;
        block.count = c.count;
        block.errorCount = 3;
        EXPECT_EQ(space.GetValue(ADR_BLOK), c.shown) << int(c.type) << " " << int(c.count);   // 10: failed
    }

    // A point whose block index names no block has no value and takes none.
    PktRec& point = *db.GetPoint(devicePoint);
    // A known value put in beforehand, so that the read after the loop can tell whether a refused
    // write got through.
    db.GetValues()[devicePoint] = 7;
    // Block indexes run from 0 to 127, so 128 is the first that names no block.
    for (int16_t b : {int16_t(128), int16_t(130), int16_t(32767)}) {
        point.block = b;
        EXPECT_EQ(space.GetValue(devicePoint), BRAK_WARTOSCI) << b;
        EXPECT_EQ(space.SetValue(devicePoint, 3), 0) << b;
        EXPECT_EQ(space.SetValueText(devicePoint, QStringLiteral("4")), 0) << b;
        QString text;
        EXPECT_EQ(space.GetValueText(devicePoint, text), 1);
        EXPECT_EQ(text, QStringLiteral("???"));
    }
    point.block = 0;
    EXPECT_EQ(space.GetValue(devicePoint), 7);   // nothing was stored meanwhile

    // A format outside the table shows no text, and an entry is read as the number it is.
    for (int16_t format : {int16_t(7), int16_t(9), int16_t(-3), int16_t(32767)}) {
        db.GetPoint(internalPoint)->format = format;
        // Reading stops at the first dash, so the entry becomes 12, which also lies within this
        // point's limits of 0 to 100.
        ASSERT_EQ(space.SetValueText(internalPoint, QStringLiteral("12-5-2024")), 1) << format;
        EXPECT_EQ(space.GetValue(internalPoint), 12) << format;
        QString text = QStringLiteral("old");
        EXPECT_EQ(space.GetValueText(internalPoint, text), 1);
        EXPECT_EQ(text, QString()) << format;
    }
}

TEST_F(AddressSpaceTest, TextEntryIsParsedAndCheckedAgainstTheLimits)
{
    ScriptedPrompt prompt;
    // A comma works as the decimal sign, and format 1 stores tenths: 1,5 becomes 15.
    EXPECT_EQ(space.SetValueText(internalPoint, QStringLiteral("1,5")), 1);
    EXPECT_EQ(space.GetValue(internalPoint), 15);
    EXPECT_EQ(space.SetValueText(internalPoint, QStringLiteral("11")), 0);   // 110 > 100
    EXPECT_EQ(space.GetValue(internalPoint), 15);
    EXPECT_EQ(prompt.Texts(), QStringList{kRange});
    EXPECT_EQ(prompt.Requests()[0].style, unsigned(Prompt::Ok | Prompt::IconWarning));
    EXPECT_EQ(space.SetValueText(internalPoint, QStringLiteral("10")), 1);   // the limit itself
    EXPECT_EQ(space.GetValue(internalPoint), 100);
    // Stored as tenths this would be -1, just below the lower limit of 0.
    EXPECT_EQ(space.SetValueText(internalPoint, QStringLiteral("-0,1")), 0);
    // No limits: anything that fits 32 bits.
    EXPECT_EQ(space.SetValueText(devicePoint, QStringLiteral("-123456")), 1);
    EXPECT_EQ(space.GetValue(devicePoint), -123456);
    EXPECT_EQ(space.SetValueText(devicePoint, QStringLiteral("99999999999")), 0);
    EXPECT_EQ(space.GetValue(devicePoint), -123456);
    // Each of the three refusals (11, -0,1 and the one too big for 32 bits) followed an accepted
    // entry, so each raised its own box.
    EXPECT_EQ(prompt.Texts().size(), 3);
    // Only the first 25 characters are read.
    EXPECT_EQ(space.SetValueText(devicePoint, QString(25, u'0') + QStringLiteral("7")), 1);
    // The 7 was the 26th character; had it been read, the value would be 7.
    EXPECT_EQ(space.GetValue(devicePoint), 0);
    // Channel and block addresses take numbers too.
    EXPECT_EQ(space.SetValueText(ADR_KANAL + 1, QStringLiteral("1")), 1);
    EXPECT_EQ(db.GetChannel(1)->status, 1);
}

TEST_F(AddressSpaceTest, TextEntryToAddressesWithoutAValue)
{
    EXPECT_EQ(space.SetValueText(ADR_SYS + 1, QStringLiteral("5")), 0);
    EXPECT_EQ(space.SetValueText(ADR_GRUPA, QStringLiteral("5")), 0);
    EXPECT_EQ(space.SetValueText(30000, QStringLiteral("5")), 0);
    EXPECT_EQ(space.SetValueText(2048, QStringLiteral("5")), 0);
    EXPECT_EQ(space.SetValueText(-1, QStringLiteral("5")), 0);
    // Returns 1 although nothing changes, unlike the refused addresses above.
    EXPECT_EQ(space.SetValueText(ADR_SYS + 10, QStringLiteral("Nowak")), 1);   // ignored
    // Point 0 still has no value, so none of these entries was stored there by a wrong offset.
    EXPECT_EQ(db.GetValues()[0], BRAK_WARTOSCI);
}

TEST_F(AddressSpaceTest, TextPointsTakeTexts)
{
    EXPECT_EQ(space.SetValueText(ADR_TEKST + 1, QStringLiteral("Pompa włączona")), 1);
    QString text;
    space.GetValueText(ADR_TEKST + 1, text);
    EXPECT_EQ(text, QStringLiteral("Pompa włączona"));
    // The result is still 1: the hook drops the text and has no way to report it.
    EXPECT_EQ(space.SetValueText(ADR_TEKST + 7, QStringLiteral("x")), 1);   // a slot not in use: ignored
    space.GetValueText(ADR_TEKST + 7, text);
    EXPECT_EQ(text, QString());
    EXPECT_EQ(space.GetValue(ADR_TEKST + 1), BRAK_WARTOSCI);
}

TEST_F(AddressSpaceTest, NamesOfAddresses)
{
    hooks.textNames[1] = QStringLiteral("Komunikat");
    struct Case {
        Adres a;
        QString name;
    };
    // The channel and block were added as K and B, and their names read with _0 appended. Names of
    // text points and database items come from the hooks.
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
        {30001, QStringLiteral("pozycja 1")},
        {-1, QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(space.GetAddrName(c.a), c.name) << c.a;
    // Null is checked, not just empty: a number on either side of the 19 variables, 0 to 18, has
    // no name at all.
    EXPECT_TRUE(AddressSpace::GetSysVarName(19).isNull());
    EXPECT_TRUE(AddressSpace::GetSysVarName(-1).isNull());
    EXPECT_EQ(AddressSpace::GetSysVarCount(), 19);
}

TEST_F(AddressSpaceTest, ValidAndTextAddresses)
{
    // Cuts the points in use to two, so address 2 becomes invalid although the table has room for
    // it.
    db.SetPointCnt(2);
    struct Case {
        Adres a;
        int valid, text, database;
    };
    // Validity follows what is in use, not what can be read: only channel 0 was added, so
    // ADR_KANAL + 1 is invalid. The operator, ADR_SYS + 10, is both valid and a text, while text
    // points are texts but not valid here.
    const Case cases[] = {
        {0, 1, 0, 0},          {1, 1, 0, 0},          {2, 0, 0, 0},          {2047, 0, 0, 0},
        {ADR_KANAL, 1, 0, 0},  {ADR_KANAL + 1, 0, 0, 0}, {ADR_BLOK, 1, 0, 0}, {ADR_BLOK + 1, 0, 0, 0},
        {ADR_SYS, 1, 0, 0},    {ADR_SYS + 18, 1, 0, 0}, {ADR_SYS + 19, 0, 0, 0}, {ADR_SYS + 10, 1, 1, 0},
        {ADR_TEKST, 0, 1, 0},  {ADR_TEKST + 999, 0, 1, 0}, {ADR_GRUPA, 0, 0, 0}, {30000, 1, 0, 1},
        {-1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(space.IsValidAddr(c.a), c.valid) << c.a;
        EXPECT_EQ(AddressSpace::IsTextAddr(c.a), c.text) << c.a;
        EXPECT_EQ(AddressSpace::IsDatabaseAddr(c.a), c.database) << c.a;
    }
}

TEST_F(AddressSpaceTest, LimitsAndFormatOfPointsOnly)
{
    EXPECT_EQ(space.GetFormat(internalPoint), 1);
    EXPECT_EQ(space.GetFormat(ADR_KANAL), 0);
    EXPECT_EQ(space.GetMax(internalPoint), 100);
    EXPECT_EQ(space.GetMin(ADR_BLOK), BRAK_WARTOSCI);
    // Limits are held in 16 signed bits, so 32767 and -32768 are the widest accepted; one step
    // further is refused and the earlier limit stays.
    EXPECT_EQ(space.SetMax(internalPoint, 32767), 1);
    EXPECT_EQ(space.SetMin(internalPoint, -32768), 1);
    EXPECT_EQ(space.SetMax(internalPoint, 32768), 0);
    EXPECT_EQ(space.SetMin(internalPoint, -32769), 0);
    EXPECT_EQ(space.GetMax(internalPoint), 32767);
    EXPECT_EQ(space.GetMin(internalPoint), -32768);
    EXPECT_EQ(space.SetMax(ADR_KANAL, 5), 0);
    EXPECT_EQ(space.SetMax(2048, 5), 0);
    // A channel has no limits, so the check passes whatever the number.
    EXPECT_EQ(space.CheckRange(ADR_KANAL, 999999), 1);
}

TEST_F(AddressSpaceTest, ClockVariablesComeFromTheLastRefresh)
{
    // Set before the refresh, because the hour and day depend on the zone in force when the time
    // is broken down.
    TzScope tz("Europe/Warsaw");
    // 2024-03-31 03:04:05 local summer time (01:04:05 UTC), a Sunday.
    const int64_t t = 1'711'847'045;
    // The source counts in milliseconds, hence the factor of 1000. The new clock is assigned into
    // the object the address space already uses.
    clock = MTime([&] { return t * 1000; });
    clock.Refresh();
    // In order: the time in seconds, then second, minute, hour, day, month, year and day of the
    // week, where Sunday is 0.
    const int32_t expected[] = {int32_t(t), 5, 4, 3, 31, 3, 2024, 0};
    for (int n = 0; n < 8; ++n)
        EXPECT_EQ(space.GetValue(ADR_SYS + n), expected[n]) << n;
}

TEST_F(AddressSpaceTest, ReadAndClearVariables)
{
    EXPECT_EQ(space.GetSysVar(9), 1);   // set when the address space is made
    EXPECT_EQ(space.GetSysVar(9), 0);
    space.SetRestartFlag();
    // Reading by address clears the flag just as GetSysVar does.
    EXPECT_EQ(space.GetValue(ADR_SYS + 9), 1);
    EXPECT_EQ(space.GetValue(ADR_SYS + 9), 0);
    for (int i = 0; i < 3; ++i)
        space.RaiseFailedWrites();
    EXPECT_EQ(space.GetSysVar(17), 3);
    EXPECT_EQ(space.GetSysVar(17), 0);
}

TEST_F(AddressSpaceTest, FailedWritesFromOtherThreadsAreNotLost)
{
    constexpr int kThreads = 4;
    constexpr int kEach = 20000;
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&] {
            for (int k = 0; k < kEach; ++k)
                space.RaiseFailedWrites();
        });
    int64_t seen = 0;
    // Takes from the counter while the threads are still raising it. Each read returns the count
    // and clears it, so a raise falling between a separate read and reset would go missing from
    // the sum.
    for (int k = 0; k < 1000; ++k)
        seen += space.GetSysVar(17);
    for (std::thread& t : threads)
        t.join();
    // Collects what was raised after the last read in the loop; the total must be 4 * 20000 =
    // 80000.
    seen += space.GetSysVar(17);
    EXPECT_EQ(seen, int64_t(kThreads) * kEach);
}

TEST_F(AddressSpaceTest, VariablesOfTheSectionsComeFromTheHooks)
{
    hooks.screen = 7;
    // 17 is left out because it is the count of failed writes, which does not come from the
    // network hook.
    for (int n : {11, 12, 13, 14, 15, 16, 18})
        hooks.network[n] = 100 + n;
    EXPECT_EQ(space.GetSysVar(8), 7);
    for (int n : {11, 12, 13, 14, 15, 16, 18})
        EXPECT_EQ(space.GetSysVar(n), 100 + n) << n;
    EXPECT_EQ(space.GetValue(ADR_SYS + 16), 116);
    // The operator is a text only.
    hooks.operatorName = QStringLiteral("Nowak");
    EXPECT_EQ(space.GetSysVar(10), BRAK_WARTOSCI);
    EXPECT_EQ(space.GetSysVar(19), BRAK_WARTOSCI);
    EXPECT_EQ(space.GetSysVar(-1), BRAK_WARTOSCI);
}

TEST_F(AddressSpaceTest, OnlyDevicePointsGoToTheirDevice)
{
    ASSERT_EQ(space.SetValue(devicePoint, 12), 1);
    ASSERT_EQ(space.SetValue(internalPoint, 5), 1);
    ASSERT_EQ(space.SetValueText(devicePoint, QStringLiteral("13")), 1);
    ASSERT_EQ(space.SetValue(ADR_KANAL, 1), 1);
    ASSERT_EQ(space.SetValue(ADR_BLOK, 1), 1);
    // Two entries: the number and the text written to the device point. The internal point,
    // channel and block writes were accepted but sent nowhere.
    EXPECT_EQ(hooks.sent, (std::vector<Adres>{devicePoint, devicePoint}));
    // A refused value goes nowhere.
    db.GetPoint(devicePoint)->block = 200;
    EXPECT_EQ(space.SetValue(devicePoint, 14), 0);
    EXPECT_EQ(hooks.sent.size(), 2u);
}
