// "punkty.war" (either form) read into a project of three points and two text points. Whatever
// reads, the current form written from it reads back to the same values and texts. Read again
// with room for half its bytes of texts, it gives the same values and the first texts only.
// The input's bytes taken as the two texts, whatever line breaks they hold, are written and read
// back whole with room for exactly what they count when stored, and not with one less.
#include "FuzzSupport.h"
#include "ScriptFuzzProject.h"
#include "platform/Archive.h"
#include "platform/Cp1250.h"
#include "platform/FileError.h"

namespace {

void StoredTextsReadBackAtTheirBound(const QByteArray& bytes)
{
    ScriptFuzzProject stored;
    const QString texts[] = {Cp1250::Decode(bytes.left(bytes.size() / 2)), Cp1250::Decode(bytes.mid(bytes.size() / 2))};
    qsizetype cost = 0;
    for (int s = 0; s < 2; ++s) {
        stored.Values().SetValueText(ADR_TEKST + s, texts[s]);
        cost += TpProg::TextCost(texts[s]);
    }
    const QByteArray file = FuzzWrite([&](Archive& ar) { stored.Scripts().WriteValues(ar); });
    ScriptFuzzProject whole;
    TpProg::ValuesRead read;
    Fuzz::Check(FuzzRead(file, [&](Archive& ar) { whole.Scripts().ReadValues(ar, &read, cost); }),
                "stored texts do not read back");
    Fuzz::Check(read.firstDropped < 0 && read.texts == 2, "stored texts within their bound are dropped");
    if (cost == 0)
        return;
    ScriptFuzzProject less;
    Fuzz::Check(FuzzRead(file, [&](Archive& ar) { less.Scripts().ReadValues(ar, &read, cost - 1); }),
                "stored texts do not read back");
    Fuzz::Check(read.firstDropped >= 0, "stored texts read back past their bound");
}

}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::Init();
    ScriptFuzzProject project;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    StoredTextsReadBackAtTheirBound(bytes);
    TpProg::ValuesRead read;
    if (!FuzzRead(bytes, [&](Archive& ar) { project.Scripts().ReadValues(ar, &read); }))
        return 0;
    const QByteArray saved = FuzzWrite([&](Archive& ar) { project.Scripts().WriteValues(ar); });
    ScriptFuzzProject other;
    bool toEnd = false;
    TpProg::ValuesRead again;
    Fuzz::Check(FuzzRead(saved, [&](Archive& ar) { other.Scripts().ReadValues(ar, &again); }, &toEnd) && toEnd,
                "saved values do not read back whole");
    Fuzz::Check(again.firstDropped < 0, "saved texts do not fit the bound");
    for (int i = 0; i < 3; ++i)
        Fuzz::Check(other.Database().GetValues()[i] == project.Database().GetValues()[i], "a value changed");
    Fuzz::Check(FuzzWrite([&](Archive& ar) { other.Scripts().WriteValues(ar); }) == saved,
                "values read back save to other bytes");

    ScriptFuzzProject small;
    TpProg::ValuesRead part;
    const qsizetype room = bytes.size() / 2;
    Fuzz::Check(FuzzRead(bytes, [&](Archive& ar) { small.Scripts().ReadValues(ar, &part, room); }),
                "a smaller room for texts makes the file damaged");
    Fuzz::Check(part.values == read.values, "the values depend on the room for texts");
    for (int i = 0; i < 3; ++i)
        Fuzz::Check(small.Database().GetValues()[i] == project.Database().GetValues()[i], "a value changed");
    // The whole read may itself drop texts past the bound: then less room drops there or before.
    Fuzz::Check(part.texts <= read.texts
                    && (part.firstDropped < 0) == (part.texts == read.texts && read.firstDropped < 0)
                    && (read.firstDropped < 0 || part.firstDropped <= read.firstDropped),
                "texts dropped but none said so");
    qsizetype taken = 0;
    for (int s = 0; s < 2; ++s) {
        const QString expected = s < part.texts ? project.Text(s) : QString();
        Fuzz::Check(small.Text(s) == expected, "a text taken differs, or one dropped was taken");
        taken += TpProg::TextCost(small.Text(s));
    }
    Fuzz::Check(taken <= room, "the texts taken pass the room");
    return 0;
}
