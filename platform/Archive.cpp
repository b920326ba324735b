#include "Archive.h"
#include "Cp1250.h"
#include <QFileDevice>
#include <QIODevice>
#include <cstring>

namespace {
QString DeviceName(QIODevice* d)
{
    auto* f = qobject_cast<QFileDevice*>(d);
    return f ? f->fileName() : QString();
}

FileError TooLong(QIODevice* d, qsizetype limit)
{
    return FileError(FileError::BadFormat, DeviceName(d), QStringLiteral("linia dłuższa niż %1 bajtów").arg(limit));
}
}

Archive::Archive(QIODevice* device, Mode mode) : device_(device), mode_(mode) {}

bool Archive::AtEnd() const { return device_->atEnd(); }

void Archive::Put(const void* data, qsizetype size)
{
    if (size <= 0)
        return;
    if (device_->write(static_cast<const char*>(data), size) != size)
        throw FileError(FileError::WriteFailed, DeviceName(device_), device_->errorString());
}

void Archive::Get(void* data, qsizetype size)
{
    if (size <= 0)
        return;
    qsizetype got = device_->read(static_cast<char*>(data), size);
    if (got < 0)
        throw FileError(FileError::ReadFailed, DeviceName(device_), device_->errorString());
    if (got != size)
        throw FileError(FileError::EndOfFile, DeviceName(device_));
}

template <typename T>
static void ToLe(T v, unsigned char* out)
{
    using U = std::make_unsigned_t<T>;
    U u = static_cast<U>(v);
    for (size_t i = 0; i < sizeof(T); ++i)
        out[i] = static_cast<unsigned char>(u >> (8 * i));
}

template <typename T>
static T FromLe(const unsigned char* in)
{
    using U = std::make_unsigned_t<T>;
    U u = 0;
    for (size_t i = 0; i < sizeof(T); ++i)
        u |= static_cast<U>(static_cast<U>(in[i]) << (8 * i));
    return static_cast<T>(u);
}

#define ARCHIVE_INT(Name, T)                                                                       \
    void Archive::Write##Name(T v)                                                                 \
    {                                                                                              \
        unsigned char b[sizeof(T)];                                                                \
        ToLe<T>(v, b);                                                                             \
        Put(b, sizeof(T));                                                                         \
    }                                                                                              \
    T Archive::Read##Name()                                                                        \
    {                                                                                              \
        unsigned char b[sizeof(T)];                                                                \
        Get(b, sizeof(T));                                                                         \
        return FromLe<T>(b);                                                                       \
    }

ARCHIVE_INT(Int8, int8_t)
ARCHIVE_INT(UInt8, uint8_t)
ARCHIVE_INT(Int16, int16_t)
ARCHIVE_INT(UInt16, uint16_t)
ARCHIVE_INT(Int32, int32_t)
ARCHIVE_INT(UInt32, uint32_t)
ARCHIVE_INT(Int64, int64_t)
#undef ARCHIVE_INT

void Archive::WriteDouble(double v)
{
    uint64_t u;
    std::memcpy(&u, &v, sizeof u);
    WriteInt64(static_cast<int64_t>(u));
}

double Archive::ReadDouble()
{
    uint64_t u = static_cast<uint64_t>(ReadInt64());
    double v;
    std::memcpy(&v, &u, sizeof v);
    return v;
}

void Archive::WriteBytes(const void* data, qsizetype size) { Put(data, size); }
void Archive::ReadBytes(void* data, qsizetype size) { Get(data, size); }

QByteArray Archive::ReadBytes(qsizetype size)
{
    if (size < 0)
        throw FileError(FileError::BadFormat, DeviceName(device_), QStringLiteral("negative size"));
    QByteArray out(size, '\0');
    Get(out.data(), size);
    return out;
}

void Archive::WriteText(const QString& text) { WriteBytes(Cp1250::Encode(text)); }

void Archive::WriteLine(const QString& text)
{
    QByteArray b = Cp1250::Encode(text);
    // A CR before the line end is taken for part of a CR LF when read back: one that ends the text
    // would be lost then, so it is not written at all and the record reads back as saved.
    while (b.endsWith('\r'))
        b.chop(1);
    b.append('\n');
    WriteBytes(b);
}

bool Archive::ReadLine(QString& text)
{
    QByteArray line;
    char c;
    bool any = false;
    for (;;) {
        qint64 got = device_->read(&c, 1);
        if (got < 0)
            throw FileError(FileError::ReadFailed, DeviceName(device_), device_->errorString());
        if (got == 0) {
            // The writer ends every line with LF: a file that stops inside a line was cut, and
            // taking the part for the whole would let the next save keep the cut text.
            if (line.size() > maxLine_)
                throw TooLong(device_, maxLine_);
            if (any)
                throw FileError(FileError::EndOfFile, DeviceName(device_));
            return false;
        }
        any = true;
        if (c == '\n')
            break;
        // One byte over the limit may still be the CR of a CR LF.
        if (line.size() > maxLine_)
            throw TooLong(device_, maxLine_);
        line.append(c);
    }
    // The writer leaves out every CR that would end a text: so does the reader, or a text read
    // with two of them would save as another one (and two names that differ so become one).
    while (line.endsWith('\r'))
        line.chop(1);
    if (line.size() > maxLine_)
        throw TooLong(device_, maxLine_);
    text = Cp1250::Decode(line);
    return true;
}

QString Archive::ReadLine()
{
    QString text;
    if (!ReadLine(text))
        throw FileError(FileError::EndOfFile, DeviceName(device_));
    return text;
}
