#pragma once
#include <QImage>

// The pictures of the trend's navigation buttons, drawn here rather than loaded: 34 × 33 pixels
// in 16 colours, a light grey raised face with a black symbol; the pressed pictures are sunken, the
// disabled ones show the symbol in grey. Each is known by its resource number.
namespace TrendBitmaps {

enum Id : int {
    OLDER_UP = 238,
    OLDER_DOWN = 239,
    NEWER_UP = 240,
    NEWER_DOWN = 241,
    OFF_UP = 242,
    OFF_DOWN = 243,
    ZOOM_IN_DOWN = 244,
    ZOOM_IN_UP = 245,
    ZOOM_OUT_UP = 246,
    ZOOM_OUT_DOWN = 247,
    ZOOM_IN_DISABLED = 248,
    ZOOM_OUT_DISABLED = 249,
    OFF_DISABLED = 250,
    NEWER_DISABLED = 251,
    TIME_UP = 252,
    TIME_DISABLED = 253,
    TIME_DOWN = 254,
};

constexpr int kWidth = 34;
constexpr int kHeight = 33;

// The picture of that number (indexed, 16 colours); a null image for another number.
QImage Image(int id);

}   // namespace TrendBitmaps
