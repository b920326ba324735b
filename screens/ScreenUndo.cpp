#include "screens/ScreenUndo.h"
#include "screens/EditedScreen.h"
#include <utility>

ElementList ScreenUndo::Snapshot(const ElementList& elements)
{
    ElementList copy;
    for (const Tav_Element* item : elements)
        if (std::unique_ptr<Tav_Element> clone = item->Clone())
            copy.AddTail(std::move(clone));
    return copy;
}

void ScreenUndo::PushBounded(std::deque<ElementList>& list, ElementList snapshot)
{
    list.push_back(std::move(snapshot));
    while (int(list.size()) > kDepth)
        list.pop_front();
}

void ScreenUndo::PushUndo(ElementList snapshot)
{
    PushBounded(undo_, std::move(snapshot));
}

bool ScreenUndo::Swap(EditedScreen& screen, std::deque<ElementList>& from, std::deque<ElementList>& to)
{
    if (from.empty())
        return false;
    PushBounded(to, Snapshot(screen.Elements()));
    ElementList next = std::move(from.back());
    from.pop_back();
    screen.ReplaceElements(std::move(next));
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
