#include "core/StandInCalls.h"

namespace {
StandInCalls::Recorder& Current()
{
    static StandInCalls::Recorder recorder;
    return recorder;
}
}

void StandInCalls::SetRecorder(Recorder recorder) { Current() = std::move(recorder); }

void StandInCalls::Record(const char* call)
{
    if (!Current())
        return;
    // A copy: a listener may put another in its place.
    const StandInCalls::Recorder recorder = Current();
    recorder(QString::fromLatin1(call));
}
