#include "../DatabaseTestProject.h"
#include "../ModalSteps.h"
#include "ScriptedPrompt.h"
#include "StallMeter.h"
#include "OperatorStop.h"
#include "TestUi.h"
#include "automation/ui/BDPoleForm.h"
#include "automation/ui/RecordPicker.h"
#include "automation/ui/XBDPole.h"
#include "automation/ui/XSelBD.h"
#include "core/ui/XLista.h"
#include "core/ui/XNazwaProf.h"
#include "platform/Dao.h"
#include "platform/RunStopBox.h"
#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <algorithm>
#include <iterator>

namespace {

std::function<void(XNazwaProf*)> Name(const QString& caption, const QString& text)
{
    return [=](XNazwaProf* prompt) {
        EXPECT_EQ(prompt->windowTitle(), caption);
        prompt->TextEdit()->setText(text);
        prompt->OkButton()->click();
    };
}

std::function<void(XLista*)> Confirm(const QString& caption)
{
    return [=](XLista* d) {
        EXPECT_EQ(d->windowTitle(), caption);
        d->OkButton()->click();
    };
}

// Three goods with the picker's columns Nazwa, Ilość, Cena, Data.
struct PickerProject : DatabaseProject {
    ScriptedPrompt prompt;
    PickerProject()
    {
        RecordPicker::ResetSort();
        AddGoods();
        section.RefreshAll();
        EXPECT_EQ(section.OpenDatabase(kDb), 1);
        const struct {
            const char* name;
            int qty;
            int price;
        } goods[] = {{"Śruba M8", 100, 1250}, {"Nakrętka M8", 20, 35}, {"Łącznik", 3, 99900}};
        for (const auto& g : goods) {
            section.SetFieldText(Addr(150), QString::fromUtf8(g.name));
            section.SetFieldValue(Addr(151), g.qty);
            section.SetFieldValue(Addr(152), 1709596800);   // 5 March 2024
            section.SetFieldValue(Addr(153), g.price);
            EXPECT_GT(section.AddRecord(kTable, QStringLiteral("Towary")), 0);
        }
    }
    std::unique_ptr<XSelBD> Picker(const QString& tail = QString())
    {
        auto picker = std::make_unique<XSelBD>();
        picker->SetDatabase(Goods());
        picker->SetTable(50, QStringLiteral("Towary"));
        picker->SetQueryTail(tail);
        picker->show();
        QApplication::processEvents();
        return picker;
    }
    static QStringList Column(const XSelBD& picker, int column)
    {
        QStringList texts;
        for (int row = 0; row < picker.Picker().RowCount(); ++row)
            texts << picker.Picker().Text(row, column);
        return texts;
    }
};

}   // namespace

