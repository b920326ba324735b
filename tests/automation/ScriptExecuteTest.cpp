/*
 * Runs single script statements against a test project and checks what they leave behind. A test
 * builds a statement from a function code, its inputs and its outputs, runs it with Execute on the
 * project's host, and then reads the points, texts or counters of that same project. The result of
 * Execute says whether the script goes on or stops. Values are integers with a separate decimal
 * count, so the expected numbers depend on how inputs and output are scaled. Points keep their
 * values between statements, so a test that reuses a project resets what it compares.
 */
#include "ScriptTestProject.h"
#include "ScriptedPrompt.h"
#include "automation/ScriptCall.h"
#include "automation/ScriptFunctions.h"
#include <climits>
#include <gtest/gtest.h>
#include <set>
#include <vector>

namespace {

// A constant input as its stored integer and decimal count: {225, 2} stands for 2.25.
struct In {
    int32_t value;
    int decimals;
};

// Points p0..p3 have 0..3 decimals (the outputs Y0..Y3); p4 holds inputs with 1 decimal.
struct Fixture : ScriptProject {
    // For addresses 0 to 3 the address equals the decimal count, which lets Run use outDecimals as
    // the address of Y. Run must not be given 4, because point 4 has 1 decimal.
    Fixture() : ScriptProject({0, 1, 2, 3, 1}) {}
    // The statement of the code over constants into the point with that many decimals; Y starts
    // at 999 so that "unchanged" shows.
    int32_t Run(int code, std::vector<In> inputs, int outDecimals)
    {
        // Only the output is given here; the inputs follow one by one because their number differs
        // between cases, as with the sums and products that take two or more.
        std::unique_ptr<TagProgFun> s(Statement(code, {}, {Point(outDecimals)}));
        for (const In& in : inputs)
            s->AddInput(Const(in.value, in.decimals));
        // The marker has to be written before Execute. A case that wants 999, such as division by
        // 0, passes only if the statement left Y alone.
        Set(outDecimals, 999);
        QString why;
        // Going on is expected for every code run through here, including a divisor of 0 or a root
        // of a negative number: a result that cannot be computed does not stop the script.
        EXPECT_EQ(s->Execute(Host(), &why), ScriptCall::kGoOn) << why.toStdString();
        return Get(outDecimals);
    }
};

// Upper 16 bits of the float's pattern, the first input of function 77. For 3.14f the pattern is
// 0x4048F5C3, so this gives 0x4048 and Low gives 0xF5C3.
uint16_t High(float f)
{
    uint32_t bits;
    // Copying the bytes reads the pattern without converting the number; a cast to an integer
    // would give 3 for 3.14f.
    std::memcpy(&bits, &f, 4);
    return uint16_t(bits >> 16);
}
uint16_t Low(float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    // The unsigned type matters: 0xF5C3 enters the statement as 62915, where a signed 16-bit value
    // would become negative.
    return uint16_t(bits);
}

}   // namespace

