#pragma once
#include "Obiekt.h"
#include "V2grafExport.h"

// The flow meter and the inline valve lie on a pipe: their cross size (height, or width when
// vertical) is limited to 55 px, 27 px when thin. The editor snaps the element to this.
V2GRAF_API CRect InlineSymbolRect(const CRect& rect, bool vertical, bool thin);
// The rectangle they draw in: limited as above, then mapped onto the page when the context prints.
CRect InlineDrawingRect(const Obiekt& obj, const Dc* dc, bool vertical, bool thin);
// Both take the same options, in this order.
inline constexpr int InlineSymbolOptionCount = 4;
extern const char* const InlineSymbolOptionNames[InlineSymbolOptionCount];

// Flow meter on a pipe: two end blocks, a stem to one side, the body pipe and a centre band.
class V2GRAF_API TObj_FI1 : public Obiekt {
public:
    TObj_FI1();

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
