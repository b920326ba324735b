#pragma once
#include "core/ui/BazaTestDocument.h"
#include "PointPicks.h"
#include <vector>

// A project for the animation tests: internal points (no block, values set straight) with names
// and formats, its address space, and the point picker answered from a queue while it lives.
class AnimTestProject : public BazaTestDocument {
public:
    static constexpr Adres kPunkt1 = 0;   // "punkt_1", format 0
    static constexpr Adres kPoziom = 1;   // "poziom", format 1
    static constexpr Adres kStan = 2;     // "stan", format 0

    AnimTestProject()
    {
        title = QStringLiteral("Animacje");
        Name(kPunkt1, "punkt_1", 0);
        Name(kPoziom, "poziom", 1);
        Name(kStan, "stan", 0);
        db.SetPointCnt(3);
    }

    void Set(Adres point, int32_t value) { db.GetValues()[point] = value; }

    // Answers of the point picker (-1: cancelled) and what it was preselected on.
    std::vector<Adres> picks;
    std::vector<Adres> asked;

private:
    void Name(Adres point, const char* name, int format)
    {
        PktRec* p = db.GetPoint(point);
        p->name = QString::fromUtf8(name);
        p->block = -1;
        p->format = int16_t(format);
    }

    PointPicks picker_ { [this](Adres preselected) {
        asked.push_back(preselected);
        if (picks.empty())
            return Adres(-1);
        const Adres a = picks.front();
        picks.erase(picks.begin());
        return a;
    } };
};