// Every computing function of the arithmetic, logic and conversion categories, with the mixed
// decimal counts of its inputs and of Y.
TEST(ScriptExecute, FunctionTableWithMixedDecimals)
{
    // Results are cut, not rounded, except by function 77: 1.5 + 2.25 is 375 at 2 decimals but 37
    // at 1, and 0.5 - 2 at 0 decimals gives -1. Function 77 rounds, so 1.26 gives 13 at 1 decimal.
    struct Case {
        const char* what;
        int code;
        std::vector<In> in;
        // Picks the output point as well as the scale. For 7 / 2 with 1 decimal the dividend
        // becomes 70 and Y gets 35; 7 mod 2 with 1 decimal gives 0, which fits 70 mod 2.
        int outDecimals;
        // The stored integer of Y, not the number it shows: 300 at 2 decimals is 3.00. The marks
        // -100000 and -200000 are not scaled, so -100000 / 2 at 1 decimal gives -50000 instead of
        // -500000.
        int32_t want;
    } cases[] = {
        {"1.5 + 2.25 -> 1 dec", 1, {{15, 1}, {225, 2}}, 1, 37},
        {"1.5 + 2.25 -> 2 dec", 1, {{15, 1}, {225, 2}}, 2, 375},
        {"1.5 + 2.25 -> 0 dec", 1, {{15, 1}, {225, 2}}, 0, 3},
        {"mark enters as a number", 1, {{-100000, 0}, {5, 0}}, 0, -99995},
        {"sum wraps", 1, {{INT_MAX, 0}, {1, 0}}, 0, INT_MIN},
        {"0.5 - 2 -> 1 dec", 2, {{5, 1}, {2, 0}}, 1, -15},
        {"0.5 - 2 -> 0 dec", 2, {{5, 1}, {2, 0}}, 0, -1},
        {"1.25 - 0.5 -> 1 dec", 2, {{125, 2}, {5, 1}}, 1, 7},
        {"difference wraps", 2, {{INT_MIN, 0}, {1, 0}}, 0, INT_MAX},
        {"1.25 * 1.25 -> 2 dec", 3, {{125, 2}, {125, 2}}, 2, 156},
        {"1.25 * 1.25 -> 0 dec", 3, {{125, 2}, {125, 2}}, 0, 1},
        {"3 * 4 -> 1 dec", 3, {{3, 0}, {4, 0}}, 1, 120},
        {"six decimals kept past 3", 3, {{125, 2}, {125, 2}, {125, 2}}, 3, 1953},
        {"product wraps", 3, {{65536, 0}, {65536, 0}}, 0, 0},
        {"7 / 2 -> 1 dec", 4, {{7, 0}, {2, 0}}, 1, 35},
        {"7 / 2 -> 0 dec", 4, {{7, 0}, {2, 0}}, 0, 3},
        {"1.5 / 0.5 -> 2 dec", 4, {{15, 1}, {5, 1}}, 2, 300},
        {"-7 / 2 truncates", 4, {{-7, 0}, {2, 0}}, 0, -3},
        {"divisor 0 leaves Y", 4, {{7, 0}, {0, 0}}, 0, 999},
        {"0.4 / 2 aligned divisor not 0", 4, {{4, 1}, {2, 0}}, 1, 2},
        {"mark not multiplied", 4, {{-100000, 0}, {2, 0}}, 1, -50000},
        {"lowest / -1 defined", 4, {{INT_MIN, 0}, {-1, 0}}, 0, INT_MIN},
        {"7 mod 2", 64, {{7, 0}, {2, 0}}, 0, 1},
        {"-7 mod 2 has the dividend's sign", 64, {{-7, 0}, {2, 0}}, 0, -1},
        {"7 mod 2 -> 1 dec", 64, {{7, 0}, {2, 0}}, 1, 0},
        {"mod by 0 leaves Y", 64, {{7, 0}, {0, 0}}, 0, 999},
        {"lowest mod -1 defined", 64, {{INT_MIN, 0}, {-1, 0}}, 0, 0},
        {"12 and 10", 5, {{12, 0}, {10, 0}}, 0, 8},
        {"and of one", 5, {{-5, 0}}, 0, -5},
        {"12 or 3", 6, {{12, 0}, {3, 0}}, 0, 15},
        {"1.4 = 1 at 0 dec", 59, {{14, 1}, {1, 0}}, 0, 1},
        {"1.4 = 1 at 1 dec", 59, {{14, 1}, {1, 0}}, 1, 0},
        {"move keeps the stored integer", 63, {{15, 1}}, 2, 15},
        {"root of 2.25 -> 1 dec", 69, {{225, 2}}, 1, 15},
        {"root of 2 -> 3 dec", 69, {{2, 0}}, 3, 1414},
        {"root of negative", 69, {{-4, 0}}, 0, INT_MIN},
        {"float 3.14 -> 2 dec", 77, {{High(3.14f), 0}, {Low(3.14f), 0}}, 2, 314},
        {"float -3.14 loses the sign", 77, {{High(-3.14f), 0}, {Low(-3.14f), 0}}, 2, 314},
        {"float 2.5 rounds at 0 dec", 77, {{High(2.5f), 0}, {Low(2.5f), 0}}, 0, 2},
        {"float 1.26 rounds to 1 dec", 77, {{High(1.26f), 0}, {Low(1.26f), 0}}, 1, 13},
        {"float with a mark", 77, {{-100000, 0}, {0, 0}}, 1, -100000},
        {"float NaN", 77, {{0x7fc0, 0}, {0, 0}}, 0, BRAK_WARTOSCI},
        {"float infinity", 77, {{0x7f80, 0}, {0, 0}}, 0, BRAK_WARTOSCI},
        {"float largest: 39 digits", 77, {{0x7f7f, 0}, {0xffff, 0}}, 3, BRAK_WARTOSCI},
        {"float past 32 bits", 77, {{High(3e9f), 0}, {Low(3e9f), 0}}, 0, BRAK_WARTOSCI},
    };
    for (const Case& c : cases) {
        // A new project for each case keeps one result from being taken for the next one's.
        Fixture f;
        EXPECT_EQ(f.Run(c.code, c.in, c.outDecimals), c.want) << c.what;
    }
}

