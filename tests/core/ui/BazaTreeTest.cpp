/*
 * Tests the tree of project points both as an editor and as a picker that only returns an address.
 * The fixture fills a BazaTestDocument, connects the tree to fake record dialogs, an event log and
 * scripted message boxes, and then opens it. Tests run commands, renames, drops or double clicks
 * on items and compare four things: the records in the tables, the shape of the tree, the events
 * sent to the listener and the questions asked. Answers to questions are queued before the
 * command, because the command asks while it runs. Item pointers come from the current build of
 * the tree and have to be fetched again after Build.
 */
#include "BazaTestDocument.h"
#include "ScriptedPrompt.h"
#include "core/ui/BazaTree.h"
#include <gtest/gtest.h>
#include <functional>
#include <limits>

namespace {

// The record dialogs as the tree opens them: each call noted, "Tablica" answered as set.
struct BazaFakeDialogs final : BazaDialogs {
    QStringList calls;
    bool accept = true;
    bool arrayOk = true;
    QString prefix = QStringLiteral("T");
    int size = 3;
    // Lets a test change the record while its dialog is supposedly open. It runs after the call is
    // noted and before the answer is returned, as a user's typing comes before OK.
    std::function<void(int)> onEditPoint;

    bool EditChannel(int c) override
    {
        calls << QStringLiteral("kanał %1").arg(c);
        return accept;
    }
    bool EditBlock(int b) override
    {
        calls << QStringLiteral("blok %1").arg(b);
        return accept;
    }
    bool EditPoint(int i) override
    {
        calls << QStringLiteral("punkt %1").arg(i);
        if (onEditPoint)
            onEditPoint(i);
        return accept;
    }
    bool AskArray(QString& p, int& n) override
    {
        calls << QStringLiteral("tablica");
        // Prefix and size are filled in even when the answer is a cancel, so the tree has to look
        // at the result and not at the values.
        p = prefix;
        n = size;
        return arrayOk;
    }
};

// What a window showing the tree would be told.
struct BazaEventLog final : BazaTreeListener {
    // One short text per call: "+text@row/parent" for an insertion, "-text" for a removal, "=text"
    // for a new label, and "show" or "edit" for requests to the window.
    QStringList events;
    void ItemInserted(BazaItem& item) override
    {
        // Reads the row and the parent, so the item must already hang in the tree when this is
        // called.
        events << QStringLiteral("+%1@%2/%3").arg(item.text).arg(item.Row()).arg(item.parent->text);
    }
    void ItemRemoving(BazaItem& item) override { events << QStringLiteral("-%1").arg(item.text); }
    void ItemTextChanged(BazaItem& item) override { events << QStringLiteral("=%1").arg(item.text); }
    void ItemToShow(BazaItem& item) override { events << QStringLiteral("show %1").arg(item.text); }
    void RenameRequested(BazaItem& item) override { events << QStringLiteral("edit %1").arg(item.text); }
};

// The item texts under an item: "a{b,c{d}}".
QString BazaShape(const BazaItem* item)
{
    // An item without children prints as its bare text, so an empty channel and a leaf look alike;
    // tests that care about the difference check the leaf flag.
    QString s = item->text;
    if (!item->children.empty()) {
        QStringList inner;
        for (const auto& child : item->children)
            inner << BazaShape(child.get());
        s += u'{' + inner.join(u',') + u'}';
    }
    return s;
}

QStringList BazaMenuTexts(const std::vector<BazaMenuEntry>& menu)
{
    QStringList texts;
    for (const BazaMenuEntry& e : menu)
        texts << (e.command == BazaCmd::Separator ? QStringLiteral("-") : e.text);
    return texts;
}

// A small project: two channels with a block each (B1 at registers 10..14), a group with one
// point, internal points, a free point slot between used ones, a point of a missing block, one
// text point and a database with a table whose fields have the ids 700 and 1200.
struct BazaTreeTest : ::testing::Test {
    BazaTestDocument doc;
    BazaTree tree;
    BazaFakeDialogs dialogs;
    BazaEventLog log;
    ScriptedPrompt prompt;
    int k1 = -1, k2 = -1, b1 = -1, b2 = -1, g0 = -1;
    // Points take slots in the order SetUp adds them: pInt 0, pGrp 1, pB1 2, freeSlot 3, pB2 4,
    // then "daleki" 5 and "alfa" 6. Some expected texts, such as "punkt 4" and "punkt_3", rely on
    // these numbers, so a point added in between would break them.
    int pInt = -1, pGrp = -1, pB1 = -1, freeSlot = -1, pB2 = -1, t0 = -1;

    void SetUp() override
    {
        // Parents come first, because blocks need the channel indexes and points need the block
        // and group indexes.
        k1 = doc.Channel(QStringLiteral("K1"));
        k2 = doc.Channel(QStringLiteral("K2"));
        b1 = doc.Block(QStringLiteral("B1"), k1, 10, 5);
        b2 = doc.Block(QStringLiteral("B2"), k2, 0, 8);
        g0 = doc.Group(QStringLiteral("Pompy"));
        pInt = doc.Point(QStringLiteral("zbiornik"), -1);
        pGrp = doc.Point(QStringLiteral("pompa1"), GRUPA_PKT_BAZA - g0);
        pB1 = doc.Point(QStringLiteral("ciśnienie"), b1, 11);
        freeSlot = doc.Point(QStringLiteral("wolny"), -1);
        // An empty name makes a slot unused. The next point still lands in slot 4, so a hole
        // remains at 3 for the tests that look for the first free slot.
        doc.db.GetPoint(freeSlot)->name.clear();
        pB2 = doc.Point(QStringLiteral("temp"), b2, 3);
        // There is no block 100, so this point is used in the table but must not appear anywhere
        // in the tree.
        doc.Point(QStringLiteral("daleki"), 100);
        doc.Point(QStringLiteral("alfa"), -1);   // after "zbiornik": no sorting
        t0 = doc.TextPoint(QStringLiteral("Komunikat"));
        doc.databases = { { QStringLiteral("Baza1"), 1,
                            { { QStringLiteral("Tabela"), 2,
                                { { QStringLiteral("Pole"), 700, {} }, { QStringLiteral("Pole2"), 1200, {} } } } } } };
        tree.SetDocument(&doc);
        tree.SetDialogs(&dialogs);
        tree.SetListener(&log);
    }

    void OpenEditor()
    {
        ASSERT_TRUE(tree.Open());
        // Opening the editor sets the modified flag. Both records are reset here, so whatever a
        // test sees afterwards comes from its own commands.
        log.events.clear();
        doc.modified = false;
    }
    // Returns null for a record that the tree does not show, which several tests use as the check
    // for hidden records.
    BazaItem* Item(BazaKind kind, int index) const { return tree.Find({ kind, index }); }
    BazaItem* Folder(BazaKind kind) const { return tree.Folder(kind); }
};

}   // namespace

