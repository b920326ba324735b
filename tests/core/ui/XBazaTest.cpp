/*
 * Drives the point database window through its real tree: menus, label editing, dragging, double
 * clicks and the two modal entry points, PickPoint and EditDatabase. The fixture fills a test
 * document, and each test opens an XBaza on it, finds items by kind and index, and checks the tree
 * and the database together. Calls that block, such as modal dialogs and the real pop-up menu,
 * need their answer scheduled with a zero timer beforehand, and prompt answers are queued before
 * the command that asks. The last picked address is kept in the database, so it carries over from
 * one run of the picker to the next.
 */
#include "common/PointPicks.h"
#include "BazaTestDocument.h"
#include "common/UiDrive.h"
#include "ScriptedPrompt.h"
#include "core/ui/BazaTree.h"
#include "core/ui/CBazaTreeCtrl.h"
#include "core/ui/XBaza.h"
#include "core/ui/XKanDlg.h"
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// The entries in menu order, with "-" for a separator, so that a whole menu can be compared as one
// string.
QStringList XbMenuTexts(const QMenu* menu)
{
    QStringList texts;
    for (const QAction* a : menu->actions())
        texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return texts;
}

// Finds an action by its exact text; null when the menu has none.
QAction* XbAction(const QMenu* menu, const QString& text)
{
    for (QAction* a : menu->actions())
        if (a->text() == text)
            return a;
    return nullptr;
}

// The item texts under a widget item: "a{b,c{d}}".
QString XbShape(const QTreeWidgetItem* item)
{
    QString s = item->text(0);
    if (item->childCount()) {
        QStringList inner;
        for (int i = 0; i < item->childCount(); ++i)
            inner << XbShape(item->child(i));
        s += u'{' + inner.join(u',') + u'}';
    }
    return s;
}

// A channel with a block at registers 10..14 holding one point, a group, an internal point, a
// text point and a database whose only field has the id 1200.
struct XBazaTest : ::testing::Test {
    BazaTestDocument doc;
    ScriptedPrompt prompt;
    // The indices that the document gave to each record in SetUp. Tests use these instead of fixed
    // numbers.
    int k1 = -1, b1 = -1, g0 = -1, pInt = -1, pB1 = -1, t0 = -1;

    void SetUp() override
    {
        // The channel comes before the block, and the block before its point, since each later
        // call takes the index returned by the earlier one.
        k1 = doc.Channel(QStringLiteral("Kanał1"));
        b1 = doc.Block(QStringLiteral("Blok1"), k1, 10, 5);
        g0 = doc.Group(QStringLiteral("Pompy"));
        pInt = doc.Point(QStringLiteral("zbiornik"), -1);
        pB1 = doc.Point(QStringLiteral("ciśnienie"), b1, 11);
        t0 = doc.TextPoint(QStringLiteral("Komunikat"));
        doc.databases = { { QStringLiteral("Baza1"), 1, { { QStringLiteral("Pole"), 1200, {} } } } };
    }

    // Looks up by kind and index together, because an index alone can belong to records of several
    // kinds.
    static QTreeWidgetItem* Item(const XBaza& dlg, BazaKind kind, int index) { return dlg.ItemOf({ kind, index }); }
};

}   // namespace

