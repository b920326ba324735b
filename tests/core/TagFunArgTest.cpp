/*
 * Checks a function argument that can be a constant, a point, a screen or a literal text, told
 * apart by its kind. The same value field is a number, an address or a screen number depending on
 * that kind, so the tests go through the kinds for reading, describing and writing. FunArgProject
 * supplies the points and texts that references lead to, and FunArgScreens the screen titles. The
 * record tests cover both layouts, with and without a text.
 */
#include "ByteFixture.h"
#include "core/TagFunArg.h"
#include "core/ui/BazaTestDocument.h"
#include "platform/FileError.h"
#include <gtest/gtest.h>

namespace {

// A project with a point of each sort a reference may name: an internal point with two decimals,
// a text point in use, the logged-in operator and a database item.
class FunArgProject : public BazaTestDocument {
public:
    static constexpr Adres kPoziom = 0;    // "poziom", format 2
    static constexpr Adres kLicznik = 1;   // "licznik", format 0
    static constexpr Adres kTekst = ADR_TEKST + 4;
    static constexpr Adres kOperator = ADR_SYS + 10;
    static constexpr Adres kTabela = ADR_BAZA + 7;

    FunArgProject()
    {
        Internal(kPoziom, "poziom", 2);
        Internal(kLicznik, "licznik", 0);
        db.SetPointCnt(2);
        texts.Use(4, QStringLiteral("komunikat"));
        // The 7 belongs to kTabela: address ADR_BAZA + 7 leads to this item, "Partie".
        databases.push_back({QStringLiteral("Produkcja"), 6, {{QStringLiteral("Partie"), 7, {}}}});
    }
    void Set(Adres point, int32_t value) { db.GetValues()[point] = value; }

    QString textValue = QStringLiteral("Pompa stoi");
    QString operatorName = QStringLiteral("Kowalski");

private:
    void Internal(Adres point, const char* name, int format)
    {
        PktRec* p = db.GetPoint(point);
        p->name = QString::fromUtf8(name);
        // A negative block makes the point internal, so no polled block is needed behind it.
        p->block = -1;
        p->format = int16_t(format);
    }
    QString TextPointValue(Adres address) const override { return address == kTekst ? textValue : QString(); }
    void SetTextPointValue(Adres address, const QString& text) override
    {
        if (address == kTekst)
            textValue = text;
    }
    QString OperatorName() const override { return operatorName; }
};

// Takes the kind first, while Set wants decimals, value and kind in that order. All three are
// int32_t, so the compiler would not notice a swap.
TagFunArg Arg(int32_t kind, int32_t value, int32_t decimals = 0, const QString& text = QString())
{
    TagFunArg arg;
    arg.Set(decimals, value, kind, text);
    return arg;
}

// The screens' titles while a test lives.
struct FunArgScreens {
    // The namer is shared by all references, so the earlier one is kept here and put back by the
    // destructor, even when a failed ASSERT leaves the test early.
    TagFunArg::ScreenNamer previous = TagFunArg::SetScreenNamer([](int n) {
        return n == 3 ? QStringLiteral("Kotłownia") : QString();
    });
    ~FunArgScreens() { TagFunArg::SetScreenNamer(previous); }
};

}   // namespace

TEST(TagFunArgTest, NewReferenceIsAPointWithoutAddress)
{
    const TagFunArg arg;
    // Start at 9 so that an output Get fails to fill is noticed.
    int32_t decimals = 9, value = 9, kind = 9;
    QString text = QStringLiteral("x");
    arg.Get(decimals, value, kind, text);
    EXPECT_EQ(decimals, 0);
    EXPECT_EQ(value, -1);
    EXPECT_EQ(kind, ARG_PUNKT);
    EXPECT_TRUE(text.isEmpty());
    EXPECT_EQ(TagFunArg(arg).GetId(), -1);
}

TEST(TagFunArgTest, RecordOfVersion1IsWrittenByteForByteAndReadBack)
{
    TagFunArg arg = Arg(ARG_TEKST, -1, 0, QStringLiteral("Zawór źródła"));
    arg.SetId(2);
    // The order is decimals, id, kind, value, version, text. The version comes after the other
    // numbers, so a reader learns only there whether a text line follows.
    const QByteArray expected = ByteFixture().i32(0).i32(2).i32(ARG_TEKST).i32(-1).i32(1).line(QStringLiteral("Zawór źródła")).bytes;
    EXPECT_EQ(WriteWith([&](Archive& ar) { EXPECT_EQ(arg.Save(ar), 1); }), expected);

    TagFunArg back;
    bool atEnd = false;
    EXPECT_EQ(ReadFrom(expected, [&](Archive& ar) { return back.Load(ar); }, &atEnd), 1);
    EXPECT_TRUE(atEnd);
    EXPECT_EQ(back, arg);
}

