#pragma once
#include "platform/Dc.h"

class Obiekt;

// What the needle meters share around their drawing: their texts and the context state they
// change and put back.
namespace MeterDraw {

// Both meters take their three scale texts in this order.
inline constexpr int ScaleTextCount = 3;
extern const char* const ScaleTextNames[ScaleTextCount];

// Keeps the pen, brush, font, text colour, background mode and text alignment the context held
// and puts them back when the scope ends.
class TextStateScope {
public:
    explicit TextStateScope(Dc* dc);
    ~TextStateScope();
    TextStateScope(const TextStateScope&) = delete;
    TextStateScope& operator=(const TextStateScope&) = delete;

private:
    Dc* dc_;
    DcPen pen_;
    DcBrush brush_;
    LogFont font_;
    COLORREF textColor_;
    int bkMode_;
    unsigned align_;
};

// Selects a stored font (its height as printed when the context prints) with a text colour over a
// transparent background; returns the height of the selected font.
int SelectFont(Dc* dc, const Obiekt& obj, const LogFont& stored, COLORREF color);

}
