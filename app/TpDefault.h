#pragma once
#include "platform/DcTypes.h"
#include "platform/LogFont.h"
#include <QString>
#include <cstdint>
#include <functional>

class Archive;
class Tav_Akcja;

// The project's defaults and general options: what new screen elements take (font, colours, pen
// width), the editor grid, the project title, the run-time configuration options with their
// access level, and the actions of the help key and of closing the run-time window.
class TpDefault {
public:
    static constexpr int32_t kRecordVersion = 14;

    TpDefault();
    virtual ~TpDefault();
    TpDefault(const TpDefault&) = delete;
    TpDefault& operator=(const TpDefault&) = delete;

    COLORREF GetTextColor() const { return textColour_; }
    void SetTextColor(COLORREF c) { textColour_ = c; }
    LogFont GetFont(LogFont& out) const { out = font_; return font_; }
    const LogFont& GetFont() const { return font_; }
    void SetFont(LogFont font) { font_ = font; }
    COLORREF GetFillColor() const { return fillColour_; }
    void SetFillColor(COLORREF c) { fillColour_ = c; }
    COLORREF GetLineColor() const { return lineColour_; }
    void SetLineColor(COLORREF c) { lineColour_ = c; }
    int GetPenWidth() const { return penWidth_; }
    void SetPenWidth(int w) { penWidth_ = w; }
    // Snap on and both grid steps above 1.
    bool IsGridSnap() const { return snap != 0 && gridStepX > 1 && gridStepY > 1; }

    // Made empty first when there is none.
    Tav_Akcja* GetHelpAction();
    Tav_Akcja* GetCloseAction();
    // The current action is destroyed and a copy of the given one kept (none for a null action).
    void SetHelpAction(const Tav_Akcja* action);
    void SetCloseAction(const Tav_Akcja* action);
    bool HasHelpAction() const { return help_ != nullptr; }
    bool HasCloseAction() const { return close_ != nullptr; }

    // The choosers' dialogs (XDefaultChoosers); the choice is kept on OK only.
    void ChooseFont();
    void ChooseLineColor();
    void ChooseFillColor();
    void ChoosePen();

    // A new project: both actions go; every other default stays.
    void Reset();
    // Reading: a field that the record's version does not carry keeps its value. A damaged
    // action record throws FileError like any other short read.
    void Load(Archive& ar);
    void Save(Archive& ar);

    // Read and set directly (options sheet, view, menus).
    int32_t trendConfig = 0;
    QString title;
    int32_t configLevel = 100;
    int32_t reserved1 = 0;
    int32_t reserved2 = 0;
    int32_t reserved3 = 0;
    int32_t reportConfig = 0;
    COLORREF gridColour = 0;
    int32_t snap = 0;
    int32_t gridStepY = 10;
    int32_t gridStepX = 10;
    int32_t gridVisible = 0;
    int32_t gridType = 0;   // 0 lines, 1 points

private:
    Tav_Akcja* help_ = nullptr;
    Tav_Akcja* close_ = nullptr;
    COLORREF fillColour_ = 0;
    COLORREF lineColour_ = 0;
    int32_t penWidth_ = 1;
    COLORREF textColour_ = 0;
    LogFont font_;

    static void ReadAction(Archive& ar, Tav_Akcja*& action);
};
