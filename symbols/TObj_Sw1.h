#pragma once
#include "Obiekt.h"

// Both switches take an on and an off colour, named so.
inline constexpr int SwitchColorCount = 2;
extern const char* const SwitchColorNames[SwitchColorCount];

// "Suwak 1": a slide switch; the knob sits at the top (left) end of a sunken track when on and
// at the bottom (right) end when off.
class V2GRAF_API TObj_Sw1 : public Obiekt {
public:
    TObj_Sw1();
    ~TObj_Sw1() override;
    int GetTagValue() override;
    void GetColorBgName(QString& name) override;
    void GetColorFgName(QString& name) override;
    void SetColorValue(COLORREF color) override;
    void GetColorName(QString& name) override;
    int GetColorCnt() override;
    void SetTagValue(int value) override;
    void GetTagName(QString& name) override;
    int GetTagCnt() override;
    void Draw(Dc* dc, int mode) override;

    // On for a state above 0, or below 1 when reversed is exactly 1; off for anything else.
    static bool IsOn(int state, int reversed) { return (state > 0 && reversed == 0) || (state < 1 && reversed == 1); }

private:
    int horizontal = 0;
    int reversed = 0;
    int state = 0;
    // Green and red until the owner sets them (the picker's preview never does).
    COLORREF onColor = 0x00FF00;
    COLORREF offColor = 0x0000FF;
};
