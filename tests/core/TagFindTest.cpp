/*
 * Checks how a search hit is turned into text, how it leads back to its place, and how a whole
 * search is numbered and sorted. A hit holds only numbers; names and jumps come from the finder
 * registered in PointFinders for the hit's kind, and these tests register small finders of their
 * own. PointSearch runs the finders, numbers their hits and returns sorted lines whose ids lead
 * back to the hits.
 */
#include "core/PointFinders.h"
#include "core/TagFind.h"
#include <gtest/gtest.h>
#include <tuple>
#include <vector>

namespace {

// Finders that name every place of their kind (null when the kind's name is null) and record goes.
struct TagFindNames {
    PointFinders finders;
    std::vector<std::tuple<int, int, int>> shown;

    void Name(int kind, const QString& name)
    {
        PointFinders::Finder f;
        f.kind = kind;
        f.placeName = [name](const TagFind&) { return name; };
        // Captures this, so the object has to stay where it is while its finders are in use; those
        // of a copy would still record into the original.
        f.goTo = [this](const TagFind& hit) { shown.emplace_back(hit.GetKind(), hit.GetPlace(), hit.GetSecond()); };
        finders.Register(f);
    }
};

TagFind MakeHit(int kind, int place, int second, int elementType = 0)
{
    TagFind hit;
    hit.Set(kind, 12, 0, place, second, 3);
    hit.SetElement(elementType, 0);
    return hit;
}

}   // namespace

TEST(TagFind, DescribeNamesThePlaceAndTheElementKind)
{
    TagFindNames names;
    names.Name(TagFind::Script, QStringLiteral("Start"));
    names.Name(TagFind::Screen, QStringLiteral("Kocioł"));
    names.Name(TagFind::Report, QStringLiteral("Dobowy %1"));
    struct Case {
        int kind;
        int type;
        int place;
        int second;
        const char* text;
    };
    // The report name contains %1 on purpose. If the text were built by chained QString::arg
    // calls, the second call would put the line number into the name, giving "Dobowy -1" and
    // leaving the real place for it unfilled. Position and line numbers may be negative and are
    // printed as they are.
    const Case cases[] = {
        {0, 0, 2, 14, "skrypt: Start, funkcja: 14"},
        {2, 0, 5, -1, "raport: Dobowy %1, linia: -1"},
        {1, 1, 10, 20, "plansza: Kocioł, linia( 10, 20)"},
        {1, 3, -5, 0, "plansza: Kocioł, tekst( -5, 0)"},
        {1, 5, 1, 2, "plansza: Kocioł, prostokąt( 1, 2)"},
        {1, 6, 1, 2, "plansza: Kocioł, akcja( 1, 2)"},
        {1, 7, 1, 2, "plansza: Kocioł, bitmapa( 1, 2)"},
        {1, 8, 1, 2, "plansza: Kocioł, trend( 1, 2)"},
        {1, 9, 1, 2, "plansza: Kocioł, wyświetlacz( 1, 2)"},
        {1, 10, 1, 2, "plansza: Kocioł, obiekt biblioteczny( 1, 2)"},
        {1, 11, 1, 2, "plansza: Kocioł, pole edycji( 1, 2)"},
        // Kinds of element that are not named add nothing.
        {1, 0, 1, 2, "plansza: Kocioł"},
        {1, 2, 1, 2, "plansza: Kocioł"},
        {1, 4, 1, 2, "plansza: Kocioł"},
        {1, 12, 1, 2, "plansza: Kocioł"},
    };
    for (const Case& c : cases) {
        QString text;
        MakeHit(c.kind, c.place, c.second, c.type).Describe(text, names.finders);
        EXPECT_EQ(text, QString::fromUtf8(c.text)) << c.kind << " " << c.type;
    }

    // The description is appended; an unknown kind replaces the whole text.
    QString text = QStringLiteral(">");
    MakeHit(0, 0, 1).Describe(text, names.finders);
    EXPECT_EQ(text, QStringLiteral(">skrypt: Start, funkcja: 1"));
    // Here the text before the hit is lost as well, unlike with a known kind, where ">" stays in
    // front.
    for (int kind : {3, -1}) {
        text = QStringLiteral("poprzedni");
        MakeHit(kind, 0, 1).Describe(text, names.finders);
        EXPECT_EQ(text, QStringLiteral(" ??? "));
    }
}

