#pragma once
#include <cstdint>

// The times the window thread let its events run from inside a long step of its own (a database
// query that keeps the window answering while it runs). For whoever measures how long the thread
// worked (the scripts' budget) such a step is a wait, as a message box is. Window thread only.
namespace EventWaits {

void Note();
uint64_t Count();

}   // namespace EventWaits
