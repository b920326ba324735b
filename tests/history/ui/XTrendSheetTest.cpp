/*
 * Drives the trend's property sheet through its own widgets and checks what reaches the trend.
 * SheetWorld builds a trend whose settings differ from pen to pen. A test opens an XTrendSheet on
 * it, clicks and types, then reads the trend back through its getters or compares its whole saved
 * record. Dialogs and messages raised on the way are answered by handlers, which must be
 * registered before the click that raises them. Tab order matters throughout: general settings are
 * at 0, options at 1 and pen i at 2 + i. The TrendEdit tests let the trend open the sheet itself
 * through Edit().
 */
#include "../TrendRig.h"
#include "PointPicks.h"
#include "ScriptedPrompt.h"
#include "history/Tav_Trend.h"
#include "history/ui/XArchLst.h"
#include "history/ui/XTrendKursor.h"
#include "history/ui/XTrendOgolne.h"
#include "history/ui/XTrendSheet.h"
#include "history/ui/XTrendWykres.h"
#include "platform/Archive.h"
#include "platform/DialogCheck.h"
#include "screens/ui/KolorButton.h"
#include <QBuffer>
#include <QCheckBox>
#include <QColorDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace trend_rig;

namespace trend_sheet {

// The element's whole record: what the sheet may change shows in it.
QByteArray RecordOf(Tav_Trend& trend)
{
    // Callers compare two of these records byte for byte, so a change in any saved field fails a
    // test, though without naming the field.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    Archive ar(&buffer, Archive::Store);
    // EXPECT is needed here because gtest's ASSERT macros only work in functions returning void.
    // After a failed Save the bytes written so far are still returned.
    EXPECT_EQ(trend.Save(ar), 1);
    return bytes;
}

// A trend with nothing at its defaults, in the rig's world (points p0-p15 of one decimal; point
// 4 shows a time). Points 1, 3 and 4 are archived.
struct SheetWorld {
    // Declared before the trend, so it is constructed first and destroyed after it.
    TrendWorld world;
    Tav_Trend trend;

    explicit SheetWorld(int runTime = 0)
    {
        // 0 is edit mode and 1 is run time, in which the sheet locks each pen's point and binding.
        // It has to be set before a test opens the sheet.
        world.host.runTime = runTime;
        // A time is shown in whole numbers, so a raw range end of 3600 on this point reads "3600",
        // while on a one-decimal point it would read "360.0".
        world.doc.db.GetPoint(4)->format = FORMAT_CZAS;
        for (int32_t p : {1, 3, 4})
            world.Record(p);
        trend.SetTitle(QStringLiteral("Kocioł"));
        trend.SetTitleOn(0);
        trend.SetPeriodInTitle(0);
        trend.SetGridOn(0);
        // Period 4 is "16 godziny", which allows a fixed start, so the hour edit opens enabled
        // with 22 in it.
        trend.SetPeriod(4);
        trend.SetFixedStart(1);
        trend.SetStartHour(22);
        trend.SetBackColor(0x102030);
        trend.SetLabelColor(0x405060);
        trend.SetGridColor(0x708090);
        // The order is legend, cursor, preview, as GetCursorOptions returns them. A cursor that is
        // on while the preview is off is a deliberate corner case: the options page shows it
        // unticked and, once visited, stores it that way.
        trend.SetCursorOptions(1, 1, 0);
        trend.SetDivisions(7);
        trend.SetCursorColor(0x0000FF);
        // The tests expect these two values to come through an OK unchanged.
        trend.SetSpare1(5);
        trend.SetSpare2(6);
        for (int i = 0; i < Tav_Trend::kPens; ++i) {
            TagTrend* pen = trend.GetPen(i);
            // A different grey for each pen, such as 0x030303 for pen 2, exposes a page that shows
            // or stores the wrong pen.
            pen->SetColor(0x010101 * COLORREF(i + 1));
            // The flags vary with the index, so neighbouring pens differ. Pen 0 gets bold 0,
            // ranges 0, smoothing 0, filling 1; pen 2 has the same except ranges 1. Tests that
            // click these boxes expect the opposite of these values.
            pen->SetBold(i % 2);
            pen->SetDrawRanges(i % 3 != 0);
            pen->smoothing = i % 2;
            pen->filling = 1 - i % 2;
        }
        // Ends are raw integers scaled by the point's decimals: on p3, with one decimal, 805 is
        // 80.5 and -15 is -1.5.
        Pen(0, 3, false, 805, -15);
        Pen(1, 4, false, 3600, 60);   // a time point's range
        Pen(2, 1, true, 6, -1);       // bound: top p6, no bottom point
        // A pen with no point still has a range, which the page shows with one decimal: 1000 reads
        // "100.0".
        Pen(3, -1, false, 1000, 0);
    }
    // The meaning of top and bottom depends on bound: when true they are point numbers, with -1
    // for no point, otherwise raw values in the point's decimals.
    void Pen(int i, Adres point, bool bound, int32_t top, int32_t bottom)
    {
        TagTrend* pen = trend.GetPen(i);
        pen->SetPoint(point);
        pen->SetRangesBound(bound ? 1 : 0);
        pen->SetTop(top);
        pen->SetBottom(bottom);
    }
};

// Visiting a page matters because OK writes back only the pages that were shown. Going back to tab
// 0 also leaves the last page, so the checks made on leaving a page run for that one too.
void ShowEveryPage(XTrendSheet& sheet)
{
    for (int i = 0; i < sheet.Tabs()->count(); ++i)
        sheet.Tabs()->setCurrentIndex(i);
    sheet.Tabs()->setCurrentIndex(0);
}

// The colour dialog answered with this colour (OK), and how often it came up on which colour.
struct ColourAnswer {
    TestUi& ui;
    std::vector<COLORREF> shown;
    ColourAnswer(TestUi& u, COLORREF chosen, bool ok = true) : ui(u)
    {
        // The handler captures this, so the object must stay where it was built and outlive the
        // dialogs it answers.
        ui.OnDialog<QColorDialog>([this, chosen, ok](QColorDialog& dialog) {
            const QColor c = dialog.currentColor();
            // Read before the colour is replaced below, so shown holds the colour that the button
            // opened the dialog with.
            shown.push_back(RGB(c.red(), c.green(), c.blue()));
            // A COLORREF keeps red in its lowest byte: 0x00AA55 is red 0x55, green 0xAA and blue
            // 0. Passing the number to QColor directly would swap red and blue.
            dialog.setCurrentColor(QColor(GetRValue(chosen), GetGValue(chosen), GetBValue(chosen)));
            return int(ok ? QDialog::Accepted : QDialog::Rejected);
        });
    }
};

}   // namespace trend_sheet

