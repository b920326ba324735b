// The context's texts, edges, pictures and single pixels.
#include "Dc.h"
#include "DcPixels.h"
#include "DcTextCache.h"
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <functional>

using namespace DcPixels;

// ---------------------------------------------------------------- text

namespace {

// The common case of a repeated text: when all it draws lies inside its clip rectangle, no clip
// is set (against a paint region of many rectangles that costs more than the text), nor is the
// painter's state saved: the font and pen stay for the next text.
bool DrawRepeatedText(QPainter& painter, QImage* plain, DcTextCache::Font& font, const QString& text,
                      const QStaticText& glyphs, QPoint topLeft, int width, const CRect* clip, const QColor* background,
                      const QColor& colour, const std::function<bool(const QRect&)>& clipCovers)
{
    // The background box is as wide as the text's advance and one line high. The caller measures
    // the width whenever it passes a background.
    const QRect fill(topLeft, QSize(width, font.Height()));
    // The ink bound is relative to the baseline, hence the ascent added to the top. Ink can reach
    // beyond the background box, for instance with slanted letters, so both are joined into
    // `reach` for the clip tests.
    const QRect ink = font.InkBound(text).translated(topLeft.x(), topLeft.y() + font.Ascent());
    // False means that the caller has to draw the text itself. It is returned here and at the clip
    // test below, before anything is painted, so nothing is drawn twice.
    if (ink.isEmpty())
        return false;
    QRect reach = ink;
    if (background && !fill.isEmpty())
        reach |= fill;
    if (clip && !clip->NormalizedRect().ToQRect().contains(reach))
        return false;
    const bool covered = clipCovers(reach);
    // Glyphs without antialiasing set whole pixels to the pen's colour: those pixels are known
    // from an earlier drawing and written straight into the picture.
    if (plain && (covered || !painter.hasClipping()) && !(painter.renderHints() & QPainter::TextAntialiasing)) {
        // The runs are relative to the text's top left corner, not to the baseline. Without them
        // the text goes on to the painter below.
        if (const std::vector<DcTextCache::Font::Run>* pixels = font.GlyphPixels(text, *plain)) {
            if (background)
                WriteBox(*plain, fill, 0xFF000000 | background->rgb());
            const QRgb pixel = 0xFF000000 | colour.rgb();
            const QRect bounds = plain->rect();
            // constBits() gives the pixels without the copy that bits() makes of a shared image,
            // so the writing goes into the picture's present memory.
            uchar* bits = const_cast<uchar*>(plain->constBits());
            const qsizetype stride = plain->bytesPerLine();
            for (const DcTextCache::Font::Run& run : *pixels) {
                const int y = topLeft.y() + run.y;
                // Cuts the run to the picture, since nothing else guards the memory here. A run
                // from x = -2 with length 5 reaches 2. With the left bound at 0 it becomes 0 to 2,
                // three pixels.
                const int x0 = std::max(topLeft.x() + run.x, bounds.left());
                const int x1 = std::min(topLeft.x() + run.x + run.length - 1, bounds.right());
                if (y < bounds.top() || y > bounds.bottom() || x0 > x1)
                    continue;
                std::fill_n(reinterpret_cast<QRgb*>(bits + y * stride) + x0, x1 - x0 + 1, pixel);
            }
            return true;
        }
    }
    const ClipOff unclipped(painter, covered);
    // Text is not mixed by the drawing mode. The mode found here is put back at the end, because
    // the painter's state is not saved on this way.
    const QPainter::CompositionMode mode = painter.compositionMode();
    if (mode != QPainter::CompositionMode_SourceOver)
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (background)
        painter.fillRect(fill, *background);
    if (painter.font() != font.QtFont())
        painter.setFont(font.QtFont());
    // Every drawing of the context sets its own pen: the text's may stay for the next text.
    const QPen& pen = painter.pen();
    if (pen.style() != Qt::SolidLine || pen.color() != colour)
        painter.setPen(colour);
    // Static text is placed by its top left corner, so no ascent is added.
    painter.drawStaticText(topLeft, glyphs);
    if (mode != QPainter::CompositionMode_SourceOver)
        painter.setCompositionMode(mode);
    return true;
}

}

