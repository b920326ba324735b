#pragma once
#include "platform/DcTypes.h"
#include "platform/LogFont.h"
#include "screens/AnimList.h"
#include "screens/Tav_ObrElem.h"
#include <QString>
#include <cstdint>
#include <memory>

class QWidget;
struct ElementDefaults;

// The text: one line placed at an anchor point, in its own font, colour and alignment. In run time
// the value of its point (in the point's display format) or the text of a true animation condition
// takes the place of the typed text; its conditions also change the colour, make it blink and can
// hide it.
//
// A text has no size of its own: it is placed with one click and its boxes follow the measured
// text. The track rectangle (hit tests, selection) is the box of the text as last drawn. The
// rectangle (repaint requests) has that height and keeps the widest extent the text has had, so
// that a shorter text repaints the place of a longer one; a new typed text narrows it again. A text
// is moved, never resized.
//
// The typed text and what run time shows are kept apart: the record always carries what the
// engineer typed, and the editor shows it.
class Tav_Tekst : public Tav_ObrElem {
public:
    static constexpr int16_t kTypeCode = ELEM_TEKST;
    // Text alignments (Dc::TA_*), as the record stores them.
    static constexpr int32_t kLeft = 0;
    static constexpr int32_t kCentre = 6;
    static constexpr int32_t kRight = 2;
    // The longest typed text the prompt takes.
    static constexpr int kMaxTyped = 128;

    Tav_Tekst();
    // An equal text: anchor, blink, point, alignment, both texts, colour, font, rectangles and a
    // copy of the conditions; tick 0, not hidden, no pending new text.
    Tav_Tekst(const Tav_Tekst& other);
    Tav_Tekst& operator=(const Tav_Tekst&) = delete;
    ~Tav_Tekst() override;

    Tav_Tekst* NewInstance() override { return new Tav_Tekst; }
    void CopyFrom(const Tav_Element& other) override;
    std::unique_ptr<Tav_Tekst> Clone() const { return std::make_unique<Tav_Tekst>(*this); }
    // What the factory makes for a type code 3.
    static Tav_ObrElem* Make() { return new Tav_Tekst; }

    // "&Tekst": a new text with the defaults' text colour and font and the typed text of the
    // prompt; null when the prompt was cancelled. The caller hands it to the view's insert tool.
    static std::unique_ptr<Tav_Tekst> New(const ElementDefaults& defaults, QWidget* parent = nullptr);
    // The prompt "Wprowadź tekst" (at most kMaxTyped characters) preset with the typed text. OK:
    // the new text is typed and shown, and the next drawing fits the rectangle to it; true.
    bool EditText(QWidget* parent = nullptr);

    // --- run time ---
    // Nothing while hidden by a condition or by the blink, or with HINT_BEZ_RYSOWANIA; otherwise
    // the text at the anchor (on a printer: the font's height times the print scale, the anchor
    // through the print mapping). On the screen the boxes are measured anew.
    void Draw(Dc* dc, int hint) override;
    // The conditions applied, the run-time text taken and the repaint asked for as the text's
    // rules say (see the .cpp).
    void Update(CVitrel2View* view, int hint) override;

    void SetAnimations(const ElementList* list) override;
    ElementList* GetAnimations() override { return animations_.Get(); }
    AnimList& Animations() { return animations_; }
    // A screen hit at the anchor when the point or a condition's point is the address.
    void FindPoint(ElementList& hits, int32_t address, int screen) override;
    // The editor's pop-up menu (TekstMenu).
    void ContextMenu(int x, int y) override;

    // --- geometry ---
    // Track rectangle := the box of the text measured on the screen; the rectangle stays.
    void SyncTrackRect() override;
    // The anchor and the track rectangle move; the rectangle becomes the track rectangle.
    void Offset(int dx, int dy) override;
    // Always inside: no handles.
    int GetResizeHandle(const CPoint& p) const override;
    // One click places the text: its anchor is the point.
    void CreateBegin(const CPoint& p) override;
    void CreateTrack(const CPoint& p) override;
    // No outline while placing.
    void DrawTracking(Dc& dc) const override;

    // Reads the record of the file version (0: the oldest layout). 1 when read. A short or damaged
    // record leaves the text as it was: in a screen file the FileError goes on to the screen
    // reader; read on its own, the result is 0.
    int Load(Archive& ar) override;
    // Writes the type code and the newest record with the typed text; 0 when the archive failed.
    int Save(Archive& ar) override;

    // --- fields ---
    CPoint GetAnchor() const { return {anchorX_, anchorY_}; }
    void SetAnchor(const CPoint& p);
    // What the engineer typed (the record's text).
    const QString& GetTypedText() const { return typed_; }
    // A new typed text, shown at once; the rectangle fits it at the next drawing.
    void SetTypedText(const QString& text);
    // What is shown now.
    const QString& GetText() const { return text_; }
    Adres GetPoint() const { return point_; }
    void SetPoint(Adres point) { point_ = point; }
    int32_t GetAlignment() const { return alignment_; }
    void SetAlignment(int32_t alignment) { alignment_ = alignment; }
    COLORREF GetColour() const { return colour_; }
    void SetColour(COLORREF colour) { colour_ = colour; }
    int GetBlink() const { return blink_; }
    void SetBlink(int blink) { blink_ = uint8_t(blink); }
    const LogFont& GetFont() const { return font_; }
    void SetFont(const LogFont& font) { font_ = font; }
    bool IsHidden() const { return hidden_; }
    int GetTick() const { return tick_; }

    // The box of a text drawn at the anchor: width and height of the text in the element's font,
    // placed by the alignment around the anchor.
    CRect BoxOf(int width, int height) const;
    // The box of the text as the screen would draw it now.
    CRect MeasureBox(const QString& text) const;

private:
    int32_t anchorX_ = -1;
    int32_t anchorY_ = -1;
    uint8_t blink_ = 0;
    Adres point_ = -1;
    AnimList animations_;
    bool textEdited_ = false;
    bool hidden_ = false;
    int32_t tick_ = 0;
    int32_t alignment_ = kLeft;
    QString typed_;
    QString text_;
    COLORREF colour_ = 0;
    LogFont font_;

    void Assign(const Tav_Tekst& other);
    // The rectangle after a drawing measured the box (the widest extent kept).
    void TakeBox(const CRect& box);
    QString RunTimeText(const std::optional<QString>& animationText) const;
};