using namespace trend_sheet;

TEST(XTrendSheet, PagesInOrderAndAnulujChangesNothing)
{
    SheetWorld w;
    // Taken before the sheet is built, so a change made by merely opening it would be caught as
    // well.
    const QByteArray before = RecordOf(w.trend);
    ScriptedPrompt prompts;
    XTrendSheet sheet(w.trend);
    sheet.show();
    EXPECT_EQ(sheet.windowTitle(), QStringLiteral("Własności Trendu"));
    QStringList tabs;
    for (int i = 0; i < sheet.Tabs()->count(); ++i)
        tabs << sheet.Tabs()->tabText(i);
    EXPECT_EQ(tabs, (QStringList{"Ogólne", "Opcje", "Wykres 1", "Wykres 2", "Wykres 3", "Wykres 4", "Wykres 5",
                                 "Wykres 6", "Wykres 7", "Wykres 8"}));
    EXPECT_EQ(sheet.OkButton()->text(), QStringLiteral("OK"));
    EXPECT_EQ(sheet.CancelButton()->text(), QStringLiteral("Anuluj"));

    // With every page shown, an OK would write them all, so an unchanged record is due to Anuluj
    // and not to pages that were never visited.
    ShowEveryPage(sheet);
    sheet.General()->Title()->setText(QStringLiteral("inny"));
    sheet.General()->Period(0)->setChecked(true);
    sheet.Options()->Legend()->setChecked(false);
    sheet.PenPage(0)->Top()->setText(QStringLiteral("1"));
    sheet.PenPage(3)->Bold()->setChecked(true);
    sheet.CancelButton()->click();
    EXPECT_EQ(sheet.result(), QDialog::Rejected);
    EXPECT_EQ(RecordOf(w.trend), before);
    EXPECT_TRUE(prompts.Texts().isEmpty());
}

// Every page shown and confirmed untouched writes back exactly what the trend held: no range,
// hour or flag is changed by passing through the controls.
TEST(XTrendSheet, OkOnUntouchedPagesKeepsTheTrend)
{
    // Run time disables the point and binding controls, and a disabled control must still give
    // back the value it was loaded with.
    for (int runTime : {0, 1}) {
        SCOPED_TRACE(runTime);
        SheetWorld w(runTime);
        w.trend.SetCursorOptions(1, 1, 1);   // a cursor box shows its mark only with the preview
        const QByteArray before = RecordOf(w.trend);
        ScriptedPrompt prompts;
        XTrendSheet sheet(w.trend);
        sheet.show();
        // Without these visits OK would have little to write and the comparison would prove almost
        // nothing.
        ShowEveryPage(sheet);
        sheet.OkButton()->click();
        EXPECT_EQ(sheet.result(), QDialog::Accepted);
        EXPECT_EQ(RecordOf(w.trend), before);
        EXPECT_TRUE(prompts.Texts().isEmpty());
    }
}

