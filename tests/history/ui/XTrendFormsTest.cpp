#include "../TrendRig.h"
#include "core/FormatPkt.h"
#include "history/Tav_Trend.h"
#include "history/ui/XTrendKursorForm.h"
#include "history/ui/XTrendOgolneForm.h"
#include "history/ui/XTrendWykresForm.h"
#include "platform/DialogCheck.h"
#include <gtest/gtest.h>
#include <limits>

using namespace trend_rig;

TEST(XTrendOgolneForm, ReadsAndStoresEverySetting)
{
    Tav_Trend trend;
    TrendOgolneSettings s = XTrendOgolneForm::Read(trend);
    EXPECT_EQ(s.title, QStringLiteral("Trend"));
    EXPECT_TRUE(s.titleOn && s.periodInTitle && s.gridOn && s.frameOn);
    EXPECT_EQ(s.backColor, 0x7F0000u);

    s.titleOn = false;
    s.title = QStringLiteral("Kocioł 2");
    s.periodInTitle = false;
    s.gridOn = false;
    s.frameOn = false;
    s.period = 4;
    s.fixedStart = true;
    s.startHour = 22;
    s.backColor = 0x010203;
    s.labelColor = 0x040506;
    s.gridColor = 0x070809;
    XTrendOgolneForm::Store(s, trend);
    EXPECT_EQ(XTrendOgolneForm::Read(trend), s);

    // A line break would end the title's line in the screen file and shift the rest of the record.
    for (const char* pasted : {"Kocioł\nx", "Kocioł\r\nx\ny", "Kocioł\r"}) {
        s.title = QString::fromUtf8(pasted);
        XTrendOgolneForm::Store(s, trend);
        EXPECT_EQ(trend.GetTitle(), QStringLiteral("Kocioł")) << pasted;
    }
}

// A fixed start belongs to the day periods only; the hour edit shows the hour only with it.
TEST(XTrendOgolneForm, FixedStartOnlyInTheDayPeriods)
{
    for (int period = -1; period <= 6; ++period)
        EXPECT_EQ(XTrendOgolneForm::FixedStartAllowed(period), period >= 3 && period <= 5) << period;
    EXPECT_EQ(XTrendOgolneForm::HourText(true, 6), QStringLiteral("6"));
    EXPECT_EQ(XTrendOgolneForm::HourText(false, 6), QString());
}

// The start hour indexes the day: OK takes 0-23 (empty is 0) and refuses anything else.
TEST(XTrendOgolneForm, TakesAnHourOfTheDayOnly)
{
    struct Case {
        const char* text;
        QString message;   // empty: taken
        int32_t hour;
    };
    const Case cases[] = {
        {"", {}, 0},
        {"  ", {}, 0},
        {"0", {}, 0},
        {"23", {}, 23},
        {" 7", {}, 7},
        {"00051", {}, 5},   // only the first four characters are read
        {"24", DialogCheck::RangeMessage(0, 23), -1},
        {"-1", DialogCheck::RangeMessage(0, 23), -1},
        {"1000", DialogCheck::RangeMessage(0, 23), -1},
        {"ab", DialogCheck::NotANumberMessage(), -1},
        {"7h", DialogCheck::NotANumberMessage(), -1},
    };
    for (const Case& c : cases) {
        int32_t hour = -1;
        EXPECT_EQ(XTrendOgolneForm::TakeHour(QString::fromUtf8(c.text), hour), c.message) << c.text;
        EXPECT_EQ(hour, c.hour) << c.text;
    }
}

