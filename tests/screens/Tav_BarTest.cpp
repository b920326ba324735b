/*
 * Checks the bar element from its stored bytes to its pixels. Helpers pack records by hand, set up
 * a project with a host, and turn one paint into a list of drawing calls. The refresh tests put
 * values into the project, call Update, which reads them through the host, and compare the repaint
 * requests collected since the last TakeRequests. Because Update remembers the last values and the
 * blink phase, the steps inside a test build on one another and cannot be reordered. Drawing is
 * checked separately, as a call log or on an image.
 */
#include "ElementTestSupport.h"
#include "ByteFixture.h"
#include "TestElementHost.h"
#include "Tav_AnimTestProject.h"
#include "core/TagFind.h"
#include "platform/Archive.h"
#include "platform/Dc.h"
#include "screens/CVitrel2View.h"
#include "screens/ElementFactory.h"
#include "screens/ScreenFile.h"
#include "screens/Tav_Anim.h"
#include "screens/Tav_Bar.h"
#include "screens/Tav_Linia.h"
#include <QBuffer>
#include <QImage>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

using Req = TestElementHost::Request;

// Appends one condition in the 32-bit layout. The byte after op1 is the second operator and the
// value after value1 belongs to it; both are zero here, so one comparison decides. The blink byte
// stands last before the text line, which is left empty.
ByteFixture& BrAnimRecord(ByteFixture& b, int32_t point, int op1, int32_t value1, COLORREF colour, int blink)
{
    b.i32(point).u8(op1).u8(0).i32(value1).i32(0).i32(colour).u8(0).i32(1).i32(0).u8(blink);
    return b.rawLine("");
}

// The newest record after the type code, with the two trailing words when a point is given.
QByteArray BrNewestRecord(Adres widthPoint, Adres heightPoint, int32_t trailingReserved = 0)
{
    // Field order matters beyond this helper: the damaged-record test computes the position of the
    // condition count from it. The rectangle is 10,20,110,70, and the count of 1 is followed by
    // one condition.
    ByteFixture b;
    b.i32(10).i32(20).i32(110).i32(70).u8(7).i32(0x00FF00).u8(1).i32(widthPoint).i32(heightPoint);
    b.i32(Tav_Bar::RAMKA_WKLESLA).i32(1234).i16(1);
    BrAnimRecord(b, AnimTestProject::kStan, POR_ROWNY, 1, 0x0000FF, 0);
    // The background colour and the reserved word are in the record when at least one point is
    // set. With both at -1 the record ends after the condition, and the reader must not look for
    // them.
    if (widthPoint >= 0 || heightPoint >= 0)
        b.i32(0x804020).i32(trailingReserved);
    return b.bytes;
}

// A bar (0,0)-(100,20) of the width point poziom, or of the height point (0,0)-(20,100).
std::unique_ptr<Tav_Bar> BrWidthBar()
{
    // The rectangle is 100 wide, so without a frame a value of 500 puts the bar's right edge at 50
    // and ten thousandths are worth one pixel.
    auto bar = std::make_unique<Tav_Bar>();
    bar->SetRect(CRect(0, 0, 100, 20));
    bar->SetWidthPoint(AnimTestProject::kPoziom);
    return bar;
}

// The upright counterpart: 100 high, and the bar grows from the bottom, so a value of 250 puts its
// top at 75.
std::unique_ptr<Tav_Bar> BrHeightBar()
{
    auto bar = std::make_unique<Tav_Bar>();
    bar->SetRect(CRect(0, 0, 20, 100));
    bar->SetHeightPoint(AnimTestProject::kPoziom);
    return bar;
}

// The project, the host in run time, and a recording context for what a paint draws.
struct BrRun {
    // Declared before the host, which keeps a pointer to it, so the project is destroyed after the
    // host.
    AnimTestProject project;
    TestElementHost host;
    BrRun(int runTime = 1)
    {
        host.project = &project;
        host.runTime = runTime;
        // Tick 2 lies in the shown half of the blink period, so a test that doesn't set a tick
        // itself isn't disturbed by blinking.
        host.tick = 2;
    }
    void Value(int32_t v) { project.Set(AnimTestProject::kPoziom, v); }
};

// The context has no image behind it and just records its calls, so an empty list means that Draw
// put out nothing. Draw isn't a mere query: it uses up a pending skip, and a second call can give
// another result.
QStringList BrDrawLog(Tav_Bar& bar, int hint)
{
    QStringList log;
    Dc recorder;
    recorder.SetLog(&log);
    bar.Draw(&recorder, hint);
    return log;
}

// Converts to COLORREF, which keeps red in the low byte: 0x0000FF is red here, while a QRgb of the
// same number would be blue.
COLORREF BrPixel(const QImage& image, int x, int y)
{
    const QRgb p = image.pixel(x, y);
    return RGB(qRed(p), qGreen(p), qBlue(p));
}

}   // namespace

// --- the record ---

