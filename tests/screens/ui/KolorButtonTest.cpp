/*
 * Checks the colour button and the coloured edit field by painting them into an image and reading
 * pixels back as COLORREF values. The helpers render a button at a fixed size, work out the swatch
 * area inside its frame and find the box around the pixels of one colour. The tests use that box
 * to judge where the swatch and the caption lie. The edit field is checked through its palette
 * first and then through the same pixel helpers.
 */
#include "platform/Dc.h"
#include "screens/ui/KolorButton.h"
#include "screens/ui/KolorEdit.h"
#include <QImage>
#include <gtest/gtest.h>

namespace {

QImage RenderKolor(KolorButton& button)
{
    button.resize(96, 32);
    QImage image(button.size(), QImage::Format_RGB32);
    // Magenta is used by none of the tests as a colour, so a spot the button fails to paint can't
    // pass for swatch or caption.
    image.fill(Qt::magenta);
    button.render(&image);
    return image;
}

COLORREF KolorPixel(const QImage& image, int x, int y)
{
    return Dc::FromQColor(image.pixelColor(x, y));
}

// The box around every pixel of one colour inside the swatch; empty when there is none.
QRect KolorPixelsOf(const QImage& image, const QRect& area, COLORREF colour)
{
    // Starts as a null rectangle; uniting it with the first matching pixel gives that pixel alone,
    // so no special first step is needed. Only exact matches count, and blended edge pixels of
    // text are left out.
    QRect box;
    // The bounds are inclusive because bottom() and right() of a QRect name its last row and
    // column.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (KolorPixel(image, x, y) == colour)
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

QRect SwatchOf(const QImage& image)
{
    const int inset = KolorButton::kSwatchInset;
    return image.rect().adjusted(inset, inset, -inset, -inset);
}

}   // namespace

TEST(KolorButton, CaptionIsWhiteOnDarkSwatchesAndBlackOnLightOnes)
{
    // The caption turns black once red, green and blue add up to more than 384. The plain sum
    // decides, with no weights: 255 + 129 + 0 is 384 and still counts as dark, while 129 + 128 +
    // 128 is 385 and counts as light.
    const struct {
        COLORREF swatch;
        COLORREF caption;
    } cases[] = {
        {RGB(128, 128, 128), RGB(255, 255, 255)},   // sum 384: still dark
        {RGB(129, 128, 128), RGB(0, 0, 0)},
        {RGB(128, 128, 129), RGB(0, 0, 0)},         // blue counts as much as red
        {RGB(255, 129, 0), RGB(255, 255, 255)},
        {RGB(0, 0, 0), RGB(255, 255, 255)},
        {RGB(255, 255, 255), RGB(0, 0, 0)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KolorButton::CaptionColor(c.swatch), c.caption) << std::hex << c.swatch;
}

TEST(KolorButton, CaptionKeepsEightCharacters)
{
    KolorButton button;
    button.SetText(QStringLiteral("Kolor tła planszy"));
    // Eight characters are five letters, the space and two more letters. The cut counts characters
    // and not UTF-8 bytes, or the last letter, which takes two bytes, would be lost.
    EXPECT_EQ(button.GetText(), QStringLiteral("Kolor tł"));
    button.SetText(QStringLiteral("Tło"));
    EXPECT_EQ(button.GetText(), QStringLiteral("Tło"));
    button.SetColor(RGB(1, 2, 3));
    EXPECT_EQ(button.GetColor(), RGB(1, 2, 3));
}

TEST(KolorButton, PaintsTheSwatchInsideTheFrame)
{
    KolorButton button;
    button.SetColor(RGB(200, 30, 40));
    const QImage image = RenderKolor(button);
    const QRect swatch = SwatchOf(image);
    // Without a caption the whole shrunk rectangle is the colour, and the frame is not.
    EXPECT_EQ(KolorPixelsOf(image, swatch, RGB(200, 30, 40)), swatch);
    EXPECT_NE(KolorPixel(image, 0, image.height() / 2), RGB(200, 30, 40));
    // The box above only proves that the colour reaches all four edges of the swatch; this pixel
    // checks its middle.
    EXPECT_EQ(KolorPixel(image, image.width() / 2, image.height() / 2), RGB(200, 30, 40));

    // Pressed, the frame changes and the swatch stays.
    button.setDown(true);
    const QImage pressed = RenderKolor(button);
    EXPECT_EQ(KolorPixelsOf(pressed, swatch, RGB(200, 30, 40)), swatch);
    // Compares the strip above the swatch, as high as the inset, so the difference must come from
    // the frame.
    EXPECT_NE(pressed.copy(0, 0, image.width(), KolorButton::kSwatchInset),
              image.copy(0, 0, image.width(), KolorButton::kSwatchInset));
}

TEST(KolorButton, CaptionIsCentredInTheColourThatReadsOnTheSwatch)
{
    const struct {
        COLORREF swatch;
        COLORREF text;
        COLORREF other;
    } cases[] = {
        {RGB(0, 0, 128), RGB(255, 255, 255), RGB(0, 0, 0)},
        {RGB(255, 255, 0), RGB(0, 0, 0), RGB(255, 255, 255)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.swatch);
        KolorButton button;
        button.SetColor(c.swatch);
        button.SetText(QStringLiteral("WWW"));
        const QImage image = RenderKolor(button);
        const QRect swatch = SwatchOf(image);
        // Glyph edges are blended, so the box of pure caption pixels can be slightly smaller than
        // the text. That is why the centres are compared with a tolerance of 2 across and 3 down.
        const QRect text = KolorPixelsOf(image, swatch, c.text);
        ASSERT_FALSE(text.isEmpty());
        // The opposite colour must not occur at all, which rules out a caption drawn in the wrong
        // colour or drawn twice.
        EXPECT_TRUE(KolorPixelsOf(image, swatch, c.other).isEmpty());
        EXPECT_NEAR(text.center().x(), swatch.center().x(), 2);
        EXPECT_NEAR(text.center().y(), swatch.center().y(), 3);
        // The swatch is still all around the caption.
        EXPECT_EQ(KolorPixel(image, swatch.left(), swatch.top()), c.swatch);
        EXPECT_EQ(KolorPixel(image, swatch.right(), swatch.bottom()), c.swatch);
    }
}

TEST(KolorEdit, ColoursTakeEffectWithTheBrush)
{
    KolorEdit edit;
    const QColor before = edit.palette().color(QPalette::Base);
    edit.SetColors(RGB(0, 64, 0), RGB(255, 255, 0));
    EXPECT_EQ(edit.palette().color(QPalette::Base), before);   // stored only
    // SetColors only stores the pair; the palette takes it over here, so a caller has to call
    // both, in this order.
    edit.CreateBrush();
    EXPECT_EQ(edit.GetBackground(), RGB(0, 64, 0));
    EXPECT_EQ(edit.GetTextColor(), RGB(255, 255, 0));
    // Both groups are checked because Qt paints a widget from the inactive group while its window
    // isn't the active one.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        EXPECT_EQ(Dc::FromQColor(edit.palette().color(group, QPalette::Base)), RGB(0, 64, 0));
        EXPECT_EQ(Dc::FromQColor(edit.palette().color(group, QPalette::Text)), RGB(255, 255, 0));
    }
    edit.resize(120, 28);
    edit.SetText(QStringLiteral("123"));
    QImage image(edit.size(), QImage::Format_RGB32);
    image.fill(Qt::magenta);
    edit.render(&image);
    // Probes near the right end, at x 110 and y 14, beyond the short text and clear of the border.
    EXPECT_EQ(KolorPixel(image, edit.width() - 10, edit.height() / 2), RGB(0, 64, 0));
    // Two pixels are left out on each side, so a border can't be taken for text.
    EXPECT_FALSE(KolorPixelsOf(image, image.rect().adjusted(2, 2, -2, -2), RGB(255, 255, 0)).isEmpty());
}
