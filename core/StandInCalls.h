#pragma once
#include <QString>
#include <functional>

// The sections that are still stand-ins have no effect a test could see, so each records its own
// calls, as "section.Operation", while a test listens. Window thread only.
namespace StandInCalls {

using Recorder = std::function<void(const QString& call)>;

// Empty: nobody listens (the program's own state). Process-wide: the stand-ins are made inside
// the document, with nothing to pass a recorder through; it goes with them.
void SetRecorder(Recorder recorder);
void Record(const char* call);

}   // namespace StandInCalls
