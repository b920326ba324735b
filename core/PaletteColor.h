#pragma once
#include "platform/DcTypes.h"

// The 16-colour palette of the older file layouts, which store a colour as an index (0x00BBGGRR):
// indices 1 to 15; 0 and every other index give black.
constexpr COLORREF PaletteColor(int index)
{
    constexpr COLORREF palette[16] = {0x000000, 0x7F0000, 0x007F00, 0x7F7F3F, 0x00007F, 0x7F007F,
                                      0x3F3F7F, 0xBFBFBF, 0x7F7F7F, 0xFF0000, 0x00FF00, 0xFFFF00,
                                      0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
    return index >= 1 && index <= 15 ? palette[index] : COLORREF(0);
}
