#pragma once
#include "core/Adres.h"
#include "core/TagFunArg.h"
#include "platform/DcTypes.h"
#include "platform/LogFont.h"
#include "screens/AnimList.h"
#include "screens/Tav_ObrElem.h"
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class CV2grafLib;
class ProjectValues;
class QWidget;
class Tav_Akcja;

// The library symbol: one ready-made symbol of the symbol library (V2graf) on a screen. The
// element does not draw by itself: it owns a facade (CV2grafLib), tells it the object type and the
// rectangle, pushes its parameters (colours, caption, fonts, options, extra colours, texts) and,
// before every drawing, the current values of its tag inputs, and lets the facade draw.
//
// What it keeps for the symbol: the object type, caption, fore and back colour, blink, two fonts
// with their colours, as many options, extra colours, text inputs and tag inputs as the symbol
// declares (tags and texts are value references, so a tag bound to a point animates the symbol),
// four points that move and resize it in run time, two animation lists (the main one gives the
// fore colour, the blink and the base's visible flag; the second one the back colour and the
// base's enabled flag) and an action area whose actions run when the operator clicks it.
//
// Rectangles: the element's rectangle is where the engineer put it (in the editor snapped to what
// the symbol really occupies); the drawn rectangle is where the symbol is drawn, in run time that
// rectangle moved and resized by the points. Only the drawn rectangle changes in run time.
//
// The facade is made on demand (first drawing or refresh, or CreateLibObject); a copy has none
// until then. The object type reaches the facade only when it is made.
class Tav_LibObj : public Tav_ObrElem {
public:
    static constexpr int16_t kTypeCode = ELEM_LIBOBJ;
    static constexpr int32_t kRecordVersion = 102;
    static constexpr COLORREF kDefaultBack = 0xC0C0C0;
    // A point's value that is the whole width or height.
    static constexpr int32_t kFull = 1000;
    // The action area's type code before its record.
    static constexpr int16_t kActionCode = 6;

    Tav_LibObj();
    // The copy rule: rectangles (the drawn one equal to the rectangle), colours, blink flags,
    // object type, points and coefficients, caption, fonts, copies of the four arrays, of both
    // lists and of the action; no facade, no element id, tick 0, not hidden, no last values.
    Tav_LibObj(const Tav_LibObj& other);
    Tav_LibObj& operator=(const Tav_LibObj&) = delete;
    ~Tav_LibObj() override;

    Tav_LibObj* NewInstance() override { return new Tav_LibObj; }
    // Another symbol's settings by the copy rule; other kinds are ignored.
    void CopyFrom(const Tav_Element& other) override;
    std::unique_ptr<Tav_LibObj> Clone() const { return std::make_unique<Tav_LibObj>(*this); }
    void SetId(int id) override { SetElementId(id); }

    // --- drawing and run time ---
    // The symbol in the drawn rectangle, its tag values and texts pushed first; nothing while
    // disabled, invisible or hidden by the blink, or with hint HINT_BEZ_RYSOWANIA.
    void Draw(Dc* dc, int hint) override;
    // Editor: the rectangle snapped to the symbol and repainted. Run time: the conditions applied,
    // the blink, the moving points, and a repaint of the drawn rectangle only when something it
    // shows changed.
    void Update(CVitrel2View* view, int hint) override;
    // Run time: moves and resizes the drawn rectangle by the points; true when it changed (both
    // places are then repainted). A point without a value (BRAK_WARTOSCI) changes nothing: the
    // symbol keeps its last place, and a point that never had a value neither shifts nor shrinks.
    bool MoveByPoints(CVitrel2View* view);
    // The drawn rectangle (normalised in place) overlaps the given one; false when disabled or
    // invisible.
    bool IntersectsRect(const CRect& rect) override;

