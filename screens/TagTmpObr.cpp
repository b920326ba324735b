/*
 * Keeps a list of screen elements together as one group. Elements enter singly or from a screen
 * file, are drawn or refreshed in bulk, and leave from the head with ownership passing to the
 * caller.
 */
#include "screens/TagTmpObr.h"
#include "screens/ElementWalk.h"
#include "screens/ScreenFile.h"
#include "screens/Tav_ObrElem.h"

namespace {
constexpr int kHintNoDrawing = 3;
}

void TagTmpObr::AddElement(std::unique_ptr<Tav_ObrElem> element)
{
    if (element)
        elements_.AddTail(std::move(element));
}

int TagTmpObr::ReadScreenFile(Archive& ar, int32_t& nextId)
{
    ScreenFile::Head head;
    const ScreenFile::Result result = ScreenFile::ReadHead(ar, head);
    // A bad head ends the reading before any element is added or any id is taken.
    if (result != ScreenFile::Result::Ok)
        return int(result);
    ScreenFile::Sink sink;
    sink.take = [this](std::unique_ptr<Tav_ObrElem> element) { AddElement(std::move(element)); };
    // With nextId at 5 the first request gets 5 and the caller's variable becomes 6, so reading
    // another file continues the numbering.
    sink.nextId = [&nextId] { return nextId++; };
    return int(ScreenFile::ReadElements(ar, head.version, sink));
}

void TagTmpObr::Draw(Dc* dc, int hint)
{
    elements_.DrawAll(dc, hint);
}

void TagTmpObr::UpdateForPrint()
{
    WalkElements(elements_, [](Tav_ObrElem& element) {
        element.Update(nullptr, kHintNoDrawing);
        return false;
    });
}

std::unique_ptr<Tav_ObrElem> TagTmpObr::RemoveHead()
{
    return std::unique_ptr<Tav_ObrElem>(static_cast<Tav_ObrElem*>(elements_.RemoveHead()));
}