TEST(XTrendKursorForm, TheCursorNeedsThePreviewAndTheSparesPassThrough)
{
    Tav_Trend trend;
    trend.SetCursorOptions(1, 1, 0);   // a cursor without the preview
    trend.SetSpare1(41);
    trend.SetSpare2(42);
    trend.SetDivisions(7);
    trend.SetCursorColor(0x123456);
    TrendKursorSettings s = XTrendKursorForm::Read(trend);
    EXPECT_TRUE(s.legendOn);
    EXPECT_FALSE(s.previewOn);
    EXPECT_FALSE(s.archiveCursorOn);
    EXPECT_EQ(s.divisions, 7);
    EXPECT_EQ(s.cursorColor, 0x123456u);

    // The preview switched off keeps a ticked cursor box; it is stored as it stands.
    s.previewOn = false;
    s.archiveCursorOn = true;
    s.legendOn = false;
    s.divisions = 0;
    XTrendKursorForm::Store(s, trend);
    int32_t legend = -1, cursor = -1, preview = -1;
    trend.GetCursorOptions(legend, cursor, preview);
    EXPECT_EQ(legend, 0);
    EXPECT_EQ(cursor, 1);
    EXPECT_EQ(preview, 0);
    EXPECT_EQ(trend.GetDivisions(), 0);
    EXPECT_EQ(trend.GetSpare1(), 41);
    EXPECT_EQ(trend.GetSpare2(), 42);

    trend.SetCursorOptions(0, 1, 1);
    EXPECT_TRUE(XTrendKursorForm::Read(trend).archiveCursorOn);
    EXPECT_FALSE(XTrendKursorForm::CursorEnabled(false));
    EXPECT_TRUE(XTrendKursorForm::CursorEnabled(true));
}

TEST(XTrendKursorForm, TakesZeroToTenDivisions)
{
    struct Case {
        const char* text;
        bool taken;
        int32_t divisions;
    };
    const Case cases[] = {{"0", true, 0}, {"10", true, 10}, {" 4 ", true, 4}, {"11", false, -1},
                          {"-1", false, -1}, {"", false, -1}, {"x", false, -1}, {"2.5", false, -1}};
    for (const Case& c : cases) {
        int32_t divisions = -1;
        const QString message = XTrendKursorForm::TakeDivisions(QString::fromUtf8(c.text), divisions);
        EXPECT_EQ(message.isEmpty(), c.taken) << c.text;
        if (!c.taken)
            EXPECT_EQ(message, DialogCheck::RangeMessage(0, 10));
        EXPECT_EQ(divisions, c.divisions) << c.text;
    }
}

namespace {
// A trend in the rig's world whose pen 2 shows point 3 (format 1) with the fixed range 20.0-80.0.
struct PenPageWorld {
    TrendWorld world;
    Tav_Trend trend;

    explicit PenPageWorld(int runTime = 0)
    {
        world.host.runTime = runTime;
        TagTrend* pen = trend.GetPen(2);
        pen->SetPoint(3);
        pen->SetTop(800);
        pen->SetBottom(200);
        pen->SetColor(0x00FF00);
        pen->SetBold(1);
        pen->smoothing = 0;
        pen->filling = 1;
    }
    XTrendWykresForm Form(int pen = 2)
    {
        return XTrendWykresForm(&trend, pen, &world.doc.Values(), world.host.runTime != 0);
    }
};
}   // namespace

TEST(XTrendWykresForm, OpensOnThePenAndGivesUpWithoutOne)
{
    PenPageWorld w;
    XTrendWykresForm form = w.Form();
    ASSERT_TRUE(form.Open());
    const TrendWykresSettings& s = form.Settings();
    EXPECT_EQ(s.point, 3);
    EXPECT_TRUE(s.bold && s.drawRanges && !s.rangesBound && !s.smoothing && s.filling);
    EXPECT_EQ(s.color, 0x00FF00u);
    EXPECT_EQ(form.PointName(), QStringLiteral("p3"));
    EXPECT_EQ(form.TopText(), QStringLiteral("80.0"));
    EXPECT_EQ(form.BottomText(), QStringLiteral("20.0"));
    EXPECT_TRUE(form.PointEnabled() && form.BindingEnabled() && form.RangeEditsEnabled());
    EXPECT_FALSE(form.RangeButtonsEnabled());

    for (int pen : {-1, 8}) {
        XTrendWykresForm none = w.Form(pen);
        EXPECT_FALSE(none.Open());
        none.Settings().point = 5;
        none.Apply();   // stores nothing anywhere
    }
    XTrendWykresForm noTrend(nullptr, 0, &w.world.doc.Values(), false);
    EXPECT_FALSE(noTrend.Open());
    noTrend.Apply();
    for (int i = 0; i < Tav_Trend::kPens; ++i)
        EXPECT_EQ(w.trend.GetPen(i)->GetPoint(), i == 2 ? 3 : -1);
}

