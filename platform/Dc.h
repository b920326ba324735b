#pragma once
#include "DcTypes.h"
#include "LogFont.h"
#include <QBrush>
#include <QColor>
#include <QFont>
#include <QPainterPath>
#include <QRegion>
#include <QString>
#include <QStringList>
#include <initializer_list>
#include <memory>
#include <vector>

class QImage;
class QPainter;
class QPaintDevice;

// A pen as the drawing code describes it. Width 0 draws 1 pixel. Dashed and dotted styles apply
// to pens of width 0 or 1 only: a wider pen of such a style draws solid, as it always has. Wide
// pens have round caps and joins unless a geometric pen asks for others.
struct DcPen {
    enum Style : int {
        PS_SOLID = 0,
        PS_DASH = 1,
        PS_DOT = 2,
        PS_DASHDOT = 3,
        PS_DASHDOTDOT = 4,
        PS_NULL = 5,
        PS_INSIDEFRAME = 6,
    };
    // Flags of Ext (the style above in the low bits).
    static constexpr int PS_COSMETIC = 0x00000;
    static constexpr int PS_GEOMETRIC = 0x10000;
    static constexpr int PS_ENDCAP_ROUND = 0x000;
    static constexpr int PS_ENDCAP_SQUARE = 0x100;
    static constexpr int PS_ENDCAP_FLAT = 0x200;
    static constexpr int PS_JOIN_ROUND = 0x0000;
    static constexpr int PS_JOIN_BEVEL = 0x1000;
    static constexpr int PS_JOIN_MITER = 0x2000;

    enum Cap : int { CapRound, CapSquare, CapFlat };
    enum Join : int { JoinRound, JoinBevel, JoinMiter };

    int style = PS_SOLID;
    int width = 1;
    COLORREF color = 0;
    Cap cap = CapRound;
    Join join = JoinRound;

    // style PS_..., width, colour. A negative width is taken as 0.
    static DcPen Create(int style, int width, COLORREF color);
    static DcPen Solid(int width, COLORREF color) { return Create(PS_SOLID, width, color); }
    // PS_GEOMETRIC | PS_ENDCAP_... | PS_JOIN_... | PS_... style, with a solid colour.
    static DcPen Ext(int flags, int width, COLORREF color);
    static DcPen Null() { return Create(PS_NULL, 0, 0); }
    // The stock pens: 1 pixel solid.
    static DcPen Black() { return Solid(1, 0x000000); }
    static DcPen White() { return Solid(1, 0xFFFFFF); }

    bool IsNull() const { return style == PS_NULL; }
    // "solid,2,0x0000FF" plus ",flat"/",square" and ",bevel"/",miter" when not round.
    QString Describe() const;
    bool operator==(const DcPen&) const = default;
};

struct DcBrush {
    enum Style : int { BS_SOLID = 0, BS_NULL = 1, BS_HATCHED = 2 };
    // 8 x 8 pixel patterns, anchored at the device origin.
    enum Hatch : int {
        HS_HORIZONTAL = 0,   // -----
        HS_VERTICAL = 1,     // |||||
        HS_FDIAGONAL = 2,    // \\\\\ (down to the right)
        HS_BDIAGONAL = 3,    // ///// (up to the right)
        HS_CROSS = 4,        // +++++
        HS_DIAGCROSS = 5,    // xxxxx
    };

    int style = BS_SOLID;
    COLORREF color = 0xFFFFFF;
    int hatch = HS_HORIZONTAL;

    static DcBrush Solid(COLORREF color) { return DcBrush{BS_SOLID, color, 0}; }
    // The lines in the colour; the gaps take the background colour when the background mode is
    // OPAQUE and stay untouched when it is TRANSPARENT.
    static DcBrush Hatched(int hatch, COLORREF color) { return DcBrush{BS_HATCHED, color, hatch}; }
    static DcBrush Null() { return DcBrush{BS_NULL, 0, 0}; }
    static DcBrush Black() { return Solid(0x000000); }
    static DcBrush White() { return Solid(0xFFFFFF); }

    bool IsNull() const { return style == BS_NULL; }
    // "solid,0x808080", "null", "hatch3,0x000000".
    QString Describe() const;
    bool operator==(const DcBrush&) const = default;
};

// Text metrics of the selected font on the target device, in device pixels.
struct DcTextMetrics {
    int tmHeight = 0;            // ascent + descent: the cell height
    int tmAscent = 0;
    int tmDescent = 0;
    int tmInternalLeading = 0;   // cell height - em height
    int tmExternalLeading = 0;
    int tmAveCharWidth = 0;
    int tmMaxCharWidth = 0;
};