    // --- animation lists ---
    // The second list takes a copy of a list with conditions; a missing or empty one changes nothing.
    void SetAnimations2(const ElementList* list) override;
    // The main list is emptied, then takes a copy of each condition of the given list.
    void SetAnimations(const ElementList* list) override;
    ElementList* GetAnimations2() override { return backAnimations_.Get(); }
    ElementList* GetAnimations() override { return mainAnimations_.Get(); }
    AnimList& Animations() { return mainAnimations_; }
    AnimList& Animations2() { return backAnimations_; }

    // A screen hit (element code 10) at the rectangle's top-left corner when the address is one
    // of the four points, a tag or text input's point, a condition's point of either list, or
    // used by the action.
    void FindPoint(ElementList& hits, int32_t address, int screen) override;
    // The script actions of the symbol's action.
    void VisitScriptRefs(const std::function<void(int32_t& script)>& visit) override;

    // --- geometry: the drawn rectangle follows the rectangle ---
    void Offset(int dx, int dy) override;
    void SetRect(const CRect& rect) override;
    void CreateEnd(const CPoint& p) override;
    const CRect& GetDrawnRect() const { return drawn_; }

    // --- clicks ---
    // With an action: its hint, and 1. Without one: 0.
    int GetHint(QString& text) const override;
    // With an action, inside the drawn rectangle, and the action's condition holding.
    bool IsHot(int x, int y) const override;
    // With an action and (x, y) inside the drawn rectangle: the action's run; else 0.
    int OnClick(int x, int y, int trigger) override;

    // The editor's pop-up menu (LibObjMenu).
    void ContextMenu(int x, int y) override;

    // --- records ---
    // Reads the record (versions 100 to 102) after its type code. Every count is checked against
    // what the file still holds and a bound of 4096; the arrays keep as many entries as the record
    // has, more or fewer than the symbol uses, and Save writes them back so. 1 when read; a short or damaged
    // record leaves the element as it was: in a screen file the FileError goes on to the screen
    // reader, read on its own "błąd odczytu: obiekt biblioteczny" and 0.
    int Load(Archive& ar) override;
    // Writes type code 10 and the record of version 102 (an element without an action takes an
    // empty one first); 0 when the archive failed.
    int Save(Archive& ar) override;

    // --- the symbol ---
    // Stored; the facade takes it when it is made.
    void SetObjectType(int type) { objectType_ = type; }
    int GetObjectType() const { return objectType_; }
    // Makes the facade (only when there is none) with the element id, the object type and the
    // rectangle. With init the arrays are sized to the symbol (tags and texts default references,
    // extra colour i preset to i * 256, options 0). Then the parameters and fonts are pushed.
    // 1 when the element has a facade afterwards.
    int CreateLibObject(int id, int init);
    // Colours, caption, texts, options and extra colours into the facade, as many as the symbol
    // uses: an entry the arrays lack goes in as a new symbol's (texts and tags default references,
    // options 0, extra colours their index * 256), the arrays themselves stay as they are.
    void PushParams(ProjectValues* document);
    void PushFonts();
    // Each tag input's current value, the caption when given and not empty, each text input's
    // text, as many as the symbol uses (defaults as in PushParams).
    void PushTagsAndTexts(ProjectValues* document, const QString* caption);
    // Drawn rectangle := rectangle.
    void RecalcDrawnRect() { drawn_ = GetRect(); }
    // Null until made.
    CV2grafLib* Facade() const { return facade_.get(); }

    // --- accessors of the property sheet (each by index) ---
    int GetTagCnt() const { return int(tags_.size()); }
    // The symbol's caption of the input; the text is left as it is without a facade or past the count.
    void GetTagName(int i, QString& text) const;
    // A copy of the entry; a default reference past the count.
    TagFunArg GetTag(int i) const;
    void SetTag(int i, const TagFunArg& arg);
    int GetTextCnt() const { return int(texts_.size()); }
    void GetTextName(int i, QString& text) const;
    TagFunArg GetText(int i) const;
    void SetText(int i, const TagFunArg& arg);
    int GetOptionCnt() const { return int(options_.size()); }
    void GetOptionName(int i, QString& text) const;
    // 0 past the count.
    int32_t GetOption(int i) const;
    void SetOption(int i, int32_t value);
    int GetColorCnt() const { return int(colours_.size()); }
    void GetColorName(int i, QString& text) const;
    COLORREF GetColor(int i) const;
    void SetColor(int i, COLORREF colour);
    // The symbol's captions of its fore and back colour and of its fonts ("" without a facade).
    QString GetColorFgName() const;
    QString GetColorBgName() const;
    QString GetFont1Name() const;
    QString GetFont2Name() const;

