// The serial master's reply handling for every protocol, over a line without time: any bytes as the
// reply to a request (some of them arriving only after the read gave up, as a late reply would),
// then the next request with a valid reply. Whatever came first, the master reads and decodes only
// within its buffers, judges the same bytes the same way whether they come at once or in pieces,
// and takes the valid reply to the next request, never a late one.
//
// Input: byte 0 the protocol (0..4) and the path (exchange or the buffer check alone), byte 1 the
// block type and the write and unsigned flags, byte 2 the register count, byte 3 the device address,
// byte 4 where the reply splits into its in-time and late parts, then the reply bytes.
#include "FuzzSupport.h"
#include "../comm/ScriptedLine.h"
#include "comm/SerialMaster.h"
#include "core/KanalRec.h"

#include <cstring>
#include <memory>
#include <vector>

namespace {

QByteArray WithCrc(QByteArray frame, int mode)
{
    const int crc = SerialMaster::Crc16(reinterpret_cast<const uint8_t*>(frame.constData()), int(frame.size()), mode);
    frame.append(char(crc & 0xFF));
    frame.append(char((crc >> 8) & 0xFF));
    return frame;
}

// A valid reply of the protocol to a read of count values of the type, and the values it holds.
QByteArray GoodReply(int protocol, int address, int start, int type, int count, std::vector<int32_t>& values)
{
    const bool bits = type == 1 || type == 2;
    values.clear();
    switch (protocol) {
    case PROT_MODBUS_INVCRC:
    case PROT_MODBUS: {
        QByteArray r;
        r.append(char(address));
        r.append(char(type));
        if (bits) {
            const int bytes = (count + 7) / 8;
            r.append(char(bytes));
            for (int i = 0; i < bytes; ++i)
                r.append(char(0xA5 ^ i));
            for (int i = 0; i < count; ++i)
                values.push_back(((0xA5 ^ (i / 8)) >> (i % 8)) & 1);
        } else {
            r.append(char(2 * count));
            for (int i = 0; i < count; ++i) {
                r.append(char(i >> 8));
                r.append(char(i * 7));
                values.push_back(((i >> 8) & 0xFF) << 8 | uint8_t(i * 7));
            }
        }
        return WithCrc(r, protocol == PROT_MODBUS_INVCRC ? 1 : 0);
    }
    case PROT_SYLVAC:
        values.push_back(bits ? 0 : 1234);
        return bits ? QByteArray() : QByteArray("+0012.34\r");
    case PROT_DANFOS: {
        QByteArray r;
        r.append(char(2));
        r.append(char(start >> 8));
        r.append(char(1));
        r.append(char(0));
        r.append(char(r[0] ^ r[1] ^ r[2] ^ r[3]));
        values.push_back(200);
        return r;
    }
    default: {
        QByteArray r = "iabc" + QByteArray("00A0FF12340A0B0C1F2E3D");
        unsigned sum = 0;
        for (char ch : r)
            sum += uint8_t(ch);
        r += SerialMaster::NibbleToHex(int(sum >> 4));
        r += SerialMaster::NibbleToHex(int(sum));
        r += '\r';
        const int32_t all[8] = { 0x00A, 0x0FF, 0x123, 0x40A, 0x0B, 0x0C, 0x1F, 0x2E3D };
        for (int i = 0; i < 8 && i < count; ++i)
            values.push_back(all[i]);
        return r;
    }
    }
}

// The one reply check over a buffer of exactly the bytes given (so that any read past them is
// caught), whole and byte by byte: the verdicts must agree.
void CheckBuffer(int address, int function, int count, int start, const QByteArray& bytes)
{
    const int n = int(bytes.size());
    std::unique_ptr<uint8_t[]> buffer(new uint8_t[size_t(std::max(n, 1))]);
    std::memcpy(buffer.get(), bytes.constData(), size_t(n));
    const SerialMaster::ModbusRequest request { address, function, count, start };
    const int expected = SerialMaster::ReplyLength(function, count);
    SerialMaster::ReplyVerdict last {};
    for (int got = 0; got <= n; ++got) {
        last = SerialMaster::CheckReply(request, buffer.get(), got, 0);
        if (last.status == SerialMaster::ReplyIncomplete) {
            Fuzz::Check(last.length > got, "an incomplete reply asks for no more bytes");
            continue;
        }
        if (last.status == SerialMaster::ReplyComplete)
            Fuzz::Check(last.length == expected && got == expected, "a complete reply of the wrong length");
        if (last.status == SerialMaster::ReplyException)
            Fuzz::Check(got == 5 && (buffer[1] & 0x80), "an exception that is not five bytes with the top bit");
        // A verdict once given stands, whatever follows.
        const SerialMaster::ReplyVerdict whole = SerialMaster::CheckReply(request, buffer.get(), n, 0);
        Fuzz::Check(whole.status == last.status && whole.error == last.error, "more bytes change a verdict");
        break;
    }
    // The buffer check of the modem and archive paths is the same check, without the register.
    // (It swaps the register bytes of a valid read in place, so it goes last.)
    const SerialMaster::ReplyVerdict plain = SerialMaster::CheckReply({ address, function, count, -1 }, buffer.get(), n, 0);
    SerialMaster master;
    const int ok = master.CheckResponse(address, function, count, buffer.get(), n);
    Fuzz::Check(ok == (plain.status == SerialMaster::ReplyComplete ? 1 : 0), "CheckResponse differs from the check");
    if (!ok)
        Fuzz::Check(master.Error() != SERR_NONE, "a refused reply without an error");
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::Init();
    ByteReader in(data, size);
    const int selector = in.Byte();
    const int flags = in.Byte();
    const int count = in.Byte();
    const int address = in.Byte();
    const int split = in.Byte();
    const QByteArray bytes = in.Rest();

    const int protocol = selector % 5;
    const int type = 1 + (flags & 3);
    const bool write = flags & 4;
    const bool unsignedValues = flags & 8;
    const int start = (selector >> 3) * 257;

    if (selector & 0x80) {
        static const int kFunctions[] = { 1, 2, 3, 4, 5, 6, 16, 7 };
        CheckBuffer(address, kFunctions[flags & 7], count, (flags & 8) ? start : -1, bytes);
        return 0;
    }

    ScriptedLine line;
    SerialMaster master;
    master.UseLine(&line);
    const qsizetype inTime = std::min<qsizetype>(split, bytes.size());
    line.Add(bytes.left(inTime), bytes.mid(inTime));
    line.modemStatus = (flags & 16) ? SerialLineControl::Ring : 0;
    line.lineErrors = (flags & 32) ? 1 : 0;

    const int first = write ? master.WriteValue(address, start, type <= 2 ? 5 : 6, 1, protocol, count - 128)
                            : master.Transact(address, start, type, count, protocol);
    const int bytesRead = master.BytesRead();
    Fuzz::Check(bytesRead >= 0 && bytesRead <= SerialMaster::kReplySize, "read past the reply buffer");
    if (first) {
        Fuzz::Check(master.Error() == SERR_NONE || protocol == PROT_DANFOS, "a taken reply with an error");
        Fuzz::Check(!master.QuietPending(), "a taken reply left the line to settle");
        if ((protocol == PROT_MODBUS || protocol == PROT_MODBUS_INVCRC) && !write)
            Fuzz::Check(bytesRead == SerialMaster::ReplyLength(type, count), "a reply of the wrong length taken");
    }
    // Decoding never reads past the reply, whatever it holds and whatever count is asked.
    std::vector<int32_t> out(size_t(std::max(count, 1)), -7);
    master.Decode(out.data(), type, count, protocol, unsignedValues);

    // The next request with a valid reply: taken, with its own values, whatever the first left.
    std::vector<int32_t> values;
    const int nextStart = start + 1;
    const QByteArray good = GoodReply(protocol, address, nextStart, type, count, values);
    const bool readable = count > 0 && (protocol > PROT_MODBUS || SerialMaster::ReplyLength(type, count) <= SerialMaster::kReplySize)
        && (protocol > PROT_MODBUS || type <= 2 || count <= 125);
    if (!readable)
        return 0;
    line.script.clear();   // an answer to a request never sent (no write for the protocol) goes
    line.Add(good);
    const int second = master.Transact(address, nextStart, type, count, protocol);
    Fuzz::Check(second == 1, "the valid reply to the next request was not taken");
    std::vector<int32_t> got(size_t(count), -7);
    master.Decode(got.data(), type, count, protocol, false);
    got.resize(values.size());
    if (!(protocol == PROT_SYLVAC && (type == 1 || type == 2)))
        Fuzz::Check(got == values, "the next request's values are not its reply's");
    return 0;
}
