/*
 * Checks the list of pen widths at two levels: the plain row and insert arithmetic of PenWidths,
 * then the CPenLst widget that shows the widths as sample lines. The widget tests fill a list
 * through AddWidth and read it back by row, so they depend on the sorted order that the arithmetic
 * tests pin down. The drawing test grabs the viewport into an image and probes single pixels
 * around each line.
 */
#include "platform/Dc.h"
#include "screens/ui/CPenLst.h"
#include "screens/ui/PenWidths.h"
#include <QImage>
#include <gtest/gtest.h>

TEST(PenWidths, RowOfAWidthOnlyForTheOfferedOnes)
{
    EXPECT_EQ(PenWidths::Offered(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    // Each pair is a width and its expected row: the row is the width less one, and a width
    // outside 1 to 10 gives -1.
    const std::pair<int, int> cases[] = {{1, 0}, {3, 2}, {10, 9}, {0, -1}, {11, -1}, {-3, -1}};
    for (const auto& [width, row] : cases)
        EXPECT_EQ(PenWidths::RowOf(width), row) << width;
}

TEST(PenWidths, InsertPositionKeepsAscendingUnsignedOrder)
{
    const std::vector<int> widths{1, 3, 3, 7};
    EXPECT_EQ(PenWidths::InsertPosition({}, 5), 0);
    EXPECT_EQ(PenWidths::InsertPosition(widths, 0), 0);
    EXPECT_EQ(PenWidths::InsertPosition(widths, 3), 3);   // after the equal ones
    EXPECT_EQ(PenWidths::InsertPosition(widths, 5), 3);
    EXPECT_EQ(PenWidths::InsertPosition(widths, 9), 4);
    // Converted to unsigned, -1 becomes the greatest value there is, so it goes after 7, at
    // position 4.
    EXPECT_EQ(PenWidths::InsertPosition(widths, -1), 4);   // unsigned: the largest of all
}

TEST(CPenLst, ItemsStaySortedByWidth)
{
    CPenLst list;
    // The widths come unsorted and 2 comes twice; both copies must stay, as the list doesn't drop
    // duplicates.
    for (int w : {5, 2, 9, 2, 1})
        list.AddWidth(w);
    std::vector<int> shown;
    for (int row = 0; row < list.count(); ++row)
        shown.push_back(list.WidthAt(row));
    EXPECT_EQ(shown, (std::vector<int>{1, 2, 2, 5, 9}));
    // Row 5 is one past the last of the five items; a row without an item gives width 0.
    EXPECT_EQ(list.WidthAt(5), 0);
    EXPECT_EQ(list.SelectedRow(), -1);
    list.setCurrentRow(3);
    EXPECT_EQ(list.SelectedRow(), 3);
}

TEST(CPenLst, DrawsSampleLinesAndTheSelectionInNavy)
{
    CPenLst list;
    for (int w : {1, 3, 5})
        list.AddWidth(w);
    list.resize(140, 100);
    list.show();
    // The selection is set before the grab, so that one image holds both a selected row and plain
    // ones.
    list.setCurrentRow(1);
    const QImage image = list.viewport()->grab().toImage();
    const COLORREF navy = CPenLst::kSelectedFill;
    ASSERT_EQ(navy, RGB(0, 0, 128));
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        const QRect r = list.visualItemRect(list.item(row));
        EXPECT_EQ(r.height(), CPenLst::kItemHeight);
        const bool selected = row == 1;
        const COLORREF back = selected ? navy : RGB(255, 255, 255);
        const COLORREF line = selected ? RGB(255, 255, 255) : RGB(0, 0, 0);
        const int y = r.top() + CPenLst::kLineInset;
        const int mid = r.center().x();
        EXPECT_EQ(Dc::FromQColor(image.pixelColor(r.left() + 2, r.top() + 2)), back);
        EXPECT_EQ(Dc::FromQColor(image.pixelColor(mid, y)), line);
        // The line runs from 10 pixels in (its round end reaching half its width further) and is
        // as thick as the item's width.
        const int half = list.WidthAt(row) / 2;
        EXPECT_EQ(Dc::FromQColor(image.pixelColor(r.left() + CPenLst::kLineInset + 1, y)), line);
        EXPECT_EQ(Dc::FromQColor(image.pixelColor(r.left() + CPenLst::kLineInset - half - 2, y)), back);
        EXPECT_EQ(Dc::FromQColor(image.pixelColor(r.right() - CPenLst::kLineInset - 1, y)), line);
        EXPECT_EQ(Dc::FromQColor(image.pixelColor(r.right() - CPenLst::kLineInset + half + 2, y)), back);
        // Integer halves make this exact for odd widths: width 5 gives half 2, so y - 2 to y + 2
        // is line and y - 4 and y + 4 are background. Width 1 gives half 0, and both probes fall
        // on y itself.
        EXPECT_EQ(Dc::FromQColor(image.pixelColor(mid, y - half)), line);
        EXPECT_EQ(Dc::FromQColor(image.pixelColor(mid, y + half)), line);
        EXPECT_EQ(Dc::FromQColor(image.pixelColor(mid, y - half - 2)), back);
        EXPECT_EQ(Dc::FromQColor(image.pixelColor(mid, y + half + 2)), back);
    }
}
