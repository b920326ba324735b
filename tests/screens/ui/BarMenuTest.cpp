/*
 * Runs the pop-up menu of a rectangle element and checks the entries it offers and what its
 * commands change. The rig puts one rectangle on a screen and builds a new BarMenu for each call,
 * so what lasts between commands lies in the element, the screen and the host. Dialog answers come
 * from functions set by the tests, except in the last test, which drives the real menu and
 * dialogs. Run returns false after deleting the rectangle or bringing it to the top, and the tests
 * do not use the old element pointer after that.
 */
#include "ByteFixture.h"
#include "ScriptedPrompt.h"
#include "common/UiDrive.h"
#include "screens/CountingElement.h"
#include "screens/Tav_AnimTestProject.h"
#include "screens/TestElementHost.h"
#include "screens/Tav_Anim.h"
#include "screens/Tav_Bar.h"
#include "screens/ui/BarMenu.h"
#include "screens/ui/KolorButton.h"
#include "screens/ui/XAnimacja.h"
#include <QApplication>
#include <QColorDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace {

// A rectangle on the current screen of the host, with the answers its dialogs give.
struct BarMenuRig {
    AnimTestProject project;
    TestElementHost host;
    TestScreen screen;
    // Does not own the rectangle: the screen does, so the pointer must not be used once a command
    // has taken the element off the screen.
    Tav_Bar* bar = nullptr;
    ElementDialogs dialogs;

    BarMenuRig()
    {
        // The host points to members of this rig, so a copied or moved rig would leave it pointing
        // at the old one.
        host.project = &project;
        host.screen = &screen;
        auto made = std::make_unique<Tav_Bar>();
        made->SetRect(CRect(20, 30, 120, 60));
        made->SetFillColour(0x445566);
        // Only the width gets a point, which lets the tests see both a named entry, "% X =
        // poziom", and an empty one, "% Y = ".
        made->SetWidthPoint(AnimTestProject::kPoziom);
        // The plain pointer is taken before the move, because made is null afterwards.
        bar = made.get();
        screen.AddElement(std::move(made));
    }

    bool Run(int command)
    {
        BarMenu menu(host, *bar, dialogs);
        return menu.Run(command);
    }

    // Flattens the menu into one list: a separator becomes "-" and sub-menu entries follow their
    // parent, indented by two spaces. They count in the positions, which puts "% X" at index 10
    // and "% Y" at 11.
    QStringList Texts()
    {
        BarMenu menu(host, *bar, dialogs);
        QStringList texts;
        for (const PopupItem& item : menu.Items()) {
            texts << (item.kind == PopupItem::Separator ? QStringLiteral("-") : item.text);
            for (const PopupItem& inner : item.items)
                texts << QStringLiteral("  ") + inner.text;
        }
        return texts;
    }
};

QByteArray BmRecord(Tav_ObrElem& element)
{
    return WriteWith([&](Archive& ar) { element.Save(ar); });
}

// The real pop-up menu: the entries on the path are chosen one after the other with Enter (a
// sub-menu's entry opens it).
void BmChooseInPopup(QStringList path)
{
    // The pop-up holds up its caller until it closes, so the choice is queued beforehand and runs
    // from the menu's own event loop.
    QTimer::singleShot(0, [path] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) {
            ADD_FAILURE() << "no pop-up menu";
            return;
        }
        for (QAction* action : menu->actions()) {
            if (action->text() != path.front())
                continue;
            menu->setActiveAction(action);
            UiDrive::Key(menu, Qt::Key_Return);
            // The rest of the path waits for a later turn of the event loop, when the sub-menu
            // opened by Enter is the active pop-up.
            if (path.size() > 1)
                BmChooseInPopup(path.mid(1));
            return;
        }
        ADD_FAILURE() << "no entry " << path.front().toStdString();
        // Left open, the menu would go on waiting for a choice and the test would hang instead of
        // failing.
        menu->close();
    });
}

}   // namespace

