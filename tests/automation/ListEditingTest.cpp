/*
 * Runs the editing flows of text lists and menu items through their real modal dialogs and checks
 * the resulting names, ids and counters. A test queues its answers on ModalSteps, then calls
 * EditLists, EditItems or Edit, which blocks while the queued steps run from the dialogs' event
 * loops. Steps are taken in the order in which dialogs appear, so an outer dialog's step is queued
 * before those of the dialogs it opens. NameAnswer and EntryAnswer build the reusable steps, and
 * ListNames flattens a list for comparison.
 */
#include "automation/TagLista.h"
#include "automation/TagMenu.h"
#include "core/Tav_String.h"
#include "automation/TpListy.h"
#include "automation/TpMenu.h"
#include "core/ui/XListaElem.h"
#include "ByteFixture.h"
#include "core/ui/XLista.h"
#include "core/ui/XNazwaProf.h"
#include "ModalSteps.h"
#include "platform/Archive.h"
#include "ScriptedPrompt.h"
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// Steps that answer the dialogs of the list flows.
std::function<void(XNazwaProf*)> NameAnswer(const QString& caption, const QString& shown, const QString& text, bool ok = true)
{
    // Captures by value because the step is stored and run later, when the arguments of this call
    // are gone.
    return [=](XNazwaProf* prompt) {
        EXPECT_EQ(prompt->windowTitle(), caption);
        EXPECT_EQ(prompt->TextEdit()->text(), shown);
        prompt->TextEdit()->setText(text);
        if (ok)
            prompt->OkButton()->click();
        else
            prompt->CancelButton()->click();
    };
}

std::function<void(XListaElem*)> EntryAnswer(const QString& text, int value)
{
    return [=](XListaElem* dialog) {
        dialog->TextEdit()->setText(text);
        dialog->ValueEdit()->setText(QString::number(value));
        dialog->accept();
    };
}

// Joins description and id as "text#id", so one comparison covers order, wording and numbering: a
// list "Zawór" with id 4 gives "Zawór#4".
QStringList ListNames(ElementList* list)
{
    QStringList names;
    for (Tav_Element* item : *list) {
        QString text;
        item->GetDescription(text);
        names << text + QLatin1Char('#') + QString::number(item->GetId());
    }
    return names;
}

}   // namespace

TEST(TpListy, EditListsBuildsAListWithEntriesThatSavesAndReadsBack)
{
    TpListy section;
    // A start other than 0 shows that the new list takes its id from the counter: it gets 4 and
    // the counter moves to 5.
    section.SetNextId(4);
    ModalSteps steps;
    steps.On<XLista>([](XLista* d) {
             EXPECT_EQ(d->windowTitle(), QStringLiteral("Zestawienie list tekstów"));
             EXPECT_FALSE(d->CancelButton()->isVisible());
             // The click returns only after the name prompt, the entries dialog and both entry
             // dialogs are answered, so the new row can be checked on the next line.
             d->AddButton()->click();
             EXPECT_EQ(d->ListBox()->item(0)->text(), QStringLiteral("Zawór"));
             d->OkButton()->click();
         })
        .On<XNazwaProf>(NameAnswer(QStringLiteral("Nazwa Listy Tekstów"), QString(), QStringLiteral("Zawór")))
        .On<XLista>([](XLista* d) {
            EXPECT_EQ(d->windowTitle(), QStringLiteral("Lista: Zawór"));
            EXPECT_TRUE(d->CancelButton()->isVisible());
            EXPECT_EQ(d->ListBox()->count(), 0);
            d->AddButton()->click();
            d->AddButton()->click();
            EXPECT_EQ(d->ListBox()->item(1)->text(), QStringLiteral("Zamknięty = 0"));
            d->OkButton()->click();
        })
        .On<XListaElem>(EntryAnswer(QStringLiteral("Otwarty"), 1))
        .On<XListaElem>(EntryAnswer(QStringLiteral("Zamknięty"), 0));
    EXPECT_TRUE(section.EditLists());
    // ModalSteps reports a dialog too many by itself, but a dialog that never appeared shows only
    // as a step left over.
    EXPECT_EQ(steps.Left(), 0u);

    EXPECT_EQ(ListNames(section.GetLists()), QStringList{QStringLiteral("Zawór#4")});
    EXPECT_EQ(section.GetNextId(), 5);
    auto* list = static_cast<TagLista*>(section.GetLists()->Head());
    // Entry ids follow the order of adding, not the values: "Otwarty" has value 1 but id 0.
    EXPECT_EQ(ListNames(list->GetEntries()), (QStringList{"Otwarty = 1#0", QStringLiteral("Zamknięty = 0#1")}));

    // Saved with the project and read back the same.
    const QByteArray bytes = WriteWith([&](Archive& ar) { EXPECT_EQ(section.Write(ar), 1); });
    TpListy reread;
    EXPECT_EQ(ReadFrom(bytes, [&](Archive& ar) { return reread.Read(ar); }), 1);
    EXPECT_EQ(reread.GetNextId(), 5);
    EXPECT_EQ(ListNames(reread.GetLists()), QStringList{QStringLiteral("Zawór#4")});
    EXPECT_EQ(ListNames(static_cast<TagLista*>(reread.GetLists()->Head())->GetEntries()),
              ListNames(list->GetEntries()));
}

