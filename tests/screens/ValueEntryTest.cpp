/*
 * Checks how typed text becomes the 32-bit number kept for a point. The tests build on each other:
 * reading text in a format, the message for text that cannot be read, the addresses that accept a
 * value, and storing, which joins these and adds the range check and the write to a device.
 * Reading and storing run from tables of cases.
 */
#include "ActionTestProject.h"
#include "ScriptedPrompt.h"
#include "TzScope.h"
#include "core/FormatPkt.h"
#include "screens/ValueEntry.h"
#include <gtest/gtest.h>
#include <optional>

// Values are fixed-point integers: the format says how many decimals the integer carries, so
// "13,25" becomes 132 with one decimal and "1,5" becomes 150 with two. Comma and point both
// separate decimals. Spaces around a number are skipped, but a space inside it refuses the text.
TEST(ValueEntry, ReadsOnlyWholeValuesOfTheFormat)
{
    struct Case {
        int format;
        const char* text;
        std::optional<int32_t> value;   // none: refused
    };
    // Limits are tested at their edges: 2147483647 is the largest int32_t and one more is refused,
    // while 214748364.8 is refused because its scaled form, 2147483648, no longer fits. The time
    // 01:30:05 is 3600 + 1800 + 5 = 5405 seconds.
    const Case cases[] = {
        {FORMAT_CALKOWITY, "42", 42},
        {FORMAT_CALKOWITY, " -7 ", -7},
        {FORMAT_CALKOWITY, "+3", 3},
        {FORMAT_CALKOWITY, "2.9", 2},          // decimals past the format are cut
        {FORMAT_1_MIEJSCE, "13", 130},
        {FORMAT_1_MIEJSCE, "13,25", 132},
        {FORMAT_1_MIEJSCE, ".5", 5},
        {FORMAT_2_MIEJSCA, "1,5", 150},
        {FORMAT_3_MIEJSCA, "-0.001", -1},
        {FORMAT_CALKOWITY, "2147483647", 2147483647},
        {FORMAT_CALKOWITY, "2147483648", std::nullopt},
        {FORMAT_1_MIEJSCE, "214748364.8", std::nullopt},
        {FORMAT_CALKOWITY, "", std::nullopt},
        {FORMAT_CALKOWITY, "   ", std::nullopt},
        {FORMAT_CALKOWITY, "???", std::nullopt},   // the no-value texts
        {FORMAT_2_MIEJSCA, "?.??", std::nullopt},
        {FORMAT_CALKOWITY, "12a", std::nullopt},
        {FORMAT_CALKOWITY, "1.2.3", std::nullopt},
        {FORMAT_CALKOWITY, "-", std::nullopt},
        {FORMAT_1_MIEJSCE, "1 5", std::nullopt},
        {FORMAT_CZAS, "01:30:05", 5405},
        {FORMAT_CZAS, "0:0:0", 0},
        {FORMAT_CZAS, "23:59:59", 86399},
        {FORMAT_CZAS, "24:00:00", std::nullopt},
        {FORMAT_CZAS, "12:60:00", std::nullopt},
        {FORMAT_CZAS, "12:30", std::nullopt},
        {FORMAT_CZAS, "xx.xx.xx", std::nullopt},
        {FORMAT_DATA, "31-02-2023", std::nullopt},
        {FORMAT_DATA, "01-01-1969", std::nullopt},
        {FORMAT_DATA, "1-1-24", std::nullopt},
        {FORMAT_DATA, "xx.xx.xx", std::nullopt},
        {99, "17", 17},
        {99, "1.5", std::nullopt},
    };
    // Dates are read as local time, so the zone is pinned to keep the results independent of the
    // machine's own setting.
    TzScope zone("Europe/Warsaw");
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.format << " \"" << c.text << '"');
        // No case expects -99, so a write to the output of a refused text shows up.
        int32_t value = -99;
        const bool read = ValueEntry::Read(c.format, QString::fromUtf8(c.text), value);
        EXPECT_EQ(read, c.value.has_value());
        EXPECT_EQ(value, c.value.value_or(-99));   // a refused entry leaves the value alone
    }
    // A date is the local midnight of that day, in both date formats.
    for (const int format : {int(FORMAT_DATA), int(FORMAT_BRAK)}) {
        int32_t value = 0;
        // The date is typed with dots and comes back with dashes. Formatting the same number as a
        // time must give 00:00:00, which ties it to midnight.
        ASSERT_TRUE(ValueEntry::Read(format, QStringLiteral("31.12.2023"), value));
        EXPECT_EQ(FormatValue(value, FORMAT_DATA), QStringLiteral("31-12-2023"));
        EXPECT_EQ(FormatValue(value, FORMAT_CZAS), QStringLiteral("00:00:00"));
    }
}