// An address is a section start plus an index, so 21127 is block 127 and 30700 is the database
// item with id 700. The cases sit on both sides of each section border. Negative addresses and
// 24000 to 29999 select nothing, although groups are numbered from 24000.
TEST(BazaTreeAddress, TableOfEveryKindAtItsBoundaries)
{
    // A group is used as the earlier choice because it has no address itself. When an address
    // selects nothing the group stays chosen, and GetPointRef must then give -1.
    const BazaRef unchanged{ BazaKind::Group, 5 };
    struct Case {
        Adres address;
        BazaKind kind;   // None: the chosen item stays
        int32_t index;
    };
    constexpr Adres kMax = std::numeric_limits<Adres>::max();
    const Case cases[] = {
        { std::numeric_limits<Adres>::min(), BazaKind::None, 0 },
        { -1, BazaKind::None, 0 },
        { 0, BazaKind::Point, 0 },
        { 2047, BazaKind::Point, 2047 },
        { 2048, BazaKind::Point, 2048 },
        { 19999, BazaKind::Point, 19999 },
        { 20000, BazaKind::Channel, 0 },
        { 20031, BazaKind::Channel, 31 },
        { 20999, BazaKind::Channel, 999 },
        { 21000, BazaKind::Block, 0 },
        { 21127, BazaKind::Block, 127 },
        { 21999, BazaKind::Block, 999 },
        { 22000, BazaKind::SystemVar, 0 },
        { 22018, BazaKind::SystemVar, 18 },
        { 22999, BazaKind::SystemVar, 999 },
        { 23000, BazaKind::TextPoint, 0 },
        { 23299, BazaKind::TextPoint, 299 },
        { 23999, BazaKind::TextPoint, 999 },
        { 24000, BazaKind::None, 0 },   // groups
        { 24127, BazaKind::None, 0 },
        { 29999, BazaKind::None, 0 },
        { 30000, BazaKind::Database, 0 },
        { 30700, BazaKind::Database, 700 },
        { 31200, BazaKind::Database, 1200 },
        { kMax, BazaKind::Database, kMax - ADR_BAZA },
    };
    for (const Case& c : cases) {
        const BazaRef expected = c.kind == BazaKind::None ? unchanged : BazaRef{ c.kind, c.index };
        EXPECT_EQ(BazaTree::RefOf(c.address, unchanged), expected) << c.address;
        // Through the dialog's pair: what is preselected comes back unchanged.
        BazaTree t;
        // No document is set: translating between addresses and items needs neither tables nor an
        // opened tree.
        t.SetChosen(unchanged);
        t.SetPointRef(c.address);
        EXPECT_EQ(t.GetPointRef(), c.kind == BazaKind::None ? -1 : c.address) << c.address;
    }
}

TEST(BazaTreeAddress, ItemsWithoutAnAddressGiveMinusOne)
{
    // The last entry guards against overflow. Its index is 2147453648 for a section start of
    // 30000, and the sum would be 2147483648, one more than int32_t can hold. It must give -1 and
    // not a wrapped negative number.
    const BazaRef none[] = {
        {},
        { BazaKind::Root, 0 },
        { BazaKind::InternalFolder, 0 },
        { BazaKind::IoFolder, 0 },
        { BazaKind::SystemFolder, 0 },
        { BazaKind::TextFolder, 0 },
        { BazaKind::DatabaseFolder, 0 },
        { BazaKind::Group, 0 },
        { BazaKind::Group, 127 },
        { BazaKind::Point, -1 },
        { BazaKind::Database, -5 },
        { BazaKind::Database, std::numeric_limits<int32_t>::max() - ADR_BAZA + 1 },
    };
    for (const BazaRef& ref : none)
        EXPECT_EQ(BazaTree::AddressOf(ref), -1) << int(ref.kind) << " " << ref.index;
    EXPECT_EQ(BazaTree().GetPointRef(), -1);
}

TEST_F(BazaTreeTest, BuildsTheTablesInTheirOrder)
{
    ASSERT_TRUE(tree.Open());
    BazaItem* root = tree.Root();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->ref, (BazaRef{ BazaKind::Root, 0 }));
    // Groups come first with their points inside, then the points without a group in slot order:
    // slot 0 "zbiornik" before slot 6 "alfa". The freed slot 3 and "daleki" with its missing block
    // are left out.
    EXPECT_EQ(BazaShape(Folder(BazaKind::InternalFolder)), QStringLiteral("Punkty wewnętrze{Pompy{pompa1},zbiornik,alfa}"));
    EXPECT_EQ(BazaShape(Folder(BazaKind::IoFolder)), QStringLiteral("Punkty i/o{K1{B1{ciśnienie}},K2{B2{temp}}}"));
    EXPECT_EQ(BazaShape(Folder(BazaKind::TextFolder)), QStringLiteral("Punkty tekstowe{Komunikat}"));
    EXPECT_EQ(BazaShape(Folder(BazaKind::DatabaseFolder)), QStringLiteral("Bazy Danych{Baza1{Tabela{Pole,Pole2}}}"));
    QStringList folders;
    for (const auto& f : root->children)
        folders << f->text;
    EXPECT_EQ(folders, (QStringList{ "Punkty wewnętrze", "Punkty i/o", "Punkty systemowe", "Punkty tekstowe", "Bazy Danych" }));
    EXPECT_EQ(root->text, QStringLiteral("Oczyszczalnia"));

    const BazaItem* system = Folder(BazaKind::SystemFolder);
    ASSERT_EQ(system->children.size(), size_t(LICZBA_ZMIENNYCH_SYS));
    // The row of a system variable equals its number, and its label is the name the address space
    // gives for that number.
    for (int n = 0; n < LICZBA_ZMIENNYCH_SYS; ++n) {
        EXPECT_EQ(system->children[n]->ref, (BazaRef{ BazaKind::SystemVar, n }));
        EXPECT_EQ(system->children[n]->text, AddressSpace::GetSysVarName(n));
        EXPECT_TRUE(system->children[n]->leaf);
    }
    // Kinds and indexes stay apart: the field with id 1200 is a database item, not point 0.
    const BazaItem* pole2 = Item(BazaKind::Database, 1200);
    ASSERT_NE(pole2, nullptr);
    EXPECT_EQ(pole2->text, QStringLiteral("Pole2"));
    EXPECT_TRUE(pole2->leaf);
    EXPECT_FALSE(Item(BazaKind::Database, 2)->leaf);   // a table
    EXPECT_EQ(Item(BazaKind::Point, pB1)->parent, Item(BazaKind::Block, b1));
    EXPECT_FALSE(Item(BazaKind::Block, b1)->leaf);
    EXPECT_TRUE(Item(BazaKind::Point, pB1)->leaf);
    EXPECT_EQ(Item(BazaKind::Point, freeSlot), nullptr);
    EXPECT_TRUE(log.events.isEmpty());   // a build tells no one
}

TEST_F(BazaTreeTest, NamelessChannelsAndBlocksHideWhatTheyHold)
{
    const int kx = doc.Channel(QStringLiteral("Kx"));
    const int bx = doc.Block(QStringLiteral("Bx"), kx, 0, 4);
    const int px = doc.Point(QStringLiteral("px"), bx);
    const int by = doc.Block(QStringLiteral("By"), k1, 0, 4);
    const int py = doc.Point(QStringLiteral("py"), by);
    // The names are cleared after the children were added, so Bx, px and py are still used records
    // with valid parent indexes. They vanish from the tree only because something above them has
    // no name.
    doc.db.GetChannel(kx)->name.clear();
    doc.db.GetBlock(by)->name.clear();
    ASSERT_TRUE(tree.Open());
    // The same shape as without the extra records: no empty entry stands in for the nameless
    // channel or block.
    EXPECT_EQ(BazaShape(Folder(BazaKind::IoFolder)), QStringLiteral("Punkty i/o{K1{B1{ciśnienie}},K2{B2{temp}}}"));
    for (BazaRef ref : { BazaRef{ BazaKind::Block, bx }, BazaRef{ BazaKind::Point, px }, BazaRef{ BazaKind::Point, py } })
        EXPECT_EQ(tree.Find(ref), nullptr) << ref.index;
}

