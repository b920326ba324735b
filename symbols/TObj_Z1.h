#pragma once
#include "Obiekt.h"

// "Zawór typ 1": a valve body of two triangles meeting at the centre, with at most one actuator.
class V2GRAF_API TObj_Z1 : public Obiekt {
public:
    TObj_Z1();
    ~TObj_Z1() override;
    void GetColorBgName(QString& name) override;
    void GetColorFgName(QString& name) override;
    void Draw(Dc* dc, int mode) override;

private:
    // The valve has no mirrored drawing: "W lewo / w dół" only thickens the outline.
    int leftOrDown = 0;
    int vertical = 0;
    int airDrive = 0;
    int electricDrive = 0;
    int solenoid = 0;
    int manualDrive = 0;
};
