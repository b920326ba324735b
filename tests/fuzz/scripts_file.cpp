// "programy.arc" read by the scripts section. What reads saves, reads back whole and saves to the
// same bytes; every statement of it describes itself without harm.
#include "FuzzSupport.h"
#include "ScriptFuzzProject.h"
#include "automation/TagProg.h"
#include "platform/Archive.h"
#include "platform/FileError.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::Init();
    ScriptFuzzProject project;
    TpProg& scripts = project.Scripts();
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    // The result is kept instead of returning at once, so the scripts a refused read left behind
    // are described too.
    const bool whole = FuzzRead(bytes, [&](Archive& ar) { scripts.ReadScripts(ar); });
    for (int i = 0; i < scripts.GetScriptCount(); ++i) {
        const TagProg* script = scripts.GetScript(i);
        // A script may have no statement list, and the loop below dereferences the pointer.
        if (!script->Statements())
            continue;
        for (Tav_Element* item : *script->Statements()) {
            QString row;
            // The cast is unchecked: it relies on the list holding TagProgFun elements only.
            static_cast<TagProgFun*>(item)->Describe(row, &scripts.Host());
        }
    }
    if (!whole)
        return 0;
    const QByteArray saved = FuzzWrite([&](Archive& ar) { scripts.WriteScripts(ar); });
    // A separate project takes the second read, so nothing left in the first can hide a loss.
    ScriptFuzzProject other;
    bool toEnd = false;
    // FuzzRead fills toEnd before && tests it; bytes left unread fail the check even when the read
    // succeeds.
    Fuzz::Check(FuzzRead(saved, [&](Archive& ar) { other.Scripts().ReadScripts(ar); }, &toEnd) && toEnd,
                "saved scripts do not read back whole");
    Fuzz::Check(other.Scripts().GetScriptCount() == scripts.GetScriptCount(), "a script was lost");
    // The comparison is with the first save, not with the input.
    Fuzz::Check(FuzzWrite([&](Archive& ar) { other.Scripts().WriteScripts(ar); }) == saved,
                "scripts read back save to other bytes");
    return 0;
}
