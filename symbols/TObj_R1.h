#pragma once
#include "Obiekt.h"

// "Rura prosta": a straight pipe, horizontal or vertical, whose thickness is limited.
class V2GRAF_API TObj_R1 : public Obiekt {
public:
    TObj_R1();

    CRect GetActObjRect() override;
    void GetColorBgName(QString& name) override;
    void GetColorFgName(QString& name) override;
    void Draw(Dc* dc, int mode) override;

private:
    int m_thin = 0;
    int m_vertical = 0;
    int m_shading = 1;
    int m_outline = 1;
};