TEST_F(BazaTreeTest, OpeningMarksOnlyTheEditorModifiedAndPreselectsTheLastPick)
{
    // The database remembers the last address picked, and an opening tree starts from it when the
    // caller has set nothing.
    doc.db.SetLastPickedAddr(pB2);
    ASSERT_TRUE(tree.Open());
    EXPECT_TRUE(doc.modified);
    EXPECT_EQ(tree.Chosen(), (BazaRef{ BazaKind::Point, pB2 }));
    // The chosen item and the current item are separate: a preselection sets the first, while the
    // current item after opening is still the root.
    EXPECT_EQ(tree.Current(), (BazaRef{ BazaKind::Root, 0 }));

    doc.modified = false;
    BazaTree picker;
    picker.SetDocument(&doc);
    picker.SetSelectMode();
    // Has to come before Open. The last pick is still pB2 here, so getting the channel back shows
    // which of the two has priority.
    picker.SetPointRef(ADR_KANAL + k2);   // the caller's address wins over the last pick
    ASSERT_TRUE(picker.Open());
    EXPECT_FALSE(doc.modified);
    EXPECT_EQ(picker.GetPointRef(), ADR_KANAL + k2);

    BazaTree fresh;
    fresh.SetDocument(&doc);
    // -1 stands for no last pick, so nothing is chosen.
    doc.db.SetLastPickedAddr(-1);
    ASSERT_TRUE(fresh.Open());
    EXPECT_TRUE(fresh.Chosen().IsNone());

    // Without a document the tree refuses to open and has no root. Running a command on a null
    // item must simply return false.
    BazaTree alone;
    EXPECT_FALSE(alone.Open());
    EXPECT_EQ(alone.Root(), nullptr);
    EXPECT_FALSE(alone.Run(BazaCmd::New, nullptr));
}

TEST_F(BazaTreeTest, ContextMenuOfEveryKind)
{
    ASSERT_TRUE(tree.Open());
    const QString tail = QStringLiteral("|-|Zapisz Bazę");
    // Shared start of the menus for items that can be renamed. Together with the tail it leaves
    // only the middle part to spell out for each kind; a group's middle part has no "Kopiuj" and
    // no "Usuń".
    const QString record = QStringLiteral("Własności|Zmiana nazwy|-|");
    struct Case {
        BazaItem* item;
        QString menu;   // empty: no menu opens
    };
    // Root, system variables and database items have no menu at all. The database folder has no
    // command of its own, so its menu begins directly with the separator.
    const Case cases[] = {
        { nullptr, QString() },
        { tree.Root(), QString() },
        { Folder(BazaKind::SystemFolder), QString() },
        { Item(BazaKind::SystemVar, 0), QString() },
        { Item(BazaKind::Database, 1), QString() },
        { Item(BazaKind::Database, 700), QString() },
        { Item(BazaKind::Database, 1200), QString() },
        { Folder(BazaKind::InternalFolder), QStringLiteral("Nowy punkt wewnętrzy|Tablica|Grupa") + tail },
        { Folder(BazaKind::IoFolder), QStringLiteral("Nowy kanał") + tail },
        { Folder(BazaKind::TextFolder), QStringLiteral("Nowy Punkt tekstowy") + tail },
        { Folder(BazaKind::DatabaseFolder), QStringLiteral("-|Zapisz Bazę") },
        { Item(BazaKind::Group, g0), record + QStringLiteral("Nowy punkt wewnętrzy") + tail },
        { Item(BazaKind::Channel, k1), record + QStringLiteral("Nowy Blok|Kopiuj|-|Usuń") + tail },
        { Item(BazaKind::Block, b1), record + QStringLiteral("Nowy Punkt|Kopiuj|-|Usuń") + tail },
        { Item(BazaKind::Point, pB1), record + QStringLiteral("Kopiuj|-|Usuń") + tail },
        { Item(BazaKind::TextPoint, t0), record + QStringLiteral("Kopiuj|-|Usuń") + tail },
    };
    for (const Case& c : cases)
        EXPECT_EQ(BazaMenuTexts(tree.Menu(c.item)).join(u'|'), c.menu) << (c.item ? c.item->text.toStdString() : "-");
}

TEST_F(BazaTreeTest, ThePickerIsReadOnly)
{
    tree.SetSelectMode();
    ASSERT_TRUE(tree.Open());
    EXPECT_FALSE(doc.modified);
    BazaItem* point = Item(BazaKind::Point, pB1);
    BazaItem* block = Item(BazaKind::Block, b1);
    const QString shape = BazaShape(tree.Root());
    // Run is called directly here, without going through a menu. An empty menu alone would not
    // protect the project, since a shortcut key could still reach a command, so Run and Rename
    // have to refuse by themselves.
    for (BazaItem* item : { Folder(BazaKind::InternalFolder), Folder(BazaKind::IoFolder), block, point,
                            Item(BazaKind::Channel, k1), Item(BazaKind::TextPoint, t0), Item(BazaKind::Group, g0) }) {
        EXPECT_TRUE(tree.Menu(item).empty());
        EXPECT_FALSE(tree.CanRename(item));
        for (BazaCmd cmd : { BazaCmd::New, BazaCmd::Copy, BazaCmd::Delete, BazaCmd::Array, BazaCmd::Group,
                             BazaCmd::Save, BazaCmd::Properties, BazaCmd::Rename })
            EXPECT_FALSE(tree.Run(cmd, item));
        EXPECT_FALSE(tree.Rename(item, QStringLiteral("x")));
    }
    // CanDrag and Drop are checked separately, because a drop must be refused even if the caller
    // never asked whether dragging is allowed. The target would be valid in the editor.
    EXPECT_FALSE(tree.CanDrag(point));
    EXPECT_FALSE(tree.Drop(point, Folder(BazaKind::InternalFolder)));
    EXPECT_EQ(BazaShape(tree.Root()), shape);
    EXPECT_EQ(doc.db.GetPoint(pB1)->block, b1);
    EXPECT_EQ(doc.db.GetPoint(pB1)->name, QStringLiteral("ciśnienie"));
    EXPECT_EQ(doc.saves, 0);
    EXPECT_TRUE(dialogs.calls.isEmpty());
    EXPECT_TRUE(log.events.isEmpty());
    EXPECT_FALSE(doc.modified);
    EXPECT_TRUE(prompt.Texts().isEmpty());
}

TEST_F(BazaTreeTest, DoubleClickInThePickerPicksEveryKind)
{
    tree.SetSelectMode();
    ASSERT_TRUE(tree.Open());
    struct Case {
        BazaItem* item;
        Adres address;
    };
    const Case cases[] = {
        { Item(BazaKind::Point, pGrp), pGrp },
        { Item(BazaKind::Channel, k2), ADR_KANAL + k2 },
        { Item(BazaKind::Block, b1), ADR_BLOK + b1 },
        { Item(BazaKind::SystemVar, 18), ADR_SYS + 18 },
        { Item(BazaKind::TextPoint, t0), ADR_TEKST + t0 },
        { Item(BazaKind::Database, 1), ADR_BAZA + 1 },
        { Item(BazaKind::Database, 700), ADR_BAZA + 700 },
        { Item(BazaKind::Database, 1200), ADR_BAZA + 1200 },
        { Folder(BazaKind::InternalFolder), -1 },
        { Item(BazaKind::Group, g0), -1 },
        { tree.Root(), -1 },
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.item, nullptr);
        // A marker that matches none of the expected addresses. Without it a double click that
        // forgot to store its pick could pass on the value left by the previous case.
        doc.db.SetLastPickedAddr(12345);
        // In the picker the double click returns true even for folders, groups and the root. These
        // give -1, which also replaces the last pick.
        EXPECT_TRUE(tree.DoubleClick(c.item)) << c.item->text.toStdString();
        EXPECT_EQ(tree.GetPointRef(), c.address) << c.item->text.toStdString();
        EXPECT_EQ(doc.db.GetLastPickedAddr(), c.address) << c.item->text.toStdString();
    }
    // Storing the last pick does not count as a change to the project.
    EXPECT_FALSE(doc.modified);
    EXPECT_TRUE(dialogs.calls.isEmpty());
}

