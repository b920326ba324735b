#pragma once
#include "core/Tav_Element.h"
#include "platform/DcTypes.h"
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

class Archive;
class CVitrel2View;
class Dc;
class ElementList;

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

// What a run-time click is (OnClick), and what an action area waits for.
enum WyzwalaczAkcji : int32_t {
    KLIK_DOWOLNY = -1,     // any (the owners' own runs)
    KLIK_ZWOLNIENIE = 0,   // left button released
    KLIK_PODWOJNY = 1,     // double click
};

// Base of every screen element: a screen is an ElementList of these, in drawing order. The view,
// the screens section and the document reach elements only through this interface; each base
// body below is what an element that does not override the operation does.
//
// Geometry: the rectangle is where the element is; the track rectangle is what hit tests, the
// rubber band and the placing outline use, normally the same (SyncTrackRect). Both may be reversed
// (right < left) while an element is dragged out leftwards; elements put them in order when they
// draw, and a reversed track rectangle hits nothing until then.
//
// Ownership: an element lives in exactly one list (a screen, the clipboard, an undo snapshot, a
// print page) or in one std::unique_ptr. Clone gives a new one the caller owns; a copy carries no
// element id and is in no list: ids are handed out as an element enters the current screen.
//
// Run time: anything that walks the elements of a screen and calls into them goes through the
// list's cursor (ElementWalk.h), because a call may delete the element or replace the screen.
class Tav_ObrElem : public Tav_Element {
public:
    // Shape kinds: how a selection outline is drawn and resized.
    static constexpr int kShapeRect = 2;
    static constexpr int kShapeLine = 3;

    ~Tav_ObrElem() override = default;
    Tav_ObrElem& operator=(const Tav_ObrElem&) = delete;

    // The element id handed out by the screens section (0: none). Elements that own a run-time
    // control (or carry an id for one) take theirs through SetId, which the base ignores.
    int GetId() override { return elementId_; }
    // Every element class makes its own kind.
    Tav_ObrElem* NewInstance() override = 0;
    // The base fields of another element: rectangles, lock, enabled and visible flags, file
    // version. Not the element id.
    void CopyFrom(const Tav_Element& other) override;
    std::unique_ptr<Tav_ObrElem> Clone() const;

    int32_t GetType() const { return typeCode_; }

    // --- run time ---
    // Refreshes the element from the point values and invalidates in the view what changed (the
    // hint is the view update's HintObr). The view may be null (a print page refreshed for
    // printing): the element then only refreshes itself. Base: nothing.
    virtual void Update(CVitrel2View* view, int hint);
    // A click at (x, y) with the trigger (WyzwalaczAkcji); non-zero stops the document's click
    // dispatch (an action list that was stopped). Base: 0.
    virtual int OnClick(int x, int y, int trigger);
    // A single click that no element's OnClick took, offered to every element. Base: nothing.
    virtual void OnMouseUp(int keyFlags, int x, int y);
    // A double click that no element took, offered to every element when the operator may
    // configure the run time. Base: nothing.
    virtual void OnDblClick(int x, int y);
    // Clickable at (x, y) now: the hand cursor and the status-bar hint. Base: false.
    virtual bool IsHot(int x, int y) const;
    // The status-bar text (empty by default); non-zero asks for the hand cursor. Base: 1.
    virtual int GetHint(QString& text) const;
    // A button notification of a child control; non-zero when the element owns the id. Base: 0.
    virtual int OnControlCommand(int controlId);
    // Appends a screen hit (TagFind) to the list when the element uses the point. Base: nothing.
    virtual void FindPoint(ElementList& hits, int32_t address, int screen);
    // Offers each script reference of the element (a script action's script position, -1 none)
    // to the visitor, which may change it. Base: none.
    virtual void VisitScriptRefs(const std::function<void(int32_t& script)>& visit);
    // The editor's pop-up menu of the element, at (x, y) in the view. The caller marks the project
    // and the screen modified and refreshes the views afterwards. Base: nothing.
    virtual void ContextMenu(int x, int y);
    // Whether the shown element overlaps the rectangle: false unless enabled and visible;
    // otherwise puts its own rectangle in order (in place) and tells whether it overlaps the given
    // one (taken in order too; touching edges do not overlap).
    virtual bool IntersectsRect(const CRect& rect);

