// Each record of the project file read alone. The first byte picks the record, the second its
// version where the reader takes one (the project's record version, or the file version of an
// action area); the rest is the record. A record that reads must save, and what it saves must
// read back with the writer's own version, to its end, and save to the same bytes (see Settle).
#include "FuzzSupport.h"
#include "app/CVitrel2App.h"
#include "app/CVitrel2Doc.h"
#include "app/Tav_Login.h"
#include "app/TpDefault.h"
#include "app/TpLogIn.h"
#include "app/TpTekstPkt.h"
#include "automation/TagLista.h"
#include "automation/TagMenu.h"
#include "core/Tav_String.h"
#include "automation/TpListy.h"
#include "automation/TpMenu.h"
#include "comm/Tav_Link.h"
#include "comm/TpNet.h"
#include "common/ScriptedPrompt.h"
#include "core/BlokRec.h"
#include "core/JednostkiTab.h"
#include "core/KanalRec.h"
#include "core/PktRec.h"
#include "core/TagBlokWew.h"
#include "comm/TagSterArch.h"
#include "platform/Archive.h"
#include "platform/LogFont.h"
#include "platform/PasswordHash.h"
#include "screens/TagAkcja.h"
#include "screens/Tav_Akcja.h"
#include <QBuffer>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// The record version the project writer gives its records: file version 3 plus its sub-version.
constexpr int kWriterVersion = 3 + CVitrel2Doc::kSubVersion;

// Runs the reader over the bytes: false when it refused them (FileError or a 0 result). Reading
// never hashes a password, whatever the record holds.
template <typename F> bool ReadFrom(const QByteArray& bytes, F&& read, bool* toEnd = nullptr)
{
    const auto derivations = PasswordHash::Derivations();
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    Archive ar(&buffer, Archive::Load);
    bool ok = false;
    try {
        ok = read(ar);
    } catch (const FileError&) {
        ok = false;
    }
    Fuzz::Check(PasswordHash::Derivations() == derivations, "reading a record computed a password hash");
    if (toEnd)
        *toEnd = buffer.atEnd();
    return ok;
}

template <typename F> QByteArray WriteWith(F&& write)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    Archive ar(&buffer, Archive::Store);
    bool ok = false;
    try {
        ok = write(ar);
    } catch (const FileError&) {
        ok = false;
    }
    Fuzz::Check(ok, "a record that was read cannot be saved");
    return out;
}

// How strictly a saved record must come back.
enum class Settle {
    // The second save gives the bytes of the first.
    AtOnce,
    // The third save gives the bytes of the second. For records holding action areas: an old area
    // without a condition keeps a reversed rectangle until it is drawn, and its saved form, which
    // has the condition, is normalised on the next reading.
    AfterOneReading,
};

template <typename T, typename Load, typename Save>
QByteArray SaveAndReadBack(T& record, int writerVersion, Load load, Save save, std::unique_ptr<T>& reread)
{
    const QByteArray saved = WriteWith([&](Archive& ar) { return save(record, ar); });
    reread = std::make_unique<T>();
    bool toEnd = false;
    Fuzz::Check(ReadFrom(saved, [&](Archive& ar) { return load(*reread, ar, writerVersion); }, &toEnd),
                "a saved record does not read back");
    Fuzz::Check(toEnd, "a saved record reads back shorter than it was written");
    return saved;
}

// load(T&, Archive&, version) and save(T&, Archive&) give true on success.
template <typename T, typename Load, typename Save>
void RoundTrip(const QByteArray& body, int version, int writerVersion, Load load, Save save,
               Settle settle = Settle::AtOnce)
{
    auto first = std::make_unique<T>();
    if (!ReadFrom(body, [&](Archive& ar) { return load(*first, ar, version); }))
        return;
    std::unique_ptr<T> second, third;
    QByteArray saved = SaveAndReadBack(*first, writerVersion, load, save, second);
    if (settle == Settle::AfterOneReading)
        saved = SaveAndReadBack(*second, writerVersion, load, save, third);
    else
        third = std::move(second);
    const QByteArray again = WriteWith([&](Archive& ar) { return save(*third, ar); });
    if (again != saved) {
        std::fprintf(stderr, "saved:       %s\nsaved again: %s\n", saved.toHex(' ').constData(),
                     again.toHex(' ').constData());
        Fuzz::Fail("a saved record changes when read and saved again");
    }
}

// For records whose Load and Save take no version and give nothing (they throw).
template <typename T> void PlainRecord(const QByteArray& body, Settle settle = Settle::AtOnce)
{
    RoundTrip<T>(body, 0, 0, [](T& r, Archive& ar, int) { r.Load(ar); return true; },
                 [](T& r, Archive& ar) { r.Save(ar); return true; }, settle);
}

// For records whose Load and Save give 1 for success.
template <typename T> void CountedRecord(const QByteArray& body, Settle settle = Settle::AtOnce)
{
    RoundTrip<T>(body, 0, 0, [](T& r, Archive& ar, int) { return r.Load(ar) != 0; },
                 [](T& r, Archive& ar) { return r.Save(ar) != 0; }, settle);
}

// For the sections' Read and Write.
template <typename T> void Section(const QByteArray& body, Settle settle = Settle::AtOnce)
{
    RoundTrip<T>(body, 0, 0, [](T& r, Archive& ar, int) { return r.Read(ar) != 0; },
                 [](T& r, Archive& ar) { return r.Write(ar) != 0; }, settle);
}

