/*
 * Runs click areas inside a small test world and checks what a click leaves behind: a changed
 * point, a prompt, an opened screen or a drawing log. The tests set up an ActionWorld first, then
 * any prompt or dialog script, and only then run the area, which reads points and access rights
 * from that world. RunArea builds the area and RunMark gives it an action that writes licznik, so
 * the value found there shows whether a list ran and how far it got. The later tests cover the
 * outline drawing, the search for a point and the area's pop-up menu.
 */
#include "common/PopupPicks.h"
#include "ActionTestProject.h"
#include "CountingElement.h"
#include "ScriptedPrompt.h"
#include "core/AddressSpace.h"
#include "core/TagFind.h"
#include "platform/Dc.h"
#include "screens/ClickDispatch.h"
#include "screens/TagAkcja.h"
#include "screens/Tav_Akcja.h"
#include "screens/Tav_Anim.h"
#include "screens/ui/AkcjaMenu.h"
#include "screens/ui/PopupMenu.h"
#include <QImage>
#include <gtest/gtest.h>
#include <memory>

namespace {

// An area over (0, 0, 50, 50) whose actions are the given ones.
std::unique_ptr<Tav_Akcja> RunArea(std::initializer_list<TagAkcja> actions, int32_t trigger = KLIK_ZWOLNIENIE)
{
    auto area = std::make_unique<Tav_Akcja>();
    area->SetRect(CRect(0, 0, 50, 50));
    area->SetTrigger(trigger);
    ElementList list;
    for (const TagAkcja& action : actions)
        list.AddTail(new TagAkcja(action));
    // SetActions takes copies, so the area does not depend on this local list, which goes away
    // when the function returns.
    area->SetActions(&list);
    return area;
}

// Sets licznik to the given value: what shows that a list ran.
TagAkcja RunMark(int32_t value = 1)
{
    return TagAkcja(ActionTestProject::kLicznik, AKCJA_USTAW, value, QString());
}

}   // namespace

