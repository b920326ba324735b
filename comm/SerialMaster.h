#pragma once
#include "platform/SerialPort.h"
#include <chrono>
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
//
// A reply is taken only when it answers the request just sent: after any failed exchange the line
// must first stay quiet for the reply time-out (what came late is thrown away), so that a late
// reply to one request is never read as the reply to the next.
class SerialMaster {
public:
    // The largest reply a block can ask for: 255 registers of a uint8 register count.
    static constexpr int kReplySize = 5 + 2 * 255;
    // The longest extra reply time a channel gets (ms); a larger project value is cut to it, so that
    // one read, and the quiet after a failed one, never last much over a minute.
    static constexpr int kMaxExtraReplyMs = 60000;
    // A line that does not fall quiet within this many reply time-outs fails the exchange unsent.
    static constexpr int kQuietLimitFactor = 3;

    // What the bytes in hand make of a Modbus reply.
    enum ReplyStatus {
        ReplyComplete,     // a valid reply of the whole length
        ReplyIncomplete,   // valid so far; `length` bytes in all are needed
        ReplyException,    // a whole exception reply (function with its top bit set) with a good checksum
        ReplyInvalid,      // not a reply to this request; `error` tells why
    };
    struct ReplyVerdict {
        ReplyStatus status = ReplyInvalid;
        int length = 0;
        int error = SERR_NONE;
    };
    // The request a reply must answer. A start of -1 is not compared (write echoes carry it).
    struct ModbusRequest {
        int address = 0;
        int function = 0;
        int countOrValue = 0;
        int start = -1;
    };

    explicit SerialMaster(int timingFactor = 1);
    ~SerialMaster();
    SerialMaster(const SerialMaster&) = delete;
    SerialMaster& operator=(const SerialMaster&) = delete;

    // Opens COM <com> (or, when it is already open, only configures it again) for the channel's
    // baud code, frame code and protocol; extraReplyMs lengthens the reply time-out.
    int Open(int com, int baudCode, int frameCode, int protocol, int extraReplyMs);
    void Close();
    bool IsOpen() const { return line_->IsOpen(); }
    // Talks over the given line rather than its own port (tests); null goes back to the port.
    void UseLine(SerialLine* line) { line_ = line ? line : &port_; }
    // Ends any wait of the master at once when signalled (the polling thread's stop).
    void SetCancel(const SerialCancel* cancel) { port_.SetCancel(cancel); }
    // The reply time-out set by the last Open (ms); also the quiet a line keeps after a failure.
    int ReplyTimeoutMs() const { return replyTimeoutMs_; }
    void SetReplyTimeoutMs(int ms) { replyTimeoutMs_ = ms; }
    // A failed exchange left the line to be waited quiet before the next request.
    bool QuietPending() const { return quietPending_; }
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
    // 1 when buffer[0..length) holds a complete valid reply (register bytes then swapped in place);
    // an exception reply is error 7.
    int CheckResponse(int address, int function, int count, uint8_t* buffer, int length);
    // The one check of a Modbus reply, on as many bytes as have come: the slave address, the
    // function (or its exception form), the byte count of a read or the register of a write echo,
    // the length and the checksum.
    static ReplyVerdict CheckReply(const ModbusRequest& request, const uint8_t* data, int got, int crcMode);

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
    SerialLine* line_ = &port_;
    int com_ = 0;
    int error_ = SERR_NONE;
    int crcMode_ = 0;
    int bytesRead_ = 0;
    int replyTimeoutMs_ = 200;
    bool quietPending_ = false;
    int quietMs_ = 0;
    std::chrono::steady_clock::time_point quietSince_ {};

    // Before a request: the quiet after a failure, then a purge. False (error set) when the line
    // would not fall quiet.
    bool ClearLine();
    // A failed exchange: records the error; the next request waits for the line to fall quiet.
    int Fail(int error);
    // Writes the request and reads up to replyLength bytes: the count read, or -1 with the failure
    // recorded.
    int Exchange(const uint8_t* request, int requestLength, int replyLength,
                 const SerialLine::FrameLength& length = nullptr);
};
