/*
 * Keeps one table of makers indexed by type code and creates elements through it. Lookups and
 * registrations first make sure that the standard makers are in, so a later replacement is not
 * overwritten by them.
 */
#include "screens/ElementFactory.h"
#include "screens/Tav_ObrElem.h"
#include <array>
#include <utility>

namespace {

constexpr int kHighestType = ELEM_EDIT;

struct Registry {
    // Indexed directly by the code, so callers check IsValidType first; the slots of invalid codes
    // stay empty.
    std::array<ElementFactory::Maker, kHighestType + 1> makers;
    bool standardDone = false;
};

Registry& TheRegistry()
{
    static Registry registry;
    return registry;
}

}   // namespace

bool ElementFactory::IsValidType(int type)
{
    return type >= ELEM_LINIA && type <= kHighestType && type != 2 && type != 4;
}

bool ElementFactory::CarriesId(int type)
{
    return type == ELEM_LIBOBJ || type == ELEM_EDIT;
}

void ElementFactory::EnsureStandard()
{
    Registry& registry = TheRegistry();
    if (registry.standardDone)
        return;
    // Set before the call, because Register itself comes back to EnsureStandard and would
    // otherwise recurse without end.
    registry.standardDone = true;
    RegisterStandard();
}

std::unique_ptr<Tav_ObrElem> ElementFactory::Create(int type)
{
    if (!HasMaker(type))
        return nullptr;
    std::unique_ptr<Tav_ObrElem> element = TheRegistry().makers[type]();
    if (element && element->GetType() != type)
        return nullptr;
    return element;
}

bool ElementFactory::HasMaker(int type)
{
    EnsureStandard();
    return IsValidType(type) && bool(TheRegistry().makers[type]);
}

bool ElementFactory::Register(int type, Maker maker)
{
    if (!IsValidType(type) || !maker)
        return false;
    EnsureStandard();   // the standard makers first, so they never replace this one later
    TheRegistry().makers[type] = std::move(maker);
    return true;
}

ElementFactory::Scoped::Scoped(int type, Maker maker) : type_(type)
{
    if (!IsValidType(type)) {
        type_ = -1;
        return;
    }
    EnsureStandard();
    // May be empty; restoring it then leaves the type without a maker again. Nested registrations
    // of one type must end in reverse order.
    previous_ = TheRegistry().makers[type];
    TheRegistry().makers[type] = std::move(maker);
}

ElementFactory::Scoped::~Scoped()
{
    if (type_ >= 0)
        TheRegistry().makers[type_] = std::move(previous_);
}