TEST_F(BazaTreeTest, DoubleClickInTheEditorOpensTheRecordDialog)
{
    OpenEditor();
    struct Case {
        BazaItem* item;
        const char* call;   // null: no dialog
    };
    const Case cases[] = {
        { Item(BazaKind::Channel, k2), "kanał 1" },
        { Item(BazaKind::Block, b1), "blok 0" },
        { Item(BazaKind::Point, pB2), "punkt 4" },
        { Item(BazaKind::Group, g0), nullptr },
        { Item(BazaKind::TextPoint, t0), nullptr },
        { Item(BazaKind::Database, 1200), nullptr },
        { Item(BazaKind::SystemVar, 0), nullptr },
        { Folder(BazaKind::IoFolder), nullptr },
    };
    // Protects the literal "punkt 4" above: if SetUp changes its order, the test stops here
    // instead of failing on a puzzling text.
    ASSERT_EQ(pB2, 4);
    for (const Case& c : cases) {
        dialogs.calls.clear();
        // In the editor a double click returns false for each kind, whether or not a dialog
        // opened, since nothing is picked.
        EXPECT_FALSE(tree.DoubleClick(c.item));
        EXPECT_EQ(dialogs.calls, c.call ? QStringList{ QString::fromUtf8(c.call) } : QStringList())
            << c.item->text.toStdString();
        // The clicked item becomes current even when it has no record dialog.
        EXPECT_EQ(tree.Current(), c.item->ref);
    }
    EXPECT_TRUE(doc.modified);   // a record dialog ended with OK

    doc.modified = false;
    dialogs.accept = false;
    // A cancelled dialog makes the command return false and must leave the project unmarked.
    EXPECT_FALSE(tree.Run(BazaCmd::Properties, Item(BazaKind::Point, pB1)));
    EXPECT_FALSE(doc.modified);
    // Double clicks in the editor do not touch the last pick, so it is still -1.
    EXPECT_EQ(doc.db.GetLastPickedAddr(), -1);
}

TEST_F(BazaTreeTest, NewRecordsUnderEachItem)
{
    OpenEditor();
    // Internal point: the first free slot, the editor's defaults, chosen.
    ASSERT_TRUE(tree.Run(BazaCmd::New, Folder(BazaKind::InternalFolder)));
    // Refers to the record in the table, so the checks below read what the command stored and not
    // what the tree shows.
    const PktRec& p = *doc.db.GetPoint(freeSlot);
    EXPECT_EQ(p.name, QStringLiteral("punkt_%1").arg(freeSlot));
    EXPECT_EQ(p.block, -1);
    EXPECT_EQ(p.reg, 0);
    EXPECT_EQ(p.format, 0);
    EXPECT_EQ(p.unit, -1);
    EXPECT_EQ(p.max, 1000);
    EXPECT_EQ(p.min, 0);
    EXPECT_EQ(tree.GetPointRef(), freeSlot);
    // The new item goes to the end of its folder although its slot 3 lies before the slot of
    // "alfa". Rows follow the order of the commands here, not the order of the table.
    EXPECT_EQ(Folder(BazaKind::InternalFolder)->children.back()->ref, (BazaRef{ BazaKind::Point, freeSlot }));
    EXPECT_TRUE(doc.modified);

    // Group and block points; a block point at register 0 keeps it even outside the block.
    const int next = doc.db.GetPointCnt();
    // With slot 3 now taken there is no hole left, so further points are appended from next on:
    // the group point at next and the block point at next + 1.
    ASSERT_TRUE(tree.Run(BazaCmd::New, Item(BazaKind::Group, g0)));
    EXPECT_EQ(doc.db.GetPoint(next)->block, GRUPA_PKT_BAZA - g0);
    ASSERT_TRUE(tree.Run(BazaCmd::New, Item(BazaKind::Block, b1)));
    EXPECT_EQ(doc.db.GetPoint(next + 1)->block, b1);
    EXPECT_EQ(doc.db.GetPoint(next + 1)->reg, 0);
    EXPECT_EQ(Item(BazaKind::Point, next + 1)->parent, Item(BazaKind::Block, b1));
    EXPECT_EQ(tree.Chosen(), (BazaRef{ BazaKind::Point, next + 1 }));

    // Channel, block, text point, group.
    ASSERT_TRUE(tree.Run(BazaCmd::New, Folder(BazaKind::IoFolder)));
    // The channel table has no hole, so the new channel is the last one and its index is the count
    // minus one. The block below is found in the same way.
    const int k3 = doc.db.GetChannelCnt() - 1;
    EXPECT_EQ(doc.db.GetChannel(k3)->name, QStringLiteral("kanal_%1").arg(k3));
    ASSERT_TRUE(tree.Run(BazaCmd::New, Item(BazaKind::Channel, k3)));
    const int b3 = doc.db.GetBlockCnt() - 1;
    const BlokRec& b = *doc.db.GetBlock(b3);
    EXPECT_EQ(b.name, QStringLiteral("blok_%1").arg(b3));
    EXPECT_EQ(b.channel, k3);
    // A new block starts as type BLOK_FLAGA with no registers. The fixture's own blocks are
    // BLOK_REJESTR, so these values cannot have come from a neighbour.
    EXPECT_EQ(b.type, BLOK_FLAGA);
    EXPECT_EQ(b.start, 0);
    EXPECT_EQ(b.count, 0);
    ASSERT_TRUE(tree.Run(BazaCmd::New, Folder(BazaKind::TextFolder)));
    EXPECT_EQ(tree.Chosen(), (BazaRef{ BazaKind::TextPoint, 1 }));
    ASSERT_TRUE(tree.Run(BazaCmd::Group, Folder(BazaKind::InternalFolder)));
    EXPECT_EQ(doc.db.GetGroup(1)->GetName(), QStringLiteral("Grupa_1"));

    EXPECT_EQ(BazaShape(Folder(BazaKind::InternalFolder)),
              QStringLiteral("Punkty wewnętrze{Pompy{pompa1,punkt_%1},zbiornik,alfa,punkt_3,Grupa_1}").arg(next));
    EXPECT_EQ(BazaShape(Folder(BazaKind::IoFolder)),
              QStringLiteral("Punkty i/o{K1{B1{ciśnienie,punkt_%1}},K2{B2{temp}},kanal_2{blok_%2}}").arg(next + 1).arg(b3));
    EXPECT_EQ(BazaShape(Folder(BazaKind::TextFolder)), QStringLiteral("Punkty tekstowe{Komunikat,tekst_1}"));
    // One insertion for each of the seven commands above: three points, a channel, a block, a text
    // point and a group.
    EXPECT_EQ(log.events.filter(QStringLiteral("+")).size(), 7);
    // Row 4 follows Pompy 0, zbiornik 1, alfa 2 and punkt_3 3. A group added by command goes to
    // the end, while a build lists groups before loose points.
    EXPECT_TRUE(log.events.contains(QStringLiteral("+Grupa_1@4/Punkty wewnętrze")));
    EXPECT_TRUE(prompt.Texts().isEmpty());
}

TEST_F(BazaTreeTest, GroupCommandNamesAShownNamelessSlot)
{
    const int g1 = doc.Group(QStringLiteral("stara"));
    doc.db.GetGroup(g1)->SetName(QString());   // as a file may carry it: shown without a text
    OpenEditor();
    ASSERT_TRUE(tree.Run(BazaCmd::Group, Folder(BazaKind::InternalFolder)));
    // The command fills the nameless slot 1 instead of taking a new one. Its item is already in
    // the tree, so it only gets a text.
    EXPECT_EQ(doc.db.GetGroup(g1)->GetName(), QStringLiteral("Grupa_%1").arg(g1));
    EXPECT_EQ(BazaShape(Folder(BazaKind::InternalFolder)),
              QStringLiteral("Punkty wewnętrze{Pompy{pompa1},Grupa_%1,zbiornik,alfa}").arg(g1));
    // A new label and a request to show it, but no insertion: a second item for the same group
    // would be a duplicate.
    EXPECT_EQ(log.events, (QStringList{ QStringLiteral("=Grupa_%1").arg(g1), QStringLiteral("show Grupa_%1").arg(g1) }));
}

