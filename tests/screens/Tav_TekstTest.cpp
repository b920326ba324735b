/*
 * Exercises the text element from its stored bytes to its menu. Records are built byte by byte,
 * loaded, and compared with what Save writes. Drawing measures the boxes that later repaint
 * requests and hit tests rely on, so many tests draw once before they look at a rectangle. At run
 * time Update takes the point's value and the conditions, changes text, colour and visibility, and
 * leaves repaint requests with the host, where the tests collect them. Dialogs, pickers and
 * prompts are answered by scripts that must be in place before the command that opens them.
 */
#include "common/PopupPicks.h"
#include "common/PointPicks.h"
#include "ElementTestSupport.h"
#include "ByteFixture.h"
#include "ScriptedPrompt.h"
#include "TextDispTestHost.h"
#include "core/PaletteColor.h"
#include "core/TagFind.h"
#include "core/ui/XBaza.h"
#include "core/ui/XNazwaProf.h"
#include "platform/Dc.h"
#include "screens/CVitrel2View.h"
#include "screens/RectGeometry.h"
#include "screens/ScreenRecord.h"
#include "screens/Tav_Tekst.h"
#include "screens/ui/ElementCommands.h"
#include "screens/ui/PopupMenu.h"
#include "screens/ui/TekstMenu.h"
#include "screens/ui/KolorButton.h"
#include "screens/ui/XAnimacja.h"
#include "screens/ui/XCzcionka.h"
#include <QFontDialog>
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>
#include <functional>

namespace {

using TekstReq = TestElementHost::Request;
// Builds an expected repaint request from a rectangle and the flag that says whether the
// background is erased first.
constexpr auto TekstPaint = &TestElementHost::Paint;

// The record of a text (after its type code) in the newest layout: anchor (120, -40), red, blinking,
// on "stan", right-aligned, a bold italic "Tahoma" whose face bytes carry something after the NUL,
// a Polish text and one condition.
QByteArray TekstNewestRecord()
{
    // The NUL is appended as a single char because a C string ends at its first NUL. The face name
    // must stop there when read, while the bytes after it must survive a load and save.
    QByteArray face("Tahoma");
    face.append('\0').append("xyz");
    return ByteFixture()
        .i32(120)
        .i32(-40)
        .i32(0x0000FF)
        .u8(1)
        .i32(TextDispProject::kStan)
        .i32(2)
        .raw(TextDispFontBytes(-16, 0, 700, 1, 238, face))
        .line(QStringLiteral("Poziom wody ąęł"))
        .i16(1)
        .raw(TextDispCondition(TextDispProject::kLicznik, 3, 0x00FF00, 1, 1, "Alarm"))
        .bytes;
}

// The condition holds while the point equals the value; draw 0 then hides the text. The caller
// owns the result until it is added to a list.
Tav_Anim* TekstCondition(Adres point, int32_t value, const char* text, COLORREF colour = 0, int draw = 1, int blink = 0)
{
    auto* c = new Tav_Anim;
    c->SetPoint(point);
    c->SetOperator1(POR_ROWNY);
    c->SetValue1(value);
    c->SetText(QString::fromUtf8(text));
    c->SetColour(colour);
    c->SetDrawFlag(draw);
    c->SetBlink(blink);
    return c;
}

// A text drawn once on a white image, so that its boxes are measured.
void TekstDrawOnce(Tav_Tekst& text, QImage* out = nullptr)
{
    QImage image(400, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The inner block ends the Dc before the picture is handed out, so nothing is still
        // drawing on it.
        Dc dc(&image);
        text.Draw(&dc, CVitrel2View::HINT_PELNY);
    }
    if (out)
        *out = image;
}

// Where pixels of the colour lie on the image; an empty rectangle when none.
CRect TekstPixelsOf(const QImage& image, COLORREF colour)
{
    // The match is exact, so blended pixels at glyph edges are passed over and the box may come
    // out slightly smaller than the drawn text. That does no harm to a containment check.
    const QRgb wanted = Dc::ToQColor(colour).rgb();
    CRect box;
    bool any = false;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != wanted)
                continue;
            // The first match sets the box instead of being joined to the empty rectangle at (0,
            // 0), which stands for no pixel at all.
            if (!any) {
                // Right and bottom lie outside, so a single pixel at (3, 4) gives 3, 4, 4, 5.
                box = CRect(x, y, x + 1, y + 1);
                any = true;
            } else {
                box = RectGeometry::Union(box, CRect(x, y, x + 1, y + 1));
            }
        }
    }
    return box;
}

bool TekstContains(const CRect& outer, const CRect& inner)
{
    // Shared edges count as inside, so a rectangle contains itself. Both rectangles must have
    // their corners in order.
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right && inner.bottom <= outer.bottom;
}

// A text of the run time on a point, in the host's screen, drawn once.
struct TekstRunTime : ::testing::Test {
    TextDispWorld w;
    // Points into the element held by the screen, so it is valid only as long as the screen keeps
    // that element.
    Tav_Tekst* text = nullptr;

    void SetUp() override
    {
        auto made = std::make_unique<Tav_Tekst>();
        text = made.get();
        w.screen.AddElement(std::move(made));
        text->SetAnchor({100, 50});
        text->SetTypedText(QStringLiteral("Poziom"));
        text->SetColour(0x000000);
        // Drawn before run time is switched on, so the rectangle is that of the typed text and is
        // not empty when a test begins.
        TekstDrawOnce(*text);
        w.host.runTime = 1;
    }
    // One refresh with the hint; the requests it made.
    std::vector<TekstReq> Refresh(int hint = CVitrel2View::HINT_ODSWIEZ)
    {
        // Drops requests left over from the setup or from direct calls, so the result holds just
        // those of the update below.
        w.host.TakeRequests();
        text->Update(nullptr, hint);
        return w.host.TakeRequests();
    }
};

}   // namespace

// ---------------------------------------------------------------- record

