/*
 * Drives the points database editor through its own commands and dialogs, then checks what a saved
 * project holds. The first test queues an answer for each record dialog before running the command
 * that opens it, saves, lets the editor and its document go out of scope, and compares a second
 * document read from the same path. Points are followed by the index the editor returns while it
 * is open and by name after reopening. The second test skips the editor window and saves the
 * database of an untitled document, with the file choice answered by a callback.
 */
#include "app/CVitrel2Doc.h"
#include "app/TpTekstPkt.h"
#include "common/RunTimeWindowAnswers.h"
#include "common/ProjectFilePicks.h"
#include "common/ScriptedPrompt.h"
#include "common/UiDrive.h"
#include "core/ui/BazaTree.h"
#include "core/ui/CBazaTreeCtrl.h"
#include "core/ui/XBaza.h"
#include "core/ui/XBlokDlg.h"
#include "core/ui/XKanDlg.h"
#include "core/ui/XPktDlg.h"
#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Fills the record dialog that the next command opens, then presses its default button.
template <typename Dialog>
void PeAnswer(std::function<void(Dialog&)> fill)
{
    // Call this before the command that opens the dialog. The zero timer only fires once an event
    // loop turns, which is then the dialog's own modal loop, so the answer runs while the command
    // is still waiting. The callback is copied into the lambda because this function has returned
    // by then.
    QTimer::singleShot(0, [fill] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        // A failed assertion leaves only this lambda, not the test: nothing is filled in and
        // Return is not pressed.
        ASSERT_NE(dialog, nullptr);
        fill(*dialog);
        // The key goes to the widget that has the focus, as a real key press would, or to the
        // dialog itself when none has it.
        UiDrive::Key(dialog->focusWidget() ? dialog->focusWidget() : dialog, Qt::Key_Return);
    });
}

// Renames through the tree's in-place label editor: the command opens it, the text is replaced
// whole, and Return commits it. A missing editor ends only this helper, so the test carries on
// with the old name and fails at a later check.
void PeRename(XBaza& dlg, QTreeWidgetItem* item, const QString& name)
{
    dlg.RunCommand(BazaCmd::Rename, item);
    QLineEdit* edit = dlg.Tree()->LabelEditor();
    ASSERT_NE(edit, nullptr);
    edit->setText(name);
    UiDrive::Key(edit, Qt::Key_Return);
    UiDrive::Pump();   // the closed editor goes: the next rename needs its own
}

// Finds a tree item by its kind and its index within that kind. It returns a value, so it can only
// use EXPECT: a missing item is reported with kind and index, and the null pointer still goes to
// the caller.
QTreeWidgetItem* PeItem(XBaza& dlg, BazaKind kind, int index = 0)
{
    QTreeWidgetItem* item = dlg.ItemOf({ kind, index });
    EXPECT_NE(item, nullptr) << int(kind) << " " << index;
    return item;
}

}   // namespace

