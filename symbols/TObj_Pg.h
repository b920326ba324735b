#pragma once
#include "Obiekt.h"
#include "V2grafExport.h"

// Well pump: a shaded body with a rounded bottom and two slots, three panels, and the outlet pipe
// on top with its flanges.
class V2GRAF_API TObj_Pg : public Obiekt {
public:
    TObj_Pg();

    void GetColorBgName(QString& name) override;
    void GetColorFgName(QString& name) override;
    void Draw(Dc* dc, int mode) override;

    // Width of the outlet pipe on top for a body w px wide (w already printed when printing).
    int TopPipeWidth(int w, bool printing) const;

private:
    int m_minPipe = 0;
};