TEST(Tav_TekstTest, NewestRecordReadsAndWritesBackByteForByte)
{
    // Versions 1 to 4 share one layout, so the same bytes must load alike under each number.
    for (int version = 1; version <= 4; ++version) {
        SCOPED_TRACE(version);
        Tav_Tekst text;
        bool atEnd = false;
        ASSERT_EQ(ElementTest::Load(text, TekstNewestRecord(), version, &atEnd), 1);
        // Reaching the end shows that no byte of the record was left unread, which would shift
        // whatever follows it in a screen file.
        EXPECT_TRUE(atEnd);
        EXPECT_EQ(text.GetAnchor(), CPoint(120, -40));
        EXPECT_EQ(text.GetColour(), 0x0000FFu);
        EXPECT_EQ(text.GetBlink(), 1);
        EXPECT_EQ(text.GetPoint(), TextDispProject::kStan);
        EXPECT_EQ(text.GetAlignment(), Tav_Tekst::kRight);
        EXPECT_EQ(text.GetFont().Height(), -16);
        EXPECT_EQ(text.GetFont().Weight(), 700);
        EXPECT_EQ(text.GetFont().FaceName(), QStringLiteral("Tahoma"));
        EXPECT_EQ(text.GetTypedText(), QStringLiteral("Poziom wody ąęł"));
        ASSERT_NE(text.GetAnimations(), nullptr);
        ASSERT_EQ(text.GetAnimations()->Count(), 1);
        EXPECT_EQ(static_cast<Tav_Anim*>(text.GetAnimations()->Head())->GetText(), QStringLiteral("Alarm"));

        // Load starts after the type code but Save writes it as well, hence the 16-bit 3 in front
        // of the same bytes.
        const QByteArray expected = ByteFixture().i16(3).raw(TekstNewestRecord()).bytes;
        EXPECT_EQ(ElementTest::Save(text), expected);
    }
}

TEST(Tav_TekstTest, OldestRecordHasShortFieldsPaletteColoursAndTheDefaultFont)
{
    // Coordinates and points take 16 bits here, the colour is an index, and there is no alignment
    // or font. Those two have to come from defaults.
    const QByteArray v0 = ByteFixture()
                              .i16(-5)
                              .i16(300)
                              .u8(0xAB)   // skipped
                              .u8(9)      // palette: blue
                              .u8(1)
                              .i16(-1)
                              .line(QStringLiteral("Stary"))
                              .i16(1)
                              .i16(TextDispProject::kStan)   // condition, oldest layout
                              .u8(5)
                              .u8(0)
                              .i16(0xFFFF)
                              .i16(0)
                              .u8(12)
                              .u8(0)
                              .line(QStringLiteral("x"))
                              .bytes;
    Tav_Tekst text;
    bool atEnd = false;
    ASSERT_EQ(ElementTest::Load(text, v0, 0, &atEnd), 1);
    EXPECT_TRUE(atEnd);
    EXPECT_EQ(text.GetAnchor(), CPoint(-5, 300));
    EXPECT_EQ(text.GetColour(), PaletteColor(9));
    EXPECT_EQ(text.GetPoint(), -1);
    EXPECT_EQ(text.GetAlignment(), Tav_Tekst::kLeft);
    EXPECT_EQ(text.GetFont(), LogFont::Make(12, QStringLiteral("Arial"), 238));

    // Written back in the newest layout.
    const QByteArray newest = ByteFixture()
                                  .i16(3)
                                  .i32(-5)
                                  .i32(300)
                                  .i32(0xFF0000)
                                  .u8(1)
                                  .i32(-1)
                                  .i32(0)
                                  .raw(TextDispDefaultFont())
                                  .line(QStringLiteral("Stary"))
                                  .i16(1)
                                  .raw(TextDispCondition(TextDispProject::kStan, -1, PaletteColor(12), 0, 1, "x"))
                                  .bytes;
    EXPECT_EQ(ElementTest::Save(text), newest);

    // A colour index outside the palette, and one read as negative, are black.
    for (int index : {0, 0xFF, 16}) {
        QByteArray bytes = v0;
        // Byte 5 is the colour index: the two 16-bit coordinates fill bytes 0 to 3 and the skipped
        // byte is number 4. As a signed char, 0xFF reads as -1.
        bytes[5] = char(index);
        Tav_Tekst other;
        ASSERT_EQ(ElementTest::Load(other, bytes, 0), 1);
        EXPECT_EQ(other.GetColour(), 0u) << index;
    }
}

TEST(Tav_TekstTest, ConditionCountAbove32767ReadsNoCondition)
{
    // The count is a signed 16-bit number, so 0x8000 means -32768 and no condition is read. The
    // record ends right behind it, which the check for the end of the data confirms.
    const QByteArray record = ByteFixture()
                                  .i32(1)
                                  .i32(2)
                                  .i32(0)
                                  .u8(0)
                                  .i32(-1)
                                  .i32(0)
                                  .raw(TextDispDefaultFont())
                                  .line(QStringLiteral("a"))
                                  .i16(0x8000)
                                  .bytes;
    Tav_Tekst text;
    bool atEnd = false;
    ASSERT_EQ(ElementTest::Load(text, record, 4, &atEnd), 1);
    EXPECT_TRUE(atEnd);
    // No list is made at all, as opposed to an empty one.
    EXPECT_EQ(text.GetAnimations(), nullptr);
}

