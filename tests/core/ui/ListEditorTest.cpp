/*
 * Checks how a ListEditor numbers, adds, changes, deletes and picks items, and that its rows keep
 * step with the list behind it. Each test builds a rig that fills a list and sets up the editor,
 * calls Open, then drives the editor and compares ids, texts and rows. Item edits are answered
 * from the static queue of ListTestItem and questions from a ScriptedPrompt, so an answer has to
 * be queued before the call that consumes it. That queue is shared between tests, which is why the
 * rig also holds a scope object that empties it.
 */
#include "core/ui/ListEditor.h"
#include "ListTestItem.h"
#include "ScriptedPrompt.h"
#include <gtest/gtest.h>
#include <limits>

namespace {

const QString kDeleteQuestion = QStringLiteral("Wskazany element będzie wykasowany. Kasować");

// An editor over the list, opened, with a factory of test items.
struct ListEditorRig {
    // First member, so it is built before the others and destroyed after them: answers left by an
    // earlier test are gone before the list is filled.
    ListTestItemScope scope;
    ElementList list;
    ListTestItem factory;
    // Last member, so it is destroyed before the list and the factory whose addresses it was
    // given.
    ListEditor editor;

    // Open is not called here: each test calls it, after any further setup such as SetSelectMode
    // or another factory.
    explicit ListEditorRig(const std::vector<int>& ids, int firstId = 0, int nextId = 0)
    {
        ListTestItem::Fill(list, ids);
        editor.SetList(&list);
        editor.SetFactory(&factory);
        editor.SetFirstId(firstId);
        editor.SetNextId(nextId);
    }
};

}   // namespace

TEST(ListEditor, OpeningNumbersOnlyItemsBelowTheFirstIdAndNeverGivesAnIdTwice)
{
    // Highest id a 32-bit number holds; the last case uses it to leave no id to give.
    constexpr int kMax = std::numeric_limits<int32_t>::max();
    struct Case {
        const char* what;
        std::vector<int> ids;
        int firstId;
        int nextId;
        // The ids expected after Open, in list order, and below them the expected GetNextId.
        std::vector<int> after;
        int next;
    };
    // In the case {3, 160, -1} with first id 150 the highest id is 160, so numbering goes on from
    // 161: 3 lies below 150 and becomes 161, 160 stays, -1 becomes 162, and 163 is next. With
    // {200, -1} and a counter of 500 the new item takes 500, not 201.
    const Case cases[] = {
        {"ids kept, next above the highest", {5, 3, 9}, 0, 0, {5, 3, 9}, 10},
        {"a new item does not take an id further down", {-1, 0}, 0, 0, {1, 0}, 2},
        {"new items from the section's counter", {-1, -1}, 0, 7, {7, 8}, 9},
        {"a counter above every id is kept", {200, -1}, 150, 500, {200, 500}, 501},
        {"fields: an empty list starts at the first id", {}, 150, 0, {}, 150},
        {"items below the first id are numbered from it", {3, 160, -1}, 150, 0, {161, 160, 162}, 163},
        {"a counter below the first id starts at it", {-1}, 50, 12, {50}, 51},
        {"the last id taken: nothing left to give", {kMax, -1}, 0, 0, {kMax, -1}, kMax},
    };
    for (const Case& c : cases) {
        ListEditorRig rig(c.ids, c.firstId, c.nextId);
        ASSERT_TRUE(rig.editor.Open()) << c.what;
        EXPECT_EQ(ListTestItem::Ids(rig.list), c.after) << c.what;
        EXPECT_EQ(rig.editor.GetNextId(), c.next) << c.what;
        ASSERT_EQ(rig.editor.Rows().size(), c.after.size()) << c.what;
        for (size_t i = 0; i < c.after.size(); ++i)
            EXPECT_EQ(rig.editor.Rows()[i].id, c.after[i]) << c.what;
    }

    // An editor that was given no list refuses to open.
    ListEditor withoutList;
    EXPECT_FALSE(withoutList.Open());
}

TEST(ListEditor, RowsShowDescriptionsInListOrder)
{
    // The ids are out of numerical order, so rows sorted by id would fail the checks below.
    ListEditorRig rig({4, 2});
    ASSERT_TRUE(rig.editor.Open());
    ASSERT_EQ(rig.editor.Rows().size(), 2u);
    EXPECT_EQ(rig.editor.Rows()[0].text, QStringLiteral("e4"));
    EXPECT_EQ(rig.editor.Rows()[1].text, QStringLiteral("e2"));
    EXPECT_FALSE(rig.editor.Changed());
}