QFont Dc::CurrentQFont()
{
    // Reads the painter's device, so there must be a painter when this is called.
    return MakeFont(state_.font, painter_->device());
}

// Draws one line of text at the point, or at the current position under TA_UPDATECP. Text drawn
// before goes through DrawRepeatedText. When that declines, or the text is new, rotated or not for
// a raster target, the painter draws it with its state saved. `clip` is in the same coordinates as
// the point and may be null.
void Dc::DrawTextAt(int x, int y, const QString& text, const CRect* clip)
{
    if (!Active())
        return;
    // The font, its metrics and the text's width come from what earlier paints measured.
    const std::shared_ptr<DcTextCache::Font> font = DcTextCache::Find(state_.font, painter_->device(), MakeFont);
    const unsigned align = state_.textAlign;
    // Measuring shapes the text as drawing does: only when the alignment, the current position or
    // an opaque background needs the width.
    const bool needWidth = (align & TA_CENTER) != TA_LEFT || (align & TA_UPDATECP) || state_.bkMode == OPAQUE;
    const int width = needWidth ? font->Width(text) : 0;
    const int height = font->Height();
    const int ascent = font->Ascent();
    int px = x, py = y;
    // The given point is ignored in this mode, and the text starts where the last one ended.
    if (align & TA_UPDATECP) {
        px = state_.position.x;
        py = state_.position.y;
    }
    // `left` and `top` are offsets from the reference point to the text's top left corner. With a
    // width of 41, right alignment gives -41 and centring gives -20.
    int left = 0;
    // TA_CENTER contains the bit of TA_RIGHT and so serves as the mask for the horizontal choice.
    // TA_BASELINE does the same for the vertical one below. Testing a single flag with & alone
    // would confuse them.
    switch (align & TA_CENTER) {
    case TA_RIGHT: left = -width; break;
    case TA_CENTER: left = -(width / 2); break;
    default: left = 0; break;
    }
    int top = 0;
    switch (align & TA_BASELINE) {
    case TA_BASELINE: top = -ascent; break;
    case TA_BOTTOM: top = -height; break;
    default: top = 0; break;
    }
    // Moves the position past the text, to the right for left-aligned and to the left for
    // right-aligned text. Centred text leaves it in place. This happens before drawing, so it does
    // not depend on which of the two ways draws.
    if (align & TA_UPDATECP) {
        if ((align & TA_CENTER) == TA_LEFT)
            state_.position.x = px + width;
        else if ((align & TA_CENTER) == TA_RIGHT)
            state_.position.x = px - width;
    }

    // In tenths of a degree, counter-clockwise.
    const int escapement = state_.font.Escapement();
    // A text drawn before is drawn from its glyphs laid out once, on raster targets only (a printer
    // or a PDF gets text as text) and level.
    const QStaticText* glyphs = raster_ && !printing_ && escapement == 0 ? font->RepeatedGlyphs(text) : nullptr;
    if (glyphs) {
        const QColor background = ToQColor(state_.bkColor);
        const auto clipCovers = [this](const QRect& box) {
            return ClipCovers(*painter_, raster_, baseClipped_, baseClip_, state_.clipped, state_.clip, box);
        };
        if (DrawRepeatedText(*painter_, PlainImage(), *font, text, *glyphs, QPoint(px + left, py + top), width, clip,
                             state_.bkMode == OPAQUE ? &background : nullptr, ToQColor(state_.textColor), clipCovers))
            return;
    }

    painter_->save();
    painter_->setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (clip) {
        // A box inside the clip is the clip: set alone it spares intersecting a region of many
        // rectangles.
        const QRect box = clip->NormalizedRect().ToQRect();
        const bool inside = ClipCovers(*painter_, raster_, baseClipped_, baseClip_, state_.clipped, state_.clip, box);
        painter_->setClipRect(box, inside ? Qt::ReplaceClip : Qt::IntersectClip);
    }
    // With the origin on the reference point, the rotation turns text and background together
    // around it. Qt turns clockwise for positive angles, hence the minus sign: an escapement of
    // 900 becomes -90 degrees.
    painter_->translate(px, py);
    if (escapement != 0)
        painter_->rotate(-double(escapement) / 10.0);
    if (state_.bkMode == OPAQUE)
        painter_->fillRect(QRect(left, top, width, height), ToQColor(state_.bkColor));
    painter_->setFont(font->QtFont());
    painter_->setPen(ToQColor(state_.textColor));
    // Static text is placed by its top and drawText by its baseline, hence the ascent in the
    // second call alone.
    if (glyphs)
        painter_->drawStaticText(QPoint(left, top), *glyphs);
    else
        painter_->drawText(QPoint(left, top + ascent), text);
    painter_->restore();
}

