/*
 * Paints the pictures of the trend buttons in code instead of loading them. Image maps a number to
 * a symbol and a look; Draw paints the face, puts the symbol on it and reduces the result to
 * sixteen colours. Nothing is cached: each call paints a new image, which then belongs to the
 * caller.
 */
#include "history/ui/TrendBitmaps.h"
#include <QPainter>
#include <algorithm>
#include <QPolygon>
#include <QVector>

namespace {

enum class Symbol { LeftArrow, RightArrow, ArrowToBar, ZoomOut, ZoomIn, Clock };
enum class Look { Up, Down, Disabled };

// All four colours are entries of Palette16, so the final conversion finds an exact match for
// them.
const QColor kFace(0xC0, 0xC0, 0xC0);
const QColor kLight(0xFF, 0xFF, 0xFF);
const QColor kShadow(0x80, 0x80, 0x80);
const QColor kDark(0x00, 0x00, 0x00);

// The sixteen colours of the classic palette.
QVector<QRgb> Palette16()
{
    // The order sets the index values of the finished image, 0 for black to 15 for white.
    return {qRgb(0, 0, 0),       qRgb(0x80, 0, 0),    qRgb(0, 0x80, 0),    qRgb(0x80, 0x80, 0),
            qRgb(0, 0, 0x80),    qRgb(0x80, 0, 0x80), qRgb(0, 0x80, 0x80), qRgb(0xC0, 0xC0, 0xC0),
            qRgb(0x80, 0x80, 0x80), qRgb(0xFF, 0, 0), qRgb(0, 0xFF, 0),    qRgb(0xFF, 0xFF, 0),
            qRgb(0, 0, 0xFF),    qRgb(0xFF, 0, 0xFF), qRgb(0, 0xFF, 0xFF), qRgb(0xFF, 0xFF, 0xFF)};
}

// Fills the whole picture, so it must run before the symbol is drawn and also covers the
// uninitialised pixels of a new image.
void DrawFace(QPainter& p, Look look)
{
    const int w = TrendBitmaps::kWidth;
    const int h = TrendBitmaps::kHeight;
    p.fillRect(0, 0, w, h, kFace);
    const bool sunken = look == Look::Down;
    // Outer edge, then inner edge: light above and left for a raised face, dark for a sunken one.
    const QColor outerHigh = sunken ? kDark : kLight;
    const QColor outerLow = sunken ? kLight : kDark;
    const QColor innerHigh = sunken ? kShadow : kFace;
    const QColor innerLow = sunken ? kFace : kShadow;
    p.setPen(outerHigh);
    // The light lines stop one pixel short, at w - 2 and h - 2, so the corners at top right and
    // bottom left belong to the lower edge. The inner edge repeats this one pixel further in.
    p.drawLine(0, 0, w - 2, 0);
    p.drawLine(0, 0, 0, h - 2);
    p.setPen(outerLow);
    p.drawLine(0, h - 1, w - 1, h - 1);
    p.drawLine(w - 1, 0, w - 1, h - 1);
    p.setPen(innerHigh);
    p.drawLine(1, 1, w - 3, 1);
    p.drawLine(1, 1, 1, h - 3);
    p.setPen(innerLow);
    p.drawLine(1, h - 2, w - 2, h - 2);
    p.drawLine(w - 2, 1, w - 2, h - 2);
}

// The symbol with its centre at (cx, cy), in one colour.
void DrawSymbol(QPainter& p, Symbol symbol, int cx, int cy, const QColor& colour)
{
    p.setPen(QPen(colour, 1));
    p.setBrush(colour);
    switch (symbol) {
    case Symbol::LeftArrow:
    case Symbol::RightArrow:
    case Symbol::ArrowToBar: {
        // A head of 9 pixels and a shaft of 3 rows; mirrored for the right arrow.
        const int dir = symbol == Symbol::LeftArrow ? -1 : 1;
        // Moves the arrow left to make room for the bar. With cx = 15 the tip is at 15 - 3 + 7 =
        // 19 and the bar covers columns 21 to 23.
        const int shift = symbol == Symbol::ArrowToBar ? -3 : 0;
        const int tip = cx + shift + dir * 7;
        const int base = cx + shift + dir * 0;
        // For cx = 15 the right arrow has its base at 15 and its tip at 22; the left arrow has its
        // tip at 8.
        p.drawPolygon(QPolygon({QPoint(tip, cy), QPoint(base, cy - 6), QPoint(base, cy + 6)}));
        // The shaft runs from the base 7 pixels away from the tip. Minimum and maximum order the
        // corners, since for the left arrow the far end has the larger x. Both corners count, so
        // it fills rows cy - 2 to cy + 2.
        p.fillRect(QRect(QPoint(std::min(base, cx + shift - dir * 7), cy - 2),
                         QPoint(std::max(base, cx + shift - dir * 7), cy + 2)),
                   colour);
        if (symbol == Symbol::ArrowToBar)
            p.fillRect(QRect(tip + 2, cy - 8, 3, 17), colour);
        break;
    }
    case Symbol::ZoomOut:
    case Symbol::ZoomIn: {
        // A lens of radius 7 above left, its handle down to the right, the sign inside.
        const int lx = cx - 3;
        const int ly = cy - 3;
        // The brush set at the top would fill the lens and swallow the sign, which has the same
        // colour.
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(colour, 2));
        p.drawEllipse(QPoint(lx, ly), 7, 7);
        p.setPen(QPen(colour, 3));
        p.drawLine(lx + 6, ly + 6, lx + 11, ly + 11);
        p.setPen(QPen(colour, 1));
        // The minus is common to both lenses; zooming in adds the upright stroke that makes it a
        // plus.
        p.fillRect(QRect(lx - 4, ly - 1, 9, 2), colour);
        if (symbol == Symbol::ZoomIn)
            p.fillRect(QRect(lx - 1, ly - 4, 2, 9), colour);
        break;
    }
    case Symbol::Clock: {
        // Only the outline is wanted: a filled circle would hide the marks and hands.
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(colour, 1));
        p.drawEllipse(QPoint(cx, cy), 10, 10);
        // Marks at 12, 3, 6 and 9 o'clock, the hands at ten past ten.
        p.drawLine(cx, cy - 9, cx, cy - 7);
        p.drawLine(cx + 9, cy, cx + 7, cy);
        p.drawLine(cx, cy + 9, cx, cy + 7);
        p.drawLine(cx - 9, cy, cx - 7, cy);
        // A wider pen sets the hands off from the marks; the second line, the longer one, is the
        // minute hand.
        p.setPen(QPen(colour, 2));
        p.drawLine(cx, cy, cx - 4, cy - 3);
        p.drawLine(cx, cy, cx + 5, cy - 6);
        break;
    }
    }
}

