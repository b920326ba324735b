#pragma once
#include "platform/Archive.h"
#include "platform/Cp1250.h"
#include <QBuffer>
#include <QByteArray>
#include <cstdint>

// Hand-made little-endian record bytes, written independently of Archive.
struct ByteFixture {
    QByteArray bytes;
    ByteFixture& u8(int v) { bytes.append(char(uint8_t(v))); return *this; }
    ByteFixture& i16(int v)
    {
        const uint16_t u = uint16_t(int16_t(v));
        return u8(u & 0xff).u8(u >> 8);
    }
    ByteFixture& i32(int64_t v)
    {
        const uint32_t u = uint32_t(int32_t(v));
        for (int i = 0; i < 4; ++i)
            u8((u >> (8 * i)) & 0xff);
        return *this;
    }
    ByteFixture& line(const QString& text)
    {
        bytes.append(Cp1250::Encode(text));
        bytes.append('\n');
        return *this;
    }
    // Bytes as given: a nested record, padding, or cp1250 text spelt in escapes.
    ByteFixture& raw(const QByteArray& b)
    {
        bytes.append(b);
        return *this;
    }
    ByteFixture& rawLine(const QByteArray& cp1250) { return raw(cp1250).u8('\n'); }
};

// The archive round trip every record test uses. ReadFrom reads bytes through a loading Archive
// with fn(ar) and gives what fn gives; *atEnd, when asked for, tells whether every byte was taken
// (also when fn throws). WriteWith gives the bytes fn writes through a storing Archive.
template <typename Fn>
decltype(auto) ReadFrom(const QByteArray& bytes, Fn&& fn, bool* atEnd = nullptr)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    Archive ar(&buffer, Archive::Load);
    struct Mark {
        QBuffer& buffer;
        bool* atEnd;
        ~Mark()
        {
            if (atEnd)
                *atEnd = buffer.atEnd();
        }
    } mark{buffer, atEnd};
    return fn(ar);
}

template <typename Fn>
QByteArray WriteWith(Fn&& fn)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    Archive ar(&buffer, Archive::Store);
    fn(ar);
    buffer.close();
    return out;
}