// "A ? B" compares the stored integers: a point holding 1.5 (15) is above the constant 2. The
// floating one compares the numbers.
TEST(ScriptExecute, ComparisonsFillTheirThreeOutputs)
{
    Fixture f;
    f.Set(4, 15);
    // The outputs stand for greater, equal and less, in that order. Point 4 holds 15 at 1 decimal,
    // and 15 against 2 sets the first, although 1.5 is below 2.
    std::unique_ptr<TagProgFun> raw(Statement(9, {Point(4), Const(2)}, {Point(0), Point(1), Point(2)}));
    raw->Execute(f.Host());
    EXPECT_EQ(f.Get(0), 1);
    EXPECT_EQ(f.Get(1), 0);
    EXPECT_EQ(f.Get(2), 0);

    // Only the outputs that exist receive a result.
    f.Set(1, 999);
    // Equal inputs would put 1 into the second output. It is absent here, so point 1 must keep its
    // 999 while the first output gets 0.
    std::unique_ptr<TagProgFun> one(Statement(9, {Const(1), Const(1)}, {Point(0)}));
    one->Execute(f.Host());
    EXPECT_EQ(f.Get(0), 0);
    EXPECT_EQ(f.Get(1), 999);

    // The same numbers as in the first comparison, now compared as 1.5 and 2, so the result moves
    // from the first output to the third.
    std::unique_ptr<TagProgFun> real(
        Statement(60, {Literal(QStringLiteral("1.5")), Const(2)}, {Point(0), Point(1), Point(2)}));
    real->Execute(f.Host());
    EXPECT_EQ(f.Get(0), 0);
    EXPECT_EQ(f.Get(1), 0);
    EXPECT_EQ(f.Get(2), 1);
}

// A statement whose references are missing does nothing and goes on.
TEST(ScriptExecute, MissingReferencesDoNothing)
{
    Fixture f;
    f.Set(0, 999);
    for (int code : {1, 2, 3, 4, 5, 6, 9, 59, 60, 63, 64, 69, 77, 27, 28, 22, 23, 25}) {
        // The output is present and only the inputs are missing, so a handler that wrote a default
        // result would show in point 0.
        std::unique_ptr<TagProgFun> s(Statement(code, {}, {Point(0)}));
        EXPECT_EQ(s->Execute(f.Host()), ScriptCall::kGoOn) << code;
        EXPECT_EQ(f.Get(0), 999) << code;
    }
}

// Every function of the table runs: none is left to fail as not carried by this build.
TEST(ScriptExecute, EveryFunctionIsCarried)
{
    // Starts at 1 because code 0 is NOP, whose run is checked with the conditions below.
    for (int code = 1; code < ScriptFunctions::kFunctionCount; ++code)
        EXPECT_NE(ScriptFunctions::Find(code)->handler, nullptr) << code;
}