// The drawing context every screen element, trend and library symbol draws through: device
// pixels in integers, with the drawing rules the program's pictures were made with:
// - FillRect/FillSolidRect cover left..right-1 and top..bottom-1;
// - LineTo and Polyline do not draw their last point;
// - Rectangle, RoundRect, Ellipse, Chord and Pie fill and outline within left..right-1 and
//   top..bottom-1 (a wider pen is centred on that outline; with a null pen the filled shape is one
//   pixel narrower and lower); Polygon's outline runs through every vertex;
// - fills take the pixels whose centres lie inside, a centre on a left or top edge counting as
//   inside and one on a right or bottom edge as outside;
// - Arc, ArcTo, Chord and Pie take a bounding box and two radial points: the arc starts where the
//   ray from the centre through the first point meets the ellipse and runs counter-clockwise (on
//   the screen) to the ray through the second point; equal rays give the whole ellipse;
// - polygons fill by the alternate (odd-even) rule unless SetPolyFillMode(WINDING);
// - the mix mode (SetROP2) applies to pens and brushes, not to FillRect, text, pictures or
//   SetPixel; under a mixing mode a one-pixel outline and its fill share no pixel (a wider pen
//   and its fill may, so rubber bands are drawn with one-pixel pens);
// - colours are COLORREF 0x00BBGGRR; no antialiasing anywhere, so pictures repeat exactly.
// When printing (IsPrinting), nothing is scaled here: the callers map their own coordinates.
//
// A context can also keep a log of the calls, one string each, for tests that check geometry
// exactly: "MoveTo(1,2)", "LineTo(10,20)", "Rectangle(l,t,r,b)", "Ellipse(l,t,r,b)",
// "RoundRect(l,t,r,b,w,h)", "Arc(l,t,r,b,x1,y1,x2,y2)" (also ArcTo, Chord, Pie),
// "Polyline(x1,y1,x2,y2,...)", "Polygon(x1,y1,...)", "PolyPolygon(x1,y1,...|x1,y1,...)",
// "FillRect(l,t,r,b,<brush>)", "FillSolidRect(l,t,r,b,0xBBGGRR)", "SelectPen(<pen>)",
// "SelectBrush(<brush>)", "SelectFont(height,width,weight,italic,underline,face)",
// "SetTextColor(0xBBGGRR)", "SetBkColor(0xBBGGRR)", "SetBkMode(n)", "SetTextAlign(n)",
// "SetROP2(n)", "SetPolyFillMode(n)", "TextOut(x,y,\"text\")",
// "ExtTextOut(x,y,options,l,t,r,b,\"text\")" (no rectangle: "ExtTextOut(x,y,options,\"text\")"),
// "DrawEdge(l,t,r,b,edge,flags)", "DrawFrameControl(l,t,r,b,type,state)",
// "DrawImage(l,t,r,b,<w>x<h>)", "DrawImageKeyed(l,t,r,b,<w>x<h>,0xBBGGRR)", "SetPixel(x,y,0xBBGGRR)",
// "BeginPath()", "EndPath()", "CloseFigure()", "FillPath()", "StrokePath()",
// "StrokeAndFillPath()", "AbortPath()", "IntersectClipRect(l,t,r,b)", "SelectClipRect(l,t,r,b)",
// "SelectClipRect()", "SaveDC()", "RestoreDC(n)". Colours print as 0x plus six upper-case hex digits
// of the COLORREF value. Queries (extents, metrics, GetPixel) are not logged.
class Dc {
public:
    // Background modes.
    static constexpr int TRANSPARENT = 1;
    static constexpr int OPAQUE = 2;
    // Text alignment (the numbers the screen files store).
    static constexpr unsigned TA_NOUPDATECP = 0;
    static constexpr unsigned TA_UPDATECP = 1;
    static constexpr unsigned TA_LEFT = 0;
    static constexpr unsigned TA_RIGHT = 2;
    static constexpr unsigned TA_CENTER = 6;
    static constexpr unsigned TA_TOP = 0;
    static constexpr unsigned TA_BOTTOM = 8;
    static constexpr unsigned TA_BASELINE = 24;
    // ExtTextOut options.
    static constexpr unsigned ETO_OPAQUE = 2;
    static constexpr unsigned ETO_CLIPPED = 4;
    // Mix modes of the pen and brush with the picture (raster targets only; elsewhere R2_COPYPEN).
    static constexpr int R2_BLACK = 1;
    static constexpr int R2_NOT = 6;
    static constexpr int R2_XORPEN = 7;
    static constexpr int R2_NOTXORPEN = 10;
    static constexpr int R2_NOP = 11;
    static constexpr int R2_COPYPEN = 13;
    static constexpr int R2_WHITE = 16;
    // Polygon fill modes.
    static constexpr int ALTERNATE = 1;
    static constexpr int WINDING = 2;
    // 3-D edges: borders and the sides to draw.
    static constexpr unsigned BDR_RAISEDOUTER = 0x1;
    static constexpr unsigned BDR_SUNKENOUTER = 0x2;
    static constexpr unsigned BDR_RAISEDINNER = 0x4;
    static constexpr unsigned BDR_SUNKENINNER = 0x8;
    static constexpr unsigned EDGE_RAISED = BDR_RAISEDOUTER | BDR_RAISEDINNER;
    static constexpr unsigned EDGE_SUNKEN = BDR_SUNKENOUTER | BDR_SUNKENINNER;
    static constexpr unsigned EDGE_ETCHED = BDR_SUNKENOUTER | BDR_RAISEDINNER;
    static constexpr unsigned EDGE_BUMP = BDR_RAISEDOUTER | BDR_SUNKENINNER;
    static constexpr unsigned BF_LEFT = 0x1;
    static constexpr unsigned BF_TOP = 0x2;
    static constexpr unsigned BF_RIGHT = 0x4;
    static constexpr unsigned BF_BOTTOM = 0x8;
    static constexpr unsigned BF_RECT = BF_LEFT | BF_TOP | BF_RIGHT | BF_BOTTOM;
    static constexpr unsigned BF_MIDDLE = 0x800;     // fill the inside with the face colour
    static constexpr unsigned BF_ADJUST = 0x2000;    // shrink the rectangle by the drawn borders
    // Frame controls.
    static constexpr unsigned DFC_BUTTON = 4;
    static constexpr unsigned DFCS_BUTTONPUSH = 0x10;
    static constexpr unsigned DFCS_PUSHED = 0x200;
    // The fixed classic palette of edges and button faces, so pictures do not follow the desktop.
    static constexpr COLORREF COLOR_3DHILIGHT = 0xFFFFFF;
    static constexpr COLORREF COLOR_3DLIGHT = 0xC0C0C0;
    static constexpr COLORREF COLOR_3DFACE = 0xC0C0C0;
    static constexpr COLORREF COLOR_3DSHADOW = 0x808080;
    static constexpr COLORREF COLOR_3DDKSHADOW = 0x000000;

