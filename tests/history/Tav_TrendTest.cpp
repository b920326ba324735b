/*
 * Packs trend records byte by byte, loads them into Tav_Trend through an Archive and compares what
 * Save writes with the bytes expected, first for one element and then for whole screens read by
 * TpObrazy. The drawing tests send a trend to a Dc on a QImage, which logs its calls as text; they
 * compare that log, the plot rectangle and single pixels with values worked out from the measured
 * size of a digit. The run time tests set the host's clock, tick and mode in TrendWorld, call
 * Update, and check which rectangles the trend asks to repaint. Draw comes before a plot rectangle
 * is read, because the layout expected there depends on the font and the options in force when
 * drawing.
 */
#include "ByteFixture.h"
#include "TrendRig.h"
#include "history/HistoryElements.h"
#include "history/Tav_Trend.h"
#include "platform/Dc.h"
#include "platform/LogFont.h"
#include "screens/CVitrel2View.h"
#include "screens/ElementFactory.h"
#include "screens/ScreenRecord.h"
#include "screens/TpObrazy.h"
#include <QBuffer>
#include <QImage>
#include <QRegularExpression>
#include <cmath>
#include <set>
#include <gtest/gtest.h>

using namespace trend_rig;

namespace {

// A font record with every byte of its own, so that a round trip that changed any shows.
QByteArray TrendFontBytes(int height, const char* face)
{
    ByteFixture f;
    f.i32(height).i32(7).i32(0).i32(0).i32(400).u8(1).u8(0).u8(0).u8(238).u8(3).u8(2).u8(1).u8(0x22);
    QByteArray name(face);
    // The face field has a fixed 32 bytes: "Arial" gets 27 zero bytes after it, and a longer name
    // would be cut. Without the padding every field after the font would shift.
    name.resize(32, '\0');
    return f.raw(name).bytes;
}

// The defaults give an undamaged record of the newest version, so a test names just the fields in
// which its record differs.
struct TrendRecParts {
    int32_t version = 6;
    // The version whose fields the record holds; -1: its own. A newer record that holds only the
    // fields of an older one is written with the defaults of a new element in the others: what an
    // old record is expected to read and write back as.
    int32_t fieldsOf = -1;
    int32_t startHour = 6;
    int32_t penCount = 8;
    // From pen version 1 on, a pen record ends in two more integers; version 0 stops after the
    // first eight.
    int32_t penVersion = 1;
    int32_t penRecords = -1;   // records that follow the count; -1: as many as it says
};

// A trend record after its type code, packed by hand.
QByteArray TrendRecBytes(const TrendRecParts& p)
{
    // The order of the calls is the record's layout. Moving, adding or widening one shifts all
    // that follows, and the byte comparisons in the tests then fail.
    ByteFixture f;
    f.i32(0xFFFF00).i32(0xCFCFCF).i32(0x7F7F00).i32(0x00CF00).i32(0x7F0000).i32(-1).line(QStringLiteral("Kocioł"));
    f.i32(10).i32(20).i32(410).i32(220);
    f.raw(TrendFontBytes(12, "Arial"));
    f.line(QStringLiteral("100.0")).line(QStringLiteral("0.0"));
    f.i32(1000).i32(0).i32(3).i32(1).i32(p.startHour).i32(1).i32(0).i32(1);   // series, period 3, fixed start
    f.i32(17).i32(29).i32(350).i32(190);                                      // plot
    f.i32(0).i32(p.version);
    // The version decides which fields are present, and held decides whether a present field gets
    // a test value or a default. With version 6 and fieldsOf 3, divisions and cursor colour are
    // written, but as 4 and black.
    const int32_t held = p.fieldsOf < 0 ? p.version : p.fieldsOf;
    if (p.version != 0) {
        if (held != 0) {
            f.raw(TrendFontBytes(-11, "Courier New")).raw(TrendFontBytes(9, "Tahoma"));
            f.i32(p.penCount);
            // penRecords can differ from the count just written, which is how a record with a
            // false count is made. A count of -1 with no penRecords writes no pens.
            for (int i = 0; i < (p.penRecords < 0 ? p.penCount : p.penRecords); ++i) {
                // Pens differ by index so that a mix-up shows: pen 7 has no point (-1), a range
                // from -70 to 1007 and the colour 0x0000FF + 7. Pens 0 and 1 alone have points.
                f.i32(p.penVersion).i32(i & 1).i32(0).i32(1).i32(0x0000FF + i).i32(i < 2 ? i : -1).i32(-10 * i).i32(1000 + i);
                // The two flags are opposite within a pen and alternate between pens. Pen 7 gets 1
                // and then 0; the second is the one read back as filling.
                if (p.penVersion > 0)
                    f.i32(i % 2).i32(1 - i % 2);
            }
        } else {
            // The title font of a new element, without its width and weight; eight black pens.
            const QByteArray spare = LogFont::Make(12, QStringLiteral("Arial"), LogFont::EASTEUROPE_CHARSET).ToBytes();
            f.raw(spare).raw(spare).i32(8);
            // A default pen in the record is black, has no point (-1) and a range of 0 to 1000.
            // Its last two flags are 1 and 0, the values a pen of version 0 is given on reading.
            for (int i = 0; i < 8; ++i)
                f.i32(1).i32(0).i32(0).i32(1).i32(0).i32(-1).i32(0).i32(1000).i32(1).i32(0);
        }
    }
    // Each later version appends its fields at the end, so these tests must stay in rising order.
    // The test values differ from the defaults, which lets a reader that skipped a field be
    // noticed.
    if (p.version > 1)
        f.i32(held > 1 ? 0 : 1);   // no period in the title; a new element has it
    if (p.version > 2)
        held > 2 ? f.i32(1).i32(1).i32(0).i32(1) : f.i32(0).i32(0).i32(0).i32(0);
    if (p.version > 3)
        held > 3 ? f.i32(7).i32(0x00FFFF) : f.i32(4).i32(0);   // a new element's cursor is black
    // The second spare comes first: 5 is read back by GetSpare2 and 4 by GetSpare1.
    if (p.version > 4)
        held > 4 ? f.i32(5).i32(4) : f.i32(1).i32(0);
    if (p.version > 5)
        f.i32(held > 5 ? 0 : 1);
    return f.bytes;
}

int LoadTrend(Tav_Trend& trend, const QByteArray& bytes, bool* atEnd = nullptr)
{
    // The bytes start after the type code, which Load does not expect. The callers check atEnd
    // because a load that stopped too early could still return 1.
    return ReadFrom(bytes, [&](Archive& ar) { return trend.Load(ar); }, atEnd);
}

QByteArray SaveTrend(Tav_Trend& trend)
{
    // Save does write the type code, two bytes that Load does not take. Output meant for LoadTrend
    // must therefore lose its first two bytes.
    return WriteWith([&](Archive& ar) { EXPECT_EQ(trend.Save(ar), 1); });
}

QByteArray TypeCode() { return ByteFixture().i16(8).bytes; }

// Texts drawn, with their place: "x,y:text".
QStringList TextsOf(const QStringList& log)
{
    QStringList texts;
    // The optional groups skip the option number and the rectangle of ExtTextOut, so both calls
    // give the same form: ExtTextOut(10,50,4,10,30,60,50,"p2") becomes 10,50:p2. A quotation mark
    // inside the text is kept, because the match runs to the last one before the closing bracket.
    static const QRegularExpression re(QStringLiteral("^(?:Ext)?TextOut\\((-?\\d+),(-?\\d+),(?:\\d+,)?(?:-?\\d+,-?\\d+,-?\\d+,-?\\d+,)?\"(.*)\"\\)$"));
    for (const QString& line : log) {
        const QRegularExpressionMatch m = re.match(line);
        if (m.hasMatch())
            texts << m.captured(1) + u',' + m.captured(2) + u':' + m.captured(3);
    }
    return texts;
}

CSize ZeroOf(const LogFont& font)
{
    // The size of a digit depends on the fonts of the machine, so the expected layouts are
    // computed from this measurement and not written as fixed pixels. The small image is needed
    // just to have something to measure on.
    QImage image(10, 10, QImage::Format_RGB32);
    Dc dc(&image);
    dc.SelectFont(font);
    return dc.GetTextExtent(QStringLiteral("0"));
}

QStringList DrawTrend(Tav_Trend& trend, QImage& image, bool printing = false)
{
    // The log is declared before the Dc, which is given its address, so that it outlives the Dc.
    QStringList log;
    Dc dc(&image, printing);
    dc.SetLog(&log);
    trend.Draw(&dc, CVitrel2View::HINT_PELNY);
    return log;
}

}   // namespace

