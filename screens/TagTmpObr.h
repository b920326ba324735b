#pragma once
#include "core/ElementList.h"
#include "core/Tav_Element.h"
#include <cstdint>
#include <memory>

class Archive;
class Dc;
class Tav_ObrElem;

// A screen's elements held apart from the current screen: a print page that scripts compose, or a
// screen read for the reference search. It owns its elements.
class TagTmpObr : public Tav_Element {
public:
    TagTmpObr() = default;
    ~TagTmpObr() override = default;
    TagTmpObr(const TagTmpObr&) = delete;
    TagTmpObr& operator=(const TagTmpObr&) = delete;

    void AddElement(std::unique_ptr<Tav_ObrElem> element);
    // The elements of a screen file appended, the id-bearing ones numbered from nextId on; the
    // result of the reading (ScreenFile::Result as int). What was read before damage stays.
    int ReadScreenFile(Archive& ar, int32_t& nextId);
    // Every element drawn with the hint, in list order.
    void Draw(Dc* dc, int hint) override;
    // Every element refreshed from the point values without drawing (HINT_BEZ_RYSOWANIA), as a
    // page is before it is printed.
    void UpdateForPrint();
    // The first element taken off the page, owned by the caller; null when empty.
    std::unique_ptr<Tav_ObrElem> RemoveHead();

    ElementList& Elements() { return elements_; }
    int Count() const { return elements_.Count(); }

private:
    ElementList elements_;
};
