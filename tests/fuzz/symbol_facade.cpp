// The symbol library through its facade, as screen files will drive it: any object type, rectangle,
// colour, font, option, text, tag, print coefficient and offset, then a few draws onto a small
// image, printing or not. Values come raw from the input or from a set of edge values.
#include "FuzzSupport.h"
#include "platform/Cp1250.h"
#include "platform/Dc.h"
#include "platform/LogFont.h"
#include "symbols/CV2grafLib.h"
#include <QImage>
#include <climits>
#include <cmath>
#include <limits>

namespace {

// Once this many draws are done, a further draw op stops before it reads its parameters. It still
// counts as one of the kMaxOps.
constexpr int kMaxDraws = 3;
constexpr int kMaxOps = 48;

// One byte makes both choices: its remainder by 4 picks the kind of value, and its quotient picks
// the edge. For example 21 gives 21 % 4 = 1 and 21 / 4 = 5, so kEdges[5], which is 100. The
// quotient runs to 63 and the table has 26 entries, so every edge can be reached.
int HostileInt(ByteReader& in)
{
    static const int kEdges[] = {0, 1, -1, 2, 7, 100, 255, 256, 1000, 32767, 32768, 65535, 65536,
                                 1 << 20, 1000000, 2000000, 5000000, 1 << 30, INT_MAX, INT_MAX - 1,
                                 -100, -32768, -1000000, -(1 << 30), INT_MIN, INT_MIN + 1};
    const uint8_t how = in.Byte();
    switch (how % 4) {
    case 0: return in.Take<int32_t>();
    case 1: return kEdges[(how / 4) % std::size(kEdges)];
    // Gives -64 to 191, so rectangles can fall inside, across and outside the 48 by 40 image.
    case 2: return int(in.Byte()) - 64;   // screen-sized values
    default: return int(in.Take<int16_t>());
    }
}

// An odd byte takes eight raw bytes, so any bit pattern can come, NaNs included. An even one picks
// an edge by its half: 12 gives kEdges[6], which is 1e-9. The last two edges lie on either side of
// the point where a double stops fitting an int.
double HostileDouble(ByteReader& in)
{
    static const double kEdges[] = {0.0, -0.0, 1.0, -1.0, 0.5, 2.0, 1e-9, 1e-300, 4.9e-324, 1e6, 1e9, 1e300,
                                    std::numeric_limits<double>::infinity(),
                                    -std::numeric_limits<double>::infinity(),
                                    std::numeric_limits<double>::quiet_NaN(), 2147483647.0, 2147483648.0};
    const uint8_t how = in.Byte();
    if (how % 2)
        return in.Take<double>();
    return kEdges[(how / 2) % std::size(kEdges)];
}

COLORREF Colour(ByteReader& in) { return in.Take<uint32_t>(); }

QString Text(ByteReader& in) { return Cp1250::Decode(in.Bytes(24)); }

// Builds a font in one of two ways: from a raw record, where the fields can hold anything, or
// through Make and the setters.
LOGFONTA Font(ByteReader& in)
{
    if (in.Bool()) {
        bool ok = false;
        QByteArray raw = in.Bytes(LogFont::Size);
        // Pads a short piece with zero bytes, so FromBytes gets a whole record even near the end
        // of the input.
        raw.resize(LogFont::Size, '\0');
        return LogFont::FromBytes(raw, &ok);
    }
    static const char* const kFaces[] = {"Arial", "MS Sans Serif", "", "Courier New", "Nie ma takiej"};
    // One value a statement: the order of taking must not depend on the compiler.
    const int height = HostileInt(in);
    const QString face = QString::fromLatin1(kFaces[in.Byte() % std::size(kFaces)]);
    const uint8_t charSet = in.Byte();
    const int weight = HostileInt(in);
    LogFont font = LogFont::Make(height, face, charSet, weight);
    font.SetWidth(HostileInt(in));
    font.SetEscapement(HostileInt(in));
    font.SetItalic(in.Byte());
    return font;
}

// The results are dropped: what matters is that each getter runs on the state and indices the
// earlier operations left.
void ReadBack(CV2grafLib& lib)
{
    lib.GetObjectName();
    lib.GetObjectClass();
    lib.GetClassNameA();
    lib.GetObjRect();
    lib.GetActObjRect();
    lib.GetCaption();
    lib.GetFont1();
    lib.GetFont2();
    lib.GetColorFgName();
    lib.GetColorBgName();
    lib.GetFont1Name();
    lib.GetFont2Name();
    lib.GetEOptionCnt();
    lib.GetEColorCnt();
    lib.GetETextCnt();
    lib.GetETagCnt();
    lib.GetETagIdx();
    lib.GetEOptionName();
    lib.GetEColorName();
    lib.GetETextName();
    lib.GetETagName();
    lib.GetETagValue();
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::Init();
    // The image outlives a run, so it is painted white each time. Otherwise what one input drew
    // would still be there for the next.
    static QImage image(48, 40, QImage::Format_RGB32);
    image.fill(Qt::white);

    ByteReader in(data, size);
    CV2grafLib lib;
    // Most inputs start from a symbol of the table, as an element of a screen would.
    lib.SetObjectType(in.Byte() % (ObjectTable::ObjectCount + 2));
    int draws = 0;
    // Each turn takes at least one byte, so a short input ends the loop before kMaxOps does.
    for (int op = 0; op < kMaxOps && !in.Empty(); ++op) {
        // The remainder by 18 picks the call and the bytes after it are the arguments: 31 gives
        // 13, a print offset.
        switch (in.Byte() % 18) {
        // The second form runs from 0 to ObjectCount + 1, so it also gives the two numbers from
        // the count upwards.
        case 0: lib.SetObjectType(in.Bool() ? HostileInt(in) : in.Byte() % (ObjectTable::ObjectCount + 2)); break;
        case 1: {
            // Declarators are evaluated from left to right, so the four values leave the input in
            // a fixed order. As arguments of one CRect call they could be taken in any order.
            const int l = HostileInt(in), t = HostileInt(in), r = HostileInt(in), b = HostileInt(in);
            lib.SetObjRect(CRect(l, t, r, b));
            break;
        }
        case 2: lib.SetBackColor(Colour(in)); break;
        case 3: lib.SetForeColor(Colour(in)); break;
        case 4: lib.SetCaption(Text(in)); break;
        case 5: lib.SetFont1(Font(in)); break;
        case 6: lib.SetFont2(Font(in)); break;
        case 7: lib.SetFont1Color(Colour(in)); lib.SetFont2Color(Colour(in)); break;
        case 8: lib.SetEOptionIdx(in.Bool() ? HostileInt(in) : in.Byte() % 16); lib.SetEOptionValue(HostileInt(in)); break;
        case 9: lib.SetEColorIdx(in.Bool() ? HostileInt(in) : in.Byte() % 8); lib.SetEColorValue(Colour(in)); break;
        case 10: lib.SetETextIdx(in.Bool() ? HostileInt(in) : in.Byte() % 8); lib.SetETextValue(Text(in)); break;
        case 11: lib.SetETagIdx(in.Bool() ? HostileInt(in) : in.Byte() % 8); lib.SetETagValue(HostileInt(in)); break;
        case 12: lib.SetPrintCoefficient(HostileDouble(in)); break;
        case 13: {
            const int x = HostileInt(in), y = HostileInt(in);
            lib.SetPrintOff(x, y);
            break;
        }
        // Two of the eighteen remainders lead here, so a draw comes up about twice as often as
        // another operation.
        case 14:
        case 15: {
            if (draws >= kMaxDraws)
                break;
            ++draws;
            const bool printing = in.Bool();
            const int mode = in.Bool() ? HostileInt(in) : in.Byte() % 4;
            // Each draw gets a device context of its own, but the image is shared, so later draws
            // paint over earlier ones.
            Dc dc(&image, printing);
            lib.Draw(&dc, mode);
            break;
        }
        case 16: lib.SetClassType(HostileInt(in)); break;
        default: ReadBack(lib); break;
        }
    }
    // Reads the final state too, so an input with no read operation in it still goes through the
    // getters.
    ReadBack(lib);
    return 0;
}