// ---- the record ----

TEST(TrendRecord, EveryVersionReadsAndTheNewestWritesBackByteForByte)
{
    const QByteArray v6 = TrendRecBytes({});
    Tav_Trend trend;
    bool atEnd = false;
    ASSERT_EQ(LoadTrend(trend, v6, &atEnd), 1);
    EXPECT_TRUE(atEnd);
    EXPECT_EQ(trend.GetTitle(), QStringLiteral("Kocioł"));
    EXPECT_EQ(trend.GetRect(), CRect(10, 20, 410, 220));
    EXPECT_EQ(trend.GetPlotRect(), CRect(17, 29, 350, 190));
    EXPECT_EQ(trend.GetPeriod(), 3);
    EXPECT_EQ(trend.GetStartHour(), 6);
    EXPECT_EQ(trend.GetGridColor(), COLORREF(0x00CF00));
    EXPECT_EQ(trend.GetDivisions(), 7);
    EXPECT_EQ(trend.GetCursorColor(), COLORREF(0x00FFFF));
    EXPECT_EQ(trend.GetSpare2(), 5);
    EXPECT_EQ(trend.GetSpare1(), 4);
    EXPECT_EQ(trend.GetTitleOn(), 0);
    EXPECT_EQ(trend.GetPen(1)->GetPoint(), 1);
    EXPECT_EQ(trend.GetPen(7)->GetTop(), 1007);
    EXPECT_EQ(trend.GetPen(7)->filling, 0);
    // Each pen refers back to its trend, and loading must leave that link and the index intact. An
    // index past the last pen gives null.
    EXPECT_EQ(trend.GetPen(7)->GetOwner(), &trend);
    EXPECT_EQ(trend.GetPen(7)->GetIndex(), 7);
    EXPECT_EQ(trend.GetPen(8), nullptr);
    EXPECT_EQ(SaveTrend(trend), TypeCode() + v6);

    // Older versions lack the later fields: those keep the defaults; written, they come out new.
    struct Case {
        int version;
        int32_t periodInTitle, legendOn, divisions, spare2, titleOn;
    };
    // Each row shows where a field stops being a default. The record stores 0 for the period in
    // the title, so that column falls from 1 to 0 at version 2; divisions go from 4 to 7 at
    // version 4, and the second spare from 1 to 5 at version 5.
    for (const Case c : {Case{0, 1, 0, 4, 1, 1}, Case{1, 1, 0, 4, 1, 1}, Case{2, 0, 0, 4, 1, 1}, Case{3, 0, 1, 4, 1, 1},
                         Case{4, 0, 1, 7, 1, 1}, Case{5, 0, 1, 7, 5, 1}}) {
        SCOPED_TRACE(c.version);
        Tav_Trend old;
        ASSERT_EQ(LoadTrend(old, TrendRecBytes({.version = c.version}), &atEnd), 1);
        EXPECT_TRUE(atEnd);
        EXPECT_EQ(old.GetPeriodInTitle(), c.periodInTitle);
        int32_t legendOn = -1, cursorOn = -1, previewOn = -1;
        old.GetCursorOptions(legendOn, cursorOn, previewOn);
        EXPECT_EQ(legendOn, c.legendOn);
        EXPECT_EQ(old.GetDivisions(), c.divisions);
        EXPECT_EQ(old.GetSpare2(), c.spare2);
        EXPECT_EQ(old.GetTitleOn(), c.titleOn);
        // Version 0 has no pens: all eight keep the defaults.
        EXPECT_EQ(old.GetPen(1)->GetPoint(), c.version == 0 ? -1 : 1);
        // The upgraded record must be stable: loading what was just written, less its type code,
        // and saving it again may not change a byte.
        Tav_Trend again;
        const QByteArray written = SaveTrend(old);
        ASSERT_EQ(LoadTrend(again, written.mid(2), &atEnd), 1);
        EXPECT_TRUE(atEnd);
        EXPECT_EQ(SaveTrend(again), written);
    }
}

