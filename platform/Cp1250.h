#pragma once
#include <QByteArray>
#include <QString>

// Code page 1250 (Central European), the encoding of every text the program keeps in files and on
// the wire. Our own table; the five bytes with no character (0x81 0x83 0x88 0x90 0x98) decode to the
// C1 control of the same number and encode back to the same byte, so a file read and saved keeps
// them.
class Cp1250 {
public:
    static char16_t ToUnicode(unsigned char byte);
    // A character with no byte in the code page gives '?' and clears *ok when given.
    static unsigned char FromUnicode(char16_t ch, bool* ok = nullptr);
    static QString Decode(const QByteArray& bytes);
    static QString Decode(const char* bytes, qsizetype length);
    static QByteArray Encode(const QString& text);
};