void Units(const QByteArray& body, int names)
{
    RoundTrip<JednostkiTab>(
        body, names, -1,
        [](JednostkiTab& t, Archive& ar, int n) {
            // n < 0: the writer's count, as the project file gives it before the names.
            if (n < 0)
                n = ar.ReadInt16();
            for (int i = 0; i < n; ++i)
                t.LoadName(ar);
            return true;
        },
        [](JednostkiTab& t, Archive& ar) {
            ar.WriteInt16(t.Count());
            for (int i = 0; i < t.Count(); ++i)
                t.SaveName(ar, i);
            return true;
        });
}

void ActionArea(const QByteArray& body, int versionByte)
{
    static const int32_t kVersions[] = {0, 1, 2, 3, 5, 9999, Tav_Akcja::WERSJA_OSOBNA, Tav_Akcja::WERSJA_OSOBNA + 1};
    const int32_t version = kVersions[versionByte % int(std::size(kVersions))];
    RoundTrip<Tav_Akcja>(
        body, version, Tav_Akcja::WERSJA_OSOBNA,
        [](Tav_Akcja& a, Archive& ar, int v) {
            a.SetFileVersion(v);
            return a.Load(ar) != 0;
        },
        [](Tav_Akcja& a, Archive& ar) { return a.Save(ar) != 0; }, Settle::AfterOneReading);
}

// The line helper of the older readers: at most size - 1 bytes and always a terminating zero.
void FixedLine(const QByteArray& body, int size)
{
    std::vector<char> buffer(size_t(std::max(size, 1)), '\x55');
    const bool read = ReadFrom(body, [&](Archive& ar) {
        CVitrel2App::ReadLine(buffer.data(), ar, size);
        return true;
    });
    Fuzz::Check(read, "the line helper throws");
    if (size <= 0)
        return;
    const void* zero = std::memchr(buffer.data(), 0, buffer.size());
    Fuzz::Check(zero != nullptr, "the line helper leaves no terminating zero");
    const size_t length = size_t(static_cast<const char*>(zero) - buffer.data());
    Fuzz::Check(length <= size_t(size - 1), "the line helper keeps more than size - 1 bytes");
    Fuzz::Check(std::memcmp(buffer.data(), body.constData(), length) == 0, "the line helper changes the bytes");
}

void Font(const QByteArray& body)
{
    LogFont font;
    if (!ReadFrom(body, [&](Archive& ar) { font.Read(ar); return true; }))
        return;
    Fuzz::Check(font.ToBytes() == body.left(LogFont::Size), "a font record is not kept as read");
    font.FaceName();
    LogFont copy = font;
    if (copy.SetFaceName(font.FaceName()))
        Fuzz::Check(copy.FaceName() == font.FaceName(), "a face name read does not set back");
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::Init();
    Fuzz::Prompt().Clear();
    ByteReader in(data, size);
    const int kind = in.Byte();
    const int version = in.Byte();
    const QByteArray body = in.Rest();

    switch (kind % 22) {
    case 0: PlainRecord<PktRec>(body); break;
    case 1:
        RoundTrip<KanalRec>(body, version, kWriterVersion, [](KanalRec& r, Archive& ar, int v) { r.Load(ar, v); return true; },
                            [](KanalRec& r, Archive& ar) { r.Save(ar); return true; });
        break;
    case 2:
        RoundTrip<BlokRec>(body, version, kWriterVersion, [](BlokRec& r, Archive& ar, int v) { r.Load(ar, v); return true; },
                           [](BlokRec& r, Archive& ar) { r.Save(ar); return true; });
        break;
    case 3: PlainRecord<TagBlokWew>(body); break;
    case 4: Units(body, version % (MAX_JEDN + 2)); break;
    case 5: PlainRecord<TpTekstPkt>(body); break;
    case 6:
    case 7:
        // Saving hashes each password still in its plain form, about 0.1 s apiece: only one input in
        // sixteen (by the unused version byte) goes on to the save, the rest are only read.
        if (version % 16 != 0) {
            if (kind % 22 == 6)
                ReadFrom(body, [](Archive& ar) { Tav_Login().Load(ar); return true; });
            else
                ReadFrom(body, [](Archive& ar) { TpLogIn().Load(ar); return true; });
        } else if (kind % 22 == 6) {
            PlainRecord<Tav_Login>(body);
        } else {
            PlainRecord<TpLogIn>(body);
        }
        break;
    case 8: PlainRecord<TpDefault>(body, Settle::AfterOneReading); break;
    case 9: CountedRecord<TagLista>(body); break;
    case 10: Section<TpListy>(body); break;
    case 11: CountedRecord<Tav_String>(body); break;
    case 12: CountedRecord<TagMenu>(body, Settle::AfterOneReading); break;
    case 13: Section<TpMenu>(body, Settle::AfterOneReading); break;
    case 14: CountedRecord<TagAkcja>(body); break;
    case 15: ActionArea(body, version); break;
    case 16: Section<TpNet>(body); break;
    case 17: CountedRecord<Tav_Link>(body); break;
    case 18: CountedRecord<TagSterArch>(body); break;
    case 19: Font(body); break;
    case 20: FixedLine(body, version); break;
    case 21: {
        // A whole project file read by the document's reader straight from memory.
        CVitrel2Doc doc;
        doc.AllocBaza();
        ReadFrom(body, [&](Archive& ar) { return doc.ReadProject(ar) == 1; });
        break;
    }
    }
    return 0;
}