TEST_F(BazaTreeTest, FullTablesRefuseWithTheirMessages)
{
    OpenEditor();
    // A table is full only when its count is at the maximum and each slot below the count has a
    // name; either one alone leaves room. The same two steps follow for channels, blocks and
    // groups.
    doc.db.SetPointCnt(MAX_PKT);
    for (int i = 0; i < MAX_PKT; ++i)
        if (!doc.db.GetPoint(i)->IsUsed())
            doc.db.GetPoint(i)->name = QStringLiteral("z%1").arg(i);
    doc.db.SetChannelCnt(MAX_KANAL);
    for (int i = 0; i < MAX_KANAL; ++i)
        if (!doc.db.GetChannel(i)->IsUsed())
            doc.db.GetChannel(i)->name = QStringLiteral("z%1").arg(i);
    doc.db.SetBlockCnt(MAX_BLOK);
    for (int i = 0; i < MAX_BLOK; ++i)
        if (!doc.db.GetBlock(i)->IsUsed())
            doc.db.GetBlock(i)->name = QStringLiteral("z%1").arg(i);
    doc.db.SetGroupCnt(MAX_GRUPA);
    for (int i = 0; i < MAX_GRUPA; ++i)
        if (!doc.db.GetGroup(i)->IsUsed())
            doc.db.GetGroup(i)->SetName(QStringLiteral("z%1").arg(i));
    doc.texts.Fill();
    // The filler records went straight into the tables, so the tree does not show them. This shape
    // is the one from opening, and the refused commands must leave it alone.
    const QString shape = BazaShape(tree.Root());
    struct Case {
        BazaCmd cmd;
        BazaItem* item;
        const char* message;
    };
    // New and Copy of one kind share a message, and text points use the same one as ordinary
    // points. The array message here is for a table without a single free slot; a partly filled
    // array has its own.
    const Case cases[] = {
        { BazaCmd::New, Folder(BazaKind::InternalFolder), "Dodanie punktu nie jest możliwe" },
        { BazaCmd::New, Item(BazaKind::Block, b1), "Dodanie punktu nie jest możliwe" },
        { BazaCmd::Copy, Item(BazaKind::Point, pInt), "Dodanie punktu nie jest możliwe" },
        { BazaCmd::New, Folder(BazaKind::IoFolder), "Dodanie kanału nie jest możliwe" },
        { BazaCmd::Copy, Item(BazaKind::Channel, k1), "Dodanie kanału nie jest możliwe" },
        { BazaCmd::New, Item(BazaKind::Channel, k1), "Dodanie bloku nie jest możliwe" },
        { BazaCmd::Copy, Item(BazaKind::Block, b1), "Dodanie bloku nie jest możliwe" },
        { BazaCmd::New, Folder(BazaKind::TextFolder), "Dodanie punktu nie jest możliwe" },
        { BazaCmd::Copy, Item(BazaKind::TextPoint, t0), "Dodanie punktu nie jest możliwe" },
        { BazaCmd::Group, Folder(BazaKind::InternalFolder), "Dodanie Grupy punktów nie jest możliwe" },
        { BazaCmd::Array, Folder(BazaKind::InternalFolder), "Dodanie Tablicy punktów nie jest możliwe" },
    };
    for (const Case& c : cases) {
        prompt.Clear();
        EXPECT_FALSE(tree.Run(c.cmd, c.item));
        ASSERT_FALSE(prompt.Requests().empty()) << c.message;
        // Only the last message is compared, so a question that a command asks before it finds the
        // table full would not disturb the check.
        const Prompt::Request& last = prompt.Requests().back();
        EXPECT_EQ(last.text, QString::fromUtf8(c.message));
        EXPECT_EQ(last.style, unsigned(Prompt::Ok | Prompt::IconWarning));
    }
    EXPECT_EQ(BazaShape(tree.Root()), shape);
    EXPECT_FALSE(doc.modified);
    EXPECT_TRUE(log.events.isEmpty());
}

TEST_F(BazaTreeTest, CopiesStandBesideTheirSource)
{
    OpenEditor();
    // Values that differ from those of a new point, where format is 0 and unit is -1. A copy that
    // merely created a new point would be caught.
    doc.db.GetPoint(pB1)->format = 2;
    doc.db.GetPoint(pB1)->unit = 1;
    ASSERT_TRUE(tree.Run(BazaCmd::Copy, Item(BazaKind::Point, pInt)));   // into the free slot
    ASSERT_TRUE(tree.Run(BazaCmd::Copy, Item(BazaKind::Point, pB1)));
    // The first copy used up the free slot, so this second one was appended and is the last
    // record.
    const int pCopy = doc.db.GetPointCnt() - 1;
    PktRec expected = *doc.db.GetPoint(pB1);
    expected.name = QStringLiteral("punkt_%1").arg(pCopy);
    const PktRec& copy = *doc.db.GetPoint(pCopy);
    EXPECT_EQ(copy.name, expected.name);
    EXPECT_EQ(copy.block, b1);
    EXPECT_EQ(copy.reg, 11);
    EXPECT_EQ(copy.format, 2);
    EXPECT_EQ(copy.unit, 1);
    EXPECT_EQ(copy.max, expected.max);

    // Set to values that a copy must not take over. The copy keeps channel, type, start and count,
    // but its poll period is 2 and not 9.
    doc.db.GetBlock(b1)->pollPeriod = 9;
    doc.db.GetBlock(b1)->unsignedValues = 1;
    ASSERT_TRUE(tree.Run(BazaCmd::Copy, Item(BazaKind::Block, b1)));
    const int bCopy = doc.db.GetBlockCnt() - 1;
    const BlokRec& block = *doc.db.GetBlock(bCopy);
    EXPECT_EQ(block.name, QStringLiteral("blok_%1").arg(bCopy));
    EXPECT_EQ(block.channel, k1);
    EXPECT_EQ(block.type, BLOK_REJESTR);
    EXPECT_EQ(block.start, 10);
    EXPECT_EQ(block.count, 5);
    EXPECT_EQ(block.pollPeriod, 2);        // the other fields keep their defaults
    EXPECT_EQ(block.unsignedValues, 0);

    ASSERT_TRUE(tree.Run(BazaCmd::Copy, Item(BazaKind::TextPoint, t0)));
    // Unlike points and blocks, which get a new name with their index, a copied text point keeps
    // the name of its source.
    EXPECT_EQ(doc.texts.GetName(1), QStringLiteral("Komunikat"));

    // The copy stands directly after "zbiornik" and before "alfa", whereas a new point would go to
    // the end.
    EXPECT_EQ(BazaShape(Folder(BazaKind::InternalFolder)),
              QStringLiteral("Punkty wewnętrze{Pompy{pompa1},zbiornik,punkt_%1,alfa}").arg(freeSlot));
    // The copied block is empty: the points of B1 stay with B1. Only the copy of a channel offers
    // to take the contents along.
    EXPECT_EQ(BazaShape(Folder(BazaKind::IoFolder)),
              QStringLiteral("Punkty i/o{K1{B1{ciśnienie,punkt_%1},blok_%2},K2{B2{temp}}}").arg(pCopy).arg(bCopy));
    EXPECT_EQ(BazaShape(Folder(BazaKind::TextFolder)), QStringLiteral("Punkty tekstowe{Komunikat,Komunikat}"));
    EXPECT_TRUE(log.events.contains(QStringLiteral("show punkt_%1").arg(pCopy)));
    EXPECT_TRUE(doc.modified);
}