TEST(Tav_TekstTest, ShortRecordLeavesTheTextAsItWas)
{
    // A load must not store fields as it goes: once eight bytes are there the anchor (120, -40) is
    // readable, yet a later cut has to leave the element untouched.
    const QByteArray full = TekstNewestRecord();
    // Every cut, the condition's text line included: a line the data ends before its line feed
    // was cut too.
    for (int length = 0; length < int(full.size()); ++length) {
        SCOPED_TRACE(length);
        const QByteArray cut = full.left(length);
        // In a screen file the error goes on to the screen reader.
        Tav_Tekst inFile;
        // A marker that differs from the record's own text, so an early overwrite would show even
        // for cuts behind the text line.
        inFile.SetTypedText(QStringLiteral("przed"));
        inFile.SetFileVersion(4);
        EXPECT_THROW(ReadFrom(cut,
                              [&](Archive& ar) {
                                  // Within this scope Load lets the error through to the caller;
                                  // the same cut read without it further down gives 0 instead.
                                  ScreenRecord::ReadScope scope(ar);
                                  return inFile.Load(ar);
                              }),
                     FileError);
        EXPECT_EQ(inFile.GetTypedText(), QStringLiteral("przed"));
        // (-1, -1) is the anchor of a text that was never placed.
        EXPECT_EQ(inFile.GetAnchor(), CPoint(-1, -1));
        EXPECT_EQ(inFile.GetAnimations(), nullptr);

        // Read on its own: 0, quietly.
        ScriptedPrompt prompt;
        Tav_Tekst alone;
        EXPECT_EQ(ElementTest::Load(alone, cut, 4), 0);
        EXPECT_EQ(alone.GetAnchor(), CPoint(-1, -1));
        // The failed load must not bring up a message either; the caller learns of it from the
        // result.
        EXPECT_TRUE(prompt.Requests().empty());
    }
}

TEST(Tav_TekstTest, FailedWriteGivesZero)
{
    Tav_Tekst text;
    QByteArray out;
    QBuffer buffer(&out);
    // The buffer is opened for reading only, so writes to it fail. Save has to turn that into its
    // result and not let an exception out.
    buffer.open(QIODevice::ReadOnly);
    Archive ar(&buffer, Archive::Store);
    EXPECT_EQ(text.Save(ar), 0);
}

// ---------------------------------------------------------------- drawing

TEST(Tav_TekstTest, AlignmentPlacesTheBoxAroundTheAnchor)
{
    TextDispWorld w;
    struct Case {
        int32_t alignment;
        const char* name;
    };
    for (const Case& c : {Case{Tav_Tekst::kLeft, "left"}, Case{Tav_Tekst::kCentre, "centre"}, Case{Tav_Tekst::kRight, "right"}}) {
        SCOPED_TRACE(c.name);
        Tav_Tekst text;
        // The middle of the 400 by 200 image leaves room for the box on either side of the anchor.
        text.SetAnchor({200, 100});
        text.SetAlignment(c.alignment);
        text.SetColour(0x0000FF);
        text.SetTypedText(QStringLiteral("WWWW"));
        QImage image;
        TekstDrawOnce(text, &image);
        const CRect box = text.GetTrackRect();
        ASSERT_GT(box.Width(), 10);
        // The anchor marks the vertical middle for each alignment. The halving drops the
        // remainder: a box 15 high starts at 93, as 93 + 7 is 100.
        EXPECT_EQ(box.top + box.Height() / 2, 100);
        switch (c.alignment) {
        case Tav_Tekst::kLeft: EXPECT_EQ(box.left, 200); break;
        case Tav_Tekst::kRight: EXPECT_EQ(box.right, 200); break;
        // An odd width cannot be split evenly about the anchor. A box from 180 to 221 has the sum
        // 401, one off the 400 of an exact centre.
        default: EXPECT_LE(std::abs(box.left + box.right - 400), 1); break;
        }
        // The glyphs lie in the box, and the rectangle is the box after the first drawing.
        const CRect ink = TekstPixelsOf(image, 0x0000FF);
        ASSERT_FALSE(ink.IsRectEmpty());
        EXPECT_TRUE(TekstContains(box, ink)) << ink.left << "," << ink.top << "," << ink.right << "," << ink.bottom;
        EXPECT_EQ(text.GetRect(), box);
    }
}

TEST(Tav_TekstTest, RectangleKeepsTheWidestTextUntilANewTextIsTyped)
{
    TextDispWorld w;
    Tav_Tekst text;
    text.SetAnchor({10, 50});
    text.SetTypedText(QStringLiteral("WWWWWWWW"));
    TekstDrawOnce(text);
    const CRect wide = text.GetRect();

    // Run time shows a shorter text: the rectangle keeps the width, the track follows the text.
    w.host.runTime = 1;
    text.SetPoint(TextDispProject::kLicznik);
    w.project.Set(TextDispProject::kLicznik, 7);
    // The value reaches the text through Update; drawing alone would still show the old one.
    text.Update(nullptr, CVitrel2View::HINT_ODSWIEZ);
    TekstDrawOnce(text);
    // Repaint requests are built on this rectangle, so keeping it wide still covers pixels of the
    // longer text drawn before.
    EXPECT_EQ(text.GetRect(), wide);
    EXPECT_LT(text.GetTrackRect().Width(), wide.Width());

    // A typed text narrows it.
    w.host.runTime = 0;
    text.SetPoint(-1);
    // Typing drops the kept width, so the next drawing takes the rectangle from the new text
    // alone.
    text.SetTypedText(QStringLiteral("W"));
    TekstDrawOnce(text);
    EXPECT_EQ(text.GetRect(), text.GetTrackRect());
    EXPECT_LT(text.GetRect().Width(), wide.Width());
}

TEST(Tav_TekstTest, DrawsNothingWhenHiddenOrForHint3)
{
    TextDispWorld w;
    Tav_Tekst text;
    text.SetAnchor({20, 20});
    text.SetTypedText(QStringLiteral("Ukryty"));
    QStringList log;
    Dc dc;
    dc.SetLog(&log);
    // The hint is tried while the text is still visible, and the hidden state with a hint that
    // does draw, so each reason is tested by itself.
    text.Draw(&dc, CVitrel2View::HINT_BEZ_RYSOWANIA);
    text.SetVisible(0);
    text.Draw(&dc, CVitrel2View::HINT_PELNY);
    EXPECT_TRUE(log.isEmpty()) << log.join(QLatin1Char('\n')).toStdString();
}

