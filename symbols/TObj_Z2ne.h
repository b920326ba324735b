#pragma once
#include "Obiekt.h"
#include "V2grafExport.h"

// Electric actuator: a rounded motor box with an octagonal cover, a hatched pipe beside it, and a
// stem in a frame going to the valve.
class V2GRAF_API TObj_Z2ne : public Obiekt {
public:
    TObj_Z2ne();

    void GetColorBgName(QString& name) override;
    void GetColorFgName(QString& name) override;
    void Draw(Dc* dc, int mode) override;

private:
    int m_vertical = 0;
    int m_lowerLeft = 0;
};

// Both actuators take the same options, in this order.
inline constexpr int ActuatorOptionCount = 2;
extern const char* const ActuatorOptionNames[ActuatorOptionCount];
// The stem pipe through the middle of the frame box M, 1 + 2 * (M's length / 5) px wide, shared
// by both actuators.
V2GRAF_API CRect ActuatorStem(const CRect& M, bool vertical);
// The stem pipe and its frame, in the order each side needs; both actuators end their drawing so.
V2GRAF_API void DrawActuatorStem(Dc* dc, const Obiekt* obj, COLORREF color, const CRect& r, const CRect& H,
                                 const CRect& M, bool vertical, bool lower);
