#pragma once
#include "Obiekt.h"
#include "V2grafExport.h"

// Round needle meter: a dial with a semicircular scale (0 on the left, 1000 on the right), a
// needle, a title and three scale texts, and two optional alarm fields from the upper marker to
// full scale and from 0 to the lower marker. Mode RYS_ZMIANY repaints the needle and what lies
// under it.
class V2GRAF_API TObj_M2 : public Obiekt {
public:
    TObj_M2();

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

    // The dial's geometry for a symbol rectangle (already printed when printing).
    struct Dial {
        CRect Q;        // the square drawn on
        int b = 0;      // unit of widths and gaps
        CRect D;        // the dial
        CRect F;        // the face
        CPoint c;       // centre of the face
        int r = 0;      // radius of the face
        // The point of value v on the face's circle.
        CPoint At(int v) const;
    };
    static Dial Geometry(const CRect& R);
    // A pie drawn counter-clockwise from the ray through start to the ray through end covers more
    // than the wanted sector unless end lies strictly past start in that direction (the sector
    // would wrap round to an almost full disc).
    static bool SweepsForward(const CPoint& centre, const CPoint& start, const CPoint& end);

private:
    int m_lowerAlarm = 1000;
    int m_upperAlarm = 1000;
    int m_drawnLowerAlarm = -1000;
    int m_drawnUpperAlarm = -1000;
    int m_showAlarmMarkers = 0;
    int m_reading = 0;
    int m_drawnReading = 0;
    COLORREF m_needleColor = 0;
    COLORREF m_scaleColor = 0;
    COLORREF m_alarmFieldColor = 255;
    int m_showScaleText = 1;
    int m_showScale = 1;
    int m_showTitle = 1;
    QString m_maxText = QStringLiteral("1.0");
    QString m_midText = QStringLiteral("0.5");
    QString m_minText = QStringLiteral("0");
};
