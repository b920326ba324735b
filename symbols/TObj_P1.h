#pragma once
#include "Obiekt.h"

// "Pompa typ 1": a circle with a black arrow showing the direction of flow.
class V2GRAF_API TObj_P1 : public Obiekt {
public:
    TObj_P1();
    ~TObj_P1() override;
    void GetColorBgName(QString& name) override;
    void GetColorFgName(QString& name) override;
    void Draw(Dc* dc, int mode) override;

private:
    int arrowIndented = 0;
    int leftOrDown = 0;
    int vertical = 0;
};
