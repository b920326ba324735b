#pragma once
#include "Obiekt.h"

// "Palnik typ 1": a burner, a round head with a rectangular nozzle.
class V2GRAF_API TObj_Pal1 : public Obiekt {
public:
    TObj_Pal1();
    ~TObj_Pal1() override;
    void GetColorBgName(QString& name) override;
    void GetColorFgName(QString& name) override;
    void Draw(Dc* dc, int mode) override;

private:
    int leftOrDown = 0;
    int vertical = 0;
    int thickOutline = 0;
};
