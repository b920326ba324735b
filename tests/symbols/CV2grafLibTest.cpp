/*
 * Tests the CV2grafLib facade over the drawing symbols, and the Obiekt base class those symbols
 * share. Choosing a type number makes the facade create a new symbol through the object table;
 * later settings and drawing go to that symbol, so the type has to be set first. Options, colours,
 * texts and tags are reached in two steps, an index and then a value. Numbers outside the tables
 * leave the facade without a symbol, and it must then answer with empty values. The last tests pin
 * how coordinates are limited, scaled and offset for printing.
 */
#include "SymbolTestSupport.h"
#include "symbols/CV2grafLib.h"
#include "symbols/Obiekt.h"
#include "symbols/ObjectTable.h"
#include "symbols/TObj_FI1.h"
#include "symbols/TObj_Elip1.h"
#include "symbols/TObj_K1.h"
#include "symbols/TObj_Kompr1.h"
#include "symbols/TObj_M1.h"
#include "symbols/TObj_M2.h"
#include "symbols/TObj_P1.h"
#include "symbols/TObj_Pal1.h"
#include "symbols/TObj_Pg.h"
#include "symbols/TObj_R1.h"
#include "symbols/TObj_R1T.h"
#include "symbols/TObj_R1k.h"
#include "symbols/TObj_R4.h"
#include "symbols/TObj_Sil1.h"
#include "symbols/TObj_Sw1.h"
#include "symbols/TObj_Sw2.h"
#include "symbols/TObj_TRojkat.h"
#include "symbols/TObj_Z1.h"
#include "symbols/TObj_Z2.h"
#include "symbols/TObj_Z2ne.h"
#include "symbols/TObj_Z2np.h"
#include "symbols/TObj_Zb1.h"
#include "symbols/TObj_Zb2.h"
#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <gtest/gtest.h>

