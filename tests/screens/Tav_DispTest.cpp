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
#include "screens/ScreenFile.h"
#include "screens/ScreenRecord.h"
#include "screens/Tav_Tekst.h"
#include "screens/Tav_Disp.h"
#include "screens/ui/DispMenu.h"
#include "screens/ui/ElementCommands.h"
#include "screens/ui/KolorButton.h"
#include "screens/ui/PopupMenu.h"
#include "screens/ui/XAnimacja.h"
#include "screens/ui/XCzcionka.h"
#include <QApplication>
#include <QColorDialog>
#include <QFontDialog>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

using DispReq = TestElementHost::Request;
// The second argument of a paint request says whether the box is erased first. A skip request
// carries the box alone and takes it out of the periodic paint.
constexpr auto DispPaint = &TestElementHost::Paint;
constexpr auto DispSkip = &TestElementHost::Skip;

// The record of a value display (after its type code) up to the alignment: the rectangle given
// reversed, odd reserved fields, a sunken frame, blinking background, a bold "Verdana", "poziom",
// the text and one background and two text conditions.
QByteArray DispRecordHead(int32_t left = 110, int32_t top = 60, int32_t right = 10, int32_t bottom = 20)
{
    // The order and width of these fields are the file format itself. Each condition list is a
    // 32-bit count followed by that many conditions, so a count must be changed together with the
    // conditions after it.
    return ByteFixture()
        .i32(left)
        .i32(top)
        .i32(right)
        .i32(bottom)
        .u8(7)            // reserved byte
        .i32(0x0000FF)    // background
        .u8(1)            // background blink
        .i32(2)           // sunken
        .i32(12345)       // reserved word
        .u8(0)            // text blink
        .raw(TextDispFontBytes(-15, 6, 700, 0, 238, "Verdana"))
        .i32(TextDispProject::kPoziom)
        .i32(0x00FFFF)    // text colour
        .line(QStringLiteral("Wartość"))
        .i32(1)
        .raw(TextDispCondition(TextDispProject::kStan, 1, 0x00FF00, 1, 1, ""))
        .i32(2)
        .raw(TextDispCondition(TextDispProject::kStan, 2, 0xFF0000, 0, 1, "Awaria"))
        .raw(TextDispCondition(TextDispProject::kLicznik, 3, 0x000000, 0, 0, "Stop"))
        .bytes;
}

// The condition holds when the point equals the one value given. By default it shows the display
// and does not blink, so a test names just what it wants to differ. The object comes from new and
// is not deleted here; the callers pass it straight to AddTail of a condition list.
Tav_Anim* DispCondition(Adres point, int32_t value, const char* text, COLORREF colour = 0, int draw = 1, int blink = 0)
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

// The calls a drawing makes, on a context that measures as the screen does.
QStringList DispDrawLog(Tav_Disp& display, int hint = CVitrel2View::HINT_PELNY, const CRect* clip = nullptr)
{
    QStringList log;
    Dc dc;
    if (clip)
        dc.SelectClipRect(clip);
    // Logging starts after the clip is selected, so the log holds what Draw did and an empty log
    // means that Draw made no logged call.
    dc.SetLog(&log);
    display.Draw(&dc, hint);
    return log;
}

// Width and height of "0" in the font, as the display measures them.
CSize DispZero(const LogFont& font)
{
    // Expected positions are worked out from this measured size and not from fixed numbers, so
    // they hold whatever font the machine puts in place of the one asked for.
    Dc dc;
    dc.SelectFont(font);
    return dc.GetTextExtent(QStringLiteral("0"));
}

QString DispText(int x, int y, const CRect& clip, const QString& text)
{
    // The text is filled in last. Each arg call replaces the lowest numbered marker still present,
    // so a percent sign in the text cannot be taken for a marker.
    return QStringLiteral("ExtTextOut(%1,%2,4,%3,%4,%5,%6,\"%7\")")
        .arg(x)
        .arg(y)
        .arg(clip.left)
        .arg(clip.top)
        .arg(clip.right)
        .arg(clip.bottom)
        .arg(text);
}

// A display of the run time at (20, 30, 140, 60) in the host's screen.
struct DispRunTime : ::testing::Test {
    TextDispWorld w;
    // Borrowed pointer: the screen in w owns the display once AddElement has taken it.
    Tav_Disp* display = nullptr;
    const CRect box{20, 30, 140, 60};

    void SetUp() override
    {
        auto made = std::make_unique<Tav_Disp>();
        // The plain pointer is taken before the move, because made is empty afterwards.
        display = made.get();
        w.screen.AddElement(std::move(made));
        display->SetRect(box);
        display->SetTypedText(QStringLiteral("Stały"));
        w.host.runTime = 1;
    }
    // Runs one Update and returns just the requests it sent. The display keeps its state between
    // calls, so two calls in a row show what happens when nothing has changed.
    std::vector<DispReq> Refresh(int hint = CVitrel2View::HINT_ODSWIEZ)
    {
        // Throws away requests left by earlier steps, such as setters or a previous Update, which
        // would otherwise turn up in the result.
        w.host.TakeRequests();
        display->Update(nullptr, hint);
        return w.host.TakeRequests();
    }
};

}   // namespace

// ---------------------------------------------------------------- record

