/*
 * Frames Modbus TCP requests and matches the replies to them by transaction number. BuildRequest
 * records each request in awaited_; Feed adds received bytes to buffer_, and Next cuts one frame
 * at a time, looks up its request, removes it from awaited_ and has Judge compare the two. Next
 * gives one reply a call, so it is repeated until it returns false. A new connection needs Reset
 * first, since a broken stream takes no more bytes until then.
 */
#include "comm/ModbusTcpFrames.h"

#include <algorithm>
#include <cstring>

namespace {

int Word(const uint8_t* p) { return (p[0] << 8) | p[1]; }

bool IsRead(int function) { return function >= 1 && function <= 4; }

// Data bytes of a read reply for the count asked.
int ReadBytes(int function, int quantity) { return function <= 2 ? (quantity + 7) / 8 : 2 * quantity; }

}

bool ModbusTcpFrames::IsAwaited(int tag) const
{
    return std::any_of(awaited_.begin(), awaited_.end(), [tag](const Request& a) { return a.tag == tag; });
}

uint16_t ModbusTcpFrames::FreeTransaction()
{
    // At most kMaxAwaited numbers are in use, so a free one comes soon.
    for (;;) {
        // Wraps from 65535 to 0; the check below skips a number still held by an older request.
        const uint16_t t = nextTransaction_++;
        if (std::none_of(awaited_.begin(), awaited_.end(), [t](const Request& a) { return a.transaction == t; }))
            return t;
    }
}

std::vector<uint8_t> ModbusTcpFrames::BuildRequest(int tag, const uint8_t* pdu, int length)
{
    std::vector<uint8_t> out(kMaxAdu);
    out.resize(size_t(BuildRequest(tag, pdu, length, out.data())));
    return out;
}

int ModbusTcpFrames::BuildRequest(int tag, const uint8_t* pdu, int length, uint8_t* out)
{
    if (!pdu || length != 6)
        return 0;
    Request a;
    a.tag = tag;
    a.unit = pdu[0];
    a.function = pdu[1];
    const int value = Word(pdu + 4);
    switch (a.function) {
    case 1:
    case 2:
        if (value < 1 || value > kMaxReadBits)
            return 0;
        break;
    case 3:
    case 4:
        if (value < 1 || value > kMaxReadRegisters)
            return 0;
        break;
    case 5:
        if (value != 0xFF00 && value != 0x0000)
            return 0;
        break;
    case 6:
        break;
    default:
        return 0;
    }
    // The checks above return before awaited_ is touched, so a refused PDU leaves an earlier
    // request under the same tag awaited.
    if (IsRead(a.function))
        a.quantity = uint16_t(value);
    else
        std::memcpy(a.echo, pdu + 2, 4);

    // A request still awaited under this tag is given up: its late reply must not pass for this one's.
    awaited_.erase(std::remove_if(awaited_.begin(), awaited_.end(), [tag](const Request& x) { return x.tag == tag; }),
                   awaited_.end());
    // The oldest request makes room; its reply, should it still come, counts as stray.
    if (int(awaited_.size()) >= kMaxAwaited)
        awaited_.erase(awaited_.begin());
    a.transaction = FreeTransaction();
    awaited_.push_back(a);

    out[0] = uint8_t(a.transaction >> 8);
    out[1] = uint8_t(a.transaction);
    out[2] = 0;   // protocol: Modbus
    out[3] = 0;
    out[4] = 0;
    // The length counts from the unit byte on, here 6, so a whole request is 12 bytes.
    out[5] = uint8_t(length);   // unit and PDU
    std::memcpy(out + 6, pdu, size_t(length));
    return 6 + length;
}

void ModbusTcpFrames::Feed(const uint8_t* data, int size)
{
    if (broken_ || !data || size <= 0)
        return;
    // Dropping the cut frames here, once a Feed, lets Next advance read_ without moving the
    // remaining bytes for each frame.
    if (read_ > 0) {
        buffer_.erase(buffer_.begin(), buffer_.begin() + std::ptrdiff_t(read_));
        read_ = 0;
    }
    buffer_.insert(buffer_.end(), data, data + size);
}

bool ModbusTcpFrames::Next(Reply& reply)
{
    while (!broken_) {
        const size_t available = buffer_.size() - read_;
        if (available < size_t(kHeaderSize))
            return false;
        const uint8_t* p = buffer_.data() + read_;
        const int transaction = Word(p);
        const int protocol = Word(p + 2);
        const int length = Word(p + 4);   // unit and PDU
        // The length must cover the unit and a function code, so it is at least 2, and at most
        // 254. The header is judged before the rest arrives, so a bad one never makes Next wait
        // for bytes.
        if (protocol != 0 || length < 2 || length > 1 + kMaxPdu) {
            // No frame boundary can be found any more.
            broken_ = true;
            buffer_.clear();
            read_ = 0;
            return false;
        }
        if (available < size_t(6 + length))
            return false;
        read_ += size_t(6 + length);
        if (read_ == buffer_.size()) {
            buffer_.clear();
            read_ = 0;
        }
        const auto it = std::find_if(awaited_.begin(), awaited_.end(),
                                     [transaction](const Request& a) { return a.transaction == transaction; });
        if (it == awaited_.end()) {
            ++stray_;   // late, repeated or never asked for
            continue;
        }
        // Copied because the erase ends the iterator. The request goes whatever the verdict: a Bad
        // reply ends the wait too, and a repeated one counts as stray.
        const Request request = *it;
        awaited_.erase(it);
        reply.tag = request.tag;
        reply.unit = p[6];
        reply.function = request.function;
        reply.quantity = request.quantity;
        Judge(request, p + 7, length - 1, reply);
        return true;
    }
    return false;
}

void ModbusTcpFrames::Judge(const Request& request, const uint8_t* pdu, int length, Reply& reply) const
{
    reply.status = Bad;
    reply.exceptionCode = 0;
    reply.size = 0;
    if (reply.unit != request.unit)
        return;
    const int function = pdu[0];
    if (function == (request.function | 0x80)) {
        if (length == 2) {
            reply.status = Exception;
            reply.exceptionCode = pdu[1];
        }
        return;
    }
    if (function != request.function)
        return;
    if (IsRead(function)) {
        // Ten coils need (10 + 7) / 8 = 2 data bytes, so the PDU is 4 bytes with function and byte
        // count; ten registers need 20 and make 22. The limits in BuildRequest keep this at 250 at
        // most, which fits reply.data.
        const int expected = ReadBytes(function, request.quantity);
        if (length != 2 + expected || pdu[1] != expected)
            return;
        std::memcpy(reply.data, pdu + 2, size_t(expected));
        reply.size = expected;
        reply.status = Good;
        return;
    }
    if (length == 5 && std::memcmp(pdu + 1, request.echo, 4) == 0)
        reply.status = Good;
}

void ModbusTcpFrames::Reset()
{
    buffer_.clear();
    read_ = 0;
    awaited_.clear();
    broken_ = false;
}
