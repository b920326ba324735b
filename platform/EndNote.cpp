#include "platform/EndNote.h"

namespace {
EndNote* g_innermost = nullptr;
}

EndNote::EndNote(std::function<void()> tell) : tell_(std::move(tell)), outer_(g_innermost) { g_innermost = this; }

EndNote::~EndNote()
{
    // Notes end in the order they began; one already told is out of the list.
    if (g_innermost == this)
        g_innermost = outer_;
}

void EndNote::TellAll()
{
    while (EndNote* note = g_innermost) {
        g_innermost = note->outer_;
        if (note->tell_)
            note->tell_();
    }
}
