#pragma once
#include "LogFont.h"
#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QRect>
#include <QStaticText>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class QImage;
class QPaintDevice;

// What the drawing contexts keep of their fonts: for one font record on one device resolution the
// Qt font and its metrics, made once, and the texts drawn in it, each measured once and, from its
// second drawing on, drawn from glyphs laid out once. The window thread's fonts are shared by all
// its contexts (a view makes one per paint); another thread gets a font of its own each time.
class DcTextCache {
public:
    using FontMaker = QFont (*)(const LogFont& record, QPaintDevice* device);

    class Font {
    public:
        Font(const LogFont& record, QPaintDevice* device, FontMaker make);

        const LogFont& Record() const { return record_; }
        const QFont& QtFont() const { return font_; }
        const QFontMetrics& Metrics() const { return metrics_; }
        int Height() const { return height_; }
        int Ascent() const { return ascent_; }
        // Advance width of the text (measured once).
        int Width(const QString& text);
        // Where the text's glyphs may put ink, from a pen position on the baseline at 0,0, with a
        // margin for rounding (measured once); empty when the font gives no bound (italic).
        QRect InkBound(const QString& text);
        // The text's glyphs laid out once, where QPainter::drawText would put them from the top
        // left corner; null when this font's are not to be kept: the text has not been drawn
        // before, or the font is underlined or struck out (QStaticText places those lines
        // otherwise). Counts the drawing.
        const QStaticText* RepeatedGlyphs(const QString& text);

        // A row of pixels the glyphs set, from the top left corner where RepeatedGlyphs draws.
        struct Run {
            int x;
            int y;
            int length;
        };
        // The pixels the text's kept glyphs set when drawn on an image of the device's resolution
        // without antialiasing (each is the pen's colour or left as it was), found once by drawing
        // them; null when the font is antialiased or its glyphs are not kept.
        const std::vector<Run>* GlyphPixels(const QString& text, const QImage& like);

    private:
        struct Text {
            int width = -1;
            int drawn = 0;
            bool inkKnown = false;
            bool glyphsSet = false;
            bool pixelsSet = false;
            bool pixelsPlain = false;   // every glyph pixel opaque
            QRect ink;
            QStaticText glyphs;
            std::vector<Run> pixels;
        };
        Text& Find(const QString& text);

        const LogFont record_;
        const QFont font_;
        const QFontMetrics metrics_;
        const int height_;
        const int ascent_;
        const bool keepsGlyphs_;
        QHash<QString, Text> texts_;
    };

    // The font of the record on the device.
    static std::shared_ptr<Font> Find(const LogFont& record, QPaintDevice* device, FontMaker make);
    // Texts laid out (measured, or their glyphs placed) in this process so far: a text drawn again
    // in the same font is laid out no more.
    static int64_t Layouts();
};
