// A measurement set (".prf") of the archive viewer, read and fitted to a project of two points:
// whatever reads keeps only points of the project and ranges a point can hold, and what it writes
// reads back to the same set and the same bytes.
#include "ArchFuzzProject.h"
#include "FuzzSupport.h"
#include "core/AddressSpace.h"
#include "history/ZestawPomiarow.h"
#include <limits>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::Init();
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    ZestawPomiarow set;
    const ZestawPomiarow untouched = set;
    const ZestawPomiarow::ReadResult result = ZestawPomiarow::Read(bytes, set);
    if (result != ZestawPomiarow::ReadResult::Ok) {
        Fuzz::Check(set.points == untouched.points && set.title == untouched.title && set.remarks == untouched.remarks,
                    "a refused set changed what it was read into");
        return 0;
    }
    ArchFuzzProject project;
    const ZestawPomiarow::Fit fit = set.FitTo(project.Values());
    for (int i = 0; i < ZestawPomiarow::kSeries; ++i) {
        const int32_t point = set.points[size_t(i)];
        Fuzz::Check(point == -1 || project.Values().IsValidAddr(point), "a point outside the project stayed");
        if (fit.rangeOk[size_t(i)])
            Fuzz::Check(set.lower[size_t(i)] >= std::numeric_limits<int16_t>::min()
                            && set.upper[size_t(i)] <= std::numeric_limits<int16_t>::max(),
                        "a range a point cannot hold passed");
    }
    const QByteArray saved = set.Write();
    ZestawPomiarow again;
    Fuzz::Check(ZestawPomiarow::Read(saved, again) == ZestawPomiarow::ReadResult::Ok, "a written set does not read");
    Fuzz::Check(again.points == set.points && again.lower == set.lower && again.upper == set.upper,
                "points or ranges changed on the way back");
    Fuzz::Check(again.Write() == saved, "a set read back writes other bytes");
    return 0;
}
