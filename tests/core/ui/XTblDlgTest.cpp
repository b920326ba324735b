/*
 * Tests the table dialog XTbl, which is given no record: it starts from its own defaults, an empty
 * prefix and size 1, and the caller reads the result with GetPrefix and GetSize after OK.
 */
#include "RecordDialogsTest.h"
#include "ScriptedPrompt.h"
#include "core/ui/XTbl.h"
#include "platform/DialogCheck.h"
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

TEST(XTbl, SizeFromOneToFiveHundredPrefixAsTyped)
{
    XTbl dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Parametry tablicy"));
    EXPECT_EQ(dialog.PrefixEdit()->text(), QString());
    EXPECT_EQ(dialog.SizeEdit()->text(), QStringLiteral("1"));
    EXPECT_EQ(dialog.GetSize(), 1);

    ScriptedPrompt prompt;
    const int result = RunRecordDialog(dialog, [&] {
        dialog.PrefixEdit()->setText(QStringLiteral("Zawór ręczny"));
        // The nearest values outside 1 to 500. Each is refused with the text selected, so the next
        // typing replaces it.
        for (const char* size : {"0", "501"}) {
            dialog.SizeEdit()->setText(QString::fromLatin1(size));
            dialog.OkButton()->click();
            EXPECT_TRUE(dialog.isVisible()) << size;
            EXPECT_EQ(dialog.focusWidget(), dialog.SizeEdit()) << size;
            EXPECT_EQ(dialog.SizeEdit()->selectedText(), QString::fromLatin1(size));
        }
        dialog.SizeEdit()->setText(QStringLiteral("500"));
        dialog.OkButton()->click();
    });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(prompt.Texts(), QStringList({DialogCheck::RangeMessage(1, 500), DialogCheck::RangeMessage(1, 500)}));
    EXPECT_EQ(dialog.GetSize(), 500);
    // The space and the Polish letters come back unchanged.
    EXPECT_EQ(dialog.GetPrefix(), QStringLiteral("Zawór ręczny"));
}