TEST(Tav_DispTest, RecordOfVersion3And4ReadsAndWritesBack)
{
    for (int version : {3, 4}) {
        SCOPED_TRACE(version);
        // The last word is given as 77, a value that would be seen in the saved bytes if it were
        // kept.
        const QByteArray record = ByteFixture().raw(DispRecordHead()).i32(Tav_Disp::kRight).i32(77).bytes;
        Tav_Disp display;
        bool atEnd = false;
        // A result of 1 means the record was taken, and atEnd shows that Load used exactly its
        // bytes. Without the second check a field read too short would go unnoticed, and the next
        // element of a file would start at the wrong place.
        ASSERT_EQ(ElementTest::Load(display, record, version, &atEnd), 1);
        EXPECT_TRUE(atEnd);
        EXPECT_EQ(display.GetRect(), CRect(10, 20, 110, 60));   // put in order
        EXPECT_EQ(display.GetTrackRect(), CRect(10, 20, 110, 60));
        EXPECT_EQ(display.GetReservedByte(), 7);
        EXPECT_EQ(display.GetBackColour(), 0x0000FFu);
        EXPECT_EQ(display.GetBackBlink(), 1);
        EXPECT_EQ(display.GetFrame(), Tav_Disp::kSunkenFrame);
        EXPECT_EQ(display.GetReservedWord(), 12345);
        EXPECT_EQ(display.GetFont().Width(), 6);
        EXPECT_EQ(display.GetFont().FaceName(), QStringLiteral("Verdana"));
        EXPECT_EQ(display.GetPoint(), TextDispProject::kPoziom);
        EXPECT_EQ(display.GetTextColour(), 0x00FFFFu);
        EXPECT_EQ(display.GetTypedText(), QStringLiteral("Wartość"));
        // The names do not tell the two lists apart: GetAnimations2 holds the background
        // conditions, which come first in the record, and GetAnimations holds the text conditions.
        ASSERT_NE(display.GetAnimations2(), nullptr);
        EXPECT_EQ(display.GetAnimations2()->Count(), 1);
        ASSERT_NE(display.GetAnimations(), nullptr);
        EXPECT_EQ(display.GetAnimations()->Count(), 2);
        EXPECT_EQ(display.GetAlignment(), Tav_Disp::kRight);

        // Written back in order, the last word as 0.
        const QByteArray expected =
            ByteFixture().i16(9).raw(DispRecordHead(10, 20, 110, 60)).i32(Tav_Disp::kRight).i32(0).bytes;
        // Save puts the 16-bit type code 9 in front, while Load expects it to have been read
        // already. That is why the expected bytes start with a field that the input does not have.
        EXPECT_EQ(ElementTest::Save(display), expected);
    }
}

TEST(Tav_DispTest, RecordsBeforeVersion3AreCentred)
{
    // These versions end right after the text conditions, with no alignment and no last word. Load
    // must not try to read them, or atEnd would fail or the read would run out of data.
    for (int version : {1, 2}) {
        SCOPED_TRACE(version);
        Tav_Disp display;
        bool atEnd = false;
        ASSERT_EQ(ElementTest::Load(display, DispRecordHead(), version, &atEnd), 1);
        EXPECT_TRUE(atEnd);
        EXPECT_EQ(display.GetAlignment(), Tav_Disp::kCentre);
        // Saving brings an old record up to the present layout: the alignment that was filled in
        // is written as 6, which is kCentre, followed by the closing 0.
        const QByteArray expected = ByteFixture().i16(9).raw(DispRecordHead(10, 20, 110, 60)).i32(6).i32(0).bytes;
        EXPECT_EQ(ElementTest::Save(display), expected);
    }

    // Version 0: the same fields, the conditions in their oldest layout.
    const QByteArray v0 = ByteFixture()
                              .i32(0)
                              .i32(0)
                              .i32(50)
                              .i32(20)
                              .u8(1)
                              .i32(0x808080)
                              .u8(0)
                              .i32(0)
                              .i32(-1)
                              .u8(0)
                              .raw(TextDispDefaultFont())
                              .i32(-1)
                              .i32(0xC0C0C0)
                              .line(QStringLiteral("stary"))
                              .i32(1)
                              .i16(TextDispProject::kStan)
                              .u8(5)
                              .u8(0)
                              .i16(0xFFFF)
                              .i16(0)
                              .u8(9)
                              .u8(1)
                              .line(QStringLiteral(""))
                              .i32(0)
                              .bytes;
    Tav_Disp old;
    bool atEnd = false;
    ASSERT_EQ(ElementTest::Load(old, v0, 0, &atEnd), 1);
    EXPECT_TRUE(atEnd);
    EXPECT_EQ(old.GetAlignment(), Tav_Disp::kCentre);
    ASSERT_EQ(old.GetAnimations2()->Count(), 1);
    auto* c = static_cast<Tav_Anim*>(old.GetAnimations2()->Head());
    // The oldest layout keeps the value in 16 bits with a sign, so 0xFFFF comes back as -1 and not
    // as 65535.
    EXPECT_EQ(c->GetValue1(), -1);
    // The colour is a single byte here, an index that is turned into a full colour through the
    // palette.
    EXPECT_EQ(c->GetColour(), PaletteColor(9));
    // A count of 0 leaves the list pointer null and does not make an empty list, so code that
    // walks the conditions has to allow for null.
    EXPECT_EQ(old.GetAnimations(), nullptr);
}

TEST(Tav_DispTest, ShortOrDamagedRecordLeavesTheDisplayAsItWas)
{
    const QByteArray full = ByteFixture().raw(DispRecordHead()).i32(2).i32(0).bytes;
    // Cuts the record after every possible number of bytes, from none up to one short of the
    // whole, so that each field in turn is the one that breaks off. Even a missing last byte of
    // the closing word must be an error.
    for (int length = 0; length < full.size(); ++length) {
        SCOPED_TRACE(length);
        const QByteArray cut = full.left(length);
        Tav_Disp inFile;
        // The record does not carry its version, so it has to be set before Load, which needs it
        // to know the fields at the end.
        inFile.SetFileVersion(4);
        EXPECT_THROW(ReadFrom(cut,
                              [&](Archive& ar) {
                                  // The scope marks this record as part of a larger read. Load
                                  // then passes the error on to whoever reads the file, while a
                                  // read without it, as tried below, reports the error itself and
                                  // returns 0.
                                  ScreenRecord::ReadScope scope(ar);
                                  return inFile.Load(ar);
                              }),
                     FileError);
        // A new display has an empty rectangle and no lists. Finding the same after the error
        // shows that Load gathers the fields first and takes them over only when the whole record
        // has been read.
        EXPECT_EQ(inFile.GetRect(), CRect());
        EXPECT_EQ(inFile.GetAnimations(), nullptr);
        EXPECT_EQ(inFile.GetAnimations2(), nullptr);
    }

    // Read on its own: its own message, 0, nothing taken.
    ScriptedPrompt prompt;
    Tav_Disp alone;
    EXPECT_EQ(ElementTest::Load(alone, full.left(30), 4), 0);
    EXPECT_EQ(prompt.Texts(), QStringList{QStringLiteral("błąd odczytu: wyświetlacz")});
    EXPECT_EQ(alone.GetRect(), CRect());

    // A condition count that cannot be in the rest of the file.
    QByteArray huge = ByteFixture()
                          .raw(DispRecordHead().left(DispRecordHead().indexOf("Warto") + 9))
                          .i32(1000000)
                          .bytes;
    Tav_Disp damaged;
    damaged.SetFileVersion(4);
    EXPECT_THROW(ReadFrom(huge,
                          [&](Archive& ar) {
                              ScreenRecord::ReadScope scope(ar);
                              return damaged.Load(ar);
                          }),
                 FileError);
}