void Dc::TextOut(int x, int y, const QString& text)
{
    if (log_)
        Record(QStringLiteral("TextOut(") + Ints({x, y}) + QLatin1Char(',') + Quoted(text) + QLatin1Char(')'));
    DrawTextAt(Lim(x), Lim(y), text, nullptr);
}

void Dc::ExtTextOut(int x, int y, unsigned options, const CRect* rect, const QString& text)
{
    if (log_ && rect)
        Record(QStringLiteral("ExtTextOut(") + Ints({x, y, int(options), rect->left, rect->top, rect->right, rect->bottom}) +
               QLatin1Char(',') + Quoted(text) + QLatin1Char(')'));
    else if (log_)
        Record(QStringLiteral("ExtTextOut(") + Ints({x, y, int(options)}) + QLatin1Char(',') + Quoted(text) + QLatin1Char(')'));
    if (!Active())
        return;
    // The text gets a pointer to this limited and ordered copy, which lives until DrawTextAt
    // returns.
    const CRect box = rect ? Lim(*rect).NormalizedRect() : CRect();
    // The whole rectangle is filled before the text, whatever the background mode. Under OPAQUE
    // the text then draws its own background box on top.
    if (rect && (options & ETO_OPAQUE))
        FillColor(box.ToQRect(), state_.bkColor);
    DrawTextAt(Lim(x), Lim(y), text, rect && (options & ETO_CLIPPED) ? &box : nullptr);
}

CSize Dc::GetTextExtent(const QString& text)
{
    if (!Active())
        return {};
    // The same cached font that DrawTextAt uses, so a measured width agrees with the one used for
    // alignment and for moving the position.
    const std::shared_ptr<DcTextCache::Font> font = DcTextCache::Find(state_.font, painter_->device(), MakeFont);
    return {font->Width(text), font->Height()};
}

DcTextMetrics Dc::GetTextMetrics()
{
    DcTextMetrics tm;
    if (!Active())
        return tm;
    const std::shared_ptr<DcTextCache::Font> font = DcTextCache::Find(state_.font, painter_->device(), MakeFont);
    const QFontMetrics& fm = font->Metrics();
    tm.tmHeight = fm.height();
    tm.tmAscent = fm.ascent();
    tm.tmDescent = fm.descent();
    // The part of the line height beyond the font's pixel size: height 16 and size 13 give 3. It
    // is never reported below zero.
    tm.tmInternalLeading = std::max(0, fm.height() - font->QtFont().pixelSize());
    tm.tmExternalLeading = std::max(0, fm.leading());
    tm.tmAveCharWidth = fm.averageCharWidth();
    tm.tmMaxCharWidth = fm.maxWidth();
    return tm;
}

// ---------------------------------------------------------------- edges

void Dc::DrawBorder(CRect& rect, unsigned sides, COLORREF lightColor, COLORREF darkColor)
{
    // The sides are placed by this copy, because `rect` itself is made smaller at the end for the
    // next ring. An empty rectangle is neither drawn nor shrunk.
    const CRect r = rect;
    if (r.IsRectEmpty())
        return;
    // The four sides lie in the rectangle: the clip is looked at once for them.
    const ClipOff unclipped(*painter_, Active()
                                           && ClipCovers(*painter_, raster_, baseClipped_, baseClip_, state_.clipped, state_.clip,
                                                         r.NormalizedRect().ToQRect()));
    // Light: top row and left column; dark: right column and bottom row with their corners.
    if (sides & BF_TOP)
        FillColor(QRect(r.left, r.top, r.Width() - ((sides & BF_RIGHT) ? 1 : 0), 1), lightColor);
    // The light sides stop one pixel short where a dark side meets them. In a 10 by 10 box with
    // all sides the top covers x 0 to 8 and the left y 0 to 8, while the right column and bottom
    // row run the full 0 to 9. Without the dark neighbour the light side runs to the end.
    if (sides & BF_LEFT)
        FillColor(QRect(r.left, r.top, 1, r.Height() - ((sides & BF_BOTTOM) ? 1 : 0)), lightColor);
    if (sides & BF_RIGHT)
        FillColor(QRect(r.right - 1, r.top, 1, r.Height()), darkColor);
    if (sides & BF_BOTTOM)
        FillColor(QRect(r.left, r.bottom - 1, r.Width(), 1), darkColor);
    // A side that was not drawn takes no space, so the rectangle shrinks just where there is an
    // edge.
    if (sides & BF_LEFT)
        ++rect.left;
    if (sides & BF_TOP)
        ++rect.top;
    if (sides & BF_RIGHT)
        --rect.right;
    if (sides & BF_BOTTOM)
        --rect.bottom;
}

