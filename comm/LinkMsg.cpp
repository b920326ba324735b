/*
 * Builds and checks the word-coded messages of the computer link. Append and Words write
 * little-endian words, Word reads them back, and Check decides from the kind and the byte count
 * whether a message may be read at all. Word and ReportName test no bounds themselves, so Check
 * has to come first on received data.
 */
#include "comm/LinkMsg.h"
#include "platform/Cp1250.h"
#include <QtEndian>

int32_t LinkMsg::Word(const QByteArray& data, int index)
{
    return qFromLittleEndian<int32_t>(data.constData() + 4 * qsizetype(index));
}

int LinkMsg::WordCount(const QByteArray& data) { return int(data.size() / 4); }

void LinkMsg::Append(QByteArray& data, int32_t word)
{
    char bytes[4];
    qToLittleEndian<int32_t>(word, bytes);
    data.append(bytes, 4);
}

QByteArray LinkMsg::Words(std::initializer_list<int32_t> words)
{
    QByteArray data;
    data.reserve(qsizetype(words.size()) * 4);
    for (int32_t w : words)
        Append(data, w);
    return data;
}

QByteArray LinkMsg::ReportRequestOf(const QString& name, int year, int month, int day)
{
    QByteArray data = Words({ ReportRequest, year, month, day });
    data.append(Cp1250::Encode(name));
    data.append('\0');
    return data;
}

QString LinkMsg::ReportName(const QByteArray& data)
{
    const qsizetype end = data.indexOf('\0', 16);
    return Cp1250::Decode(data.constData() + 16, (end < 0 ? data.size() : end) - 16);
}

LinkMsg::Verdict LinkMsg::Check(const QByteArray& data)
{
    const qsizetype size = data.size();
    if (size == 0)
        return Ignore;
    if (size < 4)
        return Broken;
    const auto fixed = [size](qsizetype expected) { return size == expected ? Handle : Broken; };
    switch (Word(data, 0)) {
    case ValuesRequest: {
        if (size != 16)
            return Broken;
        // 64 bits keep a + n from overflowing when the peer sends an address near the int32 limit;
        // address 65535 with one value passes, with two it is Broken.
        const int64_t a = Word(data, 2);
        const int64_t n = Word(data, 3);
        // No values asked for: the reply is the kind and the block alone, whatever the address.
        if (n == 0)
            return Handle;
        return n >= 1 && n <= kMaxValues && a >= 0 && a + n <= kAddressEnd ? Handle : Broken;
    }
    case ValuesReply:
        return size >= 8 && size % 4 == 0 && (size - 8) / 4 <= kMaxValues ? Handle : Broken;
    case SetPoint:
        return fixed(12);
    case ArchiveDayRequest:
        return fixed(24);
    case ArchiveDayReply: {
        if (size < 28)
            return Broken;
        // The size test above makes word 6 readable. A 15-minute day must then be 28 + 4 * 96 =
        // 412 bytes, a 1-minute day 5788.
        const int32_t m = Word(data, 6);
        return (m == kDay1 || m == kDay15) && size == 28 + 4 * qsizetype(m) ? Handle : Broken;
    }
    case ArchiveStateRequest:
        return fixed(12);
    case ArchiveStateReply:
        return fixed(kArchBlokBytes);
    case ReportRequest:
        // 16 bytes of words plus at least the zero byte, so an empty name passes.
        return size >= 17 && data.indexOf('\0', 16) >= 0 ? Handle : Broken;
    case ReportReply:
        return Handle;
    default:
        return Ignore;   // 8, 9 and kinds the program does not know
    }
}
