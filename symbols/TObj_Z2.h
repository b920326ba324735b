#pragma once
#include "Obiekt.h"
#include "V2grafExport.h"

// Inline valve on a pipe: two end blocks, a stem, the body pipe crossed by a band and the two
// half-ellipses of the valve body. Same options and size limit as the flow meter.
class V2GRAF_API TObj_Z2 : public Obiekt {
public:
    TObj_Z2();

    CRect GetActObjRect() override;
    void GetColorBgName(QString& name) override;
    void GetColorFgName(QString& name) override;
    void Draw(Dc* dc, int mode) override;

private:
    int m_vertical = 0;
    int m_shading = 1;
    int m_lowerLeft = 0;
    int m_thin = 0;
};