TEST_F(BazaTreeTest, ChannelCopyAsksWhetherToCopyTheStructure)
{
    OpenEditor();
    // Marks the channel's settings, to show that the copy takes the record's fields and not just
    // the name.
    doc.db.GetChannel(k1)->comPort = 3;
    // Yes copies the blocks and points as well, No copies the channel alone. The answer must be
    // waiting before Run, because the question comes up inside it.
    prompt.Queue(Prompt::AnswerYes);
    ASSERT_TRUE(tree.Run(BazaCmd::Copy, Item(BazaKind::Channel, k1)));
    ASSERT_EQ(prompt.Requests().size(), 1u);
    EXPECT_EQ(prompt.Requests()[0].text, QStringLiteral("Kopiować strukturę ?"));
    EXPECT_EQ(prompt.Requests()[0].style, unsigned(Prompt::YesNo | Prompt::IconQuestion));
    const int k3 = doc.db.GetChannelCnt() - 1;
    EXPECT_EQ(doc.db.GetChannel(k3)->name, QStringLiteral("K1_%1").arg(k3));
    EXPECT_EQ(doc.db.GetChannel(k3)->comPort, 3);
    const int bNew = doc.db.GetBlockCnt() - 1;
    // The copied point goes into the free slot 3, while channel and block are appended.
    const int pNew = freeSlot;
    EXPECT_EQ(doc.db.GetBlock(bNew)->channel, k3);
    EXPECT_EQ(doc.db.GetPoint(pNew)->block, bNew);
    // Each copied record gets its own new index as a suffix, so the names come out as K1_2, B1_2
    // and ciśnienie_3. The parent fields point at the new channel and the new block, and the new
    // channel stands right after its source although its index is higher than that of K2.
    EXPECT_EQ(BazaShape(Folder(BazaKind::IoFolder)),
              QStringLiteral("Punkty i/o{K1{B1{ciśnienie}},K1_2{B1_%1{ciśnienie_%2}},K2{B2{temp}}}").arg(bNew).arg(pNew));

    prompt.Clear();
    prompt.Queue(Prompt::AnswerNo);
    const int blocks = doc.db.GetBlockCnt();
    ASSERT_TRUE(tree.Run(BazaCmd::Copy, Item(BazaKind::Channel, k2)));
    // After a No the block table has not grown, and the copy K2_3 has no children.
    EXPECT_EQ(doc.db.GetBlockCnt(), blocks);
    EXPECT_EQ(BazaShape(Item(BazaKind::Channel, k3 + 1)), QStringLiteral("K2_%1").arg(k3 + 1));
}

TEST_F(BazaTreeTest, DeleteAsksFirst)
{
    OpenEditor();
    const QString question = QStringLiteral("Czy kasować ");
    // Second question, asked only for blocks and channels because deleting them takes their
    // contents too. It has the warning icon, the first one the question icon.
    const QString all = QStringLiteral("Wykasowane zostaną wszystkie przyłączone elementy !!!\nKasować ???");
    const unsigned q = Prompt::OkCancel | Prompt::IconQuestion;
    const unsigned w = Prompt::OkCancel | Prompt::IconWarning;
    const QString shape = BazaShape(tree.Root());

    // Cancel at either question changes nothing.
    struct Refusal {
        BazaItem* item;
        std::vector<int> answers;
        QStringList texts;
    };
    // Points and text points ask once. Blocks and channels ask twice, so they are also refused at
    // the second question, where a delete that started too early would already have changed
    // something.
    const Refusal refusals[] = {
        { Item(BazaKind::Point, pB1), { Prompt::AnswerCancel }, { question + "punkt: ciśnienie" } },
        { Item(BazaKind::TextPoint, t0), { Prompt::AnswerCancel }, { question + "punkt tekstowy: Komunikat" } },
        { Item(BazaKind::Block, b1), { Prompt::AnswerOk, Prompt::AnswerCancel }, { question + "blok: B1", all } },
        { Item(BazaKind::Channel, k1), { Prompt::AnswerCancel }, { question + "kanał: K1" } },
        { Item(BazaKind::Channel, k1), { Prompt::AnswerOk, Prompt::AnswerCancel }, { question + "kanał: K1", all } },
    };
    for (const Refusal& r : refusals) {
        prompt.Clear();
        for (int a : r.answers)
            prompt.Queue(a);
        EXPECT_FALSE(tree.Run(BazaCmd::Delete, r.item));
        EXPECT_EQ(prompt.Texts(), r.texts);
    }
    EXPECT_EQ(BazaShape(tree.Root()), shape);
    EXPECT_TRUE(doc.db.GetChannel(k1)->IsUsed());
    EXPECT_TRUE(log.events.isEmpty());
    EXPECT_FALSE(doc.modified);

    prompt.Clear();
    prompt.Queue(Prompt::AnswerOk);
    ASSERT_TRUE(tree.Run(BazaCmd::Delete, Item(BazaKind::Point, pGrp)));
    EXPECT_FALSE(doc.db.GetPoint(pGrp)->IsUsed());
    // Deleting also clears the membership, so that the slot does not still belong to the group
    // when it is used again.
    EXPECT_EQ(doc.db.GetPoint(pGrp)->block, -1);
    EXPECT_EQ(prompt.Requests()[0].style, q);
    prompt.Queue(Prompt::AnswerOk);
    ASSERT_TRUE(tree.Run(BazaCmd::Delete, Item(BazaKind::TextPoint, t0)));
    EXPECT_TRUE(doc.texts.GetName(t0).isNull());
    prompt.Queue(Prompt::AnswerOk);
    prompt.Queue(Prompt::AnswerOk);
    ASSERT_TRUE(tree.Run(BazaCmd::Delete, Item(BazaKind::Block, b2)));
    EXPECT_FALSE(doc.db.GetBlock(b2)->IsUsed());
    EXPECT_FALSE(doc.db.GetPoint(pB2)->IsUsed());
    // Requests pile up over the four deletes: 0 is the point, 1 the text point, 2 and 3 the two
    // questions for the block. Index 3 is therefore the block's warning.
    EXPECT_EQ(prompt.Requests()[3].style, w);
    prompt.Queue(Prompt::AnswerOk);
    prompt.Queue(Prompt::AnswerOk);
    ASSERT_TRUE(tree.Run(BazaCmd::Delete, Item(BazaKind::Channel, k1)));
    EXPECT_FALSE(doc.db.GetChannel(k1)->IsUsed());
    EXPECT_FALSE(doc.db.GetBlock(b1)->IsUsed());
    EXPECT_FALSE(doc.db.GetPoint(pB1)->IsUsed());
    // The group stays as an empty folder after its only point is gone.
    EXPECT_EQ(BazaShape(Folder(BazaKind::InternalFolder)), QStringLiteral("Punkty wewnętrze{Pompy,zbiornik,alfa}"));
    EXPECT_EQ(BazaShape(Folder(BazaKind::IoFolder)), QStringLiteral("Punkty i/o{K2}"));
    EXPECT_EQ(BazaShape(Folder(BazaKind::TextFolder)), QStringLiteral("Punkty tekstowe"));
    // One removal for each command, sent for the topmost item. Blocks and points below a deleted
    // item are not announced separately, so a window has to drop the whole branch.
    EXPECT_EQ(log.events, (QStringList{ "-pompa1", "-Komunikat", "-B2", "-K1" }));
    EXPECT_TRUE(doc.modified);
    // Groups have no "Usuń".
    EXPECT_FALSE(tree.Run(BazaCmd::Delete, Item(BazaKind::Group, g0)));
}

