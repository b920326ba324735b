/*
 * Exercises Modbus TCP framing and value coding on byte vectors in memory, with no socket or
 * server. A framing test builds a request from a PDU with the unit in front, forms a reply from
 * that request's own header, feeds it in and takes the result out with Next. The request has to
 * come first, because the reply copies its transaction number. The coding tests call
 * ModbusTcpPolling directly and compare numbers with the bytes on the wire in both directions.
 */
#include "comm/ModbusTcpFrames.h"
#include "comm/ModbusTcpPolling.h"
#include "core/BlokRec.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

namespace {

using TcpBytes = std::vector<uint8_t>;

// The reply frame to a request: its transaction and unit, then the PDU given.
TcpBytes TcpReplyTo(const TcpBytes& request, const TcpBytes& pdu, int unit = -1)
{
    // The length field counts the unit byte as well as the PDU, hence size + 1: a PDU of 6 bytes
    // gives 00 07. The request must not be empty, since its bytes 0, 1 and 6 are read here.
    TcpBytes r { request[0], request[1], 0, 0, uint8_t((pdu.size() + 1) >> 8), uint8_t(pdu.size() + 1),
              uint8_t(unit < 0 ? request[6] : unit) };
    r.insert(r.end(), pdu.begin(), pdu.end());
    return r;
}

// With n = 0 the loop does not run and p is not read, so a reply without data compares equal to an
// empty string.
std::string TcpHex(const uint8_t* p, int n)
{
    static const char* digits = "0123456789ABCDEF";
    std::string s;
    for (int i = 0; i < n; ++i) {
        if (i)
            s += ' ';
        // High half first, so 0x7B becomes "7B".
        s += digits[p[i] >> 4];
        s += digits[p[i] & 15];
    }
    return s;
}

std::string TcpHex(const TcpBytes& b) { return TcpHex(b.data(), int(b.size())); }

}

TEST(ModbusTcpFrames, RequestCarriesAHeaderAndANewTransactionEachTime)
{
    ModbusTcpFrames frames;
    const TcpBytes read { 1, 3, 0, 100, 0, 4 };
    // The tag 7 does not appear in the frame; it stays with the caller's side. The transaction
    // starts at 1, and the length 6 covers the unit and five bytes of PDU.
    EXPECT_EQ(TcpHex(frames.BuildRequest(7, read.data(), 6)), "00 01 00 00 00 06 01 03 00 64 00 04");
    EXPECT_EQ(TcpHex(frames.BuildRequest(8, read.data(), 6)), "00 02 00 00 00 06 01 03 00 64 00 04");
    // The tags differ, so the second request does not replace the first and both stay awaited.
    EXPECT_EQ(frames.Awaited(), 2);
    EXPECT_TRUE(frames.IsAwaited(7));
}

TEST(ModbusTcpFrames, RequestsOutsideTheModbusLimitsAreNotBuilt)
{
    // The counts sit one past the protocol's limits: 126 registers against 125, and 0x07D1 = 2001
    // coils against 2000. A coil write may carry just FF 00 or 00 00 as its value.
    const struct {
        const char* what;
        // Starts with the unit, so the function is the second byte.
        TcpBytes pdu;
    } cases[] = {
        { "too short", { 1, 3, 0, 0, 0 } },
        { "too long", { 1, 3, 0, 0, 0, 1, 0 } },
        { "function 16", { 1, 16, 0, 0, 0, 1 } },
        { "no registers", { 1, 3, 0, 0, 0, 0 } },
        { "126 registers", { 1, 4, 0, 0, 0, 126 } },
        { "2001 coils", { 1, 1, 0, 0, 0x07, 0xD1 } },
        { "coil neither on nor off", { 1, 5, 0, 0, 0x12, 0x34 } },
    };
    for (const auto& c : cases) {
        ModbusTcpFrames frames;
        EXPECT_TRUE(frames.BuildRequest(1, c.pdu.data(), int(c.pdu.size())).empty()) << c.what;
        // A refused request must leave no entry behind, or the caller would wait for a reply to
        // something never sent.
        EXPECT_EQ(frames.Awaited(), 0) << c.what;
    }
}