TEST_F(XBazaTest, EditorShowsTheTablesAndCountsAsAChange)
{
    XBaza dlg;
    dlg.SetDocument(&doc);
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Punkty"));
    EXPECT_EQ(dlg.EndButton()->text(), QStringLiteral("Koniec"));
    EXPECT_TRUE(dlg.EndButton()->isDefault());
    // Set by opening the editor alone: nothing has been edited yet. The picker leaves the flag
    // unset.
    EXPECT_TRUE(doc.modified);

    CBazaTreeCtrl* tree = dlg.Tree();
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    QTreeWidgetItem* root = tree->topLevelItem(0);
    EXPECT_TRUE(root->isExpanded());   // nothing preselected
    EXPECT_EQ(root->text(0), QStringLiteral("Oczyszczalnia"));
    ASSERT_EQ(root->childCount(), 5);
    EXPECT_EQ(XbShape(root->child(0)), QStringLiteral("Punkty wewnętrze{Pompy,zbiornik}"));
    EXPECT_EQ(XbShape(root->child(1)), QStringLiteral("Punkty i/o{Kanał1{Blok1{ciśnienie}}}"));
    EXPECT_EQ(root->child(2)->childCount(), LICZBA_ZMIENNYCH_SYS);
    EXPECT_EQ(XbShape(root->child(3)), QStringLiteral("Punkty tekstowe{Komunikat}"));
    EXPECT_EQ(XbShape(root->child(4)), QStringLiteral("Bazy Danych{Baza1{Pole}}"));

    // Kind and index in roles of their own: the field 1200 is no point.
    QTreeWidgetItem* field = Item(dlg, BazaKind::Database, 1200);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->data(0, CBazaTreeItem::KindRole).toInt(), int(BazaKind::Database));
    EXPECT_EQ(field->data(0, CBazaTreeItem::IndexRole).toInt(), 1200);
    QTreeWidgetItem* point = Item(dlg, BazaKind::Point, pB1);
    EXPECT_EQ(point->data(0, CBazaTreeItem::KindRole).toInt(), int(BazaKind::Point));
    EXPECT_EQ(point->data(0, CBazaTreeItem::IndexRole).toInt(), pB1);
    // A point can be renamed and dragged; a database field is only shown.
    EXPECT_TRUE(point->flags() & Qt::ItemIsEditable);
    EXPECT_TRUE(point->flags() & Qt::ItemIsDragEnabled);
    EXPECT_FALSE(field->flags() & Qt::ItemIsEditable);
    EXPECT_FALSE(field->flags() & Qt::ItemIsDragEnabled);
    EXPECT_EQ(tree->iconSize().width(), 22);
    EXPECT_FALSE(tree->isSortingEnabled());
    EXPECT_FALSE(tree->expandsOnDoubleClick());
}

// The tree's pop-up menu goes through the UI services: the program's own runs the real menu, whose
// choice triggers itself; an answered one only names the action. Either way the command runs once.
TEST_F(XBazaTest, ContextMenuRunsTheChosenCommandOnceWhoeverChoseIt)
{
    // Both passes work on the same document, so the second starts with the point added by the
    // first. That is why the child count is read anew each time.
    for (bool real : { true, false }) {
        SCOPED_TRACE(real);
        XBaza dlg;
        dlg.SetDocument(&doc);
        dlg.show();
        QTreeWidgetItem* block = Item(dlg, BazaKind::Block, b1);
        const int before = block->childCount();
        QStringList offered;
        TestUi ui;
        if (real) {
            // Enter on the entry of the real menu, once it is up.
            QTimer::singleShot(0, [&offered] {
                auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                if (!menu) {
                    ADD_FAILURE() << "no pop-up menu";
                    return;
                }
                offered = XbMenuTexts(menu);
                menu->setActiveAction(XbAction(menu, QStringLiteral("Nowy Punkt")));
                UiDrive::Key(menu, Qt::Key_Return);
            });
        } else {
            // Only returns the chosen action and does not trigger it; the window has to run the
            // command itself.
            ui.OnMenu([&offered](QMenu& menu) {
                offered = XbMenuTexts(&menu);
                return XbAction(&menu, QStringLiteral("Nowy Punkt"));
            });
        }
        // The item must be in view before its rectangle is taken, as the window finds the item
        // from this position.
        dlg.Tree()->scrollToItem(block);
        emit dlg.Tree()->customContextMenuRequested(dlg.Tree()->visualItemRect(block).center());
        EXPECT_EQ(offered.join(u'|'),
                  QStringLiteral("Własności|Zmiana nazwy|-|Nowy Punkt|Kopiuj|-|Usuń|-|Zapisz Bazę"));
        // Exactly one more: a command run by both the menu and the window would give two.
        EXPECT_EQ(block->childCount(), before + 1);
    }
}

