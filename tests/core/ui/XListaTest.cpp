/*
 * Tests the list dialog XLista in its two uses: editing an ElementList in place and picking one
 * element by its id. Edits reach the list as the buttons are pressed, so Cancel closes the dialog
 * without taking them back. The elements are ListTestItem objects, whose queued answers play the
 * part of the user's edits. Runs that open the dialog go through RunXListaModal, which acts on it
 * from inside exec().
 */
#include "core/ui/XLista.h"
#include "ListTestItem.h"
#include "common/UiDrive.h"
#include "ScriptedPrompt.h"
#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>
#include <functional>

namespace {

// Runs the dialog modally and drives it from inside its own event loop.
int RunXListaModal(XLista& dialog, std::function<void()> drive)
{
    // The zero timer fires once exec() is processing events, so drive finds the dialog open and
    // modal. It has to close the dialog, because exec() returns only then. With the dialog as
    // context, the call is dropped if the dialog is destroyed first.
    QTimer::singleShot(0, &dialog, [&dialog, drive] {
        EXPECT_EQ(QApplication::activeModalWidget(), &dialog);
        drive();
        if (dialog.isVisible())
            ADD_FAILURE() << "the dialog was left open";
    });
    return dialog.exec();
}

}   // namespace

TEST(XLista, EditsTheListAtOnceAndCancelKeepsTheChanges)
{
    // Declared first, so it is destroyed last, after the list, the factory and the dialog.
    ListTestItemScope scope;
    ElementList list;
    // The ids are out of numeric order on purpose of the checks below: lines must follow the list,
    // while a new id must follow the highest one, 9, and become 10.
    ListTestItem::Fill(list, {5, 3, 9});
    ListTestItem factory;
    ScriptedPrompt prompt;
    XLista dialog;
    dialog.SetCaption(QStringLiteral("Zestawienie list tekstów"));
    dialog.SetList(&list);
    dialog.SetFactory(&factory);

    const int result = RunXListaModal(dialog, [&] {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Zestawienie list tekstów"));
        EXPECT_EQ(UiDrive::Lines(dialog.ListBox(), true), (QStringList{"e5#5", "e3#3", "e9#9"}));
        EXPECT_TRUE(dialog.CancelButton()->isVisible());
        EXPECT_TRUE(dialog.OkButton()->isDefault());

        // The answer is queued before the click, because the edit it belongs to runs during the
        // click.
        ListTestItem::Answers().push_back(RenameTo(QStringLiteral("Pompa")));
        dialog.AddButton()->click();
        ListTestItem::Answers().push_back(RenameTo(QStringLiteral("Zawór")));
        dialog.ListBox()->setCurrentRow(1);
        dialog.ChangeButton()->click();
        // A change keeps the id and the place of the element, 3 in row 1; the added element goes
        // to the end with id 10.
        EXPECT_EQ(UiDrive::Lines(dialog.ListBox(), true), (QStringList{"e5#5", QStringLiteral("Zawór#3"), "e9#9", "Pompa#10"}));
        EXPECT_EQ(dialog.ListBox()->currentRow(), 1);

        // A double click on a line changes it too.
        ListTestItem::Answers().push_back(RenameTo(QStringLiteral("Silnik")));
        UiDrive::DoubleClickRow(dialog.ListBox(), 2);
        EXPECT_EQ(dialog.ListBox()->item(2)->text(), QStringLiteral("Silnik"));

        // Deleting asks first, so the Yes must be waiting before the button is pressed.
        prompt.Queue(Prompt::AnswerYes);
        dialog.ListBox()->setCurrentRow(0);
        dialog.DeleteButton()->click();
        EXPECT_EQ(UiDrive::Lines(dialog.ListBox(), true), (QStringList{QStringLiteral("Zawór#3"), "Silnik#9", "Pompa#10"}));
        dialog.CancelButton()->click();
    });

    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_EQ(ListTestItem::Ids(list), (std::vector<int>{3, 9, 10}));
    EXPECT_EQ(ListTestItem::Texts(list), (QStringList{QStringLiteral("Zawór"), "Silnik", "Pompa"}));
    // Id 10 is taken and the deleted 5 is not handed out again, so the next is 11.
    EXPECT_EQ(dialog.GetNextId(), 11);
    EXPECT_TRUE(dialog.ChangedList());
    EXPECT_TRUE(prompt.Saw(QStringLiteral("Wskazany element będzie wykasowany. Kasować")));
}

