#pragma once
#include "Obiekt.h"

// "Elipsa": the ellipse inscribed in the rectangle, with a contour of its own colour.
class V2GRAF_API TObj_Elip1 : public Obiekt {
public:
    TObj_Elip1();
    ~TObj_Elip1() override;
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
};