TEST(ListEditor, AddKeepsOnlyConfirmedItemsAndNumbersThemOnwards)
{
    ListEditorRig rig({5, 3, 9});
    ASSERT_TRUE(rig.editor.Open());
    // Taken after the rig is built, so it already counts the three items and the factory. The
    // counter is never reset, hence the comparison with a start value instead of a fixed number.
    const int alive = ListTestItem::Alive();

    // Refused: the new item is destroyed and no id is used up.
    ListTestItem::Answers().push_back(RenameTo(QStringLiteral("odrzucony"), 0));
    EXPECT_EQ(rig.editor.Add(), -1);
    EXPECT_EQ(ListTestItem::Alive(), alive);
    EXPECT_EQ(rig.list.Count(), 3);
    EXPECT_EQ(rig.editor.GetNextId(), 10);
    EXPECT_FALSE(rig.editor.Changed());

    // Both answers are queued at once; each Add takes one from the front, so the order here is the
    // order of the new items.
    ListTestItem::Answers().push_back(RenameTo(QStringLiteral("Pompa")));
    ListTestItem::Answers().push_back(RenameTo(QStringLiteral("Zawór")));
    EXPECT_EQ(rig.editor.Add(), 3);
    EXPECT_EQ(rig.editor.Add(), 4);
    // The ids go on with 10 and 11, although an item was refused in between: the highest id at
    // opening was 9.
    EXPECT_EQ(ListTestItem::Ids(rig.list), (std::vector<int>{5, 3, 9, 10, 11}));
    EXPECT_EQ(ListTestItem::Texts(rig.list).mid(3), (QStringList{"Pompa", QStringLiteral("Zawór")}));
    EXPECT_EQ(rig.editor.Rows()[4].text, QStringLiteral("Zawór"));
    EXPECT_EQ(rig.editor.Rows()[4].id, 11);
    EXPECT_EQ(rig.editor.GetNextId(), 12);
    EXPECT_TRUE(rig.editor.Changed());
}

TEST(ListEditor, AddNeedsAFactoryThatMakesItems)
{
    ListEditorRig rig({1});
    // Without a factory the editor still opens; only adding is off.
    rig.editor.SetFactory(nullptr);
    ASSERT_TRUE(rig.editor.Open());
    EXPECT_FALSE(rig.editor.CanAdd());
    EXPECT_EQ(rig.editor.Add(), -1);

    // The factory is set on an editor that is already open and counts for the next Add. Barren
    // then makes its NewInstance return null.
    rig.editor.SetFactory(&rig.factory);
    ListTestItem::Barren() = true;
    ListTestItem::Answers().push_back(RenameTo(QStringLiteral("x")));
    EXPECT_EQ(rig.editor.Add(), -1);
    EXPECT_EQ(rig.list.Count(), 1);
    EXPECT_EQ(ListTestItem::Answers().size(), 1u);   // no item, no edit
}

TEST(ListEditor, AddWithNoIdLeftSaysSoAndAddsNothing)
{
    ListEditorRig rig({std::numeric_limits<int32_t>::max()});
    ASSERT_TRUE(rig.editor.Open());
    ScriptedPrompt prompt;
    // This answer would confirm an item if one were made, so a count of 1 at the end shows that
    // Add stopped on its own.
    ListTestItem::Answers().push_back(RenameTo(QStringLiteral("x")));
    EXPECT_EQ(rig.editor.Add(), -1);
    EXPECT_EQ(prompt.Texts().size(), 1);
    EXPECT_EQ(rig.list.Count(), 1);
}

TEST(ListEditor, ChangeEditsACopyAndKeepsItOnlyOnOk)
{
    ListEditorRig rig({7, 8});
    ASSERT_TRUE(rig.editor.Open());
    // Kept to compare addresses later: an accepted change must not put another object into the
    // list.
    Tav_Element* second = rig.list.GetAt(1);
    const int alive = ListTestItem::Alive();

    // The copy was changed, then refused: the item stays as it was.
    ListTestItem::Answers().push_back(RenameTo(QStringLiteral("zmiana"), 0));
    EXPECT_FALSE(rig.editor.Change(1));
    EXPECT_EQ(static_cast<ListTestItem*>(second)->Text(), QStringLiteral("e8"));
    EXPECT_EQ(ListTestItem::Alive(), alive);

    ListTestItem::Answers().push_back(RenameTo(QStringLiteral("Łódź")));
    EXPECT_TRUE(rig.editor.Change(1));
    EXPECT_EQ(rig.list.GetAt(1), second);   // the same item, changed in place
    EXPECT_EQ(static_cast<ListTestItem*>(second)->Text(), QStringLiteral("Łódź"));
    EXPECT_EQ(rig.editor.Rows()[1].text, QStringLiteral("Łódź"));
    EXPECT_EQ(rig.editor.Rows()[1].id, 8);
    EXPECT_EQ(ListTestItem::Alive(), alive);   // the scratch copy is gone
    EXPECT_TRUE(rig.editor.Changed());

    // The rows are 0 and 1, so -1 and 2 are just outside on either side.
    EXPECT_FALSE(rig.editor.Change(-1));
    EXPECT_FALSE(rig.editor.Change(2));
}

