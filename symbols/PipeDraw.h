#pragma once
#include "V2grafExport.h"
#include "platform/DcTypes.h"

class Dc;
class Obiekt;

// Pipes are painted as parallel bands: a core in the pipe colour and, on each side, up to three
// bands darkened step by step towards the edge, with an optional black outline along each edge.
// obj is the symbol whose print coefficient applies when the context prints. Every primitive
// leaves the context's pen and brush as it found them.

// Each channel times (n + 2 - i) / (n + 2), truncated.
V2GRAF_API COLORREF ShadeColor(COLORREF color, int i, int n);
// The core and band widths of a pipe w pixels thick (core + 2 * (b1 + b2 + b3) = w); a thickness
// outside 0..22 gives all zero.
V2GRAF_API void GetPipeShading(int w, int& core, int& band1, int& band2, int& band3);
// The largest thickness drawn as one flat fill, without shading and outline (4, scaled by the
// print coefficient when printing).
V2GRAF_API int PipeFlatLimit(const Dc* dc, const Obiekt* obj);

// A horizontal run filling r (thickness = height).
V2GRAF_API void DrawPipeH(Dc* dc, const CRect& r, COLORREF color, bool shading, bool outline, const Obiekt* obj);
// A vertical run filling r (thickness = width); a flat one covers one more column on the right.
V2GRAF_API void DrawPipeV(Dc* dc, const CRect& r, COLORREF color, bool shading, bool outline, const Obiekt* obj);
// count concentric quarter arcs of quadrant q (0 lower right, 1 upper right, 2 lower left, 3 upper
// left) with a flat-capped pen; r shrinks by 1 pixel per side after each arc.
V2GRAF_API void DrawPipeArc(Dc* dc, CRect& r, int width, COLORREF color, int q, int count);
// The quarter ring of a rounded elbow: pipe width pw, outer radius = height of a.
V2GRAF_API void DrawPipeBend(Dc* dc, const CRect& a, COLORREF color, bool shading, bool outline, int pw,
                             const Obiekt* obj, int q);
// The vertical branch of a tee, reaching into the crossing pipe at its bottom end (dir 0) or its
// top end (dir 1).
V2GRAF_API void DrawTeeBranchV(Dc* dc, const CRect& r, COLORREF color, bool shading, bool outline, int dir,
                               const Obiekt* obj);
// The horizontal branch of a tee: the crossing pipe at its right end (dir 0) or left end (dir 1).
V2GRAF_API void DrawTeeBranchH(Dc* dc, const CRect& r, COLORREF color, bool shading, bool outline, int dir,
                               const Obiekt* obj);
// The vertical arm of a square-cornered elbow, mitred into the horizontal arm; kind 0 corner
// bottom right, 1 top right, 2 bottom left, 3 top left. Its outline is the elbow's.
V2GRAF_API void DrawElbowArmV(Dc* dc, const CRect& r, COLORREF color, bool shading, int kind, const Obiekt* obj);