TEST(BarMenu, OffersTheRectangleEntriesWithThePointNames)
{
    BarMenuRig rig;
    EXPECT_EQ(rig.Texts(), (QStringList{"Prostokąt", "-", "&Kolor", "&Ramka", "  &brak", "  &prosta", "  wk&lęsła",
                                        "  &wypukła", "-", "Animacje", "% X = poziom", "% Y = ", "Tło", "-", "Kopiuj",
                                        "Usuń", "Na wierzch", "Na spód", "-", "Zapisz planszę"}));
    BarMenu menu(rig.host, *rig.bar, rig.dialogs);
    const std::vector<PopupItem> items = menu.Items();
    EXPECT_EQ(items[0].kind, PopupItem::Title);
    // The numbers are written out so that a changed command constant is noticed. The four must
    // stay consecutive and in this order, because the frame test adds the style to the first of
    // them.
    const std::vector<int> expected{32861, 32862, 32863, 32864};
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(items[3].items[i].command, expected[i]);
    EXPECT_EQ(PopupMenu::Find(items, 33433)->text, QStringLiteral("% X = poziom"));
    EXPECT_EQ(PopupMenu::Find(items, 33437)->text, QStringLiteral("% Y = "));
    EXPECT_NE(PopupMenu::Find(items, 33434), nullptr);
    EXPECT_EQ(PopupMenu::Find(items, 32804)->text, QStringLiteral("Zapisz planszę"));
}

TEST(BarMenu, TheFrameEntriesSetTheStyle)
{
    BarMenuRig rig;
    // Each style differs from the one before it and 0 comes last, so every step, including the
    // return to no frame, has to make a visible change.
    for (int style : {3, 1, 2, 0}) {
        EXPECT_TRUE(rig.Run(BarMenu::CMD_RAMKA_BRAK + style));
        EXPECT_EQ(rig.bar->GetFrameStyle(), style);
    }
}

// A confirmed fill colour also becomes the host's default fill, while the background changes the
// rectangle alone. The default line colour must stay as it was in either case.
TEST(BarMenu, FillGoesToTheDefaultsAndBackgroundDoesNot)
{
    for (bool ok : {false, true}) {
        SCOPED_TRACE(ok);
        BarMenuRig rig;
        std::vector<COLORREF> offered;
        // The function changes the colour even when it reports a cancel, so the menu must go by
        // the returned flag and not by the changed variable.
        rig.dialogs.colour = [&](COLORREF& colour, QWidget*) {
            offered.push_back(colour);
            // The first call is for the fill and the second for the background; different answers
            // show if the two get mixed up.
            colour = offered.size() == 1 ? 0x0000FF : 0x00FFFF;
            return ok;
        };
        // Run returns true for a cancelled dialog too, so its result does not tell whether
        // anything changed.
        EXPECT_TRUE(rig.Run(BarMenu::CMD_KOLOR));
        EXPECT_TRUE(rig.Run(BarMenu::CMD_TLO));
        EXPECT_EQ(offered, (std::vector<COLORREF>{0x445566, 0xC0C0C0}));
        EXPECT_EQ(rig.bar->GetFillColour(), ok ? 0x0000FFu : 0x445566u);
        EXPECT_EQ(rig.bar->GetBackColour(), ok ? 0x00FFFFu : 0xC0C0C0u);
        EXPECT_EQ(rig.host.defaults.fillColour, ok ? 0x0000FFu : ElementDefaults().fillColour);
        EXPECT_EQ(rig.host.defaults.lineColour, ElementDefaults().lineColour);
    }
}

