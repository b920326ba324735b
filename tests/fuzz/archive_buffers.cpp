// An archive-state block as it comes from another station: 1144 bytes, or any other length. A
// block whose ring positions lie outside the rings, or of another length, is refused and the
// record keeps its buffers; a block taken gives back the same words 3 onward, and the record then
// ticks, copies its buffers and gives its block without leaving its rings.
#include "ArchFuzzProject.h"
#include "FuzzSupport.h"
#include "history/Tav_Rekord.h"
#include <vector>

namespace {
ArchFuzzProject& Project()
{
    static ArchFuzzProject* project = new ArchFuzzProject;
    return *project;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::Init();
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    ArchFuzzProject& project = Project();
    Tav_Rekord rec(&project, nullptr);
    rec.SetPoint(0);
    rec.SetArch1(0);
    rec.SetArch15(0);   // no day file: the target writes nothing
    project.Set(0, 5);
    // Buffers of its own first, so that a refusal can be seen to keep them.
    rec.Tick(QString(), 1'709'633'700 + 7);
    const QByteArray before = rec.ExportBlockBytes();

    const bool taken = rec.ImportBuffers(bytes);
    const QByteArray now = rec.ExportBlockBytes();
    if (!taken) {
        Fuzz::Check(now == before, "a refused block changed the buffers");
        return 0;
    }
    Fuzz::Check(bytes.size() == kArchBlokBytes, "a block of another length was taken");
    Fuzz::Check(now.mid(12) == bytes.mid(12), "the block taken is not the block given");
    for (int w = 3; w <= 5; ++w) {
        const int32_t pos = rec.SecondsPos() * (w == 3) + rec.TenSecondPos() * (w == 4) + rec.MinutePos() * (w == 5);
        Fuzz::Check(pos >= 0 && pos < kArchRing, "a ring position outside the ring was taken");
    }
    std::vector<int32_t> out(kArchDayTable);
    for (int s = 0; s < 4; ++s)
        rec.CopyBuffer(s, out.data());
    rec.Tick(QString(), 1'709'633'700 + 60);
    Fuzz::Check(rec.ExportBlockBytes().size() == kArchBlokBytes, "the block after a tick is not whole");
    return 0;
}
