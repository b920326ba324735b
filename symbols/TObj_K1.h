#pragma once
#include "Obiekt.h"

// "Klapa typ 1": a damper whose blade lies along the body when its tag value is above 0 (open)
// and across it otherwise, with an optional drive.
class V2GRAF_API TObj_K1 : public Obiekt {
public:
    TObj_K1();
    ~TObj_K1() override;
    int GetTagValue() override;
    void GetColorBgName(QString& name) override;
    void GetColorFgName(QString& name) override;
    void SetTagValue(int value) override;
    void GetTagName(QString& name) override;
    int GetTagCnt() override;
    void Draw(Dc* dc, int mode) override;

private:
    int open = 0;
    int drive = 0;
    int thickOutline = 0;
    int vertical = 0;
};