TEST(Tav_Bar, NewestRecordRoundTripsWithTheBackgroundOnlyWhenAPointIsSet)
{
    // Covers no point, each point alone and both together, since this decides whether the two
    // trailing words are there. A point of -1 means none; 4 and 5 are plain numbers, as no project
    // is involved.
    const struct {
        Adres width, height;
    } cases[] = {{-1, -1}, {AnimTestProject::kPoziom, -1}, {-1, AnimTestProject::kPunkt1}, {4, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "," << c.height);
        // Versions 1 and 4 share this layout, so the same bytes must load under both.
        for (int32_t version : {1, 4}) {
            Tav_Bar bar;
            bool atEnd = false;
            ASSERT_EQ(ElementTest::Load(bar, BrNewestRecord(c.width, c.height), version, &atEnd), 1);
            EXPECT_TRUE(atEnd);
            EXPECT_EQ(bar.GetRect(), CRect(10, 20, 110, 70));
            EXPECT_EQ(bar.GetReservedByte(), 7);
            EXPECT_EQ(bar.GetFillColour(), 0x00FF00u);
            EXPECT_EQ(bar.GetBlink(), 1);
            EXPECT_EQ(bar.GetWidthPoint(), c.width);
            EXPECT_EQ(bar.GetHeightPoint(), c.height);
            EXPECT_EQ(bar.GetFrameStyle(), Tav_Bar::RAMKA_WKLESLA);
            EXPECT_EQ(bar.GetReservedWord(), 1234);
            // Without a point the record carries no background, and the element keeps its default
            // 0xC0C0C0.
            EXPECT_EQ(bar.GetBackColour(), c.width >= 0 || c.height >= 0 ? 0x804020u : 0xC0C0C0u);
            ASSERT_EQ(bar.GetAnimations()->Count(), 1);
            // Save puts the type code 5 in front, while Load is given the bytes after it; that is
            // why the code is added to the expected side.
            EXPECT_EQ(ElementTest::Save(bar), ByteFixture().i16(5).bytes + BrNewestRecord(c.width, c.height));
        }
    }
}

TEST(Tav_Bar, ReadingPutsTheRectangleInOrderAndDropsTheTrailingReservedWord)
{
    // The reserved word is 99 here so that dropping it can be seen: the record saved below has 0
    // in its place.
    QByteArray bytes = BrNewestRecord(AnimTestProject::kPoziom, -1, 99);
    // Left and right swapped, top and bottom swapped.
    const QByteArray reversed = ByteFixture().i32(110).i32(70).i32(10).i32(20).bytes;
    // Overwrites the first 16 bytes, the four corners, and leaves the record's length as it was.
    // The corners 110,70,10,20 must come back as 10,20,110,70 in both the rectangle and the
    // tracking rectangle.
    bytes.replace(0, reversed.size(), reversed);
    Tav_Bar bar;
    ASSERT_EQ(ElementTest::Load(bar, bytes, 4), 1);
    EXPECT_EQ(bar.GetRect(), CRect(10, 20, 110, 70));
    EXPECT_EQ(bar.GetTrackRect(), CRect(10, 20, 110, 70));
    EXPECT_EQ(ElementTest::Save(bar), ByteFixture().i16(5).bytes + BrNewestRecord(AnimTestProject::kPoziom, -1, 0));
}

// Version 0 stores corners, points and condition values in 16 bits and colours as palette indices.
// Top 30 and bottom -2 arrive swapped and are put in order; index 9 becomes 0xFF0000 and index 10
// becomes 0x00FF00. The layout has no frame style or reserved word, so these get RAMKA_BRAK and
// -1.
TEST(Tav_Bar, OldestRecordHasShortFieldsAPaletteFillAndNoFrame)
{
    ByteFixture b;
    b.i16(-4).i16(30).i16(60).i16(-2).u8(1).u8(9).u8(0).i16(-1).i16(AnimTestProject::kPoziom).i16(1);
    b.i16(AnimTestProject::kStan).u8(POR_WIEKSZY).u8(0).i16(2).i16(0).u8(10).u8(1).rawLine("");
    b.i32(0xABCDEF).i32(0);
    Tav_Bar bar;
    bool atEnd = false;
    ASSERT_EQ(ElementTest::Load(bar, b.bytes, 0, &atEnd), 1);
    EXPECT_TRUE(atEnd);
    EXPECT_EQ(bar.GetRect(), CRect(-4, -2, 60, 30));
    EXPECT_EQ(bar.GetFillColour(), 0xFF0000u);
    EXPECT_EQ(bar.GetWidthPoint(), -1);
    EXPECT_EQ(bar.GetHeightPoint(), AnimTestProject::kPoziom);
    EXPECT_EQ(bar.GetFrameStyle(), Tav_Bar::RAMKA_BRAK);
    EXPECT_EQ(bar.GetReservedWord(), -1);
    EXPECT_EQ(bar.GetBackColour(), 0xABCDEFu);
    ASSERT_EQ(bar.GetAnimations()->Count(), 1);
    EXPECT_EQ(static_cast<Tav_Anim*>(bar.GetAnimations()->Head())->GetColour(), 0x00FF00u);

    // Saving doesn't keep the old layout: the numbers are widened to 32 bits, the palette indices
    // are written as full colours, and the missing frame style and reserved word appear as 0 and
    // -1.
    ByteFixture newest;
    newest.i16(5).i32(-4).i32(-2).i32(60).i32(30).u8(1).i32(0xFF0000).u8(0).i32(-1).i32(AnimTestProject::kPoziom);
    newest.i32(0).i32(-1).i16(1);
    newest.i32(AnimTestProject::kStan).u8(POR_WIEKSZY).u8(0).i32(2).i32(0).i32(0x00FF00).u8(0).i32(1).i32(0).u8(1);
    newest.rawLine("").i32(0xABCDEF).i32(0);
    EXPECT_EQ(ElementTest::Save(bar), newest.bytes);
}

