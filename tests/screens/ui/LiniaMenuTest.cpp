/*
 * Drives the context menu of a line element, from the list of entries to the effect of each
 * command on the line, the screen and the defaults for new elements. Most tests run a command
 * directly through a rig whose dialogs are callbacks set by the test, and then look at what the
 * host counted and what the screen holds. The last test goes the long way, through the real pop-up
 * menu and the real colour and pen dialogs. There each choice must be prepared before the menu
 * opens, because opening it blocks until it closes.
 */
#include "screens/CountingElement.h"
#include "ByteFixture.h"
#include "ScriptedPrompt.h"
#include "screens/TestElementHost.h"
#include "screens/Tav_AnimTestProject.h"
#include "common/UiDrive.h"
#include "screens/Tav_Anim.h"
#include "screens/Tav_Linia.h"
#include "screens/ui/CPenLst.h"
#include "screens/ui/LiniaMenu.h"
#include "screens/ui/XPen.h"
#include <QApplication>
#include <QColorDialog>
#include <QMenu>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace {

// A line on the current screen of the host, with the answers its dialogs give.
struct LiniaMenuRig {
    AnimTestProject project;
    TestElementHost host;
    TestScreen screen;
    // Owned by the screen, and only good until a command deletes the line or replaces it by a
    // copy.
    Tav_Linia* line = nullptr;
    ElementDialogs dialogs;
    std::vector<QString> asked;   // what the dialogs were opened with

    LiniaMenuRig()
    {
        // The host holds plain pointers to members of this rig, so a rig must stay where it was
        // built; in a copy the host would still point into the first one.
        host.project = &project;
        host.screen = &screen;
        auto made = std::make_unique<Tav_Linia>();
        made->SetEnds({40, 30}, {10, 80});
        made->SetPenWidth(2);
        made->SetColour(0x112233);
        line = made.get();
        screen.AddElement(std::move(made));
    }

    // Makes a new menu for each command from the dialogs as they are at that moment, so a test
    // sets its callbacks first.
    bool Run(int command)
    {
        LiniaMenu menu(host, *line, dialogs);
        return menu.Run(command);
    }

    // Lists the elements in screen order, bottom first. The cast is unchecked and holds only
    // because these tests put nothing but lines on the screen.
    std::vector<Tav_Linia*> Lines()
    {
        std::vector<Tav_Linia*> lines;
        for (Tav_Element* item : screen.Elements())
            lines.push_back(static_cast<Tav_Linia*>(item));
        return lines;
    }
};

// The saved bytes of an element, used to tell whether two elements are equal in everything they
// store.
QByteArray LmRecord(Tav_ObrElem& element)
{
    return WriteWith([&](Archive& ar) { element.Save(ar); });
}

// The real pop-up menu: the entry with that text is chosen as a user would, with Enter.
void LmChooseInPopup(const QString& text)
{
    // Must be called before the menu is opened: the timer fires inside the menu's own event loop,
    // at a time when the caller is blocked. The text is captured by value because this function
    // has returned by then.
    QTimer::singleShot(0, [text] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) {
            ADD_FAILURE() << "no pop-up menu";
            return;
        }
        for (QAction* action : menu->actions()) {
            if (action->text() == text) {
                // Enter chooses the active entry, so the wanted one is made active first.
                menu->setActiveAction(action);
                UiDrive::Key(menu, Qt::Key_Return);
                return;
            }
        }
        ADD_FAILURE() << "no entry " << text.toStdString();
        // Without this the menu would stay open and the blocked caller would hang instead of
        // failing.
        menu->close();
    });
}

}   // namespace

TEST(LiniaMenu, OffersTheLineEntriesThenTheCommonOnes)
{
    const std::vector<PopupItem> items = LiniaMenu::Items();
    QStringList texts;
    std::vector<int> commands;
    for (const PopupItem& item : items) {
        // Separators appear as a dash here and as 0 in the commands, which keeps both lists in
        // step: position 3 is the pen entry in one and 32829 in the other.
        texts << (item.kind == PopupItem::Separator ? QStringLiteral("-") : item.text);
        commands.push_back(item.command);
    }
    EXPECT_EQ(texts, (QStringList{"Linia", "-", "&Kolor", "&Pióro", "-", "Animacje", "-", "Kopiuj", "Usuń",
                                  "Na wierzch", "Na spód", "-", "Zapisz Obraz"}));
    EXPECT_EQ(items[0].kind, PopupItem::Title);
    EXPECT_EQ(commands, (std::vector<int>{32799, 0, 32828, 32829, 0, 32803, 0, 32801, 32802, 32830, 32831, 0, 32804}));
}

