/*
 * Tests the font dialog XCzcionka and CzcionkaForm, which converts between a LogFont record and
 * the QFont a chooser works with. A QFont cannot carry all that the record holds, so the form
 * compares the font first shown with the one chosen and changes just the parts that differ. The
 * form tests check this conversion without a window. The dialog tests then press its buttons and
 * keys and check that font and colour reach the caller on acceptance and stay untouched on Escape.
 */
#include "TestUi.h"
#include "UiDrive.h"
#include "platform/Dc.h"
#include "screens/ui/CzcionkaForm.h"
#include "screens/ui/KolorButton.h"
#include "screens/ui/XCzcionka.h"
#include <QApplication>
#include <QColorDialog>
#include <QFontDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

// A record as files have it: a positive cell height, a width, odd bytes after the face's NUL.
LogFont CzcionkaFromFile()
{
    // The bytes are changed directly to set parts of the record that a QFont has no place for. A
    // result rebuilt from the QFont alone would lose them, and the comparisons would fail.
    QByteArray bytes = LogFont::Make(14, QStringLiteral("Arial"), 238).ToBytes();
    bytes[4] = 6;              // width
    bytes[24] = 3;             // output precision
    // The face name starts at byte 28. "Arial" takes five bytes and its NUL is at 33, so byte 38
    // lies behind the end of the name.
    bytes[28 + 10] = 'q';      // after the face's NUL
    return LogFont::FromBytes(bytes);
}

}   // namespace

TEST(CzcionkaFormTest, SizesInPoints)
{
    // A negative height is the em size in pixels, at 96 pixels to the inch: 16 * 72 / 96 = 12
    // points. 13 pixels give 9.75, rounded to 10.
    EXPECT_EQ(CzcionkaForm::PointsOf(LogFont::Make(-16, QStringLiteral("Arial"))), 12);
    EXPECT_EQ(CzcionkaForm::PointsOf(LogFont::Make(-13, QStringLiteral("Arial"))), 10);
    EXPECT_EQ(CzcionkaForm::HeightOf(12), -16);
    EXPECT_EQ(CzcionkaForm::HeightOf(9), -12);
    // A cell height: the em is what drawing makes of it, a little below the cell.
    const int points = CzcionkaForm::PointsOf(LogFont::Make(16, QStringLiteral("Arial")));
    EXPECT_GE(points, 9);
    EXPECT_LE(points, 12);
}

