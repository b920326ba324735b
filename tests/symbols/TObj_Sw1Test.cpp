#include "SymbolTestSupport.h"
#include "symbols/TObj_Sw1.h"
#include <climits>
#include <gtest/gtest.h>

namespace {

TEST(TObj_Sw1, OnState)
{
    struct Case {
        int state, reversed;
        bool on;
    };
    const Case cases[] = {
        {1, 0, true}, {5, 0, true}, {0, 0, false}, {-1, 0, false}, {-100000, 0, false},
        {1, 1, false}, {0, 1, true}, {-100000, 1, true}, {INT32_MIN, 1, true},
        // Reversed is a flag of exactly 1: any other value leaves the switch off.
        {1, 2, false}, {0, 2, false}, {1, -1, false}, {0, -1, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TObj_Sw1::IsOn(c.state, c.reversed), c.on) << c.state << " " << c.reversed;
}

SymbolSetup Slide(CRect rect, int horizontal, int state)
{
    SymbolSetup s;
    s.type = 13;
    s.rect = rect;
    s.fore = 0xC0C0C0;
    s.options = {{0, horizontal}};
    s.colors = {{0, 0x00FF00}, {1, 0x0000FF}};
    s.tags = {{0, state}};
    return s;
}

// Track, knob and three grooves. Edges: 10 sunken, 5 raised, 15 all four sides.
TEST(TObj_Sw1, KnobAtTheOnOrOffEnd)
{
    struct Case {
        CRect rect;
        int horizontal, state;
        QStringList log;
    };
    const Case cases[] = {
        // K = (2,2,32,98), s = 30: knob at the top when on; kw = kh = 30, grooves from
        // K.top + kh/8 + kh/4 = +10, kh/8 = 3 apart, kh/10 = 3 high, kw/5 = 6 in from the sides.
        {CRect(0, 0, 34, 100), 0, 1,
         {"FillSolidRect(0,0,34,100,0x00FF00)", "DrawEdge(0,0,34,100,10,15)", "FillSolidRect(2,2,32,32,0xC0C0C0)",
          "DrawEdge(2,2,32,32,5,15)", "DrawEdge(8,12,26,15,10,15)", "DrawEdge(8,15,26,18,10,15)",
          "DrawEdge(8,18,26,21,10,15)"}},
        {CRect(0, 0, 34, 100), 0, 0,
         {"FillSolidRect(0,0,34,100,0x0000FF)", "DrawEdge(0,0,34,100,10,15)", "FillSolidRect(2,68,32,98,0xC0C0C0)",
          "DrawEdge(2,68,32,98,5,15)", "DrawEdge(8,78,26,81,10,15)", "DrawEdge(8,81,26,84,10,15)",
          "DrawEdge(8,84,26,87,10,15)"}},
        // Horizontal: at the left when on, at the right when off; the grooves stand upright.
        {CRect(0, 0, 100, 34), 1, 1,
         {"FillSolidRect(0,0,100,34,0x00FF00)", "DrawEdge(0,0,100,34,10,15)", "FillSolidRect(2,2,32,32,0xC0C0C0)",
          "DrawEdge(2,2,32,32,5,15)", "DrawEdge(12,8,15,26,10,15)", "DrawEdge(15,8,18,26,10,15)",
          "DrawEdge(18,8,21,26,10,15)"}},
        {CRect(0, 0, 100, 34), 1, -100000,
         {"FillSolidRect(0,0,100,34,0x0000FF)", "DrawEdge(0,0,100,34,10,15)", "FillSolidRect(68,2,98,32,0xC0C0C0)",
          "DrawEdge(68,2,98,32,5,15)", "DrawEdge(78,8,81,26,10,15)", "DrawEdge(81,8,84,26,10,15)",
          "DrawEdge(84,8,87,26,10,15)"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SymbolTest::Record(Slide(c.rect, c.horizontal, c.state)), c.log) << c.horizontal << " " << c.state;
}

// In a square the knob fills the whole track, on or off.
TEST(TObj_Sw1, SquareKnobFillsTheTrack)
{
    for (int horizontal : {0, 1}) {
        for (int state : {0, 1}) {
            const QStringList log = SymbolTest::Record(Slide(CRect(0, 0, 30, 30), horizontal, state));
            ASSERT_GE(log.size(), 3);
            EXPECT_EQ(log[2], QStringLiteral("FillSolidRect(2,2,28,28,0xC0C0C0)")) << horizontal << state;
        }
    }
}

// The reversed option swaps the ends through the facade, as the host sets it.
TEST(TObj_Sw1, ReversedThroughTheFacade)
{
    SymbolSetup on = Slide(CRect(0, 0, 34, 100), 0, 1);
    SymbolSetup reversedOff = Slide(CRect(0, 0, 34, 100), 0, 0);
    reversedOff.options.push_back({1, 1});
    reversedOff.tags = {{0, 0}};
    EXPECT_EQ(SymbolTest::Record(reversedOff), SymbolTest::Record(on));
}

}