    // --- animation lists (ElementList of Tav_Anim conditions) ---
    // The main and the second (background) list of the elements that have them (an AnimList
    // each). Set replaces the element's list by a deep copy of the given one (the view's animation
    // paste); Get gives the element's own list, null when it has none. Base: nothing, null. The
    // refresh applies a list with EvalAnimations (AnimList.h).
    virtual void SetAnimations(const ElementList* list);
    virtual void SetAnimations2(const ElementList* list);
    virtual ElementList* GetAnimations();
    virtual ElementList* GetAnimations2();

    // --- the run-time control of an element that owns one (an edit field) ---
    // Its text changed.
    virtual void OnEditChange();
    virtual void SetFocus();
    // The element owns a control that can take the keyboard focus now. Base: 0.
    virtual int CanTakeFocus() const;
    // Place in the Tab order. Base: -1 (none).
    virtual int GetTabOrder() const;
    // The run-time Edit commands on the focused control (Clear: its selected text).
    virtual void Paste();
    virtual void Cut();
    virtual void Copy();
    virtual void Undo();
    virtual void Clear();
    // A key (virtual-key code: 37 to 40 the arrows, 46 Delete).
    virtual void OnKey(int virtualKey);
    // 1 the control gained the focus, 0 it lost it.
    virtual void OnFocus(int gained);
    virtual int HasFocus() const;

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
    // Handle under p on the rectangle (RectGeometry::HandleAt).
    virtual int GetResizeHandle(const CPoint& p) const;
    virtual int GetShapeKind() const { return kShapeRect; }
    // What the selection outline follows: the track rectangle, or a line's end points.
    virtual CRect GetShapeRect() const { return trackRect_; }

    // --- placing with the mouse (the insert tool) ---
    // Rectangle := (p, p); placing from now on.
    virtual void CreateBegin(const CPoint& p);
    // While placing: the track rectangle's bottom-right corner follows p.
    virtual void CreateTrack(const CPoint& p);
    // Rectangle := track rectangle as dragged (possibly reversed); placing ends. The insert tool
    // then makes the element part of the screen.
    virtual void CreateEnd(const CPoint& p);
    // After CreateEnd: false when the element refused its place (a picture that could not be had,
    // say); the insert tool then drops it instead of adding it to the screen.
    virtual bool KeepPlaced() const { return true; }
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
    // Shown: the value display and the library symbol take it from their second list.
    int32_t IsEnabled() const { return enabled_; }
    void SetEnabled(int32_t enabled) { enabled_ = enabled; }
    // Drawn: animation conditions may clear it.
    int32_t IsVisible() const { return visible_; }
    void SetVisible(int32_t visible) { visible_ = visible; }
    // The base's reserved word: always 0.
    int32_t GetReserved() const { return reserved_; }

    // --- records ---
    // The screen file's version, told by the reader before Load.
    void SetFileVersion(int32_t version) { fileVersion_ = version; }
    int32_t GetFileVersion() const { return fileVersion_; }
    // Reads the element's record (after its type code); 1 when read.
    virtual int Load(Archive& ar);
    // Writes the record, beginning with the int16 type code; 1 when written.
    virtual int Save(Archive& ar);

protected:
    // One reference-search hit of this element at (x, y) of the screen.
    void AddScreenHit(ElementList& hits, int32_t address, int screen, int x, int y) const;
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
    int32_t reserved_ = 0;
    int32_t elementId_ = 0;
    bool needsRedraw_ = true;
    bool placing_ = false;

    void CopyBase(const Tav_ObrElem& other);
};
