/*
 * Exercises a line element from its stored bytes to its pixels: loading and saving across record
 * layouts, hit testing and dragging, drawing, refreshing and copying. Tests that call Update or
 * Draw first construct a TestElementHost; it is never handed to the line, yet it supplies tick,
 * run-time flag and print scale and collects the repaint requests. Conditions are evaluated
 * against an AnimTestProject attached to that host. Update works out the state and Draw then obeys
 * it, so the blink tests call them in that order. Start and end keep the order in which they were
 * drawn, and many expected rectangles are therefore not normalised.
 */
#include "ElementTestSupport.h"
#include "ByteFixture.h"
#include "TestElementHost.h"
#include "Tav_AnimTestProject.h"
#include "core/TagFind.h"
#include "platform/Archive.h"
#include "platform/Dc.h"
#include "screens/CVitrel2View.h"
#include "screens/RectGeometry.h"
#include "screens/Tav_Anim.h"
#include "screens/Tav_Linia.h"
#include <QBuffer>
#include <QImage>
#include <gtest/gtest.h>
#include <vector>

namespace {

using Req = TestElementHost::Request;

// A condition record of the newer layout, as Tav_Anim writes it.
ByteFixture& LnAnimRecord(ByteFixture& b, int32_t point, int op1, int32_t value1, COLORREF colour, int32_t drawFlag,
                          int blink, const char* text)
{
    // The record has no separators, so the fields these tests leave at zero must be written as
    // well, each in its exact width. Dropping one would shift everything after it, including the
    // text that closes the record.
    b.i32(point).u8(op1).u8(0).i32(value1).i32(0).i32(colour).u8(0).i32(drawFlag).i32(0).u8(blink);
    return b.rawLine(text);
}

// The newest record after the type code: a line drawn leftwards, pen 3, red, blinking, with two
// conditions.
QByteArray LnNewestRecord()
{
    ByteFixture b;
    // In order: start (100,50), end (10,20), pen width 3, colour, a 32-bit zero, the blink byte
    // and a 16-bit count of conditions. A COLORREF holds red in its low byte, so 0x0000FF is red.
    // The count must match the number of LnAnimRecord calls that follow.
    b.i32(100).i32(50).i32(10).i32(20).i32(3).i32(0x0000FF).i32(0).u8(1).i16(2);
    LnAnimRecord(b, AnimTestProject::kStan, POR_ROWNY, 1, 0x00FF00, 1, 1, "Alarm");
    LnAnimRecord(b, AnimTestProject::kPoziom, POR_WIEKSZY, 40, 0xFF0000, 0, 0, "");
    return b.bytes;
}

// A horizontal line (10,50)-(100,50), pen 3, black: its repaint rectangle is (7,44,103,56).
Tav_Linia* LnHorizontal()
{
    // The caller owns the returned line; the tests put it in a unique_ptr.
    auto* line = new Tav_Linia;
    line->SetEnds({10, 50}, {100, 50});
    line->SetPenWidth(3);
    return line;
}
// The pen width enters twice. Across the flat line the element rectangle grows by 3 to
// (10,47,100,53), then the repaint adds 3 on every side: 10-3=7, 47-3=44, 100+3=103, 53+3=56.
constexpr CRect kLnHorizontalRepaint(7, 44, 103, 56);

QImage LnImage()
{
    // White and large enough to hold the whole repaint rectangle of LnHorizontal, so any pixel
    // that is not white comes from the drawing under test.
    QImage image(120, 80, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

COLORREF LnPixel(const QImage& image, int x, int y)
{
    // QRgb keeps red in the high colour byte and COLORREF in the low one, so the channels are
    // repacked before a pixel can be compared with the colours used here.
    const QRgb p = image.pixel(x, y);
    return RGB(qRed(p), qGreen(p), qBlue(p));
}

}   // namespace

// --- the record ---

TEST(Tav_Linia, NewestRecordReadsInEveryHeaderVersionAndIsWrittenBackByteForByte)
{
    for (int32_t version : {1, 2, 3, 4}) {
        SCOPED_TRACE(version);
        Tav_Linia line;
        bool atEnd = false;
        // Besides the result of 1, atEnd must be set: a reader that took too few bytes would
        // otherwise pass with correct fields and put a following element out of step.
        ASSERT_EQ(ElementTest::Load(line, LnNewestRecord(), version, &atEnd), 1);
        EXPECT_TRUE(atEnd);
        EXPECT_EQ(line.GetStart(), CPoint(100, 50));   // as drawn, not normalised
        EXPECT_EQ(line.GetEnd(), CPoint(10, 20));
        EXPECT_EQ(line.GetShapeRect(), CRect(100, 50, 10, 20));
        EXPECT_EQ(line.GetPenWidth(), 3);
        EXPECT_EQ(line.GetColour(), 0x0000FFu);
        EXPECT_EQ(line.GetBlink(), 1);
        ASSERT_NE(line.GetAnimations(), nullptr);
        ASSERT_EQ(line.GetAnimations()->Count(), 2);
        EXPECT_EQ(static_cast<Tav_Anim*>(line.GetAnimations()->Head())->GetText(), QStringLiteral("Alarm"));
        // Save writes the 16-bit type code 1 in front of the record, while Load is given the bytes
        // after it. The expected bytes therefore have that prefix and the loaded bytes do not.
        EXPECT_EQ(ElementTest::Save(line), ByteFixture().i16(1).bytes + LnNewestRecord());
    }
}

TEST(Tav_Linia, OldestRecordHasShortCoordinatesAPenCodeAndAPaletteColour)
{
    // Pen code 2 gives the thick pen; 1, 0 and the unknown 7 all give width 1. Palette entries
    // become full colours: 9 is 0xFF0000 (blue in a COLORREF) and 12 is 0x0000FF (red).
    const struct {
        int penCode;
        int paletteIndex;
        int32_t width;
        COLORREF colour;
    } cases[] = {
        {2, 9, Tav_Linia::kOldThickPen, 0xFF0000},
        {1, 12, 1, 0x0000FF},
        {0, 0, 1, 0x000000},
        {7, -1, 1, 0x000000},   // the index byte 0xFF is read signed: no palette colour
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.penCode);
        ByteFixture b;
        // Coordinates take two bytes each here. The negative ones, -5 and -1, show that they are
        // sign-extended; read unsigned, -5 would arrive as 65531.
        b.i16(-5).i16(20).i16(300).i16(-1).u8(c.penCode).u8(c.paletteIndex).u8(0).i16(1);
        // A condition of the oldest layout: 16-bit point and values, a palette colour.
        b.i16(AnimTestProject::kStan).u8(POR_ROWNY).u8(0).i16(-1).i16(0).u8(12).u8(1).rawLine("Stop");
        Tav_Linia line;
        bool atEnd = false;
        ASSERT_EQ(ElementTest::Load(line, b.bytes, 0, &atEnd), 1);
        EXPECT_TRUE(atEnd);
        EXPECT_EQ(line.GetStart(), CPoint(-5, 20));
        EXPECT_EQ(line.GetEnd(), CPoint(300, -1));
        EXPECT_EQ(line.GetPenWidth(), c.width);
        EXPECT_EQ(line.GetColour(), c.colour);
        ASSERT_EQ(line.GetAnimations()->Count(), 1);
        const auto* condition = static_cast<Tav_Anim*>(line.GetAnimations()->Head());
        // The condition's 16-bit value is sign-extended too, and its palette index 12 goes through
        // the same conversion as the line's own colour.
        EXPECT_EQ(condition->GetValue1(), -1);
        EXPECT_EQ(condition->GetColour(), 0x0000FFu);

        // Written back in the newest layout.
        ByteFixture newest;
        // Saving does not keep the old layout: every coordinate grows to 32 bits, and the pen code
        // and palette index are replaced by the width and colour they stood for. Loading old data
        // and saving it thus converts it.
        newest.i16(1).i32(-5).i32(20).i32(300).i32(-1).i32(c.width).i32(c.colour).i32(0).u8(0).i16(1);
        LnAnimRecord(newest, AnimTestProject::kStan, POR_ROWNY, -1, 0x0000FF, 1, 1, "Stop");
        EXPECT_EQ(ElementTest::Save(line), newest.bytes);
    }
}

TEST(Tav_Linia, ACountAbove32767ReadsNoConditions)
{
    ByteFixture b;
    // The count is read as a signed 16-bit number, so 0x8000 is -32768 and no condition is read.
    // The list is not even created, which is why GetAnimations stays null, and the record still
    // counts as fully consumed.
    b.i32(0).i32(0).i32(5).i32(5).i32(1).i32(0).i32(0).u8(0).i16(int16_t(0x8000));
    Tav_Linia line;
    bool atEnd = false;
    ASSERT_EQ(ElementTest::Load(line, b.bytes, 4, &atEnd), 1);
    EXPECT_TRUE(atEnd);
    EXPECT_EQ(line.GetAnimations(), nullptr);
}

TEST(Tav_Linia, AShortOrDamagedRecordThrowsAndLeavesTheLineAsItWas)
{
    const QByteArray whole = LnNewestRecord();
    ByteFixture tooMany;   // three conditions announced, one there
    tooMany.i32(1).i32(2).i32(3).i32(4).i32(1).i32(0).i32(0).u8(0).i16(3);
    LnAnimRecord(tooMany, 0, POR_ZAWSZE, 0, 0, 1, 0, "x");
    std::vector<QByteArray> damaged{tooMany.bytes};
    // Cuts the valid record at every length from 0 to one byte short of complete, so the data runs
    // out once inside or just before each field. The full length is left out because it would
    // load.
    for (int size = 0; size < whole.size(); ++size)
        damaged.push_back(whole.left(size));
    for (const QByteArray& bytes : damaged) {
        SCOPED_TRACE(bytes.size());
        Tav_Linia line;
        line.SetEnds({7, 8}, {9, 10});
        line.SetColour(0x123456);
        // The saved bytes serve as a snapshot of everything the line stores. Comparing them after
        // the exception shows that Load changes the line only once the whole record, conditions
        // included, has been read.
        const QByteArray before = ElementTest::Save(line);
        EXPECT_THROW(ElementTest::Load(line, bytes, 4), FileError);
        EXPECT_EQ(ElementTest::Save(line), before);
    }
}

TEST(Tav_Linia, SaveAnswersZeroWhenTheArchiveFails)
{
    Tav_Linia line;
    QByteArray bytes;
    QBuffer readOnly(&bytes);
    // A buffer opened read-only refuses writes, which makes the archive fail. Save has to report
    // that through its return value of 0 and not let an exception out.
    readOnly.open(QIODevice::ReadOnly);
    Archive ar(&readOnly, Archive::Store);
    EXPECT_EQ(line.Save(ar), 0);
}

// --- geometry ---

TEST(Tav_Linia, HitTestFollowsTheLineWithinTwoPixels)
{
    // The tolerance is half open. For the flat line at y=50, rows 48 to 51 count and 47 and 52 do
    // not; the upright line at x=40 behaves the same across x. On the slope the side is reversed:
    // at x=50 the line is at y=25, where 27 hits and 23 misses. The right and bottom ends of the
    // box are exclusive, so a line of length 0 is never hit.
    const struct {
        const char* what;
        CPoint a, b, p;
        bool hit;
    } cases[] = {
        {"flat line, 2 above", {10, 50}, {100, 50}, {50, 48}, true},
        {"flat line, 1 below", {10, 50}, {100, 50}, {50, 51}, true},
        {"flat line, 3 above", {10, 50}, {100, 50}, {50, 47}, false},
        {"flat line, 2 below", {10, 50}, {100, 50}, {50, 52}, false},
        {"flat line, past its end", {10, 50}, {100, 50}, {100, 50}, false},
        {"upright line, 2 left", {40, 10}, {40, 90}, {38, 30}, true},
        {"upright line, 2 right", {40, 10}, {40, 90}, {42, 30}, false},
        {"upright line, below its end", {40, 10}, {40, 90}, {40, 90}, false},
        {"slope, on it", {0, 0}, {100, 50}, {50, 25}, true},
        {"slope, 2 below", {0, 0}, {100, 50}, {50, 27}, true},
        {"slope, 3 below", {0, 0}, {100, 50}, {50, 28}, false},
        {"slope, 2 above", {0, 0}, {100, 50}, {50, 23}, false},
        {"slope drawn backwards", {100, 50}, {0, 0}, {50, 26}, true},
        {"slope, outside its box", {0, 0}, {100, 50}, {101, 50}, false},
        {"length 0", {30, 30}, {30, 30}, {30, 30}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Tav_Linia line;
        line.SetEnds(c.a, c.b);
        EXPECT_EQ(line.HitTest(c.p), c.hit);
        // The same point is tried again on a line that cannot be selected, so each case that was a
        // hit must now miss.
        line.DisableSelect();
        EXPECT_FALSE(line.HitTest(c.p));
    }
}

// A damaged record may put the ends at the ends of the int range: the refresh stops its rectangle
// there, and the hit test still answers.
TEST(Tav_Linia, EndsAtTheLimitsOfTheIntRange)
{
    TestElementHost host;
    Tav_Linia line;
    // With pen and y both at INT32_MAX, the top is first 0 (y minus pen) and then -INT32_MAX after
    // the second widening, which is INT32_MIN+1. The left, right and bottom edges would leave the
    // int range and are held at its limits.
    line.SetEnds({INT32_MIN, INT32_MAX}, {INT32_MAX, INT32_MAX});
    line.SetPenWidth(INT32_MAX);
    line.Update(nullptr, CVitrel2View::HINT_DRUK);
    EXPECT_EQ(host.TakeRequests(),
              (std::vector<Req>{TestElementHost::Paint(CRect(INT32_MIN, INT32_MIN + 1, INT32_MAX, INT32_MAX), false)}));
    EXPECT_TRUE(line.HitTest({0, INT32_MAX - 2}));
    EXPECT_FALSE(line.HitTest({0, 0}));
    // This diagonal is 2^32-1 wide, more than an int can hold, so the slope calculation must not
    // be done in 32 bits. The point (0,0) lies on it.
    line.SetEnds({INT32_MIN, INT32_MIN}, {INT32_MAX, INT32_MAX});
    EXPECT_TRUE(line.HitTest({0, 0}));
    // The square around this end point would reach 2 beyond INT32_MAX. A wrapped upper bound would
    // make the end impossible to grab.
    EXPECT_EQ(line.GetResizeHandle({INT32_MAX, INT32_MAX}), RectGeometry::HANDLE_LINE_END);
}

TEST(Tav_Linia, EndPointHandlesAndTheRubberBand)
{
    Tav_Linia line;
    // The ends are so close that their squares overlap: the start covers x and y from 18 to 21,
    // the end x from 20 to 23 and y from 19 to 22. The point (21,21) lies in both.
    line.SetEnds({20, 20}, {22, 21});
    // The square around an end point: 2 before it inclusive, 2 after it exclusive.
    EXPECT_EQ(line.GetResizeHandle({21, 21}), RectGeometry::HANDLE_LINE_START);   // near both: the first wins
    EXPECT_EQ(line.GetResizeHandle({18, 18}), RectGeometry::HANDLE_LINE_START);
    EXPECT_EQ(line.GetResizeHandle({23, 22}), RectGeometry::HANDLE_LINE_END);
    // HANDLE_INSIDE is the answer for any point outside both squares, even one that is not on the
    // line: (17,20) gets it too. It does not replace a hit test.
    EXPECT_EQ(line.GetResizeHandle({24, 21}), RectGeometry::HANDLE_INSIDE);
    EXPECT_EQ(line.GetResizeHandle({17, 20}), RectGeometry::HANDLE_INSIDE);

    line.SetEnds({30, 40}, {10, 5});
    // The rubber band's right and bottom are exclusive, so enclosing the end points (30,40) and
    // (10,5) takes 31 and 41. The ends run backwards here, and the test must still use their
    // smallest and largest coordinates.
    EXPECT_TRUE(line.IsInside(CRect(10, 5, 31, 41)));
    EXPECT_FALSE(line.IsInside(CRect(10, 5, 30, 41)));   // right outside
    EXPECT_FALSE(line.IsInside(CRect(11, 5, 31, 41)));
    line.DisableSelect();
    EXPECT_FALSE(line.IsInside(CRect(0, 0, 100, 100)));
}

TEST(Tav_Linia, MovingAndResizingKeepTheEndPointsInTheirOrder)
{
    Tav_Linia line;
    line.SetEnds({100, 50}, {10, 20});
    line.Offset(-10, 5);
    // Both ends move: (100-10, 50+5) and (10-10, 20+5). Left stays greater than right; normalising
    // the rectangle would swap the ends or tilt the line the other way.
    EXPECT_EQ(line.GetShapeRect(), CRect(90, 55, 0, 25));
    EXPECT_EQ(line.GetTrackRect(), CRect(90, 55, 0, 25));
    EXPECT_EQ(line.GetShapeKind(), Tav_ObrElem::kShapeLine);
    // A drag of the second end point, as the selection frame applies it.
    line.SetRect(RectGeometry::ResizeByHandle(line.GetShapeRect(), RectGeometry::HANDLE_LINE_END, {120, 5}));
    EXPECT_EQ(line.GetStart(), CPoint(90, 55));
    EXPECT_EQ(line.GetEnd(), CPoint(120, 5));
}

TEST(Tav_Linia, PlacingTakesThePressAndTheLastTrackedPoint)
{
    Tav_Linia line;
    // CreateBegin fixes the start, each CreateTrack overwrites the end, and CreateEnd merely
    // finishes the placing.
    line.CreateBegin({40, 30});
    EXPECT_TRUE(line.IsPlacing());
    line.CreateTrack({60, 10});
    line.CreateTrack({5, 70});
    line.CreateEnd({99, 99});   // where the button went up is not used
    EXPECT_FALSE(line.IsPlacing());
    EXPECT_EQ(line.GetStart(), CPoint(40, 30));
    EXPECT_EQ(line.GetEnd(), CPoint(5, 70));
}

TEST(Tav_Linia, TheRubberLineIsDottedWhiteByExclusiveOrAndTwiceLeavesThePicture)
{
    Tav_Linia line;
    line.CreateBegin({10, 10});
    line.CreateTrack({90, 60});
    QStringList log;
    Dc recorder;
    recorder.SetLog(&log);
    line.DrawTracking(recorder);
    // Mode 7 is R2_XORPEN and background mode 1 is TRANSPARENT, so the gaps between the dots are
    // left untouched. Saving and restoring the Dc around this keeps both settings from leaking
    // into later drawing.
    EXPECT_EQ(log, (QStringList{"SaveDC()", "SetROP2(7)", "SetBkMode(1)", "SelectPen(dot,1,0xFFFFFF)", "MoveTo(10,10)",
                                "LineTo(90,60)", "RestoreDC(1)"}));

    QImage image = LnImage();
    // A coloured pixel on the path of the line, since at x=50 it passes y=35. Exclusive or with
    // white inverts each channel, 200 to 55 and 30 to 225, and a second pass inverts it back.
    // Erasing by painting white would lose this pixel.
    image.setPixel(50, 35, qRgb(200, 30, 30));
    const QImage before = image;
    {
        Dc dc(&image);
        line.DrawTracking(dc);
        EXPECT_NE(image, before);
        line.DrawTracking(dc);
    }
    EXPECT_EQ(image, before);
    EXPECT_EQ(recorder.GetROP2(), Dc::R2_COPYPEN);
}

// --- drawing ---

TEST(Tav_Linia, DrawsItsPenAndNothingWhenHiddenOrForHintThree)
{
    TestElementHost host;
    std::unique_ptr<Tav_Linia> line(LnHorizontal());
    line->SetColour(0x0000FF);
    QImage image = LnImage();
    {
        Dc dc(&image);
        line->Draw(&dc, CVitrel2View::HINT_PELNY);
    }
    EXPECT_EQ(LnPixel(image, 50, 50), 0x0000FFu);
    EXPECT_EQ(LnPixel(image, 50, 49), 0x0000FFu);   // 3 pixels wide
    EXPECT_EQ(LnPixel(image, 50, 51), 0x0000FFu);
    EXPECT_EQ(LnPixel(image, 50, 53), 0xFFFFFFu);

    // The two variants are a hint that suppresses drawing and an invisible line. An empty log
    // means that not even a pen was selected.
    for (int variant = 0; variant < 2; ++variant) {
        QStringList log;
        Dc recorder;
        recorder.SetLog(&log);
        if (variant == 0) {
            line->Draw(&recorder, CVitrel2View::HINT_BEZ_RYSOWANIA);
        } else {
            line->SetVisible(0);
            line->Draw(&recorder, CVitrel2View::HINT_PELNY);
            line->SetVisible(1);
        }
        EXPECT_TRUE(log.isEmpty()) << variant;
    }
}

TEST(Tav_Linia, OnAPrinterTheEndsAreMappedAndThePenScaled)
{
    TestElementHost host;
    // The margins are added after scaling: 10 × 2.5 + 30 = 55. The other order would give (10 +
    // 30) × 2.5 = 100.
    host.printScale = 2.5;
    host.marginX = 30;
    host.marginY = 40;
    std::unique_ptr<Tav_Linia> line(LnHorizontal());
    QImage page(400, 300, QImage::Format_RGB32);
    QStringList log;
    Dc dc(&page, true);
    dc.SetLog(&log);
    line->Draw(&dc, CVitrel2View::HINT_PELNY);
    // Pen 3 × 2.5 = 7.5, truncated; (10, 50) → (55, 165), (100, 50) → (280, 165).
    EXPECT_EQ(log, (QStringList{"SelectPen(solid,7,0x000000)", "MoveTo(55,165)", "LineTo(280,165)",
                                "SelectPen(solid,1,0x000000)"}));
}

// --- refresh ---

TEST(Tav_Linia, InTheEditorEveryRefreshRepaintsAndTheLineNeverBlinks)
{
    AnimTestProject project;
    TestElementHost host;
    host.project = &project;
    std::unique_ptr<Tav_Linia> line(LnHorizontal());
    // Always true, and it asks for green, blinking and not drawn. The host's run-time flag is left
    // unset, so the colour is the one part of it that takes effect here.
    ElementTest::AddCondition(*line, ElementTest::Condition(AnimTestProject::kStan, POR_ZAWSZE, 0, 0x00FF00, 1, 0));
    // Ticks 5 and 7 belong to the half in which a blinking line is hidden in run time, so they
    // would expose blinking in the editor.
    for (int tick : {0, 5, 7}) {
        host.tick = tick;
        line->Update(nullptr, CVitrel2View::HINT_ODSWIEZ);
        EXPECT_EQ(host.TakeRequests(), (std::vector<Req>{TestElementHost::Paint(kLnHorizontalRepaint, false)}));
        EXPECT_TRUE(line->IsVisible());   // the condition hides it in run time only
        EXPECT_FALSE(line->IsHidden());
    }
    EXPECT_EQ(line->GetColour(), 0x00FF00u);
    // The element rectangle takes the pen across a flat line.
    EXPECT_EQ(line->GetRect(), CRect(10, 47, 100, 53));
}

TEST(Tav_Linia, APrintRefreshOnlyRepaints)
{
    TestElementHost host;
    host.runTime = 1;
    std::unique_ptr<Tav_Linia> line(new Tav_Linia);
    line->SetEnds({60, 10}, {60, 40});   // upright: widened across by the pen of 1
    line->Update(nullptr, CVitrel2View::HINT_DRUK);
    // The upright line becomes 59 to 61 across, then the pen of 1 is added on every side:
    // (58,9,62,41). In run time this hint still repaints although nothing has changed.
    EXPECT_EQ(host.TakeRequests(), (std::vector<Req>{TestElementHost::Paint(CRect(58, 9, 62, 41), false)}));
}

TEST(Tav_Linia, BlinksShownForTicksZeroToFourAndHiddenForFiveToNine)
{
    AnimTestProject project;
    TestElementHost host;
    host.project = &project;
    host.runTime = 1;
    std::unique_ptr<Tav_Linia> line(LnHorizontal());
    // The condition's black equals the line's own colour, so the requests below come from blinking
    // and not from a change of colour.
    ElementTest::AddCondition(*line, ElementTest::Condition(AnimTestProject::kStan, POR_ZAWSZE, 0, 0x000000, 1));
    const auto paint = TestElementHost::Paint(kLnHorizontalRepaint, false);
    // Hiding needs the background erased under the line, whereas showing it can paint over what is
    // there. The second argument of Paint tells the two apart.
    const auto erase = TestElementHost::Paint(kLnHorizontalRepaint, true);
    // A request is expected only where the phase turns, at ticks 0 and 5. The ticks between stay
    // silent, and the return to 0 starts the next cycle.
    const struct {
        int tick;
        std::vector<Req> requests;
        bool hidden;
    } steps[] = {
        {0, {paint}, false}, {1, {}, false}, {4, {}, false}, {5, {erase}, true},
        {6, {}, true},       {9, {}, true},  {0, {paint}, false},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.tick);
        host.tick = s.tick;
        line->Update(nullptr, CVitrel2View::HINT_ODSWIEZ);
        EXPECT_EQ(host.TakeRequests(), s.requests);
        EXPECT_EQ(line->IsHidden(), s.hidden);
        QStringList log;
        Dc recorder;
        recorder.SetLog(&log);
        line->Draw(&recorder, CVitrel2View::HINT_ODSWIEZ);
        // Draw must agree with the state Update left: it logs something exactly when the line is
        // not hidden. Otherwise a repaint for another reason would bring the line back during its
        // hidden half.
        EXPECT_EQ(log.isEmpty(), s.hidden);
    }
}

TEST(Tav_Linia, RunTimeRepaintsOnlyWhatItsConditionsChanged)
{
    AnimTestProject project;
    TestElementHost host;
    host.project = &project;
    host.runTime = 1;
    // Tick 2 lies in the shown half and away from the turns at 0 and 5, so blinking by itself
    // causes no request and each one can be traced to a condition.
    host.tick = 2;
    std::unique_ptr<Tav_Linia> line(LnHorizontal());
    // stan = 1: red and blinking; stan = 2: hidden; stan = 3: green, steady. Otherwise the last
    // applied values stay.
    ElementTest::AddCondition(*line, ElementTest::Condition(AnimTestProject::kStan, POR_ROWNY, 1, 0x0000FF, 1));
    ElementTest::AddCondition(*line, ElementTest::Condition(AnimTestProject::kStan, POR_ROWNY, 2, 0x0000FF, 0, 0));
    ElementTest::AddCondition(*line, ElementTest::Condition(AnimTestProject::kStan, POR_ROWNY, 3, 0x00FF00, 0));
    const auto paint = TestElementHost::Paint(kLnHorizontalRepaint, false);
    const auto erase = TestElementHost::Paint(kLnHorizontalRepaint, true);
    // The steps share one line and each depends on the state left by the one before, so they
    // cannot be reordered. For example, value 3 repaints after 0 or 2 but is silent when repeated.
    const struct {
        const char* what;
        int32_t stan;
        std::vector<Req> requests;
    } steps[] = {
        {"nothing true, nothing changed", 0, {}},
        {"colour", 3, {paint}},
        {"unchanged", 3, {}},
        {"hidden", 2, {erase}},
        {"still hidden", 2, {}},
        {"shown again", 3, {paint}},
        {"blinking, in the shown half", 1, {paint}},
        {"blinking goes on: repainted on tick 0 only", 1, {}},
        {"blinking stops", 3, {paint}},
        {"a false condition leaves the last values", 0, {}},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        project.Set(AnimTestProject::kStan, s.stan);
        line->Update(nullptr, CVitrel2View::HINT_ODSWIEZ);
        EXPECT_EQ(host.TakeRequests(), s.requests);
    }
    // The last step made no condition true, so this green is still the one applied when the value
    // was 3.
    EXPECT_EQ(line->GetColour(), 0x00FF00u);
    EXPECT_TRUE(line->IsVisible());
}

TEST(Tav_Linia, RepaintRequestsReachTheView)
{
    TestElementHost host;
    host.runTime = 1;
    CVitrel2View view;
    view.resize(200, 100);
    view.show();
    view.UpdateCanvas();
    std::unique_ptr<Tav_Linia> line(LnHorizontal());
    // A real view is passed in place of null, and this hint repaints without any condition or
    // change. The rectangle fits inside the 200 by 100 view, so clipping cannot alter the expected
    // region.
    line->Update(&view, CVitrel2View::HINT_DRUK);
    EXPECT_EQ(view.GetInvalidRegion(), QRegion(kLnHorizontalRepaint.ToQRect()));
}

// --- reference search, copies ---

TEST(Tav_Linia, FindsAPointOfItsConditionsOnceAtItsFirstEndPoint)
{
    Tav_Linia line;
    line.SetEnds({70, 80}, {5, 6});
    ElementList hits;
    // Without conditions the line may have no list at all, and the search must cope with that and
    // add nothing.
    line.FindPoint(hits, AnimTestProject::kStan, 3);
    EXPECT_EQ(hits.Count(), 0);
    ElementTest::AddCondition(line, ElementTest::Condition(AnimTestProject::kStan, POR_ROWNY, 1, 0, 0));
    ElementTest::AddCondition(line, ElementTest::Condition(AnimTestProject::kStan, POR_ROWNY, 2, 0, 0));
    line.FindPoint(hits, AnimTestProject::kStan, 3);
    line.FindPoint(hits, AnimTestProject::kPoziom, 3);
    // Two conditions use the same point but give one hit, and the point that no condition uses
    // gives none. The hit carries the start (70,80) as drawn, not the top left corner (5,6).
    ASSERT_EQ(hits.Count(), 1);
    const auto* hit = static_cast<TagFind*>(hits.Head());
    EXPECT_EQ(hit->GetKind(), TagFind::Screen);
    EXPECT_EQ(hit->GetAddress(), AnimTestProject::kStan);
    EXPECT_EQ(hit->GetPlace(), 70);
    EXPECT_EQ(hit->GetSecond(), 80);
    EXPECT_EQ(hit->GetScreen(), 3);
    EXPECT_EQ(hit->GetElementType(), ELEM_LINIA);
}

TEST(Tav_Linia, ACopyIsEqualWithItsOwnConditionsAndStartsShown)
{
    AnimTestProject project;
    TestElementHost host;
    host.project = &project;
    host.runTime = 1;
    // Tick 6 is in the hidden half, so the source is hidden when it is cloned. This makes it
    // visible whether the copy wrongly inherits that passing state.
    host.tick = 6;
    Tav_Linia line;
    line.SetEnds({100, 50}, {10, 20});
    line.SetPenWidth(4);
    line.SetColour(0x336699);
    line.DisableSelect();
    ElementTest::AddCondition(line, ElementTest::Condition(AnimTestProject::kStan, POR_ZAWSZE, 0, 0x336699, 1));
    line.Update(nullptr, CVitrel2View::HINT_ODSWIEZ);
    ASSERT_TRUE(line.IsHidden());

    std::unique_ptr<Tav_ObrElem> copy = line.Clone();
    auto* copied = dynamic_cast<Tav_Linia*>(copy.get());
    ASSERT_NE(copied, nullptr);
    // Stored data and the selection lock are carried over, but the hidden state and the tick start
    // afresh.
    EXPECT_EQ(ElementTest::Save(*copied), ElementTest::Save(line));
    EXPECT_FALSE(copied->IsHidden());
    EXPECT_EQ(copied->GetTick(), 0);
    EXPECT_TRUE(copied->IsSelectDisabled());
    // Emptying the source's list must not touch the copy, which shows that the conditions
    // themselves were duplicated and not shared.
    line.Animations().Get()->DeleteAll();
    EXPECT_EQ(copied->GetAnimations()->Count(), 1);

    Tav_Linia bare;
    // Cloning keeps a missing list missing, unlike SetAnimations(nullptr) below, which creates an
    // empty one. Code that reads GetAnimations has to handle both null and a count of 0.
    EXPECT_EQ(bare.Clone()->GetAnimations(), nullptr);
    bare.SetAnimations(nullptr);   // a missing source gives an empty list
    ASSERT_NE(bare.GetAnimations(), nullptr);
    EXPECT_EQ(bare.GetAnimations()->Count(), 0);
}

TEST(Tav_Linia, ANewLineTakesThePenAndColourOfTheDefaults)
{
    ElementDefaults defaults;
    defaults.penWidth = 5;
    defaults.lineColour = 0x00AA00;
    Tav_Linia line;
    EXPECT_EQ(line.GetType(), ELEM_LINIA);
    EXPECT_EQ(line.GetPenWidth(), 1);
    // Construction alone gives width 1 whatever the defaults say; they take effect when
    // TakeDefaults is called.
    line.TakeDefaults(defaults);
    EXPECT_EQ(line.GetPenWidth(), 5);
    EXPECT_EQ(line.GetColour(), 0x00AA00u);
}
