#pragma once
#include "core/NetArchives.h"
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <initializer_list>

// The data messages of the computer link (LinkMsg): little-endian int32 words, word 0 the kind.
// Addresses are those of the receiving computer's address space.
namespace LinkMsg {

enum Kind : int32_t {
    ValuesRequest = 1,        // [1, b, a, n]
    ValuesReply = 2,          // [2, b, n values]
    SetPoint = 3,             // [3, address, value]
    ArchiveDayRequest = 4,    // [4, s, c, year, month, day]
    ArchiveDayReply = 5,      // [5, s, c, year, month, day, m, m values]
    ArchiveStateRequest = 6,  // [6, s, c]
    ArchiveStateReply = 7,    // [7, s, c, 283 words of the archive state]
    ReportRequest = 10,       // [10, year, month, day] name bytes, 0
    ReportReply = 11,         // [11] report text ended by 0, or nothing
};

// A values request asks for 0 to 2048 addresses, all below kAddressEnd: the addresses a network
// block names are 16-bit register numbers. One for none is answered with the kind and block alone.
constexpr int kMaxValues = 2048;
constexpr int64_t kAddressEnd = 65536;
constexpr int kDay1 = 1440;   // values of a 1-minute archive day
constexpr int kDay15 = 96;    // of a 15-minute one
constexpr int kArchBlokWords = ::kArchBlokWords;
constexpr int kArchBlokBytes = kArchBlokWords * 4;

// Word i of the bytes; the caller knows it is there.
int32_t Word(const QByteArray& data, int index);
int WordCount(const QByteArray& data);
void Append(QByteArray& data, int32_t word);
QByteArray Words(std::initializer_list<int32_t> words);

// [10, y, m, d] then the name (code page 1250) and its zero byte.
QByteArray ReportRequestOf(const QString& name, int year, int month, int day);
// The name of a report request that passed Check: the bytes from 16 up to the first zero.
QString ReportName(const QByteArray& data);

// How the dispatcher takes a data message it received:
// - Handle: its kind is one the program answers or takes, and its counts fit its length;
// - Ignore: kinds 8 and 9, kinds the program does not know, and a message without bytes;
// - Broken: a known kind whose counts do not fit (a values request for fewer than 0 or more than
//   2048 addresses or past the address space, an archive day of other than 96 or 1440 values or of the
//   wrong length, a report name without its zero byte, a fixed-size message of another size): the
//   peer cannot be followed, and its connection is closed.
enum Verdict { Handle, Ignore, Broken };
Verdict Check(const QByteArray& data);

}   // namespace LinkMsg