// A record older than version 4 has no cursor colour, one of version 0 no pens: they keep the
// defaults of the record (a black cursor, black pens), not the colours the editor gives a trend it
// places. A screen of such trends is written as it always was, and again the same.
TEST(TrendRecord, OldRecordsAreWrittenBackAsTheyAlwaysWere)
{
    ByteFixture head;
    // The closing 4 is the number of elements, one for each version from 0 to 3 added in the loop.
    // It must change with the loop's range.
    head.line(QStringLiteral("Vitrel2 plansza. QOR 2007")).line(QStringLiteral("Kotłownia")).i32(0x112233).i16(4);
    QByteArray screen = head.bytes;
    QByteArray expected = head.bytes;
    for (int version = 0; version <= 3; ++version) {
        SCOPED_TRACE(version);
        const QByteArray old = TrendRecBytes({.version = version});
        // The expected bytes are of version 6 but hold what the old version knew. For version 2
        // the title's period switch stays 0 as stored, while legend, divisions, cursor colour and
        // the rest take the defaults.
        const QByteArray written = TypeCode() + TrendRecBytes({.version = 6, .fieldsOf = version});
        Tav_Trend trend;
        ASSERT_EQ(LoadTrend(trend, old), 1);
        EXPECT_EQ(trend.GetCursorColor(), COLORREF(0));
        EXPECT_EQ(SaveTrend(trend), written);
        screen += TypeCode() + old;
        expected += written;
    }

    // The elements are registered before the screen is read, since the reader needs a way to make
    // a trend from type code 8.
    RegisterHistoryElements();
    TpObrazy screens;
    ASSERT_EQ(ReadFrom(screen, [&](Archive& ar) { return screens.ReadScreen(ar, 0, nullptr); }), 1);
    // The header is compared too, so the screen's own fields must pass through unchanged along
    // with the four upgraded trends.
    const QByteArray resaved = WriteWith([&](Archive& ar) { screens.WriteScreen(ar); });
    EXPECT_EQ(resaved, expected);
    TpObrazy again;
    ASSERT_EQ(ReadFrom(resaved, [&](Archive& ar) { return again.ReadScreen(ar, 0, nullptr); }), 1);
    EXPECT_EQ(WriteWith([&](Archive& ar) { again.WriteScreen(ar); }), resaved);
}

TEST(TrendRecord, PenRecordsOfVersionZeroAndMoreThanEightPens)
{
    bool atEnd = false;
    Tav_Trend trend;
    // The two surplus pen records have to be read past, not left in the stream: otherwise the
    // fields after the pens would be taken from pen data and the end would not be reached.
    ASSERT_EQ(LoadTrend(trend, TrendRecBytes({.penCount = 10}), &atEnd), 1);
    EXPECT_TRUE(atEnd);
    EXPECT_EQ(trend.GetPen(7)->GetTop(), 1007);
    // Eight pens are written back.
    EXPECT_EQ(SaveTrend(trend), TypeCode() + TrendRecBytes({}));

    Tav_Trend old;
    // Three short pen records cover pens 0 to 2. Their missing flags become smoothing 1 and
    // filling 0, and pens 3 to 7 stay as in a new trend.
    ASSERT_EQ(LoadTrend(old, TrendRecBytes({.penCount = 3, .penVersion = 0}), &atEnd), 1);
    EXPECT_TRUE(atEnd);
    EXPECT_EQ(old.GetPen(1)->smoothing, 1);
    EXPECT_EQ(old.GetPen(1)->filling, 0);
    EXPECT_EQ(old.GetPen(2)->GetTop(), 1002);
    EXPECT_EQ(old.GetPen(3)->GetTop(), 1000);   // not in the record
}