TEST(TagFunArgTest, RecordOfVersion0HasNoTextAndIsWrittenAsVersion1)
{
    const QByteArray v0 = ByteFixture().i32(2).i32(1).i32(ARG_STALA).i32(125).i32(0).bytes;
    // Starts with a text because a version 0 record brings none: Load has to clear the old one and
    // not leave "stary" beside the new numbers.
    TagFunArg arg = Arg(ARG_TEKST, 5, 0, QStringLiteral("stary"));
    bool atEnd = false;
    EXPECT_EQ(ReadFrom(v0, [&](Archive& ar) { return arg.Load(ar); }, &atEnd), 1);
    EXPECT_TRUE(atEnd);
    EXPECT_EQ(arg.GetKind(), ARG_STALA);
    EXPECT_EQ(arg.GetValueField(), 125);
    EXPECT_EQ(arg.GetDecimalsField(), 2);
    EXPECT_EQ(arg.GetId(), 1);
    EXPECT_TRUE(arg.GetTextField().isEmpty());
    EXPECT_EQ(WriteWith([&](Archive& ar) { arg.Save(ar); }),
              ByteFixture().i32(2).i32(1).i32(ARG_STALA).i32(125).i32(1).line(QString()).bytes);
}

TEST(TagFunArgTest, ShortRecordThrowsAndKeepsTheReference)
{
    const TagFunArg before = Arg(ARG_STALA, 77, 1);
    // The first record ends before the value. The second has all its numbers, but version 1
    // promises a text line that never comes. Its decimals of 2 differ from the 1 in the reference,
    // so a Load that stored fields while reading would be caught.
    for (const QByteArray& bytes : {ByteFixture().i32(2).i32(1).i32(0).bytes,
                                    ByteFixture().i32(2).i32(1).i32(0).i32(5).i32(1).bytes}) {
        TagFunArg arg = before;
        EXPECT_THROW(ReadFrom(bytes, [&](Archive& ar) { return arg.Load(ar); }), FileError);
        EXPECT_EQ(arg, before);
    }
}

TEST(TagFunArgTest, AWrittenTextComesBackAsItWasWritten)
{
    // A text line cannot carry a line feed: what is written is what a reader gets back.
    TagFunArg arg = Arg(ARG_TEKST, -1, 0, QStringLiteral("góra\r\ndół"));
    const QByteArray bytes = WriteWith([&](Archive& ar) { arg.Save(ar); });
    TagFunArg back;
    ReadFrom(bytes, [&](Archive& ar) { return back.Load(ar); });
    EXPECT_EQ(back.GetTextField(), QStringLiteral("góra"));
    // Equal bytes show that the text was already cut when it was first written. Had the second
    // line gone into the file, it would be taken for the start of whatever comes next.
    EXPECT_EQ(WriteWith([&](Archive& ar) { back.Save(ar); }), bytes);
}

TEST(TagFunArgTest, KindNames)
{
    EXPECT_EQ(TagFunArg::GetKindCount(), 5);
    const QStringList expected{QStringLiteral("stała"), QStringLiteral("punkt"), QStringLiteral("?????"),
                               QStringLiteral("plansza"), QStringLiteral("tekst")};
    for (int kind = 0; kind < 5; ++kind) {
        QString name = QStringLiteral("x");
        TagFunArg::GetKindName(kind, name);
        EXPECT_EQ(name, expected[kind]);
    }
    for (int kind : {-1, 5, 100}) {
        QString name = QStringLiteral("x");
        TagFunArg::GetKindName(kind, name);
        EXPECT_TRUE(name.isEmpty()) << kind;
    }
}

TEST(TagFunArgTest, ValueDecimalsTextAndDescriptionOfEachKind)
{
    FunArgProject project;
    project.Set(FunArgProject::kPoziom, 1234);
    project.Set(FunArgProject::kLicznik, -17);
    FunArgScreens screens;
    // A marker that tells a text left alone from one that was emptied: GetText leaves it for a
    // point without address and for an unknown kind, but empties it for an unused text address.
    const QString kept = QStringLiteral("(bez zmian)");
    struct Case {
        const char* name;
        TagFunArg arg;
        int32_t value;
        int32_t decimals;
        QString text;
        QString description;
    };
    const std::vector<Case> cases = {
        {"constant 1.25", Arg(ARG_STALA, 125, 2), 125, 2, "125", "1.25"},
        {"negative constant", Arg(ARG_STALA, -7, 0), -7, 0, "-7", "-7"},
        {"constant without value", Arg(ARG_STALA, BRAK_WARTOSCI, 1), BRAK_WARTOSCI, 1, "-100000", "??.?"},
        {"constant of 5 decimals", Arg(ARG_STALA, 125, 5), 125, 5, "125", "125"},
        {"point without address", Arg(ARG_PUNKT, -1), BRAK_WARTOSCI, BRAK_WARTOSCI, kept, ""},
        {"point", Arg(ARG_PUNKT, FunArgProject::kPoziom), 1234, 2, "1234", "poziom"},
        {"point of format 0", Arg(ARG_PUNKT, FunArgProject::kLicznik), -17, 0, "-17", "licznik"},
        {"text point", Arg(ARG_PUNKT, FunArgProject::kTekst), BRAK_WARTOSCI, 0, "Pompa stoi", "komunikat"},
        {"operator", Arg(ARG_PUNKT, FunArgProject::kOperator), BRAK_WARTOSCI, 0, "Kowalski", "operator"},
        {"database item", Arg(ARG_PUNKT, FunArgProject::kTabela), FunArgProject::kTabela, 0, "Partie", "Partie"},
        {"text address past the text points", Arg(ARG_PUNKT, ADR_TEKST + 500), BRAK_WARTOSCI, 0, "", ""},
        {"kind 2", Arg(ARG_BRAK, 12), BRAK_WARTOSCI, 0, "???", "?????"},
        {"screen", Arg(ARG_PLANSZA, 3), 3, 0, "???", "Kotłownia"},
        {"screen no screen has", Arg(ARG_PLANSZA, 9), 9, 0, "???", ""},
        {"literal", Arg(ARG_TEKST, -1, 0, QStringLiteral("Stop")), BRAK_WARTOSCI, 0, "Stop", "Stop"},
        {"unknown kind", Arg(7, 12, 1, QStringLiteral("Stop")), BRAK_WARTOSCI, 0, kept, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.arg.GetValue(&project), c.value);
        EXPECT_EQ(c.arg.GetDecimals(&project), c.decimals);
        QString text = kept;
        c.arg.GetText(&project, text);
        EXPECT_EQ(text, c.text);
        QString description = QStringLiteral("X: ");
        c.arg.Describe(description, &project);
        EXPECT_EQ(description, QStringLiteral("X: ") + c.description);
    }
}

