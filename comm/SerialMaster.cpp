#include "comm/SerialMaster.h"
#include "core/ModbusWords.h"
#include "core/KanalRec.h"

#include <array>
#include <chrono>
#include <cstring>
#include <thread>

namespace {

// The two 256-byte tables of the table-driven Modbus CRC-16 (reflected polynomial 0xA001): the
// byte that goes out first and the byte that goes out second.
struct CrcTables {
    std::array<uint8_t, 256> first {};
    std::array<uint8_t, 256> second {};
    constexpr CrcTables()
    {
        for (int i = 0; i < 256; ++i) {
            unsigned c = unsigned(i);
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? (c >> 1) ^ 0xA001u : c >> 1;
            first[i] = uint8_t(c & 0xFF);
            second[i] = uint8_t(c >> 8);
        }
    }
};
constexpr CrcTables kCrc;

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
    while (*text >= '0' && *text <= '9' && v < 100000000000LL)
        v = v * 10 + (*text++ - '0');
    if (v > INT32_MAX)
        v = INT32_MAX;
    return int32_t(negative ? -v : v);
}

}

SerialMaster::SerialMaster(int timingFactor) : timing_(timingFactor) {}

SerialMaster::~SerialMaster() { Close(); }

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
    }
    port_.Purge();

    const int f = timing_;
    SerialTimeouts t;
    t.readInterval = (5 * f + 5) * 4;
    t.readTotalMultiplier = 2 * f + 5;
    // The channel's extra time comes from the project file: a huge one waits long, it never wraps.
    const int64_t constant = int64_t(f + 1) * 100 + (protocol == PROT_DANFOS ? 0 : std::max(0, extraReplyMs));
    t.readTotalConstant = int(std::min<int64_t>(constant, INT32_MAX));
    t.writeTotalMultiplier = 2 * f + 20;
    t.writeTotalConstant = 0;
    port_.SetTimeouts(t);

    if (!port_.Configure(SettingsFor(baudCode, frameCode))) {
        Close();
        return 0;
    }
    return 1;
}

int SerialMaster::Crc16(const uint8_t* bytes, int length, int mode)
{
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
    return first | (second << 8);
}

int SerialMaster::Crc16(const uint8_t* bytes, int length) const { return Crc16(bytes, length, crcMode_); }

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

bool SerialMaster::Exchange(const uint8_t* request, int requestLength, int replyLength)
{
    bytesRead_ = 0;
    int written = port_.Write(request, requestLength);
    if (written < 0) {
        error_ = SERR_WRITE;
        return false;
    }
    if (written < requestLength) {
        error_ = SERR_SHORT_WRITE;
        return false;
    }
    int n = port_.Read(reply_, replyLength);
    if (n < 0) {
        error_ = SERR_READ;
        return false;
    }
    bytesRead_ = n;
    if (n < replyLength) {
        error_ = SERR_SHORT_READ;
        return false;
    }
    return true;
}

int SerialMaster::ModbusTransact(int address, int start, int function, int countOrValue)
{
    if (!port_.IsOpen()) {
        error_ = SERR_CLOSED;
        return 0;
    }
    int expected = function >= 1 && function <= 6 ? ReplyLength(function, countOrValue) : 0;
    if (expected <= 0 || expected > kReplySize) {
        error_ = SERR_FORMAT;
        return 0;
    }
    port_.Purge();
    BuildRequest(address, start, function, countOrValue, request_);
    if (!Exchange(request_, 8, expected))
        return 0;
    if (reply_[0] != uint8_t(address)) {
        error_ = SERR_FORMAT;
        return 0;
    }
    int crc = Crc16(reply_, expected - 2);
    if (reply_[expected - 2] != (crc & 0xFF) || reply_[expected - 1] != ((crc >> 8) & 0xFF)) {
        error_ = SERR_CHECKSUM;
        return 0;
    }
    if (function == 3 || function == 4)
        for (int i = 3; i + 1 < expected - 2; i += 2)
            std::swap(reply_[i], reply_[i + 1]);
    error_ = SERR_NONE;
    return 1;
}

int SerialMaster::CheckResponse(int address, int function, int count, uint8_t* buffer, int length)
{
    int expected = ReplyLength(function, count);
    if (expected <= 0 || !buffer) {
        error_ = SERR_FORMAT;
        return 0;
    }
    if (expected > length) {
        error_ = SERR_SHORT_READ;
        return 0;
    }
    if (buffer[0] != uint8_t(address)) {
        error_ = SERR_FORMAT;
        return 0;
    }
    int crc = Crc16(buffer, expected - 2);
    if (buffer[expected - 2] != (crc & 0xFF) || buffer[expected - 1] != ((crc >> 8) & 0xFF)) {
        error_ = SERR_CHECKSUM;
        return 0;
    }
    if (function == 3 || function == 4)
        for (int i = 3; i + 1 < expected - 2; i += 2)
            std::swap(buffer[i], buffer[i + 1]);
    return 1;
}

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
    int word = function == 6 ? ModbusWords::RegisterWord(value) : value;
    return ModbusTransact(address, reg, function, word);
}