TEST(TrendRecord, AStartHourOutsideTheDayIsHeldOnReading)
{
    // Hours are held to 0 to 23 and the load still succeeds: 24 becomes 23, and -3 becomes 0.
    for (const auto [stored, held] : {std::pair{24, 23}, std::pair{-3, 0}, std::pair{1000000, 23}}) {
        Tav_Trend trend;
        ASSERT_EQ(LoadTrend(trend, TrendRecBytes({.startHour = stored})), 1);
        EXPECT_EQ(trend.GetStartHour(), held);
    }
}

TEST(TrendRecord, ACutOrDamagedRecordLeavesTheElementAsItWas)
{
    const QByteArray v6 = TrendRecBytes({});
    // The cuts fall among the colours at the start, in the first font after the version, and one
    // byte before the end. Even in the last case, with nearly everything read, no field may have
    // reached the element.
    for (qsizetype cut : {qsizetype(10), qsizetype(200), v6.size() - 1}) {
        SCOPED_TRACE(cut);
        Tav_Trend trend;
        EXPECT_EQ(LoadTrend(trend, v6.left(cut)), 0);
        EXPECT_EQ(trend.GetTitle(), QStringLiteral("Trend"));
        // The full record gives pen 0 the point 0, so -1 shows that the pens were not touched.
        EXPECT_EQ(trend.GetPen(0)->GetPoint(), -1);
    }
    Tav_Trend trend;
    EXPECT_EQ(LoadTrend(trend, TrendRecBytes({.penCount = -1})), 0);
    // The count promises far more pens than the eight that follow. penRecords keeps the fixture
    // itself from packing them all.
    EXPECT_EQ(LoadTrend(trend, TrendRecBytes({.penCount = 100000000, .penRecords = 8})), 0);

    // Inside a screen file the error goes on to the screen reader.
    QByteArray copy = v6.left(100);
    // QBuffer works on the array whose address it is given, so the cut bytes need a named variable
    // that outlives it.
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    Archive ar(&buffer, Archive::Load);
    // With this scope open, a cut record comes out of Load as a FileError, where the LoadTrend
    // calls above returned 0.
    ScreenRecord::ReadScope scope(ar);
    EXPECT_THROW(trend.Load(ar), FileError);
}

TEST(TrendRecord, ANewTrendHasTheDefaultsAndACopyItsOwnPens)
{
    Tav_Trend trend;
    EXPECT_EQ(trend.GetType(), 8);
    EXPECT_EQ(trend.GetTitle(), QStringLiteral("Trend"));
    EXPECT_EQ(trend.GetFont().Height(), 12);
    EXPECT_EQ(trend.GetFont().Width(), 6);
    EXPECT_EQ(trend.GetFont().Weight(), 200);
    EXPECT_EQ(trend.GetBackColor(), COLORREF(0x7F0000));
    EXPECT_EQ(trend.GetDivisions(), 4);
    EXPECT_EQ(trend.GetPen(3)->GetOwner(), &trend);

    trend.GetPen(2)->SetPoint(5);
    trend.SetPeriod(4);
    // A plain copy of the pens would leave them pointing at the first trend. The clone must take
    // over their settings and yet own them itself.
    const std::unique_ptr<Tav_Trend> copy = trend.Clone();
    EXPECT_EQ(copy->GetPeriod(), 4);
    EXPECT_EQ(copy->GetPen(2)->GetPoint(), 5);
    EXPECT_EQ(copy->GetPen(2)->GetOwner(), copy.get());
    EXPECT_EQ(copy->IsPreviewActive(), 0);

    // The same rule for the path through the base class, where an empty element is made first and
    // then filled.
    std::unique_ptr<Tav_Element> other(trend.NewInstance());
    other->CopyFrom(trend);
    // The owner is compared as a TrendOwner, because the address of that base can differ from the
    // address of the trend as a Tav_Element.
    EXPECT_EQ(static_cast<Tav_Trend*>(other.get())->GetPen(2)->GetOwner(), static_cast<TrendOwner*>(static_cast<Tav_Trend*>(other.get())));
}

namespace {
// WCAG contrast ratio of two COLORREF colours (0x00BBGGRR).
double Contrast(COLORREF a, COLORREF b)
{
    const auto luminance = [](COLORREF c) {
        const auto channel = [](unsigned v) {
            const double s = v / 255.0;
            // Turns a gamma-coded sRGB channel into linear light. Small values lie on a straight
            // piece, the others on the power curve.
            return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
        };
        // Red is in the low byte of a COLORREF and blue in the high one. Swapping them would give
        // blue the weight of red and spoil the ratio.
        return 0.2126 * channel(c & 0xFF) + 0.7152 * channel((c >> 8) & 0xFF) + 0.0722 * channel((c >> 16) & 0xFF);
    };
    const double la = luminance(a) + 0.05;
    const double lb = luminance(b) + 0.05;
    // The lighter colour is always divided by the darker, so the order of the arguments does not
    // matter and the result is at least 1. White on black gives 1.05 / 0.05 = 21; black on the
    // blue 0x7F0000 gives about 0.065 / 0.05 = 1.3.
    return la > lb ? la / lb : lb / la;
}
}   // namespace

