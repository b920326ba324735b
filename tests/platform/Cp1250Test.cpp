#include "platform/Cp1250.h"
#include <gtest/gtest.h>
#include <iconv.h>

namespace {
// glibc's own converter is the independent reference for the table.
struct Iconv {
    iconv_t cd;
    Iconv(const char* to, const char* from) : cd(iconv_open(to, from)) {}
    ~Iconv() { iconv_close(cd); }
    // Returns false where glibc has no mapping.
    bool Convert(const std::string& in, std::string& out)
    {
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        char buffer[16];
        char* inPtr = const_cast<char*>(in.data());
        size_t inLeft = in.size();
        char* outPtr = buffer;
        size_t outLeft = sizeof buffer;
        if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == size_t(-1))
            return false;
        out.assign(buffer, outPtr);
        return true;
    }
};
}

TEST(Cp1250, EveryHighByteDecodesAsGlibcDoes)
{
    Iconv toUtf16("UTF-16LE", "CP1250");
    ASSERT_NE(toUtf16.cd, iconv_t(-1));
    int undefined = 0;
    for (int b = 0x80; b <= 0xFF; ++b) {
        std::string out;
        char16_t ours = Cp1250::ToUnicode(static_cast<unsigned char>(b));
        if (!toUtf16.Convert(std::string(1, char(b)), out)) {
            // No character in the code page: the C1 control of the same number, and back.
            ++undefined;
            EXPECT_EQ(ours, char16_t(b)) << std::hex << b;
            bool ok = false;
            EXPECT_EQ(Cp1250::FromUnicode(ours, &ok), b) << std::hex << b;
            EXPECT_TRUE(ok);
            continue;
        }
        ASSERT_EQ(out.size(), 2u);
        char16_t expected = char16_t(uint8_t(out[0]) | (uint8_t(out[1]) << 8));
        EXPECT_EQ(ours, expected) << std::hex << b;
        EXPECT_EQ(Cp1250::FromUnicode(expected), b) << std::hex << b;
    }
    EXPECT_EQ(undefined, 5);
}

TEST(Cp1250, PolishTextRoundTripsAndForeignCharactersBecomeQuestionMarks)
{
    const QString polish = QStringLiteral("Zażółć gęślą jaźń ĄĆĘŁŃÓŚŹŻ");
    QByteArray bytes = Cp1250::Encode(polish);
    EXPECT_EQ(bytes.size(), polish.size());
    EXPECT_EQ(uint8_t(bytes[2]), 0xBF);   // ż
    EXPECT_EQ(Cp1250::Decode(bytes), polish);
    EXPECT_EQ(Cp1250::Encode(QStringLiteral("a€б")), QByteArray("a\x80?"));
}

TEST(Cp1250, EveryByteComesBackAsItWas)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    const QString text = Cp1250::Decode(all);
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(Cp1250::Encode(text), all);
}

TEST(Cp1250, OtherC1ControlsHaveNoByte)
{
    // Only the five undefined bytes own a C1 control; 0x80 is the euro sign, not U+0080.
    for (char16_t ch : {char16_t(0x80), char16_t(0x82), char16_t(0x9F)}) {
        bool ok = true;
        EXPECT_EQ(Cp1250::FromUnicode(ch, &ok), '?') << std::hex << int(ch);
        EXPECT_FALSE(ok);
    }
}
