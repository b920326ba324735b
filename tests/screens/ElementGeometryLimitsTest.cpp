// Elements take whatever a record gives for their geometry and font sizes: what is read is held
// within a screen's reach, and drawing, printing and moving what is held, or what sits at the edge
// of the int range, stays within it.
#include "ElementTestSupport.h"
#include "TestElementHost.h"
#include "platform/Dc.h"
#include "screens/ElementFactory.h"
#include "screens/PrintMapping.h"
#include "screens/ScreenFile.h"
#include "screens/ScreenRecord.h"
#include "screens/Tav_Disp.h"
#include "screens/Tav_Edit.h"
#include "screens/Tav_LibObj.h"
#include "screens/Tav_Linia.h"
#include "screens/Tav_Tekst.h"
#include <QImage>
#include <climits>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Sends elements through a save and a load with values far beyond kFar, the bound at which
// coordinates, pen width and font sizes must come back, or -kFar for negative ones. The later
// tests use no record: they set values at the int limits directly and check that moving,
// measuring, drawing and print mapping stop at a limit instead of wrapping round. So kFar holds
// for what was read, while a setter may still leave an element at INT_MAX.
constexpr int kFar = ScreenRecord::kMaxCoord;

// One value serves as height and width, so a single font exercises both limits.
LogFont HugeFont(int32_t height)
{
    LogFont font = LogFont::Make(height, QStringLiteral("Arial"));
    font.SetWidth(height);
    return font;
}

// The record an element saves, without its type code.
QByteArray RecordOf(Tav_ObrElem& element) { return ElementTest::Save(element).mid(2); }

// The record carries no type code here (RecordOf cuts its two bytes), so the caller must pass the
// type that wrote it. Loading in the written version makes the layout match what Save produced. A
// failed load is reported, but the element is still returned.
std::unique_ptr<Tav_ObrElem> ReadBack(int type, const QByteArray& record)
{
    std::unique_ptr<Tav_ObrElem> element = ElementFactory::Create(type);
    EXPECT_EQ(ElementTest::Load(*element, record, ScreenFile::kVersionWritten), 1);
    return element;
}

}   // namespace