// The editor's new trend draws its pens (line, range values, legend) and cursor on its background:
// each must read there (a contrast of 4.5 or more), and each pen has a colour of its own.
TEST(TrendRecord, ANewTrendsPensAndCursorReadOnItsBackground)
{
    // New gives the editor's colours, unlike the plain constructor used in the other tests, whose
    // cursor and pens keep the black defaults of the record.
    const std::unique_ptr<Tav_Trend> made = Tav_Trend::New();
    Tav_Trend& trend = *made;
    const COLORREF back = trend.GetBackColor();
    std::set<COLORREF> colours;
    for (int i = 0; i < Tav_Trend::kPens; ++i) {
        const COLORREF c = trend.GetPen(i)->GetColor();
        EXPECT_GE(Contrast(c, back), 4.5) << "pen " << i << " colour " << std::hex << c;
        colours.insert(c);
    }
    // The set drops repeated colours, so it reaches the number of pens just when no two are alike.
    EXPECT_EQ(colours.size(), size_t(Tav_Trend::kPens));
    EXPECT_GE(Contrast(trend.GetCursorColor(), back), 4.5);
    // A copy keeps them.
    const std::unique_ptr<Tav_Trend> copy = trend.Clone();
    for (int i = 0; i < Tav_Trend::kPens; ++i)
        EXPECT_EQ(copy->GetPen(i)->GetColor(), trend.GetPen(i)->GetColor());
}

