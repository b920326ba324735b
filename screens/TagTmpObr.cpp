#include "screens/TagTmpObr.h"
#include "screens/ElementWalk.h"
#include "screens/Tav_ObrElem.h"

namespace {
constexpr int kHintNoDrawing = 3;
}

void TagTmpObr::AddElement(std::unique_ptr<Tav_ObrElem> element)
{
    if (element)
        elements_.AddTail(std::move(element));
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
