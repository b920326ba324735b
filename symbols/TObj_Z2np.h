#pragma once
#include "Obiekt.h"
#include "V2grafExport.h"

// Pneumatic actuator: a rounded diaphragm box with ribs and a centre ellipse, end blocks on two
// sides, and a stem in a frame going to the valve.
class V2GRAF_API TObj_Z2np : public Obiekt {
public:
    TObj_Z2np();

    void GetColorBgName(QString& name) override;
    void GetColorFgName(QString& name) override;
    void Draw(Dc* dc, int mode) override;

private:
    int m_vertical = 0;
    int m_lowerLeft = 0;
};
