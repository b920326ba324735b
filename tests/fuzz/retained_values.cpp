// "punkty.war" (either form) read into a project of three points and two text points. Whatever
// reads, the current form written from it reads back to the same values and texts.
#include "FuzzSupport.h"
#include "ScriptFuzzProject.h"
#include "platform/Archive.h"
#include "platform/FileError.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::Init();
    ScriptFuzzProject project;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    if (!FuzzRead(bytes, [&](Archive& ar) { project.Scripts().ReadValues(ar); }))
        return 0;
    const QByteArray saved = FuzzWrite([&](Archive& ar) { project.Scripts().WriteValues(ar); });
    ScriptFuzzProject other;
    bool toEnd = false;
    Fuzz::Check(FuzzRead(saved, [&](Archive& ar) { other.Scripts().ReadValues(ar); }, &toEnd) && toEnd,
                "saved values do not read back whole");
    for (int i = 0; i < 3; ++i)
        Fuzz::Check(other.Database().GetValues()[i] == project.Database().GetValues()[i], "a value changed");
    Fuzz::Check(FuzzWrite([&](Archive& ar) { other.Scripts().WriteValues(ar); }) == saved,
                "values read back save to other bytes");
    return 0;
}
