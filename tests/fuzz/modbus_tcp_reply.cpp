// The Modbus TCP reply handling: a few requests sent, then any bytes as the stream that comes back,
// delivered whole and again in pieces. Whatever the stream holds, a reply is taken only for a
// request still awaited and at most once, a good read carries exactly the data its request asks
// for and decodes within its block's buffer, an exception or a malformed reply carries none, the
// pieces change nothing, and what waits for the rest of a frame stays below one frame.
//
// Input: byte 0 the number of requests (1..8); per request the function (1..6), the count or value
// (2 bytes, brought within the Modbus limits), the unit and the tag; then the size of the pieces;
// the rest is the received stream. The requests carry the transaction numbers 1, 2, ...
#include "FuzzSupport.h"
#include "comm/ModbusTcpFrames.h"
#include "comm/ModbusTcpPolling.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

struct Taken {
    int tag;
    int status;
    std::string data;
    bool operator==(const Taken& o) const { return tag == o.tag && status == o.status && data == o.data; }
};

int ExpectedBytes(int function, int quantity) { return function <= 2 ? (quantity + 7) / 8 : 2 * quantity; }

std::vector<Taken> Run(const std::vector<std::vector<uint8_t>>& requests, const QByteArray& stream, int piece)
{
    ModbusTcpFrames frames;
    std::set<int> awaited;
    for (const auto& pdu : requests) {
        const int tag = pdu[6];
        Fuzz::Check(!frames.BuildRequest(tag, pdu.data(), 6).empty(), "a request within the limits refused");
        awaited.insert(tag);   // a tag sent again gives up its earlier request
    }
    Fuzz::Check(frames.Awaited() == int(awaited.size()), "an awaited request lost or doubled");

    std::vector<Taken> taken;
    const auto* bytes = reinterpret_cast<const uint8_t*>(stream.constData());
    const int size = int(stream.size());
    for (int at = 0; at < size || at == 0; at += piece) {
        const int n = std::min(piece, size - at);
        frames.Feed(bytes + at, n);
        ModbusTcpFrames::Reply reply;
        while (frames.Next(reply)) {
            Fuzz::Check(awaited.erase(reply.tag) == 1, "a reply to nothing awaited, or taken twice");
            Fuzz::Check(!frames.IsAwaited(reply.tag), "an answered request still awaited");
            const bool read = reply.function >= 1 && reply.function <= 4;
            if (reply.status == ModbusTcpFrames::Good && read) {
                Fuzz::Check(reply.size == ExpectedBytes(reply.function, reply.quantity), "good read of the wrong size");
                // Decoded into a buffer of exactly the block's count: any write past it is caught.
                std::unique_ptr<int32_t[]> buffer(new int32_t[size_t(reply.quantity)]);
                const int stored = ModbusTcpPolling::Decode(reply.function, reply.data, reply.size, reply.quantity,
                                                            reply.unit & 1, buffer.get());
                Fuzz::Check(stored == reply.quantity, "a good read did not fill its block");
                for (int i = 0; i < stored; ++i)
                    Fuzz::Check(reply.function <= 2 ? (buffer[i] == 0 || buffer[i] == 1)
                                                    : (buffer[i] >= -32767 && buffer[i] <= 65535),
                                "a decoded value outside its coding");
            } else {
                Fuzz::Check(reply.size == 0, "data with a reply that is not a good read");
            }
            taken.push_back({ reply.tag, int(reply.status),
                              std::string(reinterpret_cast<const char*>(reply.data), size_t(reply.size)) });
        }
        Fuzz::Check(frames.IsBroken() ? frames.Buffered() == 0 : frames.Buffered() < ModbusTcpFrames::kMaxAdu,
                    "more kept than one frame");
        if (size == 0)
            break;
    }
    return taken;
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::Init();
    ByteReader in(data, size);
    const int count = in.Byte() % 8 + 1;
    std::vector<std::vector<uint8_t>> requests;
    for (int i = 0; i < count; ++i) {
        const int function = in.Byte() % 6 + 1;
        // Within the limits of a request, so that every one goes out (refusals have tests of their own).
        uint16_t value = in.Take<uint16_t>();
        if (function <= 2)
            value = uint16_t(value % ModbusTcpFrames::kMaxReadBits + 1);
        else if (function <= 4)
            value = uint16_t(value % ModbusTcpFrames::kMaxReadRegisters + 1);
        else if (function == 5)
            value = (value & 1) ? 0xFF00 : 0;
        const int unit = in.Byte();
        const int tag = in.Byte() % 16;
        requests.push_back({ uint8_t(unit), uint8_t(function), 0, uint8_t(i), uint8_t(value >> 8), uint8_t(value), uint8_t(tag) });
    }
    const int piece = in.Byte() % 16 + 1;
    const QByteArray stream = in.Rest();

    const std::vector<Taken> whole = Run(requests, stream, std::max(1, int(stream.size())));
    const std::vector<Taken> pieces = Run(requests, stream, piece);
    Fuzz::Check(whole == pieces, "the pieces changed what was taken");
    return 0;
}