TEST(TpListy, ListIdsAreNeverGivenTwiceAcrossDeletesAndRuns)
{
    TpListy section;
    // A project whose counter lags behind its lists' ids.
    for (int id : {0, 1, 2}) {
        TagLista list;
        list.SetName(QStringLiteral("L%1").arg(id));
        list.SetId(id);
        section.AddList(list);
    }
    ScriptedPrompt prompt;
    prompt.Queue(Prompt::AnswerYes);
    {
        // The block removes this event filter before the next ModalSteps is made; two alive
        // together would both react to the same dialog.
        ModalSteps steps;
        // The highest list is deleted; the dialog is left with Escape.
        steps.On<XLista>([](XLista* d) {
            d->ListBox()->setCurrentRow(2);
            d->DeleteButton()->click();
            d->reject();
        });
        // Leaving with Escape does not undo the deletion, so the edit still reports a change.
        EXPECT_TRUE(section.EditLists());
    }
    // The deleted id still counts: the highest was 2, so the counter becomes 3. Worked out from
    // the remaining ids 0 and 1 it would be 2, and the next list would reuse a deleted id.
    EXPECT_EQ(section.GetNextId(), 3);
    {
        ModalSteps steps;
        steps.On<XLista>([](XLista* d) {
                 d->AddButton()->click();
                 d->OkButton()->click();
             })
            .On<XNazwaProf>(NameAnswer(QStringLiteral("Nazwa Listy Tekstów"), QString(), QStringLiteral("Nowa")))
            .On<XLista>([](XLista* d) { d->OkButton()->click(); });
        EXPECT_TRUE(section.EditLists());
    }
    EXPECT_EQ(ListNames(section.GetLists()), (QStringList{"L0#0", "L1#1", "Nowa#3"}));
    EXPECT_EQ(section.GetNextId(), 4);
}

