#include "ProbeElement.h"
#include "screens/ClickDispatch.h"
#include "screens/ElementWalk.h"
#include "screens/TagAkcja.h"
#include "screens/Tav_Akcja.h"
#include <gmock/gmock.h>

using testing::ElementsAre;
using testing::IsEmpty;

class ClickDispatchTest : public CountedTest {
protected:
    void TearDown() override
    {
        screen.Clear();
        CountedTest::TearDown();
    }

    // A probe covering (0, 0, 100, 100) unless told otherwise, appended to the screen.
    ProbeElement* Put(int tag, const CRect& rect = CRect(0, 0, 100, 100))
    {
        auto* probe = new ProbeElement(tag, rect, log);
        screen.AddTail(probe);
        return probe;
    }
    int Single(int x = 10, int y = 10) { return ClickDispatch::RunTimeClick(screen, 0, x, y, KLIK_ZWOLNIENIE, nullptr); }

    ElementList screen;
    ProbeElement::Log log;
};

TEST_F(ClickDispatchTest, ClickGoesInDrawingOrderUntilAnElementTakesIt)
{
    Put(1);
    ProbeElement* second = Put(2);
    second->clickAnswer = 1;
    Put(3);
    EXPECT_EQ(Single(), 1);
    EXPECT_THAT(log, ElementsAre("click 1", "click 2"));   // nothing after it, no mouse-up

    // Elsewhere on the screen: every element is asked, none takes it, and each gets the mouse-up
    // with the key flags and the point.
    log.clear();
    second->clickAnswer = 0;
    for (Tav_Element* item : screen)
        static_cast<ProbeElement*>(item)->logPoint = true;
    EXPECT_EQ(ClickDispatch::RunTimeClick(screen, 8, 150, 7, KLIK_ZWOLNIENIE, nullptr), 0);
    EXPECT_THAT(log, ElementsAre("click 1 at 150,7", "click 2 at 150,7", "click 3 at 150,7", "up 1 keys at 150,7",
                                 "up 2 keys at 150,7", "up 3 keys at 150,7"));
}

