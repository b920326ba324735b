/*
 * Builds binary defaults records in memory and checks how TpDefault reads, rewrites and edits
 * them, together with the pen and font dialogs that change its values. Record assembles the layout
 * of a chosen version from FontBytes and ActionBytes; LoadFrom and SaveOf pass bytes through an
 * Archive, so the load tests compare fields and the save tests compare raw bytes. The dialog tests
 * answer modal dialogs through ColourPicks callbacks or a zero timer, because a modal call returns
 * only once its dialog is closed. Asking TpDefault for an action creates a missing one, so
 * presence has to be checked with the Has methods before the Get methods.
 */
#include "app/TpDefault.h"
#include "app/XDefaultChoosers.h"
#include "ColourPicks.h"
#include "common/ByteFixture.h"
#include "common/ScriptedPrompt.h"
#include "platform/Archive.h"
#include "screens/Tav_Akcja.h"
#include "screens/ui/CPenLst.h"
#include "screens/ui/XPen.h"
#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <gtest/gtest.h>
#include <vector>

namespace {

// A font record as files carry it, with bytes after the face name's NUL that must survive.
QByteArray FontBytes()
{
    // A negative height counts pixels of the character itself: -16 is 12 points at 96 per inch.
    // The 700 is the bold weight.
    QByteArray b = ByteFixture().i32(-16).i32(0).i32(0).i32(0).i32(700).bytes;
    // One byte per field: italic on, underline and strikeout off, then 0xEE, which is character
    // set 238. The explicit length 8 is needed because the literal contains zero bytes.
    b.append("\x01\x00\x00\xEE\x03\x02\x01\x22", 8);
    QByteArray face("Times New Roman");
    // The name and its NUL take 16 bytes and the junk 4 more; zeros pad the field to 32, so the
    // font record is 60 bytes long (20 + 8 + 32).
    face.append('\0');
    face.append("junk");
    face.resize(32, '\0');
    return b + face;
}

// The stand-alone action record with its type code, no actions, the given hint.
QByteArray ActionBytes(const QByteArray& hint)
{
    // The seventh 32-bit number, the 0 after the 100, is the action count; the damaged-record test
    // puts -5 in that place.
    return ByteFixture().i16(6).i32(0).i32(0).i32(0).i32(0).i32(0).i32(100).i32(0)
        .i32(1).i32(-1).i32(0).i32(0).i32(0).i32(0).i32(0)
        .i32(1).rawLine(hint).i32(0).i32(0).bytes;
}

// The defaults record of the given version with fresh values in every field it carries.
QByteArray Record(int version)
{
    // The fields are appended in file order, and each later version only adds to the end, so the
    // conditions below stack: version 12 carries the grid, the options and the title.
    ByteFixture b;
    // These 80 bytes are in each version: text colour (4), font (60), pen width, fill colour, line
    // colour and the version number itself, which therefore comes after the fields it does not
    // govern.
    b.i32(0x0000FF).raw(FontBytes()).i32(3).i32(0x00FF00).i32(0xFF0000).i32(version);
    // Version 0 stops right after its number; version 10 already has these 24 bytes, in which 8
    // and 6 are the horizontal and vertical grid steps.
    if (version != 0)
        b.i32(1).i32(1).i32(8).i32(6).i32(1).i32(0x808080);
    // In file order: configLevel 7, reportConfig 1, then the reserved fields from the third down
    // to the first. The three differ so that a swapped read shows.
    if (version > 10)
        b.i32(7).i32(1).i32(33).i32(22).i32(11);
    // The title is stored one byte per character: 0xB3 is ł in Windows-1250, and loading has to
    // turn it into Unicode.
    if (version > 11)
        b.rawLine("Kot\xB3ownia");   // "Kotłownia"
    if (version > 12)
        b.i32(1);
    // The help action comes first and the close action second; the different hints tell them apart
    // after a load.
    if (version > 13)
        b.raw(ActionBytes("pomoc")).raw(ActionBytes("koniec"));
    return b.bytes;
}

// Lets d load itself from the bytes. Errors thrown by the load reach the caller, and atEnd, when
// given, tells whether the bytes were used up.
void LoadFrom(TpDefault& d, const QByteArray& bytes, bool* atEnd = nullptr)
{
    ReadFrom(bytes, [&](Archive& ar) { d.Load(ar); }, atEnd);
}

QByteArray SaveOf(TpDefault& d)
{
    return WriteWith([&](Archive& ar) { d.Save(ar); });
}

// A section whose every field differs from the record's values.
void MakePrevious(TpDefault& d)
{
    // Values unlike both the record's and, where it matters, a new object's: configLevel 55 is
    // neither the record's 7 nor the initial 100, so a field reset by mistake is noticed.
    d.title = "Poprzedni";
    d.trendConfig = 0;
    d.configLevel = 55;
    d.reportConfig = 0;
    d.reserved1 = d.reserved2 = d.reserved3 = 9;
    d.gridVisible = 0;
    d.snap = 0;
    d.gridStepX = 10;
    d.gridStepY = 10;
    d.gridType = 0;
    d.gridColour = 0x123456;
    d.GetHelpAction()->SetHintText("stara");
    // Called only for its effect: asking creates the close action, so that the load has one to
    // remove.
    d.GetCloseAction();
}

TEST(TpDefaultTest, InitialValues)
{
    TpDefault d;
    EXPECT_EQ(d.GetFont().Height(), 12);
    EXPECT_EQ(d.GetFont().CharSet(), 238);
    EXPECT_EQ(d.GetFont().FaceName(), "Arial");
    EXPECT_EQ(d.GetFont().Weight(), 0);
    EXPECT_EQ(d.GetPenWidth(), 1);
    EXPECT_EQ(d.configLevel, 100);
    EXPECT_EQ(d.gridStepX, 10);
    EXPECT_EQ(d.gridStepY, 10);
    EXPECT_FALSE(d.HasHelpAction());
    EXPECT_FALSE(d.HasCloseAction());
}

TEST(TpDefaultTest, FieldsAVersionDoesNotCarryKeepTheirValues)
{
    struct Case {
        int version;
        bool grid, options, title, trend, actions;
    };
    // The versions sit on both sides of each layout step: 10 and 11 for the options, 11 and 12 for
    // the title, and so on up to 14 for the actions.
    const Case cases[] = {
        {0, false, false, false, false, false},
        {10, true, false, false, false, false},
        {11, true, true, false, false, false},
        {12, true, true, true, false, false},
        {13, true, true, true, true, false},
        {14, true, true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        TpDefault d;
        MakePrevious(d);
        // Starts false and must become true: a load that reads too little for its version leaves
        // bytes over and fails here, even if the fields look right.
        bool atEnd = false;
        LoadFrom(d, Record(c.version), &atEnd);
        EXPECT_TRUE(atEnd);

        // Always carried.
        EXPECT_EQ(d.GetTextColor(), 0x0000FFu);
        EXPECT_EQ(d.GetFont().ToBytes(), FontBytes());
        EXPECT_EQ(d.GetPenWidth(), 3);
        EXPECT_EQ(d.GetFillColor(), 0x00FF00u);
        EXPECT_EQ(d.GetLineColor(), 0xFF0000u);

        EXPECT_EQ(d.gridStepX, c.grid ? 8 : 10);
        EXPECT_EQ(d.gridStepY, c.grid ? 6 : 10);
        EXPECT_EQ(d.gridVisible, c.grid ? 1 : 0);
        EXPECT_EQ(d.snap, c.grid ? 1 : 0);
        EXPECT_EQ(d.gridType, c.grid ? 1 : 0);
        EXPECT_EQ(d.gridColour, c.grid ? 0x808080u : 0x123456u);
        EXPECT_EQ(d.configLevel, c.options ? 7 : 55);
        EXPECT_EQ(d.reportConfig, c.options ? 1 : 0);
        EXPECT_EQ(d.reserved3, c.options ? 33 : 9);
        EXPECT_EQ(d.reserved2, c.options ? 22 : 9);
        EXPECT_EQ(d.reserved1, c.options ? 11 : 9);
        EXPECT_EQ(d.title, c.title ? QStringLiteral("Kotłownia") : QStringLiteral("Poprzedni"));
        EXPECT_EQ(d.trendConfig, c.trend ? 1 : 0);
        // The actions are the exception to keeping old values: before version 14 the load drops
        // them. This check must precede GetHelpAction below, which would create the action and
        // make the answer true.
        EXPECT_EQ(d.HasHelpAction(), c.actions);
        EXPECT_EQ(d.HasCloseAction(), c.actions);
        if (c.actions) {
            EXPECT_EQ(d.GetHelpAction()->GetHintText(), "pomoc");
            EXPECT_EQ(d.GetCloseAction()->GetHintText(), "koniec");
        } else {
            // Removed: made empty again when asked for.
            EXPECT_EQ(d.GetHelpAction()->GetHintText(), "");
        }
    }
}

TEST(TpDefaultTest, WritesTheNewestLayoutByteForByte)
{
    // The font's junk bytes after the NUL are part of the comparison, so the face name must be
    // kept as raw bytes, not rebuilt from its text.
    TpDefault d;
    LoadFrom(d, Record(14));
    EXPECT_EQ(SaveOf(d), Record(14));
}

TEST(TpDefaultTest, ActionsNeverAskedForAreWrittenEmpty)
{
    TpDefault d;
    LoadFrom(d, Record(10));
    ASSERT_FALSE(d.HasHelpAction());
    const QByteArray saved = SaveOf(d);
    // An old record is saved in the newest layout, which needs both actions; missing ones are
    // written as empty records with an empty hint.
    EXPECT_TRUE(saved.endsWith(ActionBytes("") + ActionBytes("")));
    TpDefault again;
    LoadFrom(again, saved);
    ASSERT_TRUE(again.HasHelpAction());
    // An action without entries may have no list at all, so a null list counts as zero.
    EXPECT_EQ(again.GetHelpAction()->GetActions() ? again.GetHelpAction()->GetActions()->Count() : 0, 0);
    EXPECT_EQ(SaveOf(again), saved);
}

TEST(TpDefaultTest, ResetDropsOnlyTheActions)
{
    TpDefault d;
    LoadFrom(d, Record(14));
    d.Reset();
    EXPECT_FALSE(d.HasHelpAction());
    EXPECT_FALSE(d.HasCloseAction());
    EXPECT_EQ(d.title, "Kotłownia");
    EXPECT_EQ(d.gridStepX, 8);
    EXPECT_EQ(d.GetPenWidth(), 3);
}

TEST(TpDefaultTest, SetActionKeepsACopy)
{
    TpDefault d;
    Tav_Akcja mine;
    mine.SetHintText("F1");
    d.SetHelpAction(&mine);
    mine.SetHintText("changed");
    EXPECT_EQ(d.GetHelpAction()->GetHintText(), "F1");
    EXPECT_NE(d.GetHelpAction(), &mine);
    d.SetCloseAction(nullptr);
    EXPECT_FALSE(d.HasCloseAction());
}

TEST(TpDefaultTest, GridSnap)
{
    struct Case {
        int snap, x, y;
        bool expected;
    };
    // Snapping needs the switch on and both steps above 1: 2 by 2 passes, while a 1, 0 or -4 in
    // either step turns it off.
    const Case cases[] = {{1, 10, 10, true}, {0, 10, 10, false}, {1, 1, 10, false}, {1, 10, 1, false},
                          {1, 2, 2, true}, {1, 0, 5, false}, {1, -4, 5, false}};
    for (const Case& c : cases) {
        TpDefault d;
        d.snap = c.snap;
        d.gridStepX = c.x;
        d.gridStepY = c.y;
        EXPECT_EQ(d.IsGridSnap(), c.expected) << c.snap << " " << c.x << " " << c.y;
    }
}

TEST(TpDefaultTest, ChoosersStoreOnOkOnly)
{
    TpDefault d;
    const LogFont before = d.GetFont();
    bool ok = false;
    // The callbacks hold ok by reference, so the loop below switches their answers. They change
    // the value even when refusing, which proves that a cancelled choice is thrown away.
    ColourPicks colours([&ok](COLORREF& c) { c = 0x00ABCDEF; return ok; });
    colours.OnDialog<XPen>([&ok](XPen& pen) {
        pen.SetWidth(7);
        return int(ok ? QDialog::Accepted : QDialog::Rejected);
    });
    colours.OnDialog<XFontChooser>([&ok](XFontChooser& font) {
        font.size->setValue(15);   // a height of -20
        font.SetColour(0x0000AA);
        return int(ok ? QDialog::Accepted : QDialog::Rejected);
    });
    // Refusal goes first, while d still has its initial values; after the accepted round there
    // would be no untouched defaults to compare with.
    for (bool answer : {false, true}) {
        ok = answer;
        d.ChooseLineColor();
        EXPECT_EQ(d.GetLineColor(), ok ? 0x00ABCDEFu : 0u);
        d.ChooseFillColor();
        EXPECT_EQ(d.GetFillColor(), ok ? 0x00ABCDEFu : 0u);
        d.ChoosePen();
        EXPECT_EQ(d.GetPenWidth(), ok ? 7 : 1);
        d.ChooseFont();
        EXPECT_EQ(d.GetFont().Height(), ok ? -20 : before.Height());
        EXPECT_EQ(d.GetTextColor(), ok ? 0x0000AAu : 0u);
    }
}

TEST(TpDefaultTest, FontDialogChangesOnlyWhatWasTouched)
{
    bool ok = false;
    const LogFont original = LogFont::FromBytes(FontBytes(), &ok);
    ASSERT_TRUE(ok);
    {
        XFontChooser dialog(original, 0x112233);
        EXPECT_EQ(dialog.Font(), original);   // OK without changes: every byte stays
        EXPECT_EQ(dialog.Colour(), 0x112233u);
        EXPECT_TRUE(dialog.bold->isChecked());
        EXPECT_TRUE(dialog.italic->isChecked());
        EXPECT_EQ(dialog.size->value(), 12);   // 16 pixels at 96 per inch
    }
    {
        XFontChooser dialog(original, 0);
        dialog.size->setValue(9);
        dialog.bold->setChecked(false);
        dialog.underline->setChecked(true);
        dialog.SetColour(0x0000FF);
        const LogFont f = dialog.Font();
        // 9 points at 96 per inch are 9 * 96 / 72 = 12 pixels, stored negative. Clearing bold
        // gives the normal weight 400, while italic, character set and face name come through
        // unchanged.
        EXPECT_EQ(f.Height(), -12);
        EXPECT_EQ(f.Weight(), 400);
        EXPECT_EQ(f.Underline(), 1);
        EXPECT_EQ(f.Italic(), 1);
        EXPECT_EQ(f.CharSet(), 238);
        EXPECT_EQ(f.FaceName(), "Times New Roman");
        EXPECT_EQ(dialog.Colour(), 0x0000FFu);
    }
}

// The font dialog's colour button asks the colour dialog of the services, opened on the colour
// shown: OK takes the one chosen there, Cancel keeps the old.
TEST(TpDefaultTest, FontDialogColourButtonTakesTheColourOnOkOnly)
{
    bool ok = false;
    const LogFont original = LogFont::FromBytes(FontBytes(), &ok);
    ASSERT_TRUE(ok);
    std::vector<COLORREF> opened;
    bool confirm = false;
    ColourPicks colours([&](COLORREF& c) {
        opened.push_back(c);
        c = 0x00ABCDEF;
        return confirm;
    });
    XFontChooser dialog(original, 0x112233);
    dialog.colourButton->click();
    EXPECT_EQ(dialog.Colour(), 0x112233u);
    confirm = true;
    dialog.colourButton->click();
    EXPECT_EQ(dialog.Colour(), 0x00ABCDEFu);
    // Both openings start from 0x112233: the first answer was refused, so the colour it wrote
    // never became the dialog's own.
    EXPECT_EQ(opened, (std::vector<COLORREF>{0x112233, 0x112233}));
    EXPECT_EQ(dialog.Font(), original);
}

TEST(TpDefaultTest, PenDialogOffersOneToTen)
{
    XPen dialog;
    dialog.SetWidth(4);
    CPenLst* list = dialog.PenList();
    ASSERT_EQ(list->count(), 10);
    // Row r stands for width r + 1, so width 4 selects row 3 and row 9 gives width 10.
    for (int row = 0; row < 10; ++row)
        EXPECT_EQ(list->WidthAt(row), row + 1);
    EXPECT_EQ(list->SelectedRow(), 3);
    list->setCurrentRow(9);
    dialog.accept();
    EXPECT_EQ(dialog.GetWidth(), 10);
    // A width the list does not offer selects nothing, and OK keeps it as it was.
    for (int width : {0, 25}) {
        XPen outside;
        outside.SetWidth(width);
        EXPECT_EQ(outside.PenList()->SelectedRow(), -1) << width;
        outside.accept();
        EXPECT_EQ(outside.GetWidth(), width);
    }
}

TEST(TpDefaultTest, ChoosePenRunsThePenDialog)
{
    for (bool ok : {true, false}) {
        // Must be queued before ChoosePen, which blocks in the dialog's own event loop; the timer
        // fires there and finds the dialog as the active modal widget.
        QTimer::singleShot(0, [ok] {
            auto* dialog = qobject_cast<XPen*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->PenList()->SelectedRow(), 3);
            dialog->PenList()->setCurrentRow(6);
            if (ok)
                dialog->OkButton()->click();
            else
                dialog->reject();
        });
        // Width 4 opens on row 3; picking row 6 means width 7, which reaches the variable only
        // through OK.
        int width = 4;
        EXPECT_EQ(XDefaultChoosers::ChoosePen(width), ok);
        EXPECT_EQ(width, ok ? 7 : 4);
    }
}

TEST(TpDefaultTest, DamagedRecordsEndInTheFileErrorPath)
{
    const QByteArray good = Record(14);
    // Both action records are last, so subtracting their sizes gives the offset of the first. The
    // hints must match those in Record, as their length changes the size.
    const int actionsAt = int(good.size() - ActionBytes("pomoc").size() - ActionBytes("koniec").size());
    const QByteArray head = good.left(actionsAt);
    // Cuts inside the first colour (2), in the font (30, and 63, one byte short of its end), right
    // after the version number (80), before the grid colour (100), inside the title (130), then
    // before, within and near the end of the actions.
    for (int cut : {0, 2, 30, 63, 80, 100, 130, actionsAt, actionsAt + 20, int(good.size()) - 3}) {
        SCOPED_TRACE(cut);
        ScriptedPrompt prompt;   // a broken action says so
        TpDefault d;
        EXPECT_THROW(LoadFrom(d, good.left(cut)), FileError);
    }
    // An action record with a negative action count.
    ScriptedPrompt prompt;
    TpDefault d;
    // Ends at the count of -5; the load must refuse it with both a message and a FileError, not
    // take it for an empty list.
    const QByteArray badAction = ByteFixture().i16(6).i32(0).i32(0).i32(0).i32(0).i32(0).i32(100).i32(-5).bytes;
    EXPECT_THROW(LoadFrom(d, head + badAction + ActionBytes("koniec")), FileError);
    EXPECT_TRUE(prompt.Saw("Błąd w odczycie akcji"));
}

} // namespace
