#pragma once
#include <QString>
#include <cstdint>

class AddressSpace;
class Tav_RapLn;

// The members of the line dialog as its widgets show them.
struct RapLiniaSettings {
    int32_t point = -1;
    QString label;
    QString setText;
    int32_t kind = 1;   // 0 "z archiwum", 1 "bieżąca", 2 "operatora"
    bool avg = false;
    bool min = false;
    bool max = false;
    bool setFlag = false;

    bool operator==(const RapLiniaSettings&) const = default;
};

// What the line dialog decides apart from its widgets: what it reads from the line, the picker's
// result and what "OK" stores.
class XRapLiniaForm {
public:
    static constexpr int kLabelChars = 45;
    static constexpr int kSetTextChars = 6;

    static RapLiniaSettings Read(const Tav_RapLn& line);
    // Every member into the line; the texts cut to their lengths, a kind outside 0-2 kept as it is.
    static void Store(const RapLiniaSettings& s, Tav_RapLn& line);
    // A cancelled picker (-1) or an address the project does not have leaves the point as it was.
    static void ChoosePoint(int32_t picked, AddressSpace& values, int32_t& point);
    // The name shown for the point; empty without one.
    static QString PointName(int32_t point, AddressSpace& values);
};