int SerialMaster::ReadSylvac(int address, int start, int blockType, int count, int protocol)
{
    (void)address; (void)start; (void)count; (void)protocol;
    if (!port_.IsOpen()) {
        error_ = SERR_CLOSED;
        return 0;
    }
    port_.Purge();
    port_.TakeLineErrors();
    bytesRead_ = 0;
    if (blockType == 1 || blockType == 2) {
        // The gauge's contact is wired to the ring indicator input.
        unsigned status = 0;
        if (!port_.GetModemStatus(status)) {
            reply_[0] = 0;
            error_ = SERR_READ;
            return 0;
        }
        reply_[0] = (status & SerialLineControl::Ring) ? 1 : 0;
        error_ = SERR_NONE;
        return 1;
    }
    // A pulse on DTR makes the gauge send its 9-character reading.
    if (!port_.SetDtr(false)) {
        error_ = SERR_WRITE;
        return 0;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (!port_.SetDtr(true)) {
        error_ = SERR_WRITE;
        return 0;
    }
    int n = port_.Read(reply_, 9);
    unsigned lineErrors = port_.TakeLineErrors();
    if (n < 0) {
        error_ = SERR_READ;
        return 0;
    }
    bytesRead_ = n;
    if (n < 9) {
        error_ = SERR_SHORT_READ;
        return 0;
    }
    if (lineErrors) {
        error_ = SERR_READ;
        return 0;
    }
    reply_[9] = 0;
    error_ = SERR_NONE;
    return 1;
}

int SerialMaster::ReadEcl(int address, int start, int blockType, int count, int protocol)
{
    (void)address; (void)blockType; (void)count; (void)protocol;
    if (!port_.IsOpen()) {
        error_ = SERR_CLOSED;
        return 0;
    }
    port_.Purge();
    uint8_t hi = uint8_t(start >> 8), lo = uint8_t(start);
    shortRequest_[0] = hi;
    shortRequest_[1] = lo;
    shortRequest_[2] = 0;
    shortRequest_[3] = 0;
    shortRequest_[4] = uint8_t(hi ^ lo);
    if (!Exchange(shortRequest_, 5, 5))
        return 0;
    error_ = SERR_NONE;
    // The controller's reply marker and echo are only noted; the checksum decides.
    if (reply_[0] != 2 || reply_[1] != shortRequest_[0])
        error_ = SERR_FORMAT;
    if (reply_[4] != uint8_t(reply_[0] ^ reply_[1] ^ reply_[2] ^ reply_[3])) {
        error_ = SERR_CHECKSUM;
        return 0;
    }
    return 1;
}

int SerialMaster::ReadZtrk(int address, int start, int blockType, int count, int protocol)
{
    (void)address; (void)start; (void)blockType; (void)count; (void)protocol;
    if (!port_.IsOpen()) {
        error_ = SERR_CLOSED;
        return 0;
    }
    port_.Purge();
    static const char kRequest[] = "I000D9\r";
    std::memcpy(shortRequest_, kRequest, 7);
    if (!Exchange(shortRequest_, 7, 29))
        return 0;
    if (reply_[0] != 'i' || reply_[28] != '\r') {
        error_ = SERR_FORMAT;
        return 0;
    }
    unsigned sum = 0;
    for (int i = 0; i < 26; ++i)
        sum += reply_[i];
    if (reply_[26] != uint8_t(NibbleToHex(int(sum >> 4))) || reply_[27] != uint8_t(NibbleToHex(int(sum)))) {
        error_ = SERR_CHECKSUM;
        return 0;
    }
    error_ = SERR_NONE;
    return 1;
}

void SerialMaster::Decode(int32_t* out, int blockType, int count, int protocol, bool unsignedValues) const
{
    if (!out || count <= 0)
        return;
    const bool bits = blockType == 1 || blockType == 2;
    switch (protocol) {
    case PROT_MODBUS_INVCRC:
    case PROT_MODBUS:
        if (bits) {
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
            if (dot)
                std::memmove(dot, dot + 1, std::strlen(dot + 1) + 1);
            out[0] = DecimalReading(text);
        }
        break;
    case PROT_DANFOS:
        out[0] = (reply_[2] * 256 + reply_[3]) * 100 / 128;
        break;
    case PROT_OLM_ZTRK: {
        static const int kWidths[8] = { 3, 3, 3, 3, 2, 2, 2, 4 };
        int pos = 4;
        for (int i = 0; i < 8 && i < count; ++i) {
            int32_t v = 0;
            for (int k = 0; k < kWidths[i]; ++k) {
                uint8_t d = HexDigitValue(char(reply_[pos + k]));
                if (d == 255) {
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
