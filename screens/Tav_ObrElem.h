#pragma once
#include "core/Tav_Element.h"
#include "platform/DcTypes.h"
#include <cstdint>
#include <memory>

class Archive;
class Dc;

// Kinds of screen element, as the screen files store them.
enum TypElem : int32_t {
    ELEM_BRAK = 0,   // not stored (the editor's own objects)
    ELEM_LINIA = 1,
    ELEM_TEKST = 3,
    ELEM_PROSTOKAT = 5,
    ELEM_AKCJA = 6,
    ELEM_BITMAPA = 7,
    ELEM_TREND = 8,
    ELEM_WYSWIETLACZ = 9,
    ELEM_LIBOBJ = 10,
    ELEM_EDIT = 11,
};

// Base of every screen element: a screen is an ElementList of these, in drawing order.
//
// This is the part the editor stands on: geometry, the selection lock, hit and handle tests,
// placing with the mouse, the outline drawn while placing, the record hooks and Clone. The
// run-time side (value refresh, animation lists, clicks, child controls, context menus) is added
// with the elements that need it.
//
// Geometry: the rectangle is where the element is; the track rectangle is what hit tests, the
// rubber band and the placing outline use, normally the same (SyncTrackRect). Both may be reversed
// (right < left) while an element is dragged out leftwards; elements put them in order when they
// draw.
//
// Ownership: an element lives in exactly one list (a screen, the clipboard, a print page) or in
// one std::unique_ptr. Clone gives a new one the caller owns; a copy carries no element id and
// is in no list.
class Tav_ObrElem : public Tav_Element {
public:
    // Shape kinds: how a selection outline is drawn and resized.
    static constexpr int kShapeRect = 2;
    static constexpr int kShapeLine = 3;

    ~Tav_ObrElem() override = default;
    Tav_ObrElem& operator=(const Tav_ObrElem&) = delete;

    // The element id handed out by the screens section (0: none).
    int GetId() override { return elementId_; }
    // Every element class makes its own kind.
    Tav_ObrElem* NewInstance() override = 0;
    // The base fields of another element: rectangles, lock, enabled and visible flags, file
    // version. Not the element id (ids are handed out as an element enters the current screen).
    void CopyFrom(const Tav_Element& other) override;
    std::unique_ptr<Tav_ObrElem> Clone() const;

    int32_t GetType() const { return typeCode_; }

    // --- geometry ---
    const CRect& GetRect() const { return rect_; }
    // Rectangle and track rectangle.
    virtual void SetRect(const CRect& rect);
    const CRect& GetTrackRect() const { return trackRect_; }
    void SetTrackRect(const CRect& rect) { trackRect_ = rect; }
    virtual void SyncTrackRect() { trackRect_ = rect_; }
    // Moves the rectangle; the track rectangle follows it.
    virtual void Offset(int dx, int dy);
    // Not when locked; else p lies in the track rectangle (right and bottom outside).
    virtual bool HitTest(const CPoint& p) const;
    // The rubber-band test: not when locked; else both corners of the track rectangle in band.
    virtual bool IsInside(const CRect& band) const;
    // Handle under p on the rectangle (RectGeometry::Handle).
    virtual int GetResizeHandle(const CPoint& p) const;
    virtual int GetShapeKind() const { return kShapeRect; }
    // What the selection outline follows: the track rectangle, or a line's end points.
    virtual CRect GetShapeRect() const { return trackRect_; }

    // --- placing with the mouse (the insert tool) ---
    // Rectangle := (p, p); placing from now on.
    virtual void CreateBegin(const CPoint& p);
    // While placing: the track rectangle's bottom-right corner follows p.
    virtual void CreateTrack(const CPoint& p);
    // Rectangle := track rectangle as dragged (possibly reversed); placing ends.
    virtual void CreateEnd(const CPoint& p);
    bool IsPlacing() const { return placing_; }
    // The outline shown over the screen while placing: a dotted inverted frame of the track
    // rectangle. Drawn on the view's overlay, never on the screen's picture.
    virtual void DrawTracking(Dc& dc) const;

    // --- selection lock ("Wyłącz wybór") ---
    void EnableSelect() { selectLock_ = 0; }
    void DisableSelect() { selectLock_ = 1; }
    int32_t IsSelectDisabled() const { return selectLock_; }

    // --- drawing state ---
    bool NeedsRedraw() const { return needsRedraw_; }
    void SetNeedsRedraw(bool redraw) { needsRedraw_ = redraw; }
    int32_t IsEnabled() const { return enabled_; }
    void SetEnabled(int32_t enabled) { enabled_ = enabled; }
    int32_t IsVisible() const { return visible_; }
    void SetVisible(int32_t visible) { visible_ = visible; }

    // --- records ---
    // The screen file's version, told by the reader before Load.
    void SetFileVersion(int32_t version) { fileVersion_ = version; }
    int32_t GetFileVersion() const { return fileVersion_; }
    // Reads the element's record (after its type code); 1 when read.
    virtual int Load(Archive& ar);
    // Writes the record, beginning with the int16 type code; 1 when written.
    virtual int Save(Archive& ar);

protected:
    explicit Tav_ObrElem(int32_t typeCode) : typeCode_(typeCode) {}
    // A copy of the base fields, in no list and without an element id.
    Tav_ObrElem(const Tav_ObrElem& other);
    void SetElementId(int32_t id) { elementId_ = id; }
    // The rectangle alone, as a record read gives it (the track rectangle follows on drawing).
    void SetRectOnly(const CRect& rect) { rect_ = rect; }

private:
    CRect rect_;
    CRect trackRect_;
    int32_t typeCode_ = ELEM_BRAK;
    int32_t fileVersion_ = 0;
    int32_t selectLock_ = 0;
    int32_t enabled_ = 1;
    int32_t visible_ = 1;
    int32_t elementId_ = 0;
    bool needsRedraw_ = true;
    bool placing_ = false;

    void CopyBase(const Tav_ObrElem& other);
};
