#pragma once
#include "Obiekt.h"

// "Zbiornik 2": an open vessel, two walls and a floor.
class V2GRAF_API TObj_Zb2 : public Obiekt {
public:
    TObj_Zb2();
    ~TObj_Zb2() override;
    void GetColorBgName(QString& name) override;
    void GetColorFgName(QString& name) override;
    void Draw(Dc* dc, int mode) override;

private:
    int thickOutline = 0;
    // Acts only when exactly 1.
    int wideWall = 0;
};
