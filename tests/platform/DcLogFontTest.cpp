/*
 * Pins the 60-byte font record from both sides. Tests build a LogFont through its setters, from
 * raw bytes or with Make, pass it through an Archive over an in-memory QBuffer, and compare the
 * bytes and the fields. Offsets are fixed: five little-endian 32-bit numbers from 0, eight single
 * bytes from 20, the face name's 32 bytes from 28. Input of the wrong length must leave a known
 * font behind, not a half-filled one.
 */
#include "platform/Archive.h"
#include "platform/LogFont.h"
#include <QBuffer>
#include <gtest/gtest.h>

namespace {

QByteArray Stored(const LogFont& f)
{
    // The bytes are copied out while the archive still exists, so Write has to have reached the
    // buffer by the time it returns.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    Archive ar(&buffer, Archive::Store);
    f.Write(ar);
    return buffer.data();
}

TEST(DcLogFont, LaysOutTheSixtyBytesAsTheFilesHoldThem)
{
    LogFont f = LogFont::Make(12, QStringLiteral("Arial"));
    // Distinct values in neighbouring fields make a swapped pair show up in the bytes; -2 also
    // checks the sign, as feffffff.
    f.SetWidth(-2);
    f.SetEscapement(900);
    f.SetOrientation(1);
    f.SetWeight(700);
    f.SetItalic(1);
    f.SetUnderline(2);
    f.SetStrikeOut(3);
    f.SetOutPrecision(4);
    f.SetClipPrecision(5);
    f.SetQuality(6);
    f.SetPitchAndFamily(7);

    // height, width, escapement, orientation, weight; italic, underline, strike-out, character set
    // 238, output and clip precision, quality, pitch and family; the face name.
    QByteArray expected = QByteArray::fromHex("0c000000" "feffffff" "84030000" "01000000" "bc020000"
                                              "010203ee04050607");
    // The hex makes 20 + 8 = 28 bytes; five letters and 27 NULs bring it to 60.
    expected += QByteArray("Arial");
    expected += QByteArray(32 - 5, '\0');
    ASSERT_EQ(expected.size(), LogFont::Size);
    EXPECT_EQ(f.ToBytes().toHex(), expected.toHex());
    EXPECT_EQ(Stored(f), expected);
}

TEST(DcLogFont, ReadsBackEveryByteUnchanged)
{
    // A record as another program left it: odd bytes after the face name's NUL are kept.
    QByteArray raw(LogFont::Size, '\0');
    for (int i = 0; i < LogFont::Size; ++i)
        raw[i] = char(0xA0 + i);
    // Bytes 30 to 59 stay 0xBE to 0xDB, so storing must not tidy up what follows the NUL.
    raw[28] = 'T';
    raw[29] = '\0';
    QBuffer in(&raw);
    in.open(QIODevice::ReadOnly);
    Archive ar(&in, Archive::Load);
    LogFont f;
    f.Read(ar);
    EXPECT_EQ(f.FaceName(), QStringLiteral("T"));
    EXPECT_EQ(Stored(f), raw);
    EXPECT_EQ(f.Height(), int32_t(0xA3A2A1A0));
}

TEST(DcLogFont, ShortRecordIsAFileErrorAndLeavesTheFontAsItWas)
{
    QByteArray raw(LogFont::Size - 1, '\x01');
    QBuffer in(&raw);
    in.open(QIODevice::ReadOnly);
    Archive ar(&in, Archive::Load);
    LogFont f = LogFont::Make(12, QStringLiteral("Arial"));
    // Read may change the font only once the whole record is there, and here the last byte is
    // missing.
    const LogFont before = f;
    EXPECT_THROW(f.Read(ar), FileError);
    EXPECT_EQ(f, before);
}

TEST(DcLogFont, FaceNamesAreCodePage1250)
{
    LogFont f;
    const QString face = QString::fromUtf8("Łódź Grotesk");
    ASSERT_TRUE(f.SetFaceName(face));
    EXPECT_EQ(f.FaceName(), face);
    EXPECT_EQ(uint8_t(f.Raw()[28]), 0xA3) << "Ł in code page 1250";
    // The 12 letters take one byte each in this code page, so the NUL lies at offset 40.
    EXPECT_EQ(f.Raw()[28 + face.size()], 0);
}

TEST(DcLogFont, FaceNameLengthLimits)
{
    LogFont f = LogFont::Make(10, QStringLiteral("Arial"));
    EXPECT_TRUE(f.SetFaceName(QString(31, QLatin1Char('x'))));
    EXPECT_EQ(f.FaceName().size(), 31);
    EXPECT_FALSE(f.SetFaceName(QString(32, QLatin1Char('y')))) << "no room for the NUL";
    EXPECT_EQ(f.FaceName(), QString(31, QLatin1Char('x')));
    // A shorter name clears what the longer one left behind.
    EXPECT_TRUE(f.SetFaceName(QStringLiteral("Arial")));
    EXPECT_EQ(f.FaceName(), QStringLiteral("Arial"));
    // Offset 40 is the name's 13th byte: an x before, beyond Arial's own NUL at 33 now.
    EXPECT_EQ(f.Raw()[40], 0);

    // A damaged record without a NUL gives its 32 bytes and no more.
    QByteArray raw(LogFont::Size, 'z');
    bool ok = false;
    EXPECT_EQ(LogFont::FromBytes(raw, &ok).FaceName(), QString(32, QLatin1Char('z')));
    EXPECT_TRUE(ok);
}

TEST(DcLogFont, FromBytesRefusesAWrongSize)
{
    bool ok = true;
    const LogFont f = LogFont::FromBytes(QByteArray(59, '\x05'), &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(f, LogFont());
}

TEST(DcLogFont, NewRecordIsZeroFilled)
{
    const LogFont f;
    for (uint8_t b : f.Raw())
        EXPECT_EQ(b, 0);
    const LogFont arial = LogFont::Make(12, QStringLiteral("Arial"));
    EXPECT_EQ(arial.Height(), 12);
    EXPECT_EQ(arial.CharSet(), LogFont::EASTEUROPE_CHARSET);
    EXPECT_EQ(arial.Weight(), 0);
    EXPECT_NE(arial, f);
}

}