TEST(Tav_AkcjaRun, TriggerAndConditionDecideWhetherTheListRuns)
{
    using P = ActionTestProject;
    struct Case {
        const char* name;
        int32_t areaTrigger;
        int clickTrigger;
        // The condition: point (-1 none), operators, combine, values; pompa holds 4.
        Adres point;
        // op1 compares with value1 and op2 with value2; combine 1 joins the results as AND, 0 as
        // OR. With pompa at 4, "greater than 3" is true and "less than 4" is false, so the same
        // pair blocks the list under AND and lets it run under OR.
        int32_t op1, op2, combine, value1, value2;
        bool runs;
    };
    const Case cases[] = {
        {"button up on a button-up area", KLIK_ZWOLNIENIE, KLIK_ZWOLNIENIE, -1, 0, 0, 0, 0, 0, true},
        {"double click on a button-up area", KLIK_ZWOLNIENIE, KLIK_PODWOJNY, -1, 0, 0, 0, 0, 0, false},
        {"button up on a double-click area", KLIK_PODWOJNY, KLIK_ZWOLNIENIE, -1, 0, 0, 0, 0, 0, false},
        {"any trigger", KLIK_PODWOJNY, KLIK_DOWOLNY, -1, 0, 0, 0, 0, 0, true},
        {"condition true", KLIK_ZWOLNIENIE, KLIK_ZWOLNIENIE, P::kPompa, POR_WIEKSZY, 0, 0, 3, 0, true},
        {"condition false", KLIK_ZWOLNIENIE, KLIK_ZWOLNIENIE, P::kPompa, POR_WIEKSZY, 0, 0, 4, 0, false},
        {"a condition point without an operator", KLIK_ZWOLNIENIE, KLIK_ZWOLNIENIE, P::kPompa, 0, 0, 0, 0, 0, false},
        {"AND of true and false", KLIK_ZWOLNIENIE, KLIK_ZWOLNIENIE, P::kPompa, POR_WIEKSZY, POR_MNIEJSZY, 1, 3, 4, false},
        {"OR of true and false", KLIK_ZWOLNIENIE, KLIK_ZWOLNIENIE, P::kPompa, POR_WIEKSZY, POR_MNIEJSZY, 0, 3, 4, true},
        // 263 would be "ALW" if only its low byte counted.
        {"an operator past the table", KLIK_ZWOLNIENIE, KLIK_ZWOLNIENIE, P::kPompa, 263, 0, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ActionWorld world;
        world.project.Set(P::kPompa, 4);
        std::unique_ptr<Tav_Akcja> area = RunArea({RunMark()}, c.areaTrigger);
        area->SetCondition(c.point, c.op1, c.op2, c.combine, c.value1, c.value2);
        // Run returns 0 both when the list ran to its end and when it was skipped, so the result
        // cannot tell the two apart. The value of licznik does.
        EXPECT_EQ(area->Run(10, 10, c.clickTrigger), 0);
        EXPECT_EQ(world.project.Get(P::kLicznik), c.runs ? 1 : 0);
        // The hand cursor follows the condition, whatever the trigger.
        if (c.clickTrigger == KLIK_ZWOLNIENIE && c.areaTrigger == KLIK_ZWOLNIENIE) {
            // IsHot is given no trigger. Rows that fail on a trigger mismatch have runs set to
            // false for a reason the cursor does not know, so they are kept out of this check.
            EXPECT_EQ(area->IsHot(10, 10), c.runs);
        }
    }
}

TEST(Tav_AkcjaRun, AccessLevelIsCheckedAfterTheCondition)
{
    struct Case {
        const char* name;
        int32_t level;
        bool accessControl;
        int userLevel;   // -1: nobody logged in
        bool runs;
    };
    // A lower number means more rights: a user passes when his level is not above the area's. For
    // an area at 50, user 60 is refused and user 0 passes; at 100, user 100 just passes. From 101
    // up the area is open even with nobody logged in (-1).
    const Case cases[] = {
        {"above 100 needs no log-in", 101, true, -1, true},
        {"100 needs a log-in", 100, true, -1, false},
        {"a user at the level", 100, true, 100, true},
        {"a user below the level's rights", 50, true, 60, false},
        {"a user with more rights", 50, true, 0, true},
        {"access control off", 0, false, -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ActionWorld world;
        ScriptedPrompt prompt;
        world.host.accessControl = c.accessControl;
        world.host.userLevel = c.userLevel;
        std::unique_ptr<Tav_Akcja> area = RunArea({RunMark()});
        area->SetLevel(c.level);
        // Access does not decide the hand cursor.
        EXPECT_TRUE(area->IsHot(10, 10));
        EXPECT_EQ(area->OnClick(10, 10, KLIK_ZWOLNIENIE), 0);
        EXPECT_EQ(world.project.Get(ActionTestProject::kLicznik), c.runs ? 1 : 0);
        if (c.runs) {
            EXPECT_TRUE(prompt.Requests().empty());
        } else {
            // This has to be an ASSERT, because the next lines index the first request.
            ASSERT_EQ(prompt.Requests().size(), 1u);
            EXPECT_EQ(prompt.Requests()[0].text,
                      QStringLiteral("Nie masz uprawnień do wykonania polecenia.\nOtwórz dostęp. Sprwdź w Menu Pliki"));
            EXPECT_EQ(prompt.Requests()[0].style, unsigned(Prompt::Ok));
        }
    }

    // Refused, then access opened for a user with the rights: the same click runs.
    ActionWorld world;
    ScriptedPrompt prompt;
    world.host.accessControl = true;
    std::unique_ptr<Tav_Akcja> area = RunArea({RunMark()});
    area->SetLevel(20);
    area->OnClick(10, 10, KLIK_ZWOLNIENIE);
    EXPECT_EQ(world.project.Get(ActionTestProject::kLicznik), 0);
    // The rights are looked up at the time of the click, so changing the host is enough and the
    // area need not be rebuilt. User 20 on an area of level 20 is the equal case, which passes.
    world.host.userLevel = 20;
    area->OnClick(10, 10, KLIK_ZWOLNIENIE);
    EXPECT_EQ(world.project.Get(ActionTestProject::kLicznik), 1);
    // The one request is left over from the refused click; the accepted click added none.
    EXPECT_EQ(prompt.Requests().size(), 1u);

    // A false condition is not told about access.
    prompt.Clear();
    world.host.userLevel = -1;
    // With nobody logged in, a click that got as far as the access check would be refused with a
    // prompt. The condition, which asks for 9 in pompa, fails before that, so the click ends
    // silently.
    area->SetCondition(ActionTestProject::kPompa, POR_ROWNY, 0, 0, 9, 0);
    area->OnClick(10, 10, KLIK_ZWOLNIENIE);
    EXPECT_TRUE(prompt.Requests().empty());
}

TEST(Tav_AkcjaRun, AScreenChangeDestroyingTheAreaEndsTheList)
{
    ActionWorld world;
    std::unique_ptr<Tav_Akcja> area =
        RunArea({TagAkcja(3, AKCJA_PLANSZA, 0, QString()), RunMark(), TagAkcja(4, AKCJA_PLANSZA, 0, QString())});
    // The screen change deletes the old screen's elements, this area among them.
    world.host.onOpenScreen = [&area](int) { area.reset(); };
    // The owner is reset while Run is still on the stack, so the call goes through a raw pointer.
    // It dangles from that moment and must not be used after Run returns.
    Tav_Akcja* running = area.get();
    // A result of 1 means that the walk over the list has to stop at once, since the area and its
    // actions are gone. Here screen 3 opens, the mark never writes licznik, and screen 4 is never
    // asked for.
    EXPECT_EQ(running->Run(10, 10, KLIK_ZWOLNIENIE), 1);
    EXPECT_EQ(area, nullptr);
    EXPECT_EQ(world.host.openedScreens, std::vector<int>{3});
    EXPECT_EQ(world.project.Get(ActionTestProject::kLicznik), 0);
}

TEST(Tav_AkcjaRun, ACancelledEntryStopsTheListAndTheDispatch)
{
    ActionWorld world;
    ScriptedEntryDialogs dialogs;
    dialogs.valueAnswer = false;
    ElementList screen;
    // release() hands both areas to the screen list, which owns its elements from then on.
    Tav_Akcja* first = RunArea({TagAkcja(ActionTestProject::kPompa, AKCJA_EDYCJA, 0, QString()), RunMark(1)}).release();
    Tav_Akcja* second = RunArea({RunMark(2)}).release();
    screen.AddTail(first);
    screen.AddTail(second);
    // The cancelled entry stops two walks: the mark after it in the first area and the whole
    // second area. Had either gone on, licznik would hold 1 or 2 instead of 0.
    EXPECT_EQ(ClickDispatch::RunTimeClick(screen, 0, 10, 10, KLIK_ZWOLNIENIE, {}), 1);
    EXPECT_EQ(dialogs.valueCalls.size(), 1u);
    EXPECT_EQ(world.project.Get(ActionTestProject::kLicznik), 0);

    // Accepted: both overlapping areas run, in list order, and the dispatch goes on.
    dialogs.valueAnswer = true;
    EXPECT_EQ(ClickDispatch::RunTimeClick(screen, 0, 10, 10, KLIK_ZWOLNIENIE, {}), 0);
    // Both marks write the same point, so the last writer shows the order: 1 from the first area,
    // then 2 from the second. The reverse order would leave 1.
    EXPECT_EQ(world.project.Get(ActionTestProject::kLicznik), 2);
}

TEST(Tav_AkcjaRun, EditorOutlineIsAnInvertedDashedFrame)
{
    ActionWorld world;
    Tav_Akcja area;
    area.SetRect(CRect(40, 30, 10, 5));   // reversed: put in order when drawn

    QStringList log;
    {
        Dc recorder;
        recorder.SetLog(&log);
        area.Draw(&recorder, 5);
    }
    // The rectangle (40,30,10,5) is put in order as (10,5,40,30). The frame then starts at the top
    // left corner and goes down, right, up and back, closing on its starting point.
    const QStringList expected = {
        QStringLiteral("SetROP2(7)"),      QStringLiteral("SelectPen(dash,0,0xFFFFFF)"),
        QStringLiteral("MoveTo(10,5)"),    QStringLiteral("LineTo(10,30)"),
        QStringLiteral("LineTo(40,30)"),   QStringLiteral("LineTo(40,5)"),
        QStringLiteral("LineTo(10,5)"),
    };
    // The first seven calls and the last one are fixed; what happens between them is left open.
    // The size check also keeps last() from being called on an empty log.
    ASSERT_GE(log.size(), expected.size());
    EXPECT_EQ(log.mid(0, expected.size()), expected);
    EXPECT_EQ(log.last(), QStringLiteral("SetROP2(13)"));
    EXPECT_EQ(area.GetTrackRect(), CRect(10, 5, 40, 30));

    // Inverted: drawn once it shows, drawn twice it is gone.
    QImage image(60, 40, QImage::Format_RGB32);
    image.fill(QColor(0x20, 0x40, 0x60));
    // QImage shares its pixels until one copy is written to, so this keeps the state from before
    // the drawing.
    const QImage before = image;
    {
        Dc dc(&image);
        area.Draw(&dc, 5);
    }
    int inverted = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) == before.pixel(x, y))
                continue;
            // Each channel becomes 0xFF minus its old value: 0x20, 0x40, 0x60 turn into 0xDF,
            // 0xBF, 0x9F.
            EXPECT_EQ(image.pixelColor(x, y), QColor(0xFF - 0x20, 0xFF - 0x40, 0xFF - 0x60)) << x << ',' << y;
            EXPECT_TRUE(x == 10 || x == 40 || y == 5 || y == 30) << x << ',' << y;
            ++inverted;
        }
    }
    // The gaps between dashes stay untouched, so an exact count would tie the test to the dash
    // pattern. The lower limit makes sure that the checks in the loop were reached at all.
    EXPECT_GT(inverted, 20);
    {
        Dc dc(&image);
        area.Draw(&dc, 5);
    }
    // This holds only if the second drawing hits exactly the same pixels, so the dashes have to
    // start at the same place both times.
    EXPECT_EQ(image, before);

    // On paper the corners go through the print mapping.
    world.host.printScale = 2.0;
    world.host.marginX = 5;
    world.host.marginY = 7;
    log.clear();
    {
        QImage page(200, 200, QImage::Format_RGB32);
        Dc printer(&page, true);
        printer.SetLog(&log);
        area.Draw(&printer, 5);
    }
    // Scale first, then margin: 10 * 2 + 5 = 25 and 5 * 2 + 7 = 17. The opposite corner (40,30)
    // becomes (85,67).
    EXPECT_TRUE(log.contains(QStringLiteral("MoveTo(25,17)")));
    EXPECT_TRUE(log.contains(QStringLiteral("LineTo(85,67)")));

    // In run time the area is invisible.
    world.host.runTime = 1;
    log.clear();
    {
        Dc recorder;
        recorder.SetLog(&log);
        area.Draw(&recorder, 2);
    }
    EXPECT_TRUE(log.isEmpty());
}