TEST(TrendRecord, TheFactoryMakesTrendsAndAScreenFileWithATrendRoundTrips)
{
    RegisterHistoryElements();
    // The created element is gone at the end of this statement, so its pointer is compared with
    // null and not kept.
    ASSERT_NE(dynamic_cast<Tav_Trend*>(ElementFactory::Create(ELEM_TREND).get()), nullptr);

    // A screen file that the stand-in kept (a trend of the newest record and an old one) reads into
    // trends; written, it reads back to the same bytes again.
    QFile file(QStringLiteral(VITREL2_TEST_DIR "/fuzz/corpus/screen_file/trend-v4"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll().mid(1);   // the fuzz input's reader byte
    TpObrazy screens;
    ASSERT_EQ(ReadFrom(bytes, [&](Archive& ar) { return screens.ReadScreen(ar, 0, nullptr); }), 1);
    Tav_Trend* trend = nullptr;
    for (Tav_Element* e : screens.Elements())
        if (auto* t = dynamic_cast<Tav_Trend*>(e); t && !trend)
            trend = t;
    ASSERT_NE(trend, nullptr);
    EXPECT_EQ(trend->GetPen(0)->GetPoint(), 100);
    EXPECT_EQ(trend->GetPen(7)->GetColor(), COLORREF(262));
    EXPECT_EQ(trend->GetStartHour(), 7);
    const QByteArray written = WriteWith([&](Archive& ar) { screens.WriteScreen(ar); });
    // The first trend's record stands in the new file as it stood in the old one.
    const qsizetype at = bytes.indexOf(QByteArray::fromHex("0800" "00ffff00"));
    ASSERT_GT(at, 0);
    // The same offset serves both files because what comes before the first trend is written back
    // unchanged. The comparison covers a stretch and not the whole file, since an old record grows
    // when it is written as the newest version.
    EXPECT_EQ(written.mid(at, 600), bytes.mid(at, 600));
    TpObrazy again;
    ASSERT_EQ(ReadFrom(written, [&](Archive& ar) { return again.ReadScreen(ar, 0, nullptr); }), 1);
    EXPECT_EQ(again.Elements().Count(), screens.Elements().Count());
    EXPECT_EQ(WriteWith([&](Archive& ar) { again.WriteScreen(ar); }), written);
}

// ---- the frame ----

TEST(TrendFrame, LayoutOfTitleLegendAndPreview)
{
    TrendWorld w;
    w.host.runTime = 0;
    w.host.now = TrendAt(2024, 3, 5, 10, 0);
    const CSize zero = ZeroOf(Tav_Trend().GetFont());
    const int cx = zero.cx;
    const int cy = zero.cy;
    struct Case {
        int titleOn, legendOn, previewOn;
        CRect plot;
    };
    const CRect r(10, 20, 410, 320);
    // The right margin is five digits and 6 pixels, but at least 40: a digit 6 wide gives 36 and
    // so 40, one 7 wide gives 41.
    const int right = r.right - std::max(5 * cx + 6, 40);
    // The title adds a text row above the plot, the legend two more rows and 9 pixels. The preview
    // replaces the lower margin with two rows and 9 pixels, at least 38: rows of 13 give 35 and so
    // 38.
    const Case cases[] = {
        {1, 0, 0, CRect(r.left + cx + 3, r.top + cy + 6, right, r.bottom - cy - 6)},
        {0, 0, 0, CRect(r.left + cx + 3, r.top + 3, right, r.bottom - cy - 6)},
        {1, 1, 0, CRect(r.left + cx + 3, r.top + cy + 6 + 2 * cy + 9, right, r.bottom - cy - 6)},
        {1, 0, 1, CRect(r.left + cx + 3, r.top + cy + 6, right, r.bottom - std::max(2 * cy + 9, 38))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.titleOn << c.legendOn << c.previewOn);
        Tav_Trend trend;
        trend.SetRect(CRect(r.right, r.bottom, r.left, r.top));   // reversed: put in order
        trend.SetTitleOn(c.titleOn);
        trend.SetCursorOptions(c.legendOn, 0, c.previewOn);
        QImage image(500, 400, QImage::Format_RGB32);
        const QStringList log = DrawTrend(trend, image);
        EXPECT_EQ(trend.GetRect(), r);
        EXPECT_EQ(trend.GetPlotRect(), c.plot);
        // The title is placed at the middle of the rectangle, (10 + 410) / 2 = 210, and 3 pixels
        // below its top. The period stands before it by default.
        EXPECT_EQ(log.contains(QStringLiteral("TextOut(210,23,\"[60 sek.] - Trend\")")), c.titleOn == 1);
    }
}

TEST(TrendFrame, ASmallRectangleIsAllPlot)
{
    TrendWorld w;
    const CSize zero = ZeroOf(Tav_Trend().GetFont());
    Tav_Trend trend;
    const CRect r(0, 0, 5 * zero.cx + 108, 200);   // one pixel too narrow
    trend.SetRect(r);
    QImage image(300, 300, QImage::Format_RGB32);
    const QStringList log = DrawTrend(trend, image);
    // Below the least width no margins are taken off, and neither text nor lines are drawn.
    EXPECT_EQ(trend.GetPlotRect(), r);
    EXPECT_TRUE(TextsOf(log).isEmpty());
    EXPECT_TRUE(log.filter(QStringLiteral("LineTo")).isEmpty());
    // The background 0x7F0000 is dark blue, as COLORREF has blue in its high byte and QColor takes
    // red first.
    EXPECT_EQ(image.pixelColor(50, 50), QColor(0x00, 0x00, 0x7F));   // the background
}

TEST(TrendFrame, TimeAxisLabelsRunFromTheRightEdge)
{
    TrendWorld w;
    struct Case {
        int period, fixedStart, startHour;
        QStringList leftToRight;
    };
    // Without a fixed start the labels count back from 0 at the right edge. With one they are
    // hours of the day and wrap at 24: eight hours from 22 end at 30 - 24 = 6. Period 7 has no
    // labels.
    const Case cases[] = {
        {0, 1, 5, {"60", "50", "40", "30", "20", "10", "0"}},   // no fixed start in the minute modes
        {1, 0, 0, {"10", "9", "8", "7", "6", "5", "4", "3", "2", "1", "0"}},
        {3, 0, 0, {"8", "7", "6", "5", "4", "3", "2", "1", "0"}},
        {3, 1, 22, {"22", "23", "0", "1", "2", "3", "4", "5", "6"}},
        {5, 1, 6, {"6", "7", "8", "9", "10", "11", "12", "13", "14", "15", "16", "17", "18", "19", "20", "21", "22",
                   "23", "0", "1", "2", "3", "4", "5", "6"}},
        {7, 0, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.period);
        Tav_Trend trend;
        trend.SetRect(CRect(0, 0, 500, 300));
        // With the title off, the axis labels are the only texts, so the whole list can be
        // compared.
        trend.SetTitleOn(0);
        trend.SetPeriod(c.period);
        trend.SetFixedStart(c.fixedStart);
        trend.SetStartHour(c.startHour);
        QImage image(500, 300, QImage::Format_RGB32);
        const QStringList texts = TextsOf(DrawTrend(trend, image));
        const CRect plot = trend.GetPlotRect();
        QStringList labels;
        // The labels are drawn from right to left, so the list is turned round to match the order
        // in the table.
        for (int i = int(texts.size()) - 1; i >= 0; --i)
            labels << texts[i].section(u':', 1);
        EXPECT_EQ(labels, c.leftToRight);
        // Period 7 leaves the list empty, and first() and last() need at least one entry.
        if (!texts.isEmpty()) {
            EXPECT_EQ(texts.first(), QStringLiteral("%1,%2:%3").arg(plot.right).arg(plot.bottom + 3).arg(c.leftToRight.last()));
            EXPECT_EQ(texts.last(), QStringLiteral("%1,%2:%3").arg(plot.left).arg(plot.bottom + 3).arg(c.leftToRight.first()));
        }
        // Drawing does not merely ignore a fixed start in the minute modes, it clears the setting
        // in the trend.
        if (c.period <= 2)
            EXPECT_EQ(trend.GetFixedStart(), 0);
    }
}

TEST(TrendFrame, PreviewShowsTheWindowDatesAndTimes)
{
    TrendWorld w;
    w.host.now = TrendAt(2024, 3, 6, 4, 30);
    Tav_Trend trend;
    trend.SetRect(CRect(0, 0, 500, 300));
    trend.SetPeriod(4);
    trend.SetFixedStart(1);
    trend.SetCursorOptions(0, 0, 1);
    QImage image(500, 300, QImage::Format_RGB32);
    const QStringList texts = TextsOf(DrawTrend(trend, image));
    EXPECT_EQ(trend.GetFixedStart(), 0);
    // Period 4 is 16 hours: 04:30 on 6 March less 16 hours is 12:30 on the day before. The window
    // ends at the present time, since the fixed start set above does not survive the preview.
    EXPECT_EQ(trend.GetWindowStart(), TrendAt(2024, 3, 5, 12, 30));
    EXPECT_EQ(trend.GetStartDateText(), QStringLiteral("2024-03-05"));
    EXPECT_EQ(trend.GetEndDateText(), QStringLiteral("2024-03-06"));
    const QStringList shown = [&] {
        QStringList s;
        for (const QString& t : texts)
            s << t.section(u':', 1);
        return s;
    }();
    // The dates and times of both ends take the place of the axis labels; no other text is drawn.
    EXPECT_EQ(shown, (QStringList{"[16 godz.] - Trend", "2024-03-05", "12:30:00", "2024-03-06", "04:30:00"}));
}

TEST(TrendFrame, GridLinesAndTheFrame)
{
    TrendWorld w;
    Tav_Trend trend;
    trend.SetRect(CRect(0, 0, 500, 300));
    trend.SetPeriod(3);
    trend.SetDivisions(5);
    QImage image(500, 300, QImage::Format_RGB32);
    QStringList log = DrawTrend(trend, image);
    const CRect p = trend.GetPlotRect();
    const int frame = int(log.indexOf(QStringLiteral("MoveTo(0,0)")));
    ASSERT_GE(frame, 0);
    EXPECT_EQ(log.mid(frame, 5), (QStringList{"MoveTo(0,0)", "LineTo(0,300)", "LineTo(500,300)", "LineTo(500,0)", "LineTo(0,0)"}));
    // Lines are counted by their MoveTo calls. Five divisions need 4 lines between them and eight
    // hours need 7, because the edges belong to the plot outline.
    const QStringList moves = log.filter(QStringLiteral("MoveTo"));
    // Frame, plot outline, 4 value lines, 7 time lines.
    EXPECT_EQ(moves.size(), 1 + 1 + 4 + 7);
    EXPECT_TRUE(log.contains(QStringLiteral("MoveTo(%1,%2)").arg(p.left).arg(p.top + p.Height() * 2 / 5)));
    // Time lines are measured from the right edge, and the multiplication comes before the
    // division. Measuring from the left could round to another pixel.
    EXPECT_TRUE(log.contains(QStringLiteral("MoveTo(%1,%2)").arg(p.right - p.Width() * 3 / 8).arg(p.top)));
    EXPECT_EQ(image.pixelColor(p.left, p.top + 20), QColor(0xCF, 0xCF, 0xCF));

    trend.SetGridOn(0);
    trend.SetFrameOn(0);
    log = DrawTrend(trend, image);
    // The one MoveTo left is that of the plot outline, which neither switch turns off.
    EXPECT_EQ(log.filter(QStringLiteral("MoveTo")).size(), 1);
}

TEST(TrendFrame, LegendNamesAndValues)
{
    TrendWorld w;
    w.host.runTime = 0;
    w.Record(1)->SetLabel(QStringLiteral("Temp. kotła"));
    w.doc.db.GetValues()[1] = 653;
    w.doc.db.GetValues()[2] = 7;
    Tav_Trend trend;
    trend.SetRect(CRect(0, 0, 800, 400));
    trend.SetCursorOptions(1, 0, 0);
    trend.GetPen(0)->SetPoint(1);
    trend.GetPen(0)->SetColor(0x00FF00);
    trend.GetPen(5)->SetPoint(2);
    QImage image(800, 400, QImage::Format_RGB32);
    const QStringList log = DrawTrend(trend, image);
    const CRect p = trend.GetPlotRect();
    const int cy = ZeroOf(trend.GetFont()).cy;
    // The legend has two rows of four pens, and each pen has an eighth of the width for its name
    // and an eighth for its value. Pen 5 is therefore in the second row and second column.
    const int w8 = p.Width() / 8;
    // The y of a legend text is the bottom of its row, and the text's rectangle reaches up from
    // there by the row height.
    const int y0 = p.top - 3 - cy - 3;
    const int y5 = p.top - 3;
    // A column starts at a quarter of the width, which is not always twice an eighth: a width of
    // 741 gives 185, but 2 * 92 = 184.
    const int x5 = p.left + p.Width() / 4;
    EXPECT_TRUE(log.contains(QStringLiteral("ExtTextOut(%1,%2,4,%1,%3,%4,%2,\"Temp. kotła\")").arg(p.left).arg(y0).arg(y0 - cy).arg(p.left + w8)))
        << log.join('\n').toStdString();
    // The stored value is a whole number, and the record's decimals are put in for display: 653 is
    // shown as 65.3.
    EXPECT_TRUE(log.contains(QStringLiteral("ExtTextOut(%1,%2,4,%1,%3,%4,%2,\" = 65.3\")").arg(p.left + w8).arg(y0).arg(y0 - cy).arg(p.left + 2 * w8)));
    // A record without a label is named by its number.
    EXPECT_TRUE(log.contains(QStringLiteral("ExtTextOut(%1,%2,4,%1,%3,%4,%2,\"p2\")").arg(x5).arg(y5).arg(y5 - cy).arg(x5 + w8)));
}

// ---- run time ----

TEST(TrendRunTime, TheLiveTrendFollowsTheArchiveOnAControlledClock)
{
    TrendWorld w;
    w.host.now = TrendAt(2024, 3, 5, 10, 0);
    Tav_Rekord* record = w.Record(1);
    ArchBlok block{};
    // The block has 6 leading values and then rings of kArchRing values each. Two rings stand
    // before this one, hence the offset.
    for (int i = 0; i < kArchRing; ++i)
        block[size_t(6 + 2 * kArchRing + i)] = 250;   // minute ring: a level line at a quarter
    record->ImportBuffers(block);

    Tav_Trend trend;
    trend.SetRect(CRect(0, 0, 800, 400));
    // Period 2 takes its line from the minute ring; the other rings of the block stay zero.
    trend.SetPeriod(2);
    trend.GetPen(0)->SetPoint(1);
    trend.GetPen(0)->SetColor(0x0000FF);
    QImage image(800, 400, QImage::Format_RGB32);

    // Editor: no pens.
    w.host.runTime = 0;
    DrawTrend(trend, image);
    const CRect p = trend.GetPlotRect();
    // Values from 0 to 1000 spread over the plot height less 2, counted up from the bottom. In a
    // plot 302 high, 250 lies 300 * 250 / 1000 = 75 pixels above the bottom edge.
    const int quarterY = p.bottom - ((p.Height() - 2) * 250) / 1000;
    EXPECT_NE(image.pixelColor(p.CenterPoint().x, quarterY), QColor(Qt::red));

    // Run time: drawn at the quarter.
    w.host.runTime = 1;
    w.host.tick = 1;
    w.host.requests.clear();
    trend.Update(nullptr, CVitrel2View::HINT_ODSWIEZ);
    const int centre = p.left + p.Width() / 2;
    const CRect r = trend.GetRect();
    // The strip under the plot is repainted in two parts, leaving out a piece around the centre
    // and the last 36 pixels. With a centre of 400 and a strip 40 high, the gap runs from 313 to
    // 458.
    EXPECT_EQ(w.host.requests,
              (std::vector<TestElementHost::Request>{
                  TestElementHost::Paint(CRect(r.left, r.top, r.right, p.bottom), false),
                  TestElementHost::Paint(CRect(r.left, p.bottom, centre - 87, r.bottom), false),
                  TestElementHost::Paint(CRect(centre + 18 + (r.bottom - p.bottom), p.bottom, r.right - 36, r.bottom), false)}));
    DrawTrend(trend, image);
    EXPECT_EQ(image.pixelColor(p.CenterPoint().x, quarterY), QColor(Qt::red));
    // The pen draws a line at the value; the area above it must keep another colour.
    EXPECT_NE(image.pixelColor(p.CenterPoint().x, quarterY - 20), QColor(Qt::red));

    // Nothing new: no repaint; a new value on another tick waits for tick 1.
    w.host.requests.clear();
    trend.Update(nullptr, CVitrel2View::HINT_ODSWIEZ);
    EXPECT_TRUE(w.host.requests.empty());
    for (int i = 0; i < kArchRing; ++i)
        block[size_t(6 + 2 * kArchRing + i)] = 750;
    record->ImportBuffers(block);
    w.host.tick = 2;
    trend.Update(nullptr, CVitrel2View::HINT_ODSWIEZ);
    EXPECT_TRUE(w.host.requests.empty());
    // The full hint does not wait for the tick: it asks for the whole rectangle in one piece, and
    // the next draw shows the new values.
    trend.Update(nullptr, CVitrel2View::HINT_PELNY);
    EXPECT_EQ(w.host.requests, (std::vector<TestElementHost::Request>{TestElementHost::Paint(r, false)}));
    DrawTrend(trend, image);
    const int threeQuarterY = p.bottom - ((p.Height() - 2) * 750) / 1000;
    EXPECT_EQ(image.pixelColor(p.CenterPoint().x, threeQuarterY), QColor(Qt::red));
}

TEST(TrendRunTime, FindPointAddsOneHit)
{
    TrendWorld w;
    Tav_Trend trend;
    trend.SetRect(CRect(30, 40, 300, 200));
    trend.GetPen(2)->SetPoint(9);
    trend.GetPen(5)->SetPoint(9);
    ElementList hits;
    // Pens 2 and 5 share point 9, yet the trend is added once. Point 4 belongs to no pen and adds
    // nothing.
    trend.FindPoint(hits, 9, 3);
    EXPECT_EQ(hits.Count(), 1);
    trend.FindPoint(hits, 4, 3);
    EXPECT_EQ(hits.Count(), 1);
}

TEST(TrendPrint, PlotAndPensAreScaledOntoThePage)
{
    TrendWorld w;
    w.host.runTime = 0;
    w.host.printScale = 2.0;
    w.host.marginX = 10;
    w.host.marginY = 20;
    Tav_Rekord* record = w.Record(1);
    TrendWorld::FillBuffers(*record, 100);
    Tav_Trend trend;
    trend.SetRect(CRect(0, 0, 300, 200));
    trend.SetPeriod(2);
    trend.GetPen(0)->SetPoint(1);
    trend.GetPen(0)->SetBold(1);
    // Run time is on just for the Update with the print hint. The draw that follows happens in
    // editor mode and is still expected to select the pen.
    w.host.runTime = 1;
    trend.Update(nullptr, CVitrel2View::HINT_DRUK);
    w.host.runTime = 0;
    QImage image(800, 600, QImage::Format_RGB32);
    const QStringList log = DrawTrend(trend, image, true);
    LogFont font = trend.GetFont();
    // The font is doubled with the page, from 12 by 6 to 24 by 12, and the digit is measured again
    // at that size because its width need not double exactly.
    font.SetHeight(24);
    font.SetWidth(12);
    const CSize zero = ZeroOf(font);
    // The fixed distances double as well: 6 is 2 * 3, 12 is 2 * 6, 588 is 2 * (300 - 6) and 388 is
    // 2 * (200 - 6), all moved by the page margins 10 and 20. Two text rows are kept below the
    // plot, where the screen layout without preview keeps one.
    EXPECT_EQ(trend.GetPlotRect(), CRect(10 + 6 + zero.cx, 20 + 12 + zero.cy, 10 + 588 - 5 * zero.cx, 20 + 388 - 2 * zero.cy));
    // Line widths follow the scale too, or they would look thin on paper: the bold pen is 4 wide
    // and the grey lines are 2.
    EXPECT_TRUE(log.contains("SelectPen(" + DcPen::Solid(4, trend.GetPen(0)->GetColor()).Describe() + ")"));
    EXPECT_TRUE(log.contains("SelectPen(" + DcPen::Solid(2, 0xCFCFCF).Describe() + ")"));
    EXPECT_TRUE(log.contains(QStringLiteral("MoveTo(10,20)")));   // the frame's corner
}
