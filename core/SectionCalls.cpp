#include "core/SectionCalls.h"

namespace {
SectionCalls::Listener& Current()
{
    static SectionCalls::Listener listener;
    return listener;
}
}

void SectionCalls::SetListener(Listener listener) { Current() = std::move(listener); }

void SectionCalls::Record(const char* call)
{
    if (!Current())
        return;
    // A copy: a listener may put another in its place.
    const SectionCalls::Listener listener = Current();
    listener(QString::fromLatin1(call));
}
