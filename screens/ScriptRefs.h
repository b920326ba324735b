#pragma once
#include <cstdint>
#include <functional>
#include <vector>

class ElementList;

// Script references: a script action names a script by its position in the scripts section, so
// deleting a script shifts every later one down by one. These helpers walk the script references
// of a list of screen elements (action areas, edit fields, library symbols; Tav_ObrElem's
// VisitScriptRefs).
namespace ScriptRefs {

// The reference after the script at position deleted went: -1 for that one, one less for a later
// one, the rest (none included) as it was.
int32_t AfterDelete(int32_t script, int deleted);
// How many references of the elements name the script at that position (0 or more).
int Count(ElementList& elements, int script);
// Every reference of the elements through the map; how many changed.
int Map(ElementList& elements, const std::function<int32_t(int32_t)>& map);

}   // namespace ScriptRefs

// The script deletions that the screen files do not follow yet. The files are renumbered only
// with the project's save, together with the scripts' own file, so that a project left unsaved
// keeps files that agree with each other. Until then a screen read from its file is renumbered as
// it is read (ToCurrent) and a screen written on its own goes back to the files' numbering
// (ToFiles).
class ScriptRenumbering {
public:
    // The script at that position (of the current numbering) was deleted.
    void Deleted(int script);
    bool IsPending() const { return !deleted_.empty(); }
    // The files follow the current numbering again.
    void Clear() { deleted_.clear(); }

    // A reference of the files in the current numbering (-1 for a deleted script).
    int32_t ToCurrent(int32_t script) const;
    // A reference of the current numbering in that of the files: a script added since sits
    // beyond the files' scripts, where the scripts' file puts it when it is saved.
    int32_t ToFiles(int32_t script) const;

private:
    std::vector<int> deleted_;
};
