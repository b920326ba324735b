/*
 * Runs a table of symbol options through the recorder, drawing each symbol with the option at 0
 * and at 1 as references. Other values must then reproduce one of the two recordings, chosen by
 * the row's rule. Recordings are lists of drawing calls, so no pixels are compared.
 */
#include "SymbolTestSupport.h"
#include <gtest/gtest.h>

// Which option values switch an option on: most options are on for any non-zero value, the tank
// and motor shading and the wide vessel wall only for exactly 1.

namespace {

enum class On { AnyNonZero, ExactlyOne };

struct Flag {
    int type;
    int option;
    On on;
};

// A row fits only if its option alone, with no other option set, changes the drawing between 0 and
// 1.
const Flag kFlags[] = {
    {5, 0, On::AnyNonZero},  {5, 1, On::AnyNonZero},  {5, 2, On::AnyNonZero},                            // pump
    {6, 0, On::AnyNonZero},  {6, 1, On::AnyNonZero},  {6, 2, On::AnyNonZero},  {6, 3, On::AnyNonZero},  // valve
    {6, 4, On::AnyNonZero},  {6, 5, On::AnyNonZero},
    {7, 0, On::AnyNonZero},  {7, 1, On::AnyNonZero},  {7, 2, On::AnyNonZero},                            // damper
    {8, 0, On::AnyNonZero},  {8, 1, On::AnyNonZero},  {8, 2, On::AnyNonZero},                            // burner
    {9, 0, On::AnyNonZero},  {9, 1, On::AnyNonZero},  {9, 2, On::ExactlyOne},                            // tank
    {10, 0, On::AnyNonZero}, {10, 1, On::ExactlyOne},                                                    // vessel
    {11, 0, On::AnyNonZero}, {11, 1, On::AnyNonZero}, {11, 2, On::ExactlyOne},                           // motor
    {12, 0, On::AnyNonZero},                                                                             // compressor
    {13, 0, On::AnyNonZero},                                                                             // slide
    {15, 0, On::AnyNonZero},                                                                             // ellipse
    {17, 0, On::AnyNonZero}, {17, 1, On::AnyNonZero}, {17, 2, On::AnyNonZero},                           // triangle
};

// Only the one option is set and the rest of the setup is fixed, so two results can differ only
// through the value.
QStringList Drawn(int type, int option, int value)
{
    SymbolSetup s;
    s.type = type;
    s.rect = CRect(10, 20, 130, 100);
    s.fore = 0x40A0E0;
    s.options = {{option, value}};
    return SymbolTest::Record(s);
}

TEST(TObj_EquipmentOptionValues, NonZeroOrExactlyOne)
{
    for (const Flag& f : kFlags) {
        SCOPED_TRACE(testing::Message() << "type " << f.type << " option " << f.option);
        const QStringList off = Drawn(f.type, f.option, 0);
        const QStringList on = Drawn(f.type, f.option, 1);
        // Were both recordings equal, the loop below would pass under either rule; a failure here
        // also ends the test for the remaining rows.
        ASSERT_NE(on, off);
        // 2 tells "non-zero" from "exactly 1", and -1 tells "non-zero" from "above zero": for {9,
        // 2} both must match off, for {9, 0} both match on.
        for (int v : {2, -1, 1000})
            EXPECT_EQ(Drawn(f.type, f.option, v), f.on == On::AnyNonZero ? on : off) << v;
    }
}

}