TEST(Tav_TekstTest, PrintingScalesTheFontAndMapsTheAnchorButKeepsTheScreenBoxes)
{
    TextDispWorld w;
    w.host.printScale = 3.0;
    w.host.marginX = 50;
    w.host.marginY = 100;
    Tav_Tekst text;
    text.SetAnchor({20, 30});
    text.SetFont(LogFont::Make(-13, QStringLiteral("Arial"), 238));
    text.SetTypedText(QStringLiteral("Druk"));
    // The screen drawing comes first, to have measured boxes that the print pass could wrongly
    // overwrite with page sizes.
    TekstDrawOnce(text);
    const CRect box = text.GetTrackRect();
    const CRect rect = text.GetRect();

    QImage page(600, 600, QImage::Format_RGB32);
    QStringList log;
    {
        Dc dc(&page, true);
        dc.SetLog(&log);
        text.Draw(&dc, CVitrel2View::HINT_PELNY);
        // The line height is taken in the enlarged font, after the text has been drawn. The font
        // selected here is thus logged later and does not disturb the check of the first log
        // entry.
        const int h = [&] {
            dc.SelectFont(LogFont::Make(-39, QStringLiteral("Arial"), 238));
            return dc.GetTextExtent(QStringLiteral("W")).cy;
        }();
        // The anchor is scaled and then shifted by the margins: 20 * 3 + 50 is 110 and 30 * 3 +
        // 100 is 190. The text is put out half a line height below that.
        EXPECT_TRUE(log.contains(QStringLiteral("TextOut(110,%1,\"Druk\")").arg(190 + h / 2))) << log.join(QLatin1Char('\n')).toStdString();
    }
    // The height -13 times the scale 3 gives -39.
    EXPECT_TRUE(log.first().startsWith(QStringLiteral("SelectFont(-39,"))) << log.first().toStdString();
    EXPECT_EQ(text.GetTrackRect(), box);
    EXPECT_EQ(text.GetRect(), rect);
}

// ---------------------------------------------------------------- run time

