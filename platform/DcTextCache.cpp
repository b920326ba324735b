#include "DcTextCache.h"
#include <QCoreApplication>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QThread>
#include <array>
#include <atomic>
#include <map>
#include <tuple>

namespace {

// A count for the process, as Layouts() tells it to tests and benchmarks.
std::atomic<int64_t> layouts{0};
// A screen shows a bounded set of values again and again; past this many texts a font's are
// dropped and gathered anew (a laid-out text takes well under a kilobyte: 16 fonts' texts stay
// within tens of megabytes).
constexpr qsizetype kMaxTexts = 4096;
constexpr size_t kMaxFonts = 16;
// The largest text whose pixels are kept (a picture of it is drawn once to find them).
constexpr int kMaxPixelsSide = 2048;
constexpr qint64 kMaxPixelsArea = 256 * 1024;

struct Key {
    std::array<uint8_t, LogFont::Size> bytes;
    int dpiX;
    int dpiY;
    bool operator<(const Key& o) const { return std::tie(bytes, dpiX, dpiY) < std::tie(o.bytes, o.dpiX, o.dpiY); }
};

// The window thread's fonts, and the one found last (a paint draws many texts in one font).
struct Shared {
    std::map<Key, std::shared_ptr<DcTextCache::Font>> fonts;
    Key lastKey{};
    std::shared_ptr<DcTextCache::Font> last;
};

// Null on other threads. Dropped with the application, before Qt's fonts go. Process-wide: there
// is one window thread, and its paints share the fonts.
Shared* SharedFonts()
{
    static Shared* shared = nullptr;
    const QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread())
        return nullptr;
    if (!shared) {
        shared = new Shared;
        qAddPostRoutine([] {
            delete shared;
            shared = nullptr;
        });
    }
    return shared;
}

}   // namespace

DcTextCache::Font::Font(const LogFont& record, QPaintDevice* device, FontMaker make)
    : record_(record), font_(make(record, device)), metrics_(font_, device), height_(metrics_.height()),
      ascent_(metrics_.ascent()), keepsGlyphs_(!font_.underline() && !font_.strikeOut())
{
}

DcTextCache::Font::Text& DcTextCache::Font::Find(const QString& text)
{
    auto it = texts_.find(text);
    if (it != texts_.end())
        return *it;
    if (texts_.size() >= kMaxTexts)
        texts_.clear();
    return *texts_.insert(text, Text());
}

int DcTextCache::Font::Width(const QString& text)
{
    Text& t = Find(text);
    if (t.width < 0) {
        ++layouts;
        t.width = metrics_.horizontalAdvance(text);
    }
    return t.width;
}

QRect DcTextCache::Font::InkBound(const QString& text)
{
    Text& t = Find(text);
    if (!t.inkKnown) {
        t.inkKnown = true;
        // A slanted face made by shearing may reach past its glyphs' boxes.
        if (!font_.italic()) {
            ++layouts;
            const int margin = 2 + height_ / 8;
            t.ink = metrics_.boundingRect(text).adjusted(-margin, -margin, margin, margin);
        }
    }
    return t.ink;
}

const QStaticText* DcTextCache::Font::RepeatedGlyphs(const QString& text)
{
    Text& t = Find(text);
    // The first drawing goes straight to the painter: a text shown once is not worth a layout kept.
    if (++t.drawn < 2 || !keepsGlyphs_)
        return nullptr;
    if (!t.glyphsSet) {
        t.glyphsSet = true;
        ++layouts;
        t.glyphs.setText(text);
        t.glyphs.setTextFormat(Qt::PlainText);
        t.glyphs.setPerformanceHint(QStaticText::AggressiveCaching);
        // Laid out at its first drawing, with the painter's font for the device.
    }
    return &t.glyphs;
}

const std::vector<DcTextCache::Font::Run>* DcTextCache::Font::GlyphPixels(const QString& text, const QImage& like)
{
    Text& t = Find(text);
    if (!t.glyphsSet || !(font_.styleStrategy() & QFont::NoAntialias))
        return nullptr;
    if (!t.pixelsSet) {
        const QRect ink = InkBound(text).translated(0, ascent_);
        // A value display's text is small; a huge one is the painter's to draw, not a picture to keep.
        if (ink.isEmpty() || ink.width() > kMaxPixelsSide || ink.height() > kMaxPixelsSide
            || qint64(ink.width()) * ink.height() > kMaxPixelsArea)
            return nullptr;
        t.pixelsSet = true;
        ++layouts;
        QImage scratch(ink.size(), QImage::Format_ARGB32_Premultiplied);
        scratch.setDotsPerMeterX(like.dotsPerMeterX());
        scratch.setDotsPerMeterY(like.dotsPerMeterY());
        scratch.fill(Qt::transparent);
        {
            QPainter painter(&scratch);
            painter.setRenderHint(QPainter::Antialiasing, false);
            painter.setRenderHint(QPainter::TextAntialiasing, false);
            painter.setFont(font_);
            painter.setPen(Qt::white);
            painter.drawStaticText(-ink.topLeft(), t.glyphs);
        }
        bool plain = true;
        for (int y = 0; y < scratch.height() && plain; ++y) {
            const QRgb* line = reinterpret_cast<const QRgb*>(scratch.constScanLine(y));
            for (int x = 0; x < scratch.width();) {
                if (!qAlpha(line[x])) {
                    ++x;
                    continue;
                }
                const int start = x;
                while (x < scratch.width() && qAlpha(line[x])) {
                    plain = plain && qAlpha(line[x]) == 255;
                    ++x;
                }
                t.pixels.push_back({start + ink.left(), y + ink.top(), x - start});
            }
        }
        // Antialiased after all (the platform's choice): the painter must blend these.
        t.pixelsPlain = plain;
        if (!plain)
            t.pixels = {};
    }
    return t.pixelsPlain ? &t.pixels : nullptr;
}

std::shared_ptr<DcTextCache::Font> DcTextCache::Find(const LogFont& record, QPaintDevice* device, FontMaker make)
{
    Shared* shared = SharedFonts();
    if (!shared)
        return std::make_shared<Font>(record, device, make);
    const Key key{record.Raw(), device->logicalDpiX(), device->logicalDpiY()};
    if (shared->last && key.bytes == shared->lastKey.bytes && key.dpiX == shared->lastKey.dpiX
        && key.dpiY == shared->lastKey.dpiY)
        return shared->last;
    auto it = shared->fonts.find(key);
    if (it == shared->fonts.end()) {
        if (shared->fonts.size() >= kMaxFonts)
            shared->fonts.clear();   // the contexts keep the fonts they hold
        it = shared->fonts.emplace(key, std::make_shared<Font>(record, device, make)).first;
    }
    shared->lastKey = key;
    shared->last = it->second;
    return it->second;
}

int64_t DcTextCache::Layouts() { return layouts.load(); }
