// Archive and code page 1250 against a model of what they must do: the bytes decode one character
// each and encode back to themselves; typed reads over any bytes give the little-endian values or
// end of file, lines end at LF (the CRs before it dropped) and are refused only past the line limit
// or when the data ends before their LF;
// and whatever is written reads back the same.
#include "FuzzSupport.h"
#include "platform/Archive.h"
#include "platform/Cp1250.h"
#include <QBuffer>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// No expected table is kept here: the whole-string functions are held against the single-character
// ones, and each direction against the other.
void CheckCodePage(const QByteArray& bytes)
{
    const QString text = Cp1250::Decode(bytes);
    // The loop below indexes the text by byte position, so the lengths are compared first.
    Fuzz::Check(text.size() == bytes.size(), "Decode: one character per byte");
    for (qsizetype i = 0; i < bytes.size(); ++i)
        Fuzz::Check(text.at(i).unicode() == Cp1250::ToUnicode(uchar(bytes[i])), "Decode differs from ToUnicode");
    // This needs a one-to-one table: bytes to which code page 1250 assigns no character, such as
    // 0x81, must also decode to something that encodes back to them.
    Fuzz::Check(Cp1250::Encode(text) == bytes, "a byte read does not come back when written");

    // The same bytes taken as UTF-16 text: what has a byte keeps it, the rest becomes '?'.
    const qsizetype n = bytes.size() / 2;
    // An odd last byte is dropped by the division: 5 bytes give 2 characters. The units are
    // arbitrary, so lone surrogates occur too.
    QString wide(n, QChar());
    std::memcpy(wide.data(), bytes.constData(), size_t(n) * 2);
    const QByteArray encoded = Cp1250::Encode(wide);
    // The count is in UTF-16 units, so a surrogate pair must give two bytes, not one.
    Fuzz::Check(encoded.size() == n, "Encode: one byte per character");
    for (qsizetype i = 0; i < n; ++i) {
        bool ok = false;
        // The flag is needed because '?' alone is ambiguous: it is the byte of a real question
        // mark and also the substitute for a character that has none.
        const uchar b = Cp1250::FromUnicode(wide.at(i).unicode(), &ok);
        Fuzz::Check(uchar(encoded[i]) == b, "Encode differs from FromUnicode");
        if (ok)
            Fuzz::Check(Cp1250::ToUnicode(b) == wide.at(i).unicode(), "a character does not come back");
        else
            Fuzz::Check(b == '?', "a character without a byte is not '?'");
    }
    // The substitutes have replaced the lost characters by now, so from here on the text must be
    // stable even where it differs from the wide one.
    Fuzz::Check(Cp1250::Encode(Cp1250::Decode(encoded)) == encoded, "encoded text changes when read back");
}

// Builds the value by shifts, so the result does not depend on the byte order of the host: bytes
// FF FE as int16_t give 0xFEFF, which is -257. The caller must make sure that sizeof(T) bytes
// exist at the position.
template <typename T> T Le(const QByteArray& s, qsizetype at)
{
    using U = std::make_unsigned_t<T>;
    U u = 0;
    for (size_t i = 0; i < sizeof(T); ++i)
        u = U(u | (U(uchar(s[at + qsizetype(i)])) << (8 * i)));
    return T(u);
}