TEST_F(XBazaTest, WithoutADocumentTheTreeStaysEmpty)
{
    XBaza dlg;
    dlg.show();
    EXPECT_EQ(dlg.Tree()->topLevelItemCount(), 0);
    EXPECT_EQ(dlg.GetPointRef(), -1);
}

TEST_F(XBazaTest, ContextMenuCommandsShowAtOnce)
{
    XBaza dlg;
    dlg.SetDocument(&doc);
    dlg.show();
    EXPECT_EQ(dlg.Tree()->contextMenuPolicy(), Qt::CustomContextMenu);
    // The root, a system variable and a database field have no commands, so there is no menu for
    // them.
    EXPECT_EQ(dlg.CreateMenu(dlg.Tree()->topLevelItem(0)), nullptr);
    EXPECT_EQ(dlg.CreateMenu(Item(dlg, BazaKind::SystemVar, 0)), nullptr);
    EXPECT_EQ(dlg.CreateMenu(Item(dlg, BazaKind::Database, 1200)), nullptr);

    QTreeWidgetItem* block = Item(dlg, BazaKind::Block, b1);
    // The caller owns the returned menu, so the test holds it in a unique_ptr.
    std::unique_ptr<QMenu> menu(dlg.CreateMenu(block));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(XbMenuTexts(menu.get()).join(u'|'),
              QStringLiteral("Własności|Zmiana nazwy|-|Nowy Punkt|Kopiuj|-|Usuń|-|Zapisz Bazę"));
    XbAction(menu.get(), QStringLiteral("Nowy Punkt"))->trigger();
    ASSERT_EQ(block->childCount(), 2);
    // The new point's index is read from the tree, then used to check that the database put it
    // into the same block.
    const int added = block->child(1)->data(0, CBazaTreeItem::IndexRole).toInt();
    EXPECT_EQ(block->child(1)->text(0), QStringLiteral("punkt_%1").arg(added));
    EXPECT_EQ(doc.db.GetPoint(added)->block, b1);
    // A newly made point becomes the chosen one.
    EXPECT_EQ(dlg.GetPointRef(), added);

    XbAction(menu.get(), QStringLiteral("Zapisz Bazę"))->trigger();
    EXPECT_EQ(doc.saves, 1);

    // "Usuń" from the menu, and the Delete key: the same question.
    std::unique_ptr<QMenu> pointMenu(dlg.CreateMenu(block->child(1)));
    prompt.Queue(Prompt::AnswerOk);
    XbAction(pointMenu.get(), QStringLiteral("Usuń"))->trigger();
    EXPECT_EQ(block->childCount(), 1);
    EXPECT_FALSE(doc.db.GetPoint(added)->IsUsed());
    // The Delete key acts on the current item, so it is set first. Child 0 is the point from
    // SetUp, as the added one is gone.
    dlg.Tree()->setCurrentItem(block->child(0));
    prompt.Queue(Prompt::AnswerOk);
    UiDrive::Key(dlg.Tree(), Qt::Key_Delete);
    EXPECT_EQ(block->childCount(), 0);
    EXPECT_EQ(prompt.Texts(), (QStringList{ QStringLiteral("Czy kasować punkt: punkt_%1").arg(added),
                                            QStringLiteral("Czy kasować punkt: ciśnienie") }));

    // A channel copy with its structure: the whole branch appears beside the source.
    doc.Point(QStringLiteral("nowy"), b1, 12);
    prompt.Queue(Prompt::AnswerYes);
    ASSERT_TRUE(dlg.RunCommand(BazaCmd::Copy, Item(dlg, BazaKind::Channel, k1)));
    QTreeWidgetItem* io = dlg.Tree()->topLevelItem(0)->child(1);
    // The number in the copied point's name is pB1, the index freed by the Delete key above.
    EXPECT_EQ(XbShape(io), QStringLiteral("Punkty i/o{Kanał1{Blok1},Kanał1_1{Blok1_1{nowy_%1}}}").arg(pB1));
}

