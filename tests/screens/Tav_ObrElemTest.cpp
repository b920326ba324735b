#include "CountingElement.h"
#include "core/TagFind.h"
#include "screens/RectGeometry.h"
#include "screens/TagAkcja.h"
#include "screens/Tav_Akcja.h"

using ElementBase = CountedTest;

TEST_F(ElementBase, CloneIsAnOwnedCopyOfTheSameKindInNoListAndWithoutAnId)
{
    {
        TestScreen screen;
        CountingElement* original = screen.Put(7, CRect(10, 20, 30, 40), ELEM_TEKST);
        screen.Put(8, CRect(0, 0, 5, 5));
        original->DisableSelect();
        original->SetTrackRect(CRect(11, 21, 31, 41));
        original->SetFileVersion(3);
        original->SetEnabled(0);
        original->SetVisible(0);
        ASSERT_EQ(original->GetId(), 2002);

        std::unique_ptr<Tav_ObrElem> copy = original->Clone();
        ASSERT_NE(copy, nullptr);
        auto* counted = dynamic_cast<CountingElement*>(copy.get());
        ASSERT_NE(counted, nullptr);
        EXPECT_EQ(counted->Tag(), 7);
        EXPECT_EQ(copy->GetType(), ELEM_TEKST);
        EXPECT_EQ(copy->GetRect(), CRect(10, 20, 30, 40));
        EXPECT_EQ(copy->GetTrackRect(), CRect(11, 21, 31, 41));
        EXPECT_EQ(copy->IsSelectDisabled(), 1);
        EXPECT_EQ(copy->GetFileVersion(), 3);
        EXPECT_EQ(copy->IsEnabled(), 0);
        EXPECT_EQ(copy->IsVisible(), 0);
        EXPECT_EQ(copy->GetId(), 0);
        EXPECT_EQ(copy->GetPrev(), nullptr);
        EXPECT_EQ(copy->GetNext(), nullptr);
        EXPECT_EQ(CountingElement::Tally().made, 3);
        EXPECT_EQ(CountingElement::Tally().copied, 1);

        // The copy changes alone.
        copy->Offset(5, 5);
        EXPECT_EQ(original->GetRect(), CRect(10, 20, 30, 40));
        EXPECT_EQ(screen.Elements().Count(), 2);

        // Through the list's base class the same copy comes back, still owned by the caller.
        std::unique_ptr<Tav_Element> generic = static_cast<Tav_Element*>(original)->Clone();
        EXPECT_NE(dynamic_cast<CountingElement*>(generic.get()), nullptr);
        EXPECT_EQ(CountingElement::Tally().destroyed, 0);
    }
    EXPECT_EQ(CountingElement::Tally().destroyed, 4);

    // An item class that makes no new instances gives no copy.
    Tav_Element plain;
    EXPECT_EQ(plain.Clone(), nullptr);
}

TEST_F(ElementBase, ListTakesAndGivesBackOwnership)
{
    ElementList list;
    list.AddTail(std::make_unique<CountingElement>(1));
    auto second = std::make_unique<CountingElement>(2);
    Tav_Element* secondRaw = second.get();
    list.AddTail(std::move(second));
    list.AddTail(std::make_unique<CountingElement>(3));

    std::unique_ptr<Tav_Element> taken = list.Take(secondRaw);
    ASSERT_EQ(taken.get(), secondRaw);
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(CountingElement::Tally().destroyed, 0);
    EXPECT_EQ(list.Take(secondRaw), nullptr);   // not in the list any more
    taken.reset();
    EXPECT_EQ(CountingElement::Tally().destroyed, 1);
    list.Clear();
    EXPECT_EQ(CountingElement::Tally().destroyed, 3);
}

TEST_F(ElementBase, GeometryMovesTheTrackRectangleWithTheRectangle)
{
    CountingElement e(1, CRect(10, 10, 50, 30));
    EXPECT_EQ(e.GetTrackRect(), CRect(10, 10, 50, 30));   // SetRect sets both
    e.SetTrackRect(CRect(0, 0, 1, 1));
    e.Offset(5, -3);
    EXPECT_EQ(e.GetRect(), CRect(15, 7, 55, 27));
    EXPECT_EQ(e.GetTrackRect(), CRect(15, 7, 55, 27));
    e.SetTrackRect(CRect(0, 0, 1, 1));
    e.SyncTrackRect();
    EXPECT_EQ(e.GetTrackRect(), e.GetRect());
}

