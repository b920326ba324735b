#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// The Modbus TCP side of one connection that needs no socket: the requests sent and awaiting their
// replies, the framing of a request (the MBAP header: transaction, protocol 0, length, unit) and the
// reassembly and checking of the replies from the received stream.
//
// Each request gets a transaction number of its own on the wire; the caller's number (its tag)
// comes back with the reply. A reply is taken only for a request still awaited, with the same
// transaction, unit and function and the length the request implies: the byte count of a read, the
// echo of a single write. An exception reply or a reply of another length is an error and carries
// no data. A header that is not Modbus TCP (another protocol, a length outside the Modbus limits)
// breaks the stream: nothing more can be framed from it.
class ModbusTcpFrames {
public:
    static constexpr int kHeaderSize = 7;       // transaction, protocol, length (2 each), unit
    static constexpr int kMaxPdu = 253;         // function and data
    static constexpr int kMaxAdu = kHeaderSize + kMaxPdu;
    static constexpr int kMaxAwaited = 512;     // requests awaited at once; the oldest goes first
    static constexpr int kMaxReadBits = 2000;   // the Modbus limits of one read
    static constexpr int kMaxReadRegisters = 125;

    enum Status { Good, Exception, Bad };
    struct Reply {
        int tag = 0;          // the caller's number of the request
        int unit = 0;
        int function = 0;     // the request's
        int quantity = 0;     // reads: the count asked for
        Status status = Bad;
        int exceptionCode = 0;
        int size = 0;         // reads: the data bytes after the byte count
        uint8_t data[kMaxPdu] {};
    };

    // The whole request (header and PDU) for the PDU: unit, function, then the function's data.
    // Functions 1 to 4 (a read: start, count within the Modbus limits) and 5 and 6 (a single
    // write: address, value) only. The request is awaited from then on; one still awaited with the
    // same tag is given up (a late reply to it is not taken). Empty for a PDU that is not one of those.
    std::vector<uint8_t> BuildRequest(int tag, const uint8_t* pdu, int length);
    // The same, written into out (kMaxAdu bytes): its length, 0 when refused.
    int BuildRequest(int tag, const uint8_t* pdu, int length, uint8_t* out);

    // Received bytes, in any pieces.
    void Feed(const uint8_t* data, int size);
    // The next reply to an awaited request: true and the reply; false when no whole frame is left
    // (or the stream broke). Frames that answer nothing awaited are skipped and counted.
    bool Next(Reply& reply);

    // The stream broke (a header that is not Modbus TCP): nothing more is framed until Reset.
    bool IsBroken() const { return broken_; }
    // Bytes of an incomplete frame are waiting.
    bool HasPartialFrame() const { return !broken_ && Buffered() > 0; }
    int Buffered() const { return int(buffer_.size() - read_); }
    // Requests still awaiting a reply.
    int Awaited() const { return int(awaited_.size()); }
    bool IsAwaited(int tag) const;
    // Replies to nothing awaited (late, unknown or repeated) since the start.
    int32_t Stray() const { return stray_; }

    // A new connection: nothing received, nothing awaited, the stream whole again. The transaction
    // numbers go on from where they were.
    void Reset();

private:
    struct Request {
        uint16_t transaction = 0;
        int tag = 0;
        uint8_t unit = 0;
        uint8_t function = 0;
        uint16_t quantity = 0;    // reads: the count asked for
        uint8_t echo[4] {};       // writes: address and value as sent
    };

    std::vector<uint8_t> buffer_;
    size_t read_ = 0;
    std::vector<Request> awaited_;   // in the order sent
    uint16_t nextTransaction_ = 1;
    bool broken_ = false;
    int32_t stray_ = 0;

    uint16_t FreeTransaction();
    void Judge(const Request& request, const uint8_t* pdu, int length, Reply& reply) const;
};
