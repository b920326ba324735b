/*
 * Fills an element list with the same 500 elements on each call, so benchmarks built on it draw
 * the same picture. One loop walks a grid of cells row by row, and the index alone decides each
 * element's kind and place. Nothing here clears the list first.
 */
#pragma once
// The busy screen of the benchmarks: real elements of every drawn kind on a 1280 x 1024 screen.
#include "core/ElementList.h"
#include "platform/LogFont.h"
#include "screens/Tav_Bar.h"
#include "screens/Tav_BitMapa.h"
#include "screens/Tav_Disp.h"
#include "screens/Tav_Linia.h"
#include "screens/Tav_Tekst.h"

namespace BusyScreen {

// With a pitch of 51 and cells of 44, the last column ends at 24 * 51 + 2 + 44 = 1270, inside
// 1280.
inline constexpr int kColumns = 25;
inline constexpr int kRows = 20;

// 200 displays, 150 bars, 100 texts, 49 lines and one bitmap on a 1280 x 1024 screen, each with
// its own point and colours.
inline void Fill(ElementList& elements)
{
    const LogFont font = LogFont::Make(-13, QStringLiteral("Arial"));
    for (int i = 0; i < kColumns * kRows; ++i) {
        // Index 0 lands at (2, 2, 46, 46), where the drag benchmark presses the mouse.
        const int x = (i % kColumns) * 51 + 2, y = (i / kColumns) * 51 + 2;
        const CRect rect(x, y, x + 44, y + 44);
        const COLORREF colour = RGB(i % 256, (i * 7) % 256, (i * 13) % 256);
        // Tested before the kinds below: 499 % 10 is 9, so this cell would otherwise hold a
        // fiftieth line.
        if (i == kColumns * kRows - 1) {
            auto* bitmap = new Tav_BitMapa;
            bitmap->SetRect(rect);
            bitmap->SetFileName(QStringLiteral("pompa.bmp"));
            elements.AddTail(bitmap);
        } else if (i % 10 < 4) {
            auto* display = new Tav_Disp;
            display->SetRect(rect);
            display->SetPoint(i);
            display->SetTypedText(QStringLiteral("wart. %1").arg(i));
            display->SetFrame(Tav_Disp::kSunkenFrame);
            display->SetBackColour(colour);
            display->SetFont(font);
            elements.AddTail(display);
        } else if (i % 10 < 7) {
            auto* bar = new Tav_Bar;
            bar->SetRect(rect);
            bar->SetWidthPoint(i);
            bar->SetFillColour(colour);
            bar->SetFrameStyle(Tav_Bar::RAMKA_WKLESLA);
            elements.AddTail(bar);
        } else if (i % 10 < 9) {
            auto* text = new Tav_Tekst;
            text->SetAnchor(CPoint(x, y));
            text->SetTypedText(QStringLiteral("Pompa obiegowa nr %1").arg(i));
            // Index 18 gets point 18, while 7 gets -1.
            text->SetPoint(i % 3 == 0 ? i : -1);
            text->SetColour(colour);
            text->SetFont(font);
            elements.AddTail(text);
        } else {
            auto* line = new Tav_Linia;
            line->SetEnds(CPoint(x, y + 22), CPoint(x + 44, y + 22));
            line->SetColour(colour);
            line->SetPenWidth(2);
            elements.AddTail(line);
        }
    }
}

}   // namespace BusyScreen