TEST(TagFind, APlaceThatIsGoneShowsQuestionMarks)
{
    TagFindNames names;
    // Null and empty names differ: a null one means the place is gone and shows the question
    // marks, an empty one is a real name and shows as nothing. A check with isEmpty() would mix
    // them up.
    names.Name(TagFind::Script, QString());      // the script no longer exists
    names.Name(TagFind::Report, QStringLiteral(""));   // exists, named with nothing
    // No finder of screens registered at all.
    struct Case {
        int kind;
        const char* text;
    };
    for (const Case& c : {Case{0, "skrypt:  ??? , funkcja: 4"}, Case{2, "raport: , linia: 4"},
                          Case{1, "plansza:  ??? , linia( 0, 4)"}}) {
        QString text;
        MakeHit(c.kind, 0, 4, 1).Describe(text, names.finders);
        EXPECT_EQ(text, QString::fromUtf8(c.text));
    }
}

TEST(TagFind, GoToGoesThroughTheFinderOfItsKind)
{
    TagFindNames names;
    names.Name(TagFind::Report, QStringLiteral("r"));
    MakeHit(TagFind::Report, 30, 2).GoTo(names.finders);
    MakeHit(TagFind::Script, 1, 1).GoTo(names.finders);   // no finder: nothing
    MakeHit(7, 1, 1).GoTo(names.finders);
    EXPECT_EQ(names.shown, (std::vector<std::tuple<int, int, int>>{{2, 30, 2}}));
}

TEST(PointSearch, NumbersHitsInFinderOrderSortsTheLinesAndForgetsTheLastSearch)
{
    PointFinders finders;
    // Hits per address: script places first (kinds run in order, whatever the registration).
    for (int kind : {TagFind::Screen, TagFind::Script}) {
        PointFinders::Finder f;
        f.kind = kind;
        // Address 5 gives two hits per kind and other addresses one, so the second search is
        // shorter than the first. The address is also stored as the second number, which shows
        // later which search a hit came from.
        f.find = [kind](Adres address, ElementList& hits) {
            const int count = address == 5 ? 2 : 1;
            for (int i = 0; i < count; ++i) {
                auto* hit = new TagFind;
                hit->Set(kind, address, 99, i, address, 0);
                hits.AddTail(hit);
            }
        };
        f.placeName = [kind](const TagFind& hit) {
            if (kind == TagFind::Screen)
                return QStringLiteral("Zbiornik");
            return hit.GetPlace() == 0 ? QStringLiteral("Łódź") : QStringLiteral("Lublin");
        };
        finders.Register(f);
    }

    PointSearch search;
    std::vector<PointSearch::Line> lines = search.Run(5, finders);
    ASSERT_EQ(lines.size(), 4u);
    // Numbers are given before sorting: scripts get 0 and 1, screens 2 and 3, and then "plansza"
    // sorts ahead of "skrypt". Equal lines stay in the order of their ids. Ł is a letter after L;
    // if both counted as the same, Łódź would come first, since ó would be compared with u.
    const std::vector<std::pair<QString, int>> expected{
        {QStringLiteral("plansza: Zbiornik"), 2},
        {QStringLiteral("plansza: Zbiornik"), 3},
        {QStringLiteral("skrypt: Lublin, funkcja: 5"), 1},
        {QStringLiteral("skrypt: Łódź, funkcja: 5"), 0},
    };
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].text, expected[i].first) << i;
        EXPECT_EQ(lines[i].id, expected[i].second) << i;
        ASSERT_NE(search.Find(lines[i].id), nullptr);
        EXPECT_EQ(search.Find(lines[i].id)->GetId(), lines[i].id);
    }
    EXPECT_EQ(search.Find(0)->GetKind(), TagFind::Script);
    EXPECT_EQ(search.Find(0)->GetPlace(), 0);
    EXPECT_EQ(search.Find(4), nullptr);

    lines = search.Run(8, finders);
    EXPECT_EQ(lines.size(), 2u);
    EXPECT_EQ(search.Hits().Count(), 2);
    // Numbering starts again at 0, so only ids 0 and 1 exist now, and an id kept from the first
    // search may name a different hit.
    EXPECT_EQ(search.Find(2), nullptr);
    EXPECT_EQ(search.Find(1)->GetSecond(), 8);
}
