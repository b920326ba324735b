#pragma once
#include "Obiekt.h"

// "Kolanko 90 st.": a 90 degree elbow, rounded or square, in any of the four corners.
class V2GRAF_API TObj_R1k : public Obiekt {
public:
    TObj_R1k();

    void GetColorBgName(QString& name) override;
    void GetColorFgName(QString& name) override;
    void Draw(Dc* dc, int mode) override;

private:
    void DrawSquare(Dc* dc, int mode);
    // False when the bend would be too small and the square corner is to be drawn instead.
    bool DrawRounded(Dc* dc, int mode);

    int m_thin = 0;
    int m_outline = 1;
    int m_shading = 1;
    int m_square = 0;
    int m_up = 1;
    int m_left = 0;
};