    // Draws on a device (a QImage, a widget inside its paintEvent, a QPrinter) through a painter of
    // its own, ended when the context goes. A QPrinter target makes the context printing; printing
    // can also be forced, so tests can render a print pass into an image.
    explicit Dc(QPaintDevice* device, bool printing = false);
    // Draws through a painter the caller has begun (kept as it was found when the context goes).
    explicit Dc(QPainter* painter, bool printing = false);
    // A context over a small image of its own: measures text as the screen does and draws nowhere
    // that matters. With a log it is the recording context of the geometry tests.
    Dc();
    ~Dc();
    Dc(const Dc&) = delete;
    Dc& operator=(const Dc&) = delete;

    // Call log (see above); nullptr stops logging. The list is not owned.
    void SetLog(QStringList* log) { log_ = log; }
    QStringList* Log() const { return log_; }

    // --- target ---
    bool IsPrinting() const { return printing_; }
    // Bitwise mix modes work only here (images, widgets' backing store).
    bool IsRaster() const { return raster_; }
    int LogPixelsX() const;
    int LogPixelsY() const;
    CSize DeviceSize() const;
    QPainter* Painter() const { return painter_; }
    // Pixels of one-pixel outlines stepped so far: what the drawing cost, which follows the size of
    // the target and not of the shapes (an outline far larger than the target is traced only near it).
    int64_t TracedPixels() const { return tracedPixels_; }

    // --- selected objects and attributes; each setter returns the previous value ---
    DcPen SelectPen(const DcPen& pen);
    DcBrush SelectBrush(const DcBrush& brush);
    LogFont SelectFont(const LogFont& font);
    const DcPen& GetPen() const { return state_.pen; }
    const DcBrush& GetBrush() const { return state_.brush; }
    const LogFont& GetFont() const { return state_.font; }
    COLORREF SetTextColor(COLORREF color);
    COLORREF GetTextColor() const { return state_.textColor; }
    COLORREF SetBkColor(COLORREF color);
    COLORREF GetBkColor() const { return state_.bkColor; }
    int SetBkMode(int mode);
    int GetBkMode() const { return state_.bkMode; }
    unsigned SetTextAlign(unsigned flags);
    unsigned GetTextAlign() const { return state_.textAlign; }
    int SetROP2(int mode);
    int GetROP2() const { return state_.rop2; }
    int SetPolyFillMode(int mode);
    int GetPolyFillMode() const { return state_.polyFillMode; }
    // Keeps the whole state (objects, attributes, clip); returns its level (1, 2, ...).
    int SaveDC();
    // Back to the given level, or the last one for a negative level; false when there is none.
    bool RestoreDC(int level = -1);