// Every reply to one request, judged against it: only the one that fits is taken with its data.
TEST(ModbusTcpFrames, RepliesAreTakenOnlyWhenTheyFitTheirRequest)
{
    // Coil replies are judged by whole bytes: ten coils need (10 + 7) / 8 = 2, and so do nine,
    // which is why one byte for nine is Bad. An exception is the request's function with the top
    // bit set, 3 becoming 0x83, followed by exactly one code byte. A write is Good when its echo
    // matches address and value.
    const struct {
        const char* what;
        TcpBytes request;   // PDU with the unit
        TcpBytes reply;     // PDU
        int unit;        // of the reply; -1 the request's
        ModbusTcpFrames::Status status;
        // Expected as hex; empty for writes, exceptions and bad replies, which hand over no data.
        std::string data;
    } cases[] = {
        { "registers", { 1, 3, 0, 10, 0, 2 }, { 3, 4, 0x00, 0x7B, 0xFF, 0xFF }, -1, ModbusTcpFrames::Good, "00 7B FF FF" },
        { "input registers", { 1, 4, 0, 10, 0, 1 }, { 4, 2, 0x12, 0x34 }, -1, ModbusTcpFrames::Good, "12 34" },
        { "ten coils", { 1, 1, 0, 0, 0, 10 }, { 1, 2, 0xA5, 0x01 }, -1, ModbusTcpFrames::Good, "A5 01" },
        { "eight inputs", { 1, 2, 0, 0, 0, 8 }, { 2, 1, 0x80 }, -1, ModbusTcpFrames::Good, "80" },
        { "exception", { 1, 3, 0, 10, 0, 2 }, { 0x83, 2 }, -1, ModbusTcpFrames::Exception, "" },
        { "exception with more", { 1, 3, 0, 10, 0, 2 }, { 0x83, 2, 0 }, -1, ModbusTcpFrames::Bad, "" },
        { "exception of another function", { 1, 3, 0, 10, 0, 2 }, { 0x84, 2 }, -1, ModbusTcpFrames::Bad, "" },
        { "short: one register of two", { 1, 3, 0, 10, 0, 2 }, { 3, 2, 0, 1 }, -1, ModbusTcpFrames::Bad, "" },
        { "byte count says more than came", { 1, 3, 0, 10, 0, 2 }, { 3, 4, 0, 1 }, -1, ModbusTcpFrames::Bad, "" },
        { "more than the byte count", { 1, 3, 0, 10, 0, 1 }, { 3, 2, 0, 1, 9 }, -1, ModbusTcpFrames::Bad, "" },
        { "function only", { 1, 3, 0, 10, 0, 1 }, { 3 }, -1, ModbusTcpFrames::Bad, "" },
        { "another function", { 1, 3, 0, 10, 0, 1 }, { 4, 2, 0, 1 }, -1, ModbusTcpFrames::Bad, "" },
        { "another unit", { 1, 3, 0, 10, 0, 1 }, { 3, 2, 0, 1 }, 2, ModbusTcpFrames::Bad, "" },
        { "coils: a byte short", { 1, 1, 0, 0, 0, 9 }, { 1, 1, 0xFF }, -1, ModbusTcpFrames::Bad, "" },
        { "register write echoed", { 1, 6, 0, 105, 0x80, 0x05 }, { 6, 0, 105, 0x80, 0x05 }, -1, ModbusTcpFrames::Good, "" },
        { "register write, other value", { 1, 6, 0, 105, 0x80, 0x05 }, { 6, 0, 105, 0, 5 }, -1, ModbusTcpFrames::Bad, "" },
        { "coil write echoed", { 1, 5, 0, 3, 0xFF, 0 }, { 5, 0, 3, 0xFF, 0 }, -1, ModbusTcpFrames::Good, "" },
        { "coil write, other coil", { 1, 5, 0, 3, 0xFF, 0 }, { 5, 0, 4, 0xFF, 0 }, -1, ModbusTcpFrames::Bad, "" },
    };
    for (const auto& c : cases) {
        ModbusTcpFrames frames;
        const TcpBytes request = frames.BuildRequest(42, c.request.data(), 6);
        ASSERT_FALSE(request.empty()) << c.what;
        // The transaction matches in each case, even where the unit is wrong, so the reply is tied
        // to its request before its content is judged.
        const TcpBytes reply = TcpReplyTo(request, c.reply, c.unit);
        frames.Feed(reply.data(), int(reply.size()));
        ModbusTcpFrames::Reply r;
        // Next returns true for a Bad reply too: the request is finished, and the caller learns of
        // the failure through the tag and status.
        ASSERT_TRUE(frames.Next(r)) << c.what;
        EXPECT_EQ(r.tag, 42) << c.what;
        EXPECT_EQ(r.status, c.status) << c.what;
        EXPECT_EQ(TcpHex(r.data, r.size), c.data) << c.what;
        if (c.status == ModbusTcpFrames::Exception)
            EXPECT_EQ(r.exceptionCode, 2);
        // Answered: never taken twice.
        EXPECT_EQ(frames.Awaited(), 0) << c.what;
        // The same bytes again now carry a transaction nobody awaits, so they count as stray and
        // Next has nothing to give.
        frames.Feed(reply.data(), int(reply.size()));
        EXPECT_FALSE(frames.Next(r)) << c.what;
        EXPECT_EQ(frames.Stray(), 1) << c.what;
    }
}