TEST(ListEditor, DeleteAsksAndTheIdIsNotGivenAgain)
{
    ListEditorRig rig({0, 1, 2});
    ASSERT_TRUE(rig.editor.Open());
    ScriptedPrompt prompt;

    // The answer No leaves the list alone; the question is still recorded, with its text and
    // style.
    prompt.Queue(Prompt::AnswerNo);
    EXPECT_FALSE(rig.editor.Delete(2));
    ASSERT_EQ(prompt.Requests().size(), 1u);
    EXPECT_EQ(prompt.Requests()[0].text, kDeleteQuestion);
    EXPECT_EQ(prompt.Requests()[0].style, unsigned(Prompt::YesNo | Prompt::IconQuestion));
    EXPECT_EQ(rig.list.Count(), 3);

    prompt.Queue(Prompt::AnswerYes);
    EXPECT_TRUE(rig.editor.Delete(2));
    EXPECT_EQ(ListTestItem::Ids(rig.list), (std::vector<int>{0, 1}));
    ASSERT_EQ(rig.editor.Rows().size(), 2u);

    ListTestItem::Answers().push_back(RenameTo(QStringLiteral("nowy")));
    // The 2 is the row of the new item, not its id. The counter stood at 3 after opening {0, 1,
    // 2}, and deleting id 2 does not lower it, so the new id is 3.
    EXPECT_EQ(rig.editor.Add(), 2);
    EXPECT_EQ(ListTestItem::Ids(rig.list), (std::vector<int>{0, 1, 3}));

    // Drops the requests recorded so far, so that the emptiness check covers only the Delete(-1)
    // below.
    prompt.Clear();
    EXPECT_FALSE(rig.editor.Delete(-1));
    EXPECT_TRUE(prompt.Requests().empty());   // no line, no question
}

TEST(ListEditor, RowsFollowTheirOwnItemsWhenIdsRepeat)
{
    // A damaged file may give two items one id: each line still acts on its own item.
    ListEditorRig rig({4, 4});
    ASSERT_TRUE(rig.editor.Open());
    Tav_Element* first = rig.list.GetAt(0);
    ScriptedPrompt prompt;
    prompt.Queue(Prompt::AnswerYes);
    // Both items have id 4. A deletion that looked the item up by id could hit the first; the
    // pointer check shows that the second one went.
    EXPECT_TRUE(rig.editor.Delete(1));
    ASSERT_EQ(rig.list.Count(), 1);
    EXPECT_EQ(rig.list.GetAt(0), first);
}

TEST(ListEditor, SelectModeOnlyPicks)
{
    struct Case {
        int preset;
        int preselectedRow;
    };
    // In {5, 3, 9} the id 9 is in row 2 and 5 in row 0; 42 is not in the list and -1 is no id, so
    // neither preselects a line.
    for (const Case& c : {Case{9, 2}, Case{5, 0}, Case{42, -1}, Case{-1, -1}}) {
        ListEditorRig rig({5, 3, 9});
        rig.editor.SetSelectMode();
        rig.editor.SetSelectedId(c.preset);
        ASSERT_TRUE(rig.editor.Open());
        EXPECT_EQ(rig.editor.PreselectedRow(), c.preselectedRow) << c.preset;
        EXPECT_FALSE(rig.editor.CanAdd());
        EXPECT_FALSE(rig.editor.CanChangeOrDelete());
        // No line chosen: the preset id is the answer.
        rig.editor.Choose(-1);
        EXPECT_EQ(rig.editor.GetSelectedId(), c.preset);
        // Row 1 holds id 3, which now replaces the preset.
        rig.editor.Choose(1);
        EXPECT_EQ(rig.editor.GetSelectedId(), 3);
    }

    ListEditorRig rig({5});
    rig.editor.SetSelectMode();
    ASSERT_TRUE(rig.editor.Open());
    ScriptedPrompt prompt;
    // A confirming answer is waiting, so an Add or Change that did reach Edit would alter the
    // list.
    ListTestItem::Answers().push_back(RenameTo(QStringLiteral("x")));
    EXPECT_EQ(rig.editor.Add(), -1);
    EXPECT_FALSE(rig.editor.Change(0));
    EXPECT_FALSE(rig.editor.Delete(0));
    EXPECT_EQ(ListTestItem::Texts(rig.list), QStringList{"e5"});
    EXPECT_TRUE(prompt.Requests().empty());

    // Outside select mode no line is preselected.
    ListEditorRig plain({5});
    plain.editor.SetSelectedId(5);
    ASSERT_TRUE(plain.editor.Open());
    EXPECT_EQ(plain.editor.PreselectedRow(), -1);
}