TEST_F(BazaTreeTest, RenameKeepsTheLimitsAndRefusesAnEmptyName)
{
    OpenEditor();
    const QString m14 = QStringLiteral("Nazwa może zawierać maksymalnie 14 znaków");
    const QString m32 = QStringLiteral("Nazwa może zawierać maksymalnie 32 znaki");
    const QString m254 = QStringLiteral("Nazwa może zawierać maksymalnie 254 znaki");
    const QString empty = QStringLiteral("Nazwa nie może być pusta");
    struct Case {
        BazaRef ref;
        int length;       // of the new name; 0 is the empty name
        QString message;  // empty: stored
    };
    // Lengths lie exactly at each limit and one above it. The order matters a little: the
    // 14-character name stored first is what the 15-character attempt must leave in place.
    const Case cases[] = {
        { { BazaKind::Channel, 0 }, 14, {} },     { { BazaKind::Channel, 0 }, 15, m14 },
        { { BazaKind::Block, 0 }, 14, {} },       { { BazaKind::Block, 0 }, 15, m14 },
        { { BazaKind::Point, 0 }, 32, {} },       { { BazaKind::Point, 0 }, 33, m32 },
        { { BazaKind::Group, 0 }, 32, {} },       { { BazaKind::Group, 0 }, 33, m32 },
        { { BazaKind::TextPoint, 0 }, 254, {} },  { { BazaKind::TextPoint, 0 }, 255, m254 },
        { { BazaKind::Point, 0 }, 0, empty },     { { BazaKind::Channel, 0 }, 0, empty },
        { { BazaKind::TextPoint, 0 }, 0, empty }, { { BazaKind::Group, 0 }, 0, empty },
    };
    // Reads the name from the tables or slots, independently of the item's label, so that a change
    // to one without the other shows up.
    auto stored = [&](BazaRef ref) -> QString {
        switch (ref.kind) {
        case BazaKind::Channel: return doc.db.GetChannel(ref.index)->name;
        case BazaKind::Block: return doc.db.GetBlock(ref.index)->name;
        case BazaKind::Point: return doc.db.GetPoint(ref.index)->name;
        case BazaKind::Group: return doc.db.GetGroup(ref.index)->GetName();
        default: return doc.texts.GetName(ref.index);
        }
    };
    for (const Case& c : cases) {
        prompt.Clear();
        log.events.clear();
        BazaItem* item = tree.Find(c.ref);
        ASSERT_NE(item, nullptr);
        const QString before = stored(c.ref);
        // A non-ASCII letter shows that characters are counted and not UTF-8 bytes, of which 14
        // such letters would need 28. With length 0 the result is empty but not null, and that
        // difference counts: an empty name brings a message, a null one is a cancelled edit and is
        // dropped silently.
        const QString name = QString(c.length, u'ż');
        EXPECT_EQ(tree.Rename(item, name), c.message.isEmpty()) << int(c.ref.kind) << " " << c.length;
        if (c.message.isEmpty()) {
            EXPECT_EQ(stored(c.ref), name);
            EXPECT_EQ(item->text, name);
            EXPECT_EQ(log.events, QStringList{ u'=' + name });
            EXPECT_TRUE(prompt.Texts().isEmpty());
        } else {
            EXPECT_EQ(stored(c.ref), before);
            EXPECT_NE(item->text, name);
            EXPECT_TRUE(log.events.isEmpty());
            ASSERT_EQ(prompt.Requests().size(), 1u);
            EXPECT_EQ(prompt.Requests()[0].text, c.message);
            EXPECT_EQ(prompt.Requests()[0].style, unsigned(Prompt::Ok | Prompt::IconWarning));
        }
    }
    // A cancelled edit gives no text; folders, variables and database items take no name.
    EXPECT_FALSE(tree.Rename(Item(BazaKind::Point, 0), QString()));
    for (BazaItem* item : { tree.Root(), Folder(BazaKind::IoFolder), Item(BazaKind::SystemVar, 3), Item(BazaKind::Database, 1200) }) {
        EXPECT_FALSE(tree.CanRename(item));
        EXPECT_FALSE(tree.Rename(item, QStringLiteral("x")));
    }
    // The same limits as in the cases above, made available by kind without a tree.
    EXPECT_EQ(BazaTree::LabelLimit(BazaKind::Channel), 14);
    EXPECT_EQ(BazaTree::LabelLimit(BazaKind::Block), 14);
    EXPECT_EQ(BazaTree::LabelLimit(BazaKind::Point), 32);
    EXPECT_EQ(BazaTree::LabelLimit(BazaKind::Group), 32);
    EXPECT_EQ(BazaTree::LabelLimit(BazaKind::TextPoint), 254);
    // "Zmiana nazwy" asks the window to open the label editor.
    log.events.clear();
    EXPECT_FALSE(tree.Run(BazaCmd::Rename, Item(BazaKind::Block, b2)));
    EXPECT_EQ(log.events, QStringList{ QStringLiteral("edit B2") });
}

TEST_F(BazaTreeTest, DropMovesThePointAndCorrectsItsRegister)
{
    OpenEditor();
    BazaItem* internal = Folder(BazaKind::InternalFolder);
    BazaItem* group = Item(BazaKind::Group, g0);
    BazaItem* block1 = Item(BazaKind::Block, b1);   // registers 10..14
    BazaItem* point = Item(BazaKind::Point, pInt);
    // Refers to the table record, so it shows the effect of each drop at once, and the test can
    // set a register before the next one.
    PktRec& p = *doc.db.GetPoint(pInt);

    ASSERT_TRUE(tree.Drop(point, group));
    EXPECT_EQ(p.block, GRUPA_PKT_BAZA - g0);
    EXPECT_EQ(point->parent, group);
    // A move is reported as a removal and an insertion, but the item object is the same one: the
    // pointer stays valid and has a new parent. Row 1 is the place after "pompa1".
    EXPECT_EQ(log.events, (QStringList{ "-zbiornik", "+zbiornik@1/Pompy" }));

    // The block covers 10 up to but not including 10 + 5, so 14 is the last register that fits.
    p.reg = 14;   // inside the block: kept
    ASSERT_TRUE(tree.Drop(point, block1));
    EXPECT_EQ(p.block, b1);
    EXPECT_EQ(p.reg, 14);
    EXPECT_TRUE(prompt.Texts().isEmpty());

    p.reg = 15;   // one past the block: corrected to its start
    // The point already belongs to this block, yet its register is still checked and corrected.
    ASSERT_TRUE(tree.Drop(point, block1));
    EXPECT_EQ(p.reg, 10);
    EXPECT_EQ(prompt.Texts(), QStringList{ QStringLiteral("Zmieniono adres punktu !!!") });
    EXPECT_EQ(prompt.Requests()[0].style, unsigned(Prompt::Ok | Prompt::IconWarning));

    ASSERT_TRUE(tree.Drop(point, internal));
    EXPECT_EQ(p.block, -1);
    // Leaving a block does not reset the register, it merely has no block to fit into.
    EXPECT_EQ(p.reg, 10);
    EXPECT_EQ(internal->children.back().get(), point);
    EXPECT_TRUE(doc.modified);

    // Registers are 16-bit numbers: 65000 lies in a block at 64990 with 20 registers.
    const int high = doc.Block(QStringLiteral("wysoki"), k2, 64990, 20);
    // The block was put straight into the table, so the tree learns of it only by building again.
    // That replaces the items, which is why the point is fetched anew on the next line.
    tree.Build();
    point = Item(BazaKind::Point, pInt);
    // As int16_t this is -536. Compared as a signed number it would lie outside 64990 to 65009 and
    // be corrected by mistake.
    p.reg = int16_t(uint16_t(65000));
    prompt.Clear();
    ASSERT_TRUE(tree.Drop(point, Item(BazaKind::Block, high)));
    EXPECT_EQ(uint16_t(p.reg), 65000);
    EXPECT_TRUE(prompt.Texts().isEmpty());
    // A block with no registers takes no address as it is.
    doc.db.GetBlock(high)->count = 0;
    // With a count of 0 the range is empty, so even 65000, accepted a moment ago, is replaced by
    // the start of the block.
    ASSERT_TRUE(tree.Drop(point, Item(BazaKind::Block, high)));
    EXPECT_EQ(uint16_t(p.reg), 64990);
}