TEST(Tav_AkcjaRun, FindPointGivesOneHitAtTheCorner)
{
    Tav_Akcja area;
    area.SetRect(CRect(15, 25, 60, 70));
    ElementList actions;
    actions.AddTail(new TagAkcja(7, AKCJA_PLANSZA, 0, QString()));
    actions.AddTail(new TagAkcja(33, AKCJA_USTAW, 1, QString()));
    actions.AddTail(new TagAkcja(33, AKCJA_ZERUJ, 0, QString()));
    area.SetActions(&actions);
    area.SetCondition(44, POR_ROWNY, 0, 0, 1, 0);

    ElementList hits;
    // Three searches give two hits. Address 33 is used by two actions but is reported once, 44
    // comes from the condition, and 7 is a screen number, not an address, so it gives nothing.
    for (const Adres address : {33, 44, 7})
        area.FindPoint(hits, address, 4);
    ASSERT_EQ(hits.Count(), 2);
    const auto* hit = static_cast<TagFind*>(hits.Head());
    EXPECT_EQ(hit->GetKind(), TagFind::Screen);
    EXPECT_EQ(hit->GetAddress(), 33);
    EXPECT_EQ(hit->GetScreen(), 4);
    EXPECT_EQ(hit->GetElementType(), ELEM_AKCJA);
    EXPECT_EQ(static_cast<TagFind*>(hits.Tail())->GetAddress(), 44);
}

