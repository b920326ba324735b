#include "screens/ScreenUndo.h"
#include "screens/EditedScreen.h"
#include <utility>

void ScreenUndo::PushBounded(std::deque<QByteArray>& list, QByteArray snapshot)
{
    list.push_back(std::move(snapshot));
    while (int(list.size()) > kDepth)
        list.pop_front();
}

void ScreenUndo::PushUndo(QByteArray snapshot)
{
    PushBounded(undo_, std::move(snapshot));
}

bool ScreenUndo::Swap(EditedScreen& screen, std::deque<QByteArray>& from, std::deque<QByteArray>& to)
{
    if (from.empty())
        return false;
    QByteArray current = screen.SaveElements();
    if (!screen.RestoreElements(from.back()))
        return false;
    from.pop_back();
    PushBounded(to, std::move(current));
    return true;
}

bool ScreenUndo::Undo(EditedScreen& screen)
{
    return Swap(screen, undo_, redo_);
}

bool ScreenUndo::Redo(EditedScreen& screen)
{
    return Swap(screen, redo_, undo_);
}

void ScreenUndo::Clear()
{
    undo_.clear();
    redo_.clear();
}