TEST_F(TekstRunTime, PointTextsFollowTheDisplayFormatAndTheTextPoints)
{
    w.project.UseTextPoint(5, QStringLiteral("komunikat"), QStringLiteral("Pompa 1"));
    w.project.operatorName = QStringLiteral("Jan");
    struct Case {
        Adres point;
        int32_t value;
        const char* shown;
    };
    const Case cases[] = {
        {TextDispProject::kPoziom, 1234, "12.34"},
        {TextDispProject::kPoziom, BRAK_WARTOSCI, "?.??"},   // communication lost
        {TextDispProject::kLicznik, BRAK_WARTOSCI, "???"},
        {TextDispProject::kLicznik, -42, "-42"},
        {ADR_TEKST + 5, 0, "Pompa 1"},
        {ADR_TEKST + 6, 0, ""},   // a slot not in use
        {TextDispProject::kOperator, 0, "Jan"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        text->SetPoint(c.point);
        // The value column counts only for points below ADR_KANAL. The text slot got its content
        // from UseTextPoint above, and the operator from operatorName.
        if (c.point < ADR_KANAL)
            w.project.Set(c.point, c.value);
        Refresh();
        EXPECT_EQ(text->GetText(), QString::fromUtf8(c.shown));
    }
    // What was typed stays the record's text; the editor shows it again.
    const QByteArray saved = ElementTest::Save(*text);
    // The element shows the operator's name by now, yet the record still holds the typed text and
    // its line feed.
    EXPECT_TRUE(saved.contains("Poziom\n"));
    w.host.runTime = 0;
    Refresh();
    EXPECT_EQ(text->GetText(), QStringLiteral("Poziom"));
}

TEST_F(TekstRunTime, AnimationTextReplacesOnlyATextWithoutPoint)
{
    // Both conditions ask for equality on the same point, so a value makes one of them true or
    // none, and their order plays no part.
    text->Animations().GetOrCreate().AddTail(TekstCondition(TextDispProject::kStan, 1, "Alarm", 0x0000FF));
    text->Animations().GetOrCreate().AddTail(TekstCondition(TextDispProject::kStan, 2, "", 0x00FF00));
    w.project.Set(TextDispProject::kStan, 1);
    Refresh();
    EXPECT_EQ(text->GetText(), QStringLiteral("Alarm"));
    EXPECT_EQ(text->GetColour(), 0x0000FFu);

    // An empty condition text empties the text.
    w.project.Set(TextDispProject::kStan, 2);
    Refresh();
    EXPECT_EQ(text->GetText(), QString());

    // No true condition: the typed text; the colour keeps the last one applied.
    w.project.Set(TextDispProject::kStan, 0);
    Refresh();
    EXPECT_EQ(text->GetText(), QStringLiteral("Poziom"));
    EXPECT_EQ(text->GetColour(), 0x00FF00u);

    // With a point, the value wins over the condition.
    w.project.Set(TextDispProject::kStan, 1);
    w.project.Set(TextDispProject::kLicznik, 5);
    text->SetPoint(TextDispProject::kLicznik);
    Refresh();
    EXPECT_EQ(text->GetText(), QStringLiteral("5"));
}

TEST_F(TekstRunTime, RepaintRequestsFollowWhatChanged)
{
    // The rectangle from the setup's drawing; the requests below must name it until the text is
    // drawn again.
    const CRect rect = text->GetRect();
    // Nothing changed: nothing with the periodic refresh, a plain invalidate with another hint.
    EXPECT_TRUE(Refresh().empty());
    EXPECT_EQ(Refresh(CVitrel2View::HINT_PELNY), (std::vector<TekstReq>{TekstPaint(rect, false)}));
    // A print pass only invalidates, and does not refresh.
    text->SetPoint(TextDispProject::kLicznik);
    w.project.Set(TextDispProject::kLicznik, 1);
    // The text has a point with the value 1 by now, but a print pass must not pick it up: it would
    // change what the screen shows.
    EXPECT_EQ(Refresh(CVitrel2View::HINT_DRUK), (std::vector<TekstReq>{TekstPaint(rect, false)}));
    EXPECT_EQ(text->GetText(), QStringLiteral("Poziom"));

    // A changed text repaints with the background, and a longer one as far as it reaches.
    w.project.Set(TextDispProject::kLicznik, 1234567890);
    const std::vector<TekstReq> longer = Refresh();
    ASSERT_EQ(longer.size(), 1u);
    EXPECT_TRUE(longer[0].erase);
    // The request has to cover two areas: the old rectangle, to clear what is on the screen, and
    // the new text's box, which has not been drawn yet.
    EXPECT_TRUE(TekstContains(longer[0].rect, rect));
    EXPECT_TRUE(TekstContains(longer[0].rect, text->MeasureBox(text->GetText())));
    // This drawing widens the rectangle, which the expected requests below are built from.
    TekstDrawOnce(*text);

    // A condition's colour: without erasing; its draw flag 0: with erasing, and back without.
    text->Animations().GetOrCreate().AddTail(TekstCondition(TextDispProject::kStan, 1, "", 0x00FF00));
    text->Animations().GetOrCreate().AddTail(TekstCondition(TextDispProject::kStan, 2, "", 0x00FF00, 0));
    const CRect wide = text->GetRect();
    w.project.Set(TextDispProject::kStan, 1);
    EXPECT_EQ(Refresh(), (std::vector<TekstReq>{TekstPaint(wide, false)}));
    w.project.Set(TextDispProject::kStan, 2);
    // A text that vanishes leaves its pixels behind unless the background is erased; one that
    // appears only has to be drawn.
    EXPECT_EQ(Refresh(), (std::vector<TekstReq>{TekstPaint(wide, true)}));
    EXPECT_EQ(text->IsVisible(), 0);
    w.project.Set(TextDispProject::kStan, 1);
    EXPECT_EQ(Refresh(), (std::vector<TekstReq>{TekstPaint(wide, false)}));
    EXPECT_EQ(text->IsVisible(), 1);
}

TEST_F(TekstRunTime, ATextNeverDrawnRepaintsTheWholeWindowWhenItAppears)
{
    // This text is updated directly and never drawn, so it has no measured rectangle that could be
    // repainted.
    Tav_Tekst fresh;
    fresh.SetAnchor({30, 30});
    fresh.SetTypedText(QStringLiteral("Nowy"));
    // Both conditions give the same text and colour, so visibility alone changes between the two
    // updates.
    fresh.Animations().GetOrCreate().AddTail(TekstCondition(TextDispProject::kStan, 1, "Nowy", 0, 0));
    fresh.Animations().GetOrCreate().AddTail(TekstCondition(TextDispProject::kStan, 0, "Nowy", 0, 1));
    CVitrel2View view;
    // The size is fixed because the expected request covers the whole client area, 0, 0, 320, 240.
    view.resize(320, 240);
    w.project.Set(TextDispProject::kStan, 1);
    fresh.Update(&view, CVitrel2View::HINT_ODSWIEZ);   // hidden
    // Throws away what the first update asked for, so only the reappearance is compared.
    w.host.TakeRequests();
    w.project.Set(TextDispProject::kStan, 0);
    fresh.Update(&view, CVitrel2View::HINT_ODSWIEZ);   // shown again, never drawn
    EXPECT_EQ(w.host.TakeRequests(), (std::vector<TekstReq>{TekstPaint(CRect(0, 0, 320, 240), false)}));
}

TEST_F(TekstRunTime, BlinkShowsTicks0To4AndHidesTicks5To9)
{
    text->SetBlink(1);
    const CRect rect = text->GetRect();
    struct Case {
        int tick;
        bool hidden;
        std::vector<TekstReq> requests;
    };
    // The rows build on each other, as one text runs through rising ticks. After the first refresh
    // only the step into tick 5 asks for a repaint, and it erases because the text goes away.
    const std::vector<Case> cases = {
        {0, false, {TekstPaint(rect, false)}}, {1, false, {}}, {4, false, {}},
        {5, true, {TekstPaint(rect, true)}}, {6, true, {}}, {9, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tick);
        w.host.tick = c.tick;
        EXPECT_EQ(Refresh(), c.requests);
        EXPECT_EQ(text->IsHidden(), c.hidden);
        EXPECT_EQ(text->GetTick(), c.tick);
        QStringList log;
        Dc dc;
        dc.SetLog(&log);
        text->Draw(&dc, CVitrel2View::HINT_ODSWIEZ);
        // Drawing must agree with the hidden state, even if something other than the blinking
        // caused the window to be painted.
        EXPECT_EQ(log.isEmpty(), c.hidden);
    }
    // Blinking stops: one repaint.
    w.host.tick = 2;
    text->SetBlink(0);
    // The condition repeats the typed text and its black colour, so neither of these changes. Its
    // blink flag 0 overrides the 1 set on the element below.
    Tav_Anim* stop = TekstCondition(TextDispProject::kStan, 0, "Poziom", 0);
    text->Animations().GetOrCreate().AddTail(stop);
    text->SetBlink(1);
    w.project.Set(TextDispProject::kStan, 0);
    EXPECT_EQ(Refresh(), (std::vector<TekstReq>{TekstPaint(rect, false)}));
    EXPECT_EQ(text->GetBlink(), 0);
}

TEST_F(TekstRunTime, EditorShowsTheTypedTextAlwaysVisible)
{
    // At run time this condition would replace the text, hide it and make it blink. In the editor
    // just its colour may take effect, or the element could not be seen and worked on.
    text->Animations().GetOrCreate().AddTail(TekstCondition(TextDispProject::kStan, 1, "Alarm", 0x00FF00, 0, 1));
    w.project.Set(TextDispProject::kStan, 1);
    w.host.runTime = 0;
    EXPECT_EQ(Refresh(), (std::vector<TekstReq>{TekstPaint(text->GetRect(), false)}));
    EXPECT_EQ(text->IsVisible(), 1);
    EXPECT_EQ(text->GetText(), QStringLiteral("Poziom"));
    // Colours of the conditions show in the editor too.
    EXPECT_EQ(text->GetColour(), 0x00FF00u);
}

// ---------------------------------------------------------------- editor

TEST(Tav_TekstTest, CopiesAreDeepAndFresh)
{
    TextDispWorld w;
    Tav_Tekst text;
    text.SetAnchor({40, 60});
    text.SetTypedText(QStringLiteral("Oryginał"));
    text.SetPoint(TextDispProject::kStan);
    text.SetAlignment(Tav_Tekst::kCentre);
    text.SetColour(0x123456);
    text.SetFont(LogFont::Make(-20, QStringLiteral("Courier New"), 238));
    text.Animations().GetOrCreate().AddTail(TekstCondition(TextDispProject::kStan, 1, "a"));
    TekstDrawOnce(text);
    // A tick other than 0 is taken over by the update, so that the copy's 0 shows a fresh start
    // and not a copied value.
    w.host.tick = 7;
    text.Update(nullptr, CVitrel2View::HINT_ODSWIEZ);

    std::unique_ptr<Tav_Tekst> copy = text.Clone();
    // Comparing the saved bytes covers anchor, colour, blinking, point, alignment, font, typed
    // text and conditions in one step.
    EXPECT_EQ(ElementTest::Save(*copy), ElementTest::Save(text));
    EXPECT_EQ(copy->GetRect(), text.GetRect());
    EXPECT_EQ(copy->GetTrackRect(), text.GetTrackRect());
    EXPECT_EQ(copy->GetTick(), 0);
    ASSERT_NE(copy->GetAnimations(), nullptr);
    // Different first items show that the copy has conditions of its own; shared ones would be
    // changed through either text.
    EXPECT_NE(copy->GetAnimations()->Head(), text.GetAnimations()->Head());

    // Through the generic interface as well.
    std::unique_ptr<Tav_ObrElem> generic = static_cast<const Tav_ObrElem&>(text).Clone();
    // The type is asserted before the cast below, which is valid only for a text.
    ASSERT_EQ(generic->GetType(), ELEM_TEKST);
    EXPECT_EQ(ElementTest::Save(static_cast<Tav_Tekst&>(*generic)), ElementTest::Save(text));
}

TEST(Tav_TekstTest, IsPlacedByOneClickMovedButNeverResized)
{
    TextDispWorld w;
    Tav_Tekst text;
    text.SetTypedText(QStringLiteral("Klik"));
    // The first click alone sets the anchor. The drag to (200, 300) is ignored, because the size
    // of a text comes from measuring it.
    text.CreateBegin({50, 60});
    text.CreateTrack({200, 300});
    text.CreateEnd({200, 300});
    EXPECT_EQ(text.GetAnchor(), CPoint(50, 60));
    EXPECT_TRUE(text.GetRect().IsRectEmpty());
    QStringList log;
    Dc overlay;
    overlay.SetLog(&log);
    text.DrawTracking(overlay);
    EXPECT_TRUE(log.isEmpty());

    TekstDrawOnce(text);
    const CRect box = text.GetTrackRect();
    // One pixel inside a corner is where a resizable element offers its corner grip; a text
    // answers with the inside, so a drag there moves it.
    EXPECT_EQ(text.GetResizeHandle({box.left + 1, box.top + 1}), RectGeometry::HANDLE_INSIDE);
    EXPECT_EQ(text.GetResizeHandle({box.right - 1, box.bottom - 1}), RectGeometry::HANDLE_INSIDE);

    // The anchor and both rectangles move together. If one stayed behind, hits or repaints would
    // miss the text until the next drawing.
    text.Offset(5, -7);
    EXPECT_EQ(text.GetAnchor(), CPoint(55, 53));
    CRect moved = box;
    moved.OffsetRect(5, -7);
    EXPECT_EQ(text.GetTrackRect(), moved);
    EXPECT_EQ(text.GetRect(), moved);

    // The box measured without drawing; the rectangle is left alone.
    text.SetTrackRect(CRect());
    text.SyncTrackRect();
    EXPECT_EQ(text.GetTrackRect(), moved);
}

TEST(Tav_TekstTest, FindPointHitsThePointOrAConditionOnceAtTheAnchor)
{
    TextDispWorld w;
    Tav_Tekst text;
    text.SetAnchor({31, 41});
    text.SetPoint(TextDispProject::kLicznik);
    text.Animations().GetOrCreate().AddTail(TekstCondition(TextDispProject::kStan, 1, "a"));
    text.Animations().GetOrCreate().AddTail(TekstCondition(TextDispProject::kLicznik, 1, "b"));
    ElementList hits;
    // The searched point is both the text's own and that of the second condition, but gives one
    // hit. The next search hits through the first condition and the last two find nothing, which
    // makes two in all.
    text.FindPoint(hits, TextDispProject::kLicznik, 7);
    text.FindPoint(hits, TextDispProject::kStan, 7);
    text.FindPoint(hits, TextDispProject::kPoziom, 7);
    text.FindPoint(hits, -1, 7);
    ASSERT_EQ(hits.Count(), 2);
    auto* hit = static_cast<TagFind*>(hits.Head());
    EXPECT_EQ(hit->GetKind(), TagFind::Screen);
    EXPECT_EQ(hit->GetAddress(), TextDispProject::kLicznik);
    // Place and second place carry the anchor, so a search result can lead to the spot on the
    // screen; 7 is the screen number passed in.
    EXPECT_EQ(hit->GetPlace(), 31);
    EXPECT_EQ(hit->GetSecond(), 41);
    EXPECT_EQ(hit->GetScreen(), 7);
    EXPECT_EQ(hit->GetElementType(), ELEM_TEKST);
}

TEST(Tav_TekstTest, PastedConditionsTakeTheTypedText)
{
    TextDispWorld w;
    Tav_Tekst text;
    text.SetTypedText(QStringLiteral("Mój"));
    ElementList source;
    source.AddTail(TekstCondition(TextDispProject::kStan, 1, "a"));
    source.AddTail(TekstCondition(TextDispProject::kStan, 2, "b"));
    // The list is copied, not taken over: the source keeps its items and their texts, as the last
    // check shows.
    text.SetAnimations(&source);
    ASSERT_EQ(text.GetAnimations()->Count(), 2);
    for (Tav_Element* item : *text.GetAnimations())
        EXPECT_EQ(static_cast<Tav_Anim*>(item)->GetText(), QStringLiteral("Mój"));
    EXPECT_EQ(static_cast<Tav_Anim*>(source.Head())->GetText(), QStringLiteral("a"));
}

TEST(Tav_TekstTest, MenuEntries)
{
    TextDispWorld w;
    Tav_Tekst text;
    TekstMenu menu(w.host, text);
    QStringList texts;
    for (const PopupItem& item : menu.Items())
        texts << item.text;
    // The empty strings are the separators between the groups of entries.
    EXPECT_EQ(texts, (QStringList{"Tekst", "", "&Czcionka", "&Wyrównanie", "", "Animacje", "Wartość", "", "Kopiuj",
                                  "Usuń", "Na wierzch", "Na spód", "", "Zapisz Planszę"}));
    // The items are kept in a variable because Find returns a pointer into them.
    const auto items = menu.Items();
    const PopupItem* align = PopupMenu::Find(items, TekstMenu::CMD_CENTRALNE);
    ASSERT_NE(align, nullptr);
    EXPECT_FALSE(align->checked);
    text.SetPoint(TextDispProject::kPoziom);
    // The items have to be asked for again, since they are built from the text's present state:
    // the value entry now bears the name of the point.
    const auto renamed = menu.Items();
    EXPECT_EQ(PopupMenu::Find(renamed, TekstMenu::CMD_WARTOSC)->text, QStringLiteral("poziom"));
}

TEST(Tav_TekstTest, MenuCommandsOnTheText)
{
    TextDispWorld w;
    Tav_Tekst* text = new Tav_Tekst;
    w.screen.AddElement(std::unique_ptr<Tav_ObrElem>(text));
    // An x of 5 puts the text near the left edge, which decides where the copy made further down
    // goes.
    text->SetAnchor({5, 200});
    text->SetTypedText(QStringLiteral("abc"));

    // The menu shown through the element; the chosen alignment taken.
    std::optional<PopupPicks> alignment;
    // The scripted choice answers popup menus while this object lives. It is set before the menu
    // opens and removed right after.
    alignment.emplace([](const std::vector<PopupItem>&) {
        return int(TekstMenu::CMD_DO_PRAWEJ);
    });
    text->ContextMenu(10, 10);
    alignment.reset();
    EXPECT_EQ(text->GetAlignment(), Tav_Tekst::kRight);

    TekstMenu menu(w.host, *text);
    // The point picker, without a preselection; Cancel changes nothing.
    std::vector<Adres> asked;
    // The picker's script holds this variable by reference, so changing it later changes the next
    // answer.
    Adres answer = TextDispProject::kLicznik;
    std::optional<PointPicks> picker;
    picker.emplace([&](Adres preselected) {
        asked.push_back(preselected);
        return answer;
    });
    EXPECT_TRUE(menu.Execute(TekstMenu::CMD_WARTOSC));
    EXPECT_EQ(text->GetPoint(), TextDispProject::kLicznik);
    // -1 stands for a cancelled pick, so the point chosen before must stay.
    answer = -1;
    menu.Execute(TekstMenu::CMD_WARTOSC);
    EXPECT_EQ(text->GetPoint(), TextDispProject::kLicznik);
    picker.reset();
    // Two calls show that the picker really opened the second time and that the unchanged point is
    // due to the cancelled pick.
    EXPECT_EQ(asked.size(), 2u);

    // "Kopiuj" near the left edge: right by 10, up by 10.
    menu.Execute(ElementCommands::CMD_KOPIUJ);
    // The copy is appended, so it is found at the tail, while the original stays where it was.
    ASSERT_EQ(w.screen.Elements().Count(), 2);
    auto* copy = static_cast<Tav_Tekst*>(w.screen.Elements().Tail());
    // From (5, 200) the copy goes to 5 + 10 and 200 - 10, so it does not cover the original
    // exactly.
    EXPECT_EQ(copy->GetAnchor(), CPoint(15, 190));
    EXPECT_EQ(copy->GetTypedText(), QStringLiteral("abc"));

    menu.Execute(ElementCommands::CMD_ZAPISZ_PLANSZE);
    EXPECT_EQ(w.host.saves, 1);
}

TEST(Tav_TekstTest, MenuDeleteAsksAndReorderReplacesTheText)
{
    TextDispWorld w;
    // The text lies between two other elements, so moving it to either end changes the order
    // visibly.
    CountingElement* first = w.screen.Put(1, CRect(0, 0, 10, 10));
    auto* text = new Tav_Tekst;
    w.screen.AddElement(std::unique_ptr<Tav_ObrElem>(text));
    CountingElement* last = w.screen.Put(2, CRect(0, 0, 10, 10));
    text->SetTypedText(QStringLiteral("t"));

    ScriptedPrompt prompt;
    prompt.Queue(Prompt::AnswerNo);
    // True means that the menu's element still exists; a reorder or a confirmed delete returns
    // false below.
    EXPECT_TRUE(TekstMenu(w.host, *text).Execute(ElementCommands::CMD_USUN));
    EXPECT_EQ(prompt.Texts(), QStringList{QStringLiteral("Kasować wskazany Tekst")});
    EXPECT_EQ(w.screen.Elements().Count(), 3);

    // The reorder puts another object in place of the text, so the pointer held so far must not be
    // used afterwards. The text is fetched from the list again.
    EXPECT_FALSE(TekstMenu(w.host, *text).Execute(ElementCommands::CMD_NA_WIERZCH));
    ASSERT_EQ(w.screen.Elements().Count(), 3);
    EXPECT_EQ(w.screen.Elements().Head(), first);
    auto* top = static_cast<Tav_ObrElem*>(w.screen.Elements().Tail());
    EXPECT_EQ(top->GetType(), ELEM_TEKST);

    EXPECT_FALSE(TekstMenu(w.host, static_cast<Tav_Tekst&>(*top)).Execute(ElementCommands::CMD_NA_SPOD));
    auto* bottom = static_cast<Tav_ObrElem*>(w.screen.Elements().Head());
    EXPECT_EQ(bottom->GetType(), ELEM_TEKST);
    // The order is now text, first, last: moving the text down left the other two in their places.
    EXPECT_EQ(w.screen.Elements().Tail(), last);
    EXPECT_EQ(static_cast<Tav_Tekst*>(bottom)->GetTypedText(), QStringLiteral("t"));

    prompt.Queue(Prompt::AnswerYes);
    EXPECT_FALSE(TekstMenu(w.host, static_cast<Tav_Tekst&>(*bottom)).Execute(ElementCommands::CMD_USUN));
    EXPECT_EQ(w.screen.Elements().Count(), 2);
    // Matches the two reorders and the confirmed delete; the refused delete leaves the selection
    // alone.
    EXPECT_EQ(w.host.deselects, 3);
}

TEST(Tav_TekstTest, TextPromptTakes128CharactersAndMarksTheTextEdited)
{
    TextDispWorld w;
    Tav_Tekst text;
    text.SetAnchor({10, 10});
    text.SetTypedText(QStringLiteral("WWWWWWWWWWWW"));
    TekstDrawOnce(text);
    const int wide = text.GetRect().Width();

    // The answer is prepared before the command, because the command does not return until the
    // prompt is closed.
    ElementTest::ModalAnswer<XNazwaProf> typed([](XNazwaProf* prompt) {
        EXPECT_EQ(prompt->windowTitle(), QStringLiteral("Wprowadź tekst"));
        EXPECT_EQ(prompt->TextEdit()->maxLength(), Tav_Tekst::kMaxTyped);
        EXPECT_EQ(prompt->TextEdit()->text(), QStringLiteral("WWWWWWWWWWWW"));
        prompt->TextEdit()->setText(QStringLiteral("i"));
        prompt->OkButton()->click();
    });
    ASSERT_TRUE(TekstMenu(w.host, text).Execute(TekstMenu::CMD_TEKST));
    EXPECT_EQ(text.GetTypedText(), QStringLiteral("i"));
    // The width changes only with a drawing. A narrower result shows that the prompt drops the
    // kept width just as typing a text does.
    TekstDrawOnce(text);
    EXPECT_LT(text.GetRect().Width(), wide);

    // Cancel changes nothing.
    ElementTest::ModalAnswer<XNazwaProf> cancelled([](XNazwaProf* prompt) {
        prompt->TextEdit()->setText(QStringLiteral("inny"));
        prompt->CancelButton()->click();
    });
    // The result tells whether a text was accepted; after Cancel it is false and the former text
    // stands.
    EXPECT_FALSE(text.EditText());
    EXPECT_EQ(text.GetTypedText(), QStringLiteral("i"));
}

TEST(Tav_TekstTest, InsertCommandTakesTheDefaultsAndThePrompt)
{
    TextDispWorld w;
    ElementDefaults defaults;
    defaults.textColour = 0x00AA00;
    defaults.font = LogFont::Make(-18, QStringLiteral("Arial"), 238);
    ElementTest::ModalAnswer<XNazwaProf> typed([](XNazwaProf* prompt) {
        prompt->TextEdit()->setText(QStringLiteral("Nowy"));
        prompt->OkButton()->click();
    });
    // The prompt is part of making the text, so its answer has to be waiting already. Colour and
    // font come from the defaults passed in.
    std::unique_ptr<Tav_Tekst> text = Tav_Tekst::New(defaults);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetTypedText(), QStringLiteral("Nowy"));
    EXPECT_EQ(text->GetColour(), 0x00AA00u);
    EXPECT_EQ(text->GetFont(), defaults.font);
    EXPECT_EQ(text->GetType(), ELEM_TEKST);

    ElementTest::ModalAnswer<XNazwaProf> cancelled([](XNazwaProf* prompt) { prompt->CancelButton()->click(); });
    // A cancelled prompt gives no element, so a caller must check for null before inserting.
    EXPECT_EQ(Tav_Tekst::New(defaults), nullptr);
}

