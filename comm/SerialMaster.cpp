/*
 * Opens and configures a COM port and carries out single request-and-reply exchanges in two Modbus
 * CRC variants and three other device protocols. The usual path is Open, then Transact or
 * WriteValue, then Decode, which turns the bytes left in reply_ into integers. Before sending,
 * each protocol's exchange passes ClearLine, which waits out the quiet that an earlier Fail left
 * pending. The outcome goes to error_ and the byte count to bytesRead_. All exchanges share
 * reply_, so a result must be decoded before the next one starts, with the same block type, count
 * and protocol.
 */
#include "comm/SerialMaster.h"
#include "core/ModbusWords.h"
#include "core/KanalRec.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>

namespace {

// The two 256-byte tables of the table-driven Modbus CRC-16 (reflected polynomial 0xA001): the
// byte that goes out first and the byte that goes out second.
struct CrcTables {
    std::array<uint8_t, 256> first {};
    std::array<uint8_t, 256> second {};
    constexpr CrcTables()
    {
        // Each entry is the CRC of one byte value from a zero start: eight shifts, with the
        // polynomial folded in whenever a 1 falls out. For i = 1 this gives 0xC0C1, so first[1] is
        // 0xC1 and second[1] is 0xC0.
        for (int i = 0; i < 256; ++i) {
            unsigned c = unsigned(i);
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? (c >> 1) ^ 0xA001u : c >> 1;
            first[i] = uint8_t(c & 0xFF);
            second[i] = uint8_t(c >> 8);
        }
    }
};
// Being constexpr, the tables are computed during compilation and do not depend on the order in
// which static objects are initialised.
constexpr CrcTables kCrc;

// Unlisted codes, 3 among them, fall to 9600, so a rate comes back for whatever code is passed in.
int BaudFromCode(int code)
{
    switch (code) {
    case 0: return 1200;
    case 1: return 2400;
    case 2: return 4800;
    case 4: return 19200;
    default: return 9600;
    }
}

}

// An unlisted frame code gives 8 data bits, no parity and 2 stop bits. The 7-bit frames without
// parity (codes 4 and 7) leave the parity check setting unchanged, while the 8-bit ones without
// parity switch it off.
SerialSettings SerialMaster::SettingsFor(int baudCode, int code)
{
    SerialSettings s;
    s.baud = BaudFromCode(baudCode);
    switch (code) {
    case 1: s.dataBits = 8; s.parity = SerialSettings::EvenParity; s.stopBits = 1; s.parityCheck = SerialSettings::CheckOn; break;
    case 2: s.dataBits = 8; s.parity = SerialSettings::OddParity; s.stopBits = 1; s.parityCheck = SerialSettings::CheckOn; break;
    case 3: s.dataBits = 8; s.parity = SerialSettings::NoParity; s.stopBits = 1; s.parityCheck = SerialSettings::CheckOff; break;
    case 4: s.dataBits = 7; s.parity = SerialSettings::NoParity; s.stopBits = 2; s.parityCheck = SerialSettings::CheckUnchanged; break;
    case 5: s.dataBits = 7; s.parity = SerialSettings::EvenParity; s.stopBits = 2; s.parityCheck = SerialSettings::CheckOn; break;
    case 6: s.dataBits = 7; s.parity = SerialSettings::OddParity; s.stopBits = 2; s.parityCheck = SerialSettings::CheckOn; break;
    case 7: s.dataBits = 7; s.parity = SerialSettings::NoParity; s.stopBits = 1; s.parityCheck = SerialSettings::CheckUnchanged; break;
    default: s.dataBits = 8; s.parity = SerialSettings::NoParity; s.stopBits = 2; s.parityCheck = SerialSettings::CheckOff; break;
    }
    return s;
}

namespace {

// Reading of a decimal text the way the program always has: blanks, a sign, the leading digits.
int32_t DecimalReading(const char* text)
{
    while (*text == ' ' || *text == '\t')
        ++text;
    bool negative = false;
    if (*text == '+' || *text == '-') {
        negative = *text == '-';
        ++text;
    }
    int64_t v = 0;
    // The bound keeps v far from int64_t overflow: v is below 100000000000 before each step, so it
    // ends below 1000000000000. Larger readings are then cut to 2147483647, or -2147483647 with a
    // minus sign. A text without digits gives 0.
    while (*text >= '0' && *text <= '9' && v < 100000000000LL)
        v = v * 10 + (*text++ - '0');
    if (v > INT32_MAX)
        v = INT32_MAX;
    return int32_t(negative ? -v : v);
}

}