TEST(Tav_AkcjaRun, PopUpMenuCopiesDeletesAndEdits)
{
    ActionWorld world;
    TestScreen screen;
    world.host.screen = &screen;
    std::unique_ptr<Tav_Akcja> made = RunArea({RunMark(5)});
    made->SetRect(CRect(100, 100, 150, 140));
    made->SetHintText(QStringLiteral("Pompa"));
    Tav_Akcja* area = made.get();
    screen.AddElement(std::move(made));

    int edits = 0;
    AkcjaMenu menu(world.host, *area, [&edits](Tav_Akcja&) { return ++edits; });
    QStringList texts;
    for (const PopupItem& item : menu.Items())
        texts << item.text;
    EXPECT_EQ(texts, (QStringList{"Akcja", "", "&Własności", "", "Kopiuj", "Usuń", "Na wierzch", "Na spód", "",
                                  "Zapisz Obraz"}));
    EXPECT_EQ(menu.Items()[0].kind, PopupItem::Title);

    // Run returns true as long as the menu's area still exists afterwards.
    EXPECT_TRUE(menu.Run(AkcjaMenu::CMD_WLASNOSCI));
    EXPECT_EQ(edits, 1);

    EXPECT_TRUE(menu.Run(AkcjaMenu::CMD_KOPIUJ));
    ASSERT_EQ(screen.Elements().Count(), 2);
    auto* copy = static_cast<Tav_Akcja*>(screen.Elements().Tail());
    // The copy is moved by 10 up and to the left, from (100,100,150,140), and goes to the end of
    // the list.
    EXPECT_EQ(copy->GetRect(), CRect(90, 90, 140, 130));
    EXPECT_EQ(copy->GetHintText(), QStringLiteral("Pompa"));
    ASSERT_NE(copy->GetActions(), nullptr);
    EXPECT_EQ(copy->GetActions()->Count(), 1);

    EXPECT_TRUE(menu.Run(AkcjaMenu::CMD_ZAPISZ_OBRAZ));
    EXPECT_EQ(world.host.saves, 1);

    ScriptedPrompt prompt;
    prompt.Queue(Prompt::AnswerYes);
    // False says that the area was deleted. The menu still refers to it, so neither menu nor area
    // may be used after this line. The Yes has to be queued beforehand, because the question is
    // asked inside Run.
    EXPECT_FALSE(menu.Run(AkcjaMenu::CMD_USUN));
    EXPECT_EQ(prompt.Texts(), QStringList{QStringLiteral("Kasować wskazaną akcję")});
    EXPECT_EQ(screen.Elements().Count(), 1);
    EXPECT_EQ(screen.Elements().Head(), copy);

    // Through the element: the menu at the click, its choice carried out.
    std::optional<PopupPicks> picks;
    // The picks object answers the pop-up in place of a user, and the optional lets the test end
    // that right after the one menu it is meant for.
    picks.emplace([](const std::vector<PopupItem>&) { return int(AkcjaMenu::CMD_NA_SPOD); });
    copy->ContextMenu(95, 95);
    picks.reset();
    EXPECT_EQ(screen.Elements().Count(), 1);
    // The counter has been running since the start of the test, so it covers the commands run
    // directly as well as the one picked here.
    EXPECT_EQ(world.host.deselects, 2);
}