TEST_F(XBazaTest, RenameThroughTheLabelEditor)
{
    XBaza dlg;
    dlg.SetDocument(&doc);
    dlg.show();
    CBazaTreeCtrl* tree = dlg.Tree();
    QTreeWidgetItem* point = Item(dlg, BazaKind::Point, pInt);

    // False although the editor did open: the name changes only when the edit ends, so the command
    // itself has changed nothing yet.
    ASSERT_FALSE(dlg.RunCommand(BazaCmd::Rename, point));   // "Zmiana nazwy" opens the editor
    QLineEdit* edit = tree->LabelEditor();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->maxLength(), 32);
    edit->setText(QStringLiteral("poziom_zbiornika"));
    UiDrive::Key(edit, Qt::Key_Return);
    // Qt's item delegates commit and close an editor after Return through a queued call, so
    // pending events must run before the name is checked.
    UiDrive::Pump();
    EXPECT_EQ(doc.db.GetPoint(pInt)->name, QStringLiteral("poziom_zbiornika"));
    EXPECT_EQ(point->text(0), QStringLiteral("poziom_zbiornika"));
    EXPECT_TRUE(dlg.isVisible());   // Enter ended the edit, not the dialog
    EXPECT_EQ(tree->LabelEditor(), nullptr);

    // F2 on a channel: 14 characters at most; an empty name is refused.
    QTreeWidgetItem* channel = Item(dlg, BazaKind::Channel, k1);
    tree->scrollToItem(channel);
    // F2 edits the current item, so the channel is made current first.
    tree->setCurrentItem(channel);
    UiDrive::Key(tree, Qt::Key_F2);
    edit = tree->LabelEditor();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->maxLength(), 14);
    edit->clear();
    UiDrive::Key(edit, Qt::Key_Return);
    UiDrive::Pump();
    EXPECT_EQ(prompt.Texts(), QStringList{ QStringLiteral("Nazwa nie może być pusta") });
    // After the refusal both the tree and the database still have the old name.
    EXPECT_EQ(channel->text(0), QStringLiteral("Kanał1"));
    EXPECT_EQ(doc.db.GetChannel(k1)->name, QStringLiteral("Kanał1"));

    // Escape cancels the edit and leaves the dialog open.
    prompt.Clear();
    tree->editItem(channel);
    edit = tree->LabelEditor();
    ASSERT_NE(edit, nullptr);
    edit->setText(QStringLiteral("inny"));
    UiDrive::Key(edit, Qt::Key_Escape);
    UiDrive::Pump();
    EXPECT_EQ(doc.db.GetChannel(k1)->name, QStringLiteral("Kanał1"));
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_TRUE(prompt.Texts().isEmpty());

    // Text points take 254 characters.
    tree->editItem(Item(dlg, BazaKind::TextPoint, t0));
    ASSERT_NE(tree->LabelEditor(), nullptr);
    EXPECT_EQ(tree->LabelEditor()->maxLength(), 254);
}

