#pragma once
#include "core/Adres.h"
#include "platform/DcTypes.h"
#include "platform/LogFont.h"
#include "screens/AnimList.h"
#include "screens/Tav_ObrElem.h"
#include <QPointer>
#include <QString>
#include <cstdint>
#include <memory>

class AddressSpace;
class KolorEdit;
class Tav_Akcja;

// The edit field: in run time a field in which the operator types a value or a text for one
// address. Its run-time control (KolorEdit, a child of the view) takes the element id as its
// control id; the view moves the keyboard focus between such controls in their Tab order and hands
// their notifications to the element that owns the id. In the editor the field is a hatched
// rectangle; on paper it prints as a value display.
//
// Entry: while the field has the focus the refresh leaves its text alone. When it loses the focus
// after the operator changed the text, the text is stored (ValueEntry::Store: a text point takes
// it, any other address only a value that reads whole in the point's format and lies within its
// limits); a refused entry keeps the typed text and takes the focus back. A field left without a
// change stores nothing, so a value that changed meanwhile is never written back. The focus-lost
// action runs after a store or a refusal, the change action on every change while the field has
// the focus.
//
// Lifetime: the element owns its control and lets go of it with KolorEdit::Release (deleted
// later), never deleting it under a notification of its own. An action may replace the screen and
// so destroy the element while its notification runs: the element touches nothing of its own after
// an action or a store has run unless it is still alive.
class Tav_Edit : public Tav_ObrElem {
public:
    static constexpr int16_t kTypeCode = ELEM_EDIT;
    // The record version Save writes.
    static constexpr int32_t kRecordVersion = 103;
    // Frames.
    static constexpr int32_t kNoFrame = 0;
    static constexpr int32_t kPlainFrame = 1;
    static constexpr int32_t kSunkenFrame = 2;
    static constexpr int32_t kRaisedFrame = 3;
    // Alignments.
    static constexpr int32_t kLeft = 0;
    static constexpr int32_t kCentre = 1;
    static constexpr int32_t kRight = 2;

    // The flags of the field's "Typ".
    struct Styles {
        int32_t autoHScroll = 1;
        int32_t autoVScroll = 0;
        int32_t hScrollBar = 0;
        int32_t vScrollBar = 0;
        int32_t multiLine = 0;
        int32_t password = 0;
        int32_t upperCase = 0;
        int32_t lowerCase = 0;
        bool operator==(const Styles&) const = default;
    };
    struct Params {
        int32_t alignment = kLeft;
        Adres inactivePoint = -1;   // while its value is above 0 the field is disabled
        int32_t maxLength = -1;     // above 0: the most characters
        int32_t reserved1 = -1;
        int32_t tabOrder = 0;
        bool operator==(const Params&) const = default;
    };

    Tav_Edit();
    // A copy of every stored field (font and text colour included) and of the conditions and
    // actions; no control, no focus, shown. Like every copy it carries no element id.
    Tav_Edit(const Tav_Edit& other);
    Tav_Edit& operator=(const Tav_Edit&) = delete;
    // The control goes first, quietly.
    ~Tav_Edit() override;

    Tav_Edit* NewInstance() override { return new Tav_Edit; }
    void CopyFrom(const Tav_Element& other) override;
    std::unique_ptr<Tav_Edit> Clone() const { return std::make_unique<Tav_Edit>(*this); }
    // The element id, which is the control id of the control made after it.
    void SetId(int id) override { SetElementId(id); }

    // --- drawing and refresh ---
    // On paper: DrawAsDisplay. In the editor: the control goes and a hatched rectangle is drawn. In
    // run time: the control is made when there is none yet (it draws itself).
    void Draw(Dc* dc, int hint) override;
    // Run time, with a control: visibility and colour from the conditions, the inactive point, and
    // the point's text unless the field has the focus.
    void Update(CVitrel2View* view, int hint) override;
    // The printed look: a value display of the field's rectangle, alignment, colours, text, frame
    // and font.
    void DrawAsDisplay(Dc* dc, int hint);

    void SetAnimations(const ElementList* list) override { animations_.Assign(list); }
    ElementList* GetAnimations() override { return animations_.Get(); }
    AnimList& Animations() { return animations_; }
    // One screen hit at the top left corner when the point, the inactive point, a condition's point
    // or a point of either action is the address.
    void FindPoint(ElementList& hits, int32_t address, int screen) override;
    // The script actions of both actions.
    void VisitScriptRefs(const std::function<void(int32_t& script)>& visit) override;
    // The editor's pop-up menu (EditMenu).
    void ContextMenu(int x, int y) override;

    // --- the run-time control ---
    void OnEditChange() override;
    // Selects the text and gives the control the keyboard focus.
    void SetFocus() override;
    // Shown, not made inactive by its point, and a control that is enabled.
    int CanTakeFocus() const override;
    int GetTabOrder() const override { return tabOrder_; }
    void Paste() override;
    void Cut() override;
    void Copy() override;
    void Undo() override;
    void Clear() override;
    void OnKey(int virtualKey) override;
    void OnFocus(int gained) override;
    int HasFocus() const override { return hasFocus_; }
    // The control, while there is one (null otherwise).
    KolorEdit* Control() const;

