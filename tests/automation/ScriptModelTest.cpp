/*
 * Checks scripts and their statements as data, without running them. Statements get their
 * references from the chosen function, describe themselves as the editor's row, and go through an
 * archive and back. The record tests build bytes by hand with ByteFixture, load them, inspect the
 * fields and compare what Save writes, so the order of the fields is fixed by these tests. A
 * script holds a list of statements, which the search for a point and the copying go through.
 */
#include "ByteFixture.h"
#include "ScriptTestProject.h"
#include "automation/TagProg.h"
#include "automation/TagProgFun.h"
#include "core/TagFind.h"
#include "platform/FileError.h"
#include <gtest/gtest.h>

namespace {

// The subtraction of the editor's example: wynik = a - 2 when a > 5.
TagProgFun* Subtraction(ScriptProject& p)
{
    // The names must be set in the project because Describe looks them up there; the statement
    // itself holds only the addresses 0 and 1.
    p.Name(0, QStringLiteral("wynik"));
    p.Name(1, QStringLiteral("a"));
    return WithCondition(Statement(2, {Point(1), Const(2)}, {Point(0)}), 1, 1, 5);
}

// Appends one argument record: five integers, then a text line unless the version is 0. The bytes
// must follow the order that Load reads, or each later field shifts.
ByteFixture& Arg(ByteFixture& f, int decimals, int id, int kind, int value, int version, const char* text = nullptr)
{
    f.i32(decimals).i32(id).i32(kind).i32(value).i32(version);
    if (version != 0)
        f.line(QString::fromUtf8(text));
    return f;
}

}   // namespace