TEST(XTrendOgolnePage, ShowsAndStoresTheGeneralSettings)
{
    SheetWorld w;
    ScriptedPrompt prompts;
    ColourAnswer colour(prompts, 0x00AA55);
    XTrendSheet sheet(w.trend);
    sheet.show();
    XTrendOgolne* page = sheet.General();
    EXPECT_FALSE(page->TitleOn()->isChecked());
    EXPECT_EQ(page->Title()->text(), QStringLiteral("Kocioł"));
    EXPECT_TRUE(page->Period(4)->isChecked());
    EXPECT_EQ(page->Period(4)->text(), QStringLiteral("16 godziny"));
    EXPECT_TRUE(page->FixedStart()->isChecked());
    EXPECT_TRUE(page->Hour()->isEnabled());
    EXPECT_EQ(page->Hour()->text(), QStringLiteral("22"));
    EXPECT_EQ(page->Hour()->maxLength(), 4);
    // This colour is left alone below and checked again after OK, to show that changing the grid
    // colour does not touch it.
    EXPECT_EQ(page->BackColour()->GetColor(), 0x102030u);

    page->TitleOn()->setChecked(true);
    page->Title()->setText(QStringLiteral("Para"));
    page->Frame()->setChecked(false);
    page->Grid()->setChecked(true);
    page->PeriodInTitle()->setChecked(true);
    // Period 5 also allows a fixed start, so the box stays ticked and the hour typed next is
    // stored.
    page->Period(5)->click();
    page->Hour()->setText(QStringLiteral("6"));
    page->GridColour()->click();
    EXPECT_EQ(colour.shown, std::vector<COLORREF>{0x708090});
    EXPECT_EQ(page->GridColour()->GetColor(), 0x00AA55u);
    EXPECT_EQ(w.trend.GetGridColor(), 0x708090u);   // not before OK
    sheet.OkButton()->click();
    ASSERT_EQ(sheet.result(), QDialog::Accepted);
    EXPECT_EQ(w.trend.GetTitleOn(), 1);
    EXPECT_EQ(w.trend.GetTitle(), QStringLiteral("Para"));
    EXPECT_EQ(w.trend.GetFrameOn(), 0);
    EXPECT_EQ(w.trend.GetGridOn(), 1);
    EXPECT_EQ(w.trend.GetPeriodInTitle(), 1);
    EXPECT_EQ(w.trend.GetPeriod(), 5);
    EXPECT_EQ(w.trend.GetFixedStart(), 1);
    EXPECT_EQ(w.trend.GetStartHour(), 6);
    EXPECT_EQ(w.trend.GetGridColor(), 0x00AA55u);
    EXPECT_EQ(w.trend.GetBackColor(), 0x102030u);
}

// "stały początek": refused at once in a minute period; in a day period the hour edit comes up
// with the page's hour; cleared, the edit empties and OK stores hour 0.
TEST(XTrendOgolnePage, FixedStartFollowsThePeriod)
{
    SheetWorld w;
    // Only the flag is cleared; the trend's start hour is still 22, although the edit shows
    // nothing while the box is off.
    w.trend.SetFixedStart(0);
    XTrendSheet sheet(w.trend);
    sheet.show();
    XTrendOgolne* page = sheet.General();
    EXPECT_FALSE(page->FixedStart()->isChecked());
    EXPECT_FALSE(page->Hour()->isEnabled());
    EXPECT_EQ(page->Hour()->text(), QString());

    page->Period(2)->click();   // "60 minut"
    // The click ticks the box and the page takes the tick away again, so the hour edit stays
    // disabled.
    page->FixedStart()->click();
    EXPECT_FALSE(page->FixedStart()->isChecked());
    EXPECT_FALSE(page->Hour()->isEnabled());

    page->Period(3)->click();   // "8 godzin"
    page->FixedStart()->click();
    EXPECT_TRUE(page->FixedStart()->isChecked());
    EXPECT_TRUE(page->Hour()->isEnabled());
    // The 22 loaded from the trend comes back although the edit was empty until now.
    EXPECT_EQ(page->Hour()->text(), QStringLiteral("22"));

    page->FixedStart()->click();
    EXPECT_FALSE(page->Hour()->isEnabled());
    EXPECT_EQ(page->Hour()->text(), QString());
    sheet.OkButton()->click();
    ASSERT_EQ(sheet.result(), QDialog::Accepted);
    EXPECT_EQ(w.trend.GetPeriod(), 3);
    EXPECT_EQ(w.trend.GetFixedStart(), 0);
    // Not 22: clearing the box discards the hour as well as the flag.
    EXPECT_EQ(w.trend.GetStartHour(), 0);
}

