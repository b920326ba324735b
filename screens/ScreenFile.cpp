/*
 * Reads and writes the screen file: a header line, a title line, the background colour, an element
 * count and then each element as a type code with its record. A reader calls ReadHead first and
 * passes the version found there to ReadElements, which delivers elements through the sink. Write
 * produces the same layout in one fixed version, and WriteFile wraps it in an atomic file
 * replacement. Read failures come back as Result values, write failures as false.
 */
#include "screens/ScreenFile.h"
#include "core/ElementList.h"
#include "core/PaletteColor.h"
#include "platform/Archive.h"
#include "platform/Paths.h"
#include "screens/ElementFactory.h"
#include "screens/ScreenRecord.h"
#include "screens/Tav_ObrElem.h"
#include <new>

namespace {

// The index is the version less one, so the order of the lines must not change: the 2007 line is
// version 4.
const char* const kHeaders[] = {
    "Vitrel2 plansza. QOR 2000",
    "Vitrel2 plansza. QOR 2001",
    "Vitrel2 plansza. QOR 2002",
    "Vitrel2 plansza. QOR 2007",
};

// The smallest element: its type code.
constexpr qint64 kMinElementBytes = 2;

// Write uses this test both for counting and for saving; the two passes must agree, or the stored
// count would not match the records that follow.
bool Stored(const Tav_Element* item)
{
    const auto* element = dynamic_cast<const Tav_ObrElem*>(item);
    return element && ElementFactory::IsValidType(element->GetType());
}

}   // namespace

QString ScreenFile::HeaderLine(int32_t version)
{
    if (version < 1 || version > 4)
        return QString();
    return QString::fromLatin1(kHeaders[version - 1]);
}

int32_t ScreenFile::VersionOf(const QString& firstLine)
{
    for (int32_t version = 1; version <= 4; ++version)
        if (firstLine == QLatin1String(kHeaders[version - 1]))
            return version;
    return 0;
}

// The title takes exactly one line in the file, so a line break inside it would shift everything
// read after it. Each CR and each LF becomes its own space, so a CR LF pair leaves two.
QString ScreenFile::LineSafe(const QString& title)
{
    QString line = title;
    line.replace(QLatin1Char('\r'), QLatin1Char(' '));
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return line;
}

// An unrecognised first line means version 0: that line is itself the title, and the background is
// a 16-bit value turned into a colour by PaletteColor. Versions 1 to 4 have the title on the
// second line and a 32-bit colour.
ScreenFile::Result ScreenFile::ReadHead(Archive& ar, Head& head)
{
    ScreenRecord::ReadScope scope(ar);
    try {
        QString line;
        if (!ar.ReadLine(line))
            return Result::Ended;
        head.version = VersionOf(line);
        if (head.version > 0) {
            if (!ar.ReadLine(line))
                return Result::Ended;
        }
        head.title = line;
        if (head.version > 0)
            head.background = COLORREF(ar.ReadUInt32());
        else
            head.background = PaletteColor(ar.ReadInt16());
    } catch (const FileError&) {
        return Result::Damaged;
    }
    return Result::Ok;
}

// The sink gets the declared count first, then one element at a time. Elements already handed over
// stay with the sink when a later one fails, so a caller may hold part of a screen along with a
// result other than Ok.
ScreenFile::Result ScreenFile::ReadElements(Archive& ar, int32_t version, const Sink& sink)
{
    ScreenRecord::ReadScope scope(ar);
    try {
        // Compared as a signed 16-bit number: 0 and anything above 32767 read no element.
        const int count = ar.ReadInt16();
        if (count <= 0)
            return Result::Ok;
        if (sink.counted)
            sink.counted(count);
        // Elements the rest of the file cannot hold are not looked for; those that are there are
        // read, and the file counts as damaged.
        int present = count;
        const qint64 left = ScreenRecord::BytesLeft(ar);
        // With a count of 100 and 50 bytes left, at most 50 / 2 = 25 elements are tried, and the
        // result is Damaged even if all of them load. A negative byte count skips this limit.
        if (left >= 0 && left / kMinElementBytes < count)
            present = int(left / kMinElementBytes);
        for (int i = 0; i < present; ++i) {
            const int type = ar.ReadInt16();
            if (!ElementFactory::IsValidType(type))
                return Result::BadType;
            // A code this program has no element for (nor a raw element that keeps its record): its
            // record cannot be stepped over.
            std::unique_ptr<Tav_ObrElem> element = ElementFactory::Create(type);
            if (!element)
                return Result::Damaged;
            // The id is drawn before Load, so an element whose record then fails has already used
            // up a number.
            if (ElementFactory::CarriesId(type) && sink.nextId)
                element->SetId(sink.nextId());
            element->SetFileVersion(version);
            if (!element->Load(ar))
                return Result::Damaged;
            // Without a take callback the element is simply destroyed, but its record has been
            // read and the archive stands at the next one.
            if (sink.take)
                sink.take(std::move(element));
        }
        return present < count ? Result::Damaged : Result::Ok;
    } catch (const FileError&) {
        return Result::Damaged;
    } catch (const std::bad_alloc&) {
        return Result::Damaged;
    }
}

bool ScreenFile::Write(Archive& ar, const QString& title, COLORREF background, const ElementList* elements)
{
    // The count precedes the records in the file, so it needs a pass of its own. The limit is
    // checked before the first byte is written.
    int count = 0;
    if (elements)
        for (const Tav_Element* item : *elements)
            count += Stored(item) ? 1 : 0;
    if (count > kMaxElements)
        return false;
    try {
        ar.WriteLine(HeaderLine(kVersionWritten));
        ar.WriteLine(LineSafe(title));
        ar.WriteUInt32(background);
        ar.WriteUInt16(uint16_t(count));
        if (elements) {
            for (Tav_Element* item : *elements) {
                if (!Stored(item))
                    continue;
                // Stored has already proved the type with a dynamic_cast, so the static_cast holds
                // here.
                if (!static_cast<Tav_ObrElem*>(item)->Save(ar))
                    return false;
            }
        }
    } catch (const FileError&) {
        return false;
    }
    return true;
}

bool ScreenFile::WriteFile(const QString& path, const QString& title, COLORREF background,
                           const ElementList* elements)
{
    // The result of Write is handed on to WriteAtomically, which learns from it whether the
    // content was completely written.
    return Paths::WriteAtomically(path, [&](QIODevice& out) {
        Archive ar(&out, Archive::Store);
        return Write(ar, title, background, elements);
    });
}
