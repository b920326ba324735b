// One statement record read alone. A statement that reads saves (its references with version 1),
// reads back whole and saves to the same bytes; it describes itself, and executing it over the
// small project never harms (no statement of this build touches anything outside it).
#include "FuzzSupport.h"
#include "ScriptFuzzProject.h"
#include "common/ScriptedPrompt.h"
#include "automation/TagProgFun.h"
#include "platform/Archive.h"
#include "platform/FileError.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::Init();
    Fuzz::Prompt().Clear();
    ScriptFuzzProject project;
    TagProgFun statement;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    if (!FuzzRead(bytes, [&](Archive& ar) { statement.Load(ar); }))
        return 0;
    QString row;
    statement.Describe(row, &project.Scripts().Host());
    // "Uruchom skrypt" names no script here; every other function stays inside the project.
    QString why;
    statement.Execute(project.Scripts().Host(), &why);
    const QByteArray saved = FuzzWrite([&](Archive& ar) { statement.Save(ar); });
    TagProgFun again;
    bool toEnd = false;
    Fuzz::Check(FuzzRead(saved, [&](Archive& ar) { again.Load(ar); }, &toEnd) && toEnd,
                "a saved statement does not read back whole");
    Fuzz::Check(FuzzWrite([&](Archive& ar) { again.Save(ar); }) == saved, "a statement read back saves to other bytes");
    return 0;
}