// An hour outside 0-23 is refused with the range message, on OK and on leaving the page; the
// sheet stays on the page and the trend keeps its hour.
TEST(XTrendOgolnePage, RefusesAnHourOutsideTheDay)
{
    SheetWorld w;
    ScriptedPrompt prompts;
    XTrendSheet sheet(w.trend);
    sheet.show();
    XTrendOgolne* page = sheet.General();
    // 24 is the first value past the upper limit; 23 is accepted further down.
    page->Hour()->setText(QStringLiteral("24"));
    sheet.OkButton()->click();
    EXPECT_TRUE(sheet.isVisible());
    EXPECT_EQ(prompts.Texts(), QStringList{DialogCheck::RangeMessage(0, 23)});
    EXPECT_EQ(w.trend.GetStartHour(), 22);

    // The refused page change puts the tab back to 0 and raises a second message, after the one
    // from OK.
    sheet.Tabs()->setCurrentIndex(1);
    EXPECT_EQ(sheet.Tabs()->currentIndex(), 0);
    EXPECT_EQ(prompts.Texts().size(), 2);

    page->Hour()->setText(QStringLiteral("23"));
    sheet.Tabs()->setCurrentIndex(1);
    EXPECT_EQ(sheet.Tabs()->currentIndex(), 1);
    // OK is pressed from another tab, yet the hour is stored, because the general page was shown
    // earlier.
    sheet.OkButton()->click();
    ASSERT_EQ(sheet.result(), QDialog::Accepted);
    EXPECT_EQ(w.trend.GetStartHour(), 23);
}

TEST(XTrendKursorPage, TheCursorFollowsThePreview)
{
    SheetWorld w;   // legend on, cursor ticked but the preview off
    ScriptedPrompt prompts;
    ColourAnswer colour(prompts, 0x00FF00);
    XTrendSheet sheet(w.trend);
    sheet.show();
    // isVisible() is false for any widget on a hidden tab, so the colour button checks below mean
    // something only with this page in front.
    sheet.Tabs()->setCurrentIndex(1);
    XTrendKursor* page = sheet.Options();
    EXPECT_TRUE(page->Legend()->isChecked());
    EXPECT_FALSE(page->Preview()->isChecked());
    // The trend's cursor flag is 1, but with the preview off the box is loaded without its mark.
    EXPECT_FALSE(page->Cursor()->isChecked());
    EXPECT_FALSE(page->Cursor()->isEnabled());
    EXPECT_FALSE(page->CursorColour()->isVisible());
    EXPECT_EQ(page->Divisions()->text(), QStringLiteral("7"));

    page->Preview()->click();
    EXPECT_TRUE(page->Cursor()->isEnabled());
    // Enabling the cursor box is not enough: the colour button appears once the box is ticked as
    // well.
    EXPECT_FALSE(page->CursorColour()->isVisible());
    page->Cursor()->click();
    EXPECT_TRUE(page->CursorColour()->isVisible());
    EXPECT_TRUE(page->CursorColourLabel()->isVisible());
    page->CursorColour()->click();
    EXPECT_EQ(colour.shown, std::vector<COLORREF>{0x0000FF});
    // The preview off again greys the cursor box but keeps its mark, which is stored.
    page->Preview()->click();
    EXPECT_FALSE(page->Cursor()->isEnabled());
    EXPECT_TRUE(page->Cursor()->isChecked());
    page->Legend()->click();
    page->Divisions()->setText(QStringLiteral("10"));
    sheet.OkButton()->click();
    ASSERT_EQ(sheet.result(), QDialog::Accepted);
    // Starting from -1, which is no valid flag, makes an output that was never filled in fail the
    // checks.
    int32_t legend = -1, cursor = -1, preview = -1;
    w.trend.GetCursorOptions(legend, cursor, preview);
    EXPECT_EQ(legend, 0);
    EXPECT_EQ(cursor, 1);
    EXPECT_EQ(preview, 0);
    EXPECT_EQ(w.trend.GetCursorColor(), 0x00FF00u);
    EXPECT_EQ(w.trend.GetDivisions(), 10);
    EXPECT_EQ(w.trend.GetSpare1(), 5);
    EXPECT_EQ(w.trend.GetSpare2(), 6);
    EXPECT_TRUE(prompts.Texts().isEmpty());
}

