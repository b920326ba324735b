/*
 * Checks an element selection that keeps pointers in the order of selecting and owns none of the
 * elements. The tests change its membership, then measure and hit-test it, then prune it against a
 * screen's element list.
 */
#include "CountingElement.h"
#include "screens/Selection.h"

using SelectionTest = CountedTest;

TEST_F(SelectionTest, AddRemoveToggleKeepTheSelectingOrder)
{
    CountingElement a(1), b(2), c(3);
    Selection s;
    EXPECT_EQ(s.Primary(), nullptr);
    EXPECT_TRUE(s.Add(&b));
    EXPECT_TRUE(s.Add(&a));
    EXPECT_FALSE(s.Add(&b));        // already there
    EXPECT_FALSE(s.Add(nullptr));
    EXPECT_EQ(s.Elements(), (std::vector<Tav_ObrElem*>{&b, &a}));
    EXPECT_EQ(s.Primary(), &b);

    // Toggle returns whether the element is selected afterwards; once b goes out, the next oldest,
    // a, becomes primary.
    EXPECT_TRUE(s.Toggle(&c));
    EXPECT_FALSE(s.Toggle(&b));
    EXPECT_EQ(s.Elements(), (std::vector<Tav_ObrElem*>{&a, &c}));
    EXPECT_EQ(s.Primary(), &a);
    EXPECT_FALSE(s.Remove(&b));
    EXPECT_TRUE(s.Remove(&a));
    EXPECT_EQ(s.Count(), 1);
    s.Clear();
    EXPECT_TRUE(s.IsEmpty());
}

TEST_F(SelectionTest, BoundingRectAndHitCoverShapesInOrder)
{
    CountingElement box(1, CRect(10, 10, 30, 20));
    CountingElement line(2, CRect(80, 50, 40, 5), ELEM_LINIA);   // end points, drawn leftwards
    Selection s;
    EXPECT_EQ(s.BoundingRect(), CRect());
    s.Add(&box);
    s.Add(&line);
    // The line's end points are put in order before the union: its top 5 and right 80 win over the
    // box's 10 and 30.
    EXPECT_EQ(s.BoundingRect(), CRect(10, 5, 80, 50));

    EXPECT_EQ(s.HitAt({15, 15}), &box);
    EXPECT_EQ(s.HitAt({5, 5}), nullptr);
    box.DisableSelect();
    EXPECT_EQ(s.HitAt({15, 15}), nullptr);   // a locked element is never hit
}

TEST_F(SelectionTest, PruneDropsWhatLeftTheScreenWithoutTouchingIt)
{
    TestScreen screen;
    CountingElement* a = screen.Put(1, CRect(0, 0, 10, 10));
    CountingElement* b = screen.Put(2, CRect(20, 0, 30, 10));
    CountingElement* c = screen.Put(3, CRect(40, 0, 50, 10));
    Selection s;
    s.Add(c);
    s.Add(a);
    s.Add(b);
    screen.Elements().Delete(a);   // destroyed: the selection now holds a dangling pointer
    // Prune may only compare addresses with the list, since reading through a would touch freed
    // memory.
    s.Prune(screen.Elements());
    EXPECT_EQ(s.Elements(), (std::vector<Tav_ObrElem*>{c, b}));
}