SerialMaster::SerialMaster(int timingFactor) : timing_(timingFactor) {}

SerialMaster::~SerialMaster() { Close(); }

// Leaves the pending quiet as it is; Open clears it once a port has really been opened again.
void SerialMaster::Close()
{
    port_.Close();
    com_ = 0;
}

int SerialMaster::Open(int com, int baudCode, int frameCode, int protocol, int extraReplyMs)
{
    // A master moved to another port must not go on configuring the old one.
    if (port_.IsOpen() && com != com_)
        Close();
    if (!port_.IsOpen()) {
        if (com < 1 || !port_.Open(SerialPort::DeviceForCom(com)))
            return 0;
        com_ = com;
        quietPending_ = false;   // a new opening: nothing of an earlier exchange is on it
    }
    // After a failure the next request waits for the quiet, which a purge now would hide.
    if (!quietPending_)
        port_.Purge();

    // With factor 1 the read gets an interval of 40 ms, 7 ms per byte and a constant of 200 ms
    // plus the channel's extra time; a write gets 22 ms per byte.
    const int f = timing_;
    SerialTimeouts t;
    t.readInterval = (5 * f + 5) * 4;
    t.readTotalMultiplier = 2 * f + 5;
    // The channel's extra time comes from the project file: it is bounded here, where it is used.
    const int extra = protocol == PROT_DANFOS ? 0 : std::clamp(extraReplyMs, 0, kMaxExtraReplyMs);
    t.readTotalConstant = (f + 1) * 100 + extra;
    t.writeTotalMultiplier = 2 * f + 20;
    t.writeTotalConstant = 0;
    port_.SetTimeouts(t);
    // Only the constant part is kept, without the per-byte share. Fail and ClearLine measure the
    // quiet after a failure by it.
    replyTimeoutMs_ = t.readTotalConstant;

    // A port that refuses its settings is closed again, so the next call starts with a new opening
    // instead of talking with settings of another channel.
    if (!port_.Configure(SettingsFor(baudCode, frameCode))) {
        Close();
        return 0;
    }
    return 1;
}

int SerialMaster::Crc16(const uint8_t* bytes, int length, int mode)
{
    // A real CRC lies in 0..65535, so -1 cannot be mistaken for one.
    if (length < 1 || !bytes)
        return -1;
    uint8_t first = 0xFF, second = 0xFF;
    for (int i = 0; i < length; ++i) {
        uint8_t index = uint8_t(first ^ bytes[i]);
        if (mode == 1) {
            // The variant swaps the tables' roles.
            first = uint8_t(second ^ kCrc.second[index]);
            second = kCrc.first[index];
        } else {
            first = uint8_t(second ^ kCrc.first[index]);
            second = kCrc.second[index];
        }
    }
    // The byte that goes out first ends up in the low half, which is why BuildRequest and
    // CheckReply handle the low byte before the high one.
    return first | (second << 8);
}

int SerialMaster::Crc16(const uint8_t* bytes, int length) const { return Crc16(bytes, length, crcMode_); }

// The five fixed bytes are address, function, byte count and two of checksum. Bits are rounded up
// to whole bytes: 10 coils give 5 + 17 / 8 = 7, while 10 registers give 5 + 20 = 25. A write is
// answered by 8 bytes whatever the count.
int SerialMaster::ReplyLength(int function, int count)
{
    switch (function) {
    case 1:
    case 2: return count < 0 ? 0 : 5 + (count + 7) / 8;
    case 3:
    case 4: return count < 0 ? 0 : 5 + 2 * count;
    case 5:
    case 6:
    case 16: return 8;
    default: return 0;
    }
}

// Register address and word go out high byte first, the checksum low byte first. The caller's
// buffer must have room for 8 bytes, and the checksum follows the current crcMode_, so the mode
// must be set beforehand.
int SerialMaster::BuildRequest(int address, int start, int function, int countOrValue, uint8_t* out) const
{
    uint16_t word = function == 5 ? ModbusWords::CoilWord(countOrValue) : uint16_t(countOrValue & 0xFFFF);
    out[0] = uint8_t(address);
    out[1] = uint8_t(function);
    out[2] = uint8_t(start >> 8);
    out[3] = uint8_t(start);
    out[4] = uint8_t(word >> 8);
    out[5] = uint8_t(word);
    int crc = Crc16(out, 6);
    out[6] = uint8_t(crc & 0xFF);
    out[7] = uint8_t((crc >> 8) & 0xFF);
    return 8;
}

