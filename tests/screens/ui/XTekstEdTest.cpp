/*
 * Tests the text entry boxes and the TekstEdForm logic for placing a box on the screen and storing
 * text under a length limit. The form is checked alone against a test project; XTekstEd and the
 * multi-line XTekstEdL are then shown without exec() and driven by simulated keys. Text travels
 * from the edit field to the text point at the set address when Return is pressed, while Escape
 * leaves that point as it was. Text, limit and address are set before the box is shown.
 */
#include "../ActionTestProject.h"
#include "common/UiDrive.h"
#include "screens/ui/TekstEdForm.h"
#include "screens/ui/XTekstEd.h"
#include "screens/ui/XTekstEdL.h"
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <gtest/gtest.h>
#include <memory>

namespace {

using TP = ActionTestProject;

}   // namespace

// Each axis is held on its own. A box 200 wide on a 1920 wide screen can start at 1720 at most, so
// a wish for 1800 becomes 1720 while y stays 400. On the second screen the same sum starts from
// its left edge: 1920 + 1920 - 200 = 3640. When the box does not fit, the left and top edges win:
// 150 - 200 would give -50, but it is placed at 0.
TEST(TekstEdForm, PlaceKeepsTheBoxInsideTheScreen)
{
    struct Case {
        const char* name;
        QPoint wanted;
        QRect screen;
        QPoint placed;
    };
    const QSize box(200, 50);
    const QRect wide(0, 0, 1920, 1080);
    const Case cases[] = {
        {"room enough", {300, 400}, wide, {300, 400}},
        {"at the right edge", {1800, 400}, wide, {1720, 400}},
        {"at the bottom edge", {300, 1060}, wide, {300, 1030}},
        {"in the corner", {1900, 1070}, wide, {1720, 1030}},
        // A second screen to the right of the first.
        {"second screen, right edge", {3800, 100}, QRect(1920, 0, 1920, 1080), {3640, 100}},
        {"left of the screen", {1800, 100}, QRect(1920, 0, 1920, 1080), {1920, 100}},
        {"a box larger than the screen", {50, 50}, QRect(0, 0, 150, 40), {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TekstEdForm::Place(c.wanted, box, c.screen), c.placed);
    }
}

TEST(TekstEdForm, StoresIntoTextPointsOnly)
{
    TP project;
    TekstEdForm form;
    form.SetProject(&project);
    form.SetMaxLength(5);
    form.SetAddress(TP::kKomunikat);
    // Store cuts the text itself: 11 characters against a limit of 5 leave "alarm".
    form.Store(QStringLiteral("alarm pompy"));
    EXPECT_EQ(project.textValues[0], QStringLiteral("alarm"));
    // The operator's name is not typed in; a text point not in use keeps nothing.
    form.SetAddress(TP::kOperator);
    form.Store(QStringLiteral("Ewa"));
    EXPECT_EQ(project.operatorName, QStringLiteral("Jan"));
    // Text points are numbered from ADR_TEKST, so this one is read back as textValues[9].
    form.SetAddress(ADR_TEKST + 9);
    form.Store(QStringLiteral("x"));
    EXPECT_TRUE(project.textValues[9].isEmpty());
    // A point is no text: nothing of the text becomes its value.
    project.Set(TP::kLicznik, 7);
    form.SetAddress(TP::kLicznik);
    // The leading digits are deliberate: a lenient conversion would turn "50x" into 50 and
    // overwrite the 7.
    form.Store(QStringLiteral("50x"));
    EXPECT_EQ(project.Get(TP::kLicznik), 7);
    // A limit of 0 does not forbid text; it selects the largest limit. A form whose limit was
    // never set starts at 32.
    form.SetMaxLength(0);
    EXPECT_EQ(form.Limit(), TekstEdForm::kLargestLimit);
    EXPECT_EQ(TekstEdForm().Limit(), 32);
}

TEST(XTekstEd, CaptionlessBoxAtTheElementTypesUpToItsLimit)
{
    // The dialog is not handed a project, yet its text arrives in world.project, so the world has
    // to exist while the dialog is in use.
    ActionWorld world;
    QWidget view;
    view.setGeometry(0, 0, 400, 300);
    view.show();
    XTekstEd dialog(&view);
    dialog.SetText(QStringLiteral("stary tekst"));
    dialog.SetMaxLength(5);
    dialog.SetAddress(TP::kKomunikat);
    // The position is relative to the parent view, as the comparison through mapToGlobal shows.
    dialog.SetPosition(20, 30);
    dialog.show();
    EXPECT_TRUE(dialog.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(dialog.pos(), view.mapToGlobal(QPoint(20, 30)));
    // The text as it stands, cut to the limit, selected.
    EXPECT_EQ(dialog.TextEdit()->text(), QStringLiteral("stary"));
    EXPECT_EQ(dialog.TextEdit()->selectedText(), QStringLiteral("stary"));

    dialog.TextEdit()->clear();
    // Seven characters typed into a limit of 5: the last two are dropped.
    UiDrive::TypeText(dialog.TextEdit(), QStringLiteral("abcdefg"));
    EXPECT_EQ(dialog.TextEdit()->text(), QStringLiteral("abcde"));
    // Return both closes the box as accepted and stores the text.
    UiDrive::PressKey(dialog.TextEdit(), Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(world.project.textValues[0], QStringLiteral("abcde"));
}

TEST(XTekstEd, NearTheScreensEdgeItMovesInAndEscapeStoresNothing)
{
    ActionWorld world;
    QScreen* screen = QGuiApplication::primaryScreen();
    // Asserted because the pointer is dereferenced on the next line.
    ASSERT_NE(screen, nullptr);
    const QRect area = screen->availableGeometry();
    QWidget view;
    view.setGeometry(area);
    view.show();
    XTekstEd dialog(&view);
    dialog.SetAddress(TP::kKomunikat);
    // The view fills the available area, so this asks for a corner 5 pixels from its right and
    // bottom edges, where the box cannot fit.
    dialog.SetPosition(area.width() - 5, area.height() - 5);
    dialog.show();
    const QRect frame = dialog.frameGeometry();
    // QRect::right() is left + width - 1 for both rectangles, so equality means the box ends
    // exactly on the last pixel column.
    EXPECT_EQ(frame.right(), area.right());
    EXPECT_EQ(frame.bottom(), area.bottom());

    dialog.TextEdit()->setText(QStringLiteral("nowy"));
    UiDrive::Key(&dialog, Qt::Key_Escape);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    // This is the text the project started with; "nowy" was in the field but must not reach it.
    EXPECT_EQ(world.project.textValues[0], QStringLiteral("stary tekst"));
}

TEST(XTekstEdL, EnterStoresCtrlEnterBreaksTheLineAndTheLimitHolds)
{
    ActionWorld world;
    XTekstEdL dialog;
    dialog.SetText(QStringLiteral("abc"));
    dialog.SetMaxLength(6);
    dialog.SetAddress(TP::kKomunikat);
    dialog.show();
    EXPECT_TRUE(dialog.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(dialog.TextEdit()->textCursor().selectedText(), QStringLiteral("abc"));

    QPlainTextEdit* edit = dialog.TextEdit();
    // Moving the cursor drops the selection; otherwise the line break would replace "abc".
    edit->moveCursor(QTextCursor::End);
    // Built by hand because the Control modifier is needed. sendEvent delivers it before returning
    // and does not take ownership, so a local event is enough.
    QKeyEvent ctrlEnter(QEvent::KeyPress, Qt::Key_Return, Qt::ControlModifier);
    QApplication::sendEvent(edit, &ctrlEnter);
    UiDrive::TypeText(edit, QStringLiteral("defgh"));
    // Six characters: the line break and two more; the rest is refused.
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("abc\nde"));
    // Typed in the middle, the new character is refused, not the end of the text.
    edit->moveCursor(QTextCursor::Start);
    UiDrive::TypeText(edit, QStringLiteral("X"));
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("abc\nde"));

    // Without Control the same key ends the entry, and the line break is stored as part of the
    // text.
    UiDrive::PressKey(edit, Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(world.project.textValues[0], QStringLiteral("abc\nde"));
}

TEST(XTekstEdL, EscapeStoresNothing)
{
    ActionWorld world;
    XTekstEdL dialog;
    dialog.SetAddress(TP::kKomunikat);
    // As with the form, 0 lifts the limit instead of refusing all input: the 300 characters below
    // all stay.
    dialog.SetMaxLength(0);
    dialog.show();
    UiDrive::TypeText(dialog.TextEdit(), QString(300, QLatin1Char('x')));
    EXPECT_EQ(dialog.TextEdit()->toPlainText().size(), 300);
    UiDrive::Key(&dialog, Qt::Key_Escape);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(world.project.textValues[0], QStringLiteral("stary tekst"));
}