TEST(DatabaseFieldDialog, TypeDecidesSizeAndFormat)
{
    struct Case {
        int32_t type;
        int32_t size;
        bool editable;
        bool format;
    } cases[] = {{0, 17, true, false}, {1, 4, false, false}, {2, 4, false, false}, {3, 8, false, true}, {4, 8, false, false}};
    for (const Case& c : cases) {
        BDPoleForm form;
        form.Set(QStringLiteral("pole"), 0, 17, 0, 0, 0, 0);
        form.ChooseType(c.type);
        EXPECT_EQ(form.size, c.size) << c.type;
        EXPECT_EQ(form.SizeEditable(), c.editable) << c.type;
        EXPECT_EQ(form.FormatVisible(), c.format) << c.type;
    }
    BDPoleForm form;
    form.Set(QStringLiteral("nowe"), 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(form.size, 1);
    form.ChooseType(1);
    form.ChooseType(0);
    EXPECT_EQ(form.size, 4);
    EXPECT_TRUE(form.SizeEditable());
}

TEST(DatabaseFieldDialog, ButtonsGreyTheSizeAndOkChecksTheEntries)
{
    ScriptedPrompt prompt;
    XBDPole dialog;
    dialog.SetField(QStringLiteral("ilosc"), 0, 0, 1, 2, 0, 0);
    dialog.SetCaption(QStringLiteral("Ilość"));
    dialog.show();
    QApplication::processEvents();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Właściwości Pola Tabelki "));
    EXPECT_EQ(dialog.SizeEdit()->text(), QStringLiteral("1"));
    EXPECT_TRUE(dialog.SizeEdit()->isEnabled());
    EXPECT_FALSE(dialog.FormatList()->isVisible());

    dialog.TypeButtons()->button(1)->click();
    EXPECT_EQ(dialog.SizeEdit()->text(), QStringLiteral("4"));
    EXPECT_FALSE(dialog.SizeEdit()->isEnabled());
    dialog.TypeButtons()->button(3)->click();
    EXPECT_EQ(dialog.SizeEdit()->text(), QStringLiteral("8"));
    EXPECT_TRUE(dialog.FormatList()->isVisible());
    dialog.FormatList()->setCurrentIndex(2);
    dialog.TypeButtons()->button(0)->click();
    EXPECT_TRUE(dialog.SizeEdit()->isEnabled());
    EXPECT_EQ(dialog.SizeEdit()->text(), QStringLiteral("8"));

    // Refused entries keep the dialog open.
    dialog.SizeEdit()->setText(QStringLiteral("300"));
    dialog.accept();
    EXPECT_TRUE(dialog.isVisible());
    dialog.SizeEdit()->setText(QStringLiteral("120"));
    dialog.NameEdit()->setText(QString(33, u'n'));
    dialog.accept();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(prompt.Texts().size(), 2);

    dialog.NameEdit()->setText(QStringLiteral("opis"));
    dialog.CaptionEdit()->setText(QStringLiteral("Opis towaru"));
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    QString name;
    int32_t type = -1, size = 0, shown = 0, position = 0, indexed = 1, format = 0;
    dialog.GetField(name, type, size, shown, position, indexed, format);
    EXPECT_EQ(name, QStringLiteral("opis"));
    EXPECT_EQ(type, 0);
    EXPECT_EQ(size, 120);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(position, 2);
    EXPECT_EQ(indexed, 0);
    EXPECT_EQ(format, 2);
    EXPECT_EQ(dialog.GetCaption(), QStringLiteral("Opis towaru"));
}

TEST(DatabaseLists, EditorBuildsADatabaseAndItsFile)
{
    DatabaseProject p;
    ScriptedPrompt prompt;
    ModalSteps steps;
    steps.On<XLista>([](XLista* d) {
             EXPECT_EQ(d->windowTitle(), QStringLiteral("Zdefiniowane Bazy Danych"));
             EXPECT_FALSE(d->CancelButton()->isVisible());
             d->AddButton()->click();
             ASSERT_EQ(d->ListBox()->count(), 1);
             EXPECT_EQ(d->ListBox()->item(0)->text(), QStringLiteral("Magazyn"));
             d->AddButton()->click();   // the same name again is refused
             EXPECT_EQ(d->ListBox()->count(), 1);
             d->OkButton()->click();
         })
        .On<XNazwaProf>(Name(QStringLiteral("Nazwa Bazy Danych"), QStringLiteral("Magazyn")))
        .On<XLista>([](XLista* d) {
            EXPECT_EQ(d->windowTitle(), QStringLiteral("Tabelki Bazy Danych: Magazyn"));
            d->AddButton()->click();
            EXPECT_EQ(d->ListBox()->item(0)->text(), QStringLiteral("Towary"));
            d->OkButton()->click();
        })
        .On<XNazwaProf>(Name(QStringLiteral("Nazwa Tabelki"), QStringLiteral("Towary")))
        .On<XLista>([](XLista* d) {
            EXPECT_EQ(d->windowTitle(), QStringLiteral("Pola tabelki: Towary"));
            d->AddButton()->click();
            d->AddButton()->click();
            EXPECT_EQ(d->ListBox()->item(0)->text(), QStringLiteral("nazwa (tekst)"));
            EXPECT_EQ(d->ListBox()->item(1)->text(), QStringLiteral("ilosc (liczba)"));
            d->OkButton()->click();
        })
        .On<XBDPole>([](XBDPole* d) {
            d->NameEdit()->setText(QStringLiteral("nazwa"));
            d->SizeEdit()->setText(QStringLiteral("60"));
            d->ShownCheck()->setChecked(true);
            d->CaptionEdit()->setText(QStringLiteral("Nazwa"));
            d->accept();
        })
        .On<XBDPole>([](XBDPole* d) {
            d->NameEdit()->setText(QStringLiteral("ilosc"));
            d->TypeButtons()->button(1)->click();
            d->accept();
        })
        .On<XNazwaProf>([](XNazwaProf* prompt) {
            // Refused in the prompt, before any table is typed; the prompt stays with the name.
            prompt->TextEdit()->setText(QStringLiteral("MAGAZYN"));
            prompt->OkButton()->click();
            EXPECT_TRUE(prompt->isVisible());
            EXPECT_EQ(prompt->TextEdit()->text(), QStringLiteral("MAGAZYN"));
            prompt->CancelButton()->click();
        });
    EXPECT_TRUE(p.section.EditDatabases());
    EXPECT_EQ(steps.Left(), 0u);
    EXPECT_EQ(prompt.Texts(), QStringList{QStringLiteral("Baza danych o nazwie MAGAZYN już istnieje.")});
    EXPECT_EQ(p.section.GetItemName(0), QStringLiteral("Magazyn"));
    EXPECT_EQ(p.section.GetItemName(50), QStringLiteral("Towary"));
    EXPECT_EQ(p.section.GetItemName(151), QStringLiteral("ilosc"));
    EXPECT_EQ(p.section.GetNextTableId(), 51);
    EXPECT_EQ(p.section.GetNextFieldId(), 152);
    EXPECT_EQ(p.section.FindField(150)->GetSize(), 60);
    EXPECT_EQ(p.section.FindField(151)->GetSize(), 4);
    // Closing the list made the file.
    ASSERT_TRUE(QFile::exists(p.File()));
    DaoDatabase db;
    ASSERT_TRUE(db.Open(p.File()));
    EXPECT_EQ(db.Columns(QStringLiteral("Towary")).size(), 3u);
}

// Each name is refused where it is typed, so that nothing typed after it is lost: the database's
// name in its prompt (before its tables), a field's name at its dialog's OK (before it closes). A
// field may not take the name of the record number's column, in any case: its table would never
// be made.
TEST(DatabaseLists, NamesAreRefusedWhereTheyAreTyped)
{
    DatabaseProject p;
    ScriptedPrompt prompt;
    // Types each name and confirms until the dialog takes one; a refused name stays typed.
    const auto typeUntilTaken = [](QLineEdit* edit, const std::function<void()>& ok, QWidget* dialog,
                                   const QStringList& names) {
        for (const QString& name : names) {
            edit->setText(name);
            ok();
            if (!dialog->isVisible())
                return;
            EXPECT_EQ(edit->text(), name);
        }
    };
    ModalSteps steps;
    steps.On<XLista>([](XLista* d) {
             d->AddButton()->click();
             ASSERT_EQ(d->ListBox()->count(), 1);
             d->OkButton()->click();
         })
        .On<XNazwaProf>([&](XNazwaProf* d) {
            typeUntilTaken(d->TextEdit(), [d] { d->OkButton()->click(); }, d, {"", "  ", "Mag/azyn", "..", "Magazyn"});
        })
        .On<XLista>([](XLista* d) {
            d->AddButton()->click();
            d->OkButton()->click();
        })
        .On<XNazwaProf>(Name(QStringLiteral("Nazwa Tabelki"), QStringLiteral("Towary")))
        .On<XLista>([](XLista* d) {
            d->AddButton()->click();
            d->AddButton()->click();
            EXPECT_EQ(d->ListBox()->count(), 2);
            d->OkButton()->click();
        })
        .On<XBDPole>([](XBDPole* d) {
            d->NameEdit()->setText(QStringLiteral("nazwa"));
            d->accept();
        })
        .On<XBDPole>([&](XBDPole* d) {
            d->SizeEdit()->setText(QStringLiteral("20"));
            d->CaptionEdit()->setText(QStringLiteral("Opis towaru"));
            typeUntilTaken(d->NameEdit(), [d] { d->accept(); }, d,
                           {"NAZWA", Dao::kIdColumn, Dao::kIdColumn.toLower(), "opis"});
            EXPECT_EQ(d->CaptionEdit()->text(), QStringLiteral("Opis towaru"));
        });
    EXPECT_TRUE(p.section.EditDatabases());
    EXPECT_EQ(steps.Left(), 0u);
    EXPECT_EQ(prompt.Texts(),
              (QStringList{
                  QStringLiteral("Nazwa nie może być pusta."),
                  QStringLiteral("Nazwa nie może być pusta."),
                  QStringLiteral("Nazwa bazy danych musi być nazwą pliku: bez znaków \"/\" i \"\\\"."),
                  QStringLiteral("Nazwa bazy danych musi być nazwą pliku: bez znaków \"/\" i \"\\\"."),
                  QStringLiteral("Pole o nazwie NAZWA już istnieje."),
                  QStringLiteral("Nazwa %1 jest zastrzeżona dla numeru rekordu.").arg(Dao::kIdColumn),
                  QStringLiteral("Nazwa %1 jest zastrzeżona dla numeru rekordu.").arg(Dao::kIdColumn.toLower()),
              }));
    EXPECT_EQ(p.section.GetItemName(0), QStringLiteral("Magazyn"));
    EXPECT_EQ(p.section.GetItemName(150), QStringLiteral("nazwa"));
    EXPECT_EQ(p.section.GetItemName(151), QStringLiteral("opis"));
    EXPECT_EQ(p.section.FindField(151)->GetSize(), 20);
    DaoDatabase db;
    ASSERT_TRUE(db.Open(p.File()));
    EXPECT_EQ(db.Columns(QStringLiteral("Towary")).size(), 3u);
}

TEST(DatabaseLists, TableListCountersAndTheLastTableId)
{
    DatabaseProject p;
    p.AddGoods();
    ScriptedPrompt prompt;
    const auto addTable = [](bool ok) {
        return [ok](XLista* d) {
            d->AddButton()->click();
            if (ok)
                d->OkButton()->click();
            else
                d->CancelButton()->click();
        };
    };
    // A copy as the databases list edits it; Cancel leaves the section's counter.
    {
        TagBD copy(*p.Goods());
        ModalSteps steps;
        steps.On<XLista>(addTable(false))
            .On<XNazwaProf>(Name(QStringLiteral("Nazwa Tabelki"), QStringLiteral("Nowa")))
            .On<XLista>(Confirm(QStringLiteral("Pola tabelki: Nowa")));
        EXPECT_EQ(copy.Edit(), 0);
        EXPECT_EQ(p.section.GetNextTableId(), 51);
    }
    {
        TagBD copy(*p.Goods());
        ModalSteps steps;
        steps.On<XLista>(addTable(true))
            .On<XNazwaProf>(Name(QStringLiteral("Nazwa Tabelki"), QStringLiteral("Nowa")))
            .On<XLista>(Confirm(QStringLiteral("Pola tabelki: Nowa")));
        EXPECT_EQ(copy.Edit(), 1);
        EXPECT_EQ(p.section.GetNextTableId(), 52);
        EXPECT_EQ(copy.GetTables()->Count(), 2);
    }
    // The table ids end below the first field id: one more table is refused, at its name, before
    // any of its fields is typed.
    p.section.SetNextTableId(150);
    TagBD copy(*p.Goods());
    ModalSteps steps;
    steps.On<XLista>(addTable(true)).On<XNazwaProf>([](XNazwaProf* prompt) {
        prompt->TextEdit()->setText(QStringLiteral("Sto pierwsza"));
        prompt->OkButton()->click();
        EXPECT_TRUE(prompt->isVisible());
        prompt->CancelButton()->click();
    });
    EXPECT_EQ(copy.Edit(), 1);
    EXPECT_EQ(copy.GetTables()->Count(), 1);
    ASSERT_EQ(prompt.Texts().size(), 1);
    EXPECT_TRUE(prompt.Texts()[0].startsWith(QStringLiteral("Nie można dodać tabelki")));
}

TEST(RecordPicker, ColumnsRowsAndSearch)
{
    PickerProject p;
    auto picker = p.Picker();
    EXPECT_EQ(picker->windowTitle(), QStringLiteral("Wybierz"));
    EXPECT_EQ(picker->Picker().Rows().titles,
              (QStringList{QStringLiteral("Nazwa"), QStringLiteral("Ilość"), QStringLiteral("Cena"), QStringLiteral("Data")}));
    EXPECT_EQ(PickerProject::Column(*picker, 2), (QStringList{QStringLiteral("12.5"), QStringLiteral("0.35"), QStringLiteral("999")}));
    EXPECT_EQ(PickerProject::Column(*picker, 3).front(), QStringLiteral("05-03-2024"));
    EXPECT_EQ(picker->List()->model()->rowCount(), 3);
    EXPECT_TRUE(picker->SearchEdit()->hasFocus());

    // OK with nothing selected is refused and the picker stays.
    picker->OkButton()->click();
    EXPECT_TRUE(picker->isVisible());
    EXPECT_EQ(p.prompt.Texts(), QStringList{QStringLiteral("Nie zaznaczono żadnego elementu")});

    picker->SearchEdit()->setText(QString());
    picker->SearchEdit()->insert(QStringLiteral("NAK"));
    EXPECT_EQ(picker->SelectedRow(), 1);
    picker->SearchEdit()->insert(QStringLiteral("x"));   // no match: the selection stays
    EXPECT_EQ(picker->SelectedRow(), 1);

    // Two clicks on one header: descending, then ascending, in Polish order.
    picker->List()->horizontalHeader()->sectionClicked(0);
    EXPECT_EQ(PickerProject::Column(*picker, 0),
              (QStringList{QStringLiteral("Śruba M8"), QStringLiteral("Nakrętka M8"), QStringLiteral("Łącznik")}));
    EXPECT_EQ(picker->Picker().IdAt(picker->SelectedRow()), 2);
    picker->List()->horizontalHeader()->sectionClicked(0);
    EXPECT_EQ(PickerProject::Column(*picker, 0),
              (QStringList{QStringLiteral("Łącznik"), QStringLiteral("Nakrętka M8"), QStringLiteral("Śruba M8")}));
    // The direction belongs to every picker of the run: a third click, in a new picker, descends.
    auto other = p.Picker(QStringLiteral("WHERE ilosc > 10"));
    EXPECT_EQ(other->Picker().RowCount(), 2);
    other->List()->horizontalHeader()->sectionClicked(1);
    EXPECT_EQ(PickerProject::Column(*other, 1), (QStringList{QStringLiteral("20"), QStringLiteral("100")}));

    picker->OkButton()->click();
    EXPECT_EQ(picker->result(), QDialog::Accepted);
    EXPECT_EQ(picker->GetChosenId(), 2);
    other->reject();
    EXPECT_EQ(other->GetChosenId(), -1);
}

TEST(RecordPicker, DoubleClickClosesAfterThreeTicks)
{
    PickerProject p;
    auto picker = p.Picker();
    picker->SelectRow(2);
    picker->List()->doubleClicked(picker->List()->model()->index(2, 0));
    // Not at once, but later, by the dialog's ticks (a busy machine may bring them close together,
    // so how long they took tells nothing).
    EXPECT_TRUE(picker->isVisible());
    QApplication::processEvents();
    EXPECT_TRUE(picker->isVisible());
    QElapsedTimer clock;
    clock.start();
    while (picker->isVisible() && clock.elapsed() < 120000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_FALSE(picker->isVisible());
    EXPECT_EQ(picker->result(), QDialog::Accepted);
    EXPECT_EQ(picker->GetChosenId(), 3);
}

TEST(RecordPicker, SelectRecordLoadsTheChosenRecord)
{
    PickerProject p;
    bool choose = true;
    p.prompt.OnDialog<XSelBD>([&choose](XSelBD& picker) {
        picker.show();
        if (!choose) {
            picker.reject();
            return picker.result();
        }
        EXPECT_EQ(picker.windowTitle(), QStringLiteral("Wybierz towar"));
        picker.SelectRow(0);
        picker.accept();
        return picker.result();
    });
    EXPECT_EQ(p.section.SelectRecord(DatabaseProject::kTable, QStringLiteral("Towary"), QStringLiteral("ORDER BY ilosc"),
                                     QStringLiteral("Wybierz towar")),
              3);
    QString name;
    p.section.GetFieldText(DatabaseProject::Addr(150), name);
    EXPECT_EQ(name, QStringLiteral("Łącznik"));
    choose = false;
    EXPECT_EQ(p.section.SelectRecord(DatabaseProject::kTable, QStringLiteral("Towary")), 0);
}

// A header click sorts the names as a query orders them, for every character: signs before
// letters, Polish letters before the others, case not counted, past U+FFFF too, and bytes that are
// no proper UTF-8 (another tool wrote them) as the record's text reads them.
TEST(RecordPicker, SortsAsAQueryOrders)
{
    PickerProject p;
    // In the order both are to give.
    const QByteArray names[] = {
        "!", "1",
        "\x80",                  // a stray continuation byte: U+0080
        "\xE2\x82\xAC",        // €
        "\xC3",                  // a lead byte alone: U+FFFD
        "\xF0\x9F\x98\x80",   // U+1F600, no letter
        "\xF8\x88\x80\x80\x80",  // past U+10FFFF: U+100000
        "a", "a\xF0\x9F\x98\x80", "\xC4\x84" "b", "b", "\xC5\xBA", "\xC5\xBB" "aba",
        "\xC3\xA9",             // é
        "\xC3\xA9\x80",        // one lead byte with both: U+3A40
        "\xE4\xB8\xAD",        // U+4E2D
        "\xF0\x90\x90\xA8" "a",  // U+10428, the small letter of U+10400
        "\xF0\x90\x90\x80" "b",
        "\xF0\x9D\x94\xB8",   // U+1D538
        "\xF0\xA0\x80\x80",   // U+20000
    };
    const int n = int(std::size(names));
    sqlite3* file = p.Goods()->Connection()->Handle();
    sqlite3_stmt* add = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(file, "INSERT INTO Towary (nazwa, ilosc) VALUES (?1, -1)", -1, &add, nullptr), SQLITE_OK);
    for (int i = 0; i < n; ++i) {
        const QByteArray& name = names[(i * 7) % n];
        sqlite3_bind_text(add, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        ASSERT_EQ(sqlite3_step(add), SQLITE_DONE);
        sqlite3_reset(add);
    }
    sqlite3_finalize(add);
    // Each name as SQLite hands it over in UTF-16.
    QStringList expected;
    sqlite3_stmt* read = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(file, "SELECT ?1", -1, &read, nullptr), SQLITE_OK);
    for (const QByteArray& name : names) {
        sqlite3_bind_text(read, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        ASSERT_EQ(sqlite3_step(read), SQLITE_ROW);
        expected << QString(static_cast<const QChar*>(sqlite3_column_text16(read, 0)), sqlite3_column_bytes16(read, 0) / 2);
        sqlite3_reset(read);
    }
    sqlite3_finalize(read);

    const QStringList queried = PickerProject::Column(*p.Picker(QStringLiteral("WHERE ilosc = -1 ORDER BY nazwa")), 0);
    EXPECT_EQ(queried, expected);
    auto picker = p.Picker(QStringLiteral("WHERE ilosc = -1"));
    picker->List()->horizontalHeader()->sectionClicked(0);
    QStringList descending = expected;
    std::reverse(descending.begin(), descending.end());
    EXPECT_EQ(PickerProject::Column(*picker, 0), descending);
    picker->List()->horizontalHeader()->sectionClicked(0);
    EXPECT_EQ(PickerProject::Column(*picker, 0), expected);
}

// A tail refused for what it would call, or for a pattern past its bound, says why in the box.
TEST(RecordPicker, RefusedTailSaysWhy)
{
    PickerProject p;
    struct Case {
        QString tail;
        QString said;
    } cases[] = {
        {QStringLiteral("WHERE json_extract(nazwa, '$.a') IS NULL"),
         QStringLiteral("Błąd danych\nZapytanie nie może wywoływać funkcji json_extract")},
        {QStringLiteral("WHERE nazwa LIKE '%1'").arg(QString(1001, QLatin1Char('%'))),
         QStringLiteral("Błąd danych\nWzorzec porównania LIKE lub GLOB ma 1001 bajtów, najwyżej może mieć 1000")},
    };
    for (const Case& c : cases) {
        p.prompt.Clear();
        auto picker = p.Picker(c.tail);
        EXPECT_EQ(p.prompt.Texts(), QStringList{c.said});
        EXPECT_EQ(picker->Picker().RowCount(), 0);
    }
}

// A header click over rows of long texts that compare their whole length, and a search along
// them, let the window turn as a query does; "Przerwij" of the box ends the sort with the order
// and direction as they were.
TEST(RecordPicker, LongSortAndSearchTurnTheWindowAndCanBeStopped)
{
    RecordPicker::ResetSort();
    const QString same(1 << 20, QLatin1Char('a'));   // one text that most rows share
    RecordRows rows;
    rows.titles << QStringLiteral("Nazwa");
    for (int32_t id = 1; id <= 60; ++id) {
        rows.ids.push_back(id);
        rows.cells.push_back(id == 31 ? same + QLatin1Char('b') : same);
    }
    RecordPicker picker;
    picker.SetRows(std::move(rows));
    {
        StallMeter meter;
        EXPECT_TRUE(picker.SortBy(0));
        EXPECT_GT(meter.Turns(), 0);
    }
    // Descending (the first click of the run); equal texts keep their order.
    EXPECT_EQ(picker.IdAt(0), 31);
    EXPECT_EQ(picker.IdAt(1), 1);
    EXPECT_EQ(picker.IdAt(59), 60);
    {
        // Each row's text is compared to its last letter.
        StallMeter meter;
        EXPECT_EQ(picker.Find(same.left(same.size() - 1) + QLatin1Char('c')), -1);
        EXPECT_GT(meter.Turns(), 0);
    }
    TestUi ui;
    int boxes = 0;
    ui.OnShow<RunStopBox>([&boxes](RunStopBox& box) {
        ++boxes;
        QTimer::singleShot(50, box.StopButton(), &QPushButton::click);
    });
    OperatorWaits operatorWaits;
    EXPECT_FALSE(picker.SortBy(0));
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(picker.IdAt(0), 31);
    EXPECT_EQ(picker.IdAt(1), 1);
    EXPECT_FALSE(RecordPicker::Ascending());
}

// A record whose name is a whole value long (another tool wrote it) is listed with the name's
// first characters, which the column is made wide enough for; searching and sorting see it whole.
TEST(RecordPicker, LongTextIsShownByItsBeginning)
{
    PickerProject p;
    const QString name = QStringLiteral("Ś") + QString((1 << 19) - 1, QLatin1Char('x'));
    sqlite3* file = p.Goods()->Connection()->Handle();
    sqlite3_stmt* add = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(file, "INSERT INTO Towary (nazwa) VALUES (?1)", -1, &add, nullptr), SQLITE_OK);
    sqlite3_bind_text16(add, 1, name.utf16(), int(name.size() * 2), SQLITE_TRANSIENT);
    ASSERT_EQ(sqlite3_step(add), SQLITE_DONE);
    sqlite3_finalize(add);
    auto picker = p.Picker(QStringLiteral("WHERE ilosc IS NULL"));
    ASSERT_EQ(picker->Picker().RowCount(), 1);
    const QString shown = picker->List()->model()->index(0, 0).data().toString();
    EXPECT_LT(shown.size(), name.size());
    EXPECT_TRUE(name.startsWith(shown) && !shown.isEmpty());
    EXPECT_LE(picker->List()->columnWidth(0), picker->List()->fontMetrics().horizontalAdvance(shown) + 15);
    EXPECT_EQ(picker->Picker().Text(0, 0), name);
    EXPECT_EQ(picker->Picker().Find(name.left(name.size() - 1) + QLatin1Char('X')), 0);
}
