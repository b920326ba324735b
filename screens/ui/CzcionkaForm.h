#pragma once
#include "platform/LogFont.h"
#include <QFont>
#include <cstdint>

// What the elements' font dialog starts with and what its OK writes into a font record (the
// 60-byte LogFont of the screen files), without the dialog's widgets.
//
// Sizes are points on the editor's screen, 96 pixels to the inch. A record is changed only in
// what the user changed: face, size, weight, italic, underline, strike-out. Everything else (the
// character set, the width, the precisions, a positive cell height that was not touched) stays as
// the file had it, so a font taken over from a file goes back to it byte for byte.
class CzcionkaForm {
public:
    static constexpr int kScreenDpi = 96;

    explicit CzcionkaForm(const LogFont& font) : font_(font) {}

    const LogFont& Original() const { return font_; }
    // The font the dialog is preset with, in the family that draws for the record's face.
    QFont Initial() const;
    // The record after OK. shown: the font the dialog showed when it opened (the dialog may have
    // matched the face to one it has); chosen: the font it holds at OK.
    LogFont Result(const QFont& shown, const QFont& chosen) const;

    // The size in points of a record: a negative height is the em height in pixels, a positive one
    // the cell height (the em height is measured as drawing measures it), 0 the default cell.
    static int PointsOf(const LogFont& font);
    // The record's height for a size in points: the em height, negative.
    static int32_t HeightOf(int points);

private:
    LogFont font_;
};