TEST(ModbusTcpFrames, ALateReplyToAGivenUpRequestIsNotTaken)
{
    ModbusTcpFrames frames;
    const TcpBytes read { 1, 3, 0, 0, 0, 1 };
    const TcpBytes first = frames.BuildRequest(3, read.data(), 6);
    const TcpBytes second = frames.BuildRequest(3, read.data(), 6);   // the block's next poll
    // The tag is the same, so the second request takes the place of the first instead of adding to
    // it.
    EXPECT_EQ(frames.Awaited(), 1);
    TcpBytes both = TcpReplyTo(first, { 3, 2, 0, 1 });
    const TcpBytes fresh = TcpReplyTo(second, { 3, 2, 0, 2 });
    // The old reply goes in front, so a single Next call has to discard it and go on to the fresh
    // one. Both are well formed and differ in transaction and value, so the value 00 02 proves
    // which was taken.
    both.insert(both.end(), fresh.begin(), fresh.end());
    frames.Feed(both.data(), int(both.size()));
    ModbusTcpFrames::Reply r;
    ASSERT_TRUE(frames.Next(r));
    EXPECT_EQ(TcpHex(r.data, r.size), "00 02");
    EXPECT_EQ(frames.Stray(), 1);
    EXPECT_FALSE(frames.Next(r));
}

// Two replies and an unasked frame between them, cut in two at every offset: the same replies in
// the same order, whatever the pieces.
TEST(ModbusTcpFrames, RepliesAreReassembledFromAnyPieces)
{
    const TcpBytes readA { 1, 3, 0, 0, 0, 2 }, readB { 1, 1, 0, 0, 0, 3 };
    // The stream's length is known only once it is built, so the loop ends from inside. It is 13 +
    // 9 + 10 = 32 bytes, giving cuts 0 to 32; at either end one of the two pieces is empty.
    for (size_t cut = 0;; ++cut) {
        ModbusTcpFrames frames;
        const TcpBytes a = frames.BuildRequest(1, readA.data(), 6);
        const TcpBytes b = frames.BuildRequest(2, readB.data(), 6);
        TcpBytes stream = TcpReplyTo(a, { 3, 4, 1, 2, 3, 4 });
        // A well-formed frame whose length 3 matches what follows, so the stream stays in step.
        // Its transaction 0x7F7F was not issued here, where the requests are numbered from 1.
        const TcpBytes unasked { 0x7F, 0x7F, 0, 0, 0, 3, 1, 3, 0 };
        const TcpBytes second = TcpReplyTo(b, { 1, 1, 5 });
        stream.insert(stream.end(), unasked.begin(), unasked.end());
        stream.insert(stream.end(), second.begin(), second.end());
        if (cut > stream.size())
            break;
        std::vector<std::string> got;
        ModbusTcpFrames::Reply r;
        // Replies are drained between the pieces to show that an incomplete frame is kept: with a
        // cut at 10, the first reply lacks three bytes and Next returns false until the rest is
        // fed.
        frames.Feed(stream.data(), int(cut));
        while (frames.Next(r))
            got.push_back(std::to_string(r.tag) + ": " + TcpHex(r.data, r.size));
        frames.Feed(stream.data() + cut, int(stream.size() - cut));
        while (frames.Next(r))
            got.push_back(std::to_string(r.tag) + ": " + TcpHex(r.data, r.size));
        EXPECT_EQ(got, (std::vector<std::string> { "1: 01 02 03 04", "2: 05" })) << "cut at " << cut;
        EXPECT_EQ(frames.Stray(), 1);
        EXPECT_EQ(frames.Buffered(), 0);
    }
}

