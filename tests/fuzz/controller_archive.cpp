// Controller archives: the definition's project-file record read from any bytes, and a download
// whose controller replies are any bytes.
//
// Record (byte 0 odd): the rest is the record. One that reads is written back as version 4, and
// that is read and written again to the same bytes.
//
// Download (byte 0 even): byte 1 the definition's flags (minutes, clearing, the variant checksum,
// records wanted), byte 2 the records wanted, byte 3 how many records the controller keeps; then,
// for each request the download builds, one byte chooses the reply: the controller's own, the
// controller's with one byte changed, or bytes of the input. Whatever the replies, the steps stay
// in their table, the requests are whole Modbus requests, the progress stays within its count,
// and only possible dates reach the archive section.
#include "FuzzSupport.h"
#include "../comm/ArchiveDownloadFrames.h"
#include "common/ByteFixture.h"
#include "platform/Archive.h"

namespace {

void Record(const QByteArray& bytes)
{
    TagSterArch def;
    bool read = false;
    try {
        read = ReadFrom(bytes, [&](Archive& ar) { return def.Load(ar) == 1; });
    } catch (const FileError&) {
        return;
    }
    if (!read)
        return;
    const QByteArray written = WriteWith([&](Archive& ar) { def.Save(ar); });
    TagSterArch again;
    ReadFrom(written, [&](Archive& ar) { return again.Load(ar); });
    Fuzz::Check(WriteWith([&](Archive& ar) { again.Save(ar); }) == written, "a record written back reads otherwise");
}

bool PossibleDate(const RecordingStore::Stored& s)
{
    static const int days[12] = { 31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    if (s.month < 1 || s.month > 12 || s.year < 2000 || s.day < 1 || s.day > days[s.month - 1])
        return false;
    const bool leap = (s.year % 4 == 0 && s.year % 100 != 0) || s.year % 400 == 0;
    return (s.month != 2 || s.day <= 28 || leap) && s.hour >= 0 && s.hour <= 23 && s.minute >= 0 && s.minute <= 59;
}

void Download(ByteReader& in)
{
    const int flags = in.Byte();
    const int wanted = in.Byte() % 8;
    const int records = in.Byte() % 6;
    DownloadProject project((flags & 4) ? PROT_MODBUS_INVCRC : PROT_MODBUS);
    project.store.withRecord = { DownloadProject::kValue0, DownloadProject::kValue1 };
    FrameController controller;
    controller.crcMode = (flags & 4) ? 1 : 0;
    controller.grant = !(flags & 16);
    for (int i = 0; i < records; ++i)
        controller.Add(1231 - i, 7143 + 10 * i, i, { i, -i });
    TagSterArch def;
    SetUpDefinition(def, { DownloadProject::kValue0, DownloadProject::kValue1 });
    def.SetMinutes(flags & 1, DownloadProject::kMinute);
    def.SetClearing((flags >> 1) & 1, DownloadProject::kClear);
    def.SetRecordsWanted((flags & 8) ? wanted : 0);

    int32_t state = 0;
    for (int step = 0; step < 400; ++step) {
        uint8_t frame[262] = {};
        int32_t length = 0, done = 0, total = 0;
        const int32_t built = def.DownloadStep(&project, state, done, total, 1, frame, &length);
        Fuzz::Check(length == 0 || length == 8, "a request that is not eight bytes");
        if (length == 0) {
            Fuzz::Check(built == state || built == TagSterArch::kOver, "a request step changed the state");
            break;
        }
        QByteArray reply = controller.Answer(frame, length);
        const int choice = in.Byte();
        if (choice % 3 == 1 && !reply.isEmpty())
            reply[in.Byte() % reply.size()] = char(in.Byte());
        else if (choice % 3 == 2)
            reply = in.Bytes(300);
        int32_t replyLength = int32_t(reply.size());
        state = def.DownloadStep(&project, state, done, total, 2, reinterpret_cast<uint8_t*>(reply.data()),
                                 &replyLength);
        const bool known = state == 0 || state == 1 || (state >= 5 && state <= 14) || state == TagSterArch::kOver
            || state == TagSterArch::kFailed;
        Fuzz::Check(known, "a step outside the table");
        Fuzz::Check(total >= 0 && done >= 0 && (total == 0 || done <= total), "progress outside its count");
        if (state == TagSterArch::kOver || state == TagSterArch::kFailed)
            break;
    }
    for (const RecordingStore::Stored& s : project.store.stored)
        Fuzz::Check(PossibleDate(s), "a value filed under an impossible date");
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::Init();
    ByteReader in(data, size);
    if (in.Byte() & 1) {
        Record(in.Rest());
        return 0;
    }
    Download(in);
    return 0;
}