TEST(ValueEntry, MessageNamesTheExpectedForm)
{
    EXPECT_EQ(ValueEntry::UnreadableMessage(FORMAT_2_MIEJSCA), QStringLiteral("Zły format wartości.\nWpisz liczbę."));
    EXPECT_EQ(ValueEntry::UnreadableMessage(FORMAT_CZAS),
              QStringLiteral("Zły format wartości.\nWpisz czas jako GG:MM:SS."));
    EXPECT_EQ(ValueEntry::UnreadableMessage(FORMAT_DATA),
              QStringLiteral("Zły format wartości.\nWpisz datę jako DD-MM-RRRR."));
}

TEST(ValueEntry, TakesValueOnlyForPointsChannelsAndBlocksOfTheTables)
{
    ActionTestProject project;
    AddressSpace& values = project.Values();
    EXPECT_TRUE(ValueEntry::TakesValue(values, ActionTestProject::kPompa));
    EXPECT_TRUE(ValueEntry::TakesValue(values, ActionTestProject::kZadana));
    EXPECT_TRUE(ValueEntry::TakesValue(values, ActionTestProject::kKanal));
    // kKomunikat is refused here although Store accepts text for it: a text point holds no number,
    // so TakesValue alone does not tell whether Store will work.
    for (const Adres address : {Adres(-1), ActionTestProject::kNieuzywany, Adres(MAX_PKT - 1), Adres(ADR_KANAL + 1),
                                Adres(ADR_BLOK), Adres(ADR_SYS + 9), ActionTestProject::kKomunikat,
                                ActionTestProject::kOperator, Adres(ADR_GRUPA), Adres(ADR_BAZA + 1)})
        EXPECT_FALSE(ValueEntry::TakesValue(values, address)) << address;
    // A block field past the block table names no block: the point has no value to set.
    project.db.GetPoint(ActionTestProject::kPompa)->block = 200;
    // The same point was accepted above, so the changed block is the sole cause of the refusal.
    EXPECT_FALSE(ValueEntry::TakesValue(values, ActionTestProject::kPompa));
}

TEST(ValueEntry, StoreTakesOnlyWhatReadsWholeAndFits)
{
    using TP = ActionTestProject;
    struct Case {
        Adres address;
        const char* text;
        std::optional<int32_t> stored;   // none: refused, the value left alone
        QString message;                 // empty: none
    };
    // Text can be readable and still be refused: "2000" scales to 20000 in the one-decimal format
    // of kZadana, which fits an int32_t but not the range allowed for the point.
    const QString range = QStringLiteral("Wartość poza dopuszczalnym zakresem");
    const Case cases[] = {
        {TP::kZadana, "12,34", 123, {}},   // decimals past the format are cut
        {TP::kZadana, " 7 ", 70, {}},
        {TP::kZadana, "abc", std::nullopt, ValueEntry::UnreadableMessage(FORMAT_1_MIEJSCE)},
        {TP::kZadana, "50x", std::nullopt, ValueEntry::UnreadableMessage(FORMAT_1_MIEJSCE)},
        {TP::kZadana, "", std::nullopt, ValueEntry::UnreadableMessage(FORMAT_1_MIEJSCE)},
        {TP::kZadana, "2000", std::nullopt, range},
        {TP::kCzas, "01:00:00", 3600, {}},
        {TP::kCzas, "1:0x", std::nullopt, ValueEntry::UnreadableMessage(FORMAT_CZAS)},
        {TP::kKanal, "3", 3, {}},
        {TP::kKanal, "3 i pół", std::nullopt, ValueEntry::UnreadableMessage(FORMAT_CALKOWITY)},
        // Addresses that take no value: refused without a word.
        {Adres(ADR_SYS + 1), "5", std::nullopt, {}},
        {TP::kNieuzywany, "5", std::nullopt, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.address << " \"" << c.text << '"');
        // A new project and prompt for each case keep earlier values, messages and device writes
        // out of the checks.
        TP project;
        ScriptedPrompt prompt;
        AddressSpace& values = project.Values();
        const int32_t before = values.GetValue(c.address);
        EXPECT_EQ(ValueEntry::Store(values, c.address, QString::fromUtf8(c.text)), c.stored ? 1 : 0);
        EXPECT_EQ(values.GetValue(c.address), c.stored.value_or(before));
        EXPECT_EQ(prompt.Texts(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
        // A device point's value goes to its device only when stored.
        const bool sent = c.stored && c.address == TP::kZadana;
        // The time and channel cases are stored too, yet expect an empty list, so a device write
        // for them fails the test.
        EXPECT_EQ(project.deviceWrites, sent ? std::vector<Adres>{TP::kZadana} : std::vector<Adres>{});
    }
    // A text point takes the text as it is.
    TP project;
    // The same "50x" was refused for a numeric point above.
    EXPECT_EQ(ValueEntry::Store(project.Values(), TP::kKomunikat, QStringLiteral("50x")), 1);
    EXPECT_EQ(project.textValues[0], QStringLiteral("50x"));
}
