// The element pop-up menus as editor changes: each command that changed the current screen leaves
// exactly one undo snapshot, which brings the screen back as it was; a command that changed
// nothing leaves none.
#include "ScriptedPrompt.h"
#include "screens/ElementTestSupport.h"
#include "screens/TextDispTestHost.h"
#include "platform/Prompt.h"
#include "screens/ScreenUndo.h"
#include "screens/Tav_Akcja.h"
#include "screens/Tav_Bar.h"
#include "screens/Tav_Linia.h"
#include "screens/Tav_Tekst.h"
#include "screens/ui/AkcjaMenu.h"
#include "screens/ui/BarMenu.h"
#include "screens/ui/KolorButton.h"
#include "screens/ui/LiniaMenu.h"
#include "screens/ui/TekstMenu.h"
#include "screens/ui/XCzcionka.h"
#include <QFontDialog>
#include <QPushButton>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace {

// A screen of a rectangle, a line over it, an action area and a text on top, with the answers the
// menus' dialogs give.
struct MenuUndoWorld {
    TextDispWorld w;
    ScriptedPrompt prompt;
    // These four pointers don't own anything: the screen takes each element over in AddElement.
    // After a command that deletes an element or moves it to the front or back, its pointer must
    // not be used again.
    Tav_Bar* bar = nullptr;
    Tav_Linia* line = nullptr;
    Tav_Akcja* area = nullptr;
    Tav_Tekst* text = nullptr;
    std::optional<COLORREF> colourAnswer;   // none: the colour dialog cancelled
    std::optional<int> penAnswer;           // none: the pen dialog cancelled

    MenuUndoWorld()
    {
        // The order of the AddElement calls is the stacking order, with the rectangle at the
        // bottom and the text on top. The cases about moving to the front or back rely on it.
        auto b = std::make_unique<Tav_Bar>();
        b->SetRect(CRect(20, 30, 120, 60));
        // The case that picks the same colour again answers with this very value, so the two must
        // be changed together.
        b->SetFillColour(0x445566);
        bar = b.get();
        w.screen.AddElement(std::move(b));
        auto l = std::make_unique<Tav_Linia>();
        l->SetEnds({40, 30}, {10, 80});
        l->SetPenWidth(2);
        l->SetColour(0x112233);
        line = l.get();
        w.screen.AddElement(std::move(l));
        auto a = std::make_unique<Tav_Akcja>();
        a->SetRect(CRect(200, 10, 260, 40));
        area = a.get();
        w.screen.AddElement(std::move(a));
        auto t = std::make_unique<Tav_Tekst>();
        t->SetAnchor({100, 100});
        t->SetTypedText(QStringLiteral("Pompa"));
        t->SetFont(LogFont::Make(-16, QStringLiteral("Arial"), 238));
        text = t.get();
        w.screen.AddElement(std::move(t));
    }

    ElementDialogs Dialogs()
    {
        ElementDialogs dialogs;
        // The callbacks capture this world and read the answers when the menu calls them, so a
        // case can set an answer at any time before it runs the command. On cancel the value
        // passed in is left as it was.
        dialogs.colour = [this](COLORREF& colour, QWidget*) {
            if (colourAnswer)
                colour = *colourAnswer;
            return colourAnswer.has_value();
        };
        dialogs.pen = [this](int& width, QWidget*) {
            if (penAnswer)
                width = *penAnswer;
            return penAnswer.has_value();
        };
        return dialogs;
    }
    // Builds a fresh menu for each command. The result is false when the element the menu was
    // opened on is no longer there, as after a delete or a move to the front, and true when it
    // stayed.
    bool RunBar(int command) { return BarMenu(w.host, *bar, Dialogs()).Run(command); }
    bool RunLine(int command) { return LiniaMenu(w.host, *line, Dialogs()).Run(command); }
};

