#pragma once
#include "platform/SerialPort.h"
#include <cstdint>

// Last failure of a serial exchange.
enum SerialError {
    SERR_NONE = 0,
    SERR_CHECKSUM = 1,
    SERR_FORMAT = 2,       // wrong device address or reply layout
    SERR_READ = 3,
    SERR_SHORT_WRITE = 4,
    SERR_WRITE = 5,
    SERR_CLOSED = 6,
    SERR_SHORT_READ = 7,   // the reply did not come in full before the time-out
};

// Master side of a serial line (protocols: ProtokolKan of the channel record): opens and configures a COM port and carries out one request and
// reply with a device at a time. It knows nothing of the points database; callers pass the channel
// and block fields. One object belongs to one thread at a time.
class SerialMaster {
public:
    // The largest reply a block can ask for: 255 registers of a uint8 register count.
    static constexpr int kReplySize = 5 + 2 * 255;

    explicit SerialMaster(int timingFactor = 1);
    ~SerialMaster();
    SerialMaster(const SerialMaster&) = delete;
    SerialMaster& operator=(const SerialMaster&) = delete;

    // Opens COM <com> (or, when it is already open, only configures it again) for the channel's
    // baud code, frame code and protocol; extraReplyMs lengthens the reply time-out.
    int Open(int com, int baudCode, int frameCode, int protocol, int extraReplyMs);
    void Close();
    bool IsOpen() const { return port_.IsOpen(); }
    void SetCrcMode(int mode) { crcMode_ = mode; }
    int CrcMode() const { return crcMode_; }

    // CRC-16 in the current mode; the low byte is sent first. -1 for a length below 1.
    int Crc16(const uint8_t* bytes, int length) const;
    static int Crc16(const uint8_t* bytes, int length, int mode);

    int Transact(int address, int start, int blockType, int count, int protocol);
    int ModbusTransact(int address, int start, int function, int countOrValue);
    int WriteValue(int address, int reg, int function, int count, int protocol, int value);
    // Fills count values from the last reply.
    void Decode(int32_t* out, int blockType, int count, int protocol, bool unsignedValues) const;

    // The 8-byte request of a Modbus function 1..6 into out; returns 8.
    int BuildRequest(int address, int start, int function, int countOrValue, uint8_t* out) const;
    // 1 when buffer[0..length) holds a complete valid reply (register bytes then swapped in place).
    int CheckResponse(int address, int function, int count, uint8_t* buffer, int length);

    int ReadSylvac(int address, int start, int blockType, int count, int protocol);
    int ReadEcl(int address, int start, int blockType, int count, int protocol);
    int ReadZtrk(int address, int start, int blockType, int count, int protocol);

    static char NibbleToHex(int value);
    static uint8_t HexDigitValue(char c);

    int Error() const { return error_; }
    int BytesRead() const { return bytesRead_; }
    const uint8_t* Reply() const { return reply_; }
    const uint8_t* Request() const { return request_; }
    const uint8_t* ShortRequest() const { return shortRequest_; }
    SerialPort& Port() { return port_; }
    int OpenCom() const { return com_; }
    // The port settings of a channel's baud and frame codes.
    static SerialSettings SettingsFor(int baudCode, int frameCode);
    // Expected length of a Modbus reply; 0 for a function this master does not read.
    static int ReplyLength(int function, int count);

private:
    uint8_t request_[262] {};
    uint8_t reply_[kReplySize + 1] {};
    uint8_t shortRequest_[258] {};
    int timing_ = 1;
    SerialPort port_;
    int com_ = 0;
    int error_ = SERR_NONE;
    int crcMode_ = 0;
    int bytesRead_ = 0;

    // Writes the request and reads the reply; false with the error code set.
    bool Exchange(const uint8_t* request, int requestLength, int replyLength);
};
