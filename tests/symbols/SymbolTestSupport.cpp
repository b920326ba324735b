/*
 * Turns a SymbolSetup into something a test can compare: a picture or a list of logged calls.
 * Apply() loads the setup into a facade, after which RenderInto() draws on an image and Record()
 * on a logging context. The pixel functions reduce a picture to a box or to colour runs, and the
 * log functions filter or search the calls. Colours are compared as COLORREF values, so image
 * pixels go through Pixel() first.
 */
#include "SymbolTestSupport.h"
#include "platform/Dc.h"
#include <QFont>
#include <QFontDatabase>

namespace SymbolTest {

// Each extra list has an index setter and a value setter, so the index must be set before its
// value. A caption or font that the setup leaves out is not pushed, and the facade keeps what it
// had.
void Apply(CV2grafLib& lib, const SymbolSetup& s)
{
    lib.SetObjectType(s.type);
    // The coefficient and offsets are ignored unless the setup prints, so a test may leave them
    // filled in for screen cases.
    if (s.printing) {
        lib.SetPrintCoefficient(s.coefficient);
        lib.SetPrintOff(s.printOffX, s.printOffY);
    }
    lib.SetObjRect(s.rect);
    lib.SetForeColor(s.fore);
    lib.SetBackColor(s.back);
    if (s.caption)
        lib.SetCaption(*s.caption);
    if (s.font1)
        lib.SetFont1(*s.font1);
    if (s.font2)
        lib.SetFont2(*s.font2);
    lib.SetFont1Color(s.font1Color);
    lib.SetFont2Color(s.font2Color);
    for (const auto& [idx, value] : s.options) {
        lib.SetEOptionIdx(idx);
        lib.SetEOptionValue(value);
    }
    for (const auto& [idx, color] : s.colors) {
        lib.SetEColorIdx(idx);
        lib.SetEColorValue(color);
    }
    for (const auto& [idx, text] : s.texts) {
        lib.SetETextIdx(idx);
        lib.SetETextValue(text);
    }
    for (const auto& [idx, value] : s.tags) {
        lib.SetETagIdx(idx);
        lib.SetETagValue(value);
    }
}

void RenderInto(QImage& image, const SymbolSetup& setup)
{
    // A new facade per call keeps the options of one symbol from reaching the next one drawn on
    // the same image, which is not cleared here.
    CV2grafLib lib;
    Apply(lib, setup);
    Dc dc(&image, setup.printing);
    lib.Draw(&dc, setup.mode);
}

QImage Render(const SymbolSetup& setup, int width, int height, COLORREF paper)
{
    QImage image(width, height, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so it is filled before the symbol draws.
    image.fill(Dc::ToQColor(paper));
    RenderInto(image, setup);
    return image;
}

QStringList Record(const SymbolSetup& setup)
{
    CV2grafLib lib;
    Apply(lib, setup);
    return RecordCalls([&](Dc& dc) { lib.Draw(&dc, setup.mode); }, setup.printing);
}

QImage Sheet(const std::vector<QImage>& pictures, int gap, COLORREF paper)
{
    int width = 0;
    int height = 0;
    for (const QImage& p : pictures) {
        width += p.width() + gap;
        height = std::max(height, p.height());
    }
    // Each picture added a gap after it, so the last one comes off: widths 40 and 51 with gap 4
    // give 44 + 55 - 4 = 95. With no pictures the result would be -4, hence the floor at 0.
    width = std::max(0, width - gap);
    // Qt makes a null image for a zero size, so an empty list gives a 1 x 1 sheet of paper
    // instead.
    QImage sheet(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32);
    sheet.fill(Dc::ToQColor(paper));
    int x = 0;
    for (const QImage& p : pictures) {
        const QImage src = p.convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < src.height(); ++y)
            for (int i = 0; i < src.width(); ++i)
                sheet.setPixel(x + i, y, src.pixel(i, y));
        x += p.width() + gap;
    }
    return sheet;
}

QImage Grid(const std::vector<std::vector<QImage>>& rows, int gap, COLORREF paper)
{
    std::vector<QImage> sheets;
    int width = 1;
    int height = 0;
    for (const auto& row : rows) {
        // An empty row comes back as a 1 x 1 sheet, so it still takes one pixel of height and a
        // gap.
        sheets.push_back(Sheet(row, gap, paper));
        width = std::max(width, sheets.back().width());
        height += sheets.back().height() + gap;
    }
    height = std::max(1, height - gap);
    QImage grid(width, height, QImage::Format_RGB32);
    grid.fill(Dc::ToQColor(paper));
    int y0 = 0;
    for (const QImage& s : sheets) {
        for (int y = 0; y < s.height(); ++y)
            for (int x = 0; x < s.width(); ++x)
                grid.setPixel(x, y0 + y, s.pixel(x, y));
        y0 += s.height() + gap;
    }
    return grid;
}

void UseTestFonts()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    const char* const files[] = {
        "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
        "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf",
        "/usr/share/fonts/truetype/liberation2/LiberationSans-Italic.ttf",
        "/usr/share/fonts/truetype/liberation2/LiberationSans-BoldItalic.ttf",
    };
    for (const char* f : files)
        QFontDatabase::addApplicationFont(QString::fromLatin1(f));
    QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
}

