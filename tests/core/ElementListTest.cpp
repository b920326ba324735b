/*
 * Exercises a doubly linked list that owns its items and carries one cursor, which GetFirst,
 * GetNext and GetAt move and InsertAfterCursor reads. The tests build short lists of numbered
 * items, change them, then compare keys, links, count and cursor with what is expected. Items
 * still in the list are destroyed by it, while those taken out with Detach, RemoveHead or
 * RemoveTail belong to the caller again. A log shared by the items tells which were destroyed or
 * drawn, and in what order.
 */
#include "core/ElementList.h"
#include "core/Tav_Idx.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// An item that knows its key, notes its destruction and its drawing.
struct Item : Tav_Element {
    Item(int key, std::vector<int>* log = nullptr) : key(key), log(log) {}
    ~Item() override
    {
        // A destroyed item leaves its key negated, so -2 means item 2 is gone; keys must be
        // positive to keep this apart from a drawing entry.
        if (log)
            log->push_back(-key);
    }
    int GetId() override { return key; }
    void Draw(Dc*, int hint) override
    {
        if (log)
            log->push_back(key * 100 + hint);
    }
    int key;
    std::vector<int>* log;
};

// Keys from head to tail, checking the links both ways and the count.
std::vector<int> Keys(const ElementList& list)
{
    std::vector<int> keys;
    Tav_Element* prev = nullptr;
    for (Tav_Element* p = list.Head(); p; p = p->GetNext()) {
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and cannot
        // stand in a function that returns a vector.
        EXPECT_EQ(p->GetPrev(), prev);
        keys.push_back(p->GetId());
        prev = p;
    }
    // After the loop prev is the last item reached, or null for an empty list, so an empty list
    // must have a null tail too.
    EXPECT_EQ(list.Tail(), prev);
    EXPECT_EQ(list.Count(), static_cast<int>(keys.size()));
    return keys;
}

struct ElementListFilled : ::testing::Test {
    std::vector<int> log;   // before the list: its items log into it as the list goes
    ElementList list;
    // Plain pointers for comparison; the list owns the items, so an entry must not be dereferenced
    // once its item is deleted.
    Item* items[3];
    void SetUp() override
    {
        for (int i = 0; i < 3; ++i) {
            items[i] = new Item(i + 1, &log);
            list.AddTail(items[i]);
        }
    }
};

using V = std::vector<int>;

}   // namespace

// The anchor is the item at index n, with a negative n taken as 0. For example, "before" with 2
// finds item 3, puts 9 ahead of it and leaves the cursor on 3, giving 1, 2, 9, 3.
TEST(ElementList, InsertPlacesByIndexAndLeavesCursorOnAnchor)
{
    struct Case {
        const char* op;
        int n;
        V keys;
        int cursorKey;   // 0: no cursor
    };
    const Case cases[] = {
        {"after", 0, {1, 9, 2, 3}, 1},
        {"after", -4, {1, 9, 2, 3}, 1},
        {"after", 2, {1, 2, 3, 9}, 3},     // after the tail: tail moves
        {"after", 3, {1, 2, 3, 9}, 0},     // past the end: appended, no cursor
        {"after", 7, {1, 2, 3, 9}, 0},
        {"before", 0, {9, 1, 2, 3}, 1},
        {"before", -3, {9, 1, 2, 3}, 1},
        {"before", 2, {1, 2, 9, 3}, 3},
        {"before", 3, {1, 2, 3, 9}, 0},
    };
    for (const Case& c : cases) {
        ElementList l;
        for (int k = 1; k <= 3; ++k)
            l.AddTail(new Item(k));
        if (std::string(c.op) == "after")
            l.InsertAfter(new Item(9), c.n);
        else
            l.InsertBefore(new Item(9), c.n);
        SCOPED_TRACE(std::string(c.op) + " " + std::to_string(c.n));
        EXPECT_EQ(Keys(l), c.keys);
        EXPECT_EQ(l.Cursor() ? l.Cursor()->GetId() : 0, c.cursorKey);
        l.Clear();
    }
}