TEST(TagProgFun, ChoosingAFunctionMakesItsReferences)
{
    // Before a function is chosen the code is -1 and there is no input list at all, not an empty
    // one.
    TagProgFun s;
    EXPECT_EQ(s.GetCode(), -1);
    EXPECT_EQ(s.Inputs(), nullptr);
    s.SetCode(9);   // "A ? B"
    ASSERT_EQ(s.InputCount(), 2);
    ASSERT_EQ(s.OutputCount(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(s.Output(i)->GetId(), i);
        EXPECT_EQ(s.Output(i)->GetKind(), ARG_PUNKT);
        // A new output names no point yet, which is held as -1 since 0 is a valid address.
        EXPECT_EQ(s.Output(i)->GetValueField(), -1);
    }
    EXPECT_EQ(s.Input(1)->GetId(), 1);
    EXPECT_FALSE(s.IsVariadic());

    // Set first so that the next SetCode has something to clear: the flag belongs to the old
    // function and must not carry over to the new one.
    s.SetVariableOutputs(1);
    s.SetCode(24);   // "Połącz teksty": variadic, flag cleared
    EXPECT_TRUE(s.IsVariadic());
    EXPECT_EQ(s.GetVariableOutputs(), 0);
    EXPECT_EQ(s.InputCount(), 1);
    s.SetCode(79);   // unknown: nothing changes
    EXPECT_EQ(s.GetCode(), 24);
    EXPECT_EQ(s.InputCount(), 1);
}

TEST(TagProgFun, RescaleAndNumberWords)
{
    // Digits are dropped towards zero: -19 from 1 to 0 decimals gives -1. The marks -100000 and
    // -200000 pass unchanged. 2147483647 times 10 is 21474836470, which is five times 2^32 less
    // 10, so it wraps to -10.
    struct Case {
        int32_t v;
        int from, to;
        int32_t want;
    } cases[] = {
        {-100000, 0, 2, -100000}, {-200000, 0, 1, -200000}, {7, 0, 3, 7000}, {-19, 1, 0, -1}, {125, 2, 1, 12},
        {-125, 2, 1, -12}, {5, 5, 1, 50}, {5, -2, 1, 50},   // a count of 5, or a negative one, is 0
        {7, 2, 2, 7}, {2147483647, 0, 1, -10},               // wraps in 32 bits
    };
    for (const Case& c : cases)
        EXPECT_EQ(TagProgFun::Rescale(c.v, c.from, c.to), c.want) << c.v << " " << c.from << "->" << c.to;

    // Words exist for 1 to 999 only; 0, 1000 and negative numbers add nothing.
    struct Words {
        int n;
        const char* text;
    } words[] = {
        {215, "dwieście piętnaście "}, {40, "czterdzieści "}, {1000, ""}, {0, ""}, {-5, ""},
        {999, "dziewięćset dziewięćdziesiąt dziewięć "}, {110, "sto dziesięć "}, {7, "siedem "},
        {301, "trzysta jeden "}, {62, "sześćdziesiąt dwa "},
    };
    for (const Words& w : words) {
        // The leading mark shows that the words are added to the text and do not replace it.
        QString text = QStringLiteral(">");
        TagProgFun::SpellNumber(text, w.n);
        EXPECT_EQ(text, QStringLiteral(">") + QString::fromUtf8(w.text)) << w.n;
    }
}

TEST(TagProgFun, DescribeGivesTheEditorsRowAlsoAfterSaveAndReopen)
{
    ScriptProject p;
    std::unique_ptr<TagProgFun> s(Subtraction(p));
    QString text;
    s->Describe(text, &p.Host());
    EXPECT_EQ(text, QStringLiteral("Y = A - B [IF: a>5] ... (Y : wynik )(A : a, B : 2 )"));

    // Saving and loading must keep everything that the row shows: the function, the condition and
    // both kinds of references. Comparing the two rows checks them together.
    const QByteArray bytes = WriteWith([&](Archive& ar) { s->Save(ar); });
    TagProgFun back;
    ReadFrom(bytes, [&](Archive& ar) { return back.Load(ar); });
    QString again;
    back.Describe(again, &p.Host());
    EXPECT_EQ(again, text);

    // Both operators, AND and OR; operator 1 alone has no joining word; a one-decimal point.
    p.db.GetPoint(1)->format = 1;
    // The limits 5 and 10 print as 0.5 and 1.0 because the condition's point now has 1 decimal.
    // With op2 at 0 the joining word is left out even when combine is 1.
    struct Case {
        int op1, op2, combine;
        const char* want;
    } cases[] = {
        {1, 4, 1, "Y = A - B [IF: a>0.5 AND <1.0] ... "},
        {2, 6, 0, "Y = A - B [IF: a>=0.5 OR !=1.0] ... "},
        {5, 0, 1, "Y = A - B [IF: a=0.5] ... "},
    };
    for (const Case& c : cases) {
        TagProgFun bare;
        bare.SetCondition(1, c.op1, c.op2, c.combine, 5, 10);
        bare.SetCode(2);
        // SetCode made the references, so the lists can be emptied only after it. The row then
        // ends right after the dots, leaving just the function and the condition to compare.
        bare.Inputs()->Clear();
        bare.Outputs()->Clear();
        QString row;
        bare.Describe(row, &p.Host());
        EXPECT_EQ(row, QString::fromUtf8(c.want));
    }
}

TEST(TagProgFun, LabelsNumberVariadicInputsAndNameTheCalledScript)
{
    ScriptProject p;
    TagProg named;
    named.SetName(QStringLiteral("Pompy"));
    p.scripts.AddScript(named);

    // Three inputs although the function starts with fewer: 225 with 2 decimals prints as 2.25,
    // and a point without a name of its own in this test prints as p2.
    std::unique_ptr<TagProgFun> sum(Statement(1, {Const(15, 1), Const(225, 2), Point(2)}, {Point(0)}));
    QString text;
    EXPECT_EQ(sum->GetInputLabel(1, text, &p.Host()), 1);
    EXPECT_EQ(text, QStringLiteral("X2 : 2.25"));
    EXPECT_EQ(sum->GetInputLabel(2, text, &p.Host()), 1);
    EXPECT_EQ(text, QStringLiteral("X3 : p2"));
    EXPECT_EQ(sum->GetInputLabel(3, text, &p.Host()), 0);
    EXPECT_EQ(sum->GetOutputLabel(0, text, &p.Host()), 1);
    EXPECT_EQ(text, QStringLiteral("Y : p0"));

    // The constant is the index of the script to call; 0 is the one added above.
    std::unique_ptr<TagProgFun> run(Statement(25, {Const(0)}, {}));
    EXPECT_EQ(run->GetInputLabel(0, text, &p.Host()), 1);
    EXPECT_EQ(text, QStringLiteral("Skrypt : Pompy"));
    // There is no script 4, so the label keeps its prefix and the name stays empty instead of the
    // call failing.
    run->Input(0)->Set(0, 4, ARG_STALA, QString());
    run->GetInputLabel(0, text, &p.Host());
    EXPECT_EQ(text, QStringLiteral("Skrypt : "));

    // A statement read with more outputs than its function labels: an empty label, no description.
    std::unique_ptr<TagProgFun> move(Statement(63, {Const(1)}, {Point(0), Point(1)}));
    // The result is still 1, because the output exists; only an index past the last reference
    // gives 0.
    EXPECT_EQ(move->GetOutputLabel(1, text, &p.Host()), 1);
    EXPECT_EQ(text, QString());
    TagProgFun unknown;
    EXPECT_EQ(unknown.GetInputLabel(0, text, &p.Host()), 0);
}

TEST(TagProgFun, FindsEveryArgumentThatRefersToThePoint)
{
    TagProg script;
    // Gives two hits, the input and the output, since both name point 3. The constant 3 is a
    // number and must not be counted.
    script.AddStatement(Statement(2, {Point(3), Const(3)}, {Point(3)}));
    script.AddStatement(Statement(63, {Point(1)}, {Point(2)}));
    script.AddStatement(Statement(1, {Point(3)}, {Point(0)}));
    ElementList hits;
    script.FindPointRefs(&hits, 3, 7);
    ASSERT_EQ(hits.Count(), 3);
    // The statement index of each hit in order: two in the first statement, none in the second,
    // one in the third.
    const int seconds[] = {0, 0, 2};
    int i = 0;
    for (Tav_Element* item : hits) {
        auto* hit = static_cast<TagFind*>(item);
        EXPECT_EQ(hit->GetKind(), 0);
        EXPECT_EQ(hit->GetPlace(), 7);
        EXPECT_EQ(hit->GetSecond(), seconds[i++]);
    }
}

// The statement record packed by hand: a condition, one input of version 0 (no text line) and one
// of version 1, one output; written back always with version 1.
TEST(TagProgFun, RecordReadsAVersionZeroArgument)
{
    ByteFixture f;
    // The third integer is the list number, the fourth the condition's point, the fifth the first
    // operator and the eighth its limit.
    f.i32(0).i32(0).i32(3).i32(1).i32(1).i32(0).i32(0).i32(5).i32(0).i32(2);   // flags .. code 2
    f.i32(2);
    Arg(f, 1, 0, ARG_PUNKT, 1, 0);
    Arg(f, 2, 1, ARG_STALA, 150, 1, "stała");
    f.i32(1);
    Arg(f, 0, 0, ARG_PUNKT, 0, 1, "");
    f.i32(0);
    TagProgFun s;
    bool atEnd = false;
    // Reaching the end matters as much as the result: a field read too few or too many would leave
    // bytes over or run out of them.
    EXPECT_EQ(ReadFrom(f.bytes, [&](Archive& ar) { return s.Load(ar); }, &atEnd), 1);
    EXPECT_TRUE(atEnd);
    EXPECT_EQ(s.GetCode(), 2);
    EXPECT_EQ(s.GetListNumber(), 3);
    Adres point;
    int op1, op2, combine;
    int32_t v1, v2;
    s.GetCondition(point, op1, op2, combine, v1, v2);
    EXPECT_EQ(point, 1);
    EXPECT_EQ(op1, 1);
    EXPECT_EQ(v1, 5);
    ASSERT_EQ(s.InputCount(), 2);
    EXPECT_EQ(s.Input(0)->GetTextField(), QString());
    EXPECT_EQ(s.Input(1)->GetValueField(), 150);
    EXPECT_EQ(s.Input(1)->GetTextField(), QStringLiteral("stała"));

    ByteFixture again;
    again.i32(0).i32(0).i32(3).i32(1).i32(1).i32(0).i32(0).i32(5).i32(0).i32(2).i32(2);
    // The only difference from the bytes read: version 0 has become 1, followed by an empty text
    // line.
    Arg(again, 1, 0, ARG_PUNKT, 1, 1, "");
    Arg(again, 2, 1, ARG_STALA, 150, 1, "stała");
    again.i32(1);
    Arg(again, 0, 0, ARG_PUNKT, 0, 1, "");
    again.i32(0);
    EXPECT_EQ(WriteWith([&](Archive& ar) { s.Save(ar); }), again.bytes);

    // Cut short inside the second input: FileError.
    TagProgFun cut;
    // Ten integers and the input count take 44 bytes and the version 0 input 20 more, so byte 70
    // falls inside the second integer of the second input.
    EXPECT_THROW(ReadFrom(f.bytes.left(70), [&](Archive& ar) { return cut.Load(ar); }), FileError);
}

TEST(TagProg, RecordAndCopies)
{
    ByteFixture f;
    // The name line, the cyclic flag, the period and the number of statements.
    f.line(QStringLiteral("Pompy")).i32(1).i32(5).i32(1);
    f.i32(0).i32(0).i32(0).i32(-1).i32(0).i32(0).i32(0).i32(0).i32(0).i32(8).i32(0).i32(0).i32(0);   // "Koniec skryptu"
    // Closes the script's record; the 0 at the end of the line above belongs to the statement.
    f.i32(0);
    TagProg script;
    bool atEnd = false;
    EXPECT_EQ(ReadFrom(f.bytes, [&](Archive& ar) { return script.Load(ar); }, &atEnd), 1);
    EXPECT_TRUE(atEnd);
    EXPECT_EQ(script.Name(), QStringLiteral("Pompy"));
    int cyclic, period;
    script.GetParams(cyclic, period);
    EXPECT_EQ(cyclic, 1);
    EXPECT_EQ(period, 5);
    ASSERT_EQ(script.StatementCount(), 1);
    // Saving gives back the very same bytes, as the statement has no version 0 argument to
    // upgrade.
    EXPECT_EQ(WriteWith([&](Archive& ar) { script.Save(ar); }), f.bytes);

    // A copy is deep: changing it leaves the original alone; Assign of a script without
    // statements drops the list.
    TagProg copy(script);
    // Changes a statement inside the copy: if both scripts shared their list, the original would
    // lose its code 8 as well.
    static_cast<TagProgFun*>(copy.Statements()->Head())->SetCode(0);
    EXPECT_EQ(static_cast<TagProgFun*>(script.Statements()->Head())->GetCode(), 8);
    copy.Assign(TagProg());
    EXPECT_EQ(copy.Statements(), nullptr);
    EXPECT_EQ(copy.Name(), QString());
}