// The count's bytes are FF FF, which is -1 as a signed word. Such a count is taken as no
// conditions and not as damage, and no list is made. Both points are -1, so the record rightly
// ends straight after the count.
TEST(Tav_Bar, ACountAbove32767ReadsNoConditions)
{
    ByteFixture b;
    b.i32(0).i32(0).i32(5).i32(5).u8(1).i32(0).u8(0).i32(-1).i32(-1).i32(0).i32(-1).i16(int16_t(0xFFFF));
    Tav_Bar bar;
    bool atEnd = false;
    ASSERT_EQ(ElementTest::Load(bar, b.bytes, 4, &atEnd), 1);
    EXPECT_TRUE(atEnd);
    EXPECT_EQ(bar.GetAnimations(), nullptr);
}

TEST(Tav_Bar, AShortOrDamagedRecordThrowsAndLeavesTheElementAsItWas)
{
    const QByteArray whole = BrNewestRecord(AnimTestProject::kPoziom, -1);
    std::vector<QByteArray> damaged;
    // Takes each prefix, from no bytes at all up to one byte short of the whole record, so the
    // data runs out once inside or before each field.
    for (int size = 0; size < whole.size(); ++size)
        damaged.push_back(whole.left(size));
    // Two conditions announced, one there.
    QByteArray tooMany = BrNewestRecord(-1, -1);
    // The offset is 16 bytes of rectangle, 1 reserved byte, 4 of fill, 1 of blink and 16 for the
    // points, frame style and reserved word: 38, the low byte of the count. Both points are -1, so
    // no trailing bytes can be mistaken for the second condition.
    tooMany[4 * 4 + 1 + 4 + 1 + 4 * 4] = 2;
    damaged.push_back(tooMany);
    for (const QByteArray& bytes : damaged) {
        SCOPED_TRACE(bytes.size());
        Tav_Bar bar;
        bar.SetRect(CRect(1, 2, 3, 4));
        bar.SetFillColour(0x123456);
        // Saved bytes stand for the element's stored state. They must be equal after the
        // exception, so Load may not hand over a field until the whole record has been read.
        const QByteArray before = ElementTest::Save(bar);
        EXPECT_THROW(ElementTest::Load(bar, bytes, 4), FileError);
        EXPECT_EQ(ElementTest::Save(bar), before);
    }
}

// The device is open for reading alone, so writing fails. Save reports this by returning 0 and not
// by an exception.
TEST(Tav_Bar, SaveAnswersZeroWhenTheArchiveFails)
{
    Tav_Bar bar;
    QByteArray bytes;
    QBuffer readOnly(&bytes);
    readOnly.open(QIODevice::ReadOnly);
    Archive ar(&readOnly, Archive::Store);
    EXPECT_EQ(bar.Save(ar), 0);
}

// --- the bar from the points ---

TEST(Tav_Bar, ValuesAreThousandthsOfTheInnerAreaLimitedToEmptyAndFull)
{
    // With a frame the inner width is 96, and the share is cut to whole pixels and added to the
    // left edge 2: 250 gives 24 and so 26, while 999 gives 95.9, cut to 95 and so 97. Values below
    // 0 or above 1000 stop at the ends, and a missing value counts as empty.
    const struct {
        int32_t value;
        int32_t right;   // of (0,0)-(100,20), framed: inner 2..98
    } cases[] = {
        {BRAK_WARTOSCI, 2}, {-1, 2}, {0, 2}, {1, 2}, {250, 26}, {500, 50}, {999, 97}, {1000, 98}, {4000, 98},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        BrRun run(0);
        auto bar = BrWidthBar();
        bar->SetFrameStyle(Tav_Bar::RAMKA_PROSTA);
        run.Value(c.value);
        bar->Update(nullptr, CVitrel2View::HINT_ODSWIEZ);
        EXPECT_EQ(bar->GetBarRect(), CRect(2, 2, c.right, 18));

        auto upright = BrHeightBar();
        upright->Update(nullptr, CVitrel2View::HINT_ODSWIEZ);
        // Unframed (0,0)-(20,100): the top comes down from 100 by the same share.
        EXPECT_EQ(upright->GetBarRect(), CRect(0, 100 - std::clamp(c.value, 0, 1000) / 10, 20, 100));
    }
}

