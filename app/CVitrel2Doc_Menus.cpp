// The document announces a change of mode; whoever shows the mode (the main frame with its menu
// bar and control bars) registered for it.
#include "app/CVitrel2Doc.h"
#include <algorithm>

void CVitrel2Doc::SetMenusForMode()
{
    // A copy: a listener may register or leave while it is told.
    const auto listeners = modeListeners_;
    for (const auto& [id, listener] : listeners)
        if (listener)
            listener(IsRunTime());
}

int CVitrel2Doc::AddModeListener(ModeListener listener)
{
    const int id = nextModeListener_++;
    modeListeners_.emplace_back(id, std::move(listener));
    return id;
}

void CVitrel2Doc::RemoveModeListener(int id)
{
    std::erase_if(modeListeners_, [id](const auto& entry) { return entry.first == id; });
}