TEST_F(ElementBase, HitAndRubberBandTestsFollowTheTrackRectangleAndTheLock)
{
    CountingElement e(1, CRect(10, 10, 50, 30));
    e.SetTrackRect(CRect(100, 100, 120, 120));   // hit tests use the track rectangle
    EXPECT_FALSE(e.HitTest({20, 20}));
    EXPECT_TRUE(e.HitTest({100, 100}));
    EXPECT_FALSE(e.HitTest({120, 110}));   // right and bottom are outside
    EXPECT_TRUE(e.IsInside(CRect(100, 100, 121, 121)));
    EXPECT_FALSE(e.IsInside(CRect(100, 100, 120, 120)));   // the bottom-right corner must lie inside
    EXPECT_FALSE(e.IsInside(CRect(101, 90, 200, 200)));

    e.DisableSelect();
    EXPECT_FALSE(e.HitTest({100, 100}));
    EXPECT_FALSE(e.IsInside(CRect(0, 0, 500, 500)));
    e.EnableSelect();
    EXPECT_TRUE(e.HitTest({100, 100}));
}

TEST_F(ElementBase, PlacingLeavesTheCornersAsDragged)
{
    CountingElement e;
    e.CreateTrack({5, 5});   // not placing: ignored
    EXPECT_EQ(e.GetTrackRect(), CRect());
    e.CreateBegin({50, 40});
    EXPECT_TRUE(e.IsPlacing());
    EXPECT_EQ(e.GetRect(), CRect(50, 40, 50, 40));
    e.CreateTrack({70, 60});
    e.CreateTrack({20, 10});   // dragged back past the start
    EXPECT_EQ(e.GetRect(), CRect(50, 40, 50, 40));   // the rectangle waits for the end
    e.CreateEnd({20, 10});
    EXPECT_FALSE(e.IsPlacing());
    EXPECT_EQ(e.GetRect(), CRect(50, 40, 20, 10));
}

TEST_F(ElementBase, ActionAreaIsAnElementAndClonesByItsCopyRule)
{
    Tav_Akcja area;
    area.SetRect(CRect(1, 2, 30, 40));
    ElementList actions;
    actions.AddTail(new TagAkcja(5, AKCJA_ZERUJ, 0, QString()));
    area.SetActions(&actions);
    area.DisableSelect();

    const Tav_ObrElem& base = area;
    std::unique_ptr<Tav_ObrElem> copy = base.Clone();
    auto* copied = dynamic_cast<Tav_Akcja*>(copy.get());
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->GetType(), ELEM_AKCJA);
    EXPECT_EQ(copied->GetRect(), CRect(1, 2, 30, 40));
    EXPECT_EQ(copied->IsSelectDisabled(), 0);   // the area's copy rule clears the lock
    ASSERT_NE(copied->GetActions(), nullptr);
    EXPECT_EQ(copied->GetActions()->Count(), 1);
    EXPECT_NE(copied->GetActions()->Head(), area.GetActions()->Head());
    EXPECT_TRUE(copied->HitTest({1, 2}));
}

