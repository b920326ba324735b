// "archnet.get", as the network section reads it at run-time start: whatever the bytes, the time
// is their first 8 (all an older version reads), the owed days are whole and valid, each once,
// and what is read is written back to the same bytes' meaning.
#include "FuzzSupport.h"
#include "comm/NetFetchFile.h"

#include <QtEndian>
#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::Init();
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    int64_t time = 0;
    std::vector<NetFetchFile::OwedDay> owed;
    const bool read = NetFetchFile::Parse(bytes, time, owed);
    Fuzz::Check(read == (bytes.size() >= 8), "the time read from other than 8 bytes");
    if (!read)
        return 0;
    Fuzz::Check(time == qFromLittleEndian<int64_t>(bytes.constData()), "the time is not the first 8 bytes");
    Fuzz::Check(qsizetype(owed.size()) <= (bytes.size() - 8) / 16, "more owed days than the bytes hold");
    for (size_t i = 0; i < owed.size(); ++i) {
        Fuzz::Check(owed[i].point >= 0 && owed[i].day.isValid(), "an owed day that is none");
        Fuzz::Check(std::count(owed.begin(), owed.end(), owed[i]) == 1, "an owed day twice");
    }
    const QByteArray again = NetFetchFile::Pack(time, owed);
    Fuzz::Check(owed.empty() ? again.size() == 8 : again.size() == 16 + 16 * qsizetype(owed.size()),
                "the file written back is not the time and the list");
    int64_t time2 = 0;
    std::vector<NetFetchFile::OwedDay> owed2;
    Fuzz::Check(NetFetchFile::Parse(again, time2, owed2) && time2 == time && owed2 == owed,
                "what was read is not read back the same");
    return 0;
}
