#pragma once
#include "core/Adres.h"
#include "screens/AnimList.h"
#include "screens/Tav_ObrElem.h"
#include <cstdint>
#include <memory>

struct ElementDefaults;

// The rectangle, which is also a bar graph: filled with its fill colour inside an optional 3-D
// frame. A width point makes the filled part grow from the left edge, a height point from the
// bottom edge, each by the point's value in thousandths of the inner area (0 empty, 1000 full);
// the part the bar does not cover takes the background colour. Its animation list changes the
// fill colour, makes it blink and can hide it.
//
// In run time a bar that moved asks for a repaint of the strip its edge crossed only, and an
// unchanged one validates its rectangle and skips its next periodic drawing.
//
// Blinking is a phase of its own (hidden on ticks 5 to 9), apart from the visible flag, which only
// the conditions set: a blink that stops in its hidden half leaves nothing hidden behind.
class Tav_Bar : public Tav_ObrElem {
public:
    static constexpr int16_t kTypeCode = ELEM_PROSTOKAT;
    // A point's value that fills the bar.
    static constexpr int32_t kFull = 1000;
    // What a frame takes off each side of the inner area.
    static constexpr int kFrameInset = 2;

    enum FrameStyle : int32_t {
        RAMKA_BRAK = 0,
        RAMKA_PROSTA = 1,    // the bump edge
        RAMKA_WKLESLA = 2,   // sunken
        RAMKA_WYPUKLA = 3,   // raised
    };

    Tav_Bar();
    // An equal element: rectangles, every stored field and a copy of the animation list; the bar
    // over the whole rectangle, no last values, tick 0, visible and to be drawn.
    Tav_Bar(const Tav_Bar& other);
    Tav_Bar& operator=(const Tav_Bar&) = delete;
    ~Tav_Bar() override;

    Tav_Bar* NewInstance() override { return new Tav_Bar; }
    void CopyFrom(const Tav_Element& other) override;
    std::unique_ptr<Tav_Bar> Clone() const { return std::make_unique<Tav_Bar>(*this); }

    // A new rectangle of the insert command: the defaults' fill colour.
    void TakeDefaults(const ElementDefaults& defaults);

    // Frame, bar and the uncovered part; nothing with hint HINT_BEZ_RYSOWANIA, when hidden by its
    // conditions or in the hidden half of its blink, and nothing in the one periodic paint after a
    // refresh that found it unchanged. On a printer the corners go through the print mapping.
    void Draw(Dc* dc, int hint) override;
    // The bar from the points' values, the conditions applied, the blink phase from the cycle tick
    // and a repaint asked for what changed (in the editor: always, of the whole rectangle).
    void Update(CVitrel2View* view, int hint) override;

    void SetAnimations(const ElementList* list) override { animations_.Assign(list); }
    ElementList* GetAnimations() override { return animations_.Get(); }
    AnimList& Animations() { return animations_; }
    // A screen hit at the top-left corner when either point or a condition uses the address.
    void FindPoint(ElementList& hits, int32_t address, int screen) override;
    // The editor's pop-up menu (BarMenu).
    void ContextMenu(int x, int y) override;

    // The editor moves, resizes and places the element without a refresh before the next paint:
    // the bar follows the rectangle at the shares of the last refresh.
    void SetRect(const CRect& rect) override;
    void Offset(int dx, int dy) override;
    void CreateEnd(const CPoint& p) override;

    // Reads the record of the file version (0: the oldest layout) and puts the rectangle in order.
    // 1 when read; a short or damaged record throws FileError and leaves the element as it was.
    int Load(Archive& ar) override;
    // Writes the type code and the newest record; 0 when the archive failed.
    int Save(Archive& ar) override;

    // --- fields ---
    COLORREF GetFillColour() const { return fillColour_; }
    void SetFillColour(COLORREF colour) { fillColour_ = colour; }
    COLORREF GetBackColour() const { return backColour_; }
    void SetBackColour(COLORREF colour) { backColour_ = colour; }
    int GetBlink() const { return blink_; }
    void SetBlink(int blink) { blink_ = uint8_t(blink); }
    Adres GetWidthPoint() const { return widthPoint_; }
    void SetWidthPoint(Adres point) { widthPoint_ = point; }
    Adres GetHeightPoint() const { return heightPoint_; }
    void SetHeightPoint(Adres point) { heightPoint_ = point; }
    int32_t GetFrameStyle() const { return frameStyle_; }
    void SetFrameStyle(int32_t style) { frameStyle_ = style; }
    uint8_t GetReservedByte() const { return reservedByte_; }
    int32_t GetReservedWord() const { return reservedWord_; }
    // The part filled with the fill colour, as the last refresh left it.
    const CRect& GetBarRect() const { return barRect_; }
    int32_t GetLastWidthValue() const { return lastWidth_; }
    int32_t GetLastHeightValue() const { return lastHeight_; }
    // The hidden half of the blink.
    bool IsHidden() const { return hidden_; }
    int GetTick() const { return tick_; }

    // The inner area: the rectangle in order, less the frame.
    CRect InnerRect() const;

private:
    uint8_t reservedByte_ = 1;
    uint8_t blink_ = 0;
    Adres widthPoint_ = -1;
    Adres heightPoint_ = -1;
    AnimList animations_;
    COLORREF fillColour_ = 0;
    int32_t tick_ = 0;
    CRect barRect_;
    int32_t lastHeight_ = BRAK_WARTOSCI;
    int32_t lastWidth_ = BRAK_WARTOSCI;
    COLORREF backColour_ = 0xC0C0C0;
    int32_t reservedWord_ = -1;
    int32_t frameStyle_ = RAMKA_BRAK;
    bool hidden_ = false;

    bool HasPoint() const { return widthPoint_ >= 0 || heightPoint_ >= 0; }
    // The bar in the inner area by the last values (the whole of it before the first refresh).
    void PlaceBar();
    void Assign(const Tav_Bar& other);
};