namespace {

// A facade is usable without a call to SetObjectType: it starts with the symbol of type 0. Valid
// types are therefore 0 to 22 and valid classes 0 to 5.
TEST(CV2grafLib, NewFacadeHasTypeZeroAndASymbol)
{
    CV2grafLib lib;
    EXPECT_EQ(lib.GetObjectName(), QStringLiteral("Miernik wskazówkowy 1"));
    EXPECT_EQ(lib.GetObjectClass(), 0);
    EXPECT_NE(lib.Current(), nullptr);
    EXPECT_EQ(lib.GetObjectCnt(), 23);
    EXPECT_EQ(lib.GetClassCnt(), 6);
}

// The type numbers are stored in screen files: a few rows from each class pin the table.
TEST(CV2grafLib, ObjectTableRows)
{
    struct Row {
        int type;
        const char16_t* name;
        int classType;
    };
    const Row rows[] = {
        {1, u"Miernik wskazówkowy okrągły", 0}, {2, u"Rura prosta", 1}, {4, u"Trójnik", 1},
        {8, u"Palnik typ 1", 2}, {10, u"Zbiornik 2", 3}, {12, u"Kompresor 1", 4},
        {14, u"Przycisk 1", 5}, {16, u"Czwórnik", 1}, {17, u"Trójkąt", 2},
        {19, u"Napęd elektrycznu", 4}, {21, u"Pompa głębinowa", 4}, {22, u"Przepływomierz", 0},
    };
    // One facade serves all rows, so each pass also replaces the symbol left by the one before.
    CV2grafLib lib;
    for (const Row& r : rows) {
        lib.SetObjectType(r.type);
        EXPECT_EQ(lib.GetObjectName(), QString::fromUtf16(r.name)) << r.type;
        EXPECT_EQ(lib.GetObjectClass(), r.classType) << r.type;
        EXPECT_NE(lib.Current(), nullptr) << r.type;
    }
}

// A null pointer gives false, so a type that creates no symbol fails the check instead of crashing
// it.
template <typename T> bool Is(Obiekt* o) { return dynamic_cast<T*>(o) != nullptr; }

// Each stored type number makes its own symbol class, with that class's list sizes.
TEST(CV2grafLib, EachTypeMakesItsClass)
{
    struct Row {
        std::function<bool(Obiekt*)> is;
        int options, colors, texts, tags;
    };
    // A row's position is its type number: row 2 says that type 2 makes a TObj_R1 with 4 options.
    // Moving a row would pair every type after it with the wrong class. With fewer than 23 rows
    // the code would still compile, but the empty function in the missing row would throw when
    // called.
    const Row rows[23] = {
        {Is<TObj_M1>, 4, 2, 3, 1},     {Is<TObj_M2>, 4, 3, 3, 3},    {Is<TObj_R1>, 4, 0, 0, 0},
        {Is<TObj_R1k>, 6, 0, 0, 0},    {Is<TObj_R1T>, 7, 0, 0, 0},   {Is<TObj_P1>, 3, 0, 0, 0},
        {Is<TObj_Z1>, 6, 0, 0, 0},     {Is<TObj_K1>, 3, 0, 0, 1},    {Is<TObj_Pal1>, 3, 0, 0, 0},
        {Is<TObj_Zb1>, 3, 0, 0, 0},    {Is<TObj_Zb2>, 2, 0, 0, 0},   {Is<TObj_Sil1>, 3, 0, 0, 0},
        {Is<TObj_Kompr1>, 1, 0, 0, 0}, {Is<TObj_Sw1>, 2, 2, 0, 1},   {Is<TObj_Sw2>, 1, 2, 0, 1},
        {Is<TObj_Elip1>, 1, 1, 0, 0},  {Is<TObj_R4>, 3, 0, 0, 0},    {Is<TObj_TRojkat>, 3, 1, 0, 0},
        {Is<TObj_Z2>, 4, 0, 0, 0},     {Is<TObj_Z2ne>, 2, 0, 0, 0},  {Is<TObj_Z2np>, 2, 0, 0, 0},
        {Is<TObj_Pg>, 1, 0, 0, 0},     {Is<TObj_FI1>, 4, 0, 0, 0},
    };
    CV2grafLib fresh;
    // Checked on an untouched facade, since the loop below sets type 0 explicitly.
    EXPECT_TRUE(Is<TObj_M1>(fresh.Current()));
    CV2grafLib lib;
    for (int type = 0; type < 23; ++type) {
        lib.SetObjectType(type);
        const Row& r = rows[type];
        EXPECT_TRUE(r.is(lib.Current())) << type;
        EXPECT_EQ(lib.GetEOptionCnt(), r.options) << type;
        EXPECT_EQ(lib.GetEColorCnt(), r.colors) << type;
        EXPECT_EQ(lib.GetETextCnt(), r.texts) << type;
        EXPECT_EQ(lib.GetETagCnt(), r.tags) << type;
    }
}

TEST(CV2grafLib, ClassNames)
{
    // The position here is the class number that GetObjectClass returns: type 8 is of class 2,
    // whose name is "Symbole".
    const char16_t* const names[] = {u"Mierniki", u"Rury", u"Symbole", u"Zbiorniki", u"Urządzenia",
                                     u"Przełączniki"};
    CV2grafLib lib;
    for (int i = 0; i < 6; ++i) {
        // The class is chosen separately from the object type, which is not set in this test.
        lib.SetClassType(i);
        EXPECT_EQ(lib.GetClassNameA(), QString::fromUtf16(names[i])) << i;
    }
}

TEST(CV2grafLib, IndexesOutsideTheTablesAnswerEmptyOrMinusOne)
{
    CV2grafLib lib;
    // 23 is the first number past the table and -1 the last one before it; the far values catch a
    // check that covers just one side.
    for (int type : {-1, 23, 1000, INT32_MIN}) {
        lib.SetObjectType(type);
        EXPECT_EQ(lib.GetObjectName(), QString()) << type;
        EXPECT_EQ(lib.GetObjectClass(), -1) << type;
    }
    for (int cls : {-1, 6, INT32_MAX}) {
        lib.SetClassType(cls);
        EXPECT_EQ(lib.GetClassNameA(), QString()) << cls;
    }
    // The table itself answers null for such numbers, which is what leaves the facade without a
    // symbol.
    EXPECT_EQ(ObjectTable::CreateObject(23), nullptr);
    EXPECT_EQ(ObjectTable::CreateObject(-1), nullptr);
}

TEST(CV2grafLib, WithoutASymbolEveryMemberIsHarmless)
{
    CV2grafLib lib;
    lib.SetObjectType(-1);
    // If a symbol existed, the calls below would go to it and prove nothing about the empty state.
    ASSERT_EQ(lib.Current(), nullptr);
    lib.SetObjRect(CRect(1, 2, 30, 40));
    lib.SetForeColor(0x123456);
    lib.SetBackColor(0x654321);
    lib.SetCaption(QStringLiteral("x"));
    lib.SetFont1(LogFont::Make(-12, QStringLiteral("Arial")));
    lib.SetFont2(LogFont::Make(-12, QStringLiteral("Arial")));
    lib.SetFont1Color(1);
    lib.SetFont2Color(2);
    lib.SetEOptionIdx(0);
    lib.SetEOptionValue(1);
    lib.SetEColorIdx(0);
    lib.SetEColorValue(1);
    lib.SetETextIdx(0);
    lib.SetETextValue(QStringLiteral("t"));
    // Index 2 is set here but reads back as 0 below: the facade keeps no index of its own when
    // there is no symbol to hold it.
    lib.SetETagIdx(2);
    lib.SetETagValue(5);
    lib.SetPrintCoefficient(2.0);
    lib.SetPrintOff(1, 1);

    EXPECT_EQ(lib.GetCaption(), QString());
    EXPECT_EQ(lib.GetObjRect(), CRect());
    EXPECT_EQ(lib.GetActObjRect(), CRect());
    EXPECT_EQ(lib.GetFont1(), LogFont());
    EXPECT_EQ(lib.GetFont2(), LogFont());
    EXPECT_EQ(lib.GetETagCnt(), 0);
    EXPECT_EQ(lib.GetETextCnt(), 0);
    EXPECT_EQ(lib.GetEColorCnt(), 0);
    EXPECT_EQ(lib.GetEOptionCnt(), 0);
    EXPECT_EQ(lib.GetETagIdx(), 0);
    EXPECT_EQ(lib.GetETagValue(), 0);
    for (const QString& name : {lib.GetColorFgName(), lib.GetColorBgName(), lib.GetFont1Name(), lib.GetFont2Name(),
                                lib.GetEOptionName(), lib.GetEColorName(), lib.GetETextName(), lib.GetETagName()})
        EXPECT_EQ(name, QString());

    // An empty log means that not even a font or colour was selected on the device context.
    EXPECT_TRUE(SymbolTest::RecordCalls([&](Dc& dc) { lib.Draw(&dc, RYS_PELNY); }).isEmpty());
    // Neither a symbol nor a device context: the call has to return without touching either.
    lib.Draw(nullptr, RYS_PELNY);
}

TEST(CV2grafLib, SettingTheTypeAgainGivesAFreshSymbol)
{
    CV2grafLib lib;
    lib.SetObjectType(2);
    // The pipe does not fill this square. It keeps a thickness of 22, so the actual rectangle is
    // 22 by 40 upright and 40 by 22 lying flat.
    lib.SetObjRect(CRect(0, 0, 40, 40));
    lib.SetCaption(QStringLiteral("rura"));
    lib.SetEOptionIdx(0);   // "Pionowo"
    lib.SetEOptionValue(1);
    EXPECT_EQ(lib.GetActObjRect(), CRect(0, 0, 22, 40));

    // The number is unchanged, yet the symbol is built anew: the upright option is back to lying
    // flat and the caption is gone. Code that sets the type again must therefore repeat its other
    // settings.
    lib.SetObjectType(2);
    lib.SetObjRect(CRect(0, 0, 40, 40));
    EXPECT_EQ(lib.GetActObjRect(), CRect(0, 0, 40, 22));
    EXPECT_EQ(lib.GetCaption(), QString());
}

TEST(CV2grafLib, ForwardsSettingsToTheSymbol)
{
    CV2grafLib lib;
    lib.SetObjectType(3);
    lib.SetObjRect(CRect(5, 6, 70, 80));
    EXPECT_EQ(lib.GetObjRect(), CRect(5, 6, 70, 80));
    lib.SetCaption(QStringLiteral("Kolano łączące"));
    EXPECT_EQ(lib.GetCaption(), QStringLiteral("Kolano łączące"));
    const LogFont f1 = LogFont::Make(-14, QStringLiteral("Arial"));
    const LogFont f2 = LogFont::Make(20, QStringLiteral("Courier New"));
    lib.SetFont1(f1);
    lib.SetFont2(f2);
    EXPECT_EQ(lib.GetFont1(), f1);
    EXPECT_EQ(lib.GetFont2(), f2);
    // Type 3 has no tags at all, but the index is kept as given; it is not checked against the
    // list size when set.
    lib.SetETagIdx(3);
    EXPECT_EQ(lib.GetETagIdx(), 3);
    // Well inside the bounds, so the symbol receives the value unchanged. It is read from the
    // symbol itself, past the facade.
    lib.SetPrintCoefficient(1.5);
    EXPECT_DOUBLE_EQ(lib.Current()->GetPrintCoefficient(), 1.5);
}

// What only the drawing shows: texts, fonts and their colours pushed through the facade reach the
// symbol (the straight meter writes its caption in font 1 and its three scale texts in font 2).
TEST(CV2grafLib, TextsFontsAndFontColoursReachTheDrawing)
{
    CV2grafLib lib;
    lib.SetObjectType(0);
    lib.SetObjRect(CRect(0, 0, 300, 150));
    lib.SetForeColor(0xF0F0E0);
    lib.SetBackColor(0xC0C0C0);
    lib.SetCaption(QStringLiteral("Ciśnienie"));
    lib.SetFont1(LogFont::Make(-13, QStringLiteral("Arial")));
    lib.SetFont2(LogFont::Make(-9, QStringLiteral("Arial")));
    lib.SetFont1Color(0x000080);
    lib.SetFont2Color(0x404040);
    // Option 0 stays 0 to keep the meter horizontal; options 1 to 3 are switched on so that the
    // title, the scale and its texts are part of the drawing.
    for (int option = 0; option < 4; ++option) {
        lib.SetEOptionIdx(option);
        lib.SetEOptionValue(option == 0 ? 0 : 1);   // horizontal, title, scale, scale texts
    }
    const char* const texts[] = {"dół", "środek", "góra"};
    for (int i = 0; i < 3; ++i) {
        // The index selects the entry that the next value is written to, so the two calls must
        // stay in this order.
        lib.SetETextIdx(i);
        lib.SetETextValue(QString::fromUtf8(texts[i]));
    }
    const QStringList log = SymbolTest::RecordCalls([&](Dc& dc) { lib.Draw(&dc, RYS_PELNY); });
    // Matches the beginning and the end of one and the same recorded call, leaving the arguments
    // between them, such as coordinates, unpinned.
    auto has = [&](const QString& start, const QString& end) {
        for (const QString& call : log)
            if (call.startsWith(start) && call.endsWith(end))
                return true;
        return false;
    };
    // The comma after the height matters: without it -13 would also match -130.
    EXPECT_TRUE(has(QStringLiteral("SelectFont(-13,"), QStringLiteral(",Arial)")));
    EXPECT_TRUE(has(QStringLiteral("SelectFont(-9,"), QStringLiteral(",Arial)")));
    EXPECT_TRUE(log.contains(QStringLiteral("SetTextColor(0x000080)")));
    EXPECT_TRUE(log.contains(QStringLiteral("SetTextColor(0x404040)")));
    EXPECT_TRUE(has(QStringLiteral("ExtTextOut("), QStringLiteral(",\"Ciśnienie\")")));
    for (const char* t : texts)
        EXPECT_TRUE(has(QStringLiteral("ExtTextOut("), QStringLiteral(",\"%1\")").arg(QString::fromUtf8(t)))) << t;
}

TEST(CV2grafLib, OptionNamesInsideAndOutsideTheList)
{
    CV2grafLib lib;
    lib.SetObjectType(4);
    // Type 4 has 7 options, so 6 is the last valid index and 7, the first tried below, is just
    // past the end.
    lib.SetEOptionIdx(6);
    EXPECT_EQ(lib.GetEOptionName(), QStringLiteral("Zredukowany odpływ"));
    for (int idx : {7, 99, -1}) {
        lib.SetEOptionIdx(idx);
        EXPECT_EQ(lib.GetEOptionName(), QString()) << idx;
        lib.SetEOptionValue(1);   // ignored, must not write anywhere
    }
    // Pipes have no tag, text or extra colour: their names stay empty whatever is selected.
    lib.SetETagIdx(0);
    EXPECT_EQ(lib.GetETagName(), QString());
    lib.SetEColorIdx(0);
    EXPECT_EQ(lib.GetEColorName(), QString());
}

// Screen files hand the facade any int and double: it holds them where no symbol's arithmetic can
// overflow, and a value inside the bounds passes unchanged.
TEST(CV2grafLib, HoldsRectanglesOffsetsAndCoefficientsWithinItsBounds)
{
    const int L = CV2grafLib::CoordLimit;
    struct RectCase {
        CRect in, held;
    };
    // Each edge is limited on its own and the rectangle is not normalised. In the last row -L - 1
    // and L + 1 are pulled in by one, while 0 and 20 pass.
    const RectCase rects[] = {
        {CRect(INT_MIN, INT_MIN, INT_MAX, INT_MAX), CRect(-L, -L, L, L)},
        {CRect(INT_MAX, 5, INT_MIN, -5), CRect(L, 5, -L, -5)},   // reversed edges stay reversed
        {CRect(-L, -L, L, L), CRect(-L, -L, L, L)},
        {CRect(-L - 1, 0, L + 1, 20), CRect(-L, 0, L, 20)},
    };
    for (const RectCase& t : rects) {
        CV2grafLib lib;
        lib.SetObjectType(9);
        lib.SetObjRect(t.in);
        EXPECT_EQ(lib.GetObjRect(), t.held);
    }

    struct CoefficientCase {
        double in, held;
    };
    // Finite positive values are pulled to the nearer bound, so 1e300 becomes the maximum. Zero,
    // negative values, NaN and infinity are no usable scale and become 1; infinity is not treated
    // as merely too large.
    const CoefficientCase coefficients[] = {
        {2.5, 2.5},
        {CV2grafLib::MaxPrintCoefficient, CV2grafLib::MaxPrintCoefficient},
        {1e300, CV2grafLib::MaxPrintCoefficient},
        {1e-300, CV2grafLib::MinPrintCoefficient},
        {0.0, 1.0},
        {-3.0, 1.0},
        {std::nan(""), 1.0},
        {std::numeric_limits<double>::infinity(), 1.0},
    };
    for (const CoefficientCase& t : coefficients) {
        CV2grafLib lib;
        // No type is set: the symbol a new facade starts with receives the coefficient.
        lib.SetPrintCoefficient(t.in);
        EXPECT_DOUBLE_EQ(lib.Current()->GetPrintCoefficient(), t.held) << t.in;
    }

    CV2grafLib lib;
    // The extreme case: the largest coefficient, offset and rectangle together must still give
    // exact int results.
    lib.SetPrintCoefficient(1e300);
    lib.SetPrintOff(INT_MAX, INT_MIN);
    CRect r(-L, -L, L, L);
    lib.Current()->PrintRect(r);
    // Scaling turns L into far. The offsets are limited as well, x to L and y to -L, so the left
    // edge ends at -far + L and the top at -far - L. The sum far + L has to fit in an int.
    const int far = int(CV2grafLib::MaxPrintCoefficient) * L;
    EXPECT_EQ(r, CRect(-far + L, -far - L, far + L, far - L));
}

// The base getters fill a string passed by reference, and most leave it untouched, so a caller
// must start from an empty string to get an empty name. GetTagName differs: it clears what it was
// given.
TEST(Obiekt, BaseAnswersLeaveNamesAloneExceptTheTagName)
{
    Obiekt o;
    QString name = QStringLiteral("kept");
    o.GetColorBgName(name);
    o.GetColorFgName(name);
    o.GetFont1Name(name);
    o.GetFont2Name(name);
    o.GetOptionName(name);
    o.GetColorName(name);
    o.GetTextName(name);
    EXPECT_EQ(name, QStringLiteral("kept"));
    o.GetTagName(name);
    EXPECT_EQ(name, QString());
    EXPECT_EQ(o.GetCaption(), QString());
    EXPECT_DOUBLE_EQ(o.GetPrintCoefficient(), 1.0);
    o.SetRect(CRect(1, 2, 3, 4));
    // The base class reports the rectangle as set; a symbol such as the straight pipe reports a
    // smaller one.
    EXPECT_EQ(o.GetActObjRect(), CRect(1, 2, 3, 4));
}

TEST(Obiekt, PrintRectScalesTruncatesAndOffsets)
{
    struct Case {
        double c;
        int x, y;
        CRect in, out;
    };
    // In the first row 2.5 * 1 = 2.5 is cut to 2, plus 10 gives 12; 2.5 * 7 = 17.5 is cut to 17,
    // plus 20 gives 37. The fourth row proves that the cut comes before the offset: 1.5 is cut to
    // 1, minus 4 gives -3, whereas cutting 1.5 - 4 = -2.5 would give -2.
    const Case cases[] = {
        {2.5, 10, 20, CRect(1, 3, 5, 7), CRect(12, 27, 22, 37)},
        {1.0, 0, 0, CRect(1, 3, 5, 7), CRect(1, 3, 5, 7)},
        // Truncation toward zero on both sides of the origin.
        {2.5, 0, 0, CRect(-3, -1, 3, 1), CRect(-7, -2, 7, 2)},
        {1.5, -4, 0, CRect(1, 1, 3, 3), CRect(-3, 1, 0, 4)},
        // A coefficient of 0 or less would collapse the symbol and divide by zero: taken as 1.
        {0.0, 0, 0, CRect(1, 3, 5, 7), CRect(1, 3, 5, 7)},
        {-2.0, 1, 1, CRect(1, 3, 5, 7), CRect(2, 4, 6, 8)},
    };
    for (const Case& t : cases) {
        // A new object for each case, so that no coefficient or offset carries over.
        Obiekt o;
        o.SetPrintCoefficient(t.c);
        o.SetPrintOff(t.x, t.y);
        CRect r = t.in;
        o.PrintRect(r);
        EXPECT_EQ(r, t.out) << "c=" << t.c;
    }
    Obiekt o;
    o.SetPrintCoefficient(std::nan(""));
    EXPECT_DOUBLE_EQ(o.GetPrintCoefficient(), 1.0);
    // Set directly on the object, so the facade's limits do not apply and PrintRect has to cope
    // with the product itself.
    o.SetPrintCoefficient(1e300);
    CRect r(1, 1, 2, 2);
    o.PrintRect(r);   // held at the int range instead of undefined
    EXPECT_EQ(r.right, INT32_MAX);
    // The offset is added in 64 bits and the sum held at the int range too.
    o.SetPrintOff(INT32_MAX, INT32_MIN);
    r = CRect(-1, -1, 1, 1);
    o.PrintRect(r);
    // Scaled, the edges are held at INT32_MIN and INT32_MAX before the offset is added. Left is
    // INT32_MIN + INT32_MAX = -1, and so is bottom, with the terms swapped. Top and right add two
    // extremes of the same sign and are held at the range again.
    EXPECT_EQ(r, CRect(-1, INT32_MIN, INT32_MAX, -1));
}

}