    // The date filter's work after a key: text is the control's text, caret where the key left it
    // (a caret after the last character counts as 0, the first character at or right of it). The
    // text is held to day-month-year ("12-05-2007"). Gives the text and caret it leaves; false when
    // it changes nothing.
    static bool ApplyDateMask(QString& text, int& caret);

    // --- records ---
    // Reads the record by its own version (100 to 103): up to 100 without actions, up to 101
    // without the date filter, below 103 with the default font and text colour 0. The conditions
    // are read with the file version. A short or damaged record leaves the field as it was: in a
    // screen file the FileError goes on to the screen reader; read on its own, "błąd odczytu: pole
    // edycji" (or the action's own message) and 0.
    int Load(Archive& ar) override;
    // Writes the type code and the record of version 103; missing actions are made empty first.
    int Save(Archive& ar) override;

    // --- fields ---
    Styles GetStyles() const;
    void SetStyles(const Styles& styles);
    Params GetParams() const;
    void SetParams(const Params& params);
    COLORREF GetBackground() const { return background_; }
    void SetBackground(COLORREF colour) { background_ = colour; }
    int32_t GetDateMask() const { return dateMask_; }
    void SetDateMask(int32_t on) { dateMask_ = on; }
    // The actions, made empty when missing.
    Tav_Akcja& GetChangeAction();
    Tav_Akcja& GetFocusLostAction();
    // Null while missing.
    const Tav_Akcja* ChangeAction() const { return changeAction_.get(); }
    const Tav_Akcja* FocusLostAction() const { return focusLostAction_.get(); }
    // The old action goes; a copy of the given one is kept.
    void SetChangeAction(const Tav_Akcja& action);
    void SetFocusLostAction(const Tav_Akcja& action);
    Adres GetPoint() const { return point_; }
    void SetPoint(Adres point) { point_ = point; }
    int32_t GetFrame() const { return frame_; }
    void SetFrame(int32_t frame) { frame_ = frame; }
    const LogFont& GetFont() const { return font_; }
    void SetFont(const LogFont& font) { font_ = font; }
    COLORREF GetTextColour() const { return textColour_; }
    void SetTextColour(COLORREF colour) { textColour_ = colour; }
    int32_t GetReserved2() const { return reserved2_; }
    // The text last put into the control or taken from it.
    const QString& GetText() const { return text_; }
    // 0 while the conditions hide the field.
    int32_t IsShown() const { return shown_; }
    // The operator changed the text since the field took the focus.
    bool IsEdited() const { return edited_; }

    // The font of a new field: height 12, width 8, Central European, "Arial".
    static LogFont DefaultFont();

private:
    LogFont font_ = DefaultFont();
    int32_t busy_ = 0;
    int32_t dateMask_ = 0;
    QString text_;
    int32_t shown_ = 1;
    std::unique_ptr<Tav_Akcja> changeAction_;
    std::unique_ptr<Tav_Akcja> focusLostAction_;
    int32_t alignment_ = kLeft;
    AnimList animations_;
    int32_t reserved1_ = -1;
    int32_t reserved2_ = -1;
    int32_t tabOrder_ = 0;
    int32_t upperCase_ = 0;
    int32_t lowerCase_ = 0;
    Adres inactivePoint_ = -1;
    int32_t vScrollBar_ = 0;
    int32_t hScrollBar_ = 0;
    int32_t autoVScroll_ = 0;
    int32_t hasFocus_ = 0;
    QPointer<KolorEdit> control_;
    int32_t frame_ = kNoFrame;
    COLORREF background_ = 0xFFFFFF;
    COLORREF textColour_ = 0;
    int32_t autoHScroll_ = 1;
    int32_t password_ = 0;
    int32_t maxLength_ = -1;
    int32_t multiLine_ = 0;
    Adres point_ = -1;

    // Operator's change since the focus came; a refused entry taking the focus back keeps it.
    bool edited_ = false;
    bool retaking_ = false;
    // An entry is being stored: its refusal message runs the cycle, whose refresh must leave the
    // typed text alone.
    bool storing_ = false;
    // Dies with the element: a call out (a store, an action) checks it before going on.
    std::shared_ptr<int> life_ = std::make_shared<int>(0);

    void Assign(const Tav_Edit& other);
    void CreateControl();
    // The control let go of (quietly) and the focus state with it.
    void ReleaseControl();
    // The control keeps going but loses the focus without a notification (hidden or disabled under
    // the operator's hands: what was typed is dropped).
    void DropFocus();
    void ApplyDateMaskToControl();
    // Runs a copy of the action (the element may be gone when it returns).
    static void RunAction(const Tav_Akcja& action);
};