bool Dc::DrawEdge(CRect& rect, unsigned edge, unsigned flags)
{
    if (log_)
        Record(QStringLiteral("DrawEdge(") + Ints({rect.left, rect.top, rect.right, rect.bottom, int(edge), int(flags)}) +
               QLatin1Char(')'));
    // The edge has an outer and an inner ring, each raised, sunken or absent. A ring asked to be
    // both raised and sunken, or an edge with no ring at all, is refused with false before
    // anything is drawn.
    unsigned outer = edge & (BDR_RAISEDOUTER | BDR_SUNKENOUTER);
    unsigned inner = edge & (BDR_RAISEDINNER | BDR_SUNKENINNER);
    if (outer == (BDR_RAISEDOUTER | BDR_SUNKENOUTER) || inner == (BDR_RAISEDINNER | BDR_SUNKENINNER))
        return false;
    if (!outer && !inner)
        return false;
    // The work is done on this copy, and the caller's rectangle changes only under BF_ADJUST.
    CRect r = Lim(rect).NormalizedRect();
    unsigned sides = flags & BF_RECT;
    if (Active()) {
        // Edges are not mixed with what lies below. This mode also lets FillColor write straight
        // into the picture. It is not put back here.
        painter_->setCompositionMode(QPainter::CompositionMode_SourceOver);
        if (outer == BDR_RAISEDOUTER)
            DrawBorder(r, sides, COLOR_3DLIGHT, COLOR_3DDKSHADOW);
        else if (outer == BDR_SUNKENOUTER)
            DrawBorder(r, sides, COLOR_3DSHADOW, COLOR_3DHILIGHT);
        // The outer ring has already shrunk `r`, so this one lies directly inside it. A 20 by 20
        // box with both rings and all sides leaves 16 by 16 for the middle.
        if (inner == BDR_RAISEDINNER)
            DrawBorder(r, sides, COLOR_3DHILIGHT, COLOR_3DSHADOW);
        else if (inner == BDR_SUNKENINNER)
            DrawBorder(r, sides, COLOR_3DDKSHADOW, COLOR_3DLIGHT);
        if ((flags & BF_MIDDLE) && !r.IsRectEmpty())
            FillColor(r.ToQRect(), COLOR_3DFACE);
    } else {
        // With nothing to draw on, DrawBorder is still run for its shrinking, so BF_ADJUST gives
        // the same rectangle as on a live context. The colours do not matter here.
        CRect ignore = r;
        if (outer)
            DrawBorder(ignore, sides, 0, 0);
        if (inner)
            DrawBorder(ignore, sides, 0, 0);
        r = ignore;
    }
    if (flags & BF_ADJUST)
        rect = r;
    return true;
}

bool Dc::DrawFrameControl(CRect& rect, unsigned type, unsigned state)
{
    if (log_)
        Record(QStringLiteral("DrawFrameControl(") + Ints({rect.left, rect.top, rect.right, rect.bottom, int(type), int(state)}) +
               QLatin1Char(')'));
    // Push buttons are the one control drawn. The low byte of the state holds the button's kind,
    // and flags such as DFCS_PUSHED lie above it, so they do not disturb the comparison.
    if (type != DFC_BUTTON || (state & 0xFF) != DFCS_BUTTONPUSH)
        return false;
    // The log is taken away during DrawEdge, so that the record shows one control and not its edge
    // as well. It must be put back before returning.
    QStringList* log = std::exchange(log_, nullptr);
    CRect r = rect;
    bool ok = DrawEdge(r, (state & DFCS_PUSHED) ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_MIDDLE);
    log_ = log;
    return ok;
}

