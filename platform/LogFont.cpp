/*
 * Keeps a font record as one flat array of 60 bytes and decodes or encodes a field only when it is
 * asked for. Loading and saving copy the whole array, so bytes no setter touched survive
 * unchanged. The numbers go through GetInt and SetInt.
 */
#include "LogFont.h"
#include "Archive.h"
#include "Cp1250.h"
#include <cstring>

namespace {
// Five 4-byte numbers and eight single bytes come first: 5 * 4 + 8 = 28.
constexpr int FaceAt = 28;
}

LogFont::LogFont() = default;

LogFont LogFont::Make(int32_t height, const QString& face, uint8_t charSet, int32_t weight)
{
    LogFont f;
    f.SetHeight(height);
    f.SetWeight(weight);
    f.SetCharSet(charSet);
    f.SetFaceName(face);
    return f;
}

LogFont LogFont::FromBytes(const QByteArray& bytes, bool* ok)
{
    LogFont f;
    bool good = bytes.size() == Size;
    if (good)
        std::memcpy(f.bytes_.data(), bytes.constData(), Size);
    if (ok)
        *ok = good;
    return f;
}

QByteArray LogFont::ToBytes() const
{
    return QByteArray(reinterpret_cast<const char*>(bytes_.data()), Size);
}

void LogFont::Read(Archive& ar)
{
    // Into a copy first: a short read leaves this record as it was.
    std::array<uint8_t, Size> in{};
    ar.ReadBytes(in.data(), Size);
    bytes_ = in;
}

void LogFont::Write(Archive& ar) const
{
    ar.WriteBytes(bytes_.data(), Size);
}

QString LogFont::FaceName() const
{
    const char* face = reinterpret_cast<const char*>(bytes_.data() + FaceAt);
    qsizetype n = 0;
    while (n < FaceSize && face[n] != '\0')
        ++n;
    return Cp1250::Decode(face, n);
}

bool LogFont::SetFaceName(const QString& face)
{
    if (face.size() > FaceSize - 1)
        return false;
    QByteArray encoded = Cp1250::Encode(face);
    // Cleared first, so that a shorter name leaves no tail of the former one.
    std::memset(bytes_.data() + FaceAt, 0, FaceSize);
    std::memcpy(bytes_.data() + FaceAt, encoded.constData(), size_t(encoded.size()));
    return true;
}

int32_t LogFont::GetInt(int at) const
{
    // Built byte by byte, whatever the host's byte order: F4 FF FF FF gives 0xFFFFFFF4, which is
    // -12.
    uint32_t u = uint32_t(bytes_[at]) | (uint32_t(bytes_[at + 1]) << 8) | (uint32_t(bytes_[at + 2]) << 16) |
                 (uint32_t(bytes_[at + 3]) << 24);
    return int32_t(u);
}

void LogFont::SetInt(int at, int32_t v)
{
    uint32_t u = uint32_t(v);
    for (int i = 0; i < 4; ++i)
        bytes_[at + i] = uint8_t(u >> (8 * i));
}