TEST(XTrendKursorPage, RefusesDivisionsOutsideZeroToTen)
{
    // One past the maximum, empty, below the minimum and not a number at all: the same range
    // message is expected for each.
    for (const char* text : {"11", "", "-1", "x"}) {
        SCOPED_TRACE(text);
        SheetWorld w;
        ScriptedPrompt prompts;
        XTrendSheet sheet(w.trend);
        sheet.show();
        sheet.Tabs()->setCurrentIndex(1);
        sheet.Options()->Divisions()->setText(QString::fromUtf8(text));
        sheet.Tabs()->setCurrentIndex(2);
        EXPECT_EQ(sheet.Tabs()->currentIndex(), 1);
        sheet.OkButton()->click();
        // The result of a dialog that is still open is 0, the same as Rejected, so the test can
        // only check that it was not accepted.
        EXPECT_NE(sheet.result(), QDialog::Accepted);
        // Two equal messages, one for the attempt to change the tab and one for OK.
        EXPECT_EQ(prompts.Texts(), QStringList(2, DialogCheck::RangeMessage(0, 10)));
        EXPECT_EQ(w.trend.GetDivisions(), 7);
    }
}

TEST(XTrendWykresPage, ShowsThePenAndItsRanges)
{
    SheetWorld w;
    XTrendSheet sheet(w.trend);
    sheet.show();
    struct Case {
        int pen;
        const char* name;
        const char* top;
        const char* bottom;
        bool bound;
    };
    // The same kind of raw number reads differently by pen: 805 on p3 is "80.5", 3600 on the time
    // point is "3600", and the bound pen shows the name of point 6 and an empty text for -1.
    const Case cases[] = {
        {0, "p3", "80.5", "-1.5", false},
        {1, "p4", "3600", "60", false},
        {2, "p1", "p6", "", true},
        {3, "", "100.0", "0.0", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pen);
        sheet.Tabs()->setCurrentIndex(2 + c.pen);
        XTrendWykres* page = sheet.PenPage(c.pen);
        EXPECT_EQ(page->PointName()->text(), QString::fromUtf8(c.name));
        EXPECT_TRUE(page->PointName()->isReadOnly());
        EXPECT_EQ(page->Top()->text(), QString::fromUtf8(c.top));
        EXPECT_EQ(page->Bottom()->text(), QString::fromUtf8(c.bottom));
        EXPECT_EQ(page->RangesBound()->isChecked(), c.bound);
        // Binding swaps which controls work: a bound pen picks its ends with the buttons, an
        // unbound one has them typed into the edits.
        EXPECT_EQ(page->TopButton()->isEnabled(), c.bound);
        EXPECT_EQ(page->BottomButton()->isEnabled(), c.bound);
        EXPECT_EQ(page->Top()->isEnabled(), !c.bound);
        EXPECT_EQ(page->Bottom()->isEnabled(), !c.bound);
        EXPECT_EQ(page->Colour()->GetColor(), 0x010101 * COLORREF(c.pen + 1));
        EXPECT_TRUE(page->PointButton()->isEnabled());
        EXPECT_TRUE(page->RangesBound()->isEnabled());
    }
}

