#pragma once
#include "Obiekt.h"

// "Czwórnik": a horizontal run through the middle with branches up and down.
class V2GRAF_API TObj_R4 : public Obiekt {
public:
    TObj_R4();

    void GetColorBgName(QString& name) override;
    void GetColorFgName(QString& name) override;
    void Draw(Dc* dc, int mode) override;

private:
    int m_thin = 0;
    int m_outline = 1;
    int m_shading = 1;
};
