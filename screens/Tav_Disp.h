#pragma once
#include "platform/DcTypes.h"
#include "platform/LogFont.h"
#include "screens/AnimList.h"
#include "screens/Tav_ObrElem.h"
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

class QWidget;

// The value display: a box with a frame, a background and one text. The text is, in this order,
// the non-empty text of the first true condition of the text list, else the value of the point in
// its display format (a text point's text, the operator's name), else the text the engineer typed.
// The background list changes the background colour, blinks the background and can hide the box;
// the text list changes the text colour and the text, blinks the text and can hide the box.
//
// The base's visible flag follows the background list's draw flag and its enabled flag the text
// list's; the box is drawn only while both are 1.
//
// In run time a refresh asks for a repaint of the box only when its text, a colour, a visibility
// flag or a blink phase changed; otherwise the box is left out of the next periodic paint. The
// edit field draws its printed and editor look through a display that is in no screen.
//
// The typed text and what run time shows are kept apart: the record always carries what the
// engineer typed. The display does no text-list lookup.
class Tav_Disp : public Tav_ObrElem {
public:
    static constexpr int16_t kTypeCode = ELEM_WYSWIETLACZ;
    // Frame styles.
    static constexpr int32_t kNoFrame = 0;
    static constexpr int32_t kPlainFrame = 1;    // the bump edge
    static constexpr int32_t kSunkenFrame = 2;
    static constexpr int32_t kRaisedFrame = 3;
    // Text alignments (Dc::TA_*), as the record stores them.
    static constexpr int32_t kLeft = 0;
    static constexpr int32_t kCentre = 6;
    static constexpr int32_t kRight = 2;
    // What a text point whose slot is not in use shows.
    static constexpr const char* kNoText = "???";

    Tav_Disp();
    // An equal display: rectangles, every stored field, both texts, the font and a copy of each
    // list; both visibility flags and both shown flags 1.
    Tav_Disp(const Tav_Disp& other);
    Tav_Disp& operator=(const Tav_Disp&) = delete;
    ~Tav_Disp() override;

    Tav_Disp* NewInstance() override { return new Tav_Disp; }
    void CopyFrom(const Tav_Element& other) override;
    std::unique_ptr<Tav_Disp> Clone() const { return std::make_unique<Tav_Disp>(*this); }
    // What the factory makes for a type code 9.
    static Tav_ObrElem* Make() { return new Tav_Disp; }

    // --- run time ---
    // The frame, the background and the text in the box (see the .cpp). Works on a display that
    // is in no screen.
    void Draw(Dc* dc, int hint) override;
    void Update(CVitrel2View* view, int hint) override;

    // Text list (main) and background list (second).
    void SetAnimations(const ElementList* list) override { textAnimations_.Assign(list); }
    void SetAnimations2(const ElementList* list) override { backgroundAnimations_.Assign(list); }
    ElementList* GetAnimations() override { return textAnimations_.Get(); }
    ElementList* GetAnimations2() override { return backgroundAnimations_.Get(); }
    AnimList& TextAnimations() { return textAnimations_; }
    AnimList& BackgroundAnimations() { return backgroundAnimations_; }
    // One screen hit at the top left corner when the point or a condition's point of either list
    // is the address.
    void FindPoint(ElementList& hits, int32_t address, int screen) override;
    // The editor's pop-up menu (DispMenu).
    void ContextMenu(int x, int y) override;

    // Reads the record of the file version (below 3: no alignment, centred). 1 when read. A short
    // or damaged record leaves the display as it was: in a screen file the FileError goes on to
    // the screen reader; read on its own, "błąd odczytu: wyświetlacz" and 0.
    int Load(Archive& ar) override;
    // Writes the type code and the newest record with the typed text; 0 when the archive failed.
    int Save(Archive& ar) override;

    // --- fields ---
    const QString& GetTypedText() const { return typed_; }
    // A new typed text, shown at once.
    void SetTypedText(const QString& text);
    // What is shown now.
    const QString& GetText() const { return text_; }
    Adres GetPoint() const { return point_; }
    void SetPoint(Adres point) { point_ = point; }
    int32_t GetFrame() const { return frame_; }
    void SetFrame(int32_t frame) { frame_ = frame; }
    int32_t GetAlignment() const { return alignment_; }
    void SetAlignment(int32_t alignment) { alignment_ = alignment; }
    COLORREF GetBackColour() const { return backColour_; }
    void SetBackColour(COLORREF colour) { backColour_ = colour; }
    COLORREF GetTextColour() const { return textColour_; }
    void SetTextColour(COLORREF colour) { textColour_ = colour; }
    int GetBackBlink() const { return backBlink_; }
    void SetBackBlink(int blink) { backBlink_ = uint8_t(blink); }
    int GetTextBlink() const { return textBlink_; }
    void SetTextBlink(int blink) { textBlink_ = uint8_t(blink); }
    const LogFont& GetFont() const { return font_; }
    void SetFont(const LogFont& font) { font_ = font; }
    uint8_t GetReservedByte() const { return reservedByte_; }
    int32_t GetReservedWord() const { return reservedWord_; }
    // Blink phases: 0 while the blink hides that part.
    bool IsTextShown() const { return textShown_; }
    bool IsBackShown() const { return backShown_; }
    int GetTick() const { return tick_; }

private:
    bool textShown_ = true;
    bool backShown_ = true;
    int32_t alignment_ = kCentre;
    int32_t tick_ = 0;
    AnimList backgroundAnimations_;
    AnimList textAnimations_;
    uint8_t reservedByte_ = 1;
    uint8_t backBlink_ = 0;
    uint8_t textBlink_ = 0;
    int32_t reservedWord_ = -1;
    int32_t frame_ = kNoFrame;
    COLORREF backColour_ = 0x808080;
    QString typed_;
    QString text_;
    COLORREF textColour_ = 0xC0C0C0;
    LogFont font_;
    Adres point_ = -1;
    // The text of the value last formatted: the refresh ten times a second formats only a value
    // or a format that changed.
    struct Formatted {
        Adres point = -1;
        int32_t value = 0;
        int format = -1;
        QString text;
    };
    mutable Formatted formatted_;

    void Assign(const Tav_Disp& other);
    QString RunTimeText(const std::optional<QString>& animationText) const;
    void DrawText(Dc& dc, const CRect& rect);
};