TEST(XLista, SelectModePicksByDoubleClickOrOkAndKeepsThePresetWithoutALine)
{
    ListTestItemScope scope;
    ElementList list;
    ListTestItem::Fill(list, {5, 3, 9});
    // One way of picking: the id set beforehand, the row it should mark (-1 for none), the action,
    // and the id expected back. Ids 5, 3 and 9 stand in rows 0, 1 and 2, so preset 9 marks row 2.
    struct Case {
        const char* what;
        int preset;
        int preselectedRow;
        std::function<void(XLista&)> act;
        int chosen;
    };
    const Case cases[] = {
        {"double click", 3, 1, [](XLista& d) { UiDrive::DoubleClickRow(d.ListBox(), 2); }, 9},
        {"OK on the preselected line", 9, 2, [](XLista& d) { d.OkButton()->click(); }, 9},
        {"Enter on the list", 5, 0,
         [](XLista& d) {
             d.ListBox()->setCurrentRow(1);
             UiDrive::PressKey(d.ListBox(), Qt::Key_Return);
         },
         3},
        {"OK with an unknown preset", 42, -1, [](XLista& d) { d.OkButton()->click(); }, 42},
    };
    for (const Case& c : cases) {
        XLista dialog;
        dialog.SetCaption(QStringLiteral("Wybierz listę tekstów"));
        dialog.SetList(&list);
        dialog.SetSelectMode();
        dialog.SetSelectedId(c.preset);
        const int result = RunXListaModal(dialog, [&] {
            EXPECT_FALSE(dialog.AddButton()->isEnabled()) << c.what;
            EXPECT_FALSE(dialog.ChangeButton()->isEnabled()) << c.what;
            EXPECT_FALSE(dialog.DeleteButton()->isEnabled()) << c.what;
            const QList<QListWidgetItem*> selected = dialog.ListBox()->selectedItems();
            // value(0) gives a null item for an empty selection instead of reading past the end,
            // so a missing mark shows up as a failed comparison.
            if (c.preselectedRow < 0)
                EXPECT_TRUE(selected.isEmpty()) << c.what;
            else
                EXPECT_EQ(dialog.ListBox()->row(selected.value(0)), c.preselectedRow) << c.what;
            c.act(dialog);
        });
        EXPECT_EQ(result, QDialog::Accepted) << c.what;
        // Id 42 has no line, so nothing is marked and OK returns the preset unchanged.
        EXPECT_EQ(dialog.GetSelectedId(), c.chosen) << c.what;
    }
    EXPECT_EQ(ListTestItem::Texts(list), (QStringList{"e5", "e3", "e9"}));
}

TEST(XLista, SettingsOfTheOpening)
{
    ListTestItemScope scope;
    ElementList list;
    ListTestItem::Fill(list, {1});

    // Without a list the dialog ends at once as cancelled.
    XLista empty;
    EXPECT_EQ(empty.exec(), QDialog::Rejected);

    // Without a factory nothing can be added; the cancel button can be hidden; Escape cancels.
    XLista plain;
    plain.SetList(&list);
    plain.HideCancel();
    const int result = RunXListaModal(plain, [&] {
        EXPECT_EQ(plain.windowTitle(), QStringLiteral("Lista elementów"));
        EXPECT_FALSE(plain.AddButton()->isEnabled());
        // Changing works on an element already in the list, so it needs no factory.
        EXPECT_TRUE(plain.ChangeButton()->isEnabled());
        EXPECT_FALSE(plain.CancelButton()->isVisible());
        UiDrive::PressKey(plain.ListBox(), Qt::Key_Escape);
    });
    EXPECT_EQ(result, QDialog::Rejected);

    // The offset moves the dialog right and down from where it would stand.
    QWidget owner;
    // A fixed owner gives both openings the same starting place, which leaves the offset as the
    // only difference.
    owner.setGeometry(200, 200, 600, 400);
    owner.show();
    QPoint at[2];
    for (int offset : {0, 20}) {
        XLista dialog(&owner);
        dialog.SetList(&list);
        dialog.SetOffset(offset);
        RunXListaModal(dialog, [&] {
            // Offset 0 fills at[0] and offset 20 fills at[1].
            at[offset ? 1 : 0] = dialog.pos();
            dialog.OkButton()->click();
        });
    }
    EXPECT_EQ(at[1] - at[0], QPoint(20, 20));
}