// The font dialog answered for its life span: a bigger size with OK, or Cancel.
ElementTest::ModalAnswer<XCzcionka> FontDialogAnswer(bool changeIt)
{
    // The flag is captured by value because the handler runs later, when the dialog opens, and by
    // then this function has returned.
    return ElementTest::ModalAnswer<XCzcionka>([changeIt](XCzcionka* dialog) {
        if (!changeIt) {
            dialog->CancelButton()->click();
            return;
        }
        // Starts from the font the dialog already shows, so the size is what changes and the
        // family stays.
        QFont bigger = dialog->FontChooser()->currentFont();
        bigger.setPointSize(20);
        dialog->FontChooser()->setCurrentFont(bigger);
        dialog->OkButton()->click();
    });
}

// One row of the table: a label for failure messages, the command to run with its scripted
// answers, and the expected effect on the undo stack.
struct MenuCase {
    const char* name;
    std::function<void(MenuUndoWorld&)> run;
    int snapshots;   // undo steps the command leaves: 1 when it changed the screen, else 0
};

// Commands that change the screen stand beside ones that run but change nothing, such as a
// cancelled dialog or a move to where the element already is. Each case gets its own world, so the
// order of the rows doesn't matter.
const MenuCase kMenuCases[] = {
    {"delete, answered Yes",
     [](MenuUndoWorld& m) {
         // The answer has to be queued before the command runs, because the question is asked
         // inside Run.
         m.prompt.Queue(Prompt::AnswerYes);
         EXPECT_FALSE(m.RunBar(BarMenu::CMD_USUN));
     },
     1},
    {"delete, answered No",
     [](MenuUndoWorld& m) {
         m.prompt.Queue(Prompt::AnswerNo);
         // With No the rectangle stays on the screen, so Run returns true and there is nothing to
         // undo.
         EXPECT_TRUE(m.RunBar(BarMenu::CMD_USUN));
     },
     0},
    {"to front from the bottom", [](MenuUndoWorld& m) { EXPECT_FALSE(m.RunBar(BarMenu::CMD_NA_WIERZCH)); }, 1},
    {"to front of what is on top",
     [](MenuUndoWorld& m) { TekstMenu(m.w.host, *m.text).Execute(ElementCommands::CMD_NA_WIERZCH); }, 0},
    {"to back from above", [](MenuUndoWorld& m) { EXPECT_FALSE(m.RunLine(LiniaMenu::CMD_NA_SPOD)); }, 1},
    {"to back of what is at the bottom", [](MenuUndoWorld& m) { m.RunBar(BarMenu::CMD_NA_SPOD); }, 0},
    {"copy", [](MenuUndoWorld& m) { EXPECT_TRUE(m.RunLine(LiniaMenu::CMD_KOPIUJ)); }, 1},
    {"colour chosen",
     [](MenuUndoWorld& m) {
         m.colourAnswer = 0x0000FF;
         m.RunBar(BarMenu::CMD_KOLOR);
     },
     1},
    {"colour cancelled", [](MenuUndoWorld& m) { m.RunBar(BarMenu::CMD_KOLOR); }, 0},
    {"the same colour chosen again",
     [](MenuUndoWorld& m) {
         // The dialog is accepted here, but the colour equals the fill set in the constructor.
         // Acceptance alone must not leave a snapshot; the screen has to differ.
         m.colourAnswer = 0x445566;
         m.RunBar(BarMenu::CMD_KOLOR);
     },
     0},
    {"pen chosen",
     [](MenuUndoWorld& m) {
         // The line starts with width 2, so 5 is a real change.
         m.penAnswer = 5;
         m.RunLine(LiniaMenu::CMD_PIORO);
     },
     1},
    {"pen cancelled", [](MenuUndoWorld& m) { m.RunLine(LiniaMenu::CMD_PIORO); }, 0},
    {"font chosen",
     [](MenuUndoWorld& m) {
         // The answer must be kept in a named variable: it works only while it lives, and the
         // dialog opens inside Execute on the next line.
         auto answer = FontDialogAnswer(true);
         TekstMenu(m.w.host, *m.text).Execute(TekstMenu::CMD_CZCIONKA);
     },
     1},
    {"font cancelled",
     [](MenuUndoWorld& m) {
         auto answer = FontDialogAnswer(false);
         TekstMenu(m.w.host, *m.text).Execute(TekstMenu::CMD_CZCIONKA);
     },
     0},
    {"properties changed",
     [](MenuUndoWorld& m) {
         // The editing callback returns 1 here and in the next case too. What separates them is
         // that this one alters the hint text, so the snapshot follows from the changed content
         // and not from the returned value.
         AkcjaMenu(m.w.host, *m.area, [](Tav_Akcja& a) {
             a.SetHintText(QStringLiteral("Start pompy"));
             return 1;
         }).Run(AkcjaMenu::CMD_WLASNOSCI);
     },
     1},
    {"properties left as they were",
     [](MenuUndoWorld& m) {
         AkcjaMenu(m.w.host, *m.area, [](Tav_Akcja&) { return 1; }).Run(AkcjaMenu::CMD_WLASNOSCI);
     },
     0},
    {"frame style chosen", [](MenuUndoWorld& m) { m.RunBar(BarMenu::CMD_RAMKA_WYPUKLA); }, 1},
    {"the heading", [](MenuUndoWorld& m) { m.RunBar(BarMenu::CMD_PROSTOKAT); }, 0},
    {"save", [](MenuUndoWorld& m) { m.RunBar(BarMenu::CMD_ZAPISZ_PLANSZE); }, 0},
};