// Returns 0 so that a caller can pass it on as its own failure result. Refusals made before
// anything is sent set error_ directly instead, as they leave no late reply to wait for.
int SerialMaster::Fail(int error)
{
    error_ = error;
    // The quiet lasts as long as the failed request's time-out, even if the next one is shorter.
    quietMs_ = quietPending_ ? std::max(quietMs_, replyTimeoutMs_) : replyTimeoutMs_;
    quietPending_ = true;
    quietSince_ = std::chrono::steady_clock::now();
    return 0;
}

// A failure here does not go through Fail: quietPending_ and quietSince_ stay as they were, and
// the next request has to pass the same wait before it is sent.
bool SerialMaster::ClearLine()
{
    if (quietPending_) {
        // A late reply to the failed request is on its way or already here: it goes, and the line
        // must stay quiet for a whole reply time-out before the next request.
        const int quietMs = std::max(quietMs_, replyTimeoutMs_);
        // With a 200 ms time-out the limit passed is 3 * 200 = 600 ms, so a line that keeps
        // chattering cannot hold the caller for ever.
        const int r = line_->DiscardUntilQuiet(quietMs, quietSince_, kQuietLimitFactor * quietMs);
        if (r <= 0) {
            error_ = SERR_READ;
            return false;
        }
        quietPending_ = false;
    }
    line_->Purge();
    return true;
}

int SerialMaster::Exchange(const uint8_t* request, int requestLength, int replyLength,
                           const SerialLine::FrameLength& length)
{
    // Cleared before the write, so that after a failed exchange Decode finds no Modbus data
    // instead of the count of an earlier reply.
    bytesRead_ = 0;
    const int written = line_->Write(request, requestLength);
    if (written < requestLength) {
        Fail(written < 0 ? SERR_WRITE : SERR_SHORT_WRITE);
        return -1;
    }
    // A short read is not a failure at this level: the count goes back and each protocol decides
    // what it means. After -1 the error is already recorded, so callers must not call Fail again.
    const int n = line_->Read(reply_, replyLength, length);
    if (n < 0) {
        Fail(SERR_READ);
        return -1;
    }
    bytesRead_ = n;
    return n;
}

SerialMaster::ReplyVerdict SerialMaster::CheckReply(const ModbusRequest& request, const uint8_t* data, int got,
                                                    int crcMode)
{
    const int expected = ReplyLength(request.function, request.countOrValue);
    auto invalid = [](int error) { return ReplyVerdict { ReplyInvalid, 0, error }; };
    // The error is filled in for the case that no more bytes come: a verdict still incomplete when
    // the read has ended is then reported as a short read.
    auto need = [](int length) { return ReplyVerdict { ReplyIncomplete, length, SERR_SHORT_READ }; };
    auto checksumGood = [&](int length) {
        const int crc = Crc16(data, length - 2, crcMode);
        return data[length - 2] == (crc & 0xFF) && data[length - 1] == ((crc >> 8) & 0xFF);
    };
    if (expected <= 0 || !data)
        return invalid(SERR_FORMAT);
    // Every reply, an exception one too, has at least five bytes: its head is judged first.
    const int head = std::min(5, expected);
    if (got < 1)
        return need(head);
    if (data[0] != uint8_t(request.address))
        return invalid(SERR_FORMAT);
    if (got < 2)
        return need(head);
    // An exception carries the function with its top bit set, so a refused function 3 comes back
    // as 0x83. It must be tested before the plain function comparison, which would reject it as a
    // wrong format.
    if (data[1] == uint8_t(request.function | 0x80)) {
        if (got < 5)
            return need(5);
        if (!checksumGood(5))
            return invalid(SERR_CHECKSUM);
        return ReplyVerdict { ReplyException, 5, SERR_SHORT_READ };
    }
    if (data[1] != uint8_t(request.function))
        return invalid(SERR_FORMAT);
    // For 10 registers expected is 25 and the byte count must be 20. Testing it as soon as three
    // bytes are in ends the read early on a reply to some other request.
    if (request.function >= 1 && request.function <= 4 && got >= 3 && data[2] != expected - 5)
        return invalid(SERR_FORMAT);   // a byte count that is not the one asked for
    if (got < head)
        return need(head);
    if (got < expected)
        return need(expected);
    auto word = [&](int at) { return (data[at] << 8) | data[at + 1]; };
    const bool echo = request.function == 5 || request.function == 6 || request.function == 16;
    if (echo && request.start >= 0 && word(2) != (request.start & 0xFFFF))
        return invalid(SERR_FORMAT);   // the echo of a write to another register
    // The reply to function 16 repeats the number of registers in bytes 4 and 5.
    if (request.function == 16 && word(4) != (request.countOrValue & 0xFFFF))
        return invalid(SERR_FORMAT);
    if (!checksumGood(expected))
        return invalid(SERR_CHECKSUM);
    return ReplyVerdict { ReplyComplete, expected, SERR_NONE };
}

