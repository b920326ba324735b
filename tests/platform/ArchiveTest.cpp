#include "ByteFixture.h"
#include "platform/Archive.h"
#include <QBuffer>
#include <gtest/gtest.h>
#include <algorithm>
#include <cstring>

namespace {
// A file of `size` bytes of 'a' without a line feed, made on the fly: it counts what was taken
// from it, so a test sees how much of it a reader pulled in.
class EndlessLine : public QIODevice {
public:
    explicit EndlessLine(qint64 size) : size_(size) { open(QIODevice::ReadOnly); }
    qint64 served = 0;
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return size_ - served + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char* data, qint64 max) override
    {
        const qint64 n = std::min(max, size_ - served);
        std::memset(data, 'a', size_t(n));
        served += n;
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    qint64 size_;
};
}

TEST(Archive, IntegersAreLittleEndianOfFixedWidth)
{
    QByteArray bytes = WriteWith([](Archive& ar) {
        ar.WriteInt8(-2);
        ar.WriteInt16(0x1234);
        ar.WriteInt32(-100000);
        ar.WriteInt64(0x0102030405060708LL);
        ar.WriteUInt16(0xFFFF);
    });
    EXPECT_EQ(bytes, QByteArray::fromHex("fe" "3412" "6079feff" "0807060504030201" "ffff"));

    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    Archive ar(&in, Archive::Load);
    EXPECT_EQ(ar.ReadInt8(), -2);
    EXPECT_EQ(ar.ReadInt16(), 0x1234);
    EXPECT_EQ(ar.ReadInt32(), -100000);
    EXPECT_EQ(ar.ReadInt64(), 0x0102030405060708LL);
    EXPECT_EQ(ar.ReadUInt16(), 0xFFFF);
    EXPECT_TRUE(ar.AtEnd());
}

TEST(Archive, ShortReadThrowsEndOfFile)
{
    QByteArray bytes = QByteArray::fromHex("010203");
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    Archive ar(&in, Archive::Load);
    try {
        ar.ReadInt32();
        FAIL() << "no error on a short read";
    } catch (const FileError& e) {
        EXPECT_EQ(e.cause(), FileError::EndOfFile);
    }
}

TEST(Archive, WriteToAClosedDeviceThrows)
{
    QBuffer buffer;
    Archive ar(&buffer, Archive::Store);
    EXPECT_THROW(ar.WriteInt32(1), FileError);
}

TEST(Archive, TextLinesInCodePage1250WithCrDroppedBeforeLf)
{
    QByteArray bytes = WriteWith([](Archive& ar) { ar.WriteLine(QStringLiteral("Łódź")); });
    EXPECT_EQ(bytes, QByteArray("\xA3\xF3""d\x9F\n"));
    // A text ending in CR would lose it on reading: the writer leaves it out, so what is saved reads
    // back as saved; a CR inside the text stays.
    EXPECT_EQ(WriteWith([](Archive& ar) { ar.WriteLine(QStringLiteral("a\rb\r\r")); }), QByteArray("a\rb\n"));

    struct Case {
        QByteArray input;
        QStringList lines;
        bool cut;   // the data ends inside the last line
    } cases[] = {
        {"a\r\nb\n", {"a", "b"}, false},
        {"a\nlast", {"a"}, true},
        {"a\nlast\r", {"a"}, true},
        {"cut", {}, true},
        {"\n\n", {"", ""}, false},
        {"x\ry\r\n", {"x\ry"}, false},   // only the CRs right before the LF are dropped
        {"z\r\r\r\n\r\r\n", {"z", ""}, false},
        {"", {}, false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.input.toStdString());
        QBuffer in(&c.input);
        in.open(QIODevice::ReadOnly);
        Archive ar(&in, Archive::Load);
        QStringList got;
        QString line;
        bool cut = false;
        try {
            while (ar.ReadLine(line))
                got << line;
        } catch (const FileError& e) {
            cut = true;
            EXPECT_EQ(e.cause(), FileError::EndOfFile);
        }
        EXPECT_EQ(got, c.lines);
        EXPECT_EQ(cut, c.cut);
        // The part of a cut line is no line.
        EXPECT_EQ(line, c.lines.isEmpty() ? QString() : c.lines.back());
        EXPECT_THROW(ar.ReadLine(), FileError);
    }
}

TEST(Archive, LineLengthIsLimited)
{
    // The longest line allowed reads; one byte more is a damaged file.
    const QByteArray longest(Archive::kMaxLineBytes, 'x');
    for (const QByteArray& tail : {QByteArray("\n"), QByteArray("\r\n")}) {
        ReadFrom(longest + tail, [&](Archive& ar) {
            QString line;
            ASSERT_TRUE(ar.ReadLine(line));
            EXPECT_EQ(line.size(), Archive::kMaxLineBytes);
        });
    }
    for (const QByteArray& tail : {QByteArray("y\n"), QByteArray("y"), QByteArray("y\r\n"), QByteArray("\r\r\n")}) {
        try {
            ReadFrom(longest + tail, [](Archive& ar) { ar.ReadLine(); });
            ADD_FAILURE() << "a line past the limit was read: " << tail.toStdString();
        } catch (const FileError& e) {
            EXPECT_EQ(e.cause(), FileError::BadFormat);
        }
    }
}

TEST(Archive, HugeLineIsRefusedWithoutTakingItIn)
{
    EndlessLine file(100LL * 1024 * 1024);
    Archive ar(&file, Archive::Load);
    QString line;
    EXPECT_THROW(ar.ReadLine(line), FileError);
    EXPECT_TRUE(line.isEmpty());
    // Whatever the device buffers ahead, the reader stops near the limit, not at the end.
    EXPECT_LT(file.served, 4 * Archive::kMaxLineBytes);
}