// ---------------------------------------------------------------- pictures and pixels

void Dc::DrawImage(const CRect& given, const QImage& image)
{
    if (log_)
        Record(QStringLiteral("DrawImage(") + Ints({given.left, given.top, given.right, given.bottom}) +
               QStringLiteral(",%1x%2)").arg(image.width()).arg(image.height()));
    const CRect dest = Lim(given);
    if (!Active() || image.isNull() || dest.IsRectEmpty())
        return;
    painter_->setCompositionMode(QPainter::CompositionMode_SourceOver);
    // The whole image is stretched or shrunk to the destination.
    painter_->drawImage(QRectF(dest.ToQRect()), image, QRectF(image.rect()));
}

// Draws a part of the image, with `src` in the image's own pixels. An empty part draws nothing.
void Dc::DrawImage(const CRect& given, const QImage& image, const CRect& src)
{
    if (log_)
        Record(QStringLiteral("DrawImage(") + Ints({given.left, given.top, given.right, given.bottom}) +
               QStringLiteral(",%1x%2,").arg(image.width()).arg(image.height()) +
               Ints({src.left, src.top, src.right, src.bottom}) + QLatin1Char(')'));
    const CRect dest = Lim(given);
    if (!Active() || image.isNull() || dest.IsRectEmpty() || src.IsRectEmpty())
        return;
    painter_->setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter_->drawImage(QRectF(dest.ToQRect()), image, QRectF(src.ToQRect()));
}

void Dc::DrawImageKeyed(const CRect& given, const QImage& image, COLORREF key)
{
    if (log_)
        Record(QStringLiteral("DrawImageKeyed(") + Ints({given.left, given.top, given.right, given.bottom}) +
               QStringLiteral(",%1x%2,").arg(image.width()).arg(image.height()) + Hex(key) + QLatin1Char(')'));
    const CRect dest = Lim(given);
    if (!Active() || image.isNull() || dest.IsRectEmpty())
        return;
    // Works on a converted copy, so the caller's image stays as it is and a pixel is one 32-bit
    // value whatever the format was.
    QImage keyed = image.convertToFormat(QImage::Format_ARGB32);
    // COLORREF keeps red in its lowest byte and QRgb keeps blue there, so the key is rebuilt: red
    // 0x0000FF becomes 0xFF0000. Alpha is masked off on both sides of the comparison.
    const QRgb k = qRgb(GetRValue(key), GetGValue(key), GetBValue(key)) & 0xFFFFFF;
    for (int y = 0; y < keyed.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(keyed.scanLine(y));
        for (int x = 0; x < keyed.width(); ++x)
            if ((line[x] & 0xFFFFFF) == k)
                line[x] = 0;
    }
    painter_->setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter_->drawImage(QRectF(dest.ToQRect()), keyed, QRectF(keyed.rect()));
}

COLORREF Dc::SetPixel(int x, int y, COLORREF color)
{
    if (log_)
        Record(QStringLiteral("SetPixel(") + Ints({x, y}) + QLatin1Char(',') + Hex(color) + QLatin1Char(')'));
    if (!Active())
        return CLR_INVALID;
    painter_->setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter_->fillRect(QRect(x, y, 1, 1), ToQColor(color));
    // The result is the colour asked for without its top byte, not a colour read back from the
    // picture.
    return color & 0xFFFFFF;
}

COLORREF Dc::GetPixel(int x, int y) const
{
    // Pixels can be read from a picture alone. Other targets, and points outside the picture, give
    // CLR_INVALID.
    if (!Active() || !image_ || !image_->valid(x, y))
        return CLR_INVALID;
    // A pixel outside the context's own clip or the base clip counts as unreadable, even though
    // the picture holds a colour there.
    if (state_.clipped && !state_.clip.contains(QPoint(x, y)))
        return CLR_INVALID;
    if (baseClipped_ && !baseClip_.contains(QPoint(x, y)))
        return CLR_INVALID;
    return FromQColor(QColor::fromRgb(image_->pixel(x, y)));
}