TEST(LiniaMenu, ColourAndPenGoToTheLineAndTheDefaultsOnlyOnOk)
{
    for (bool ok : {false, true}) {
        SCOPED_TRACE(ok);
        LiniaMenuRig rig;
        COLORREF offeredColour = 0;
        int offeredWidth = 0;
        rig.dialogs.colour = [&](COLORREF& colour, QWidget*) {
            offeredColour = colour;
            // The new value is written even when the dialog is then cancelled, so the test proves
            // that the menu goes by the returned flag and not by a changed variable.
            colour = 0x00FF00;
            return ok;
        };
        rig.dialogs.pen = [&](int& width, QWidget*) {
            offeredWidth = width;
            width = 6;
            return ok;
        };
        EXPECT_TRUE(rig.Run(LiniaMenu::CMD_KOLOR));
        EXPECT_TRUE(rig.Run(LiniaMenu::CMD_PIORO));
        // The dialogs must open with the line's own colour and width, not with the defaults.
        EXPECT_EQ(offeredColour, 0x112233u);
        EXPECT_EQ(offeredWidth, 2);
        EXPECT_EQ(rig.line->GetColour(), ok ? 0x00FF00u : 0x112233u);
        EXPECT_EQ(rig.line->GetPenWidth(), ok ? 6 : 2);
        // On cancel the defaults must equal those of a freshly made ElementDefaults.
        EXPECT_EQ(rig.host.defaults.lineColour, ok ? 0x00FF00u : ElementDefaults().lineColour);
        EXPECT_EQ(rig.host.defaults.penWidth, ok ? 6 : ElementDefaults().penWidth);
        // A line's colour goes to the line default alone; the fill default of other elements
        // stays.
        EXPECT_EQ(rig.host.defaults.fillColour, ElementDefaults().fillColour);
    }
}

TEST(LiniaMenu, AnimationsEditTheLinesListMadeWhenMissing)
{
    LiniaMenuRig rig;
    // The starting point matters: the line has no list yet, so the command has to make one before
    // the callback can fill it.
    ASSERT_EQ(rig.line->GetAnimations(), nullptr);
    rig.dialogs.animations = [&](ElementList& list, int mode, QWidget*) {
        EXPECT_EQ(mode, 4);
        EXPECT_EQ(list.Count(), 0);
        auto* condition = new Tav_Anim;
        condition->SetPoint(AnimTestProject::kStan);
        list.AddTail(condition);
        return true;
    };
    EXPECT_TRUE(rig.Run(LiniaMenu::CMD_ANIMACJE));
    ASSERT_NE(rig.line->GetAnimations(), nullptr);
    ASSERT_EQ(rig.line->GetAnimations()->Count(), 1);
    EXPECT_EQ(static_cast<Tav_Anim*>(rig.line->GetAnimations()->Head())->GetPoint(), AnimTestProject::kStan);
}

TEST(LiniaMenu, CopyAppendsTheLineMovedUpAndLeft)
{
    LiniaMenuRig rig;
    EXPECT_TRUE(rig.Run(LiniaMenu::CMD_KOPIUJ));
    const std::vector<Tav_Linia*> lines = rig.Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], rig.line);
    // The rectangle holds the two ends as given, not sorted, so its left 40 may be greater than
    // its right 10.
    EXPECT_EQ(lines[0]->GetShapeRect(), CRect(40, 30, 10, 80));
    // Each coordinate is 10 less than in the original: 40, 30, 10, 80 becomes 30, 20, 0, 70.
    EXPECT_EQ(lines[1]->GetShapeRect(), CRect(30, 20, 0, 70));
    EXPECT_EQ(lines[1]->GetColour(), 0x112233u);
    // The original stays in place, so the selection may stay as well.
    EXPECT_EQ(rig.host.deselects, 0);
}

TEST(LiniaMenu, DeleteAsksAndOnYesTakesTheLineAway)
{
    for (int answer : {Prompt::AnswerNo, Prompt::AnswerYes}) {
        SCOPED_TRACE(answer);
        LiniaMenuRig rig;
        ScriptedPrompt prompt;
        prompt.Queue(answer);
        const bool kept = rig.Run(LiniaMenu::CMD_USUN);
        ASSERT_EQ(prompt.Requests().size(), 1u);
        EXPECT_EQ(prompt.Requests()[0].text, QStringLiteral("Kasować wskazaną linię"));
        // Only the low four bits are compared, as they hold the set of buttons; higher bits may
        // carry other options.
        EXPECT_EQ(prompt.Requests()[0].style & 0xF, unsigned(Prompt::YesNo));
        // Run returns true exactly when the line is still on the screen, and the host is told to
        // deselect only when it is gone.
        EXPECT_EQ(kept, answer == Prompt::AnswerNo);
        EXPECT_EQ(rig.screen.Elements().Count(), kept ? 1 : 0);
        EXPECT_EQ(rig.host.deselects, kept ? 0 : 1);
    }
}