int SerialMaster::ModbusTransact(int address, int start, int function, int countOrValue)
{
    if (!line_->IsOpen()) {
        error_ = SERR_CLOSED;
        return 0;
    }
    // Function 16 has a reply length but is refused here, because BuildRequest makes just the
    // 8-byte form. The upper bound keeps the reply inside reply_: 255 registers need exactly 515
    // bytes. Both refusals come before the line is touched.
    int expected = function >= 1 && function <= 6 ? ReplyLength(function, countOrValue) : 0;
    if (expected <= 0 || expected > kReplySize) {
        error_ = SERR_FORMAT;
        return 0;
    }
    if (!ClearLine())
        return 0;
    BuildRequest(address, start, function, countOrValue, request_);
    const ModbusRequest request { address, function, countOrValue, function == 5 || function == 6 ? start : -1 };
    const int mode = crcMode_;
    // The read ends as soon as the bytes show the reply complete, an exception, or no reply to this
    // request at all.
    const int n = Exchange(request_, 8, expected, [&](const uint8_t* data, int got) {
        // While the reply is incomplete the verdict's length tells the read how many bytes to wait
        // for; returning got says that what has come is enough.
        const ReplyVerdict v = CheckReply(request, data, got, mode);
        return v.status == ReplyIncomplete ? v.length : got;
    });
    if (n < 0)
        return 0;
    const ReplyVerdict v = CheckReply(request, reply_, n, mode);
    switch (v.status) {
    case ReplyComplete:
        break;
    case ReplyException:
        // The slave refused the request: an answer in full, so the line is in step.
        error_ = SERR_SHORT_READ;
        return 0;
    default:
        return Fail(v.error);
    }
    // Registers arrive high byte first and are swapped for Decode, which reads them low byte
    // first. For 2 registers expected is 9: pairs 3/4 and 5/6 are swapped, and the checksum at 7
    // and 8 stays in place.
    if (function == 3 || function == 4)
        for (int i = 3; i + 1 < expected - 2; i += 2)
            std::swap(reply_[i], reply_[i + 1]);
    error_ = SERR_NONE;
    return 1;
}

// Passes a start of -1, so the register in a write echo is not compared. Once registers have been
// swapped the checksum no longer matches the buffer in general, so the same buffer should not be
// checked twice.
int SerialMaster::CheckResponse(int address, int function, int count, uint8_t* buffer, int length)
{
    const ReplyVerdict v = CheckReply(ModbusRequest { address, function, count, -1 }, buffer, length, crcMode_);
    if (v.status != ReplyComplete) {
        error_ = v.error;
        return 0;
    }
    if (function == 3 || function == 4)
        for (int i = 3; i + 1 < v.length - 2; i += 2)
            std::swap(buffer[i], buffer[i + 1]);
    return 1;
}

// For Modbus the block type is used directly as the function code. The CRC mode is set on each
// call, because one master may serve channels of both variants in turn.
int SerialMaster::Transact(int address, int start, int blockType, int count, int protocol)
{
    switch (protocol) {
    case PROT_MODBUS_INVCRC:
        SetCrcMode(1);
        return ModbusTransact(address, start, blockType, count);
    case PROT_MODBUS:
        SetCrcMode(0);
        return ModbusTransact(address, start, blockType, count);
    case PROT_SYLVAC: return ReadSylvac(address, start, blockType, count, protocol);
    case PROT_DANFOS: return ReadEcl(address, start, blockType, count, protocol);
    case PROT_OLM_ZTRK: return ReadZtrk(address, start, blockType, count, protocol);
    default: return 0;
    }
}

int SerialMaster::WriteValue(int address, int reg, int function, int count, int protocol, int value)
{
    (void)count;
    // Only the Modbus protocols can write; the others have no write request at all.
    if (protocol != PROT_MODBUS_INVCRC && protocol != PROT_MODBUS)
        return 0;
    if (function != 5 && function != 6)
        return 0;
    SetCrcMode(protocol == PROT_MODBUS_INVCRC ? 1 : 0);
    // A register value is converted here, but a coil value goes on as it is, since BuildRequest
    // makes the coil word itself.
    int word = function == 6 ? ModbusWords::RegisterWord(value) : value;
    return ModbusTransact(address, reg, function, word);
}