// The engineer builds a database in the editor's own dialogs, saves it with "Zapisz Bazę", and
// the project opened again holds the same tables.
TEST(PointsEditorProjectTest, DatabaseBuiltThroughTheDialogsIsSavedAndReadBack)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Kotłownia.v2p"));
    RunTimeWindowAnswers windows;
    // Declared outside the block so that it covers the whole life of the editor and can still be
    // asked for its texts after the editor has gone.
    ScriptedPrompt prompt;
    {
        CVitrel2Doc doc;
        ASSERT_EQ(doc.OnNewDocument(), 1);
        // Gives the document a path before the editor opens. The save command further down
        // therefore has a file to write to, and this test scripts no file choice.
        ASSERT_EQ(doc.DoSave(path), 1);
        // Cleared so that the modified flag checked after show() can only come from opening the
        // editor.
        doc.SetModifiedFlag(false);

        XBaza dlg;
        dlg.SetDocument(&doc);
        dlg.show();
        EXPECT_TRUE(doc.IsModified()) << "opening the editor counts as a change";

        // A channel on COM 3 at 19200, device 17.
        ASSERT_TRUE(dlg.RunCommand(BazaCmd::New, PeItem(dlg, BazaKind::IoFolder)));
        PeRename(dlg, PeItem(dlg, BazaKind::Channel, 0), QStringLiteral("Kocioł"));
        PeAnswer<XKanDlg>([](XKanDlg& d) {
            d.ComEdit()->setText(QStringLiteral("3"));
            // Chosen by its visible text but stored as a code: 19200 is read back as baudCode 4,
            // and the protocol "Modbus" as 1.
            d.SpeedList()->setCurrentText(QStringLiteral("19200"));
            d.AddressEdit()->setText(QStringLiteral("17"));
            d.ProtocolList()->setCurrentText(QStringLiteral("Modbus"));
        });
        dlg.RunCommand(BazaCmd::Properties, PeItem(dlg, BazaKind::Channel, 0));

        // A register block of 10 from register 100, and a point in it.
        ASSERT_TRUE(dlg.RunCommand(BazaCmd::New, PeItem(dlg, BazaKind::Channel, 0)));
        PeAnswer<XBlokDlg>([](XBlokDlg& d) {
            // The list text is stored as a number here too: "Rejestr" comes back as block type 3.
            d.TypeList()->setCurrentText(QStringLiteral("Rejestr"));
            d.StartEdit()->setText(QStringLiteral("100"));
            d.CountEdit()->setText(QStringLiteral("10"));
            d.PeriodEdit()->setText(QStringLiteral("5"));
        });
        dlg.RunCommand(BazaCmd::Properties, PeItem(dlg, BazaKind::Block, 0));
        ASSERT_TRUE(dlg.RunCommand(BazaCmd::New, PeItem(dlg, BazaKind::Block, 0)));
        // The index of the point just made. It is asked for rather than assumed, because the tree
        // items for the rename and the properties are looked up with it.
        const int pressure = dlg.GetPointRef();
        ASSERT_GE(pressure, 0);
        PeRename(dlg, PeItem(dlg, BazaKind::Point, pressure), QStringLiteral("ciśnienie"));
        PeAnswer<XPktDlg>([](XPktDlg& d) {
            // Has to lie in the block, which covers registers 100 to 109 (start 100, count 10).
            d.RegisterEdit()->setText(QStringLiteral("104"));
            d.UnitList()->setCurrentText(QStringLiteral("bar"));
            // The sample text stands for three decimal places and is read back as format 3. The
            // limits below are not scaled by it: -5 and 25000 come back as the same whole numbers.
            d.FormatList()->setCurrentText(QStringLiteral("12.345"));
            d.LowerEdit()->setText(QStringLiteral("-5"));
            d.UpperEdit()->setText(QStringLiteral("25000"));
        });
        dlg.RunCommand(BazaCmd::Properties, PeItem(dlg, BazaKind::Point, pressure));

        // A group with an internal point dropped into it, and a text point.
        ASSERT_TRUE(dlg.RunCommand(BazaCmd::Group, PeItem(dlg, BazaKind::InternalFolder)));
        PeRename(dlg, PeItem(dlg, BazaKind::Group, 0), QStringLiteral("Nastawy"));
        ASSERT_TRUE(dlg.RunCommand(BazaCmd::New, PeItem(dlg, BazaKind::InternalFolder)));
        const int setpoint = dlg.GetPointRef();
        PeRename(dlg, PeItem(dlg, BazaKind::Point, setpoint), QStringLiteral("zadana"));
        BazaTree& tree = dlg.Model();
        // The drop is made on the tree model directly, without a mouse drag. Both ends are looked
        // up by kind and index, so the group and the point must exist first.
        ASSERT_TRUE(tree.Drop(tree.Find({ BazaKind::Point, setpoint }), tree.Find({ BazaKind::Group, 0 })));
        ASSERT_TRUE(dlg.RunCommand(BazaCmd::New, PeItem(dlg, BazaKind::TextFolder)));
        PeRename(dlg, PeItem(dlg, BazaKind::TextPoint, 0), QStringLiteral("komunikat"));

        // Run from the input/output folder's item, yet the save is for the whole database: the
        // group, the internal point and the text point are read back below as well.
        dlg.RunCommand(BazaCmd::Save, PeItem(dlg, BazaKind::IoFolder));
        dlg.close();
    }
    // Nothing in the session may have raised a message box; if one did, its text is printed with
    // the failure.
    EXPECT_TRUE(prompt.Texts().isEmpty()) << prompt.Texts().join(" | ").toStdString();

    // A second document, made after the first has been destroyed, so every value below comes from
    // the file.
    CVitrel2Doc reopened;
    ASSERT_EQ(reopened.OnOpenDocument(path), 1);
    const KanalRec& channel = *reopened.GetChannel(0);
    EXPECT_EQ(channel.name, QStringLiteral("Kocioł"));
    EXPECT_EQ(channel.comPort, 3);
    EXPECT_EQ(channel.baudCode, 4);
    EXPECT_EQ(channel.deviceAddress, 17);
    EXPECT_EQ(channel.protocol, 1);
    const BlokRec& block = *reopened.GetBlock(0);
    EXPECT_EQ(block.channel, 0);
    EXPECT_EQ(block.type, 3);
    EXPECT_EQ(block.start, 100);
    EXPECT_EQ(block.count, 10);
    EXPECT_EQ(block.pollPeriod, 5);
    // Searched by name, so the check does not depend on the order in which the points are read
    // back. The pointer stays null when the name is missing.
    PktRec* point = nullptr;
    for (int i = 0; i < reopened.GetPointCnt(); ++i)
        if (reopened.GetPoint(i)->name == QStringLiteral("ciśnienie"))
            point = reopened.GetPoint(i);
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(point->block, 0);
    EXPECT_EQ(point->reg, 104);
    EXPECT_EQ(point->format, 3);
    EXPECT_EQ(point->min, -5);
    EXPECT_EQ(point->max, 25000);
    // The point keeps only a reference into the unit table, so the text is fetched through the
    // table of the reopened document.
    EXPECT_EQ(reopened.GetUnits()->Get(point->unit), QStringLiteral("bar"));
    EXPECT_EQ(reopened.GetGroup(0)->GetName(), QStringLiteral("Nastawy"));
    // Stays false both when the point is missing and when it is outside the group. Membership is
    // kept in the same field that holds the block index of a register point: 0 for the pressure
    // point above, -600 for a point in group 0.
    bool grouped = false;
    for (int i = 0; i < reopened.GetPointCnt(); ++i)
        if (reopened.GetPoint(i)->name == QStringLiteral("zadana"))
            grouped = reopened.GetPoint(i)->block == -600;
    EXPECT_TRUE(grouped);
    EXPECT_EQ(reopened.GetTextPoints().GetName(0), QStringLiteral("komunikat"));
}

// "Zapisz Bazę" on a project that was never saved asks for its name as "Zapisz Projekt Jako..." does.
TEST(PointsEditorProjectTest, SavingTheDatabaseOfANewProjectGoesThroughSaveAs)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Nowa.v2p"));
    RunTimeWindowAnswers windows;
    QStringList asked;
    // Stands in for the file dialog: it notes the proposed name and answers with the path. It
    // captures by reference, so the list and the path are declared before it.
    ProjectFilePicks picks([&](const QString&, const QString& proposed) {
        asked << proposed;
        return path;
    });
    {
        CVitrel2Doc doc;
        ASSERT_EQ(doc.OnNewDocument(), 1);
        ASSERT_TRUE(doc.IsUntitled());
        // Called through the BazaDocument base with no editor open. The return value 1, the single
        // question, the file on disk and the lost untitled state together show that the whole
        // save-as path ran.
        EXPECT_EQ(static_cast<BazaDocument&>(doc).SaveDatabase(), 1);
        EXPECT_EQ(asked.size(), 1);
        EXPECT_TRUE(QFileInfo::exists(path));
        EXPECT_FALSE(doc.IsUntitled());
    }
}