TEST(BarMenu, PickingAPointAndCancellingTakesItAway)
{
    BarMenuRig rig;
    std::vector<Adres> preselected;
    // One answer is used up per call, and -1 stands for a cancelled picker. The three answers
    // match the three commands below; a further call would read from an empty vector.
    std::vector<Adres> answers{AnimTestProject::kStan, -1, -1};
    rig.dialogs.point = [&](Adres current, QWidget*) {
        preselected.push_back(current);
        const Adres answer = answers.front();
        answers.erase(answers.begin());
        return answer;
    };
    EXPECT_TRUE(rig.Run(BarMenu::CMD_PUNKT_Y));
    EXPECT_EQ(rig.bar->GetHeightPoint(), AnimTestProject::kStan);
    EXPECT_TRUE(rig.Run(BarMenu::CMD_PUNKT_X));
    EXPECT_EQ(rig.bar->GetWidthPoint(), -1);
    EXPECT_EQ(rig.Texts()[10], QStringLiteral("% X = "));
    EXPECT_EQ(rig.Texts()[11], QStringLiteral("% Y = stan"));
    EXPECT_TRUE(rig.Run(BarMenu::CMD_PUNKT_Y));
    // The picker must start from the point bound at that moment: none for the height, poziom for
    // the width, then stan, which the first command had set.
    EXPECT_EQ(preselected, (std::vector<Adres>{-1, AnimTestProject::kPoziom, AnimTestProject::kStan}));

    // A plain rectangle again: its record ends after the conditions.
    const QByteArray record = BmRecord(*rig.bar);
    // The sum is 42 bytes, the size without any bound point.
    EXPECT_EQ(record.size(), 2 + 16 + 1 + 4 + 1 + 4 * 4 + 2);
}

TEST(BarMenu, AnimationsEditTheListWithTheColourMode)
{
    BarMenuRig rig;
    int mode = 0;
    // The function edits the list it is given, and its true result makes the menu put that list on
    // the rectangle. Mode starts at 0, so a call that never happens fails the check for 4.
    rig.dialogs.animations = [&](ElementList& list, int m, QWidget*) {
        mode = m;
        list.AddTail(new Tav_Anim);
        return true;
    };
    EXPECT_TRUE(rig.Run(BarMenu::CMD_ANIMACJE));
    EXPECT_EQ(mode, 4);
    ASSERT_NE(rig.bar->GetAnimations(), nullptr);
    EXPECT_EQ(rig.bar->GetAnimations()->Count(), 1);
}

TEST(BarMenu, TheCommonCommandsWorkOnTheCurrentScreen)
{
    {
        BarMenuRig rig;
        EXPECT_TRUE(rig.Run(BarMenu::CMD_KOPIUJ));
        ASSERT_EQ(rig.screen.Elements().Count(), 2);
        // The copy is appended to the screen and moved 10 up and 10 to the left: (20, 30, 120, 60)
        // becomes (10, 20, 110, 50).
        EXPECT_EQ(static_cast<Tav_Bar*>(rig.screen.Elements().Tail())->GetRect(), CRect(10, 20, 110, 50));
        EXPECT_EQ(rig.bar->GetRect(), CRect(20, 30, 120, 60));
    }
    {
        BarMenuRig rig;
        ScriptedPrompt prompt;
        // The answer is queued first because the question is asked while Run is still working.
        prompt.Queue(Prompt::AnswerYes);
        EXPECT_FALSE(rig.Run(BarMenu::CMD_USUN));
        EXPECT_EQ(prompt.Texts(), QStringList{QStringLiteral("Kasować wskazany prostokąt")});
        EXPECT_EQ(rig.screen.Elements().Count(), 0);
        EXPECT_EQ(rig.host.deselects, 1);
    }
    {
        BarMenuRig rig;
        // A second element on top gives the command something to do; alone, the rectangle would
        // already be the last one.
        rig.screen.AddElement(std::make_unique<Tav_Bar>());
        // The record is taken before the command, and the tail is compared by content, because the
        // element on top need not be the same object as before.
        const QByteArray record = BmRecord(*rig.bar);
        EXPECT_FALSE(rig.Run(BarMenu::CMD_NA_WIERZCH));
        EXPECT_EQ(BmRecord(*static_cast<Tav_Bar*>(rig.screen.Elements().Tail())), record);
        EXPECT_EQ(rig.screen.Elements().Count(), 2);
    }
    {
        BarMenuRig rig;
        EXPECT_TRUE(rig.Run(BarMenu::CMD_ZAPISZ_PLANSZE));
        EXPECT_EQ(rig.host.saves, 1);
    }
}

