#pragma once
#include "platform/DcTypes.h"
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

class Archive;
class ElementList;
class Tav_ObrElem;

// One screen as its file stores it ("o<N>.obr" in the project's "OBRAZY", and the exported
// ".o2b"): a header line, the title line, the background colour, the element count and the
// elements, each its int16 type code and its own record. Integers little-endian, text lines in
// code page 1250 ended by LF.
//
// Versions by the header line: "Vitrel2 plansza. QOR 2000" 1, "... 2001" 2, "... 2002" 3,
// "... 2007" 4 (the one written); a first line that is none of them is version 0, the oldest
// layout, whose first line is the title and whose background is an int16 palette index. Each
// element reads its record by the version it is told.
//
// Reading never makes up what is not in the file: an element whose record ends early or fails is
// dropped, the ones completed before it stay; a text line that the file ends before its line feed
// is such an end. Text lines are capped at 4096 bytes. An element of a kind this build cannot show
// (the trend) is kept as its record and written back as it was (Tav_RawElem).
class ScreenFile {
public:
    static constexpr int32_t kVersionWritten = 4;
    // More elements than this cannot be told by the count (it reads back as none).
    static constexpr int kMaxElements = 32767;

    // The header line of versions 1 to 4; empty for any other.
    static QString HeaderLine(int32_t version);
    // 1 to 4 for the header lines, 0 for any other text.
    static int32_t VersionOf(const QString& firstLine);

    enum class Result {
        Ok,
        Ended,     // the file ends at a text line of the head: nothing to show
        BadType,   // an element code that no screen file holds: the reading stops, nothing shown
        Damaged,   // the file ends inside a field, a record fails, a line is too long, a file error:
                   // the reader's caller shows "błąd odczytu obrazu !!!"
    };

    struct Head {
        int32_t version = 0;
        QString title;
        COLORREF background = 0;
    };

    // Header, title and background.
    static Result ReadHead(Archive& ar, Head& head);

    // What the element reader does with what it reads.
    struct Sink {
        // Each element, complete, in file order.
        std::function<void(std::unique_ptr<Tav_ObrElem>)> take;
        // The id of an element that carries one (ElementFactory::CarriesId), given before its record
        // is read.
        std::function<int32_t()> nextId;
        // The element count of the file, told before its elements are read (not when it reads as
        // none).
        std::function<void(int count)> counted;
    };
    // The element count and the elements after the head, of the head's version.
    static Result ReadElements(Archive& ar, int32_t version, const Sink& sink);

    // Head and elements in the newest layout; false when the archive failed, an element's Save
    // failed or there are more elements than the count can tell. Items that are no stored
    // element (no valid type code) are left out.
    static bool Write(Archive& ar, const QString& title, COLORREF background, const ElementList* elements);
    // The same into a file, through a temporary file that replaces the old one only when all was
    // written; false leaves the old file as it was.
    static bool WriteFile(const QString& path, const QString& title, COLORREF background,
                          const ElementList* elements);

    // A title as a line of the file can hold it: line ends become spaces.
    static QString LineSafe(const QString& title);
};
