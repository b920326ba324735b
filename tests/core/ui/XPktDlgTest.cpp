/*
 * Tests the point dialog XPktDlg against a PktRec in a test document with one block and two units.
 * The dialog touches two things: the point itself and the document's unit list, which grows when
 * an unknown unit is typed. Both may change only after OK has passed the checks of the limits, so
 * the tests count the units as well as compare the record. RunRecordDialog drives the open dialog,
 * and ScriptedPrompt collects its refusals.
 */
#include "RecordDialogsTest.h"
#include "ScriptedPrompt.h"
#include "core/PktRec.h"
#include "core/ui/XPktDlg.h"
#include "platform/DialogCheck.h"
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// Point 5 at register 12 of block 0 (registers 10..14); units "°C" and "bar".
struct XPktDlgFixture : testing::Test {
    BazaTestDocument doc;
    PktRec* point = nullptr;

    void SetUp() override
    {
        PointsDatabase& db = doc.Database();
        db.SetBlockCnt(1);
        db.GetBlock(0)->name = QStringLiteral("Pomiary");
        db.GetBlock(0)->start = 10;
        db.GetBlock(0)->count = 5;
        db.AddUnit(QStringLiteral("°C"));
        db.AddUnit(QStringLiteral("bar"));
        // Six points, so that index 5 exists.
        db.SetPointCnt(6);
        point = db.GetPoint(5);
        point->name = QStringLiteral("Cisnienie");
        point->block = 0;
        point->reg = 12;
        // A position in the unit list: 0 is "°C", 1 is "bar".
        point->unit = 1;
        point->format = FORMAT_2_MIEJSCA;
        point->min = 0;
        point->max = 1000;
    }
};

}   // namespace

TEST_F(XPktDlgFixture, OpensOnTheRecord)
{
    XPktDlg dialog;
    dialog.SetPoint(point, &doc, 5);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Punkt[5]: Cisnienie"));
    EXPECT_TRUE(dialog.RegisterEdit()->isVisibleTo(&dialog));
    EXPECT_EQ(dialog.RegisterEdit()->text(), QStringLiteral("12"));
    // The last register is start + count - 1, here 10 + 5 - 1 = 14.
    EXPECT_EQ(dialog.RangeText()->text(), QStringLiteral("(10...14)"));
    EXPECT_EQ(dialog.UnitList()->currentText(), QStringLiteral("bar"));
    EXPECT_TRUE(dialog.UnitList()->isEditable());
    EXPECT_EQ(dialog.FormatList()->count(), 7);
    EXPECT_EQ(dialog.FormatList()->itemText(6), QString());
    EXPECT_EQ(dialog.FormatList()->currentText(), QStringLiteral("123.45"));
    EXPECT_EQ(dialog.LowerEdit()->text(), QStringLiteral("0"));
    EXPECT_EQ(dialog.UpperEdit()->text(), QStringLiteral("1000"));
    EXPECT_EQ(dialog.OkButton()->text(), QStringLiteral("OK"));
    EXPECT_EQ(dialog.CancelButton()->text(), QStringLiteral("Anuluj"));
}

