#include "TObj_GoldenGrid.h"
#include <gtest/gtest.h>

// The equipment, switch, tank and machine symbols in their option cases, at two or three sizes,
// in the background mode and printed at c = 2, compared with the kept pictures. Rows are the
// option cases; screen columns are the sizes and then the background mode.

namespace {

using GoldenGrid::Look;
using GoldenGrid::Options;
using GoldenGrid::PrintGrid;
using GoldenGrid::ScreenGrid;

Look TypeLook(int type, std::function<void(SymbolSetup&)> extra = {})
{
    Look look;
    look.type = type;
    look.extra = std::move(extra);
    return look;
}

// A state pushed as the host does before every drawing, with on/off colours set.
Look SwitchLook(int type, int state)
{
    return TypeLook(type, [state](SymbolSetup& s) {
        s.colors = {{0, 0x40C040}, {1, 0x4040C0}};
        s.tags = {{0, state}};
    });
}

Look ContourLook(int type)
{
    return TypeLook(type, [](SymbolSetup& s) { s.colors = {{0, 0x602000}}; });
}

Look DamperLook(int value)
{
    return TypeLook(7, [value](SymbolSetup& s) { s.tags = {{0, value}}; });
}

TEST(TObj_EquipmentGolden, Pump)
{
    // 0 vertical, 1 left/down, 2 indented arrow.
    const std::vector<Options> cases = {{}, {{1, 1}}, {{0, 1}}, {{0, 1}, {1, 1}}, {{2, 1}}, {{0, 1}, {1, 1}, {2, 1}}};
    EXPECT_GOLDEN(ScreenGrid(TypeLook(5), cases, {{40, 40}, {51, 31}}), QStringLiteral("TObj_P1"));
    EXPECT_GOLDEN(PrintGrid(TypeLook(5), cases, {30, 30}), QStringLiteral("TObj_P1_print"));
}

TEST(TObj_EquipmentGolden, Valve)
{
    // 0 vertical, 1 left/down (thicker outline), 2 manual, 3 solenoid, 4 electric, 5 air.
    const std::vector<Options> cases = {{},           {{0, 1}},         {{1, 1}},         {{2, 1}},
                                        {{0, 1}, {2, 1}}, {{3, 1}},     {{0, 1}, {3, 1}}, {{4, 1}},
                                        {{0, 1}, {4, 1}}, {{5, 1}},     {{0, 1}, {5, 1}}};
    EXPECT_GOLDEN(ScreenGrid(TypeLook(6), cases, {{40, 40}, {60, 36}}), QStringLiteral("TObj_Z1"));
    EXPECT_GOLDEN(PrintGrid(TypeLook(6), cases, {30, 30}), QStringLiteral("TObj_Z1_print"));
}

TEST(TObj_EquipmentGolden, Damper)
{
    // 0 vertical, 1 thick outline, 2 drive; open and closed.
    const std::vector<Options> cases = {{}, {{0, 1}}, {{2, 1}}, {{0, 1}, {2, 1}}, {{1, 1}, {2, 1}}};
    EXPECT_GOLDEN(ScreenGrid(DamperLook(1), cases, {{40, 40}, {60, 30}}), QStringLiteral("TObj_K1_open"));
    EXPECT_GOLDEN(ScreenGrid(DamperLook(-100000), cases, {{40, 40}, {60, 30}}), QStringLiteral("TObj_K1_closed"));
    EXPECT_GOLDEN(PrintGrid(DamperLook(1), cases, {30, 30}), QStringLiteral("TObj_K1_print"));
}

TEST(TObj_EquipmentGolden, Burner)
{
    // 0 vertical, 1 left/down, 2 thick outline.
    const std::vector<Options> cases = {{}, {{1, 1}}, {{0, 1}}, {{0, 1}, {1, 1}}, {{2, 1}}};
    EXPECT_GOLDEN(ScreenGrid(TypeLook(8), cases, {{48, 32}, {32, 48}}), QStringLiteral("TObj_Pal1"));
    EXPECT_GOLDEN(PrintGrid(TypeLook(8), cases, {30, 24}), QStringLiteral("TObj_Pal1_print"));
}

TEST(TObj_EquipmentGolden, EllipseAndTriangle)
{
    const std::vector<Options> ellipse = {{}, {{0, 1}}};
    EXPECT_GOLDEN(ScreenGrid(ContourLook(15), ellipse, {{40, 24}, {20, 20}}), QStringLiteral("TObj_Elip1"));
    EXPECT_GOLDEN(PrintGrid(ContourLook(15), ellipse, {24, 16}), QStringLiteral("TObj_Elip1_print"));
    // 0 thick contour, 1 horizontal, 2 down/left.
    const std::vector<Options> triangle = {{}, {{2, 1}}, {{1, 1}}, {{1, 1}, {2, 1}}, {{0, 1}}};
    EXPECT_GOLDEN(ScreenGrid(ContourLook(17), triangle, {{40, 30}, {21, 21}}), QStringLiteral("TObj_TRojkat"));
    EXPECT_GOLDEN(PrintGrid(ContourLook(17), triangle, {24, 16}), QStringLiteral("TObj_TRojkat_print"));
}

TEST(TObj_EquipmentGolden, Switches)
{
    // Slide: 0 horizontal, 1 reversed.
    const std::vector<Options> slide = {{}, {{0, 1}}, {{1, 1}}, {{0, 1}, {1, 1}}};
    EXPECT_GOLDEN(ScreenGrid(SwitchLook(13, 1), slide, {{16, 40}, {40, 16}, {24, 24}}), QStringLiteral("TObj_Sw1_on"));
    EXPECT_GOLDEN(ScreenGrid(SwitchLook(13, 0), slide, {{16, 40}, {40, 16}, {24, 24}}), QStringLiteral("TObj_Sw1_off"));
    EXPECT_GOLDEN(PrintGrid(SwitchLook(13, 1), slide, {12, 30}), QStringLiteral("TObj_Sw1_print"));
    // Button: 0 reversed.
    const std::vector<Options> button = {{}, {{0, 1}}};
    EXPECT_GOLDEN(ScreenGrid(SwitchLook(14, 1), button, {{30, 20}, {16, 16}}), QStringLiteral("TObj_Sw2_on"));
    EXPECT_GOLDEN(ScreenGrid(SwitchLook(14, 0), button, {{30, 20}, {16, 16}}), QStringLiteral("TObj_Sw2_off"));
    EXPECT_GOLDEN(PrintGrid(SwitchLook(14, 1), button, {20, 12}), QStringLiteral("TObj_Sw2_print"));
}

TEST(TObj_EquipmentGolden, Tanks)
{
    // Tank: 0 lying, 1 thick outline, 2 shading (only for exactly 1: the last case is plain).
    const std::vector<Options> tank = {{}, {{1, 1}}, {{2, 1}}, {{0, 1}}, {{0, 1}, {2, 1}}, {{2, 2}}};
    EXPECT_GOLDEN(ScreenGrid(TypeLook(9), tank, {{40, 60}, {60, 30}}), QStringLiteral("TObj_Zb1"));
    EXPECT_GOLDEN(PrintGrid(TypeLook(9), tank, {24, 36}), QStringLiteral("TObj_Zb1_print"));
    // Open vessel: 0 thick outline, 1 wide wall (only for exactly 1).
    const std::vector<Options> vessel = {{}, {{0, 1}}, {{1, 1}}, {{1, 2}}};
    EXPECT_GOLDEN(ScreenGrid(TypeLook(10), vessel, {{40, 40}, {30, 50}}), QStringLiteral("TObj_Zb2"));
    EXPECT_GOLDEN(PrintGrid(TypeLook(10), vessel, {30, 30}), QStringLiteral("TObj_Zb2_print"));
}

TEST(TObj_EquipmentGolden, MotorAndCompressor)
{
    // Motor: 0 thick outline, 1 leftward, 2 shading.
    const std::vector<Options> motor = {{}, {{1, 1}}, {{2, 1}}, {{1, 1}, {2, 1}}, {{0, 1}}};
    EXPECT_GOLDEN(ScreenGrid(TypeLook(11), motor, {{60, 40}, {40, 30}}), QStringLiteral("TObj_Sil1"));
    EXPECT_GOLDEN(PrintGrid(TypeLook(11), motor, {40, 28}), QStringLiteral("TObj_Sil1_print"));
    // Compressor: 0 thick outline.
    const std::vector<Options> compressor = {{}, {{0, 1}}};
    EXPECT_GOLDEN(ScreenGrid(TypeLook(12), compressor, {{40, 50}, {30, 30}}), QStringLiteral("TObj_Kompr1"));
    EXPECT_GOLDEN(PrintGrid(TypeLook(12), compressor, {30, 36}), QStringLiteral("TObj_Kompr1_print"));
}

}