TEST(ScriptExecute, ConditionSkipsTheStatement)
{
    Fixture f;
    // The condition's point for all the cases below: each operator compares this 7 with v1 or v2.
    f.Set(4, 7);
    struct Case {
        // Operator 1 is "greater", 4 is "less" and 7 holds unconditionally; combine 1 joins both
        // by AND, 0 by OR. With {4, 1, 0, 5, 6}, 7 < 5 fails but 7 > 6 holds, so the statement
        // runs. The code 263 has 7 in its low byte, so cutting it to 8 bits would wrongly make it
        // unconditional.
        int op1, op2, combine;
        int32_t v1, v2;
        bool runs;
    } cases[] = {
        {1, 0, 0, 5, 0, true},  {1, 0, 0, 7, 0, false}, {0, 7, 0, 0, 0, false},   // no first operator
        {1, 4, 1, 5, 10, true}, {1, 4, 1, 5, 6, false}, {4, 1, 0, 5, 6, true},
        {7, 0, 0, 0, 0, true},  {263, 0, 0, 0, 0, false},   // not an operator: false, not "ALW"
    };
    for (const Case& c : cases) {
        // Function 8 returns kStop when it runs, so kGoOn here means that the condition skipped
        // it.
        std::unique_ptr<TagProgFun> end(WithCondition(Statement(8, {}, {}), 4, c.op1, c.v1, c.op2, c.v2, c.combine));
        EXPECT_EQ(end->Execute(f.Host()), c.runs ? ScriptCall::kStop : ScriptCall::kGoOn) << c.op1 << " " << c.op2;
        // Function 34 answers the other way round: a condition that holds goes on and one that
        // fails stops, so a false condition is not a plain skip here.
        std::unique_ptr<TagProgFun> loop(WithCondition(Statement(34, {}, {}), 4, c.op1, c.v1, c.op2, c.v2, c.combine));
        EXPECT_EQ(loop->Execute(f.Host()), c.runs ? ScriptCall::kGoOn : ScriptCall::kStop);
    }
    // NOP and codes outside the table do nothing.
    TagProgFun nop;
    nop.SetCode(0);
    EXPECT_EQ(nop.Execute(f.Host()), ScriptCall::kGoOn);
    // Its code is still -1, since no function was chosen.
    TagProgFun none;
    EXPECT_EQ(none.Execute(f.Host()), ScriptCall::kGoOn);
}

// "Pobierz [idx]" and "Ustaw [idx]" reach base + index only inside the base's own address class.
TEST(ScriptExecute, IndexedAccessStaysInTheAddressClass)
{
    Fixture f;
    // Base 1 plus index 2 gives this point, the only one a case may reach. Reads must bring its 42
    // to point 0 and writes must replace it with 7.
    f.Set(3, 42);
    f.UseText(0);
    f.UseText(1);
    f.UseText(2);
    f.texts[1] = QStringLiteral("zawór");
    struct Case {
        const char* what;
        Adres base;
        // Added to the base: 1 + 30 names a point beyond the five of the project, and 1 + INT_MAX
        // does not fit in 32 bits, so the sum must not be allowed to wrap into a usable address.
        int32_t index;
        bool reaches;
    } cases[] = {
        {"point 1 + 2", 1, 2, true},
        {"into the channels", 1, ADR_KANAL, false},
        {"below 0", 1, -5, false},
        {"a point that does not exist", 1, 30, false},
        {"past 32 bits", 1, INT_MAX, false},
    };
    for (const Case& c : cases) {
        f.Set(0, 999);
        std::unique_ptr<TagProgFun> get(Statement(27, {Point(c.base), Const(c.index)}, {Point(0)}));
        EXPECT_EQ(get->Execute(f.Host()), ScriptCall::kGoOn) << c.what;
        EXPECT_EQ(f.Get(0), c.reaches ? 42 : 999) << c.what;
        std::unique_ptr<TagProgFun> set(Statement(28, {Point(c.base), Const(c.index), Const(7)}, {}));
        EXPECT_EQ(set->Execute(f.Host()), ScriptCall::kGoOn) << c.what;
        EXPECT_EQ(f.Get(3), c.reaches ? 7 : 42) << c.what;
        // Undoes a write that reached the point, so the next case again reads 42.
        f.Set(3, 42);
    }
    // Texts: text point 0 + 1 into text point 2; a text base never reaches the groups.
    std::unique_ptr<TagProgFun> getText(Statement(27, {Point(ADR_TEKST), Const(1)}, {Point(ADR_TEKST + 2)}));
    getText->Execute(f.Host());
    EXPECT_EQ(f.texts[2], QStringLiteral("zawór"));
    std::unique_ptr<TagProgFun> setText(
        Statement(28, {Point(ADR_TEKST), Const(2), Literal(QStringLiteral("pompa"))}, {}));
    setText->Execute(f.Host());
    EXPECT_EQ(f.texts[2], QStringLiteral("pompa"));
    // The sum is exactly ADR_GRUPA, the nearest address of the group class, so an upper bound that
    // is off by one would let it through.
    std::unique_ptr<TagProgFun> outOfClass(
        Statement(28, {Point(ADR_TEKST), Const(ADR_GRUPA - ADR_TEKST), Literal(QStringLiteral("x"))}, {}));
    EXPECT_EQ(outOfClass->Execute(f.Host()), ScriptCall::kGoOn);
}