TEST_F(ElementBase, HitFollowsTheTrackRectangleAndHandlesTheRectangleAtTheEdges)
{
    CountingElement e(1, CRect(10, 20, 110, 80));
    CountingElement moved(2, CRect(10, 20, 110, 80));
    moved.SetTrackRect(CRect(200, 200, 300, 260));   // a text's measured box, say
    const struct {
        CPoint p;
        bool hit;        // on e, whose track rectangle is its rectangle
        int handle;      // on both: the rectangle decides
        bool hitMoved;   // on the element whose track rectangle lies elsewhere
    } cases[] = {
        {{10, 20}, true, RectGeometry::HANDLE_INSIDE, false},   // the corner itself: no grip
        {{11, 21}, true, RectGeometry::HANDLE_TOP_LEFT, false},
        {{109, 79}, true, RectGeometry::HANDLE_BOTTOM_RIGHT, false},
        {{110, 50}, false, RectGeometry::HANDLE_INSIDE, false},   // right and bottom are outside
        {{50, 80}, false, RectGeometry::HANDLE_INSIDE, false},
        {{9, 50}, false, RectGeometry::HANDLE_INSIDE, false},
        {{50, 19}, false, RectGeometry::HANDLE_INSIDE, false},
        {{200, 200}, false, RectGeometry::HANDLE_INSIDE, true},
        {{299, 259}, false, RectGeometry::HANDLE_INSIDE, true},
        {{300, 259}, false, RectGeometry::HANDLE_INSIDE, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.p));
        EXPECT_EQ(e.HitTest(c.p), c.hit);
        EXPECT_EQ(e.GetResizeHandle(c.p), c.handle);
        EXPECT_EQ(moved.GetResizeHandle(c.p), c.handle);
        EXPECT_EQ(moved.HitTest(c.p), c.hitMoved);
    }

    // Dragged out leftwards and upwards: reversed until it is drawn, and hit nowhere until then.
    CountingElement placed;
    placed.CreateBegin({110, 80});
    placed.CreateTrack({10, 20});
    placed.CreateEnd({10, 20});
    EXPECT_FALSE(placed.HitTest({50, 50}));
    placed.SetRect(placed.GetRect().NormalizedRect());
    EXPECT_TRUE(placed.HitTest({50, 50}));
}

TEST_F(ElementBase, IntersectsRectOrdersTheCornersAndSkipsWhatIsNotShown)
{
    const struct {
        const char* name;
        CRect own;
        int32_t enabled, visible;
        CRect other;
        bool intersects;
    } cases[] = {
        {"overlapping", {10, 10, 50, 50}, 1, 1, {40, 40, 60, 60}, true},
        {"own reversed", {50, 50, 10, 10}, 1, 1, {40, 40, 60, 60}, true},
        {"given reversed", {10, 10, 50, 50}, 1, 1, {60, 60, 40, 40}, true},
        {"touching edges", {10, 10, 50, 50}, 1, 1, {50, 10, 90, 50}, false},
        {"apart", {10, 10, 50, 50}, 1, 1, {100, 100, 120, 120}, false},
        {"inside", {10, 10, 50, 50}, 1, 1, {20, 20, 21, 21}, true},
        {"not enabled", {10, 10, 50, 50}, 0, 1, {40, 40, 60, 60}, false},
        {"hidden", {10, 10, 50, 50}, 1, 0, {40, 40, 60, 60}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CountingElement e(1, c.own);
        e.SetEnabled(c.enabled);
        e.SetVisible(c.visible);
        EXPECT_EQ(e.IntersectsRect(c.other), c.intersects);
        // A shown element's rectangle is left in order; the track rectangle is not its business.
        EXPECT_EQ(e.GetRect(), c.enabled && c.visible ? c.own.NormalizedRect() : c.own);
        EXPECT_EQ(e.GetTrackRect(), c.own);
    }
}

TEST_F(ElementBase, ElementWithoutRunTimeSideIsInert)
{
    CountingElement e(1, CRect(0, 0, 50, 50));
    // The status bar shows nothing, but the default asks for the hand cursor wherever an element
    // says it is hot.
    QString hint = QStringLiteral("old");
    EXPECT_EQ(e.GetHint(hint), 1);
    EXPECT_TRUE(hint.isEmpty());
    EXPECT_FALSE(e.IsHot(10, 10));
    EXPECT_EQ(e.OnClick(10, 10, KLIK_ZWOLNIENIE), 0);
    EXPECT_EQ(e.OnControlCommand(2002), 0);
    // Owns no control: out of the Tab order and never focused.
    EXPECT_EQ(e.CanTakeFocus(), 0);
    EXPECT_EQ(e.GetTabOrder(), -1);
    EXPECT_EQ(e.HasFocus(), 0);
    // Has no animation lists: a list handed to it stays the caller's.
    ElementList conditions;
    conditions.AddTail(new TagFind);
    e.SetAnimations(&conditions);
    e.SetAnimations2(&conditions);
    EXPECT_EQ(e.GetAnimations(), nullptr);
    EXPECT_EQ(e.GetAnimations2(), nullptr);
    EXPECT_EQ(conditions.Count(), 1);
    ElementList hits;
    e.FindPoint(hits, 0, 0);
    EXPECT_TRUE(hits.IsEmpty());
    EXPECT_EQ(e.GetReserved(), 0);
}
