/*
 * Checks how XBlokDlg shows a block record, validates the entries and writes them back. Each test
 * starts from a fresh database with one block, opens the dialog with SetDocument and then
 * SetBlock, and works the controls directly. RunRecordDialog runs the modal dialog while a lambda
 * plays the user. The record is compared afterwards: OK must have written it, and a cancel must
 * have left it alone.
 */
#include "RecordDialogsTest.h"
#include "ScriptedPrompt.h"
#include "core/BlokRec.h"
#include "core/ui/XBlokDlg.h"
#include "platform/DialogCheck.h"
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// Block 0, a register block of 10 registers at 100, on channel "Sterownik".
struct XBlokDlgFixture : testing::Test {
    BazaTestDocument doc;
    BlokRec* block = nullptr;

    // The counts are set first so that channel 0 and block 0 exist before they are fetched. The
    // fixture only borrows block from the database, and the tests read their results through it.
    void SetUp() override
    {
        doc.Database().SetChannelCnt(1);
        doc.Database().GetChannel(0)->name = QStringLiteral("Sterownik");
        doc.Database().SetBlockCnt(1);
        block = doc.Database().GetBlock(0);
        block->name = QStringLiteral("Pomiary");
        block->channel = 0;
        block->type = BLOK_REJESTR;
        block->start = 100;
        block->count = 10;
    }
};

}   // namespace

TEST_F(XBlokDlgFixture, OpensOnTheRecord)
{
    XBlokDlg dialog;
    dialog.SetDocument(&doc);
    dialog.SetBlock(0, block);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Blok: Pomiary"));
    EXPECT_EQ(dialog.TypeList()->count(), 4);
    EXPECT_EQ(dialog.TypeList()->currentText(), QStringLiteral("Rejestr"));
    EXPECT_EQ(dialog.ChannelText()->text(), QStringLiteral("Sterownik"));
    EXPECT_EQ(dialog.StartEdit()->text(), QStringLiteral("100"));
    EXPECT_EQ(dialog.CountEdit()->text(), QStringLiteral("10"));
    EXPECT_EQ(dialog.PeriodEdit()->text(), QStringLiteral("2"));
    EXPECT_FALSE(dialog.UnsignedCheck()->isChecked());
    EXPECT_EQ(dialog.UnsignedCheck()->text(), QStringLiteral("Wartości bez znaku"));
    EXPECT_EQ(dialog.OkButton()->text(), QStringLiteral("Koniec"));

    // Neither value can be shown normally: a missing channel gives an error text, and a type
    // outside the four listed gives an empty one. A second dialog reads the changed record afresh.
    block->channel = BlokRec::kNoChannel;
    block->type = BLOK_LOKALNY;
    XBlokDlg broken;
    broken.SetDocument(&doc);
    broken.SetBlock(0, block);
    EXPECT_EQ(broken.ChannelText()->text(), QStringLiteral("Błędny kanał"));
    EXPECT_EQ(broken.TypeList()->currentText(), QString());
}

TEST_F(XBlokDlgFixture, TheRegisterCountFollowsTheChosenType)
{
    ScriptedPrompt prompt;
    XBlokDlg dialog;
    dialog.SetDocument(&doc);
    dialog.SetBlock(0, block);
    const int result = RunRecordDialog(dialog, [&] {
        // 200 is above the 125 allowed for a register block, so OK keeps the dialog open and
        // selects the number for retyping.
        dialog.CountEdit()->setText(QStringLiteral("200"));
        dialog.OkButton()->click();
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.focusWidget(), dialog.CountEdit());
        EXPECT_EQ(dialog.CountEdit()->selectedText(), QStringLiteral("200"));
        // Bits: 200 of them are one request.
        dialog.TypeList()->setCurrentText(QStringLiteral("Flaga"));
        // The count of 200 now passes, but the start is one above the highest allowed, 65535, so
        // this OK stops at the start field.
        dialog.StartEdit()->setText(QStringLiteral("65536"));
        dialog.OkButton()->click();
        EXPECT_EQ(dialog.focusWidget(), dialog.StartEdit());
        dialog.StartEdit()->setText(QStringLiteral("65535"));
        dialog.PeriodEdit()->setText(QStringLiteral("10"));
        dialog.UnsignedCheck()->click();
        dialog.OkButton()->click();
    });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(prompt.Texts(), QStringList({DialogCheck::RangeMessage(1, 125), DialogCheck::RangeMessage(0, 65535)}));
    EXPECT_EQ(block->type, BLOK_FLAGA);
    EXPECT_EQ(block->start, 65535);
    EXPECT_EQ(block->count, 200);
    EXPECT_EQ(block->pollPeriod, 10);
    EXPECT_EQ(block->unsignedValues, 1);
    EXPECT_EQ(block->name, QStringLiteral("Pomiary"));
}

TEST_F(XBlokDlgFixture, ATypedTypeThatNamesNoneKeepsTheTypeAnulujKeepsAll)
{
    block->type = BLOK_LOKALNY;
    XBlokDlg dialog;
    dialog.SetDocument(&doc);
    dialog.SetBlock(0, block);
    EXPECT_EQ(RunRecordDialog(dialog, [&] {
                  // The entry is spelled "Rejestr", so the lower-case text matches none and the
                  // type stays as it was. The count of 255 still passes, so the register limit of
                  // 125 is not applied here.
                  dialog.TypeList()->setCurrentText(QStringLiteral("rejestr"));
                  dialog.CountEdit()->setText(QStringLiteral("255"));
                  dialog.OkButton()->click();
              }),
              QDialog::Accepted);
    EXPECT_EQ(block->type, BLOK_LOKALNY);
    EXPECT_EQ(block->count, 255);

    XBlokDlg cancelled;
    cancelled.SetDocument(&doc);
    cancelled.SetBlock(0, block);
    EXPECT_EQ(RunRecordDialog(cancelled, [&] {
                  cancelled.TypeList()->setCurrentIndex(0);
                  cancelled.StartEdit()->setText(QStringLiteral("7"));
                  cancelled.CancelButton()->click();
              }),
              QDialog::Rejected);
    EXPECT_EQ(block->type, BLOK_LOKALNY);
    EXPECT_EQ(block->start, 100);

    // With no document or block set, exec must return by itself, since nothing here would close
    // the dialog.
    XBlokDlg empty;
    EXPECT_EQ(empty.exec(), QDialog::Rejected);
}