TEST(Tav_TekstTest, FontDialogSetsFontAndColourAndTheDefaults)
{
    TextDispWorld w;
    Tav_Tekst text;
    text.SetFont(LogFont::Make(-16, QStringLiteral("Arial"), 238));
    text.SetColour(0x000000);
    ElementTest::ModalAnswer<XCzcionka> font([](XCzcionka* dialog) {
        // The height of -16 is 16 pixels, which at 96 pixels per inch are 16 * 72 / 96 = 12
        // points.
        EXPECT_EQ(dialog->ShownFont().pointSize(), 12);
        QFont bigger = dialog->FontChooser()->currentFont();
        bigger.setPointSize(18);
        dialog->FontChooser()->setCurrentFont(bigger);
        dialog->ColourButton()->SetColor(0x0000FF);
        dialog->OkButton()->click();
    });
    TekstMenu(w.host, text).Execute(TekstMenu::CMD_CZCIONKA);
    // 18 points are 18 * 96 / 72 = 24 pixels, stored as a negative height like the one before.
    EXPECT_EQ(text.GetFont().Height(), -24);
    // A QFont has no character set of this kind, so the value must be carried over from the text's
    // former font.
    EXPECT_EQ(text.GetFont().CharSet(), 238);
    EXPECT_EQ(text.GetColour(), 0x0000FFu);
    // The choice also becomes the host's default, which the next inserted text starts from.
    EXPECT_EQ(w.host.defaults.font, text.GetFont());
    EXPECT_EQ(w.host.defaults.textColour, 0x0000FFu);
}

TEST(Tav_TekstTest, AnimationDialogEditsTheTextsListInMode5)
{
    TextDispWorld w;
    Tav_Tekst text;
    ElementTest::ModalAnswer<XAnimacja> animations([](XAnimacja* dialog) {
        EXPECT_EQ(dialog->Form().Mode(), 5);
        // Cancel is enough here: the test is about the mode the dialog opens in and the list it is
        // given.
        dialog->CancelButton()->click();
    });
    TekstMenu(w.host, text).Execute(TekstMenu::CMD_ANIMACJE);
    // The list is made for the dialog even when it stays empty.
    ASSERT_NE(text.GetAnimations(), nullptr);
    EXPECT_EQ(text.GetAnimations()->Count(), 0);
}