TEST(ModbusTcpFrames, AHeaderThatIsNotModbusTcpBreaksTheStream)
{
    // Each header carries transaction 1, the one awaited, so it is the protocol or length field
    // that condemns it. The length must cover at least unit and function, 2, and at most the unit
    // and a PDU of 253 bytes, 254.
    const struct {
        const char* what;
        TcpBytes header;
    } cases[] = {
        { "another protocol", { 0, 1, 0, 1, 0, 3, 1 } },
        { "length 0", { 0, 1, 0, 0, 0, 0, 1 } },
        { "unit without function", { 0, 1, 0, 0, 0, 1, 1 } },
        { "past the largest PDU", { 0, 1, 0, 0, 0, 255, 1 } },
        { "64 KiB", { 0, 1, 0, 0, 0xFF, 0xFF, 1 } },
    };
    const TcpBytes read { 1, 3, 0, 0, 0, 1 };
    for (const auto& c : cases) {
        ModbusTcpFrames frames;
        const TcpBytes request = frames.BuildRequest(1, read.data(), 6);
        frames.Feed(c.header.data(), int(c.header.size()));
        const TcpBytes good = TcpReplyTo(request, { 3, 2, 0, 1 });
        // A correct reply after the bad header must not be taken: without a believable length
        // there is no telling where the next frame begins.
        frames.Feed(good.data(), int(good.size()));
        ModbusTcpFrames::Reply r;
        EXPECT_FALSE(frames.Next(r)) << c.what;
        EXPECT_TRUE(frames.IsBroken()) << c.what;
        EXPECT_EQ(frames.Buffered(), 0) << c.what;
        // A new connection starts whole.
        frames.Reset();
        // The reply below is made from this new request, so the test does not depend on what Reset
        // does to the transaction numbers.
        const TcpBytes again = frames.BuildRequest(1, read.data(), 6);
        const TcpBytes reply = TcpReplyTo(again, { 3, 2, 0, 1 });
        frames.Feed(reply.data(), int(reply.size()));
        EXPECT_TRUE(frames.Next(r)) << c.what;
    }
}

TEST(ModbusTcpFrames, RequestsAwaitedAreBounded)
{
    ModbusTcpFrames frames;
    const TcpBytes read { 1, 3, 0, 0, 0, 1 };
    TcpBytes first;
    // The tags are all different, so no request replaces another and the bound alone keeps the
    // count down. The oldest entry gives way and the newest stays.
    for (int i = 0; i < 3 * ModbusTcpFrames::kMaxAwaited; ++i) {
        const TcpBytes request = frames.BuildRequest(i, read.data(), 6);
        if (i == 0)
            first = request;
    }
    EXPECT_EQ(frames.Awaited(), ModbusTcpFrames::kMaxAwaited);
    EXPECT_FALSE(frames.IsAwaited(0));
    EXPECT_TRUE(frames.IsAwaited(3 * ModbusTcpFrames::kMaxAwaited - 1));
}

// ---- The values as the polling codes them ----

TEST(ModbusTcpCoding, RegistersAreSignAndMagnitudeUnlessTheBlockKeepsThemRaw)
{
    // Registers arrive high byte first. In sign and magnitude the top bit is the sign: 0x8005 is
    // -5, 0xFFFF is -32767 and not -1, and 0x8000 is a negative zero that reads as 0. Raw, the
    // same words are 32773, 65535 and 32768.
    const uint8_t data[] = { 0x00, 0x7B, 0xFF, 0xFF, 0x80, 0x05, 0x80, 0x00 };
    int32_t values[4];
    ASSERT_EQ(ModbusTcpPolling::Decode(3, data, 8, 4, false, values), 4);
    EXPECT_EQ(std::vector<int32_t>(values, values + 4), (std::vector<int32_t> { 123, -32767, -5, 0 }));
    ASSERT_EQ(ModbusTcpPolling::Decode(4, data, 8, 4, true, values), 4);
    EXPECT_EQ(std::vector<int32_t>(values, values + 4), (std::vector<int32_t> { 123, 65535, 32773, 32768 }));
}