TEST(ScriptExecute, ScreenMessagesAndAccess)
{
    Fixture f;
    // The caption of the messages comes from this path without its folder and extension, as
    // checked below.
    f.path = QStringLiteral("/dane/Oczyszczalnia.v2p");
    std::unique_ptr<TagProgFun> screen(Statement(7, {Const(3)}, {}));
    screen->Execute(f.Host());
    EXPECT_EQ(f.refreshCountdown, 5);
    // Cleared so that a countdown started by the statement for screen -1 would show; the single
    // entry in screensOpened confirms that nothing was opened.
    f.refreshCountdown = 0;
    std::unique_ptr<TagProgFun> none(Statement(7, {Const(-1)}, {}));
    none->Execute(f.Host());
    EXPECT_EQ(f.screensOpened, QList<int>{3});
    EXPECT_EQ(f.refreshes, 1);
    EXPECT_EQ(f.refreshCountdown, 0);

    ScriptedPrompt prompt;
    std::unique_ptr<TagProgFun> message(Statement(22, {Literal(QStringLiteral("Pompa stoi"))}, {}));
    message->Execute(f.Host());
    // Both answers are queued after the plain message has run, and the question uses them in this
    // order: Yes stores 1 in point 0, No stores 0.
    prompt.Queue(Prompt::AnswerYes);
    prompt.Queue(Prompt::AnswerNo);
    std::unique_ptr<TagProgFun> question(Statement(23, {Literal(QStringLiteral("Włączyć?"))}, {Point(0)}));
    question->Execute(f.Host());
    EXPECT_EQ(f.Get(0), 1);
    question->Execute(f.Host());
    EXPECT_EQ(f.Get(0), 0);
    // One message and two runs of the same question. The assertion has to stop the test on a wrong
    // count, because the entries are indexed next.
    ASSERT_EQ(prompt.Requests().size(), 3u);
    EXPECT_EQ(prompt.Requests()[0].text, QStringLiteral("Pompa stoi"));
    EXPECT_EQ(prompt.Requests()[0].caption, QStringLiteral("Oczyszczalnia"));
    EXPECT_EQ(prompt.Requests()[0].style, unsigned(Prompt::Ok | Prompt::IconInformation));
    EXPECT_EQ(prompt.Requests()[1].style, unsigned(Prompt::YesNo | Prompt::IconQuestion));

    std::unique_ptr<TagProgFun> lock(Statement(37, {}, {}));
    lock->Execute(f.Host());
    EXPECT_EQ(f.logouts, 1);
}
