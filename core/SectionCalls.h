#pragma once
#include <QString>
#include <functional>

// A trace of the document's calls into its sections, as "section.Operation", for a test that
// listens: the order of the hand-offs across sections (new project, open, save, save as, the run
// time's start, stop and tick) shows nowhere else. Each section notes the entry points the
// document calls, whoever calls them. Window thread only.
namespace SectionCalls {

using Listener = std::function<void(const QString& call)>;

// Empty: nobody listens (the program's own state). Process-wide: the sections are made inside
// the document, with nothing to pass a listener through.
void SetListener(Listener listener);
void Record(const char* call);

}   // namespace SectionCalls
