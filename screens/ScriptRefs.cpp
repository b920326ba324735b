/*
 * Keeps script positions right when scripts are deleted. Map puts each reference of a list through
 * a function; ScriptRenumbering replays its recorded deletions forwards for current positions and
 * backwards for those of the files.
 */
#include "screens/ScriptRefs.h"
#include "core/ElementList.h"
#include "screens/Tav_ObrElem.h"

namespace ScriptRefs {

int32_t AfterDelete(int32_t script, int deleted)
{
    if (script < 0 || script < deleted)
        return script;
    return script == deleted ? -1 : script - 1;
}

int Count(ElementList& elements, int script)
{
    if (script < 0)
        return 0;
    int count = 0;
    // The cast is unchecked: the list must hold nothing but Tav_ObrElem items.
    for (Tav_Element* item : elements)
        static_cast<Tav_ObrElem*>(item)->VisitScriptRefs([&](int32_t& ref) {
            if (ref == script)
                ++count;
        });
    return count;
}

int Map(ElementList& elements, const std::function<int32_t(int32_t)>& map)
{
    int changed = 0;
    for (Tav_Element* item : elements)
        static_cast<Tav_ObrElem*>(item)->VisitScriptRefs([&](int32_t& ref) {
            const int32_t mapped = map(ref);
            if (mapped != ref) {
                ref = mapped;
                ++changed;
            }
        });
    return changed;
}

}   // namespace ScriptRefs

void ScriptRenumbering::Deleted(int script)
{
    if (script >= 0)
        deleted_.push_back(script);
}

int32_t ScriptRenumbering::ToCurrent(int32_t script) const
{
    // Each deletion counts in the numbering left by the earlier ones: after deleting 2 twice, 5
    // becomes 4, then 3, while 3 becomes 2, then -1.
    for (int deleted : deleted_)
        script = ScriptRefs::AfterDelete(script, deleted);
    return script;
}

int32_t ScriptRenumbering::ToFiles(int32_t script) const
{
    if (script < 0)
        return script;
    // Newest first, with >= to step over the deleted place: after the same two deletions, 2
    // becomes 3, then 4.
    for (auto it = deleted_.rbegin(); it != deleted_.rend(); ++it)
        if (script >= *it)
            ++script;
    return script;
}