// The first two presses of OK are refused, one for each limit, and the third writes the record.
// The new unit is typed before the first press, so a count of exactly three afterwards shows that
// the refused presses did not add it.
TEST_F(XPktDlgFixture, OkChecksTheLimitsAndAddsATypedUnitOnce)
{
    ScriptedPrompt prompt;
    XPktDlg dialog;
    dialog.SetPoint(point, &doc, 5);
    const int result = RunRecordDialog(dialog, [&] {
        // One below the lowest accepted value, -32000.
        dialog.LowerEdit()->setText(QStringLiteral("-32001"));
        dialog.UnitList()->setCurrentText(QStringLiteral("m3/godz."));
        dialog.OkButton()->click();
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.focusWidget(), dialog.LowerEdit());
        EXPECT_EQ(dialog.LowerEdit()->selectedText(), QStringLiteral("-32001"));
        dialog.LowerEdit()->setText(QStringLiteral("-32000"));
        dialog.UpperEdit()->setText(QStringLiteral("32001"));
        dialog.OkButton()->click();
        EXPECT_EQ(dialog.focusWidget(), dialog.UpperEdit());
        dialog.UpperEdit()->setText(QStringLiteral("32000"));
        // Outside the 10...14 shown beside the field, yet accepted without a message: that range
        // is information, not a check.
        dialog.RegisterEdit()->setText(QStringLiteral("40000"));
        dialog.FormatList()->setCurrentText(QStringLiteral("DD-MM-YY"));
        dialog.OkButton()->click();
    });
    EXPECT_EQ(result, QDialog::Accepted);
    // Nothing was added while the dialog refused the limits.
    EXPECT_EQ(prompt.Texts(), QStringList({DialogCheck::RangeMessage(-32000, 32000),
                                           DialogCheck::RangeMessage(-32000, 32000)}));
    EXPECT_EQ(point->min, -32000);
    EXPECT_EQ(point->max, 32000);
    // 40000 is more than a signed 16-bit number can hold and would read there as -25536, so the
    // comparison is made on the unsigned value.
    EXPECT_EQ(uint16_t(point->reg), 40000);
    EXPECT_EQ(point->format, FORMAT_DATA);
    // ASSERT rather than EXPECT, because reading unit 2 below makes sense only if it exists.
    ASSERT_EQ(doc.Database().GetUnitCnt(), 3);
    EXPECT_EQ(point->unit, 2);
    // The typed "m3/godz." has eight characters and the stored name seven, so the full stop is
    // lost.
    EXPECT_EQ(doc.Database().GetUnits()->Get(2), QStringLiteral("m3/godz"));

    // The same eight characters again: the unit just added, no further name.
    XPktDlg again;
    again.SetPoint(point, &doc, 5);
    EXPECT_EQ(again.UnitList()->currentText(), QStringLiteral("m3/godz"));
    EXPECT_EQ(RunRecordDialog(again, [&] {
                  // Compared as typed, this text would match no unit and add a fourth. It has to
                  // be shortened first and then found as unit 2.
                  again.UnitList()->setCurrentText(QStringLiteral("m3/godz."));
                  QKeyEvent ret(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                  // An editable QComboBox by default adds its text to the list on Return, so the
                  // count of the list is checked below as well as that of the database.
                  QApplication::sendEvent(again.UnitList()->lineEdit(), &ret);
              }),
              QDialog::Accepted);
    EXPECT_EQ(point->unit, 2);
    EXPECT_EQ(doc.Database().GetUnitCnt(), 3);
    EXPECT_EQ(again.UnitList()->count(), 3);   // Enter typed nothing into the list
}

// A point with a negative block has no register in the field: the edit is hidden, a word replaces
// the range, and OK must leave block and register alone.
TEST_F(XPktDlgFixture, AnInternalPointShowsNoAddressAndKeepsItsRegister)
{
    point->block = -602;   // member of group 2
    point->reg = 33;
    point->format = FORMAT_BRAK;
    XPktDlg dialog;
    dialog.SetPoint(point, &doc, 5);
    EXPECT_FALSE(dialog.RegisterEdit()->isVisibleTo(&dialog));
    EXPECT_EQ(dialog.RangeText()->text(), QStringLiteral("wewnętrzny"));
    EXPECT_EQ(dialog.FormatList()->currentText(), QStringLiteral("12345"));
    EXPECT_EQ(RunRecordDialog(dialog, [&] {
                  dialog.RegisterEdit()->setText(QStringLiteral("99999"));   // hidden: not taken
                  dialog.FormatList()->setCurrentIndex(6);                   // the empty entry
                  dialog.UnitList()->setCurrentText(QString());
                  dialog.OkButton()->click();
              }),
              QDialog::Accepted);
    EXPECT_EQ(point->reg, 33);
    EXPECT_EQ(point->block, -602);
    EXPECT_EQ(point->format, FORMAT_BRAK);
    // An empty unit text is stored as -1, meaning no unit.
    EXPECT_EQ(point->unit, -1);
}

TEST_F(XPktDlgFixture, AnulujLeavesThePointAndTheUnits)
{
    // A copy of the record, to compare with after the dialog has worked on the original.
    const PktRec before = *point;
    XPktDlg dialog;
    dialog.SetPoint(point, &doc, 5);
    EXPECT_EQ(RunRecordDialog(dialog, [&] {
                  dialog.UnitList()->setCurrentText(QStringLiteral("kPa"));
                  dialog.LowerEdit()->setText(QStringLiteral("5"));
                  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                  QApplication::sendEvent(dialog.LowerEdit(), &escape);
              }),
              QDialog::Rejected);
    EXPECT_EQ(point->min, before.min);
    EXPECT_EQ(point->unit, before.unit);
    // The typed "kPa" is dropped with the rest, which leaves the two units of the fixture.
    EXPECT_EQ(doc.Database().GetUnitCnt(), 2);

    XPktDlg noDocument;
    noDocument.SetPoint(point, nullptr, 5);
    // Without a document exec() has to return by itself, as nothing here would close an open
    // dialog.
    EXPECT_EQ(noDocument.exec(), QDialog::Rejected);
}
