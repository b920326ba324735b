/*
 * Tests the screen picker at two levels: the lines ScreenPickList builds from titles, and the
 * XOtwObraz dialog that shows them and reports a choice. The dialog tests write screen files to a
 * temporary folder, load them into a section and hand that section to the dialog. Where exec() is
 * used, a step queued beforehand answers the dialog from inside its event loop, and the outcome is
 * compared after it has closed. Screens are numbered from 0, and -1 stands for no screen.
 */
#include "common/UiDrive.h"
#include "screens/TpObrazy.h"
#include "screens/ui/ScreenPickList.h"
#include "screens/ui/XOtwObraz.h"
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

// A project folder with the given number of screen files, loaded into a screens section.
struct PickerProject {
    // Declared before the section so that the folder outlives it: members are destroyed in reverse
    // order.
    QTemporaryDir dir;
    TpObrazy screens;

    explicit PickerProject(int count)
    {
        // QFile does not create missing folders, so this has to come before the first open.
        QDir(dir.path()).mkdir(QStringLiteral("OBRAZY"));
        // Screens without titles: a header line, an empty title, a colour and no elements.
        const QByteArray untitled = QByteArray("Vitrel2 plansza. QOR 2007\n\n") + QByteArray(6, '\0');
        for (int n = 0; n < count; ++n) {
            QFile file(dir.filePath(QStringLiteral("OBRAZY/o%1.obr").arg(n)));
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            // The bytes may sit in a buffer until the QFile goes out of scope at the end of this
            // pass; that closes the file before the list is loaded.
            file.write(untitled);
        }
        // The project file itself is not written here: its path is enough to find the OBRAZY
        // folder beside it. With a count of 0 that folder is empty.
        screens.LoadScreenList(dir.filePath(QStringLiteral("projekt.v2p")));
        EXPECT_EQ(screens.GetScreenCount(), count);
    }
};

QStringList PickerLines(const QListWidget* list)
{
    QStringList lines;
    for (int row = 0; row < list->count(); ++row)
        lines << list->item(row)->text();
    return lines;
}

// The start values match no expected outcome (results are 0 or 1, screens -1 or higher), so a run
// that fills nothing in cannot pass by chance.
struct PickerRun {
    int result = -1;
    int screen = -2;
    bool stayedOpen = false;
};

// Runs the picker; the step answers it once it shows. When the step leaves it open, that is
// noted and the picker is cancelled.
PickerRun RunPicker(XOtwObraz& dialog, const std::function<void(XOtwObraz&)>& step)
{
    PickerRun run;
    // Queued before exec() blocks; the zero timer then fires inside the dialog's own event loop,
    // while the locals captured by reference are still alive.
    QTimer::singleShot(0, [&] {
        ASSERT_EQ(QApplication::activeModalWidget(), &dialog);
        step(dialog);
        // Accepting or rejecting hides the dialog, so its visibility right after the step tells
        // whether the step answered it.
        run.stayedOpen = dialog.isVisible();
        if (run.stayedOpen)
            dialog.reject();
    });
    run.result = dialog.exec();
    run.screen = dialog.GetScreen();
    return run;
}

}   // namespace

TEST(ScreenPickList, OneLinePerScreenInFileOrderWithADashForNoTitle)
{
    // A null and an empty string are both here: each must become a dash.
    const QStringList titles{QStringLiteral("Kotłownia"), QString(), QStringLiteral("Łódź"), QStringLiteral("")};
    const auto lines = ScreenPickList::Build(int(titles.size()), [&](int n) { return titles[n]; });
    ASSERT_EQ(lines.size(), 4u);
    const QStringList expected{QStringLiteral("Kotłownia"), QStringLiteral("-"), QStringLiteral("Łódź"),
                               QStringLiteral("-")};
    for (int n = 0; n < 4; ++n) {
        EXPECT_EQ(lines[n].text, expected[n]);
        EXPECT_EQ(lines[n].screen, n);
    }
    EXPECT_EQ(ScreenPickList::RowOf(lines, 2), 2);
    // 4 is one past the last screen and -1 means none; neither has a row.
    EXPECT_EQ(ScreenPickList::RowOf(lines, 4), -1);
    EXPECT_EQ(ScreenPickList::RowOf(lines, -1), -1);
    EXPECT_TRUE(ScreenPickList::Build(0, [](int) { return QStringLiteral("x"); }).empty());
    EXPECT_TRUE(ScreenPickList::Build(nullptr).empty());
}