// Compares bits, since == would reject a NaN that came back intact and would take 0.0 and -0.0 for
// the same value.
bool SameDouble(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Each op byte is one read over the stream; the model follows the position.
void CheckReads(const QByteArray& ops, const QByteArray& stream)
{
    QByteArray copy = stream;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    Archive ar(&buffer, Archive::Load);
    qsizetype pos = 0;
    const qsizetype end = stream.size();

    // Makes one read of a known width. With too few bytes left the read must throw EndOfFile, and
    // false then ends the run of reads. Otherwise expect compares the value with the stream at
    // pos, which is why pos moves only after the check.
    auto fixed = [&](qsizetype width, auto read, auto expect) -> bool {
        if (end - pos < width) {
            try {
                read();
            } catch (const FileError& e) {
                Fuzz::Check(e.cause() == FileError::EndOfFile, "a short read is not end of file");
                return false;
            }
            Fuzz::Fail("a short read gave a value");
        }
        Fuzz::Check(expect(read()), "a read value differs from its bytes");
        pos += width;
        return true;
    };

    // The last decimal digit of the op picks the read, and for ReadBytes the rest is the length:
    // op 38 reads 3 bytes. Op 8 asks for 0 bytes, which must succeed even at the end of the
    // stream.
    for (qsizetype k = 0; k < ops.size(); ++k) {
        const uchar op = uchar(ops[k]);
        bool going = true;
        switch (op % 10) {
        case 0: going = fixed(1, [&] { return ar.ReadInt8(); }, [&](auto v) { return v == Le<int8_t>(stream, pos); }); break;
        case 1: going = fixed(1, [&] { return ar.ReadUInt8(); }, [&](auto v) { return v == Le<uint8_t>(stream, pos); }); break;
        case 2: going = fixed(2, [&] { return ar.ReadInt16(); }, [&](auto v) { return v == Le<int16_t>(stream, pos); }); break;
        case 3: going = fixed(2, [&] { return ar.ReadUInt16(); }, [&](auto v) { return v == Le<uint16_t>(stream, pos); }); break;
        case 4: going = fixed(4, [&] { return ar.ReadInt32(); }, [&](auto v) { return v == Le<int32_t>(stream, pos); }); break;
        case 5: going = fixed(4, [&] { return ar.ReadUInt32(); }, [&](auto v) { return v == Le<uint32_t>(stream, pos); }); break;
        case 6: going = fixed(8, [&] { return ar.ReadInt64(); }, [&](auto v) { return v == Le<int64_t>(stream, pos); }); break;
        case 7:
            going = fixed(8, [&] { return ar.ReadDouble(); }, [&](double v) {
                const int64_t bits = Le<int64_t>(stream, pos);
                double want;
                std::memcpy(&want, &bits, sizeof want);
                return SameDouble(v, want);
            });
            break;
        case 8: {
            const qsizetype n = op / 10;   // 0..25
            going = fixed(n, [&] { return ar.ReadBytes(n); }, [&](const QByteArray& v) { return v == stream.mid(pos, n); });
            break;
        }
        default: {
            // Without an LF the line is taken to run to the end of the data; lf stays negative, so
            // the checks below can tell the two cases apart.
            const qsizetype lf = stream.indexOf('\n', pos);
            const qsizetype lineEnd = lf < 0 ? end : lf;
            // The text drops every CR before the LF; one byte past the limit may be such a CR.
            QByteArray line = stream.mid(pos, lineEnd - pos);
            // The length is taken before the CRs are cut, because the limit applies to both
            // lengths.
            const qsizetype raw = line.size();
            while (line.endsWith('\r'))
                line.chop(1);
            const qsizetype limit = Archive::kMaxLineBytes;
            // With L as the limit, L characters, a CR and an LF are accepted (raw L + 1, line L).
            // A second CR makes raw L + 2 and is too long, as are L + 1 characters and an LF.
            // Without an LF no extra byte is allowed, so L + 1 bytes are already too long.
            const bool tooLong = lf >= 0 ? raw > limit + 1 || line.size() > limit : raw > limit;
            QString text;
            bool got = false;
            try {
                got = ar.ReadLine(text);
            } catch (const FileError& e) {
                const bool refused = e.cause() == FileError::BadFormat && tooLong;
                // Being too long takes precedence over a missing LF, so the two causes never
                // overlap. With nothing left to read, neither is accepted: ReadLine must then
                // return false instead of throwing.
                const bool cut = e.cause() == FileError::EndOfFile && lf < 0 && pos < end && !tooLong;
                Fuzz::Check(refused || cut, "a whole line within the limit is refused");
                going = false;
                break;
            }
            Fuzz::Check(!tooLong, "a line past the limit is read");
            if (pos == end) {
                Fuzz::Check(!got, "a line read at end of file");
                going = false;
                break;
            }
            Fuzz::Check(got, "no line read before end of file");
            Fuzz::Check(lf >= 0, "a line that the data ends before its LF is read");
            Fuzz::Check(text == Cp1250::Decode(line), "a line read differs from its bytes");
            // Steps over the LF as well: for "ab", CR, LF at position 0 the LF is at 3, the text
            // is "ab" and the next read starts at 4.
            pos = lf < 0 ? end : lf + 1;
            break;
        }
        }
        // The model does not say where a failed read leaves the buffer, so no further op is tried.
        if (!going)
            return;
        // Checked after each successful read, so the archive may not read ahead: a line must leave
        // the buffer just past its LF.
        Fuzz::Check(buffer.pos() == pos, "the archive is not where its reads end");
    }
}

// Each op byte writes one value taken from the data; everything is read back in the same order.
void CheckWrites(const QByteArray& ops, ByteReader& data)
{
    // The kind tells which of the other fields holds the value. An int64_t holds every integer
    // kind written, uint32_t included, without loss.
    struct Item {
        int kind;
        int64_t i;
        double d;
        QString text;
        QByteArray raw;
    };
    std::vector<Item> items;
    QByteArray stored;
    {
        // The block ends the writing archive and its buffer before the same bytes are opened for
        // reading.
        QBuffer buffer(&stored);
        buffer.open(QIODevice::WriteOnly);
        Archive ar(&buffer, Archive::Store);
        for (qsizetype k = 0; k < ops.size(); ++k) {
            Item it{uchar(ops[k]) % 11, 0, 0.0, {}, {}};
            switch (it.kind) {
            case 0: it.i = data.Take<int8_t>(); ar.WriteInt8(int8_t(it.i)); break;
            case 1: it.i = data.Take<uint8_t>(); ar.WriteUInt8(uint8_t(it.i)); break;
            case 2: it.i = data.Take<int16_t>(); ar.WriteInt16(int16_t(it.i)); break;
            case 3: it.i = data.Take<uint16_t>(); ar.WriteUInt16(uint16_t(it.i)); break;
            case 4: it.i = data.Take<int32_t>(); ar.WriteInt32(int32_t(it.i)); break;
            case 5: it.i = data.Take<uint32_t>(); ar.WriteUInt32(uint32_t(it.i)); break;
            case 6: it.i = data.Take<int64_t>(); ar.WriteInt64(it.i); break;
            case 7: it.d = data.Take<double>(); ar.WriteDouble(it.d); break;
            case 8: it.raw = data.Bytes(40); ar.WriteBytes(it.raw); break;
            case 9:
            case 10: {
                // Text from bytes, so that every character has a byte; a line holds no LF, and a CR
                // at its end would be taken for part of a CRLF.
                QByteArray b = data.Bytes(40);
                // Only trailing CRs of a line are cut below; an inner one stays, so "a", CR, "b",
                // CR is written as "a", CR, "b".
                b.replace('\n', ' ');
                if (it.kind == 9)
                    while (b.endsWith('\r'))
                        b.chop(1);
                it.text = Cp1250::Decode(b);
                if (it.kind == 9)
                    ar.WriteLine(it.text);
                else
                    ar.WriteText(it.text);
                break;
            }
            }
            // An empty WriteText is not read back, so the final AtEnd check also requires that it
            // wrote nothing. An empty line is kept, since it must come back as a line.
            if (it.kind != 10 || !it.text.isEmpty())
                items.push_back(it);
        }
    }
    QBuffer buffer(&stored);
    buffer.open(QIODevice::ReadOnly);
    Archive ar(&buffer, Archive::Load);
    for (size_t k = 0; k < items.size(); ++k) {
        const Item& it = items[k];
        switch (it.kind) {
        case 0: Fuzz::Check(ar.ReadInt8() == it.i, "Int8 round trip"); break;
        case 1: Fuzz::Check(ar.ReadUInt8() == it.i, "UInt8 round trip"); break;
        case 2: Fuzz::Check(ar.ReadInt16() == it.i, "Int16 round trip"); break;
        case 3: Fuzz::Check(ar.ReadUInt16() == it.i, "UInt16 round trip"); break;
        case 4: Fuzz::Check(ar.ReadInt32() == it.i, "Int32 round trip"); break;
        case 5: Fuzz::Check(ar.ReadUInt32() == it.i, "UInt32 round trip"); break;
        case 6: Fuzz::Check(ar.ReadInt64() == it.i, "Int64 round trip"); break;
        case 7: Fuzz::Check(SameDouble(ar.ReadDouble(), it.d), "Double round trip"); break;
        case 8: Fuzz::Check(ar.ReadBytes(it.raw.size()) == it.raw, "bytes round trip"); break;
        case 9: Fuzz::Check(ar.ReadLine() == it.text, "line round trip"); break;
        // The text is read back by length, not by a terminator. Its character count serves as the
        // byte count because it came from Decode, one character per byte.
        case 10: Fuzz::Check(ar.ReadBytes(it.text.size()) == Cp1250::Encode(it.text), "text round trip"); break;
        }
    }
    // Catches a write that stored more than its matching read consumes.
    Fuzz::Check(ar.AtEnd(), "bytes left after reading back what was written");
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::Init();
    const QByteArray all(reinterpret_cast<const char*>(data), qsizetype(size));
    // The code page check takes the whole input, op bytes included; the same bytes are then split
    // for the archive checks, and the part after the ops serves both as the stream to read and as
    // the source of values to write.
    CheckCodePage(all);

    ByteReader in(data, size);
    const QByteArray readOps = in.Bytes(32);
    const QByteArray writeOps = in.Bytes(32);
    const QByteArray stream = in.Rest();
    try {
        CheckReads(readOps, stream);
        ByteReader values(reinterpret_cast<const uint8_t*>(stream.constData()), size_t(stream.size()));
        CheckWrites(writeOps, values);
    } catch (const FileError& e) {
        // CheckReads handles the errors its model expects, so one that arrives here is a failure;
        // its detail is printed first.
        std::fprintf(stderr, "%s\n", qPrintable(e.detail()));
        Fuzz::Fail("an archive error where the model expects none");
    }
    return 0;
}
