#pragma once
#include "Obiekt.h"

// "Kompresor 1": a compressor, a shaded finned cylinder on a base.
class V2GRAF_API TObj_Kompr1 : public Obiekt {
public:
    TObj_Kompr1();
    ~TObj_Kompr1() override;
    void GetColorBgName(QString& name) override;
    void GetColorFgName(QString& name) override;
    void Draw(Dc* dc, int mode) override;

private:
    int thickOutline = 0;
};