// Changes one property at a time and expects that one field of the record to differ, with all
// other bytes kept.
TEST(CzcionkaFormTest, OnlyWhatChangedIsWritten)
{
    const LogFont original = CzcionkaFromFile();
    const CzcionkaForm form(original);
    const QFont shown = form.Initial();
    // Shown and chosen are the same font, so the record must come back unchanged, with its
    // positive height and odd bytes.
    EXPECT_EQ(form.Result(shown, shown), original);

    struct Case {
        const char* name;
        std::function<void(QFont&)> change;
        std::function<void(LogFont&)> expect;
    };
    // Each case pairs a change to the font with the same change to the record. Size 18 becomes -24
    // (18 * 96 / 72), so the cell height gives way to an em height. A face name that does not fit
    // leaves the record as it was.
    const Case cases[] = {
        {"face", [](QFont& f) { f.setFamily(QStringLiteral("Courier New")); },
         [](LogFont& l) { l.SetFaceName(QStringLiteral("Courier New")); }},
        {"size", [](QFont& f) { f.setPointSize(18); }, [](LogFont& l) { l.SetHeight(-24); }},
        {"bold", [](QFont& f) { f.setWeight(QFont::Bold); }, [](LogFont& l) { l.SetWeight(700); }},
        {"italic", [](QFont& f) { f.setItalic(true); }, [](LogFont& l) { l.SetItalic(1); }},
        {"underline", [](QFont& f) { f.setUnderline(true); }, [](LogFont& l) { l.SetUnderline(1); }},
        {"strike-out", [](QFont& f) { f.setStrikeOut(true); }, [](LogFont& l) { l.SetStrikeOut(1); }},
        {"face too long for the record",
         [](QFont& f) { f.setFamily(QStringLiteral("A face name of more than thirty-one letters")); }, [](LogFont&) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy for each case, so that changes do not add up.
        QFont chosen = shown;
        c.change(chosen);
        LogFont expected = original;
        c.expect(expected);
        EXPECT_EQ(form.Result(shown, chosen), expected);
    }
}

TEST(XCzcionkaTest, DialogChoosesFontAndColour)
{
    const LogFont original = LogFont::Make(-16, QStringLiteral("Arial"), 238);
    XCzcionka dialog(original, 0x00FF00);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Czcionka"));
    EXPECT_TRUE(dialog.OkButton()->isDefault());
    EXPECT_EQ(dialog.ShownFont().pointSize(), 12);
    EXPECT_EQ(dialog.ColourButton()->GetColor(), 0x00FF00u);

    // The colour button asks the colour dialog of the services, opened on the colour shown.
    {
        // Lives just for this block, so the scripted answer serves the colour button alone.
        TestUi ui;
        ui.RunDialog<QColorDialog>([](QColorDialog& colours) {
            EXPECT_EQ(colours.currentColor(), QColor(0, 0xFF, 0));
            colours.setCurrentColor(QColor(0x10, 0x20, 0x30));
            colours.accept();
        });
        dialog.ColourButton()->click();
    }
    EXPECT_EQ(dialog.ColourButton()->GetColor(), RGB(0x10, 0x20, 0x30));

    QFont bold = dialog.FontChooser()->currentFont();
    bold.setStyleName(QString());   // the chooser's style would win over the weight
    bold.setWeight(QFont::Bold);
    dialog.FontChooser()->setCurrentFont(bold);
    dialog.OkButton()->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.GetFont().Weight(), 700);
    // Making the font bold must not disturb the height, which was not changed in the chooser.
    EXPECT_EQ(dialog.GetFont().Height(), -16);
    EXPECT_EQ(dialog.GetColour(), RGB(0x10, 0x20, 0x30));
}

// The chooser is a dialog of its own inside this one, so Enter and Escape pressed in its fields
// could close the chooser instead of the whole dialog. Both keys are tried from one of its edit
// fields.
TEST(XCzcionkaTest, EnterAndEscapeInsideTheChooserAreTheDialogs)
{
    for (int key : {Qt::Key_Return, Qt::Key_Escape}) {
        SCOPED_TRACE(key);
        LogFont font = LogFont::Make(-16, QStringLiteral("Arial"), 238);
        COLORREF colour = 0;
        // Queued before Choose, which blocks in its own event loop; the timer fires there, once
        // the dialog is open.
        QTimer::singleShot(0, [key] {
            auto* dialog = qobject_cast<XCzcionka*>(QApplication::activeModalWidget());
            // Inside the lambda a failed assertion leaves the lambda alone, not the whole test.
            ASSERT_NE(dialog, nullptr);
            QFont italic = dialog->FontChooser()->currentFont();
            italic.setStyleName(QString());
            italic.setItalic(true);
            // Font and colour are changed in both rounds, so Escape has something to discard.
            dialog->FontChooser()->setCurrentFont(italic);
            dialog->ColourButton()->SetColor(0x0000FF);
            // value(0) gives a null pointer when there is no edit field, where indexing an empty
            // list would be undefined.
            QLineEdit* edit = dialog->FontChooser()->findChildren<QLineEdit*>().value(0);
            ASSERT_NE(edit, nullptr);
            UiDrive::Key(edit, key);
            // Still open (the chooser only hid itself): close it so the test ends.
            if (QApplication::activeModalWidget() == dialog) {
                ADD_FAILURE() << "the dialog stayed open";
                dialog->reject();
            }
        });
        const bool ok = XCzcionka::Choose(font, colour);
        EXPECT_EQ(ok, key == Qt::Key_Return);
        // Choose writes to its two arguments when accepted. After Escape the font is still upright
        // and the colour still 0.
        EXPECT_EQ(font.Italic(), key == Qt::Key_Return ? 1 : 0);
        EXPECT_EQ(colour, key == Qt::Key_Return ? 0x0000FFu : 0u);
    }
}