// Binding the range starts both ends again from the series range (0 and 1000): bound, an end
// that names no point becomes -1; fixed, they show with the point's decimals.
TEST(XTrendWykresForm, ToggledBindingStartsFromTheSeriesRange)
{
    PenPageWorld w;
    XTrendWykresForm form = w.Form();
    ASSERT_TRUE(form.Open());
    form.SetRangesBound(true);
    EXPECT_EQ(form.Settings().top, -1);   // 1000 is no point of a 16-point project
    EXPECT_EQ(form.Settings().bottom, 0);
    EXPECT_EQ(form.TopText(), QString());
    EXPECT_EQ(form.BottomText(), QStringLiteral("p0"));
    EXPECT_TRUE(form.RangeButtonsEnabled());
    EXPECT_FALSE(form.RangeEditsEnabled());

    form.ChooseRange(true, 5);
    EXPECT_EQ(form.TopText(), QStringLiteral("p5"));
    form.ChooseRange(false, 9999);   // not in use
    EXPECT_EQ(form.Settings().bottom, -1);
    EXPECT_EQ(form.BottomText(), QString());

    form.SetRangesBound(false);
    EXPECT_EQ(form.TopText(), QStringLiteral("100.0"));
    EXPECT_EQ(form.BottomText(), QStringLiteral("0.0"));
}