// The strip runs from the smaller to the larger of the old and new edges, plus one pixel to the
// right and below. Going from 300 to 420 moves the edge from 30 to 42 and asks for 30 to 43. A
// value of 104 still gives edge 10, so the rectangle is validated instead of repainted.
TEST(Tav_Bar, AMovingEdgeRepaintsOnlyTheStripItCrossed)
{
    BrRun run;
    auto bar = BrWidthBar();
    const CRect whole(0, 0, 100, 20);
    const struct {
        const char* what;
        int32_t value;
        std::vector<Req> requests;
    } steps[] = {
        // Without a last value the strip runs from the inner right edge.
        {"first refresh", 300, {TestElementHost::Paint(CRect(30, 0, 101, 21), false)}},
        {"grows", 420, {TestElementHost::Paint(CRect(30, 0, 43, 21), false)}},
        {"shrinks", 100, {TestElementHost::Paint(CRect(10, 0, 43, 21), false)}},
        {"unchanged", 100, {TestElementHost::Skip(whole)}},
        {"the same share of the width", 104, {TestElementHost::Skip(whole)}},
        {"lost communication", BRAK_WARTOSCI, {TestElementHost::Paint(CRect(0, 0, 11, 21), false)}},
    };
    // One bar goes through all the steps, and each step's strip starts where the previous one left
    // the edge.
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        run.Value(s.value);
        bar->Update(nullptr, CVitrel2View::HINT_ODSWIEZ);
        EXPECT_EQ(run.host.TakeRequests(), s.requests);
    }
}

TEST(Tav_Bar, AnUnchangedBarSkipsOnePeriodicPaint)
{
    BrRun run;
    auto bar = BrWidthBar();
    run.Value(500);
    bar->Update(nullptr, CVitrel2View::HINT_ODSWIEZ);
    EXPECT_FALSE(BrDrawLog(*bar, CVitrel2View::HINT_ODSWIEZ).isEmpty());
    // A refresh that finds the same value marks the bar as not needing a redraw. That mark holds
    // for one periodic paint and is used up by it, so the paint after that draws again.
    bar->Update(nullptr, CVitrel2View::HINT_ODSWIEZ);
    EXPECT_FALSE(bar->NeedsRedraw());
    EXPECT_TRUE(BrDrawLog(*bar, CVitrel2View::HINT_ODSWIEZ).isEmpty());
    EXPECT_FALSE(BrDrawLog(*bar, CVitrel2View::HINT_ODSWIEZ).isEmpty());   // only the one
    // Sets the skip once more, to show that a complete paint ignores it.
    bar->Update(nullptr, CVitrel2View::HINT_ODSWIEZ);
    EXPECT_FALSE(BrDrawLog(*bar, CVitrel2View::HINT_PELNY).isEmpty());   // a complete paint draws it
}

TEST(Tav_Bar, HeightStripsAndBothEdgesMoving)
{
    BrRun run;
    auto bar = BrHeightBar();
    // At 250 the top edge is at 75. There is no last value yet, so the strip starts at the inner
    // top, 0, and ends at 76 with the extra pixel. The move to 300 then lifts the edge to 70 and
    // asks for 70 to 76.
    run.Value(250);
    bar->Update(nullptr, CVitrel2View::HINT_ODSWIEZ);
    EXPECT_EQ(run.host.TakeRequests(), (std::vector<Req>{TestElementHost::Paint(CRect(0, 0, 21, 76), false)}));
    run.Value(300);
    bar->Update(nullptr, CVitrel2View::HINT_ODSWIEZ);
    EXPECT_EQ(run.host.TakeRequests(), (std::vector<Req>{TestElementHost::Paint(CRect(0, 70, 21, 76), false)}));

    bar->SetWidthPoint(AnimTestProject::kPunkt1);
    run.project.Set(AnimTestProject::kPunkt1, 500);
    bar->Update(nullptr, CVitrel2View::HINT_ODSWIEZ);
    // Throws away the requests of the first refresh with two points, so that what follows shows
    // just the later change.
    run.host.TakeRequests();
    run.project.Set(AnimTestProject::kPunkt1, 600);
    run.Value(100);
    bar->Update(nullptr, CVitrel2View::HINT_ODSWIEZ);
    // When both edges move, the changed area is no single strip, so the whole rectangle is asked
    // for, without the extra pixel. The bar is then 60 percent of 20 wide, 12, and 10 percent of
    // 100 high, with its top at 90.
    EXPECT_EQ(run.host.TakeRequests(), (std::vector<Req>{TestElementHost::Paint(CRect(0, 0, 20, 100), false)}));
    EXPECT_EQ(bar->GetBarRect(), CRect(0, 90, 12, 100));
}

TEST(Tav_Bar, InTheEditorItShowsTheValuesAndIsAlwaysDrawn)
{
    BrRun run(0);
    auto bar = BrWidthBar();
    // This condition is true at all times and would both hide the bar and make it blink. In the
    // editor neither takes effect, even at ticks 5 and 6, but its colour does reach the fill.
    ElementTest::AddCondition(*bar, ElementTest::Condition(AnimTestProject::kStan, POR_ZAWSZE, 0, 0x0000FF, 1, 0));
    run.Value(700);
    for (int tick : {0, 5, 6}) {
        run.host.tick = tick;
        bar->Update(nullptr, CVitrel2View::HINT_ODSWIEZ);
        EXPECT_EQ(run.host.TakeRequests(), (std::vector<Req>{TestElementHost::Paint(CRect(0, 0, 100, 20), false)}));
        EXPECT_TRUE(bar->IsVisible());
        EXPECT_FALSE(bar->IsHidden());
    }
    EXPECT_EQ(bar->GetBarRect(), CRect(0, 0, 70, 20));
    EXPECT_EQ(bar->GetFillColour(), 0x0000FFu);
}