    // The point picker on the active project preselected on the address: the chosen address, -1
    // when cancelled.
    static Adres PickPoint(Adres address, QWidget* parent = nullptr);
    // The address's name in the active project.
    static QString GetPointName(Adres address);

    // --- fields ---
    const QString& GetCaption() const { return caption_; }
    void SetCaption(const QString& caption) { caption_ = caption; }
    COLORREF GetForeColor() const { return fore_; }
    void SetForeColor(COLORREF colour) { fore_ = colour; }
    COLORREF GetBackColor() const { return back_; }
    void SetBackColor(COLORREF colour) { back_ = colour; }
    int GetBlink() const { return blink_; }
    void SetBlink(int blink) { blink_ = uint8_t(blink); }
    int GetBlink2() const { return blink2_; }
    const LogFont& GetFont1() const { return font1_; }
    void SetFont1(const LogFont& font) { font1_ = font; }
    const LogFont& GetFont2() const { return font2_; }
    void SetFont2(const LogFont& font) { font2_ = font; }
    COLORREF GetFont1Color() const { return font1Colour_; }
    void SetFont1Color(COLORREF colour) { font1Colour_ = colour; }
    COLORREF GetFont2Color() const { return font2Colour_; }
    void SetFont2Color(COLORREF colour) { font2Colour_ = colour; }
    Adres GetXPoint() const { return xPoint_; }
    Adres GetYPoint() const { return yPoint_; }
    Adres GetWidthPoint() const { return widthPoint_; }
    Adres GetHeightPoint() const { return heightPoint_; }
    int32_t GetXCoefficient() const { return xCoef_; }
    int32_t GetYCoefficient() const { return yCoef_; }
    void SetPoints(Adres x, Adres y, Adres width, Adres height);
    void SetCoefficients(int32_t x, int32_t y);
    // Null without one.
    Tav_Akcja* GetAction() const { return action_.get(); }
    // Made empty when missing.
    Tav_Akcja& GetOrCreateAction();
    int IsHidden() const { return hidden_; }
    int32_t GetTick() const { return tick_; }
    const std::optional<QString>& GetAnimationText() const { return animationText_; }

private:
    std::unique_ptr<Tav_Akcja> action_;
    uint8_t blink_ = 0;
    uint8_t blink2_ = 0;
    AnimList backAnimations_;
    AnimList mainAnimations_;
    std::unique_ptr<CV2grafLib> facade_;
    std::vector<TagFunArg> tags_;
    std::vector<TagFunArg> texts_;
    COLORREF fore_ = 0;
    COLORREF back_ = kDefaultBack;
    COLORREF font1Colour_ = 0;
    COLORREF font2Colour_ = 0;
    LogFont font2_;
    LogFont font1_;
    std::optional<QString> animationText_;
    int32_t hidden_ = 0;
    CRect drawn_;
    std::vector<int32_t> options_;
    QString caption_;
    std::vector<COLORREF> colours_;
    int32_t tick_ = 0;
    int32_t objectType_ = -1;
    Adres widthPoint_ = -1;
    Adres heightPoint_ = -1;
    int32_t lastHeight_ = BRAK_WARTOSCI;
    int32_t lastWidth_ = BRAK_WARTOSCI;
    Adres xPoint_ = -1;
    Adres yPoint_ = -1;
    int32_t lastX_ = BRAK_WARTOSCI;
    int32_t lastY_ = BRAK_WARTOSCI;
    int32_t xCoef_ = 0;
    int32_t yCoef_ = 0;

    void Assign(const Tav_LibObj& other);
    void SizeArrays();
};
