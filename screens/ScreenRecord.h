#pragma once
#include "platform/DcTypes.h"
#include "platform/LogFont.h"
#include <QtGlobal>
#include <cstdint>

class Archive;

// What an element's record reader agrees with the screen-file reader.
//
// While a screen file is read (a ReadScope is alive), an element's Load lets a FileError go on to
// the screen reader instead of catching it and showing its own message: the screen reader drops
// the half-read element, keeps the completed ones and shows its one message. Elements read on
// their own (the project's stand-alone actions) keep their own catch. An element does so with
//
//     } catch (const FileError&) {
//         if (ScreenRecord::InScreenFile())
//             throw;
//         ... its own message, its own result ...
//     }
namespace ScreenRecord {

// Longest text line of a screen file, record lines included.
constexpr qsizetype kMaxLineBytes = 4096;

bool InScreenFile();

// Marks the current thread as reading a screen file, and limits the archive's text lines to
// kMaxLineBytes, for its lifetime (the archive's own limit comes back afterwards). Nests.
class ReadScope {
public:
    explicit ReadScope(Archive& ar);
    ~ReadScope();
    ReadScope(const ReadScope&) = delete;
    ReadScope& operator=(const ReadScope&) = delete;

private:
    Archive& ar_;
    qsizetype previousLimit_;
};

// Bytes that are left to read in the archive's device; -1 when the device cannot tell (a stream).
qint64 BytesLeft(const Archive& ar);

// A count read from a record, before the loop that reads its items: throws FileError(BadFormat)
// when it is negative, or when count items of at least minBytesEach bytes cannot be in what is
// left of the file. So a damaged count never makes a reader allocate for items that are not there.
void CheckCount(const Archive& ar, int64_t count, int64_t minBytesEach);

// Screens are far smaller than this. A record's edges, anchor, end points, pen width and font size
// are held within +-kMaxCoord as it is read, as the symbol library holds its edges, so that no
// drawing, printing, hit test or move of the element leaves the int range.
constexpr int kMaxCoord = 1'000'000;

// A value read from a record, held within +-kMaxCoord.
int Bounded(int64_t v);
// The four int32 edges of an element's rectangle (left, top, right, bottom), each held.
CRect ReadRect(Archive& ar);
// A font record whose height and width are held; the other bytes stay as read.
LogFont ReadFont(Archive& ar);
// What most records begin with: the int16 type code and the four int32 edges.
void WriteHead(Archive& ar, int32_t typeCode, const CRect& rect);

}   // namespace ScreenRecord