// The archived-point list and the point picker choose; the binding toggled starts from the series
// range; OK stores the page's pen only.
TEST(XTrendWykresPage, ChoosesPointsAndStoresThePen)
{
    SheetWorld w;
    // The answer depends on the point preselected, so the name that appears proves what the page
    // passed in: p9 only if it was 6, otherwise p2.
    PointPicks picks([](Adres preselected) { return preselected == 6 ? Adres(9) : Adres(2); });
    // Captured by reference, so the test steers the list between clicks: negative cancels it,
    // otherwise it is the row to choose.
    int listRow = -1;
    picks.OnDialog<XArchLst>([&listRow](XArchLst& list) {
        if (listRow < 0)
            return int(QDialog::Rejected);
        list.List()->setCurrentRow(listRow);
        list.List()->item(listRow)->setSelected(true);
        list.OkButton()->click();
        // The list's own result is returned, so an OK that the list refused would not pass as a
        // choice.
        return list.result();
    });
    ColourAnswer colour(picks, 0x0A0B0C);
    XTrendSheet sheet(w.trend);
    sheet.show();
    sheet.Tabs()->setCurrentIndex(4);   // pen 2: p1, bound to p6 and nothing
    XTrendWykres* page = sheet.PenPage(2);

    page->PointButton()->click();   // Anuluj keeps the point
    EXPECT_EQ(page->PointName()->text(), QStringLiteral("p1"));
    listRow = 2;                    // p1, p3, p4 by name: p4
    page->PointButton()->click();
    EXPECT_EQ(page->PointName()->text(), QStringLiteral("p4"));

    page->TopButton()->click();     // preselected on p6: p9
    EXPECT_EQ(page->Top()->text(), QStringLiteral("p9"));
    page->BottomButton()->click();  // nothing preselected: p2
    EXPECT_EQ(page->Bottom()->text(), QStringLiteral("p2"));
    page->Colour()->click();
    EXPECT_EQ(colour.shown, std::vector<COLORREF>{0x030303});
    // Pen 2 starts with smoothing 0 and ranges 1, so these two clicks turn them into 1 and 0.
    page->Smoothing()->click();
    page->DrawRanges()->click();
    EXPECT_EQ(w.trend.GetPen(2)->GetPoint(), 1);   // not before OK
    sheet.OkButton()->click();
    ASSERT_EQ(sheet.result(), QDialog::Accepted);
    const TagTrend* pen = w.trend.GetPen(2);
    EXPECT_EQ(pen->GetPoint(), 4);
    EXPECT_EQ(pen->IsRangesBound(), 1);
    // For a bound pen the end is the number of the chosen point, not a value.
    EXPECT_EQ(pen->GetTop(), 9);
    EXPECT_EQ(pen->GetBottom(), 2);
    EXPECT_EQ(pen->GetColor(), 0x0A0B0Cu);
    EXPECT_EQ(pen->smoothing, 1);
    EXPECT_EQ(pen->IsDrawRanges(), 0);
}

// Another point with other decimals: the range edits show the ends in the new point's decimals at
// once, so OK stores the range as it was and not ten times it; what was typed before is kept.
TEST(XTrendWykresPage, APointWithOtherDecimalsShowsTheRangesInThem)
{
    SheetWorld w;
    // Gives p1, p3 and p4 three different scales: two decimals, one decimal and whole numbers.
    w.world.doc.db.GetPoint(1)->format = FORMAT_2_MIEJSCA;
    TestUi ui;
    int listRow = 0;   // p1, p3, p4 by name
    ui.OnDialog<XArchLst>([&listRow](XArchLst& list) {
        list.List()->setCurrentRow(listRow);
        list.List()->item(listRow)->setSelected(true);
        list.OkButton()->click();
        return list.result();
    });
    XTrendSheet sheet(w.trend);
    sheet.show();
    sheet.Tabs()->setCurrentIndex(2);   // pen 0: p3 of one decimal, 80.5 .. -1.5
    XTrendWykres* page = sheet.PenPage(0);
    // A comma is taken as the decimal sign. On p3 this is raw -25, the bottom end that the steps
    // below carry along.
    page->Bottom()->setText(QStringLiteral("-2,5"));
    struct Step { int row; const char* name; const char* top; const char* bottom; };
    // The raw ends stay 805 and -25 throughout and only their text changes: 805 reads "8.05", then
    // "805", then "80.5".
    const Step steps[] = {
        {0, "p1", "8.05", "-0.25"},   // two decimals
        {2, "p4", "805", "-25"},      // a time: whole numbers
        {1, "p3", "80.5", "-2.5"},    // back to one decimal
    };
    // The steps share one page, so each starts from the texts the previous one left, and an error
    // in one conversion carries into the next.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        listRow = step.row;
        page->PointButton()->click();
        EXPECT_EQ(page->PointName()->text(), QString::fromLatin1(step.name));
        EXPECT_EQ(page->Top()->text(), QString::fromLatin1(step.top));
        EXPECT_EQ(page->Bottom()->text(), QString::fromLatin1(step.bottom));
    }
    // OK is pressed on a point whose decimals differ from the original's. Had the text stayed
    // "80.5", reading it with two decimals would store 8050 in place of 805.
    listRow = 0;
    page->PointButton()->click();
    sheet.OkButton()->click();
    ASSERT_EQ(sheet.result(), QDialog::Accepted);
    EXPECT_EQ(w.trend.GetPen(0)->GetPoint(), 1);
    EXPECT_EQ(w.trend.GetPen(0)->GetTop(), 805);
    EXPECT_EQ(w.trend.GetPen(0)->GetBottom(), -25);
}