TEST_F(BazaTreeTest, DropOnItsOwnBlockOnlyMovesTheItemToTheEnd)
{
    // Added before the editor opens, so the build shows it as the second child of B1.
    const int second = doc.Point(QStringLiteral("drugi"), b1, 12);
    OpenEditor();
    BazaItem* block = Item(BazaKind::Block, b1);
    // A copy and not a reference, otherwise the record would be compared with itself after the
    // drop.
    const PktRec before = *doc.db.GetPoint(pB1);
    // Register 11 lies within 10 to 14, so there is no correction and no message; only the rows
    // change.
    ASSERT_TRUE(tree.Drop(Item(BazaKind::Point, pB1), block));
    const PktRec& after = *doc.db.GetPoint(pB1);
    EXPECT_EQ(after.block, before.block);
    EXPECT_EQ(after.reg, before.reg);
    EXPECT_EQ(after.name, before.name);
    EXPECT_EQ(BazaShape(block), QStringLiteral("B1{drugi,ciśnienie}"));
    EXPECT_EQ(Item(BazaKind::Point, second)->Row(), 0);
    EXPECT_TRUE(prompt.Texts().isEmpty());
}

TEST_F(BazaTreeTest, OnlyPointsDropAndOnlyOnFoldersGroupsAndBlocks)
{
    OpenEditor();
    const QString shape = BazaShape(tree.Root());
    BazaItem* point = Item(BazaKind::Point, pB1);
    // The target list also holds a point, since points cannot contain others, and a null for a
    // drop on empty space. The cast is needed because the elements of a braced list in a for loop
    // must share one type.
    for (BazaItem* target : { tree.Root(), Folder(BazaKind::IoFolder), Folder(BazaKind::TextFolder),
                              Item(BazaKind::Channel, k1), Item(BazaKind::Point, pInt), Item(BazaKind::TextPoint, t0),
                              Item(BazaKind::SystemVar, 0), Item(BazaKind::Database, 1200), static_cast<BazaItem*>(nullptr) })
        EXPECT_FALSE(tree.Drop(point, target));
    // The target is valid for points, so the refusal here depends on the source alone.
    for (BazaItem* source : { Item(BazaKind::Block, b1), Item(BazaKind::TextPoint, t0), Item(BazaKind::Group, g0),
                              Item(BazaKind::Database, 1200), Item(BazaKind::SystemVar, 0) }) {
        EXPECT_FALSE(tree.CanDrag(source));
        EXPECT_FALSE(tree.Drop(source, Folder(BazaKind::InternalFolder)));
    }
    EXPECT_EQ(BazaShape(tree.Root()), shape);
    EXPECT_EQ(doc.db.GetPoint(pB1)->block, b1);
    EXPECT_FALSE(doc.modified);
}

TEST_F(BazaTreeTest, ArrayTakesConsecutiveSlotsAndTheFirstPointAsTemplate)
{
    OpenEditor();
    const int first = doc.db.GetPointCnt();   // appended: never the free slot in between
    // Plays the user who fills in the first point. The other points of the array must then have
    // the same block, register and format, and differ only in name and slot.
    dialogs.onEditPoint = [&](int i) {
        PktRec& p = *doc.db.GetPoint(i);
        p.block = int16_t(b1);
        p.reg = 12;
        p.format = 3;
    };
    ASSERT_TRUE(tree.Run(BazaCmd::Array, Folder(BazaKind::InternalFolder)));
    // The array dialog comes first and the point dialog opens once, for the first of the three
    // points.
    EXPECT_EQ(dialogs.calls, (QStringList{ "tablica", QStringLiteral("punkt %1").arg(first) }));
    for (int k = 0; k < 3; ++k) {
        const PktRec& p = *doc.db.GetPoint(first + k);
        EXPECT_EQ(p.name, QStringLiteral("T_%1").arg(k));
        EXPECT_EQ(p.block, b1);
        // The register is not counted up along the array: the three points share register 12.
        EXPECT_EQ(p.reg, 12);
        EXPECT_EQ(p.format, 3);
    }
    EXPECT_FALSE(doc.db.GetPoint(freeSlot)->IsUsed());
    // Shown under the internal folder until the tree is built again.
    EXPECT_EQ(BazaShape(Folder(BazaKind::InternalFolder)), QStringLiteral("Punkty wewnętrze{Pompy{pompa1},zbiornik,alfa,T_0,T_1,T_2}"));
    EXPECT_EQ(log.events.last(), QStringLiteral("show T_0"));
    // A build sorts the points by their block field, which the dialog had set to B1, so they move
    // there from the internal folder.
    tree.Build();
    EXPECT_EQ(BazaShape(Item(BazaKind::Block, b1)), QStringLiteral("B1{ciśnienie,T_0,T_1,T_2}"));

    // Cancelled: nothing.
    const int count = doc.db.GetPointCnt();
    // Cancelling in the array dialog must happen before any slot is taken, so the point count
    // stays the same.
    dialogs.arrayOk = false;
    EXPECT_FALSE(tree.Run(BazaCmd::Array, tree.Folder(BazaKind::InternalFolder)));
    EXPECT_EQ(doc.db.GetPointCnt(), count);
    EXPECT_TRUE(prompt.Texts().isEmpty());
}

TEST_F(BazaTreeTest, ArrayStopsAtTheEndOfThePointTable)
{
    OpenEditor();
    // Leaves room for two more points behind the count. Slots below it stay unnamed, yet the array
    // must not use them.
    doc.db.SetPointCnt(MAX_PKT - 2);
    dialogs.size = 5;
    dialogs.prefix = QStringLiteral("Z");
    ASSERT_TRUE(tree.Run(BazaCmd::Array, Folder(BazaKind::InternalFolder)));
    // Five points were asked for and two fit, so Z_0 and Z_1 are made, the user is told, and the
    // command still counts as done.
    EXPECT_EQ(prompt.Texts(), QStringList{ QStringLiteral("Dodanie wszystkich punktów tablicy nie jest możliwe") });
    EXPECT_EQ(doc.db.GetPointCnt(), MAX_PKT);
    EXPECT_EQ(doc.db.GetPoint(MAX_PKT - 1)->name, QStringLiteral("Z_1"));
    EXPECT_EQ(Folder(BazaKind::InternalFolder)->children.back()->text, QStringLiteral("Z_1"));
}

TEST_F(BazaTreeTest, SaveGoesThroughTheDocument)
{
    OpenEditor();
    // Run returns false although the save took place; the document's counter is the evidence. The
    // command works from the database folder as well as from a single record.
    EXPECT_FALSE(tree.Run(BazaCmd::Save, Folder(BazaKind::DatabaseFolder)));
    EXPECT_FALSE(tree.Run(BazaCmd::Save, Item(BazaKind::Point, pB1)));
    EXPECT_EQ(doc.saves, 2);
    // A change after the save marks the project again.
    ASSERT_TRUE(tree.Rename(Item(BazaKind::Point, pB1), QStringLiteral("p2")));
    // Each save cleared the flag in the document, so it can only have been set again by the
    // rename.
    EXPECT_TRUE(doc.modified);
    // Commands an item's menu does not offer do nothing.
    EXPECT_FALSE(tree.Run(BazaCmd::Copy, Item(BazaKind::Group, g0)));
    EXPECT_FALSE(tree.Run(BazaCmd::Save, Item(BazaKind::SystemVar, 0)));
    // The system variable has no menu, so the Save command on it never reached the document.
    EXPECT_EQ(doc.saves, 2);
}
