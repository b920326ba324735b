#pragma once
#include "core/SectionRoles.h"
#include <QString>

class ProjectValues;
class TpBD;
class TpProg;

// What a running script reaches: the program through its roles, and the scripts section for the
// scripts that a statement names by their position in the list.
class ScriptHost {
public:
    virtual SectionRoles Roles() = 0;
    // The open project's values; null when there is none.
    virtual ProjectValues* Project() = 0;
    // The script at that 0-based position run once (not as a cyclic call); nothing when none.
    virtual void RunScript(int index) = 0;
    // 1 and the name when a script has that position; else 0 and the text unchanged.
    virtual int GetScriptName(int index, QString& text) const = 0;
    // The scripts section itself (the editor's script picker lists and adds to it); null when the
    // host has none.
    virtual TpProg* Section() { return nullptr; }
    // The databases section the database functions work on; null when the host has none.
    virtual TpBD* Databases() { return nullptr; }

protected:
    ~ScriptHost() = default;
};
