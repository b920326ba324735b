#pragma once
#include "Obiekt.h"

// "Silnik 1": an electric motor seen from the side, with rear cap, body, flange, shaft, terminal
// box and foot.
class V2GRAF_API TObj_Sil1 : public Obiekt {
public:
    TObj_Sil1();
    ~TObj_Sil1() override;
    void GetColorBgName(QString& name) override;
    void GetColorFgName(QString& name) override;
    void Draw(Dc* dc, int mode) override;

private:
    int leftward = 0;
    int thickOutline = 0;
    // Acts only when exactly 1.
    int shading3D = 0;
};