TEST(XOtwObraz, ListsTheSectionsScreensWithTheChosenOneSelected)
{
    PickerProject project(3);
    XOtwObraz dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Otwórz planszę"));
    dialog.SetCaption(QStringLiteral("Wybierz obraz"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Wybierz obraz"));
    dialog.SetScreen(2);   // before the section: still preselected
    dialog.SetScreens(&project.screens);
    // Screens without titles read "-".
    EXPECT_EQ(PickerLines(dialog.ScreenList()), QStringList(3, QStringLiteral("-")));
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(dialog.ScreenList()->item(row)->data(Qt::UserRole).toInt(), row);
    // Asserted, not just expected, because first() below needs a non-empty list.
    ASSERT_EQ(dialog.ScreenList()->selectedItems().size(), 1);
    EXPECT_EQ(dialog.ScreenList()->row(dialog.ScreenList()->selectedItems().first()), 2);
    // A preselected row is not yet a choice: the answer stays -1 until the dialog is accepted.
    EXPECT_EQ(dialog.GetScreen(), -1);
    EXPECT_TRUE(dialog.OkButton()->isDefault());
}

TEST(XOtwObraz, OkGivesTheSelectedScreenAndNothingSelectedKeepsItOpen)
{
    // The flag stayedOpen describes the step alone. RunPicker cancels a dialog left open, which is
    // why those rows also expect Rejected and -1.
    const struct {
        const char* what;
        int screens;
        int preselected;
        std::function<void(XOtwObraz&)> step;
        bool stayedOpen;
        int result;
        int screen;
    } cases[] = {
        {"preselected", 3, 1, [](XOtwObraz& d) { d.OkButton()->click(); }, false, QDialog::Accepted, 1},
        {"another", 3, 1,
         [](XOtwObraz& d) {
             d.ScreenList()->setCurrentRow(0);
             d.OkButton()->click();
         },
         false, QDialog::Accepted, 0},
        {"double click", 3, 0, [](XOtwObraz& d) { UiDrive::DoubleClickRow(d.ScreenList(), 2); }, false, QDialog::Accepted,
         2},
        {"Anuluj", 3, 1, [](XOtwObraz& d) { d.reject(); }, false, QDialog::Rejected, -1},
        {"no such screen", 3, 7, [](XOtwObraz& d) { d.OkButton()->click(); }, true, QDialog::Rejected, -1},
        {"selection cleared", 3, 1,
         [](XOtwObraz& d) {
             // Clears the selection but not the current item, so OK has to go by what is selected.
             d.ScreenList()->clearSelection();
             d.OkButton()->click();
         },
         true, QDialog::Rejected, -1},
        {"no screens", 0, 0, [](XOtwObraz& d) { d.OkButton()->click(); }, true, QDialog::Rejected, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PickerProject project(c.screens);
        XOtwObraz dialog;
        dialog.SetScreens(&project.screens);
        // Here the section comes first and the number second, the reverse of the test above; both
        // orders must preselect. Number 7 of 3 screens selects nothing.
        dialog.SetScreen(c.preselected);
        EXPECT_EQ(dialog.ScreenList()->count(), c.screens);
        const PickerRun run = RunPicker(dialog, c.step);
        EXPECT_EQ(run.stayedOpen, c.stayedOpen);
        EXPECT_EQ(run.result, c.result);
        EXPECT_EQ(run.screen, c.screen);
    }
}
