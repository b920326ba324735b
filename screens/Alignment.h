#pragma once
#include "platform/DcTypes.h"
#include <vector>

// Alignment, equal spacing and common axes of the editor's "Format" commands, as pure functions
// on the rectangles of the elements that take part (the caller leaves lines out). Each function
// gives the new rectangles in the order it was given them; a move keeps the size, so the new
// rectangle less the old one is the element's offset.
namespace Alignment {

// The alignment codes of the "Format" menu (and the two spacing codes after them).
enum Code : int {
    ALIGN_TOP = 0,         // "górnego": every top to the smallest top
    ALIGN_BOTTOM = 1,      // "dolnego": every bottom to the largest bottom
    ALIGN_LEFT = 2,        // "lewego"
    ALIGN_RIGHT = 3,       // "prawego"
    SIZE_TALLEST = 4,      // "najwyższego": every height to the largest (bottom moves)
    SIZE_SHORTEST = 5,     // "najniższego"
    SIZE_WIDEST = 6,       // "najszerszego": every width to the largest (right moves)
    SIZE_NARROWEST = 7,    // "najwęższego"
    SPACE_VERTICAL = 8,    // "pionowo"
    SPACE_HORIZONTAL = 9,  // "poziomo"
};

// Codes 0 to 7; any other code changes nothing. The rectangles are taken as they stand (a
// reversed one has a negative height). The targets start from the editor's long-standing bounds:
// a top or height target is never above 20000, a bottom, right or largest size never below 0.
std::vector<CRect> Align(const std::vector<CRect>& rects, int code);

// The order equal spacing walks the rectangles in: by top (vertical) or by left, ascending; equal
// values keep their given order.
std::vector<int> SpacingOrder(const std::vector<CRect>& rects, bool vertical);

// Equal gaps between the rectangles (each put in order first): the first in spacing order stays,
// each next one follows the one before after the gap (span - sum of sizes) / (count - 1), rounded
// toward zero and negative where they overlap. Fewer than two: only put in order.
std::vector<CRect> Space(const std::vector<CRect>& rects, bool vertical);

// Centres on one line: the mean (rounded toward zero) of the centres, each centre being
// left + width / 2 of the rectangle put in order. verticalAxis centres horizontally on a vertical
// line ("pionowej"); otherwise vertically on a horizontal one ("poziomej"). Fewer than two: given
// back unchanged.
std::vector<CRect> CommonAxis(const std::vector<CRect>& rects, bool verticalAxis);

}