TEST(ModbusTcpCoding, BitsComeLeastSignificantFirst)
{
    // 0xA5 is 1010 0101, read from the low end as 1 0 1 0 0 1 0 1; the ninth and tenth values come
    // from the low bits of 0x02.
    const uint8_t data[] = { 0xA5, 0x02 };
    int32_t values[10];
    ASSERT_EQ(ModbusTcpPolling::Decode(1, data, 2, 10, false, values), 10);
    EXPECT_EQ(std::vector<int32_t>(values, values + 10), (std::vector<int32_t> { 1, 0, 1, 0, 0, 1, 0, 1, 0, 1 }));
}

TEST(ModbusTcpCoding, DecodingStopsAtTheDataItHas)
{
    // One whole register and half of another, so just one value can be decoded.
    const uint8_t data[] = { 0x00, 0x01, 0x00 };
    // Room for every value asked for, as the polling gives.
    int32_t values[12];
    // The filler -7 shows which entries Decode left untouched.
    std::fill(std::begin(values), std::end(values), -7);
    EXPECT_EQ(ModbusTcpPolling::Decode(3, data, 3, 4, false, values), 1);
    EXPECT_EQ(std::vector<int32_t>(values, values + 4), (std::vector<int32_t> { 1, -7, -7, -7 }));
    // Twelve bits are asked for but one byte holds eight.
    EXPECT_EQ(ModbusTcpPolling::Decode(2, data, 1, 12, false, values), 8);
    // Function 6 is a write and has no values to decode.
    EXPECT_EQ(ModbusTcpPolling::Decode(6, data, 3, 1, false, values), 0);
}

TEST(ModbusTcpCoding, WritesUseTheCodingOfTheReads)
{
    // Address 105 is 0x69. A register without raw holds -32767 to 32767, with raw 0 to 65535;
    // anything outside is refused, not clipped. Coils ignore raw and are ON for any value but 0:
    // 65536 has its low 16 bits clear, so cutting it to a register's width before the test would
    // turn it OFF. The input types are written with the same functions as their writable
    // counterparts, 6 and 5.
    const struct {
        const char* what;
        int type;
        bool raw;
        int32_t value;
        std::string pdu;   // empty: refused
    } cases[] = {
        { "negative register", BLOK_REJESTR, false, -5, "07 06 00 69 80 05" },
        { "largest negative", BLOK_ANALOG_WEJ, false, -32767, "07 06 00 69 FF FF" },
        { "past sign and magnitude", BLOK_REJESTR, false, -32768, "" },
        { "past a signed register", BLOK_REJESTR, false, 40000, "" },
        { "raw register", BLOK_REJESTR, true, 40000, "07 06 00 69 9C 40" },
        { "raw 65535", BLOK_REJESTR, true, 65535, "07 06 00 69 FF FF" },
        { "negative raw", BLOK_REJESTR, true, -1, "" },
        { "past a raw register", BLOK_REJESTR, true, 65536, "" },
        { "coil 7", BLOK_FLAGA, false, 7, "07 05 00 69 FF 00" },
        { "coil 65536", BLOK_FLAGA, false, 65536, "07 05 00 69 FF 00" },
        { "coil -1", BLOK_FLAGA, true, -1, "07 05 00 69 FF 00" },
        { "coil 0", BLOK_FLAGA, false, 0, "07 05 00 69 00 00" },
        { "discrete input", BLOK_BITOWE_WEJ, false, 1, "07 05 00 69 FF 00" },
        { "local block", BLOK_LOKALNY, false, 1, "" },
        { "type past the table", 9, false, 1, "" },
    };
    for (const auto& c : cases) {
        BlokRec block;
        block.type = uint8_t(c.type);
        block.start = 100;
        block.count = 10;
        block.unsignedValues = c.raw ? 1 : 0;
        uint8_t pdu[6];
        // The bytes are looked at only when BuildWrite succeeds, as pdu is not initialised; a
        // refusal becomes the empty string of the table.
        const bool built = ModbusTcpPolling::BuildWrite(block, 105, c.value, 7, pdu);
        EXPECT_EQ(built ? TcpHex(pdu, 6) : std::string(), c.pdu) << c.what;
    }
}

TEST(ModbusTcpCoding, AReadAsksForTheBlock)
{
    BlokRec block;
    block.type = BLOK_BITOWE_WEJ;
    block.start = 0x1234;
    block.count = 200;
    uint8_t pdu[6];
    // Start and count go out high byte first: 200 is 00 C8. The unit 255 fills its byte as FF.
    ModbusTcpPolling::BuildRead(block, 255, pdu);
    EXPECT_EQ(TcpHex(pdu, 6), "FF 02 12 34 00 C8");
}