// What the range edits show, OK reads back as the same stored value, whatever the point's format
// (a time or date point's range is a plain count; read by the time rule it would change).
TEST(XTrendWykresForm, RangeTextsReadBackUnchangedInEveryFormat)
{
    struct Case {
        int format;   // -1: no point
        int32_t top, bottom;
        const char* topText;
        const char* bottomText;
    };
    const Case cases[] = {
        {-1, 1000, 0, "100.0", "0.0"},
        {FORMAT_CALKOWITY, 1000, -20, "1000", "-20"},
        {FORMAT_1_MIEJSCE, 805, -5, "80.5", "-0.5"},
        {FORMAT_2_MIEJSCA, 7, 0, "0.07", "0.00"},
        {FORMAT_3_MIEJSCA, 123456, -1000, "123.456", "-1.000"},
        {FORMAT_CZAS, 3600, 0, "3600", "0"},
        {FORMAT_DATA, 86400, 10, "86400", "10"},
        {FORMAT_BRAK, 50, 1, "50", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        PenPageWorld w;
        TagTrend* pen = w.trend.GetPen(2);
        pen->SetPoint(c.format < 0 ? -1 : 4);
        if (c.format >= 0)
            w.world.doc.db.GetPoint(4)->format = int16_t(c.format);
        pen->SetTop(c.top);
        pen->SetBottom(c.bottom);
        XTrendWykresForm form = w.Form();
        ASSERT_TRUE(form.Open());
        EXPECT_EQ(form.TopText(), QString::fromUtf8(c.topText));
        EXPECT_EQ(form.BottomText(), QString::fromUtf8(c.bottomText));
        XTrendWykresForm::Field failed = XTrendWykresForm::FieldTop;
        EXPECT_EQ(form.TakeRanges(form.TopText(), form.BottomText(), failed), QString());
        EXPECT_EQ(failed, XTrendWykresForm::FieldNone);
        form.Apply();
        EXPECT_EQ(pen->GetTop(), c.top);
        EXPECT_EQ(pen->GetBottom(), c.bottom);
    }
}

// Typed ranges: decimals by the point's format (a comma too), atoi's leniency kept, and a number
// past 32 bits refused at the edit it is in rather than stored as another number.
TEST(XTrendWykresForm, TakesTypedRanges)
{
    // The edit fields' message, also for a number past 32 bits.
    const QString refused = QStringLiteral("Zły format wartości.\nWpisz liczbę.");
    struct Case {
        const char* top;
        const char* bottom;
        XTrendWykresForm::Field failed;
        int32_t topValue, bottomValue;
    };
    const Case cases[] = {
        {"150", "-10,25", XTrendWykresForm::FieldNone, 1500, -102},
        {"", "0", XTrendWykresForm::FieldTop, 800, 200},
        {"1", "abc", XTrendWykresForm::FieldBottom, 800, 200},
        {"99999999999", "0", XTrendWykresForm::FieldTop, 800, 200},
        {"1", "-214748364.9", XTrendWykresForm::FieldBottom, 800, 200},
        {"214748364.7", "-214748364.8", XTrendWykresForm::FieldNone, 2147483647, -2147483647 - 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.top);
        PenPageWorld w;
        XTrendWykresForm form = w.Form();
        ASSERT_TRUE(form.Open());
        XTrendWykresForm::Field failed = XTrendWykresForm::FieldNone;
        const QString message = form.TakeRanges(QString::fromUtf8(c.top), QString::fromUtf8(c.bottom), failed);
        EXPECT_EQ(failed, c.failed);
        EXPECT_EQ(message, c.failed == XTrendWykresForm::FieldNone ? QString() : refused);
        EXPECT_EQ(form.Settings().top, c.topValue);
        EXPECT_EQ(form.Settings().bottom, c.bottomValue);
    }

    // Bound ends are addresses: the edits (names) are not read.
    PenPageWorld w;
    XTrendWykresForm form = w.Form();
    ASSERT_TRUE(form.Open());
    form.SetRangesBound(true);
    XTrendWykresForm::Field failed = XTrendWykresForm::FieldTop;
    EXPECT_EQ(form.TakeRanges(QStringLiteral("p0"), QStringLiteral("zzz"), failed), QString());
    EXPECT_EQ(failed, XTrendWykresForm::FieldNone);
    EXPECT_EQ(form.Settings().top, -1);
    EXPECT_EQ(form.Settings().bottom, 0);
}

TEST(XTrendWykresForm, ChosenPointsAndWhatOkStores)
{
    PenPageWorld w;
    XTrendWykresForm form = w.Form();
    ASSERT_TRUE(form.Open());
    struct Case {
        Adres chosen;
        Adres point;
        const char* name;
    };
    for (const Case c : {Case{7, 7, "p7"}, Case{-1, -1, ""}, Case{2047, -1, ""}, Case{16, -1, ""}}) {
        form.ChoosePoint(c.chosen);
        EXPECT_EQ(form.Settings().point, c.point) << c.chosen;
        EXPECT_EQ(form.PointName(), QString::fromUtf8(c.name)) << c.chosen;
    }
    // No point: one decimal.
    EXPECT_EQ(form.Decimals(), 1);

    form.ChoosePoint(9);
    TrendWykresSettings& s = form.Settings();
    s.bold = false;
    s.drawRanges = false;
    s.rangesBound = true;
    s.top = 4;
    s.bottom = 6;
    s.color = 0xABCDEF;
    s.smoothing = true;
    s.filling = false;
    form.Apply();
    const TagTrend* pen = w.trend.GetPen(2);
    EXPECT_EQ(pen->GetPoint(), 9);
    EXPECT_EQ(pen->IsBold(), 0);
    EXPECT_EQ(pen->IsDrawRanges(), 0);
    EXPECT_EQ(pen->IsRangesBound(), 1);
    EXPECT_EQ(pen->GetTop(), 4);
    EXPECT_EQ(pen->GetBottom(), 6);
    EXPECT_EQ(pen->GetColor(), 0xABCDEFu);
    EXPECT_EQ(pen->smoothing, 1);
    EXPECT_EQ(pen->filling, 0);
}

// In run time the point and the binding stay; the fixed range values may still be typed.
TEST(XTrendWykresForm, RunTimeKeepsThePointAndTheBinding)
{
    PenPageWorld w(1);
    XTrendWykresForm form = w.Form();
    ASSERT_TRUE(form.Open());
    EXPECT_FALSE(form.PointEnabled());
    EXPECT_FALSE(form.BindingEnabled());
    EXPECT_FALSE(form.RangeButtonsEnabled());
    EXPECT_TRUE(form.RangeEditsEnabled());
    w.trend.GetPen(2)->SetRangesBound(1);
    ASSERT_TRUE(form.Open());
    EXPECT_FALSE(form.RangeButtonsEnabled());
    EXPECT_FALSE(form.RangeEditsEnabled());
}
