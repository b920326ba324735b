#pragma once
#include "platform/Dc.h"
#include <QImage>
#include <QString>
#include <functional>

// The colours pictures use besides black and white.
inline constexpr COLORREF Red = RGB(255, 0, 0);
inline constexpr COLORREF Blue = RGB(0, 0, 255);

// A small white image drawn through a Dc and read back as text, one character per pixel:
// '.' white, '#' black, 'r' red, 'b' blue, 'g' 0x808080, 'l' 0xC0C0C0, '?' anything else.
struct DcCanvas {
    QImage image;

    DcCanvas(int width, int height, QImage::Format format = QImage::Format_RGB32)
        : image(width, height, format)
    {
        image.fill(Qt::white);
    }

    DcCanvas& Draw(const std::function<void(Dc&)>& draw, bool printing = false)
    {
        Dc dc(&image, printing);
        draw(dc);
        return *this;
    }

    COLORREF At(int x, int y) const { return Dc::FromQColor(QColor::fromRgb(image.pixel(x, y))); }

    QString Art() const
    {
        QString out;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                switch (At(x, y)) {
                case 0xFFFFFF: out += QLatin1Char('.'); break;
                case 0x000000: out += QLatin1Char('#'); break;
                case 0x0000FF: out += QLatin1Char('r'); break;
                case 0xFF0000: out += QLatin1Char('b'); break;
                case 0x808080: out += QLatin1Char('g'); break;
                case 0xC0C0C0: out += QLatin1Char('l'); break;
                default: out += QLatin1Char('?'); break;
                }
            }
            out += QLatin1Char('\n');
        }
        return out;
    }

    // The smallest rectangle (right and bottom outside) holding every pixel not white; empty when
    // all is white.
    CRect Ink() const { return Bounds([](COLORREF c) { return c != 0xFFFFFF; }); }
    CRect BoundsOf(COLORREF color) const { return Bounds([color](COLORREF c) { return c == color; }); }

    int Count(COLORREF color) const
    {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += At(x, y) == color;
        return n;
    }

    CRect Bounds(const std::function<bool(COLORREF)>& match) const
    {
        CRect r(image.width(), image.height(), -1, -1);
        bool any = false;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (!match(At(x, y)))
                    continue;
                any = true;
                r.left = std::min(r.left, x);
                r.top = std::min(r.top, y);
                r.right = std::max(r.right, x + 1);
                r.bottom = std::max(r.bottom, y + 1);
            }
        }
        return any ? r : CRect();
    }
};

// Pictures in tests are written as rows joined by '\n', each row ending in one.
inline QString Rows(std::initializer_list<const char*> rows)
{
    QString out;
    for (const char* row : rows)
        out += QLatin1String(row) + QLatin1Char('\n');
    return out;
}