// A range that is not a number is refused with the edit fields' message and the pen keeps its own.
TEST(XTrendWykresPage, RefusesARangeThatIsNoNumber)
{
    SheetWorld w;
    ScriptedPrompt prompts;
    XTrendSheet sheet(w.trend);
    sheet.show();
    sheet.Tabs()->setCurrentIndex(2);
    // "1x" begins with a digit, so it shows that the whole text has to be a number.
    for (const char* typed : {"abc", "", "1x"}) {
        SCOPED_TRACE(typed);
        // The sheet stays open after a refusal and is used again, so the messages are cleared to
        // count exactly one per text.
        prompts.Clear();
        sheet.PenPage(0)->Top()->setText(QString::fromLatin1(typed));
        sheet.OkButton()->click();
        EXPECT_NE(sheet.result(), QDialog::Accepted);
        EXPECT_EQ(prompts.Texts(), QStringList{QStringLiteral("Zły format wartości.\nWpisz liczbę.")});
        EXPECT_EQ(w.trend.GetPen(0)->GetTop(), 805);
    }
}

TEST(XTrendWykresPage, ToggledBindingShowsTheSeriesRange)
{
    SheetWorld w;
    XTrendSheet sheet(w.trend);
    sheet.show();
    sheet.Tabs()->setCurrentIndex(2);   // pen 0: p3, 80.5 ... -1.5
    XTrendWykres* page = sheet.PenPage(0);
    // Binding does not keep 805 and -15. Both ends go to the series range, 1000 and 0, which are
    // now read as point numbers, so the bottom names p0.
    page->RangesBound()->click();
    EXPECT_TRUE(page->TopButton()->isEnabled());
    EXPECT_FALSE(page->Top()->isEnabled());
    EXPECT_EQ(page->Top()->text(), QString());          // 1000 names no point here
    EXPECT_EQ(page->Bottom()->text(), QStringLiteral("p0"));
    // Unbinding starts from the series range again and does not bring back the earlier 80.5 and
    // -1.5; raw 1000 reads "100.0" on p3.
    page->RangesBound()->click();
    EXPECT_FALSE(page->TopButton()->isEnabled());
    EXPECT_TRUE(page->Top()->isEnabled());
    EXPECT_EQ(page->Top()->text(), QStringLiteral("100.0"));
    EXPECT_EQ(page->Bottom()->text(), QStringLiteral("0.0"));
    page->Top()->setText(QStringLiteral("55,5"));
    sheet.OkButton()->click();
    ASSERT_EQ(sheet.result(), QDialog::Accepted);
    EXPECT_EQ(w.trend.GetPen(0)->GetTop(), 555);
    EXPECT_EQ(w.trend.GetPen(0)->GetBottom(), 0);
    EXPECT_EQ(w.trend.GetPen(0)->IsRangesBound(), 0);
}

// In run time colour, style and fixed range values change; the point and the binding do not.
TEST(XTrendWykresPage, RunTimeLeavesThePointAndTheBinding)
{
    SheetWorld w(1);
    ScriptedPrompt prompts;
    ColourAnswer colour(prompts, 0x111111);
    XTrendSheet sheet(w.trend);
    sheet.show();
    // One pen with a fixed range and one bound to points, since run time treats their ends
    // differently.
    for (int pen : {0, 2}) {
        sheet.Tabs()->setCurrentIndex(2 + pen);
        XTrendWykres* page = sheet.PenPage(pen);
        EXPECT_FALSE(page->PointButton()->isEnabled());
        EXPECT_FALSE(page->RangesBound()->isEnabled());
        EXPECT_FALSE(page->TopButton()->isEnabled());
        EXPECT_FALSE(page->BottomButton()->isEnabled());
        // The bound pen's top cannot be typed either, because its edit would hold a point name.
        EXPECT_EQ(page->Top()->isEnabled(), pen == 0);
    }
    XTrendWykres* page = sheet.PenPage(0);
    page->Top()->setText(QStringLiteral("90.0"));
    page->Bold()->click();
    // Pen 0 starts with filling 1 and bold 0, so the two clicks reverse both.
    page->Filling()->click();
    page->Colour()->click();
    sheet.OkButton()->click();
    ASSERT_EQ(sheet.result(), QDialog::Accepted);
    const TagTrend* pen = w.trend.GetPen(0);
    EXPECT_EQ(pen->GetPoint(), 3);
    EXPECT_EQ(pen->GetTop(), 900);
    EXPECT_EQ(pen->IsBold(), 1);
    EXPECT_EQ(pen->filling, 0);
    EXPECT_EQ(pen->GetColor(), 0x111111u);
}

