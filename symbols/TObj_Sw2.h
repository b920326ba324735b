#pragma once
#include "Obiekt.h"

// "Przycisk 1": a push button or lamp, pressed in its on colour when on and raised in its off
// colour when off.
class V2GRAF_API TObj_Sw2 : public Obiekt {
public:
    TObj_Sw2();
    ~TObj_Sw2() override;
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

private:
    int reversed = 0;
    int state = 0;
    // Green and red until the owner sets them (the picker's preview never does).
    COLORREF onColor = 0x00FF00;
    COLORREF offColor = 0x0000FF;
};