// A print refresh compares no values and stores none: the last width value stays BRAK_WARTOSCI
// although the point holds 500.
TEST(Tav_Bar, APrintRefreshRepaintsTheWholeRectangleOnly)
{
    BrRun run;
    auto bar = BrWidthBar();
    run.Value(500);
    bar->Update(nullptr, CVitrel2View::HINT_DRUK);
    EXPECT_EQ(run.host.TakeRequests(), (std::vector<Req>{TestElementHost::Paint(CRect(0, 0, 100, 20), false)}));
    EXPECT_EQ(bar->GetLastWidthValue(), BRAK_WARTOSCI);
}

// The blink has a phase of its own: hidden for ticks 5 to 9, while the visible flag is the
// conditions' alone.
TEST(Tav_Bar, BlinksWithAPhaseOfItsOwn)
{
    BrRun run;
    Tav_Bar bar;
    bar.SetRect(CRect(5, 5, 50, 30));
    // State 1 blinks and state 2 doesn't, and both have the same colour. The switch from 1 to 2
    // further down therefore repaints because of the blinking and not because of a colour.
    ElementTest::AddCondition(bar, ElementTest::Condition(AnimTestProject::kStan, POR_ROWNY, 1, 0x0000FF, 1));
    ElementTest::AddCondition(bar, ElementTest::Condition(AnimTestProject::kStan, POR_ROWNY, 2, 0x0000FF, 0));
    run.project.Set(AnimTestProject::kStan, 1);
    const CRect rect(5, 5, 50, 30);
    const auto paint = TestElementHost::Paint(rect, false);
    const auto erase = TestElementHost::Paint(rect, true);
    // Requests come where the phase turns: a paint at 0 and an erase at 5. In between there is
    // none, not even a validation.
    const struct {
        int tick;
        std::vector<Req> requests;
        bool hidden;
    } steps[] = {
        {0, {paint}, false}, {3, {}, false}, {5, {erase}, true}, {6, {}, true}, {9, {}, true}, {0, {paint}, false},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.tick);
        run.host.tick = s.tick;
        bar.Update(nullptr, CVitrel2View::HINT_ODSWIEZ);
        EXPECT_EQ(run.host.TakeRequests(), s.requests);
        EXPECT_EQ(bar.IsHidden(), s.hidden);
        EXPECT_TRUE(bar.IsVisible());
        // Even a complete paint leaves the bar out during the hidden half, though IsVisible stays
        // true.
        EXPECT_EQ(BrDrawLog(bar, CVitrel2View::HINT_PELNY).isEmpty(), s.hidden);
    }

    // Blinking stops in the hidden half: the bar comes back at once and stays.
    run.host.tick = 7;
    // The last step left the bar shown at tick 0, so this refresh first takes it into the hidden
    // half.
    bar.Update(nullptr, CVitrel2View::HINT_ODSWIEZ);
    run.host.TakeRequests();
    run.project.Set(AnimTestProject::kStan, 2);
    run.host.tick = 8;
    bar.Update(nullptr, CVitrel2View::HINT_ODSWIEZ);
    EXPECT_EQ(run.host.TakeRequests(), (std::vector<Req>{paint}));
    EXPECT_FALSE(bar.IsHidden());
    EXPECT_FALSE(BrDrawLog(bar, CVitrel2View::HINT_ODSWIEZ).isEmpty());
    // Not blinking, with no condition true any more: the last values stay and nothing repaints.
    run.project.Set(AnimTestProject::kStan, 0);
    // Tick 9 would be hidden for a blinking bar. No condition is true now, so the state without
    // blinking taken from the second condition must hold.
    run.host.tick = 9;
    bar.Update(nullptr, CVitrel2View::HINT_ODSWIEZ);
    EXPECT_EQ(run.host.TakeRequests(), (std::vector<Req>{TestElementHost::Skip(rect)}));
    EXPECT_TRUE(bar.IsVisible());
}

TEST(Tav_Bar, ConditionsRepaintOnVisibilityAndColour)
{
    BrRun run;
    Tav_Bar bar;
    bar.SetRect(CRect(0, 0, 40, 40));
    // Both conditions have the same colour and differ in the drawing flag. Hiding asks for an
    // erase because the bar will not paint over its old picture; showing it again needs a plain
    // repaint.
    ElementTest::AddCondition(bar, ElementTest::Condition(AnimTestProject::kStan, POR_ROWNY, 1, 0x00FF00, 0));
    ElementTest::AddCondition(bar, ElementTest::Condition(AnimTestProject::kStan, POR_ROWNY, 2, 0x00FF00, 0, 0));
    const CRect rect(0, 0, 40, 40);
    const struct {
        const char* what;
        int32_t stan;
        std::vector<Req> requests;
        bool visible;
    } steps[] = {
        {"nothing true", 0, {TestElementHost::Skip(rect)}, true},
        {"colour", 1, {TestElementHost::Paint(rect, false)}, true},
        {"hidden", 2, {TestElementHost::Paint(rect, true)}, false},
        {"still hidden", 2, {TestElementHost::Skip(rect)}, false},
        {"shown", 1, {TestElementHost::Paint(rect, false)}, true},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        run.project.Set(AnimTestProject::kStan, s.stan);
        bar.Update(nullptr, CVitrel2View::HINT_ODSWIEZ);
        EXPECT_EQ(run.host.TakeRequests(), s.requests);
        EXPECT_EQ(bool(bar.IsVisible()), s.visible);
    }
}

