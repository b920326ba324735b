#pragma once
#include "Obiekt.h"
#include "V2grafExport.h"

// Rectangular needle meter: a straight scale lying horizontally (minimum on the left) or
// vertically (minimum at the bottom), a needle for one reading of 0..1000, a title under the scale
// panel and three scale texts. Mode RYS_ZMIANY repaints only the needle.
class V2GRAF_API TObj_M1 : public Obiekt {
public:
    TObj_M1();

    int GetTagValue() override;
    void GetColorBgName(QString& name) override;
    void GetColorFgName(QString& name) override;
    void GetFont2Name(QString& name) override;
    void GetFont1Name(QString& name) override;
    void SetColorValue(COLORREF color) override;
    void GetColorName(QString& name) override;
    int GetColorCnt() override;
    void SetTextValue(const QString& text) override;
    void GetTextName(QString& name) override;
    int GetTextCnt() override;
    void SetTagValue(int value) override;
    void GetTagName(QString& name) override;
    int GetTagCnt() override;
    void Draw(Dc* dc, int mode) override;

private:
    int m_vertical = 0;
    int m_showScaleText = 1;
    int m_showScale = 1;
    int m_showTitle = 1;
    QString m_maxText = QStringLiteral("1.0");
    QString m_midText = QStringLiteral("0.5");
    QString m_minText = QStringLiteral("0");
    COLORREF m_needleColor = 0;
    COLORREF m_scaleColor = 0;
    int m_reading = 0;
    int m_drawnReading = 0;
};

// base + (v * length) / 1000 for a reading v on the 0..1000 scale, towards the maximum when up is
// false (left to right) or upwards when it is true. Readings are not clamped, so the product is
// taken wide and the result held far outside any device but well inside the int range.
V2GRAF_API int MeterPosition(int base, int v, int length, bool up = false);