QImage Draw(Symbol symbol, Look look)
{
    QImage image(TrendBitmaps::kWidth, TrendBitmaps::kHeight, QImage::Format_RGB32);
    {
        // The inner block ends the painter before the image is converted; an image should not be
        // read while a painter is still active on it.
        QPainter p(&image);
        DrawFace(p, look);
        // A pressed face shows its symbol one pixel lower and to the right.
        const int cx = TrendBitmaps::kWidth / 2 - 1 + (look == Look::Down ? 1 : 0);
        // Moves together with cx, so the pressed symbol shifts diagonally along with its face.
        const int cy = TrendBitmaps::kHeight / 2 + (look == Look::Down ? 1 : 0);
        if (look == Look::Disabled) {
            // The light copy goes first, one pixel down and right, and the grey one over it, which
            // gives an engraved look. In the other order the light copy would cover parts of the
            // grey symbol.
            DrawSymbol(p, symbol, cx + 1, cy + 1, kLight);
            DrawSymbol(p, symbol, cx, cy, kShadow);
        } else {
            DrawSymbol(p, symbol, cx, cy, kDark);
        }
    }
    // Dithering is avoided so that flat areas stay flat; each pixel takes its nearest palette
    // entry.
    return image.convertToFormat(QImage::Format_Indexed8, Palette16(), Qt::ThresholdDither | Qt::AvoidDither);
}

}   // namespace

namespace TrendBitmaps {

// An unlisted number gives a null image, which BtmButton treats as a missing picture. The older
// button has no disabled look here, unlike the others.
QImage Image(int id)
{
    switch (id) {
    case OLDER_UP: return Draw(Symbol::LeftArrow, Look::Up);
    case OLDER_DOWN: return Draw(Symbol::LeftArrow, Look::Down);
    case NEWER_UP: return Draw(Symbol::RightArrow, Look::Up);
    case NEWER_DOWN: return Draw(Symbol::RightArrow, Look::Down);
    case NEWER_DISABLED: return Draw(Symbol::RightArrow, Look::Disabled);
    case OFF_UP: return Draw(Symbol::ArrowToBar, Look::Up);
    case OFF_DOWN: return Draw(Symbol::ArrowToBar, Look::Down);
    case OFF_DISABLED: return Draw(Symbol::ArrowToBar, Look::Disabled);
    case ZOOM_OUT_UP: return Draw(Symbol::ZoomOut, Look::Up);
    case ZOOM_OUT_DOWN: return Draw(Symbol::ZoomOut, Look::Down);
    case ZOOM_OUT_DISABLED: return Draw(Symbol::ZoomOut, Look::Disabled);
    case ZOOM_IN_UP: return Draw(Symbol::ZoomIn, Look::Up);
    case ZOOM_IN_DOWN: return Draw(Symbol::ZoomIn, Look::Down);
    case ZOOM_IN_DISABLED: return Draw(Symbol::ZoomIn, Look::Disabled);
    case TIME_UP: return Draw(Symbol::Clock, Look::Up);
    case TIME_DOWN: return Draw(Symbol::Clock, Look::Down);
    case TIME_DISABLED: return Draw(Symbol::Clock, Look::Disabled);
    default: return QImage();
    }
}

}   // namespace TrendBitmaps
