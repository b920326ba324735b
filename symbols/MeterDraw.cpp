/*
 * Looks after the context state around a meter's texts. SelectFont changes font, text colour and
 * background mode and restores none of them, so it relies on a TextStateScope opened before it to
 * put them back.
 */
#include "MeterDraw.h"
#include "Obiekt.h"

namespace MeterDraw {

const char* const ScaleTextNames[ScaleTextCount] = {"Minimum skali", "Środek skali", "Maksimum skali"};

TextStateScope::TextStateScope(Dc* dc)
    : dc_(dc), pen_(dc->GetPen()), brush_(dc->GetBrush()), font_(dc->GetFont()), textColor_(dc->GetTextColor()),
      bkMode_(dc->GetBkMode()), align_(dc->GetTextAlign())
{
}

TextStateScope::~TextStateScope()
{
    dc_->SetTextAlign(align_);
    dc_->SetBkMode(bkMode_);
    dc_->SetTextColor(textColor_);
    dc_->SelectFont(font_);
    dc_->SelectBrush(brush_);
    dc_->SelectPen(pen_);
}

int SelectFont(Dc* dc, const Obiekt& obj, const LogFont& stored, COLORREF color)
{
    LogFont font = stored;
    // Only the local copy is scaled, so repeated prints do not add up: with coefficient 2 a height
    // of -11 becomes -22 each time.
    if (dc->IsPrinting())
        font.SetHeight(obj.PrintScaled(font.Height()));
    dc->SelectFont(font);
    dc->SetTextColor(color);
    dc->SetBkMode(Dc::TRANSPARENT);
    return dc->GetTextMetrics().tmHeight;
}

}
