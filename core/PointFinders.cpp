/*
 * Keeps the sections' finders sorted by kind as they are inserted, so a plain walk over them
 * yields hits in kind order.
 */
#include "core/PointFinders.h"
#include <algorithm>

void PointFinders::Register(Finder finder)
{
    Unregister(finder.kind);
    // With kinds 0 and 2 held, kind 1 goes in before 2.
    const auto at = std::find_if(finders_.begin(), finders_.end(),
                                 [&](const Finder& f) { return f.kind > finder.kind; });
    finders_.insert(at, std::move(finder));
}

void PointFinders::Unregister(int kind)
{
    std::erase_if(finders_, [kind](const Finder& f) { return f.kind == kind; });
}

// The pointer leads into the vector: a later Register or Unregister can invalidate it.
const PointFinders::Finder* PointFinders::Get(int kind) const
{
    for (const Finder& f : finders_)
        if (f.kind == kind)
            return &f;
    return nullptr;
}

void PointFinders::FindAll(Adres address, ElementList& hits) const
{
    for (const Finder& f : finders_)
        if (f.find)
            f.find(address, hits);
}
