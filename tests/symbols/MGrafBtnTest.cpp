/*
 * Exercises the button that previews a symbol type, first through DrawItem with the drawing calls
 * recorded as text, then as a real widget grabbed into an image. The recorded logs pin down exact
 * rectangles and colours; the grabbed image shows that the widget's own painting reaches the same
 * result.
 */
#include "SymbolTestSupport.h"
#include "platform/Dc.h"
#include "symbols/MGrafBtn.h"
#include <QPixmap>
#include <gtest/gtest.h>

namespace {

TEST(MGrafBtn, NoTypeShowsPressedFrameAndGreyFieldOnly)
{
    MGrafBtn button;
    EXPECT_EQ(button.GetObjType(), -1);
    const QStringList log = SymbolTest::RecordCalls(
        [&](Dc& dc) { button.DrawItem(&dc, CRect(0, 0, 40, 30), MGrafBtn::ODA_DRAWENTIRE); });
    // The field is the item rectangle drawn in by 2 px on each side: 0,0,40,30 becomes 2,2,38,28.
    EXPECT_EQ(log, QStringList({"DrawFrameControl(0,0,40,30,4,528)", "FillRect(2,2,38,28,solid,0x808080)"}));
}

TEST(MGrafBtn, SelectionAndFocusChangesDrawNothing)
{
    MGrafBtn button;
    button.SetObjType(2);
    // The last case includes ODA_DRAWENTIRE and still expects an empty log, so testing for that
    // bit alone would break this.
    for (unsigned action : {MGrafBtn::ODA_SELECT, MGrafBtn::ODA_FOCUS, MGrafBtn::ODA_DRAWENTIRE | MGrafBtn::ODA_FOCUS})
        EXPECT_TRUE(SymbolTest::RecordCalls([&](Dc& dc) { button.DrawItem(&dc, CRect(0, 0, 40, 30), action); })
                        .isEmpty())
            << action;
}

TEST(MGrafBtn, PreviewsTheTypeWithItsDefaultsInDarkBlue)
{
    MGrafBtn button;
    button.SetObjType(2);   // straight pipe: shaded, outlined, 22 px at most
    const QStringList log = SymbolTest::RecordCalls(
        [&](Dc& dc) { button.DrawItem(&dc, CRect(0, 0, 60, 40), MGrafBtn::ODA_DRAWENTIRE); });
    ASSERT_GE(log.size(), 3);
    // The 22 px run starts at y = 2. Its three upper bands take 3 rows each, so the core begins at
    // 2 + 9 = 11 and is 4 rows thick.
    EXPECT_TRUE(log.contains(QStringLiteral("FillSolidRect(2,11,58,15,0x800000)")));   // the core
    EXPECT_TRUE(log.contains(QStringLiteral("FillSolidRect(2,2,58,3,0x000000)")));     // the top outline
    // Drawn twice, the same: a fresh symbol at every paint.
    EXPECT_EQ(log, SymbolTest::RecordCalls([&](Dc& dc) {
                  button.DrawItem(&dc, CRect(0, 0, 60, 40), MGrafBtn::ODA_DRAWENTIRE);
              }));
}

TEST(MGrafBtn, PaintsAsAWidget)
{
    MGrafBtn button;
    button.resize(40, 30);
    const QImage empty = button.grab().toImage();
    EXPECT_EQ(SymbolTest::Pixel(empty, 20, 15), 0x808080u);
    EXPECT_EQ(SymbolTest::Pixel(empty, 2, 2), 0x808080u);

    button.SetObjType(16);
    button.update();
    const QImage cross = button.grab().toImage();
    EXPECT_EQ(SymbolTest::Pixel(cross, 20, 15), 0x800000u);   // the middle of the cross's run
    // A point near the corner lies between the arms of the cross, so the grey field must still
    // show there.
    EXPECT_EQ(SymbolTest::Pixel(cross, 3, 3), 0x808080u);
}

}