// ---------------------------------------------------------------- run time

TEST_F(DispRunTime, TextIsTheConditionsThenThePointsThenTheTypedOne)
{
    // Puts text slot 3 into use; its content is reached through the address ADR_TEKST + 3. Slot 4
    // stays unused for the case that expects question marks.
    w.project.UseTextPoint(3, QStringLiteral("opis"), QStringLiteral("Zasuwa\notwarta"));
    w.project.operatorName = QStringLiteral("Ewa");
    display->TextAnimations().GetOrCreate().AddTail(DispCondition(TextDispProject::kStan, 1, "Alarm"));
    // An empty text in a matching condition leaves the shown text alone, so a condition can be
    // used for its colours only.
    display->TextAnimations().GetOrCreate().AddTail(DispCondition(TextDispProject::kStan, 2, ""));
    struct Case {
        Adres point;
        int32_t value;
        int32_t stan;
        const char* shown;
    };
    // The cases run on one display in this order, so each also checks that nothing is left over
    // from the one before. The last two show this: "Alarm" appears without any point set, and the
    // typed text returns when kStan goes back to 0.
    const Case cases[] = {
        {-1, 0, 0, "Stały"},
        {TextDispProject::kLicznik, 42, 0, "42"},
        {TextDispProject::kLicznik, 42, 1, "Alarm"},
        {TextDispProject::kLicznik, 42, 2, "42"},   // an empty condition text does not replace
        {TextDispProject::kPoziom, 5, 0, "0.05"},
        {TextDispProject::kPoziom, BRAK_WARTOSCI, 0, "?.??"},
        {TextDispProject::kLicznik, BRAK_WARTOSCI, 0, "???"},
        {ADR_TEKST + 3, 0, 0, "Zasuwa\notwarta"},
        {ADR_TEKST + 4, 0, 0, "???"},   // a slot not in use
        {TextDispProject::kOperator, 0, 0, "Ewa"},
        {-1, 0, 1, "Alarm"},
        {-1, 0, 0, "Stały"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        display->SetPoint(c.point);
        // An address of -1 means no point, and addresses from ADR_KANAL up are not set here.
        if (c.point >= 0 && c.point < ADR_KANAL)
            w.project.Set(c.point, c.value);
        w.project.Set(TextDispProject::kStan, c.stan);
        Refresh();
        EXPECT_EQ(display->GetText(), QString::fromUtf8(c.shown));
    }
    // The same value of a point whose format changed (the points editor) is shown in the new one.
    display->SetPoint(TextDispProject::kLicznik);
    w.project.Set(TextDispProject::kLicznik, 42);
    Refresh();
    EXPECT_EQ(display->GetText(), QStringLiteral("42"));
    // Only the format changes and the value stays 42, so an Update that compared nothing but
    // values would go on showing "42".
    w.project.db.GetPoint(TextDispProject::kLicznik)->format = 2;
    Refresh();
    EXPECT_EQ(display->GetText(), QStringLiteral("0.42"));
    w.project.db.GetPoint(TextDispProject::kLicznik)->format = 0;

    // What the engineer typed is what is written.
    Refresh();
    // The display shows "42" at this moment, yet the record holds the typed text. Text is stored
    // with one byte per letter, which is why the Polish letter appears as 0xB3.
    EXPECT_TRUE(ElementTest::Save(*display).contains(QByteArray("Sta\xB3y\n")));
}

// Each step changes one thing and then looks at the requests of a single Update. The first Refresh
// brings the display up to date, so that later requests come from the step itself.
TEST_F(DispRunTime, RepaintOnlyWhatChanged)
{
    display->SetPoint(TextDispProject::kLicznik);
    w.project.Set(TextDispProject::kLicznik, 1);
    Refresh();

    // Unchanged: left out of the periodic paint, which then draws nothing for it.
    EXPECT_EQ(Refresh(), (std::vector<DispReq>{DispSkip(box)}));
    EXPECT_FALSE(display->NeedsRedraw());
    // A full refresh asks for a paint even though nothing changed, because it stands for a view
    // that must be drawn completely.
    EXPECT_EQ(Refresh(CVitrel2View::HINT_PELNY), (std::vector<DispReq>{DispPaint(box, false)}));

    // The value, the background colour and the text colour each repaint without erasing.
    w.project.Set(TextDispProject::kLicznik, 2);
    EXPECT_EQ(Refresh(), (std::vector<DispReq>{DispPaint(box, false)}));
    // The two conditions wait for different values of kStan. Setting 1 therefore changes the
    // background and setting 2 changes the text colour, and each can be seen on its own.
    display->BackgroundAnimations().GetOrCreate().AddTail(DispCondition(TextDispProject::kStan, 1, "", 0x0000FF));
    display->TextAnimations().GetOrCreate().AddTail(DispCondition(TextDispProject::kStan, 2, "", 0x00FF00));
    w.project.Set(TextDispProject::kStan, 1);
    EXPECT_EQ(Refresh(), (std::vector<DispReq>{DispPaint(box, false)}));
    EXPECT_EQ(display->GetBackColour(), 0x0000FFu);
    w.project.Set(TextDispProject::kStan, 2);
    EXPECT_EQ(Refresh(), (std::vector<DispReq>{DispPaint(box, false)}));
    EXPECT_EQ(display->GetTextColour(), 0x00FF00u);

    // A print pass only invalidates; a reversed rectangle is put in order first.
    display->SetRect(CRect(140, 60, 20, 30));
    EXPECT_EQ(Refresh(CVitrel2View::HINT_DRUK), (std::vector<DispReq>{DispPaint(box, false)}));
    EXPECT_EQ(display->GetTrackRect(), box);
}

TEST_F(DispRunTime, HiddenByEitherListAndBackAgain)
{
    // Each list gets a pair of conditions: the value 1 hides the display and 0 shows it again. The
    // background list follows kStan and the text list kLicznik, so either can be switched without
    // the other.
    ElementList& back = display->BackgroundAnimations().GetOrCreate();
    back.AddTail(DispCondition(TextDispProject::kStan, 1, "", 0, 0));
    back.AddTail(DispCondition(TextDispProject::kStan, 0, "", 0, 1));
    ElementList& text = display->TextAnimations().GetOrCreate();
    text.AddTail(DispCondition(TextDispProject::kLicznik, 1, "", 0, 0));
    text.AddTail(DispCondition(TextDispProject::kLicznik, 0, "", 0, 1));
    Refresh();

    w.project.Set(TextDispProject::kStan, 1);
    // Hiding asks for a paint with erasing. Draw makes no calls for a hidden display, so without
    // the erase its old picture would stay on the screen.
    EXPECT_EQ(Refresh(), (std::vector<DispReq>{DispPaint(box, true)}));
    EXPECT_TRUE(DispDrawLog(*display).isEmpty());
    // The text list hides it too: both flags 0, nothing more until one changes.
    w.project.Set(TextDispProject::kLicznik, 1);
    EXPECT_EQ(Refresh(), (std::vector<DispReq>{DispPaint(box, true)}));
    // Once hidden and erased the display sends nothing, not even a skip request, and a full
    // refresh makes no difference.
    EXPECT_TRUE(Refresh().empty());
    EXPECT_TRUE(Refresh(CVitrel2View::HINT_PELNY).empty());
    w.project.Set(TextDispProject::kStan, 0);
    EXPECT_EQ(Refresh(), (std::vector<DispReq>{DispPaint(box, true)}));   // the text list still hides it
    w.project.Set(TextDispProject::kLicznik, 0);
    // With both lists showing again the paint comes without erasing, since Draw fills the whole
    // box anyway.
    EXPECT_EQ(Refresh(), (std::vector<DispReq>{DispPaint(box, false)}));
    EXPECT_FALSE(DispDrawLog(*display).isEmpty());
}

TEST_F(DispRunTime, BlinkPhasesRepaintAtTheirChangeOnly)
{
    // The background and the text blink separately: in the cases below the text stays shown
    // through both phases of the background.
    display->SetBackBlink(1);
    w.screen.background = 0x112233;
    struct Case {
        int tick;
        bool backShown;
        std::vector<DispReq> requests;
    };
    // Ticks 0 to 4 show the background and 5 to 9 hide it. A paint is asked for at tick 0, the
    // first refresh, and at tick 5, where the phase turns; the ticks between bring skip requests.
    const std::vector<Case> cases = {
        {0, true, {DispPaint(box, false)}}, {1, true, {DispSkip(box)}}, {4, true, {DispSkip(box)}},
        {5, false, {DispPaint(box, false)}}, {6, false, {DispSkip(box)}}, {9, false, {DispSkip(box)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tick);
        w.host.tick = c.tick;
        EXPECT_EQ(Refresh(), c.requests);
        EXPECT_EQ(display->IsBackShown(), c.backShown);
        EXPECT_TRUE(display->IsTextShown());
    }
    // In the hidden phase the box takes the screen's background.
    w.host.tick = 5;
    Refresh();
    EXPECT_TRUE(DispDrawLog(*display).contains(QStringLiteral("FillSolidRect(20,30,140,60,0x112233)")));

    // A blinking text leaves only the frame and the background.
    display->SetBackBlink(0);
    // With the background no longer blinking, the box takes its own colour 0x808080 again,
    // although tick 7 lies in the hidden phase of the text.
    display->SetTextBlink(1);
    w.host.tick = 7;
    Refresh();
    EXPECT_FALSE(display->IsTextShown());
    const QStringList log = DispDrawLog(*display);
    EXPECT_TRUE(log.contains(QStringLiteral("FillSolidRect(20,30,140,60,0x808080)"))) << log.join('\n').toStdString();
    EXPECT_FALSE(log.join('\n').contains(QStringLiteral("ExtTextOut")));
}

TEST_F(DispRunTime, EditorShowsValuesAndConditionsButNeverHidesOrBlinks)
{
    w.host.runTime = 0;
    display->SetPoint(TextDispProject::kLicznik);
    w.project.Set(TextDispProject::kLicznik, 9);
    // Both conditions match at kStan = 1 and ask for hiding and blinking, and tick 7 would be a
    // hidden phase at run time. In the editor just their colour and text take effect, so an
    // element cannot vanish while someone is working on it.
    display->BackgroundAnimations().GetOrCreate().AddTail(DispCondition(TextDispProject::kStan, 1, "", 0x0000FF, 0, 1));
    display->TextAnimations().GetOrCreate().AddTail(DispCondition(TextDispProject::kStan, 1, "Alarm", 0, 0, 1));
    w.project.Set(TextDispProject::kStan, 1);
    w.host.tick = 7;
    EXPECT_EQ(Refresh(), (std::vector<DispReq>{DispPaint(box, false)}));
    EXPECT_EQ(display->IsVisible(), 1);
    EXPECT_EQ(display->IsEnabled(), 1);
    EXPECT_TRUE(display->IsBackShown());
    EXPECT_TRUE(display->IsTextShown());
    EXPECT_EQ(display->GetText(), QStringLiteral("Alarm"));
    EXPECT_EQ(display->GetBackColour(), 0x0000FFu);
}

// ---------------------------------------------------------------- drawing

TEST(Tav_DispTest, FramesAndBackground)
{
    TextDispWorld w;
    Tav_Disp display;
    display.SetRect(CRect(10, 10, 90, 40));
    display.SetBackColour(0x0000FF);
    struct Case {
        int32_t frame;
        int edge;   // 0: none
    };
    // An edge takes 2 pixels on each side, so the box (10,10,90,40) leaves (12,12,88,38) to fill.
    // Without a frame the fill covers the whole box. Reading the first two log entries also fixes
    // the order, edge before fill.
    for (const Case& c : {Case{0, 0}, Case{1, int(Dc::EDGE_BUMP)}, Case{2, int(Dc::EDGE_SUNKEN)}, Case{3, int(Dc::EDGE_RAISED)}}) {
        SCOPED_TRACE(c.frame);
        display.SetFrame(c.frame);
        const QStringList log = DispDrawLog(display);
        if (c.edge) {
            EXPECT_EQ(log.value(0), QStringLiteral("DrawEdge(10,10,90,40,%1,15)").arg(c.edge));
            EXPECT_EQ(log.value(1), QStringLiteral("FillSolidRect(12,12,88,38,0x0000FF)"));
        } else {
            EXPECT_EQ(log.value(0), QStringLiteral("FillSolidRect(10,10,90,40,0x0000FF)"));
        }
    }

    // The pixels: a sunken edge, then the fill.
    QImage image(100, 50, QImage::Format_RGB32);
    image.fill(Qt::white);
    display.SetFrame(Tav_Disp::kSunkenFrame);
    {
        // The inner block ends the context before the pixels are read, so the drawing on the image
        // is finished by then.
        Dc dc(&image);
        display.Draw(&dc, CVitrel2View::HINT_PELNY);
    }
    EXPECT_EQ(image.pixel(10, 10), Dc::ToQColor(Dc::COLOR_3DSHADOW).rgb());
    // Colours are kept with red in the lowest byte, so 0x0000FF is red. ToQColor turns the order
    // round for the comparison with the image.
    EXPECT_EQ(image.pixel(12, 12), Dc::ToQColor(0x0000FF).rgb());
    EXPECT_EQ(image.pixel(9, 9), QColor(Qt::white).rgb());
}

TEST(Tav_DispTest, OneLineIsPlacedByTheAlignmentAndClippedToTheBox)
{
    TextDispWorld w;
    Tav_Disp display;
    // Width 101 and height 31 are odd on purpose, so that the rounding of the halves is tested
    // too. The centre is at x = 10 + 101 / 2 = 60, and the middle at y = 10 + 31 / 2 = 25, to
    // which half a character height is added.
    const CRect r(10, 10, 111, 41);
    display.SetRect(r);
    display.SetTypedText(QStringLiteral("123"));
    const CSize zero = DispZero(display.GetFont());
    const int y = r.top + (r.bottom - r.top) / 2 + zero.cy / 2;
    struct Case {
        int32_t alignment;
        int x;
    };
    // Left and right alignment keep half a character width away from the edge of the box, while
    // centred text has its reference point exactly in the middle.
    for (const Case& c : {Case{Tav_Disp::kLeft, r.left + zero.cx / 2}, Case{Tav_Disp::kCentre, r.left + (r.right - r.left) / 2},
                          Case{Tav_Disp::kRight, r.right - zero.cx / 2}}) {
        SCOPED_TRACE(c.alignment);
        display.SetAlignment(c.alignment);
        const QStringList log = DispDrawLog(display);
        EXPECT_TRUE(log.contains(QStringLiteral("SetTextAlign(%1)").arg(c.alignment | 8)));
        EXPECT_TRUE(log.contains(DispText(c.x, y, r, QStringLiteral("123")))) << log.join('\n').toStdString();
    }
    // Another alignment value draws no text.
    display.SetAlignment(1);
    EXPECT_FALSE(DispDrawLog(display).join('\n').contains(QStringLiteral("ExtTextOut")));

    // The glyphs in the text colour lie in the box.
    display.SetAlignment(Tav_Disp::kCentre);
    display.SetTextColour(0x00FF00);
    QImage image(130, 60, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        Dc dc(&image);
        display.Draw(&dc, CVitrel2View::HINT_PELNY);
    }
    int inside = 0;
    for (int py = 0; py < image.height(); ++py) {
        for (int px = 0; px < image.width(); ++px) {
            // Counts just the pixels in the pure text colour. Smoothed edges of the letters are
            // mixed with the background and are passed over.
            if (image.pixel(px, py) != QColor(0, 255, 0).rgb())
                continue;
            EXPECT_TRUE(r.PtInRect({px, py})) << px << "," << py;
            ++inside;
        }
    }
    // Without this the loop above would also succeed when no text had been drawn at all.
    EXPECT_GT(inside, 10);
}

TEST(Tav_DispTest, SeveralLinesGoLeftAlignedFromTheTop)
{
    TextDispWorld w;
    Tav_Disp display;
    const CRect r(0, 0, 100, 80);
    display.SetRect(r);
    // Right alignment is set to show that text with a line break ignores it and goes to the left.
    display.SetAlignment(Tav_Disp::kRight);
    display.SetTypedText(QStringLiteral("jeden\ndwa"));
    const CSize zero = DispZero(display.GetFont());
    const QStringList log = DispDrawLog(display);
    EXPECT_TRUE(log.contains(QStringLiteral("SetTextAlign(0)")));
    // The first line starts one character width in and a quarter of a character height down, and
    // the next follows a full height below. For a character of 8 by 16 that is (8,4) and then
    // (8,20).
    EXPECT_TRUE(log.contains(DispText(zero.cx, zero.cy / 4, r, QStringLiteral("jeden")))) << log.join('\n').toStdString();
    EXPECT_TRUE(log.contains(DispText(zero.cx, zero.cy / 4 + zero.cy, r, QStringLiteral("dwa"))));
    // The record keeps the first line only.
    EXPECT_TRUE(ElementTest::Save(display).contains(QByteArray("jeden\n")));
    // The text field ends at its first line break and the condition count follows directly. A
    // second line in the record would be read as that count.
    EXPECT_FALSE(ElementTest::Save(display).contains("dwa"));
}

TEST(Tav_DispTest, NothingDrawnWhenHiddenOrForHint3)
{
    TextDispWorld w;
    Tav_Disp display;
    display.SetRect(CRect(0, 0, 50, 20));
    EXPECT_TRUE(DispDrawLog(display, CVitrel2View::HINT_BEZ_RYSOWANIA).isEmpty());
    display.SetVisible(0);
    EXPECT_TRUE(DispDrawLog(display).isEmpty());
    // Put back before the other flag is cleared, so that each flag is shown to stop the drawing by
    // itself.
    display.SetVisible(1);
    display.SetEnabled(0);
    EXPECT_TRUE(DispDrawLog(display).isEmpty());
}

TEST(Tav_DispTest, UnchangedBoxIsDrawnOnlyWhereThePaintReachesIt)
{
    TextDispWorld w;
    w.host.runTime = 1;
    Tav_Disp display;
    display.SetRect(CRect(10, 10, 60, 30));
    display.Update(nullptr, CVitrel2View::HINT_ODSWIEZ);
    // The first Update still has something to paint; the second finds nothing changed and clears
    // the wish to redraw.
    display.Update(nullptr, CVitrel2View::HINT_ODSWIEZ);
    ASSERT_FALSE(display.NeedsRedraw());
    // Another element's repaint elsewhere: nothing.
    const CRect elsewhere(100, 100, 150, 150);
    EXPECT_TRUE(DispDrawLog(display, CVitrel2View::HINT_ODSWIEZ, &elsewhere).isEmpty());
    // Draw sets the flag back even when it leaves the box out, so the permission to skip holds for
    // one paint. Update has to give it again, as it does before the next check.
    EXPECT_TRUE(display.NeedsRedraw());
    // Another element's repaint over the box: the box is drawn again, or it would be lost.
    display.Update(nullptr, CVitrel2View::HINT_ODSWIEZ);
    // Covers just a corner of the box, which is enough for the box to be drawn.
    const CRect over(0, 0, 30, 30);
    EXPECT_FALSE(DispDrawLog(display, CVitrel2View::HINT_ODSWIEZ, &over).isEmpty());
}

TEST(Tav_DispTest, PrintingMapsTheBoxAndScalesTheFont)
{
    TextDispWorld w;
    w.host.printScale = 2.0;
    w.host.marginX = 30;
    w.host.marginY = 40;
    Tav_Disp display;
    display.SetRect(CRect(10, 10, 61, 31));
    display.SetFrame(Tav_Disp::kRaisedFrame);
    display.SetFont(LogFont::Make(-12, QStringLiteral("Arial"), 238));
    LogFont wide = display.GetFont();
    wide.SetWidth(5);
    display.SetFont(wide);
    display.SetAlignment(Tav_Disp::kLeft);
    display.SetTypedText(QStringLiteral("7"));

    QImage page(400, 400, QImage::Format_RGB32);
    QStringList log;
    CSize zero;
    {
        Dc dc(&page, true);
        // Height and width of the font are doubled with the print scale, and the character is
        // measured in this printed font, as the display itself will do.
        LogFont printed = wide;
        printed.SetHeight(-24);
        printed.SetWidth(10);
        dc.SelectFont(printed);
        zero = dc.GetTextExtent(QStringLiteral("0"));
        // Attached after the test's own measuring, so that the first entry is the display's edge
        // and not the font selected here.
        dc.SetLog(&log);
        display.Draw(&dc, CVitrel2View::HINT_PELNY);
    }
    // Each coordinate is multiplied by 2 and moved by the margin: 10 * 2 + 30 = 50, 10 * 2 + 40 =
    // 60, 61 * 2 + 30 = 152 and 31 * 2 + 40 = 102. The edge is not scaled, so the fill still
    // begins 2 units further in.
    const CRect mapped(50, 60, 152, 102);
    EXPECT_EQ(log.value(0), QStringLiteral("DrawEdge(50,60,152,102,5,15)"));
    EXPECT_EQ(log.value(1), QStringLiteral("FillSolidRect(52,62,150,100,0x808080)"));
    EXPECT_TRUE(log.contains(QStringLiteral("SelectFont(-24,10,0,0,0,Arial)"))) << log.join('\n').toStdString();
    // x and y from the screen's box, mapped, then the halves in printer units.
    const int x = 10 * 2 + 30 + zero.cx / 2;
    // The middle is halved in screen units before it is mapped: 10 + 21 / 2 = 20, which gives 80.
    // Halving the mapped box would give 81, so the order of the two steps matters.
    const int y = (10 + 10) * 2 + 40 + zero.cy / 2;
    EXPECT_TRUE(log.contains(DispText(x, y, mapped, QStringLiteral("7")))) << log.join('\n').toStdString();
}

TEST(Tav_DispTest, DrawsOutsideAnyScreenAndProgram)
{
    // What the edit field does: a display of its own, no host set by the test.
    Tav_Disp display;
    display.SetRect(CRect(0, 0, 40, 20));
    display.SetTypedText(QStringLiteral("x"));
    display.Update(nullptr, CVitrel2View::HINT_PELNY);
    EXPECT_FALSE(DispDrawLog(display).isEmpty());
}

// ---------------------------------------------------------------- editor

TEST(Tav_DispTest, CopyIsDeepAndShown)
{
    TextDispWorld w;
    Tav_Disp display;
    ASSERT_EQ(ElementTest::Load(display, ByteFixture().raw(DispRecordHead()).i32(2).i32(0).bytes, 4), 1);
    // Both flags are cleared in the original to show that the copy does not take them over but
    // starts shown.
    display.SetVisible(0);
    display.SetEnabled(0);
    std::unique_ptr<Tav_Disp> copy = display.Clone();
    // Equal bytes although the flags differ: visibility is run-time state and is not part of the
    // record.
    EXPECT_EQ(ElementTest::Save(*copy), ElementTest::Save(display));
    EXPECT_EQ(copy->IsVisible(), 1);
    EXPECT_EQ(copy->IsEnabled(), 1);
    // Different addresses show that the copy has conditions of its own. If they were shared, a
    // change made in one display would appear in the other.
    EXPECT_NE(copy->GetAnimations()->Head(), display.GetAnimations()->Head());
    EXPECT_NE(copy->GetAnimations2()->Head(), display.GetAnimations2()->Head());
}

TEST(Tav_DispTest, FindPointGivesOneHitAtTheTopLeftCorner)
{
    TextDispWorld w;
    Tav_Disp display;
    display.SetRect(CRect(15, 25, 50, 60));
    display.SetPoint(TextDispProject::kLicznik);
    display.BackgroundAnimations().GetOrCreate().AddTail(DispCondition(TextDispProject::kStan, 1, ""));
    display.TextAnimations().GetOrCreate().AddTail(DispCondition(TextDispProject::kStan, 1, ""));
    display.TextAnimations().GetOrCreate().AddTail(DispCondition(TextDispProject::kLicznik, 1, ""));
    ElementList hits;
    // kStan is used by both lists and kLicznik by the point and a text condition, yet each gives a
    // single hit. kPoziom is not used, and -1 finds nothing. The last argument is the screen
    // number that the hit carries.
    for (Adres a : {TextDispProject::kStan, TextDispProject::kLicznik, TextDispProject::kPoziom, -1})
        display.FindPoint(hits, a, 4);
    ASSERT_EQ(hits.Count(), 2);
    auto* hit = static_cast<TagFind*>(hits.Head());
    EXPECT_EQ(hit->GetAddress(), TextDispProject::kStan);
    EXPECT_EQ(hit->GetPlace(), 15);
    EXPECT_EQ(hit->GetSecond(), 25);
    EXPECT_EQ(hit->GetScreen(), 4);
    EXPECT_EQ(hit->GetElementType(), ELEM_WYSWIETLACZ);
}

TEST(Tav_DispTest, MenuEntriesShowTheCurrentFrameAndAlignment)
{
    TextDispWorld w;
    Tav_Disp display;
    display.SetFrame(Tav_Disp::kSunkenFrame);
    display.SetPoint(TextDispProject::kPoziom);
    DispMenu menu(w.host, display);
    // The list is built from the display as it is at the time of the call. After a change Items
    // has to be called again, as at the end of this test, where the entry for the point loses the
    // name "poziom".
    const std::vector<PopupItem> items = menu.Items();
    QStringList texts;
    for (const PopupItem& item : items)
        texts << item.text;
    EXPECT_EQ(texts, (QStringList{"Wyświetlacz", "", "&Kolor tła", "Tekst", "poziom", "&Czcionka", "&Ramka", "&Wyrównanie", "",
                                  "Animacje tła", "Animacje tekstu", "", "Kopiuj", "Usuń", "Na wierzch", "Na spód", "",
                                  "Zapisz Planszę"}));
    EXPECT_EQ(items[0].kind, PopupItem::Title);
    QStringList frames;
    for (const PopupItem& item : items[6].items)
        frames << item.text + (item.checked ? "*" : "");
    EXPECT_EQ(frames, (QStringList{"&brak", "&prosta", "wk&lęsła*", "&wypukła"}));
    QStringList aligns;
    // No alignment was set in this test, so the mark at the centred entry also shows the starting
    // value of a new display.
    for (const PopupItem& item : items[7].items)
        aligns << item.text + (item.checked ? "*" : "");
    EXPECT_EQ(aligns, (QStringList{"do lewej", "centralne*", "do prawej"}));
    display.SetPoint(-1);
    EXPECT_EQ(PopupMenu::Find(menu.Items(), DispMenu::CMD_WARTOSC)->text, QStringLiteral("Wartość"));
}

TEST(Tav_DispTest, MenuCommands)
{
    TextDispWorld w;
    // Handed to the screen on the next line, which then owns it. The pointer and the menu built on
    // it must not be used once the delete command further down has run.
    auto* display = new Tav_Disp;
    w.screen.AddElement(std::unique_ptr<Tav_ObrElem>(display));
    display->SetRect(CRect(100, 100, 150, 120));
    display->SetPoint(TextDispProject::kStan);
    DispMenu menu(w.host, *display);

    for (int command : {DispMenu::CMD_RAMKA_WYPUKLA, DispMenu::CMD_RAMKA_BRAK, DispMenu::CMD_RAMKA_PROSTA})
        menu.Execute(command);
    EXPECT_EQ(display->GetFrame(), Tav_Disp::kPlainFrame);
    menu.Execute(DispMenu::CMD_DO_LEWEJ);
    EXPECT_EQ(display->GetAlignment(), Tav_Disp::kLeft);
    EXPECT_TRUE(menu.Execute(DispMenu::CMD_TYTUL));   // the heading does nothing

    // The point picker starts on the display's point.
    std::vector<Adres> asked;
    // Replaces the point dialog while it exists. The optional lets the test end it with reset as
    // soon as the one command has run.
    std::optional<PointPicks> picker;
    picker.emplace([&](Adres preselected) {
        asked.push_back(preselected);
        return TextDispProject::kLicznik;
    });
    menu.Execute(DispMenu::CMD_WARTOSC);
    picker.reset();
    EXPECT_EQ(asked, std::vector<Adres>{TextDispProject::kStan});
    EXPECT_EQ(display->GetPoint(), TextDispProject::kLicznik);

    menu.Execute(ElementCommands::CMD_KOPIUJ);
    ASSERT_EQ(w.screen.Elements().Count(), 2);
    // The copy is put at the tail of the list, 10 up and 10 to the left of the original: (100,100)
    // becomes (90,90) with the size unchanged.
    EXPECT_EQ(static_cast<Tav_ObrElem*>(w.screen.Elements().Tail())->GetRect(), CRect(90, 90, 140, 110));

    ScriptedPrompt prompt;
    // The answer has to be queued before the command, because deleting asks its question during
    // Execute.
    prompt.Queue(Prompt::AnswerYes);
    // False tells the caller that the display is gone, whereas the heading above, which changed
    // nothing, returned true.
    EXPECT_FALSE(menu.Execute(ElementCommands::CMD_USUN));
    EXPECT_EQ(prompt.Texts(), QStringList{QStringLiteral("Kasować wskazany wyświetlacz")});
    EXPECT_EQ(w.screen.Elements().Count(), 1);
    EXPECT_EQ(w.host.deselects, 1);
}

TEST(Tav_DispTest, MenuDialogs)
{
    TextDispWorld w;
    Tav_Disp display;
    DispMenu menu(w.host, display);

    // Set up before the command, since Execute waits until the dialog is closed and the function
    // given here is what fills in and closes it.
    ElementTest::ModalAnswer<QColorDialog> colour([](QColorDialog* dialog) {
        EXPECT_EQ(dialog->currentColor(), QColor(0x80, 0x80, 0x80));
        dialog->setCurrentColor(QColor(0x11, 0x22, 0x33));
        dialog->accept();
    });
    menu.Execute(DispMenu::CMD_KOLOR_TLA);
    EXPECT_EQ(display.GetBackColour(), RGB(0x11, 0x22, 0x33));

    ElementTest::ModalAnswer<XNazwaProf> text([](XNazwaProf* prompt) {
        EXPECT_EQ(prompt->windowTitle(), QStringLiteral("Wprowadź tekst"));
        EXPECT_EQ(prompt->TextEdit()->maxLength(), 40);
        prompt->TextEdit()->setText(QStringLiteral("Nowy"));
        prompt->OkButton()->click();
    });
    menu.Execute(DispMenu::CMD_TEKST);
    EXPECT_EQ(display.GetTypedText(), QStringLiteral("Nowy"));
    // The new text is shown at once, without an Update in between.
    EXPECT_EQ(display.GetText(), QStringLiteral("Nowy"));

    // The font and the text colour; the defaults are not touched.
    const ElementDefaults before = w.host.defaults;
    ElementTest::ModalAnswer<XCzcionka> font([](XCzcionka* dialog) {
        QFont italic = dialog->FontChooser()->currentFont();
        // Qt lets a style name win over the separate italic setting, so a name left in the font
        // could undo the next line.
        italic.setStyleName(QString());
        italic.setItalic(true);
        dialog->FontChooser()->setCurrentFont(italic);
        dialog->ColourButton()->SetColor(0x0000FF);
        dialog->OkButton()->click();
    });
    menu.Execute(DispMenu::CMD_CZCIONKA);
    EXPECT_EQ(display.GetFont().Italic(), 1);
    EXPECT_EQ(display.GetFont().Height(), 12);   // the size was not touched
    EXPECT_EQ(display.GetTextColour(), 0x0000FFu);
    EXPECT_EQ(w.host.defaults.font, before.font);

    for (bool background : {true, false}) {
        SCOPED_TRACE(background);
        ElementTest::ModalAnswer<XAnimacja> animations([background](XAnimacja* dialog) {
            // One dialog serves both lists and is told by its mode which one it edits: 4 for the
            // background and 5 for the text.
            EXPECT_EQ(dialog->Form().Mode(), background ? 4 : 5);
            dialog->CancelButton()->click();
        });
        menu.Execute(background ? DispMenu::CMD_ANIMACJE_TLA : DispMenu::CMD_ANIMACJE_TEKSTU);
    }
    // Opening the dialog makes the list even when it is cancelled. A list that exists can
    // therefore be empty.
    EXPECT_NE(display.GetAnimations(), nullptr);
    EXPECT_NE(display.GetAnimations2(), nullptr);
}

TEST(Tav_DispTest, TextsAndDisplaysGoThroughTheScreenFile)
{
    TextDispWorld w;
    ElementList elements;
    auto* first = new Tav_Tekst;
    first->SetAnchor({10, 10});
    first->SetTypedText(QStringLiteral("Pierwszy"));
    elements.AddTail(first);
    auto* display = new Tav_Disp;
    display->SetRect(CRect(0, 20, 80, 40));
    display->SetTypedText(QStringLiteral("Wyświetlacz"));
    display->TextAnimations().GetOrCreate().AddTail(DispCondition(TextDispProject::kStan, 1, "Alarm"));
    elements.AddTail(display);
    auto* last = new Tav_Tekst;
    last->SetTypedText(QStringLiteral("Ostatni"));
    elements.AddTail(last);

    const QByteArray file = WriteWith([&](Archive& ar) {
        EXPECT_TRUE(ScreenFile::Write(ar, QStringLiteral("Plansza"), 0xC0C0C0, &elements));
    });
    // Reads the head and then the elements with the version found there. Every element handed over
    // is saved again at once and destroyed at the end of the call, so the test compares bytes and
    // keeps no objects.
    auto read = [](const QByteArray& bytes, std::vector<QByteArray>& records) {
        return ReadFrom(bytes, [&](Archive& ar) {
            ScreenFile::Head head;
            EXPECT_EQ(ScreenFile::ReadHead(ar, head), ScreenFile::Result::Ok);
            ScreenFile::Sink sink;
            sink.take = [&](std::unique_ptr<Tav_ObrElem> element) {
                records.push_back(WriteWith([&](Archive& out) { element->Save(out); }));
            };
            sink.nextId = [] { return 0; };
            return ScreenFile::ReadElements(ar, head.version, sink);
        });
    };
    std::vector<QByteArray> records;
    EXPECT_EQ(read(file, records), ScreenFile::Result::Ok);
    ASSERT_EQ(records.size(), 3u);
    // The middle element is compared, so its reading must have begun and ended at the right places
    // between two elements of another type.
    EXPECT_EQ(records[1], ElementTest::Save(*display));

    // Cut inside the last text's record: the two before stay, the half-read one is dropped.
    records.clear();
    // Ten bytes from the end lie within the last record. The elements are handed over one by one
    // as they are completed, so two have arrived before the damage is met.
    EXPECT_EQ(read(file.left(file.size() - 10), records), ScreenFile::Result::Damaged);
    EXPECT_EQ(records.size(), 2u);
}