TEST(TagFunArgTest, WithoutAProjectAPointHasNoValue)
{
    const TagFunArg point = Arg(ARG_PUNKT, FunArgProject::kPoziom);
    EXPECT_EQ(point.GetValue(nullptr), BRAK_WARTOSCI);
    QString text;
    point.GetText(nullptr, text);
    // The text is the number that stands for a missing value, so a caller without a project gets
    // "-100000" and not an empty text.
    EXPECT_EQ(text, QStringLiteral("-100000"));
    QString description;
    point.Describe(description, nullptr);
    EXPECT_TRUE(description.isEmpty());
    EXPECT_EQ(Arg(ARG_STALA, 4).GetValue(nullptr), 4);
}

TEST(TagFunArgTest, OnlyAPointReferenceWritesValuesAndTexts)
{
    FunArgProject project;
    Arg(ARG_PUNKT, FunArgProject::kPoziom).SetPointValue(&project, 55);
    EXPECT_EQ(project.db.GetValues()[FunArgProject::kPoziom], 55);
    // Past the points in use, no address, other kinds: nothing is written.
    Arg(ARG_PUNKT, 5).SetPointValue(&project, 66);
    Arg(ARG_PUNKT, -1).SetPointValue(&project, 66);
    // The value field holds 1, a valid address in use, so only the kind keeps these two calls from
    // writing to that point.
    Arg(ARG_STALA, FunArgProject::kLicznik).SetPointValue(&project, 66);
    Arg(ARG_PLANSZA, FunArgProject::kLicznik).SetPointValue(&project, 66);
    EXPECT_EQ(project.db.GetValues()[FunArgProject::kLicznik], BRAK_WARTOSCI);
    EXPECT_EQ(project.db.GetValues()[5], BRAK_WARTOSCI);

    Arg(ARG_PUNKT, FunArgProject::kTekst).SetPointText(&project, QStringLiteral("Awaria"));
    EXPECT_EQ(project.textValue, QStringLiteral("Awaria"));
    Arg(ARG_TEKST, FunArgProject::kTekst).SetPointText(&project, QStringLiteral("x"));
    // A text sent to a numeric point is dropped and not converted: the value stays 55 and does not
    // become 12.
    Arg(ARG_PUNKT, FunArgProject::kPoziom).SetPointText(&project, QStringLiteral("12"));
    EXPECT_EQ(project.textValue, QStringLiteral("Awaria"));
    EXPECT_EQ(project.db.GetValues()[FunArgProject::kPoziom], 55);
}

TEST(TagFunArgTest, RefersToOnlyAPointOfThatAddress)
{
    EXPECT_EQ(Arg(ARG_PUNKT, 4).RefersTo(4), 1);
    EXPECT_EQ(Arg(ARG_PUNKT, 4).RefersTo(5), 0);
    // The number matches, but here it is a constant and not an address.
    EXPECT_EQ(Arg(ARG_STALA, 4).RefersTo(4), 0);
    EXPECT_EQ(Arg(ARG_PLANSZA, 4).RefersTo(4), 0);
}

TEST(TagFunArgTest, CopiesCarryEveryField)
{
    TagFunArg source = Arg(ARG_TEKST, 8, 2, QStringLiteral("napis"));
    source.SetId(3);
    const TagFunArg copied(source);
    EXPECT_EQ(copied, source);
    TagFunArg other;
    other.CopyFrom(source);
    EXPECT_EQ(other, source);
    std::unique_ptr<Tav_Element> clone = source.Clone();
    // Clone returns the base type, so the real type is checked first; the static_cast below would
    // be undefined on anything else.
    ASSERT_NE(dynamic_cast<TagFunArg*>(clone.get()), nullptr);
    EXPECT_EQ(*static_cast<TagFunArg*>(clone.get()), source);
}