TEST(ElementMenuUndoTest, OneSnapshotPerCommandThatChangedTheScreen)
{
    for (const MenuCase& c : kMenuCases) {
        SCOPED_TRACE(c.name);
        MenuUndoWorld m;
        // The saved bytes serve as the picture of the whole screen. Comparing them catches a
        // changed order of elements as well as changed properties.
        const QByteArray before = m.w.screen.SaveElements();
        c.run(m);
        // Has to be worked out before the Undo below, which puts the old bytes back.
        const bool changed = m.w.screen.SaveElements() != before;
        // Checks the table against what really happened: a command expected to change the screen
        // that quietly did nothing fails here, and not only in the count.
        EXPECT_EQ(changed, c.snapshots == 1);
        // Building the world must leave no snapshot of its own, or the cases that expect 0 would
        // fail.
        EXPECT_EQ(m.w.screen.GetUndo().GetUndoCount(), c.snapshots);
        EXPECT_EQ(m.w.screen.modified, c.snapshots);
        if (c.snapshots == 1) {
            // Stops the test if nothing could be undone, since the comparison after it would then
            // say little.
            ASSERT_TRUE(m.w.screen.GetUndo().Undo(m.w.screen));
            EXPECT_EQ(m.w.screen.SaveElements(), before);
        }
    }
}

// Two commands in a row are two steps, undone one at a time.
TEST(ElementMenuUndoTest, EachCommandIsItsOwnStep)
{
    MenuUndoWorld m;
    const QByteArray start = m.w.screen.SaveElements();
    m.colourAnswer = 0x0000FF;
    m.RunBar(BarMenu::CMD_KOLOR);
    // The state between the two commands, which the first Undo must reach exactly; going straight
    // back to the start would mean that the steps had been merged.
    const QByteArray coloured = m.w.screen.SaveElements();
    // The line pointer is still good here, because the colour command touched only the rectangle.
    m.RunLine(LiniaMenu::CMD_KOPIUJ);
    EXPECT_EQ(m.w.screen.GetUndo().GetUndoCount(), 2);
    ASSERT_TRUE(m.w.screen.GetUndo().Undo(m.w.screen));
    EXPECT_EQ(m.w.screen.SaveElements(), coloured);
    ASSERT_TRUE(m.w.screen.GetUndo().Undo(m.w.screen));
    EXPECT_EQ(m.w.screen.SaveElements(), start);
}

}   // namespace
