#pragma once
#include "ByteFixture.h"
#include "TextDispTestHost.h"
#include "core/TagFunArg.h"
#include "screens/Tav_LibObj.h"
#include <QByteArray>
#include <memory>

// What the library-symbol tests share: records packed by hand and a symbol in the test world.
namespace LibObjTest {

// Object types with what they declare (tags, texts, extra colours, options).
constexpr int kMeter = 0;     // "Miernik wskazówkowy 1": 1, 3, 2, 4
constexpr int kPipe = 2;      // "Rura prosta": 0, 0, 0, 4
constexpr int kEllipse = 15;  // "Elipsa": 0, 0, 1, 1

inline QByteArray ArgBytes(int32_t kind, int32_t value, int32_t decimals, int32_t id, const QString& text)
{
    return ByteFixture().i32(decimals).i32(id).i32(kind).i32(value).i32(1).line(text).bytes;
}

// One action record: kind, point, argument, text, the ignored word.
inline QByteArray ActionItemBytes(int32_t kind, int32_t point, int32_t argument, const char* text)
{
    return ByteFixture().i32(kind).i32(point).i32(argument).rawLine(text).i32(0).bytes;
}

// An action area's record after its type code: rectangle, trigger, level, the actions, the
// condition, the hint and the Tab key flag.
inline QByteArray AreaBytes(const QByteArray& actions, int count, int32_t trigger = 0, int32_t level = 100,
                            const char* hint = "")
{
    return ByteFixture()
        .i32(0).i32(0).i32(0).i32(0)
        .i32(trigger).i32(level)
        .i32(count).raw(actions)
        .i32(1).i32(-1).i32(0).i32(0).i32(0).i32(0).i32(0)
        .i32(1).rawLine(hint).i32(0).i32(0)
        .bytes;
}

// The fields of a meter's record up to its arrays (after the type code): rectangle (10, 20, 110,
// 120), red body, green back, blinking, X point "licznik" at half, height point "poziom", the
// caption, a bold Verdana font 1 and the default font 2.
inline QByteArray MeterHead(int32_t type = kMeter, const CRect& rect = CRect(10, 20, 110, 120))
{
    return ByteFixture()
        .i32(rect.left).i32(rect.top).i32(rect.right).i32(rect.bottom)
        .i32(0x0000FF)   // fore
        .i32(0x00FF00)   // back
        .u8(1)           // blink
        .i32(type)
        .i32(TextDispProject::kLicznik)   // X point
        .i32(-1)                          // Y point
        .i32(500)                         // X coefficient
        .i32(0)                           // Y coefficient
        .i32(-1)                          // width point
        .i32(TextDispProject::kPoziom)    // height point
        .line(QStringLiteral("Ciśnienie kotła"))
        .raw(TextDispFontBytes(-15, 0, 700, 0, 238, "Verdana"))
        .i32(0x112233)
        .raw(TextDispDefaultFont())
        .i32(0x445566)
        .bytes;
}

// A meter's four arrays as the symbol declares them: its tag on "poziom"; two extra colours;
// three texts (a constant, the point "licznik", a literal); four options, one negative.
inline QByteArray MeterArrays()
{
    return ByteFixture()
        .i32(1).raw(ArgBytes(ARG_PUNKT, TextDispProject::kPoziom, 0, -1, QString()))
        .i32(2).i32(0x000000).i32(0x0000FF)
        .i32(3)
        .raw(ArgBytes(ARG_STALA, 125, 2, -1, QString()))
        .raw(ArgBytes(ARG_PUNKT, TextDispProject::kLicznik, 0, -1, QString()))
        .raw(ArgBytes(ARG_TEKST, -1, 0, -1, QStringLiteral("bar")))
        .i32(4).i32(1).i32(0).i32(1).i32(-3)
        .bytes;
}

// The tail of a record of the version: version, the main list (one condition on "stan" = 1, blue,
// with the text "Alarm"), the action (its type code, one action setting "stan" to 1), the second
// list (one condition on "stan" = 2, yellow).
inline QByteArray MeterTail(int32_t version, int16_t actionCode = 6)
{
    ByteFixture b;
    b.i32(version);
    b.i32(1).raw(TextDispCondition(TextDispProject::kStan, 1, 0xFF0000, 0, 1, "Alarm"));
    if (version > 100) {
        b.i16(actionCode);
        b.raw(AreaBytes(ActionItemBytes(2, TextDispProject::kStan, 0, ""), 1, 0, 101, "Kocio\xb3"));   // cp1250
    }
    if (version > 101)
        b.i32(1).raw(TextDispCondition(TextDispProject::kStan, 2, 0x00FFFF, 0, 1, ""));
    return b.bytes;
}

inline QByteArray MeterRecord(int32_t version)
{
    return MeterHead() + MeterArrays() + MeterTail(version);
}

}   // namespace LibObjTest