TEST(TagLista, ChangeKeepsTheListOnlyWhenItsEntriesDialogEndsWithOk)
{
    TpListy section;
    TagLista original;
    original.SetName(QStringLiteral("Pompa"));
    original.SetId(0);
    original.GetOrCreateEntries()->AddTail(new Tav_String(1, QStringLiteral("Praca")));
    section.AddList(original);
    section.SetNextId(1);

    // entriesOk is also the answer expected from EditLists; name and entries are the state
    // expected afterwards.
    struct Case {
        const char* what;
        bool nameOk;
        bool entriesOk;
        QString name;
        int entries;
    };
    const Case cases[] = {
        {"name prompt cancelled", false, false, QStringLiteral("Pompa"), 1},
        {"entries dialog cancelled after a change", true, false, QStringLiteral("Pompa"), 1},
        {"both confirmed", true, true, QStringLiteral("Pompa główna"), 2},
    };
    // The cases share one section, so the confirming case must come last: it renames the list,
    // while the name prompt is expected to show "Pompa" in each pass.
    for (const Case& c : cases) {
        ModalSteps steps;
        steps.On<XLista>([](XLista* d) {
                 d->ListBox()->setCurrentRow(0);
                 d->ChangeButton()->click();
                 d->OkButton()->click();
             })
            .On<XNazwaProf>(NameAnswer(QStringLiteral("Nazwa Listy Tekstów"), QStringLiteral("Pompa"),
                                       QStringLiteral("Pompa główna"), c.nameOk));
        // A cancelled name prompt opens no further dialog; queued anyway, these two steps would
        // remain and fail the Left() check.
        if (c.nameOk) {
            steps.On<XLista>([ok = c.entriesOk](XLista* d) {
                     // The new name already shows here, yet cancelling must bring back "Pompa" and
                     // drop the entry added below.
                     EXPECT_EQ(d->windowTitle(), QStringLiteral("Lista: Pompa główna"));
                     d->AddButton()->click();
                     (ok ? d->OkButton() : d->CancelButton())->click();
                 })
                .On<XListaElem>(EntryAnswer(QStringLiteral("Postój"), 0));
        }
        EXPECT_EQ(section.EditLists(), c.entriesOk) << c.what;
        EXPECT_EQ(steps.Left(), 0u) << c.what;
        auto* list = static_cast<TagLista*>(section.GetLists()->Head());
        EXPECT_EQ(list->GetName(), c.name) << c.what;
        EXPECT_EQ(list->GetEntries()->Count(), c.entries) << c.what;
        EXPECT_EQ(list->GetId(), 0) << c.what;
    }
}

TEST(TpMenu, EditItemsNumbersFromTheSectionsCounterAndKeepsItAfterwards)
{
    TpMenu section;
    EXPECT_EQ(section.GetItems(), nullptr);
    TagMenu item;
    item.SetName(QStringLiteral("Pompy"));
    item.SetId(6);
    {
        ModalSteps steps;
        steps.On<XLista>([](XLista* d) {
            EXPECT_EQ(d->windowTitle(), QStringLiteral("Zdefiniowane pozycje menu"));
            EXPECT_FALSE(d->CancelButton()->isVisible());
            EXPECT_TRUE(d->AddButton()->isEnabled());
            EXPECT_EQ(d->ListBox()->count(), 0);
            d->OkButton()->click();
        });
        EXPECT_FALSE(section.EditItems());
    }
    ASSERT_NE(section.GetItems(), nullptr);   // created on first use
    EXPECT_EQ(section.GetNextId(), 0);        // a new section's -1 is no id to give

    section.AddItem(item);
    // The counter is set behind the item's id 6, so editing has to lift it to 7, even though the
    // dialog is only confirmed.
    section.SetNextId(2);
    ModalSteps steps;
    steps.On<XLista>([](XLista* d) {
        EXPECT_EQ(d->ListBox()->item(0)->text(), QStringLiteral("Pompy"));
        d->OkButton()->click();
    });
    section.EditItems();
    EXPECT_EQ(section.GetNextId(), 7);
}

TEST(TagMenu, EditAsksForTheNameFirst)
{
    TagMenu item;
    {
        ModalSteps steps;
        steps.On<XNazwaProf>(NameAnswer(QStringLiteral("Nazwa Pozycji Menu"), QStringLiteral("akcja menu"),
                                        QStringLiteral("Pompy"), false));
        // Cancelling the name ends the edit with 0 and leaves the default name.
        EXPECT_EQ(item.Edit(), 0);
    }
    EXPECT_EQ(item.GetName(), QStringLiteral("akcja menu"));
    {
        // The action's own dialog follows the name; its answer is the item's.
        ModalSteps steps;
        steps.On<XNazwaProf>(NameAnswer(QStringLiteral("Nazwa Pozycji Menu"), QStringLiteral("akcja menu"),
                                        QStringLiteral("Pompy")))
            .CancelAny();
        // The answer is 0 again, but the confirmed name stays, unlike a list's name when its
        // entries dialog is cancelled. Left() is not checked because CancelAny allows for a dialog
        // that may not appear.
        EXPECT_EQ(item.Edit(), 0);
    }
    EXPECT_EQ(item.GetName(), QStringLiteral("Pompy"));
}