    // --- clipping (intersected with the painter's own clip when the context began) ---
    void IntersectClipRect(const CRect& rect);
    // Replaces the context's clip; nullptr removes it.
    void SelectClipRect(const CRect* rect);

    // --- lines ---
    CPoint MoveTo(int x, int y);
    CPoint MoveTo(const CPoint& p) { return MoveTo(p.x, p.y); }
    CPoint GetCurrentPosition() const { return state_.position; }
    void LineTo(int x, int y);
    void LineTo(const CPoint& p) { LineTo(p.x, p.y); }
    void Polyline(const CPoint* points, int count);
    void Polyline(std::initializer_list<CPoint> points) { Polyline(points.begin(), int(points.size())); }
    void Arc(int l, int t, int r, int b, int x1, int y1, int x2, int y2);
    void Arc(const CRect& box, const CPoint& start, const CPoint& end);
    // As Arc, plus a line from the current position to the arc's start; the position moves to the
    // arc's end.
    void ArcTo(int l, int t, int r, int b, int x1, int y1, int x2, int y2);
    void ArcTo(const CRect& box, const CPoint& start, const CPoint& end);

    // --- filled shapes: outlined with the pen, filled with the brush ---
    void Rectangle(int l, int t, int r, int b);
    void Rectangle(const CRect& rect) { Rectangle(rect.left, rect.top, rect.right, rect.bottom); }
    // w and h: width and height of the corner ellipse.
    void RoundRect(int l, int t, int r, int b, int w, int h);
    void RoundRect(const CRect& rect, const CPoint& corner) { RoundRect(rect.left, rect.top, rect.right, rect.bottom, corner.x, corner.y); }
    void Ellipse(int l, int t, int r, int b);
    void Ellipse(const CRect& rect) { Ellipse(rect.left, rect.top, rect.right, rect.bottom); }
    void Chord(int l, int t, int r, int b, int x1, int y1, int x2, int y2);
    void Chord(const CRect& box, const CPoint& start, const CPoint& end);
    void Pie(int l, int t, int r, int b, int x1, int y1, int x2, int y2);
    void Pie(const CRect& box, const CPoint& start, const CPoint& end);
    void Polygon(const CPoint* points, int count);
    void Polygon(std::initializer_list<CPoint> points) { Polygon(points.begin(), int(points.size())); }
    // counts[i] points each, one after another in points; filled together by the fill mode (so
    // inner polygons make holes with ALTERNATE).
    void PolyPolygon(const CPoint* points, const int* counts, int polygonCount);

    // --- fills without outline ---
    void FillRect(const CRect& rect, const DcBrush& brush);
    void FillSolidRect(const CRect& rect, COLORREF color);

    // --- paths: between BeginPath and EndPath, MoveTo, LineTo, Polyline, ArcTo, Arc, Polygon,
    // Rectangle and Ellipse add figures instead of drawing; then fill and/or stroke the path once,
    // by the polygon fill mode (ALTERNATE makes inner figures holes). ---
    void BeginPath();
    void EndPath();
    void CloseFigure();
    void AbortPath();
    void FillPath();
    void StrokePath();
    void StrokeAndFillPath();

    // --- text, in the selected font and text colour, placed by the text alignment; the background
    // of the text box in the background colour when the mode is OPAQUE ---
    void TextOut(int x, int y, const QString& text);
    // ETO_CLIPPED: nothing outside rect; ETO_OPAQUE: rect filled with the background colour first.
    void ExtTextOut(int x, int y, unsigned options, const CRect* rect, const QString& text);
    // Advance width and cell height of the text in the selected font on this device.
    CSize GetTextExtent(const QString& text);
    DcTextMetrics GetTextMetrics();

    // --- 3-D edges and controls in the classic palette ---
    // Each border one pixel wide, the light colour on the top and left, the dark one on the right
    // and bottom (which also take the corners they share). With BF_ADJUST the rectangle shrinks by
    // the borders drawn. False for an edge of no known border.
    bool DrawEdge(CRect& rect, unsigned edge, unsigned flags);
    // DFC_BUTTON with DFCS_BUTTONPUSH (DFCS_PUSHED for the pressed look): a button face.
    bool DrawFrameControl(CRect& rect, unsigned type, unsigned state);

