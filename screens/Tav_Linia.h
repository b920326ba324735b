#pragma once
#include "screens/AnimList.h"
#include "screens/Tav_ObrElem.h"
#include <cstdint>
#include <memory>

struct ElementDefaults;

// The line: a straight line between two end points, in a solid pen of a width and a colour. Its
// animation list changes the colour, makes it blink and can hide it; the line has no point of its
// own.
//
// The end points are the shape, in the order they were drawn (the record and GetShapeRect give
// them so; a line drawn leftwards keeps right < left). The track rectangle holds them as
// (x1, y1, x2, y2); the rectangle is what the refresh asks to repaint, the end points widened by
// the pen across a horizontal or vertical line.
class Tav_Linia : public Tav_ObrElem {
public:
    static constexpr int16_t kTypeCode = ELEM_LINIA;
    // Half the width of the band around the line that a click hits.
    static constexpr int kHitTolerance = 2;
    // Pen width of the oldest records' pen code 2 (any other code: 1).
    static constexpr int kOldThickPen = 3;

    Tav_Linia();
    // An equal line: end points, pen, colour, blink, rectangles and a copy of the animation list;
    // not hidden, tick 0.
    Tav_Linia(const Tav_Linia& other);
    Tav_Linia& operator=(const Tav_Linia&) = delete;
    ~Tav_Linia() override;

    Tav_Linia* NewInstance() override { return new Tav_Linia; }
    void CopyFrom(const Tav_Element& other) override;
    std::unique_ptr<Tav_Linia> Clone() const { return std::make_unique<Tav_Linia>(*this); }

    // A new line of the insert command: the defaults' pen width and line colour.
    void TakeDefaults(const ElementDefaults& defaults);

    // Nothing with hint HINT_BEZ_RYSOWANIA, when hidden by its conditions or in the hidden half of
    // its blink; otherwise the line in its pen (on a printer: the width times the print scale and
    // both ends through the print mapping).
    void Draw(Dc* dc, int hint) override;
    // The refresh of every view update: the conditions applied, the blink phase taken from the
    // cycle tick, and a repaint asked for only on a change in run time (always in the editor).
    void Update(CVitrel2View* view, int hint) override;

    void SetAnimations(const ElementList* list) override { animations_.Assign(list); }
    ElementList* GetAnimations() override { return animations_.Get(); }
    AnimList& Animations() { return animations_; }
    // A screen hit at the first end point when a condition tests the address.
    void FindPoint(ElementList& hits, int32_t address, int screen) override;
    // The editor's pop-up menu (LiniaMenu).
    void ContextMenu(int x, int y) override;

    // --- geometry: the end points are the shape ---
    // Both end points move.
    void Offset(int dx, int dy) override;
    // Not when locked; else both end points in the band (right and bottom outside).
    bool IsInside(const CRect& band) const override;
    // Not when locked; else within kHitTolerance of the line (see the .cpp).
    bool HitTest(const CPoint& p) const override;
    // The end points become (left, top) and (right, bottom), in that order, nothing normalised.
    void SetRect(const CRect& rect) override;
    // HANDLE_LINE_START within 2 pixels of the first end point (it wins when both are), else
    // HANDLE_LINE_END near the second, else HANDLE_INSIDE.
    int GetResizeHandle(const CPoint& p) const override;
    int GetShapeKind() const override { return kShapeLine; }
    CRect GetShapeRect() const override { return EndPoints(); }

    // --- placing: the track rectangle is the rubber line from the press point to the pointer ---
    // The end points become the rubber line's: the press point, then the last tracked point.
    void CreateEnd(const CPoint& p) override;
    // The rubber line: dotted, one pixel, white mixed by exclusive or.
    void DrawTracking(Dc& dc) const override;

    // Reads the record of the file version (0: the oldest layout). 1 when read; a short or damaged
    // record throws FileError and leaves the line as it was.
    int Load(Archive& ar) override;
    // Writes the type code and the newest record; 0 when the archive failed.
    int Save(Archive& ar) override;

    // --- fields ---
    CPoint GetStart() const { return {x1_, y1_}; }
    CPoint GetEnd() const { return {x2_, y2_}; }
    void SetEnds(const CPoint& start, const CPoint& end);
    int32_t GetPenWidth() const { return penWidth_; }
    void SetPenWidth(int32_t width) { penWidth_ = width; }
    COLORREF GetColour() const { return colour_; }
    void SetColour(COLORREF colour) { colour_ = colour; }
    int GetBlink() const { return blink_; }
    void SetBlink(int blink) { blink_ = uint8_t(blink); }
    // The hidden half of the blink (ticks 5 to 9 of a blinking line in run time).
    bool IsHidden() const { return hidden_; }
    int GetTick() const { return tick_; }

    // What a refresh repaints: the rectangle taken in order and widened by the pen on every side.
    CRect RepaintRect() const;

private:
    int32_t x1_ = 0;
    int32_t y1_ = 0;
    int32_t x2_ = 0;
    int32_t y2_ = 0;
    int32_t penWidth_ = 1;
    uint8_t blink_ = 0;
    AnimList animations_;
    bool hidden_ = false;
    int32_t tick_ = 0;
    COLORREF colour_ = 0;

    CRect EndPoints() const { return CRect(x1_, y1_, x2_, y2_); }
    // Track rectangle := the end points.
    void SyncEnds();
    void Assign(const Tav_Linia& other);
};
