#pragma once
#include "Obiekt.h"

// "Trójnik": a tee; a main run along one edge and a branch from its middle to the opposite edge.
class V2GRAF_API TObj_R1T : public Obiekt {
public:
    TObj_R1T();

    void GetColorBgName(QString& name) override;
    void GetColorFgName(QString& name) override;
    void Draw(Dc* dc, int mode) override;

private:
    int m_reduced = 0;
    int m_thin = 0;
    int m_outline = 1;
    int m_shading = 1;
    int m_downRight = 1;
    int m_vertical = 0;
    int m_welded = 0;
};