int SerialMaster::ReadSylvac(int address, int start, int blockType, int count, int protocol)
{
    (void)address; (void)start; (void)count; (void)protocol;
    if (!line_->IsOpen()) {
        error_ = SERR_CLOSED;
        return 0;
    }
    if (!ClearLine())
        return 0;
    // Errors collected earlier are thrown away, so that those taken after the read belong to this
    // reading.
    line_->TakeLineErrors();
    bytesRead_ = 0;
    if (blockType == 1 || blockType == 2) {
        // The gauge's contact is wired to the ring indicator input.
        unsigned status = 0;
        if (!line_->GetModemStatus(status)) {
            reply_[0] = 0;
            error_ = SERR_READ;
            return 0;
        }
        // The input state is stored in reply_[0], where Decode looks for it; bytesRead_ stays 0
        // because nothing was read from the line.
        reply_[0] = (status & SerialLineControl::Ring) ? 1 : 0;
        error_ = SERR_NONE;
        return 1;
    }
    // A pulse on DTR makes the gauge send its 9-character reading.
    if (!line_->SetDtr(false)) {
        error_ = SERR_WRITE;
        return 0;
    }
    if (!line_->Pause(100)) {
        error_ = SERR_READ;
        return 0;
    }
    if (!line_->SetDtr(true)) {
        error_ = SERR_WRITE;
        return 0;
    }
    int n = line_->Read(reply_, 9);
    unsigned lineErrors = line_->TakeLineErrors();
    if (n < 0)
        return Fail(SERR_READ);
    bytesRead_ = n;
    if (n < 9)
        return Fail(SERR_SHORT_READ);
    // The nine characters are not covered by any checksum test here, so an error reported by the
    // line is the one sign that they may be damaged.
    if (lineErrors)
        return Fail(SERR_READ);
    reply_[9] = 0;
    error_ = SERR_NONE;
    return 1;
}

int SerialMaster::ReadEcl(int address, int start, int blockType, int count, int protocol)
{
    (void)address; (void)blockType; (void)count; (void)protocol;
    if (!line_->IsOpen()) {
        error_ = SERR_CLOSED;
        return 0;
    }
    if (!ClearLine())
        return 0;
    // The request is the 16-bit start, two zero bytes and the XOR of them all: a start of 0x1234
    // goes out as 12 34 00 00 26.
    uint8_t hi = uint8_t(start >> 8), lo = uint8_t(start);
    shortRequest_[0] = hi;
    shortRequest_[1] = lo;
    shortRequest_[2] = 0;
    shortRequest_[3] = 0;
    shortRequest_[4] = uint8_t(hi ^ lo);
    const int n = Exchange(shortRequest_, 5, 5);
    if (n < 0)
        return 0;
    if (n < 5)
        return Fail(SERR_SHORT_READ);
    // Set before the marker test, so a return of 1 can come together with SERR_FORMAT. Callers
    // must judge success by the return value, not by Error().
    error_ = SERR_NONE;
    // The controller's reply marker and echo are only noted; the checksum decides.
    if (reply_[0] != 2 || reply_[1] != shortRequest_[0])
        error_ = SERR_FORMAT;
    if (reply_[4] != uint8_t(reply_[0] ^ reply_[1] ^ reply_[2] ^ reply_[3]))
        return Fail(SERR_CHECKSUM);
    return 1;
}