TEST(ElementList, InsertIntoEmptyListAppends)
{
    for (int n : {0, -3, 5}) {
        ElementList a, b;
        a.InsertAfter(new Item(1), n);
        b.InsertBefore(new Item(1), n);
        EXPECT_EQ(Keys(a), V{1});
        EXPECT_EQ(Keys(b), V{1});
        EXPECT_EQ(a.Cursor(), nullptr);
        EXPECT_EQ(b.Cursor(), nullptr);
        a.Clear();
        b.Clear();
    }
}

TEST_F(ElementListFilled, InsertAfterCursorKeepsCursorAndAppendsWithoutOne)
{
    list.GetAt(1);
    list.InsertAfterCursor(new Item(9));
    EXPECT_EQ(Keys(list), (V{1, 2, 9, 3}));
    EXPECT_EQ(list.Cursor(), items[1]);
    list.GetAt(3);   // the tail
    list.InsertAfterCursor(new Item(8));
    EXPECT_EQ(Keys(list), (V{1, 2, 9, 3, 8}));
    EXPECT_EQ(list.Tail()->GetId(), 8);
    list.AddTail(new Item(7));   // clears the cursor
    // No cursor is left at this point, so 6 goes behind 7 instead of behind 3, where the cursor
    // last stood.
    list.InsertAfterCursor(new Item(6));
    EXPECT_EQ(Keys(list), (V{1, 2, 9, 3, 8, 7, 6}));
}

TEST_F(ElementListFilled, GetAtByIndex)
{
    EXPECT_EQ(list.GetAt(-1), items[0]);
    EXPECT_EQ(list.GetAt(0), items[0]);
    EXPECT_EQ(list.GetAt(2), items[2]);
    EXPECT_EQ(list.Cursor(), items[2]);
    EXPECT_EQ(list.GetAt(3), nullptr);
    EXPECT_EQ(list.Cursor(), nullptr);
    ElementList empty;
    EXPECT_EQ(empty.GetAt(-1), nullptr);
    EXPECT_EQ(empty.GetAt(0), nullptr);
}

TEST_F(ElementListFilled, IterationEndsWhenTheListChanges)
{
    EXPECT_EQ(list.GetFirst(), items[0]);
    EXPECT_EQ(list.GetNext(), items[1]);
    ASSERT_EQ(list.Delete(items[1]), 0);
    EXPECT_EQ(list.GetNext(), nullptr);   // items follow, but the cursor is gone
    list.GetFirst();
    // GetFirst put the cursor on item 1 and item 3 still follows it, yet adding at the far end is
    // enough to end the walk.
    list.AddTail(new Item(4));
    EXPECT_EQ(list.GetNext(), nullptr);
    list.GetFirst();
    EXPECT_EQ(list.Detach(items[2]), items[2]);
    EXPECT_EQ(list.GetNext(), nullptr);
    // Detach handed the item back without destroying it, so the test has to delete it.
    delete items[2];
    EXPECT_EQ(Keys(list), (V{1, 4}));
}

TEST_F(ElementListFilled, FullWalkEndsAtTheTail)
{
    V keys;
    for (Tav_Element* p = list.GetFirst(); p; p = list.GetNext())
        keys.push_back(p->GetId());
    EXPECT_EQ(keys, (V{1, 2, 3}));
    EXPECT_EQ(list.GetNext(), nullptr);
}

TEST_F(ElementListFilled, DeleteAndDetachOfAForeignItem)
{
    // Lives on the stack, so a list that deleted it without first checking membership would free
    // memory it does not own.
    Item stranger(7, &log);
    list.GetFirst();
    EXPECT_EQ(list.Delete(&stranger), -1);
    EXPECT_EQ(list.Detach(&stranger), nullptr);
    // A refused request still costs the cursor, which GetFirst had set on item 1.
    EXPECT_EQ(list.Cursor(), nullptr);
    EXPECT_TRUE(log.empty());   // nothing destroyed
    EXPECT_EQ(Keys(list), (V{1, 2, 3}));
}

TEST_F(ElementListFilled, DeleteUnlinksAtEveryPositionAndDestroys)
{
    ASSERT_EQ(list.Delete(items[1]), 0);
    EXPECT_EQ(Keys(list), (V{1, 3}));
    ASSERT_EQ(list.Delete(items[0]), 0);
    EXPECT_EQ(Keys(list), (V{3}));
    ASSERT_EQ(list.Delete(items[2]), 0);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Head(), nullptr);
    EXPECT_EQ(list.Tail(), nullptr);
    EXPECT_EQ(log, (V{-2, -1, -3}));
}

