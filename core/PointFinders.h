#pragma once
#include "core/Adres.h"
#include <QString>
#include <functional>
#include <vector>

class ElementList;
class TagFind;

// The sections' searches for the places that refer to a point ("Szukaj .."): each section that
// can refer to points registers one finder under the kind of hit it makes.
class PointFinders {
public:
    struct Finder {
        int kind = 0;   // of its hits: 0 script, 1 screen, 2 report
        // Appends a TagFind for every place that refers to the address.
        std::function<void(Adres address, ElementList& hits)> find;
        // The name of the hit's script, screen or report; a null text when it no longer exists.
        std::function<QString(const TagFind& hit)> placeName;
        // Shows the hit's place.
        std::function<void(const TagFind& hit)> goTo;
    };

    // A finder replaces the one of its kind; finders run in the order of their kinds.
    void Register(Finder finder);
    void Unregister(int kind);
    // Null when no finder has the kind.
    const Finder* Get(int kind) const;
    // Every finder's hits for the address, appended in kind order.
    void FindAll(Adres address, ElementList& hits) const;

private:
    std::vector<Finder> finders_;
};
