#include "platform/Archive.h"
#include <QBuffer>
#include <gtest/gtest.h>

namespace {
QByteArray Store(const std::function<void(Archive&)>& write)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    Archive ar(&buffer, Archive::Store);
    write(ar);
    return buffer.data();
}
}

TEST(Archive, IntegersAreLittleEndianOfFixedWidth)
{
    QByteArray bytes = Store([](Archive& ar) {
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
    QByteArray bytes = Store([](Archive& ar) { ar.WriteLine(QStringLiteral("Łódź")); });
    EXPECT_EQ(bytes, QByteArray("\xA3\xF3""d\x9F\n"));

    struct Case {
        QByteArray input;
        QStringList lines;
    } cases[] = {
        {"a\r\nb\n", {"a", "b"}},
        {"a\nlast", {"a", "last"}},
        {"\n\n", {"", ""}},
        {"x\ry\r\n", {"x\ry"}},   // only a CR right before the LF is dropped
        {"", {}},
    };
    for (auto& c : cases) {
        QBuffer in(&c.input);
        in.open(QIODevice::ReadOnly);
        Archive ar(&in, Archive::Load);
        QStringList got;
        QString line;
        while (ar.ReadLine(line))
            got << line;
        EXPECT_EQ(got, c.lines) << c.input.toStdString();
        EXPECT_THROW(ar.ReadLine(), FileError);
    }
}
