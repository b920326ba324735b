#pragma once
#include "Obiekt.h"

// "Zbiornik 1": a tank with rounded ends, standing or lying.
class V2GRAF_API TObj_Zb1 : public Obiekt {
public:
    TObj_Zb1();
    ~TObj_Zb1() override;
    void GetColorBgName(QString& name) override;
    void GetColorFgName(QString& name) override;
    void Draw(Dc* dc, int mode) override;

private:
    int horizontal = 0;
    int thickOutline = 0;
    // Acts only when exactly 1.
    int shading3D = 0;
};