TEST(XTrendWykresPage, RefusesARangePastThirtyTwoBits)
{
    SheetWorld w;
    ScriptedPrompt prompts;
    XTrendSheet sheet(w.trend);
    sheet.show();
    sheet.Tabs()->setCurrentIndex(2);
    // The typed number fits in 32 bits by itself. Scaled by p3's one decimal it becomes
    // 3000000000, above the limit of 2147483647, so the check has to cover the scaled value.
    sheet.PenPage(0)->Bottom()->setText(QStringLiteral("300000000"));
    sheet.OkButton()->click();
    EXPECT_NE(sheet.result(), QDialog::Accepted);
    EXPECT_EQ(prompts.Texts().size(), 1);
    EXPECT_EQ(sheet.Tabs()->currentIndex(), 2);
    EXPECT_EQ(w.trend.GetPen(0)->GetBottom(), -15);
}

// The element's Edit: OK gives 1 and, with the preview on, drops the fixed start; Anuluj gives 0.
TEST(TrendEdit, OpensTheSheetAndTidiesAfterOk)
{
    struct Case {
        bool ok;
        bool preview;
        int result;
        int32_t fixedStart;
    };
    // The fixed start goes to 0 only when OK and the preview come together; either one alone
    // leaves it at 1.
    for (const Case c : {Case{true, true, 1, 0}, Case{true, false, 1, 1}, Case{false, true, 0, 1}}) {
        SCOPED_TRACE(testing::Message() << c.ok << c.preview);
        SheetWorld w;
        TestUi ui;
        int sheets = 0;
        // The handler runs while Edit() is waiting for the sheet, so the references it captures
        // are still alive.
        ui.OnDialog<XTrendSheet>([&](XTrendSheet& sheet) {
            ++sheets;
            EXPECT_EQ(sheet.windowTitle(), QStringLiteral("Własności Trendu"));
            // Shows the options page, because OK would not write the preview tick from a page that
            // was never shown.
            sheet.Tabs()->setCurrentIndex(1);
            sheet.Options()->Preview()->setChecked(c.preview);
            sheet.General()->Title()->setText(QStringLiteral("nowy"));
            if (!c.ok)
                return int(QDialog::Rejected);
            // Goes through the sheet's own accept, and its result is returned, so a refusal there
            // would show up as a wrong value from Edit().
            sheet.accept();
            return sheet.result();
        });
        EXPECT_EQ(w.trend.Edit(), c.result);
        EXPECT_EQ(sheets, 1);
        EXPECT_EQ(w.trend.GetFixedStart(), c.fixedStart);
        EXPECT_EQ(w.trend.GetTitle(), c.ok ? QStringLiteral("nowy") : QStringLiteral("Kocioł"));
    }
}

// A failure inside the sheet is taken as Anuluj: 0, and the trend as it was.
TEST(TrendEdit, AFailingSheetIsACancel)
{
    SheetWorld w;
    const QByteArray before = RecordOf(w.trend);
    TestUi ui;
    // The return type is spelled out because the body only throws, and the compiler would
    // otherwise deduce void.
    ui.OnDialog<XTrendSheet>([](XTrendSheet& sheet) -> int {
        // Leaves a pending change in the sheet before the failure, so the record comparison can
        // show that it was dropped.
        sheet.General()->Title()->setText(QStringLiteral("nowy"));
        throw std::runtime_error("sheet");
    });
    EXPECT_EQ(w.trend.Edit(), 0);
    EXPECT_EQ(RecordOf(w.trend), before);
}

// OK writes only the pages that were shown: "Opcje" clears a cursor kept without the preview
// only when it was looked at.
TEST(XTrendSheet, OkWritesOnlyThePagesShown)
{
    // Unvisited, the trend's cursor flag stays 1. Visited, the page loads the box unticked because
    // the preview is off, and OK stores that 0.
    for (bool visit : {false, true}) {
        SCOPED_TRACE(visit);
        SheetWorld w;   // cursor ticked, preview off
        XTrendSheet sheet(w.trend);
        sheet.show();
        if (visit)
            sheet.Tabs()->setCurrentIndex(1);
        sheet.OkButton()->click();
        ASSERT_EQ(sheet.result(), QDialog::Accepted);
        int32_t legend = -1, cursor = -1, preview = -1;
        w.trend.GetCursorOptions(legend, cursor, preview);
        EXPECT_EQ(cursor, visit ? 0 : 1);
    }
}