int SerialMaster::ReadZtrk(int address, int start, int blockType, int count, int protocol)
{
    (void)address; (void)start; (void)blockType; (void)count; (void)protocol;
    if (!line_->IsOpen()) {
        error_ = SERR_CLOSED;
        return 0;
    }
    if (!ClearLine())
        return 0;
    // The last two digits follow the same sum rule as the reply: 'I' and three '0' add up to 0x49
    // + 3 * 0x30 = 0xD9. The copy takes 7 bytes and leaves out the string's terminator.
    static const char kRequest[] = "I000D9\r";
    std::memcpy(shortRequest_, kRequest, 7);
    // A reply that does not begin with its lead is no reply: the read ends there.
    const int n = Exchange(shortRequest_, 7, 29, [](const uint8_t* data, int got) {
        return got >= 1 && data[0] != 'i' ? got : 29;
    });
    if (n < 0)
        return 0;
    if (n >= 1 && reply_[0] != 'i')
        return Fail(SERR_FORMAT);
    if (n < 29)
        return Fail(SERR_SHORT_READ);
    if (reply_[28] != '\r')
        return Fail(SERR_FORMAT);
    // The low byte of the sum over the first 26 characters must stand in characters 26 and 27 as
    // upper-case hex digits. A sum of 0x5A3 has to appear as "A3", as NibbleToHex drops the higher
    // bits.
    unsigned sum = 0;
    for (int i = 0; i < 26; ++i)
        sum += reply_[i];
    if (reply_[26] != uint8_t(NibbleToHex(int(sum >> 4))) || reply_[27] != uint8_t(NibbleToHex(int(sum))))
        return Fail(SERR_CHECKSUM);
    error_ = SERR_NONE;
    return 1;
}

// Meant to follow a successful exchange: outside Modbus the bytes are taken from fixed places
// without looking at bytesRead_. Entries of out for which the reply holds no value keep their old
// contents.
void SerialMaster::Decode(int32_t* out, int blockType, int count, int protocol, bool unsignedValues) const
{
    if (!out || count <= 0)
        return;
    const bool bits = blockType == 1 || blockType == 2;
    switch (protocol) {
    case PROT_MODBUS_INVCRC:
    case PROT_MODBUS:
        if (bits) {
            // Padding bits count as received, so count must limit the loop too: 10 coils come in 2
            // bytes, which makes have 16. Bits are taken lowest first, so coil 9 is bit 1 of
            // reply_[4].
            int have = std::max(0, bytesRead_ - 5) * 8;
            for (int i = 0; i < count && i < have; ++i)
                out[i] = (reply_[3 + i / 8] >> (i % 8)) & 1;
        } else {
            int have = std::max(0, bytesRead_ - 5) / 2;
            for (int i = 0; i < count && i < have; ++i) {
                uint16_t raw = uint16_t(reply_[3 + 2 * i] | (reply_[4 + 2 * i] << 8));
                out[i] = ModbusWords::DecodeRegister(raw, unsignedValues);
            }
        }
        break;
    case PROT_SYLVAC:
        if (bits) {
            out[0] = reply_[0] != 0 ? 1 : 0;
        } else {
            char text[10];
            std::memcpy(text, reply_, 9);
            text[9] = 0;
            // "+0012.34" reads as 1234: the point is taken out of the text.
            char* dot = std::strchr(text + 1, '.');
            // The move includes the terminator. Since the point is simply dropped, the scale
            // depends on the digits behind it: "1.5" gives 15 and "1.50" gives 150.
            if (dot)
                std::memmove(dot, dot + 1, std::strlen(dot + 1) + 1);
            out[0] = DecimalReading(text);
        }
        break;
    case PROT_DANFOS:
        // The raw value counts in 1/128 and the result in 1/100: bytes 0x0A 0x80 are 2688 and give
        // 2100. Multiplying before dividing keeps the fraction.
        out[0] = (reply_[2] * 256 + reply_[3]) * 100 / 128;
        break;
    case PROT_OLM_ZTRK: {
        // The widths add up to 22 characters, which fill positions 4 to 25, right up to the
        // checksum at 26.
        static const int kWidths[8] = { 3, 3, 3, 3, 2, 2, 2, 4 };
        int pos = 4;
        for (int i = 0; i < 8 && i < count; ++i) {
            int32_t v = 0;
            for (int k = 0; k < kWidths[i]; ++k) {
                uint8_t d = HexDigitValue(char(reply_[pos + k]));
                if (d == 255) {
                    // The break leaves just this field; pos still moves on by its full width, so
                    // the following fields stay aligned.
                    v = -100000;   // not a hex field: no value
                    break;
                }
                v = v * 16 + d;
            }
            out[i] = v;
            pos += kWidths[i];
        }
        break;
    }
    default:
        break;
    }
}

char SerialMaster::NibbleToHex(int value)
{
    static const char kDigits[] = "0123456789ABCDEF";
    return kDigits[value & 0x0F];
}

// Takes both letter cases. 255 marks anything else and cannot collide with a digit, whose value is
// at most 15.
uint8_t SerialMaster::HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return uint8_t(c - '0');
    if (c >= 'A' && c <= 'F')
        return uint8_t(c - 'A' + 10);
    if (c >= 'a' && c <= 'f')
        return uint8_t(c - 'a' + 10);
    return 255;
}