TEST_F(XBazaTest, DragAPointOntoAGroupAndABlock)
{
    XBaza dlg;
    dlg.SetDocument(&doc);
    dlg.show();
    CBazaTreeCtrl* tree = dlg.Tree();
    // Items inside collapsed branches have no usable rectangle, and the mouse positions below are
    // taken from rectangles.
    tree->expandAll();
    QTreeWidgetItem* point = Item(dlg, BazaKind::Point, pInt);
    QTreeWidgetItem* group = Item(dlg, BazaKind::Group, g0);
    QTreeWidgetItem* channel = Item(dlg, BazaKind::Channel, k1);

    // Only points drag.
    EXPECT_FALSE(tree->BeginDrag(channel));
    EXPECT_FALSE(tree->BeginDrag(Item(dlg, BazaKind::Database, 1200)));
    // Starts the tree's own drag state. The events that a running drag would deliver are then
    // built by hand and sent to the viewport.
    ASSERT_TRUE(tree->BeginDrag(point));

    QMimeData mime;
    // The dragged point travels as its index in decimal text, under the format name that the tree
    // accepts.
    mime.setData(QStringLiteral("application/x-vitrel2-punkt"), QByteArray::number(pInt));
    const QPoint overChannel = tree->visualItemRect(channel).center();
    // Entering is accepted even over a channel, which cannot take a point. Whether the place is a
    // target is decided by each move event.
    QDragEnterEvent enter(overChannel, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(tree->viewport(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDragMoveEvent notHere(overChannel, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(tree->viewport(), &notHere);
    EXPECT_EQ(tree->DropTarget(), nullptr);
    EXPECT_FALSE(notHere.isAccepted());

    // Over a group the same drag finds a target, which the tree remembers and the drop then uses.
    const QPoint overGroup = tree->visualItemRect(group).center();
    QDragMoveEvent here(overGroup, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(tree->viewport(), &here);
    EXPECT_EQ(tree->DropTarget(), group);
    EXPECT_TRUE(here.isAccepted());
    QDropEvent drop(QPointF(overGroup), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(tree->viewport(), &drop);
    EXPECT_TRUE(drop.isAccepted());
    tree->EndDrag();
    EXPECT_FALSE(tree->IsDragging());
    // A grouped point sits in no block: its block field holds GRUPA_PKT_BAZA minus the group's
    // index instead.
    EXPECT_EQ(doc.db.GetPoint(pInt)->block, GRUPA_PKT_BAZA - g0);
    ASSERT_EQ(group->childCount(), 1);
    EXPECT_EQ(group->child(0)->text(0), QStringLiteral("zbiornik"));
    EXPECT_EQ(group->child(0)->data(0, CBazaTreeItem::IndexRole).toInt(), pInt);

    // Into the block, outside its registers: corrected, with the message.
    tree->DragPoint(group->child(0), Item(dlg, BazaKind::Block, b1));
    EXPECT_EQ(doc.db.GetPoint(pInt)->block, b1);
    // Block b1 covers registers 10 to 14, so a register outside it is moved to the block's first,
    // 10.
    EXPECT_EQ(doc.db.GetPoint(pInt)->reg, 10);
    EXPECT_EQ(prompt.Texts(), QStringList{ QStringLiteral("Zmieniono adres punktu !!!") });
    EXPECT_EQ(XbShape(Item(dlg, BazaKind::Block, b1)), QStringLiteral("Blok1{ciśnienie,zbiornik}"));
    EXPECT_EQ(group->childCount(), 0);
}

TEST_F(XBazaTest, DoubleClickInTheEditorNeverExpandsOrCollapses)
{
    XBaza dlg;
    dlg.SetDocument(&doc);
    dlg.show();
    CBazaTreeCtrl* tree = dlg.Tree();
    QTreeWidgetItem* internal = tree->topLevelItem(0)->child(0);
    // Only the root is expanded at first. The folder is tried both collapsed and expanded, since a
    // toggle could go unnoticed in one state.
    ASSERT_FALSE(internal->isExpanded());
    UiDrive::DoubleClickItem(tree, internal);
    EXPECT_FALSE(internal->isExpanded());
    internal->setExpanded(true);
    UiDrive::DoubleClickItem(tree, internal);
    EXPECT_TRUE(internal->isExpanded());

    // A channel opens its dialog on its own record.
    QTreeWidgetItem* channel = Item(dlg, BazaKind::Channel, k1);
    tree->scrollToItem(channel);
    // Collapsed on purpose, so that a double click which also expanded the item would be seen
    // below.
    channel->setExpanded(false);
    QString opened;
    // The channel's dialog is modal and blocks the double click, so its closing is scheduled
    // first. If no such dialog appears, the title stays empty and the comparison fails.
    QTimer::singleShot(0, [&] {
        if (auto* kan = qobject_cast<XKanDlg*>(QApplication::activeModalWidget())) {
            opened = kan->windowTitle();
            kan->reject();
        }
    });
    UiDrive::DoubleClickItem(tree, channel);
    EXPECT_EQ(opened, QStringLiteral("Kanał: Kanał1"));
    EXPECT_FALSE(channel->isExpanded());
    EXPECT_TRUE(dlg.isVisible());
}

TEST_F(XBazaTest, ThePickerIsReadOnlyAndADoubleClickPicks)
{
    XBaza dlg;
    dlg.SetDocument(&doc);
    // Select mode and the preset point are set before the window is shown, which is when the
    // marked item is checked.
    dlg.SetSelectMode();
    dlg.SetPointRef(pB1);
    dlg.show();
    EXPECT_FALSE(doc.modified);
    CBazaTreeCtrl* tree = dlg.Tree();
    QTreeWidgetItem* point = Item(dlg, BazaKind::Point, pB1);
    // The preset point is marked in bold and made current; other points stay in the normal font.
    EXPECT_TRUE(point->font(0).bold());
    EXPECT_EQ(tree->currentItem(), point);
    EXPECT_FALSE(Item(dlg, BazaKind::Point, pInt)->font(0).bold());

    EXPECT_EQ(tree->contextMenuPolicy(), Qt::NoContextMenu);
    EXPECT_EQ(dlg.CreateMenu(point), nullptr);
    EXPECT_EQ(dlg.CreateMenu(tree->topLevelItem(0)->child(0)), nullptr);
    EXPECT_FALSE(tree->dragEnabled());
    EXPECT_EQ(tree->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_FALSE(point->flags() & Qt::ItemIsEditable);
    EXPECT_FALSE(tree->BeginDrag(point));
    // The current item is a point, which the editor would delete or rename on these keys. In the
    // picker they do nothing and ask nothing.
    UiDrive::Key(tree, Qt::Key_Delete);
    UiDrive::Key(tree, Qt::Key_F2);
    EXPECT_EQ(tree->LabelEditor(), nullptr);
    EXPECT_FALSE(dlg.RunCommand(BazaCmd::New, tree->topLevelItem(0)->child(0)));
    EXPECT_TRUE(doc.db.GetPoint(pB1)->IsUsed());
    EXPECT_TRUE(prompt.Texts().isEmpty());

    UiDrive::DoubleClickItem(tree, Item(dlg, BazaKind::Database, 1200));
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_FALSE(dlg.isVisible());
    // The result is an address, not a bare index: the field's id is offset by ADR_BAZA, which
    // keeps it apart from a point numbered 1200.
    EXPECT_EQ(dlg.GetPointRef(), ADR_BAZA + 1200);
    EXPECT_EQ(doc.db.GetLastPickedAddr(), ADR_BAZA + 1200);
    EXPECT_FALSE(doc.modified);

    XBaza folders;
    folders.SetDocument(&doc);
    folders.SetSelectMode();
    folders.show();
    // A group has no address of its own. The double click still accepts the dialog, but the result
    // is -1, and that -1 also replaces the last pick.
    UiDrive::DoubleClickItem(folders.Tree(), Item(folders, BazaKind::Group, g0));
    EXPECT_EQ(folders.result(), QDialog::Accepted);
    EXPECT_EQ(folders.GetPointRef(), -1);
    EXPECT_EQ(doc.db.GetLastPickedAddr(), -1);
}

TEST_F(XBazaTest, PickPointRunsThePickerModally)
{
    bool bold = false;
    // Runs inside the picker's event loop, as PickPoint does not return until the picker closes.
    QTimer::singleShot(0, [&] {
        auto* picker = qobject_cast<XBaza*>(QApplication::activeModalWidget());
        if (!picker)
            return;
        QTreeWidgetItem* preselected = Item(*picker, BazaKind::Channel, k1);
        bold = preselected && preselected->font(0).bold();
        UiDrive::DoubleClickItem(picker->Tree(), Item(*picker, BazaKind::TextPoint, t0));
    });
    // The preset and the result are of different kinds, each with its own base: a channel is
    // marked in bold, a text point is picked.
    EXPECT_EQ(XBaza::PickPoint(doc, ADR_KANAL + k1), ADR_TEKST + t0);
    EXPECT_TRUE(bold);
    EXPECT_EQ(doc.db.GetLastPickedAddr(), ADR_TEKST + t0);

    // "Koniec" and Enter close as a cancel; the last pick stays, and preselects the next run.
    Adres preselected = -1;
    QTimer::singleShot(0, [&] {
        if (auto* picker = qobject_cast<XBaza*>(QApplication::activeModalWidget())) {
            preselected = picker->GetPointRef();
            picker->EndButton()->click();
        }
    });
    // With -1 as the preset the picker falls back to the last picked address, here the text point
    // from the run above.
    EXPECT_EQ(XBaza::PickPoint(doc, -1), -1);
    EXPECT_EQ(preselected, ADR_TEKST + t0);
    QTimer::singleShot(0, [&] {
        if (auto* picker = qobject_cast<XBaza*>(QApplication::activeModalWidget()))
            UiDrive::Key(picker->Tree(), Qt::Key_Return);
    });
    // A cancelled run leaves the last pick alone even when it was opened with another preset.
    EXPECT_EQ(XBaza::PickPoint(doc, pInt), -1);
    EXPECT_EQ(doc.db.GetLastPickedAddr(), ADR_TEKST + t0);
    EXPECT_FALSE(doc.modified);
}

TEST_F(XBazaTest, PickAnswererAndActiveDocument)
{
    std::vector<Adres> asked;
    // Captured by reference, so the test changes later answers by assigning to it.
    Adres answer = ADR_KANAL;
    // While this object is in place the function answers each pick instead of the window, and it
    // notes the preset it was asked with.
    PointPicks picks([&](Adres pre) {
        asked.push_back(pre);
        return answer;
    });
    // Serves as the preset for the next call, which passes -1: the first entry in asked is
    // therefore 7, while the second is the 5 that was passed.
    doc.db.SetLastPickedAddr(7);
    EXPECT_EQ(XBaza::PickPoint(doc, -1), ADR_KANAL);
    EXPECT_EQ(doc.db.GetLastPickedAddr(), ADR_KANAL);
    // An answer of -1 counts as a cancel, so the last pick keeps ADR_KANAL.
    answer = -1;
    EXPECT_EQ(XBaza::PickPoint(doc, 5), -1);
    EXPECT_EQ(doc.db.GetLastPickedAddr(), ADR_KANAL);
    EXPECT_EQ(asked, (std::vector<Adres>{ 7, 5 }));

    // An empty function means no active document. PickPoint without a document argument then
    // returns -1 and asks no one.
    XBaza::SetActiveDocument({});
    EXPECT_EQ(XBaza::GetActiveDocument(), nullptr);
    EXPECT_EQ(XBaza::PickPoint(3), -1);
    EXPECT_EQ(asked.size(), 2u);   // no document, no picker
    // The document is supplied by a function, so it is looked up when needed and not stored as a
    // pointer.
    XBaza::SetActiveDocument([&] { return static_cast<BazaDocument*>(&doc); });
    EXPECT_EQ(XBaza::GetActiveDocument(), &doc);
    answer = ADR_SYS + 4;
    EXPECT_EQ(XBaza::PickPoint(3), ADR_SYS + 4);
    EXPECT_EQ(asked.back(), 3);

    // The setting is static and outlives the test, while the function refers to this fixture's
    // document, so it has to be taken out again.
    XBaza::SetActiveDocument({});
}

TEST_F(XBazaTest, TheEditorKeepsItsChosenPointAsTheLastPick)
{
    int added = -1;
    QTimer::singleShot(0, [&] {
        auto* editor = qobject_cast<XBaza*>(QApplication::activeModalWidget());
        if (!editor)
            return;
        // Making a point in the internal folder also chooses it, so GetPointRef gives the new
        // index.
        editor->RunCommand(BazaCmd::New, Item(*editor, BazaKind::InternalFolder, 0));
        added = editor->GetPointRef();
        editor->EndButton()->click();
    });
    // EXPECT_EQ takes its arguments by reference, so added is read after EditDatabase has returned
    // and the timer has set it.
    EXPECT_EQ(XBaza::EditDatabase(doc), added);
    // Rules out that the two values above were equal only because both were -1.
    EXPECT_GE(added, 0);
    EXPECT_EQ(doc.db.GetLastPickedAddr(), added);
    EXPECT_TRUE(doc.modified);
}
