#include "SymbolTestSupport.h"
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <vector>

namespace {

using SymbolTest::Shapes;

enum Option { Vertical = 0, LeftOrDown = 1, Manual = 2, Solenoid = 3, Electric = 4, Air = 5 };

SymbolSetup Valve(std::vector<int> on)
{
    SymbolSetup s;
    s.type = 6;
    s.rect = CRect(0, 0, 200, 100);
    s.back = 0x00FFFF;
    for (int o : on)
        s.options.push_back({o, 1});
    return s;
}

// 200 x 100: u = 2, C = (2,2,198,98), W = 196, H = 96, centre (100,50), m = 96.
TEST(TObj_Z1, ActuatorsAndBody)
{
    struct Case {
        std::vector<int> options;
        QStringList shapes;
    };
    const Case cases[] = {
        {{}, {"Polygon(2,2,100,50,2,98)", "Polygon(198,2,100,50,198,98)"}},
        {{Vertical}, {"Polygon(2,2,100,50,198,2)", "Polygon(198,98,100,50,2,98)"}},
        // Handwheel: A.top = t + H/5 = 21, M = (c.x - W/5, t, c.x + W/5, t + H/5).
        {{Manual},
         {"FillSolidRect(61,2,139,21,0x000000)", "MoveTo(100,11)", "LineTo(100,59)", "Polygon(2,21,100,59,2,98)",
          "Polygon(198,21,100,59,198,98)"}},
        {{Manual, Vertical},
         {"FillSolidRect(2,31,41,69,0x000000)", "MoveTo(21,50)", "LineTo(119,50)", "Polygon(41,2,119,50,198,2)",
          "Polygon(198,98,119,50,41,98)"}},
        // Solenoid: a box m/3 wide; the stem from the middle of its side facing the body.
        {{Solenoid},
         {"MoveTo(100,34)", "LineTo(100,74)", "Polygon(84,2,116,2,116,34,84,34)", "Polygon(2,50,100,74,2,98)",
          "Polygon(198,50,100,74,198,98)"}},
        {{Solenoid, Vertical},
         {"MoveTo(34,50)", "LineTo(149,50)", "Polygon(2,34,34,34,34,66,2,66)", "Polygon(100,2,149,50,198,2)",
          "Polygon(198,98,149,50,100,98)"}},
        // Electric drive: a circle m/2 across with the drive sign, q = 48/6 = 8.
        {{Electric},
         {"MoveTo(100,50)", "LineTo(100,74)", "Ellipse(76,2,124,50)", "Polyline(100,26,108,18,108,34)",
          "Polyline(100,26,92,18,92,34)", "Polygon(2,50,100,74,2,98)", "Polygon(198,50,100,74,198,98)"}},
        {{Electric, Vertical},
         {"MoveTo(50,50)", "LineTo(149,50)", "Ellipse(2,26,50,74)", "Polyline(26,50,34,42,34,58)",
          "Polyline(26,50,18,42,18,58)", "Polygon(100,2,149,50,198,2)", "Polygon(198,98,149,50,100,98)"}},
        // Air drive: the half of an ellipse (2m)/3 across that faces away from the body.
        {{Air},
         {"MoveTo(100,34)", "LineTo(100,74)", "Chord(68,2,132,66,132,34,68,34)", "Polygon(2,50,100,74,2,98)",
          "Polygon(198,50,100,74,198,98)"}},
        {{Air, Vertical},
         {"MoveTo(34,50)", "LineTo(149,50)", "Chord(2,18,66,82,34,18,34,82)", "Polygon(100,2,149,50,198,2)",
          "Polygon(198,98,149,50,100,98)"}},
    };
    for (const Case& c : cases) {
        const QStringList log = SymbolTest::Record(Valve(c.options));
        EXPECT_EQ(Shapes(log), c.shapes) << log.join(QLatin1Char(' ')).toStdString();
    }
}

// Only the first actuator that is on is drawn: manual, solenoid, electric, air.
TEST(TObj_Z1, FirstActuatorWins)
{
    struct Case {
        std::vector<int> options;
        std::vector<int> alone;
    };
    const Case cases[] = {
        {{Manual, Solenoid, Electric, Air}, {Manual}},
        {{Air, Electric, Solenoid}, {Solenoid}},
        {{Air, Electric}, {Electric}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SymbolTest::Record(Valve(c.options)), SymbolTest::Record(Valve(c.alone)));
}

// The actuator parts are filled with the back colour, the body with the fore colour; "W lewo /
// w dół" only doubles the outline.
TEST(TObj_Z1, BrushesAndPen)
{
    const QStringList log = SymbolTest::Record(Valve({Electric}));
    EXPECT_EQ(log.filter(QStringLiteral("Select")),
              (QStringList{"SelectPen(solid,2,0x000000)", "SelectBrush(solid,0x00FFFF)", "SelectBrush(solid,0x800000)",
                           "SelectBrush(solid,0xFFFFFF)", "SelectPen(solid,1,0x000000)"}));
    const QStringList thick = SymbolTest::Record(Valve({Electric, LeftOrDown}));
    EXPECT_EQ(thick.value(0), QStringLiteral("SelectPen(solid,4,0x000000)"));
    EXPECT_EQ(Shapes(thick), Shapes(log));
}

// 200 x 102: C = (2,2,198,100), m = 98, so the air drive is (2m)/3 = 65 deep, not 2 * (m/3) = 64.
TEST(TObj_Z1, AirDriveDivisionAsWritten)
{
    for (int vertical : {0, 1}) {
        SymbolSetup s = Valve(vertical ? std::vector<int>{Air, Vertical} : std::vector<int>{Air});
        s.rect = CRect(0, 0, 200, 102);
        EXPECT_EQ(SymbolTest::Record(s).filter(QStringLiteral("Chord")),
                  QStringList{vertical ? QStringLiteral("Chord(2,19,67,83,34,19,34,83)")
                                       : QStringLiteral("Chord(68,2,132,67,132,34,68,34)")})
            << vertical;
    }
}

}