    // --- pictures ---
    // The whole image stretched into dest, blending by its alpha channel.
    void DrawImage(const CRect& dest, const QImage& image);
    // Part src of the image stretched into dest.
    void DrawImage(const CRect& dest, const QImage& image, const CRect& src);
    // As DrawImage, with the pixels of colour key left out (the picture under them stays).
    void DrawImageKeyed(const CRect& dest, const QImage& image, COLORREF key);

    // --- single pixels (GetPixel reads image targets only; CLR_INVALID elsewhere and outside) ---
    COLORREF SetPixel(int x, int y, COLORREF color);
    COLORREF GetPixel(int x, int y) const;

    static QColor ToQColor(COLORREF color) { return QColor(GetRValue(color), GetGValue(color), GetBValue(color)); }
    static COLORREF FromQColor(const QColor& color) { return RGB(color.red(), color.green(), color.blue()); }

private:
    struct State {
        DcPen pen = DcPen::Black();
        DcBrush brush = DcBrush::White();
        LogFont font;
        COLORREF textColor = 0x000000;
        COLORREF bkColor = 0xFFFFFF;
        int bkMode = OPAQUE;
        unsigned textAlign = TA_LEFT | TA_TOP;
        int rop2 = R2_COPYPEN;
        int polyFillMode = ALTERNATE;
        CPoint position;
        bool clipped = false;
        QRegion clip;
    };

    QPainter* painter_ = nullptr;
    bool ownsPainter_ = false;
    std::unique_ptr<QImage> ownImage_;
    QImage* image_ = nullptr;   // the target when it is an image (for GetPixel)
    bool printing_ = false;
    bool raster_ = false;
    bool baseClipped_ = false;   // the clip the painter had when the context began
    QRegion baseClip_;
    QStringList* log_ = nullptr;
    State state_;
    std::vector<State> saved_;
    bool inPath_ = false;
    bool havePath_ = false;
    QPainterPath path_;   // in device pixels, vertices on pixel centres
    int64_t tracedPixels_ = 0;

    void Begin(QPaintDevice* device, bool printing);
    void Record(const QString& entry);
    bool Active() const;
    void ApplyClip();
    // Sets the composition for the mix mode; false when nothing is to be drawn (R2_NOP). The
    // colour is replaced for R2_BLACK and R2_WHITE.
    bool ApplyRop(QColor& color);
    void ResetRop();
    QBrush MakeBrush(const DcBrush& brush) const;
    // Fills a path given in painter coordinates (pixel edges on integers) with a brush.
    void FillQtPath(const QPainterPath& path, const DcBrush& brush);
    // Strokes a path given on pixel centres with the selected pen.
    void StrokeCentred(const QPainterPath& path);
    // One-pixel pens on straight segments: our own stepping, so every pixel is exact.
    void StrokeThinPolyline(const CPoint* points, int count, bool closed, bool skipLast);
    void PaintThin(const std::vector<std::vector<QPoint>>& traces);
    void FillExceptOutline(const QPainterPath& fill, const std::vector<std::vector<QPoint>>& traces);
    // The points already recorded by Polygon or PolyPolygon: filled and outlined, or added to the path.
    void FillPolygons(const CPoint* points, const int* counts, int polygonCount);
    // Fills and/or strokes the path ended by EndPath, then forgets it.
    void UsePath(bool fill, bool stroke);
    bool ThinPen() const;
    // What can be seen of the target, in the painter's coordinates.
    QRect VisibleBox() const;
    // The target without its clip and with a wide margin: where outlines are traced in full. Not the
    // clip, so that a repaint of part of the target draws the same pixels as a repaint of all of it.
    QRect TraceBox() const;
    void ShapeOutline(const QPainterPath& outline);
    void ArcShape(int kind, int l, int t, int r, int b, int x1, int y1, int x2, int y2);
    void AddArcToPath(QPainterPath& path, int kind, int l, int t, int r, int b, int x1, int y1, int x2, int y2,
                      CPoint* endPoint) const;
    QFont CurrentQFont();
    void DrawTextAt(int x, int y, const QString& text, const CRect* clip);
    void FillColor(const QRect& rect, COLORREF color);
    // The target image when pixels may be written into it as the painter would place them: no
    // transform, scale or opacity, a format of 32-bit pixels; null otherwise.
    QImage* PlainImage() const;
    void DrawBorder(CRect& rect, unsigned sides, COLORREF lightColor, COLORREF darkColor);
};