TEST_F(ClickDispatchTest, UntakenDoubleClickReachesTheElementsOnlyWhenTheOperatorMayConfigure)
{
    Put(1);
    Put(2);
    const struct {
        const char* name;
        int allowed;   // -1: no function given
        std::vector<std::string> log;
    } cases[] = {
        {"allowed", 1, {"click 1 dbl", "click 2 dbl", "dbl 1", "dbl 2"}},
        {"refused", 0, {"click 1 dbl", "click 2 dbl"}},
        {"no rule", -1, {"click 1 dbl", "click 2 dbl"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        int asked = 0;
        std::function<bool()> rule;
        if (c.allowed >= 0)
            rule = [&] { ++asked; return c.allowed == 1; };
        EXPECT_EQ(ClickDispatch::RunTimeClick(screen, 0, 10, 10, KLIK_PODWOJNY, rule), 0);
        EXPECT_EQ(log, c.log);   // never a mouse-up for a double click
        EXPECT_EQ(asked, c.allowed >= 0 ? 1 : 0);
    }

    // A double click that an element took asks nothing.
    log.clear();
    static_cast<ProbeElement*>(screen.Head())->clickAnswer = 1;
    int asked = 0;
    EXPECT_EQ(ClickDispatch::RunTimeClick(screen, 0, 10, 10, KLIK_PODWOJNY, [&] { return ++asked > 0; }), 1);
    EXPECT_EQ(asked, 0);
    EXPECT_THAT(log, ElementsAre("click 1 dbl"));
}

// What a click may do to the screen under the dispatch. Each one ends it: the elements after the
// one clicked are not asked, no mouse-up follows, and the click counts as taken.
TEST_F(ClickDispatchTest, ClickThatChangesTheScreenEndsTheDispatchSafely)
{
    const struct {
        const char* name;
        std::function<int(ElementList&, ProbeElement&)> act;
        int countAfter;
    } cases[] = {
        {"the element deletes itself", [](ElementList& s, ProbeElement& e) { return s.Delete(&e) == 0 ? 0 : 9; }, 2},
        {"the screen is emptied", [](ElementList& s, ProbeElement&) { s.Clear(); return 0; }, 0},
        {"another screen is read in",
         [this](ElementList& s, ProbeElement&) {
             s.Clear();
             for (int tag : {7, 8}) {
                 auto* fresh = new ProbeElement(tag, CRect(0, 0, 100, 100), log);
                 fresh->clickAnswer = 1;
                 s.AddTail(fresh);
             }
             return 0;
         },
         2},
        {"the element is moved to the top (\"Na wierzch\")",
         [](ElementList& s, ProbeElement& e) { s.AddTail(s.Take(&e)); return 0; }, 3},
        {"an element is pasted", [this](ElementList& s, ProbeElement&) {
             s.AddTail(new ProbeElement(9, CRect(0, 0, 100, 100), log));
             return 0;
         }, 4},
        {"the element walks the screen itself",
         [](ElementList& s, ProbeElement&) { WalkElements(s, [](Tav_ObrElem&) { return false; }); return 0; }, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        screen.Clear();
        log.clear();
        Put(1);
        ProbeElement* acting = Put(2);
        Put(3);
        acting->onClick = [&](ProbeElement& e) { return c.act(screen, e); };
        EXPECT_EQ(Single(), 1);
        EXPECT_THAT(log, ElementsAre("click 1", "click 2"));
        EXPECT_EQ(screen.Count(), c.countAfter);
    }
    screen.Clear();
    EXPECT_EQ(CountingElement::Live(), 0);
}

TEST_F(ClickDispatchTest, MouseUpThatDeletesItsElementEndsTheRound)
{
    Put(1);
    Put(2)->onMouseUp = [this](ProbeElement& e) { return screen.Delete(&e); };
    Put(3);
    EXPECT_EQ(Single(), 0);
    EXPECT_THAT(log, ElementsAre("click 1", "click 2", "click 3", "up 1", "up 2"));
    EXPECT_EQ(screen.Count(), 2);
}

TEST_F(ClickDispatchTest, EditorOpensTheMenuOfTheFirstElementHitOnly)
{
    ProbeElement* locked = Put(1, CRect(0, 0, 50, 50));
    locked->DisableSelect();
    Put(2, CRect(40, 40, 60, 60));
    Put(3, CRect(0, 0, 100, 100));

    EXPECT_EQ(ClickDispatch::EditorClick(screen, 45, 45), 1);
    EXPECT_THAT(log, ElementsAre("menu 2"));
    log.clear();
    EXPECT_EQ(ClickDispatch::EditorClick(screen, 10, 10), 1);   // the locked one is passed over
    EXPECT_THAT(log, ElementsAre("menu 3"));
    log.clear();
    EXPECT_EQ(ClickDispatch::EditorClick(screen, 100, 50), 0);   // right edges are outside
    EXPECT_EQ(ClickDispatch::EditorClick(screen, 60, 10), 1);
    EXPECT_THAT(log, ElementsAre("menu 3"));

    // "Usuń" in the menu deletes the element while the dispatch holds it.
    log.clear();
    static_cast<ProbeElement*>(screen.Tail())->onMenu = [this](ProbeElement& e) { return screen.Delete(&e); };
    EXPECT_EQ(ClickDispatch::EditorClick(screen, 80, 80), 1);
    EXPECT_THAT(log, ElementsAre("menu 3"));
    EXPECT_EQ(screen.Count(), 2);
    EXPECT_EQ(ClickDispatch::EditorClick(screen, 80, 80), 0);
    EXPECT_THAT(log, ElementsAre("menu 3"));
}

TEST_F(ClickDispatchTest, ActionAreaAnswersThroughTheBase)
{
    ElementList actions;
    actions.AddTail(new TagAkcja(5, AKCJA_ZERUJ, 0, QString()));
    auto* onRelease = new Tav_Akcja;
    onRelease->SetRect(CRect(0, 0, 50, 50));
    onRelease->SetActions(&actions);
    onRelease->SetHintText(QStringLiteral("Pompa"));
    screen.AddTail(onRelease);
    Put(2);

    const Tav_ObrElem& base = *onRelease;
    EXPECT_TRUE(base.IsHot(10, 10));
    EXPECT_FALSE(base.IsHot(60, 10));
    QString hint;
    EXPECT_EQ(base.GetHint(hint), 1);
    EXPECT_EQ(hint, QStringLiteral("Pompa"));

    // The area's list runs to its end (nothing stops it), so the click goes on to the probe and
    // then to every mouse-up.
    EXPECT_EQ(Single(), 0);
    EXPECT_THAT(log, ElementsAre("click 2", "up 2"));
}