// --- drawing ---

TEST(Tav_Bar, DrawsTheBarInTheLowerLeftAndTheBackgroundAroundIt)
{
    // The rectangle is 100 by 50. The width value 500 gives 50 pixels, so the right edge is at 60,
    // and the height value 400 gives 20, so the top is at 40.
    BrRun run(0);
    Tav_Bar bar;
    bar.SetRect(CRect(10, 10, 110, 60));
    bar.SetFillColour(0x0000FF);
    bar.SetBackColour(0x00FF00);
    bar.SetWidthPoint(AnimTestProject::kPoziom);
    bar.SetHeightPoint(AnimTestProject::kPunkt1);
    run.Value(500);
    run.project.Set(AnimTestProject::kPunkt1, 400);
    bar.Update(nullptr, CVitrel2View::HINT_ODSWIEZ);
    QImage image(130, 80, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The inner block ends the context before the image is read.
        Dc dc(&image);
        bar.Draw(&dc, CVitrel2View::HINT_PELNY);
    }
    // Bar (10,40)-(60,60): the lower left quarter-ish; the L around it in the background.
    EXPECT_EQ(BrPixel(image, 10, 59), 0x0000FFu);
    // Right and bottom edges are exclusive: column 59 and row 40 still belong to the bar, while
    // column 60 and row 39 are background.
    EXPECT_EQ(BrPixel(image, 59, 40), 0x0000FFu);
    EXPECT_EQ(BrPixel(image, 60, 59), 0x00FF00u);
    EXPECT_EQ(BrPixel(image, 10, 39), 0x00FF00u);
    EXPECT_EQ(BrPixel(image, 109, 10), 0x00FF00u);
    EXPECT_EQ(BrPixel(image, 110, 30), 0xFFFFFFu);

    // Without points the whole inner area takes the fill.
    bar.SetWidthPoint(-1);
    bar.SetHeightPoint(-1);
    bar.Update(nullptr, CVitrel2View::HINT_ODSWIEZ);
    // With the bar filling the inner area no background is left, so there is a single fill and no
    // second call.
    EXPECT_EQ(BrDrawLog(bar, CVitrel2View::HINT_PELNY), QStringList{"FillSolidRect(10,10,110,60,0x0000FF)"});
}