TEST(ElementGeometryLimits, ARecordsEdgesAnchorsPenAndFontSizesAreHeldWithinAScreensReach)
{
    TestElementHost host;
    // Already in order, left below right and top below bottom, so the expected result is each edge
    // held by itself: -2000000000 becomes -kFar and 2000000000 becomes kFar.
    const CRect wild(INT_MIN, -2000000000, 2000000000, INT_MAX);
    const CRect held(-kFar, -kFar, kFar, kFar);
    // For each kind, make fills a new element and check looks at the one read back. The casts
    // inside rely on the factory creating the class that belongs to the type in the same row.
    const struct {
        const char* name;
        int type;
        std::function<void(Tav_ObrElem&)> make;
        std::function<void(Tav_ObrElem&)> check;
    } cases[] = {
        {"line", ELEM_LINIA,
         [&](Tav_ObrElem& e) {
             auto& line = static_cast<Tav_Linia&>(e);
             line.SetEnds(CPoint(INT_MAX, INT_MIN), CPoint(-1500000, 1500000));
             line.SetPenWidth(INT_MAX);
         },
         [&](Tav_ObrElem& e) {
             const auto& line = static_cast<Tav_Linia&>(e);
             // The start stays to the right of the end and above it: the ends are held one
             // coordinate at a time and not sorted, so the line keeps its direction.
             EXPECT_EQ(line.GetStart(), CPoint(kFar, -kFar));
             EXPECT_EQ(line.GetEnd(), CPoint(-kFar, kFar));
             EXPECT_EQ(line.GetPenWidth(), kFar);
         }},
        {"text", ELEM_TEKST,
         [&](Tav_ObrElem& e) {
             auto& text = static_cast<Tav_Tekst&>(e);
             text.SetAnchor(CPoint(INT_MIN, INT_MAX));
             text.SetFont(HugeFont(INT_MIN));
         },
         [&](Tav_ObrElem& e) {
             const auto& text = static_cast<Tav_Tekst&>(e);
             EXPECT_EQ(text.GetAnchor(), CPoint(-kFar, kFar));
             // The sign of a font size survives the bound. INT_MIN is the hard case, since its
             // positive counterpart does not fit an int.
             EXPECT_EQ(text.GetFont().Height(), -kFar);
             EXPECT_EQ(text.GetFont().Width(), -kFar);
             EXPECT_EQ(text.GetFont().FaceName(), QStringLiteral("Arial"));
         }},
        {"rectangle", ELEM_PROSTOKAT, [&](Tav_ObrElem& e) { e.SetRect(wild); },
         [&](Tav_ObrElem& e) { EXPECT_EQ(e.GetRect(), held); }},
        {"action area", ELEM_AKCJA, [&](Tav_ObrElem& e) { e.SetRect(wild); },
         [&](Tav_ObrElem& e) { EXPECT_EQ(e.GetRect(), held); }},
        {"bitmap", ELEM_BITMAPA, [&](Tav_ObrElem& e) { e.SetRect(wild); },
         [&](Tav_ObrElem& e) { EXPECT_EQ(e.GetRect(), held); }},
        {"value display", ELEM_WYSWIETLACZ,
         [&](Tav_ObrElem& e) {
             e.SetRect(wild);
             static_cast<Tav_Disp&>(e).SetFont(HugeFont(INT_MAX));
         },
         [&](Tav_ObrElem& e) {
             EXPECT_EQ(e.GetRect(), held);
             EXPECT_EQ(static_cast<Tav_Disp&>(e).GetFont().Height(), kFar);
             EXPECT_EQ(static_cast<Tav_Disp&>(e).GetFont().Width(), kFar);
         }},
        {"library symbol", ELEM_LIBOBJ,
         [&](Tav_ObrElem& e) {
             e.SetRect(wild);
             auto& symbol = static_cast<Tav_LibObj&>(e);
             // Opposite signs tell the two fonts apart, so a record that swapped them would fail
             // the check.
             symbol.SetFont1(HugeFont(INT_MAX));
             symbol.SetFont2(HugeFont(INT_MIN));
         },
         [&](Tav_ObrElem& e) {
             EXPECT_EQ(e.GetRect(), held);
             EXPECT_EQ(static_cast<Tav_LibObj&>(e).GetFont1().Height(), kFar);
             EXPECT_EQ(static_cast<Tav_LibObj&>(e).GetFont2().Height(), -kFar);
         }},
        {"edit field", ELEM_EDIT,
         [&](Tav_ObrElem& e) {
             e.SetRect(wild);
             static_cast<Tav_Edit&>(e).SetFont(HugeFont(INT_MAX));
         },
         [&](Tav_ObrElem& e) {
             EXPECT_EQ(e.GetRect(), held);
             EXPECT_EQ(static_cast<Tav_Edit&>(e).GetFont().Height(), kFar);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<Tav_ObrElem> written = ElementFactory::Create(c.type);
        c.make(*written);
        const std::unique_ptr<Tav_ObrElem> read = ReadBack(c.type, RecordOf(*written));
        c.check(*read);
        // What is held saves as it reads: a second round changes nothing.
        const QByteArray once = RecordOf(*read);
        // Comparing whole records also covers fields that check does not look at.
        EXPECT_EQ(RecordOf(*ReadBack(c.type, once)), once);
    }
}

TEST(ElementGeometryLimits, AnElementAtTheEdgeOfTheIntRangeMovesNoFurtherThanIt)
{
    Tav_Linia line;
    line.SetEnds(CPoint(INT_MAX - 5, INT_MIN + 5), CPoint(INT_MAX, INT_MIN));
    // The start has only 5 left in each direction, so a step of 10 stops at the limit, while the
    // end cannot move at all. Both ends meet in one point: the limit applies to each coordinate,
    // and the line's length is not preserved.
    line.Offset(10, -10);
    EXPECT_EQ(line.GetStart(), CPoint(INT_MAX, INT_MIN));
    EXPECT_EQ(line.GetEnd(), CPoint(INT_MAX, INT_MIN));

    Tav_Tekst text;
    text.SetAnchor(CPoint(INT_MIN + 1, INT_MAX - 1));
    text.Offset(-10, 10);
    EXPECT_EQ(text.GetAnchor(), CPoint(INT_MIN, INT_MAX));

    std::unique_ptr<Tav_ObrElem> rectangle = ElementFactory::Create(ELEM_PROSTOKAT);
    rectangle->SetRect(CRect(INT_MAX - 20, INT_MIN, INT_MAX, INT_MIN + 20));
    // The left edge would reach INT_MAX + 80 and stops at INT_MAX, where the right edge already
    // is, so the 20 by 20 rectangle shrinks to an empty one.
    rectangle->Offset(100, -100);
    EXPECT_EQ(rectangle->GetRect(), CRect(INT_MAX, INT_MIN, INT_MAX, INT_MIN));
    EXPECT_EQ(rectangle->GetTrackRect(), rectangle->GetRect());
}

TEST(ElementGeometryLimits, ATextAnchoredAtTheEdgeMeasuresABoxThatEndsThere)
{
    TestElementHost host;
    QImage image(40, 30, QImage::Format_RGB32);
    // Each anchor lies 2 short of the limit and the text extends towards it, so the box has to be
    // cut there. atRight names the side that must land on the limit.
    const struct {
        const char* name;
        CPoint anchor;
        int32_t alignment;
        bool atRight;
    } cases[] = {
        {"left-aligned at the right end", {INT_MAX - 2, 10}, Tav_Tekst::kLeft, true},
        {"centred at the right end", {INT_MAX - 2, 10}, Tav_Tekst::kCentre, true},
        {"right-aligned at the left end", {INT_MIN + 2, 10}, Tav_Tekst::kRight, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Tav_Tekst text;
        text.SetTypedText(QStringLiteral("Pompa"));
        text.SetAnchor(c.anchor);
        text.SetAlignment(c.alignment);
        Dc dc(&image);
        // Drawing measures the text, so it has to come before the box is asked for.
        text.Draw(&dc, 0);
        const CRect box = text.GetTrackRect();
        EXPECT_LT(box.left, box.right);
        EXPECT_EQ(c.atRight ? box.right : box.left, c.atRight ? INT_MAX : INT_MIN);
    }
}

TEST(ElementGeometryLimits, AValueDisplaySpanningTheIntRangeCentresItsText)
{
    TestElementHost host;
    Tav_Disp display;
    // The width, INT_MAX - INT_MIN = 4294967295, does not fit a 32-bit int, so the centre cannot
    // be found from a plain int difference.
    display.SetRect(CRect(INT_MIN, INT_MIN, INT_MAX, INT_MAX));
    display.SetBackColour(0xFFFFFF);
    display.SetTextColour(0x000000);
    // With no frame and a white background, dark pixels can come only from the text.
    display.SetFrame(0);
    display.SetTypedText(QStringLiteral("00000000"));
    // The middle of the rectangle is (-1, -1): the text's right half and lower half show in the
    // image's top-left corner.
    QImage image(60, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The scope ends the painting before the pixels are read.
        Dc dc(&image);
        display.Draw(&dc, 0);
    }
    int dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            dark += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
    // The exact count depends on the font, so the test asks only that some of the text landed in
    // the image.
    EXPECT_GT(dark, 0);
}

TEST(ElementGeometryLimits, APrintOfPointsFarOffOrAtAHugeScaleStaysOnTheMappedRange)
{
    constexpr int kMapped = PrintMapping::kMaxMapped;
    const PrintMapping huge{5000.0, 150, 150};
    EXPECT_EQ(huge.Map(CPoint(kFar, -kFar)), CPoint(kMapped, -kMapped));
    EXPECT_EQ(huge.Map(CPoint(INT_MAX, INT_MIN)), CPoint(kMapped, -kMapped));
    // 10 * 5000 + 150 = 50150 and 20 * 5000 + 150 = 100150: scaled first, then shifted by the
    // unscaled offset.
    EXPECT_EQ(huge.Map(CPoint(10, 20)), CPoint(50150, 100150));
    // Scale adds no offset and stops at the int range, not at kMapped as Map does.
    EXPECT_EQ(huge.Scale(INT_MAX), INT_MAX);
    EXPECT_EQ(huge.Scale(INT_MIN), INT_MIN);
    EXPECT_EQ(huge.Scale(3), 15000);
    const PrintMapping ordinary{0.5, 100, 50};
    // The fraction is dropped towards zero before the offset is added: -3 * 0.5 = -1.5 gives -1,
    // and 50 - 1 = 49, where cutting the sum 48.5 would give 48. Likewise 7 * 0.5 gives 3, and 100
    // + 3 = 103.
    EXPECT_EQ(ordinary.Map(CRect(INT_MIN, -3, 7, INT_MAX)), CRect(-kMapped, 49, 103, kMapped));
}
