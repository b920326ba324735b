#include "TObj_GoldenGrid.h"
#include "platform/Dc.h"
#include <QRegularExpression>
#include <gtest/gtest.h>

// Round needle meter (type 1); options 0 title, 1 scale, 2 scale texts, 3 alarm fields; tags
// 0 reading, 1 upper alarm marker, 2 lower alarm marker.

namespace {

using GoldenGrid::Options;

constexpr COLORREF kDisplay = 0xF0F0E0;
constexpr COLORREF kCasing = 0x909090;

using SymbolTest::HasInOrder;
using SymbolTest::TestFont;

SymbolSetup Dial(CRect rect, const Options& options, std::vector<std::pair<int, int>> tags)
{
    SymbolSetup s;
    s.type = 1;
    s.rect = rect;
    s.fore = kDisplay;
    s.back = kCasing;
    s.options = options;
    s.tags = std::move(tags);
    s.caption = QStringLiteral("bar");
    s.font1 = TestFont(-12);
    s.font2 = TestFont(-10);
    s.font1Color = 0x000080;
    s.font2Color = 0x404040;
    s.colors = {{0, 0x008000}, {1, 0x0000C0}, {2, 0x4040FF}};
    return s;
}

QStringList Pies(const QStringList& log)
{
    QStringList pies;
    for (const QString& call : log)
        if (call.startsWith(QLatin1String("Pie(")))
            pies << call;
    return pies;
}

TEST(TObj_M2, DrawsInTheTopLeftEvenSquare)
{
    // 101 x 150: s = 100, b = 2, dial (5, 5, 95, 95), face (10, 10, 90, 90), centre (50, 50), r = 40.
    const QStringList log = SymbolTest::Record(Dial(CRect(0, 0, 101, 150), {}, {{0, 0}}));
    EXPECT_TRUE(HasInOrder(log, {"Ellipse(0,0,100,100)", "Chord(5,5,95,95,95,58,5,58)", "Arc(10,10,90,90,90,50,10,50)"}))
        << log.join('\n').toStdString();
    // Offset and the other way round: 150 x 99 gives s = 98, b = 1.
    const QStringList wide = SymbolTest::Record(Dial(CRect(20, 30, 170, 129), {}, {{0, 0}}));
    EXPECT_TRUE(HasInOrder(wide, {"Ellipse(20,30,118,128)", "Chord(23,33,115,125,115,83,23,83)"}))
        << wide.join('\n').toStdString();
}

TEST(TObj_M2, NeedleEndsOnTheTicks)
{
    struct Case {
        int reading;
        const char* tick;   // the outer end of the tick the needle points at
        const char* needle;
    };
    const Case cases[] = {
        {0, "LineTo(10,50)", "LineTo(10,50)"},
        {500, "LineTo(50,10)", "LineTo(50,10)"},
        {1000, "LineTo(90,50)", "LineTo(90,50)"},
        {750, nullptr, "LineTo(78,22)"},
        // Not clamped: the needle goes on round the circle.
        {1500, nullptr, "LineTo(50,90)"},
    };
    for (const Case& c : cases) {
        const QStringList log = SymbolTest::Record(Dial(CRect(0, 0, 100, 100), {}, {{0, c.reading}}));
        if (c.tick)
            EXPECT_TRUE(log.contains(QLatin1String(c.tick))) << c.reading;
        // The needle is the last line: from the centre with a pen of 2b in the needle colour.
        EXPECT_TRUE(HasInOrder(log, {"SelectPen(solid,4,0x0000C0)", "MoveTo(50,50)", c.needle})) << c.reading;
        EXPECT_EQ(log.lastIndexOf(QLatin1String(c.needle)), log.lastIndexOf(QRegularExpression(QStringLiteral("LineTo\\(.*\\)"))))
            << c.reading;
    }
}

TEST(TObj_M2, TextsOnTheFace)
{
    // 100 x 100: b = 2, face (10, 10, 90, 90), centre (50, 50). The title centred a quarter of the
    // face below the centre, less half its cell height; the ends of the scale on the base line
    // through the centre, 3b in from the face's edge; the middle text 3b under the face's top.
    QImage scratch(1, 1, QImage::Format_RGB32);
    Dc measure(&scratch);
    measure.SelectFont(TestFont(-12));
    const int title = 50 + 80 / 4 - measure.GetTextMetrics().tmHeight / 2;
    const QStringList expected = {
        "SetTextAlign(6)",
        QStringLiteral("ExtTextOut(50,%1,4,10,10,90,90,\"bar\")").arg(title),
        "SetTextAlign(24)",
        "ExtTextOut(16,50,4,10,10,90,90,\"0\")",
        "SetTextAlign(6)",
        "ExtTextOut(50,16,4,10,10,90,90,\"0.5\")",
        "SetTextAlign(26)",
        "ExtTextOut(84,50,4,10,10,90,90,\"1.0\")",
    };
    const QStringList log = SymbolTest::Record(Dial(CRect(0, 0, 100, 100), {}, {{0, 0}}));
    EXPECT_TRUE(HasInOrder(log, expected)) << log.join('\n').toStdString();
}

TEST(TObj_M2, AlarmFields)
{
    struct Case {
        Options options;
        int upper;
        int lower;
        QStringList pies;
    };
    const QString upper750 = QStringLiteral("Pie(10,10,90,90,90,49,78,22)");
    const QString lower250 = QStringLiteral("Pie(10,10,90,90,22,22,10,49)");
    const Case cases[] = {
        {{}, 750, 250, {}},                        // fields off by default
        {{{3, 1}}, 1000, 1000, {}},                // the default markers paint nothing
        {{{3, 1}}, 750, 1000, {upper750}},
        {{{3, 1}}, 1000, 250, {lower250}},
        {{{3, 1}}, 750, 250, {upper750, lower250}},
        {{{3, -1}}, 750, 250, {upper750, lower250}},   // any non-zero value is on
        {{{3, 1}}, 0, 0, {}},
        {{{3, 1}}, -20, 1200, {}},
        // A marker next to the scale's end leaves a sector too thin to draw; it must not turn into
        // an almost full disc over the dial.
        {{{3, 1}}, 999, 1, {}},
        {{{3, 1}}, 998, 2, {}},
        {{{3, 1}}, 1, 999, {"Pie(10,10,90,90,90,49,11,50)", "Pie(10,10,90,90,89,50,10,49)"}},
    };
    for (const Case& c : cases) {
        const QStringList log = SymbolTest::Record(Dial(CRect(0, 0, 100, 100), c.options, {{1, c.upper}, {2, c.lower}}));
        EXPECT_EQ(Pies(log), c.pies) << "upper " << c.upper << " lower " << c.lower;
    }
}

TEST(TObj_M2, TagsAndTheirNames)
{
    CV2grafLib lib;
    lib.SetObjectType(1);
    const char* const names[] = {"Wskazanie", "Znacznik górnego alarmu", "Znacznik dolnego alarmu"};
    const int defaults[] = {0, 1000, 1000};
    for (int i = 0; i < 3; ++i) {
        lib.SetETagIdx(i);
        EXPECT_EQ(lib.GetETagName(), QString::fromUtf8(names[i]));
        EXPECT_EQ(lib.GetETagValue(), defaults[i]);
        lib.SetETagValue(100 + i);
    }
    for (int i = 0; i < 3; ++i) {
        lib.SetETagIdx(i);
        EXPECT_EQ(lib.GetETagValue(), 100 + i);
    }
    lib.SetETagIdx(3);
    lib.SetETagValue(77);
    EXPECT_EQ(lib.GetETagValue(), 0);
    EXPECT_EQ(lib.GetETagName(), QString());
}

struct Step {
    std::vector<std::pair<int, int>> tags;
    int mode;
};

// The calls of the last of several drawings of one meter.
QStringList RecordLast(const Options& options, const std::vector<Step>& steps)
{
    CV2grafLib lib;
    SymbolTest::Apply(lib, Dial(CRect(0, 0, 100, 100), options, {}));
    QStringList log;
    for (const Step& step : steps) {
        for (const auto& [idx, value] : step.tags) {
            lib.SetETagIdx(idx);
            lib.SetETagValue(value);
        }
        log = SymbolTest::RecordCalls([&](Dc& dc) { lib.Draw(&dc, step.mode); });
    }
    return log;
}

TEST(TObj_M2, ChangesOnlyMode)
{
    const Options fields = {{3, 1}};
    // The reading did not move: nothing at all.
    EXPECT_TRUE(RecordLast({}, {{{{0, 300}}, RYS_PELNY}, {{}, RYS_ZMIANY}}).isEmpty());
    // A marker alone waits for the next change of the reading.
    EXPECT_TRUE(RecordLast(fields, {{{{0, 300}, {1, 800}}, RYS_PELNY}, {{{1, 700}}, RYS_ZMIANY}}).isEmpty());

    // The reading moved: the old needle is drawn over in the display colour and that pen outlines the
    // alarm fields; no casing, no display.
    QStringList log = RecordLast(fields, {{{{0, 500}, {1, 750}}, RYS_PELNY}, {{{0, 1000}}, RYS_ZMIANY}});
    EXPECT_FALSE(log.contains(QStringLiteral("Ellipse(0,0,100,100)")));
    EXPECT_TRUE(HasInOrder(log, {"SelectPen(solid,4,0xF0F0E0)", "MoveTo(50,50)", "LineTo(50,10)",
                                 "Pie(10,10,90,90,90,49,78,22)", "Arc(10,10,90,90,90,50,10,50)",
                                 "SelectPen(solid,4,0x0000C0)", "MoveTo(50,50)", "LineTo(90,50)"}))
        << log.join('\n').toStdString();

    // The reading and a marker moved: complete drawing.
    log = RecordLast(fields, {{{{0, 500}, {1, 750}}, RYS_PELNY}, {{{0, 600}, {1, 900}}, RYS_ZMIANY}});
    EXPECT_TRUE(HasInOrder(log, {"Ellipse(0,0,100,100)", "Chord(5,5,95,95,95,58,5,58)"})) << log.join('\n').toStdString();

    // Modes 3 and above draw nothing and keep the drawn reading.
    EXPECT_TRUE(RecordLast({}, {{{{0, 300}}, RYS_PELNY}, {{{0, 400}}, 3}}).isEmpty());
    EXPECT_TRUE(RecordLast({}, {{{{0, 300}}, RYS_PELNY}, {{{0, 400}}, 4}}).isEmpty());
    log = RecordLast({}, {{{{0, 300}}, RYS_PELNY}, {{{0, 400}}, 4}, {{}, RYS_ZMIANY}});
    EXPECT_FALSE(log.isEmpty());
}

// Without alarm fields, a changes-only repaint gives the same picture as a complete drawing.
TEST(TObj_M2, ChangesOnlyRepaintMatchesACompleteDrawing)
{
    for (const Options& options : std::vector<Options>{{}, {{0, 0}}, {{1, 0}, {2, 0}}}) {
        const CRect rect(2, 2, 122, 122);
        QImage repainted(124, 124, QImage::Format_RGB32);
        repainted.fill(Qt::white);
        CV2grafLib lib;
        SymbolTest::Apply(lib, Dial(rect, options, {{0, 150}}));
        {
            Dc dc(&repainted);
            lib.Draw(&dc, RYS_PELNY);
            lib.SetETagIdx(0);
            lib.SetETagValue(820);
            lib.Draw(&dc, RYS_ZMIANY);
        }
        const QImage complete = SymbolTest::Render(Dial(rect, options, {{0, 820}}), 124, 124);
        EXPECT_TRUE(repainted == complete) << "options " << options.size();
    }
}

TEST(TObj_M2, PrintingKeepsTheStoredRectangle)
{
    CV2grafLib lib;
    SymbolSetup s = Dial(CRect(10, 10, 110, 110), {}, {{0, 500}});
    s.printing = true;
    s.coefficient = 2.0;
    s.printOffX = 3;
    s.printOffY = 4;
    SymbolTest::Apply(lib, s);
    const auto print = [&] { return SymbolTest::RecordCalls([&](Dc& dc) { lib.Draw(&dc, RYS_PELNY); }, true); };
    const QStringList first = print();
    EXPECT_EQ(print(), first);
    EXPECT_EQ(lib.GetObjRect(), CRect(10, 10, 110, 110));
    EXPECT_TRUE(first.contains(QStringLiteral("Ellipse(23,24,223,224)"))) << first.join('\n').toStdString();
    EXPECT_TRUE(std::any_of(first.begin(), first.end(), [](const QString& c) { return c.startsWith("SelectFont(-24,"); }));
}

TEST(TObj_M2, BackgroundModeFillsTheWholeRectangle)
{
    SymbolSetup s = Dial(CRect(5, 6, 105, 166), {}, {});
    s.mode = RYS_TLO;
    EXPECT_EQ(SymbolTest::Record(s), QStringList{QStringLiteral("FillSolidRect(5,6,105,166,0x909090)")});
}

TEST(TObj_M2, Golden)
{
    GoldenGrid::Look look;
    look.type = 1;
    look.fore = kDisplay;
    look.back = kCasing;
    std::vector<std::pair<int, int>> tags;
    look.extra = [&tags](SymbolSetup& s) {
        const SymbolSetup d = Dial(s.rect, s.options, tags);
        s.caption = d.caption;
        s.font1 = TestFont(-11);
        s.font2 = TestFont(-9);
        s.font1Color = d.font1Color;
        s.font2Color = d.font2Color;
        s.colors = d.colors;
        s.tags = tags;
    };
    const std::vector<Options> cases = {{}, {{0, 0}}, {{1, 0}}, {{2, 0}}, {{3, 1}}};
    std::vector<std::vector<QImage>> rows;
    for (const Options& o : cases) {
        tags = {{0, 0}, {1, 800}, {2, 150}};
        std::vector<QImage> row{GoldenGrid::Picture(look, o, {60, 70})};
        tags = {{0, 640}, {1, 700}, {2, 300}};
        row.push_back(GoldenGrid::Picture(look, o, {121, 110}));
        row.push_back(GoldenGrid::Picture(look, o, {60, 70}, RYS_TLO));
        rows.push_back(row);
    }
    EXPECT_GOLDEN(SymbolTest::Grid(rows), QStringLiteral("TObj_M2"));
    tags = {{0, 350}, {1, 750}, {2, 250}};
    EXPECT_GOLDEN(SymbolTest::Sheet({GoldenGrid::PrintPicture(look, {{3, 1}}, {80, 80}),
                                     GoldenGrid::PrintPicture(look, {}, {80, 60}, RYS_TLO)}),
                  QStringLiteral("TObj_M2_print"));
}

}
