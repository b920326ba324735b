#pragma once
#include "Obiekt.h"

// "Trójkąt": a filled triangle pointing up, down, right or left, with a contour of its own colour.
class V2GRAF_API TObj_TRojkat : public Obiekt {
public:
    TObj_TRojkat();
    ~TObj_TRojkat() override;
    void GetColorBgName(QString& name) override;
    void GetColorFgName(QString& name) override;
    void SetColorValue(COLORREF color) override;
    void GetColorName(QString& name) override;
    int GetColorCnt() override;
    void Draw(Dc* dc, int mode) override;

private:
    // Black until the owner sets it (the picker's preview never does).
    COLORREF contourColor = 0;
    int thickOutline = 0;
    int horizontal = 0;
    int downOrLeft = 0;
};