COLORREF Pixel(const QImage& image, int x, int y)
{
    return Dc::FromQColor(QColor(image.pixel(x, y)));
}

namespace {
QString Hex(COLORREF c)
{
    // toUpper() is meant for the digits but changes the prefix too, which is then put back:
    // 0x9f9f9f, 0X9F9F9F, 0x9F9F9F. Padding to six digits writes pure red as 0x0000FF.
    return QStringLiteral("0x%1").arg(c, 6, 16, QLatin1Char('0')).toUpper().replace(QLatin1String("0X"), QLatin1String("0x"));
}

// The range leaves out its end, and the bound is tested before get() is called, so no pixel past
// it is read. An empty range gives no entries.
template <typename Get> QString Runs(int from, int to, Get get)
{
    QStringList parts;
    int i = from;
    while (i < to) {
        const COLORREF c = get(i);
        int n = 1;
        while (i + n < to && get(i + n) == c)
            ++n;
        parts << Hex(c) + QLatin1Char('*') + QString::number(n);
        i += n;
    }
    return parts.join(QLatin1Char(' '));
}
}

QString ColumnRuns(const QImage& image, int x, int y0, int y1)
{
    return Runs(y0, y1, [&](int y) { return Pixel(image, x, y); });
}

QString RowRuns(const QImage& image, int y, int x0, int x1)
{
    return Runs(x0, x1, [&](int x) { return Pixel(image, x, y); });
}

CRect InkBox(const QImage& image, COLORREF paper)
{
    // Starts inside out, so the first ink pixel sets all four edges; a lone one at (5,6) gives
    // (5,6,6,7). If right is still -1 at the end, there was no ink.
    CRect box(image.width(), image.height(), -1, -1);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (Pixel(image, x, y) != paper) {
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                box.right = std::max(box.right, x + 1);
                box.bottom = std::max(box.bottom, y + 1);
            }
    if (box.right < 0)
        return CRect();
    return box;
}

QStringList Only(const QStringList& log, std::initializer_list<const char*> prefixes)
{
    QStringList kept;
    for (const QString& e : log)
        for (const char* p : prefixes)
            if (e.startsWith(QLatin1String(p))) {
                kept << e;
                // An entry that matches two prefixes is kept once.
                break;
            }
    return kept;
}

QStringList Shapes(const QStringList& log)
{
    QStringList out;
    for (const QString& e : log)
        if (!e.startsWith(QLatin1String("Select")))
            out << e;
    return out;
}

bool HasInOrder(const QStringList& log, const QStringList& calls)
{
    int at = -1;
    for (const QString& call : calls) {
        // Whole entries must match, unlike the prefixes of Only(). Searching from at + 1 uses each
        // entry once: A, A is found in A, B, A at 0 and 2, but not in A, B.
        at = log.indexOf(call, at + 1);
        if (at < 0)
            return false;
    }
    return true;
}

LogFont TestFont(int height)
{
    UseTestFonts();
    return LogFont::Make(height, QStringLiteral("Liberation Sans"));
}

}
