#include "EventWaits.h"

namespace {
uint64_t g_count = 0;
}

void EventWaits::Note() { ++g_count; }

uint64_t EventWaits::Count() { return g_count; }