TEST(Tav_Bar, EachFrameStyleDrawsItsEdgeAndShrinksTheInnerArea)
{
    // The edge is drawn first, on the full rectangle, and the fill follows two pixels further in
    // on each side. Without a frame there is no edge call and the fill takes the full rectangle.
    const struct {
        int32_t style;
        QStringList log;
    } cases[] = {
        {Tav_Bar::RAMKA_BRAK, {"FillSolidRect(0,0,60,30,0x000000)"}},
        {Tav_Bar::RAMKA_PROSTA, {"DrawEdge(0,0,60,30,9,15)", "FillSolidRect(2,2,58,28,0x000000)"}},
        {Tav_Bar::RAMKA_WKLESLA, {"DrawEdge(0,0,60,30,10,15)", "FillSolidRect(2,2,58,28,0x000000)"}},
        {Tav_Bar::RAMKA_WYPUKLA, {"DrawEdge(0,0,60,30,5,15)", "FillSolidRect(2,2,58,28,0x000000)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.style);
        BrRun run(0);
        Tav_Bar bar;
        bar.SetRect(CRect(0, 0, 60, 30));
        bar.SetFrameStyle(c.style);
        bar.Update(nullptr, CVitrel2View::HINT_ODSWIEZ);
        EXPECT_EQ(BrDrawLog(bar, CVitrel2View::HINT_PELNY), c.log);
    }
}

// The editor paints moved, resized and new elements without refreshing them first.
TEST(Tav_Bar, TheBarFollowsTheRectangleBeforeTheNextRefresh)
{
    BrRun run(0);
    auto bar = BrWidthBar();
    run.Value(500);
    bar->Update(nullptr, CVitrel2View::HINT_ODSWIEZ);
    // No Update follows, so the bar has to move with its rectangle. The split at 50 becomes 60,
    // with the fill on its left and the background on its right.
    bar->Offset(10, 5);
    EXPECT_EQ(BrDrawLog(*bar, CVitrel2View::HINT_PELNY),
              (QStringList{"FillSolidRect(10,5,60,25,0x000000)", "FillSolidRect(60,5,110,25,0xC0C0C0)"}));
    // The bar is worked out again from the last value: 500 thousandths of 200 is 100.
    bar->SetRect(CRect(0, 0, 200, 20));
    EXPECT_EQ(bar->GetBarRect(), CRect(0, 0, 100, 20));

    Tav_Bar placed;
    // This element never gets a refresh. It is dragged from its lower right corner to its upper
    // left one, and the log must still show the corners in order and the whole inner area filled.
    placed.SetFrameStyle(Tav_Bar::RAMKA_PROSTA);
    placed.CreateBegin({80, 60});
    placed.CreateTrack({20, 10});
    placed.CreateEnd({20, 10});
    EXPECT_EQ(BrDrawLog(placed, CVitrel2View::HINT_PELNY),
              (QStringList{"DrawEdge(20,10,80,60,9,15)", "FillSolidRect(22,12,78,58,0x000000)"}));
}

// Two separate reasons not to draw: a paint hint that forbids drawing, and a cleared visible flag,
// which holds even for a complete paint.
TEST(Tav_Bar, NothingIsDrawnForHintThreeWhenHiddenOrInvisible)
{
    BrRun run(0);
    Tav_Bar bar;
    bar.SetRect(CRect(0, 0, 10, 10));
    bar.Update(nullptr, CVitrel2View::HINT_ODSWIEZ);
    EXPECT_TRUE(BrDrawLog(bar, CVitrel2View::HINT_BEZ_RYSOWANIA).isEmpty());
    bar.SetVisible(0);
    EXPECT_TRUE(BrDrawLog(bar, CVitrel2View::HINT_PELNY).isEmpty());
}

TEST(Tav_Bar, OnAPrinterTheCornersAreMapped)
{
    BrRun run(0);
    // A coordinate is doubled, then 50 is added to x and 60 to y. The background's outer edges are
    // those of the mapped frame less two: 250 gives 248 and 100 gives 98. The bar's corners are
    // mapped from its screen rectangle.
    run.host.printScale = 2.0;
    run.host.marginX = 50;
    run.host.marginY = 60;
    auto bar = BrWidthBar();
    bar->SetFrameStyle(Tav_Bar::RAMKA_WYPUKLA);
    run.Value(500);
    bar->Update(nullptr, CVitrel2View::HINT_ODSWIEZ);
    QImage page(400, 300, QImage::Format_RGB32);
    QStringList log;
    Dc dc(&page, true);
    dc.SetLog(&log);
    bar->Draw(&dc, CVitrel2View::HINT_PELNY);
    // Frame (0,0,100,20) → (50,60,250,100); bar (2,2,50,18) → (54,64,150,96).
    EXPECT_EQ(log, (QStringList{"DrawEdge(50,60,250,100,5,15)", "FillSolidRect(54,64,150,96,0x000000)",
                                "FillSolidRect(150,62,248,98,0xC0C0C0)"}));
}

// --- reference search, copies, defaults ---

TEST(Tav_Bar, FindsEitherPointOrAConditionsPointAtItsCorner)
{
    Tav_Bar bar;
    bar.SetRect(CRect(30, 40, 90, 60));
    bar.SetWidthPoint(AnimTestProject::kPoziom);
    bar.SetHeightPoint(AnimTestProject::kPunkt1);
    ElementTest::AddCondition(bar, ElementTest::Condition(AnimTestProject::kStan, POR_ROWNY, 1, 0, 0));
    ElementList hits;
    // Address 7 is used nowhere in the bar, so four searches give three hits. Each hit is added
    // behind the earlier ones, and the loop below relies on that order.
    for (Adres address : {AnimTestProject::kPoziom, AnimTestProject::kPunkt1, AnimTestProject::kStan, Adres(7)})
        bar.FindPoint(hits, address, 12);
    ASSERT_EQ(hits.Count(), 3);
    Adres expected = AnimTestProject::kPoziom;
    for (Tav_Element* item : hits) {
        const auto* hit = static_cast<TagFind*>(item);
        EXPECT_EQ(hit->GetKind(), TagFind::Screen);
        EXPECT_EQ(hit->GetAddress(), expected);
        EXPECT_EQ(hit->GetPlace(), 30);
        EXPECT_EQ(hit->GetSecond(), 40);
        EXPECT_EQ(hit->GetScreen(), 12);
        EXPECT_EQ(hit->GetElementType(), ELEM_PROSTOKAT);
        expected = expected == AnimTestProject::kPoziom ? AnimTestProject::kPunkt1 : AnimTestProject::kStan;
    }
}

TEST(Tav_Bar, ACopyKeepsEveryStoredFieldAndStartsAfresh)
{
    BrRun run;
    Tav_Bar bar;
    ASSERT_EQ(ElementTest::Load(bar, BrNewestRecord(AnimTestProject::kPoziom, 3), 4), 1);
    run.Value(300);
    // The record's own blink byte is 1, so at tick 7 the bar is in the hidden half when it is
    // copied. The copy must not take over that state.
    run.host.tick = 7;
    bar.Update(nullptr, CVitrel2View::HINT_ODSWIEZ);
    bar.Update(nullptr, CVitrel2View::HINT_ODSWIEZ);
    ASSERT_TRUE(bar.IsHidden());

    std::unique_ptr<Tav_ObrElem> copy = bar.Clone();
    auto* copied = dynamic_cast<Tav_Bar*>(copy.get());
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(ElementTest::Save(*copied), ElementTest::Save(bar));
    // Until its own first refresh a copy has no last values, and its bar covers the whole
    // rectangle.
    EXPECT_EQ(copied->GetBarRect(), copied->GetRect());
    EXPECT_EQ(copied->GetLastWidthValue(), BRAK_WARTOSCI);
    EXPECT_EQ(copied->GetLastHeightValue(), BRAK_WARTOSCI);
    EXPECT_FALSE(copied->IsHidden());
    EXPECT_TRUE(copied->NeedsRedraw());
    EXPECT_EQ(copied->GetTick(), 0);
    // Emptying the source's list leaves the copy's condition in place, so the two share no
    // condition objects.
    bar.Animations().Get()->DeleteAll();
    EXPECT_EQ(copied->GetAnimations()->Count(), 1);
}

TEST(Tav_Bar, ANewRectangleTakesTheDefaultFill)
{
    Tav_Bar bar;
    EXPECT_EQ(bar.GetType(), ELEM_PROSTOKAT);
    EXPECT_EQ(bar.GetBackColour(), 0xC0C0C0u);
    EXPECT_EQ(bar.GetWidthPoint(), -1);
    // The constructor doesn't know the defaults; the fill changes when TakeDefaults is called.
    ElementDefaults defaults;
    defaults.fillColour = 0x4080C0;
    bar.TakeDefaults(defaults);
    EXPECT_EQ(bar.GetFillColour(), 0x4080C0u);
}

// --- in a screen file ---

TEST(Tav_Bar, LinesAndRectanglesOfEveryLayoutComeBackThroughTheScreenReader)
{
    ASSERT_NE(dynamic_cast<Tav_Linia*>(ElementFactory::Create(ELEM_LINIA).get()), nullptr);
    ASSERT_NE(dynamic_cast<Tav_Bar*>(ElementFactory::Create(ELEM_PROSTOKAT).get()), nullptr);

    // A screen of the oldest layout: title, palette background, a line and a rectangle.
    ByteFixture oldest;
    oldest.line(QStringLiteral("Kocioł")).i16(15).i16(2);
    oldest.i16(ELEM_LINIA).i16(1).i16(2).i16(30).i16(40).u8(2).u8(12).u8(0).i16(0);
    oldest.i16(ELEM_PROSTOKAT).i16(5).i16(6).i16(50).i16(60).u8(1).u8(9).u8(1).i16(AnimTestProject::kPoziom).i16(-1);
    // The first word still belongs to the rectangle: it is its condition count. The background and
    // the reserved word follow because the width point is set.
    oldest.i16(0).i32(0x808080).i32(0);

    std::vector<std::unique_ptr<Tav_ObrElem>> read;
    ScreenFile::Sink sink;
    sink.take = [&](std::unique_ptr<Tav_ObrElem> element) { read.push_back(std::move(element)); };
    // Empties the vector on each call, so it holds the elements of the latest reading alone. The
    // head comes first because ReadElements needs its version and starts where the head ends.
    const auto readAll = [&](const QByteArray& bytes) {
        read.clear();
        return ReadFrom(bytes, [&](Archive& ar) {
            ScreenFile::Head head;
            EXPECT_EQ(ScreenFile::ReadHead(ar, head), ScreenFile::Result::Ok);
            return ScreenFile::ReadElements(ar, head.version, sink);
        });
    };
    ASSERT_EQ(readAll(oldest.bytes), ScreenFile::Result::Ok);
    ASSERT_EQ(read.size(), 2u);
    auto* line = dynamic_cast<Tav_Linia*>(read[0].get());
    auto* bar = dynamic_cast<Tav_Bar*>(read[1].get());
    ASSERT_TRUE(line && bar);
    EXPECT_EQ(line->GetPenWidth(), 3);
    EXPECT_EQ(line->GetColour(), 0x0000FFu);
    EXPECT_EQ(bar->GetFillColour(), 0xFF0000u);
    EXPECT_EQ(bar->GetBackColour(), 0x808080u);

    // Written in the newest layout and read back the same.
    ElementList screen;
    // The list takes the elements over, and the vector is left with null pointers until the next
    // reading clears it.
    for (auto& element : read)
        screen.AddTail(element.release());
    const QByteArray written = WriteWith([&](Archive& ar) {
        EXPECT_TRUE(ScreenFile::Write(ar, QStringLiteral("Kocioł"), 0xFFFFFF, &screen));
    });
    ASSERT_EQ(readAll(written), ScreenFile::Result::Ok);
    ASSERT_EQ(read.size(), 2u);
    ElementList again;
    for (auto& element : read)
        again.AddTail(element.release());
    EXPECT_EQ(WriteWith([&](Archive& ar) { ScreenFile::Write(ar, QStringLiteral("Kocioł"), 0xFFFFFF, &again); }),
              written);

    // Cut inside the rectangle's record: the line stays, the rectangle is not made up.
    EXPECT_EQ(readAll(written.left(written.size() - 3)), ScreenFile::Result::Damaged);
    // Elements reach the sink one at a time as they are finished, so the line read before the
    // damage is kept although the result is Damaged.
    ASSERT_EQ(read.size(), 1u);
    EXPECT_NE(dynamic_cast<Tav_Linia*>(read[0].get()), nullptr);
}