// The whole road offscreen: the element's own pop-up menu with its sub-menu, the point picker and
// the real animation dialog.
TEST(BarMenu, TheRealMenuAndDialogsChangeTheRectangle)
{
    BarMenuRig rig;
    QWidget view;
    view.resize(200, 150);
    view.show();
    rig.host.window = &view;

    BmChooseInPopup({QStringLiteral("&Ramka"), QStringLiteral("wk&lęsła")});
    rig.bar->ContextMenu(50, 40);
    EXPECT_EQ(rig.bar->GetFrameStyle(), Tav_Bar::RAMKA_WKLESLA);

    // The pick must be ready before the menu opens, since the point is asked for while ContextMenu
    // is still running.
    rig.project.picks = {AnimTestProject::kStan};
    BmChooseInPopup({QStringLiteral("% Y = ")});
    rig.bar->ContextMenu(50, 40);
    EXPECT_EQ(rig.bar->GetHeightPoint(), AnimTestProject::kStan);

    // A condition built in the animation dialog: stan = 1 turns the rectangle red.
    rig.project.picks = {AnimTestProject::kStan};
    // The animation dialog and the colour dialog it opens are asked of the services by their type
    // and run as the program runs them.
    int animationDialogs = 0, colourDialogs = 0;
    // Both dialog handlers are registered before the menu opens, because the colour dialog appears
    // while the animation dialog's handler is still running.
    TestUi ui;
    ui.RunDialog<XAnimacja>([&animationDialogs](XAnimacja& dialog) {
        ++animationDialogs;
        EXPECT_FALSE(dialog.TextEdit()->isVisible());
        EXPECT_TRUE(dialog.ColourButton()->isVisible());
        dialog.PointButton()->click();
        // The button steps through the operators one at a time, starting from none, which is 0, so
        // POR_ROWNY clicks end on POR_ROWNY.
        for (int i = 0; i < POR_ROWNY; ++i)
            dialog.Operator1Button()->click();
        dialog.Value1Edit()->setText(QStringLiteral("1"));
        dialog.ColourButton()->click();
        dialog.EndButton()->click();
        dialog.OkButton()->click();
    });
    ui.RunDialog<QColorDialog>([&colourDialogs](QColorDialog& colours) {
        ++colourDialogs;
        colours.setCurrentColor(QColor(255, 0, 0));
        colours.accept();
    });
    BmChooseInPopup({QStringLiteral("Animacje")});
    rig.bar->ContextMenu(50, 40);
    // The checks inside a handler say nothing if it never runs, so the counters prove that each
    // dialog opened exactly once.
    EXPECT_EQ(animationDialogs, 1);
    EXPECT_EQ(colourDialogs, 1);
    ASSERT_NE(rig.bar->GetAnimations(), nullptr);
    ASSERT_EQ(rig.bar->GetAnimations()->Count(), 1);
    const auto* condition = static_cast<Tav_Anim*>(rig.bar->GetAnimations()->Head());
    EXPECT_EQ(condition->GetPoint(), AnimTestProject::kStan);
    EXPECT_EQ(condition->GetOperator1(), POR_ROWNY);
    EXPECT_EQ(condition->GetValue1(), 1);
    EXPECT_EQ(condition->GetColour(), RGB(255, 0, 0));

    // Setting stan to 1 fulfils the condition just built. Update gets no view, so the new fill
    // colour is checked without drawing.
    rig.project.Set(AnimTestProject::kStan, 1);
    rig.bar->Update(nullptr, 2);
    EXPECT_EQ(rig.bar->GetFillColour(), RGB(255, 0, 0));
}