TEST(LiniaMenu, ToTheTopOrBottomReplacesTheLineByAnEqualCopy)
{
    for (int command : {LiniaMenu::CMD_NA_WIERZCH, LiniaMenu::CMD_NA_SPOD}) {
        SCOPED_TRACE(command);
        LiniaMenuRig rig;
        auto other = std::make_unique<Tav_Linia>();
        Tav_Linia* second = other.get();
        rig.screen.AddElement(std::move(other));
        // Taken before the command, since rig.line can't be read after it.
        const QByteArray record = LmRecord(*rig.line);
        EXPECT_FALSE(rig.Run(command));
        const std::vector<Tav_Linia*> lines = rig.Lines();
        ASSERT_EQ(lines.size(), 2u);
        // The end of the list is the top of the screen, so the moved line is last after going to
        // the top and first after going to the bottom.
        Tav_Linia* moved = command == LiniaMenu::CMD_NA_WIERZCH ? lines[1] : lines[0];
        // The other line must be the same object as before; only the moved one is replaced.
        EXPECT_EQ(command == LiniaMenu::CMD_NA_WIERZCH ? lines[0] : lines[1], second);
        EXPECT_EQ(LmRecord(*moved), record);
        // The selection pointed at the replaced line, so it has to be dropped once.
        EXPECT_EQ(rig.host.deselects, 1);
    }
}

TEST(LiniaMenu, SaveSavesTheScreen)
{
    LiniaMenuRig rig;
    EXPECT_TRUE(rig.Run(LiniaMenu::CMD_ZAPISZ_OBRAZ));
    EXPECT_EQ(rig.host.saves, 1);
}

// The whole road offscreen: the line's own pop-up menu, the real colour dialog, then the real
// pen dialog.
TEST(LiniaMenu, TheRealMenuAndDialogsChangeTheLine)
{
    LiniaMenuRig rig;
    QWidget view;
    view.resize(200, 150);
    view.show();
    // The real menu needs a window to open over, so the view is shown and given to the host first.
    rig.host.window = &view;

    // The dialogs are asked of the services by their type and run as the program runs them.
    std::vector<QString> opened;
    TestUi ui;
    ui.RunDialog<QColorDialog>([&opened](QColorDialog& dialog) {
        opened.push_back(QStringLiteral("kolor"));
        // A COLORREF keeps red in its lowest byte, so 0x112233 is red 0x33, green 0x22 and blue
        // 0x11.
        EXPECT_EQ(dialog.currentColor(), QColor(0x33, 0x22, 0x11));
        dialog.setCurrentColor(QColor(0, 0, 255));
        dialog.accept();
    });
    ui.RunDialog<XPen>([&opened](XPen& dialog) {
        opened.push_back(QStringLiteral("pióro"));
        // The list must open with the row of the line's present width selected.
        EXPECT_EQ(dialog.PenList()->WidthAt(dialog.PenList()->SelectedRow()), 2);
        // Rows count from 0 and widths from 1, so row 4 is width 5, the value expected at the end.
        dialog.PenList()->setCurrentRow(4);
        UiDrive::Key(&dialog, Qt::Key_Return);
    });
    // Turns an unexpected dialog into a failure and closes it as rejected, so it can't block the
    // test.
    ui.OnModal([](QDialog& other) {
        ADD_FAILURE() << "no modal dialog of the expected kind: " << other.metaObject()->className();
        return int(QDialog::Rejected);
    });

    LmChooseInPopup(QStringLiteral("&Kolor"));
    rig.line->ContextMenu(20, 30);
    EXPECT_EQ(rig.line->GetColour(), RGB(0, 0, 255));
    EXPECT_EQ(rig.host.defaults.lineColour, RGB(0, 0, 255));

    LmChooseInPopup(QStringLiteral("&Pióro"));
    rig.line->ContextMenu(20, 30);
    // Proves that each choice opened its own dialog, once and in this order.
    EXPECT_EQ(opened, (std::vector<QString>{QStringLiteral("kolor"), QStringLiteral("pióro")}));
    EXPECT_EQ(rig.line->GetPenWidth(), 5);
    EXPECT_EQ(rig.host.defaults.penWidth, 5);
}