TEST_F(ElementListFilled, RemoveHeadAndTailGiveItemsBack)
{
    list.GetAt(1);
    Tav_Element* head = list.RemoveHead();
    EXPECT_EQ(head, items[0]);
    EXPECT_EQ(list.Cursor(), items[1]);   // the cursor was elsewhere: unchanged
    Tav_Element* tail = list.RemoveTail();
    EXPECT_EQ(tail, items[2]);
    EXPECT_EQ(list.Cursor(), items[1]);
    EXPECT_EQ(Keys(list), V{2});
    EXPECT_TRUE(log.empty());
    // Ownership came back with the two removals; deleting through the base pointer relies on the
    // virtual destructor of Tav_Element.
    delete head;
    delete tail;
    list.Clear();
    EXPECT_EQ(list.RemoveHead(), nullptr);
    EXPECT_EQ(list.RemoveTail(), nullptr);
}

TEST_F(ElementListFilled, RemovingTheItemUnderTheCursorLeavesNoCursor)
{
    list.GetFirst();
    std::unique_ptr<Tav_Element> head(list.RemoveHead());
    EXPECT_EQ(list.Cursor(), nullptr);
    EXPECT_EQ(list.GetNext(), nullptr);
    list.GetAt(1);   // the tail now
    std::unique_ptr<Tav_Element> tail(list.RemoveTail());
    EXPECT_EQ(list.Cursor(), nullptr);
    EXPECT_EQ(Keys(list), V{2});
}

TEST_F(ElementListFilled, DeleteAllAndClearDestroyEverything)
{
    list.DeleteAll();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(log, (V{-1, -2, -3}));
    list.AddTail(new Item(5, &log));
    list.Clear();
    EXPECT_EQ(log.back(), -5);
    EXPECT_EQ(Keys(list), V{});
}

TEST_F(ElementListFilled, DrawAllKeepsTheCursor)
{
    // Two steps put the cursor on item 2, so a drawing walk that moved the cursor would fail the
    // checks below.
    list.GetFirst();
    list.GetNext();
    list.DrawAll(nullptr, 2);
    EXPECT_EQ(log, (V{102, 202, 302}));
    EXPECT_EQ(list.Cursor(), items[1]);
    EXPECT_EQ(list.GetNext(), items[2]);
    ElementList empty;
    empty.DrawAll(nullptr, 5);   // calls nothing
}

TEST(ElementList, DestructionReleasesRemainingItems)
{
    std::vector<int> log;
    {
        ElementList list;
        list.AddTail(new Item(1, &log));
        list.AddTail(new Item(2, &log));
    }
    EXPECT_EQ(log, (V{-1, -2}));
}

TEST(ElementList, MovedListOwnsTheItems)
{
    std::vector<int> log;
    ElementList a;
    a.AddTail(new Item(1, &log));
    ElementList b(std::move(a));
    // The source is destroyed as well when the test ends, so an item still held there would be
    // freed twice.
    EXPECT_EQ(a.Count(), 0);
    EXPECT_EQ(Keys(b), V{1});
    b.Clear();
    EXPECT_EQ(log, V{-1});
}

TEST(Tav_Idx, KeepsBothValuesAndBaseDefaults)
{
    Tav_Idx idx(12, -34);
    EXPECT_EQ(idx.GetFirst(), 12);
    EXPECT_EQ(idx.GetSecond(), -34);
    Tav_Element& base = idx;
    EXPECT_EQ(base.GetId(), 0);
    EXPECT_EQ(base.NewInstance(), nullptr);
    EXPECT_EQ(base.Edit(), 0);
    QString text = QStringLiteral("unchanged");
    base.GetDescription(text);
    EXPECT_EQ(text, QStringLiteral("unchanged"));
}

TEST(Tav_Element, CopyIsInNoList)
{
    ElementList list;
    list.AddTail(new Item(1));
    list.AddTail(new Item(2));
    // The head of a two-item list has its next link set, so a copy that took the links along would
    // fail here.
    Item copy(*static_cast<Item*>(list.Head()));
    EXPECT_EQ(copy.GetNext(), nullptr);
    EXPECT_EQ(copy.GetPrev(), nullptr);
    list.Clear();
}
