/*
 * Checks the serial master's protocol logic without a real port: checksums, request bytes, reply
 * lengths, reply verdicts, digit and value conversions, and the port settings behind the channel
 * codes. The plain tests call SerialMaster and ModbusWords directly with tables of cases. The
 * SerialMasterLine tests run whole exchanges over a ScriptedLine: a test queues an answer, calls
 * Transact and looks at the error, the pending quiet and the bytes left on the line. A failure
 * there is followed by a good exchange, since the quiet it leaves pending is spent by the next
 * request.
 */
#include "PtyResponder.h"
#include "ScriptedLine.h"
#include "core/KanalRec.h"
#include "core/ModbusWords.h"
#include "comm/SerialMaster.h"

#include <gtest/gtest.h>
#include <termios.h>

namespace {

QByteArray Bytes(const uint8_t* data, int n) { return QByteArray(reinterpret_cast<const char*>(data), n); }

TEST(SerialMasterCrc, StandardAndVariantChecksums)
{
    struct Case { const char* bytes; int mode; int crc; };
    const Case cases[] = {
        { "01 03 00 00 00 01", 0, 0x0A84 },   // sent 84 0A
        { "01 03 00 00 00 01", 1, 0x012A },   // sent 2A 01
        { "313233343536373839", 0, 0x4B37 },  // the CRC-16/MODBUS check value of "123456789"
        { "00", 0, 0x40BF },
    };
    for (const Case& c : cases) {
        QByteArray b = Hex(c.bytes);
        EXPECT_EQ(SerialMaster::Crc16(reinterpret_cast<const uint8_t*>(b.constData()), int(b.size()), c.mode), c.crc)
            << c.bytes << " mode " << c.mode;
    }
    // No bytes have no checksum: a length of zero gives -1, which no 16-bit checksum can equal.
    uint8_t one = 1;
    EXPECT_EQ(SerialMaster::Crc16(&one, 0, 0), -1);
    SerialMaster m;
    m.SetCrcMode(1);
    QByteArray b = Hex("01 03 00 00 00 01");
    EXPECT_EQ(m.Crc16(reinterpret_cast<const uint8_t*>(b.constData()), 6), 0x012A);
}

TEST(SerialMasterRequest, EightByteRequests)
{
    struct Case { int address, start, function, value, mode; const char* expected; };
    const Case cases[] = {
        { 1, 0, 3, 1, 0, "01 03 00 00 00 01 84 0A" },
        { 1, 0, 3, 1, 1, "01 03 00 00 00 01 2A 01" },
        { 17, 0x0102, 1, 10, 0, nullptr },   // count big-endian
        { 1, 7, 5, 1, 0, nullptr },          // coil ON
        { 1, 7, 5, 2, 0, nullptr },          // any non-zero value switches ON
        { 1, 7, 5, -1, 0, nullptr },
        { 1, 7, 5, 0, 0, nullptr },          // OFF
        { 1, 7, 6, 0x8005, 0, nullptr },
    };
    // Runs parallel to cases by index, so a case added to one table needs its entry in the other.
    // The first two are null because those cases carry their whole frame, checksum included; the
    // others give six bytes and WithCrc adds the last two.
    const char* bodies[] = { nullptr, nullptr, "11 01 01 02 00 0A", "01 05 00 07 FF 00", "01 05 00 07 FF 00",
                             "01 05 00 07 FF 00", "01 05 00 07 00 00", "01 06 00 07 80 05" };
    int i = 0;
    for (const Case& c : cases) {
        SerialMaster m;
        m.SetCrcMode(c.mode);
        uint8_t out[8] = {};
        EXPECT_EQ(m.BuildRequest(c.address, c.start, c.function, c.value, out), 8);
        QByteArray expected = c.expected ? Hex(c.expected) : WithCrc(Hex(bodies[i]), c.mode);
        EXPECT_EQ(Bytes(out, 8).toHex(' '), expected.toHex(' ')) << "case " << i;
        ++i;
    }
}

TEST(SerialMasterRequest, ReplyLengths)
{
    // Bit reads take five bytes of frame plus one data byte per eight bits, rounded up: 10 coils
    // give 5 + 2 = 7. Register reads take 5 + 2 x count, so 2 registers give 9. The write
    // functions 5, 6 and 16 are answered with eight bytes, and functions 7 and 0, which the master
    // does not know, give 0.
    struct Case { int function, count, length; };
    const Case cases[] = { { 1, 10, 7 }, { 1, 8, 6 }, { 2, 1, 6 }, { 2, 255, 37 }, { 3, 2, 9 }, { 4, 125, 255 },
                           { 3, 255, 515 }, { 5, 1, 8 }, { 6, 1, 8 }, { 16, 4, 8 }, { 7, 1, 0 }, { 0, 1, 0 } };
    for (const Case& c : cases)
        EXPECT_EQ(SerialMaster::ReplyLength(c.function, c.count), c.length) << c.function << "/" << c.count;
    // The largest reply a block can ask for fits the buffer.
    EXPECT_GE(SerialMaster::kReplySize, SerialMaster::ReplyLength(3, 255));
}

TEST(SerialMasterCheckResponse, ValidatesAndSwaps)
{
    struct Case { const char* name; QByteArray buffer; int function, count, length, result, error; };
    QByteArray good = WithCrc(Hex("01 03 04 00 0A 80 05"));
    // The length passed may exceed the reply: three extra bytes after a good one do no harm. Six
    // bytes of the nine expected are a short read.
    const Case cases[] = {
        { "good", good, 3, 2, int(good.size()), 1, 0 },
        { "longer buffer", good + QByteArray("xyz"), 3, 2, int(good.size()) + 3, 1, 0 },
        { "short", good.left(6), 3, 2, 6, 0, SERR_SHORT_READ },
        { "other device", WithCrc(Hex("02 03 04 00 0A 80 05")), 3, 2, 9, 0, SERR_FORMAT },
        { "bad checksum", Hex("01 03 04 00 0A 80 05 00 00"), 3, 2, 9, 0, SERR_CHECKSUM },
        { "write echo", WithCrc(Hex("01 10 00 01 00 02")), 16, 2, 8, 1, 0 },
    };
    for (const Case& c : cases) {
        SerialMaster m;
        // CheckResponse changes the buffer it is given, so each case works on a copy.
        QByteArray b = c.buffer;
        int r = m.CheckResponse(1, c.function, c.count, reinterpret_cast<uint8_t*>(b.data()), c.length);
        EXPECT_EQ(r, c.result) << c.name;
        if (!r)
            EXPECT_EQ(m.Error(), c.error) << c.name;
    }
    QByteArray b = good;
    SerialMaster m;
    ASSERT_EQ(m.CheckResponse(1, 3, 2, reinterpret_cast<uint8_t*>(b.data()), int(b.size())), 1);
    EXPECT_EQ(b.mid(3, 4).toHex(' '), QByteArray("0a 00 05 80"));   // each register's bytes swapped
}

// What the bytes in hand make of a reply, as they come: the read ends on the verdict.
TEST(SerialMasterCheckResponse, VerdictOnTheBytesSoFar)
{
    using M = SerialMaster;
    struct Case {
        const char* name;
        int function, countOrValue, start;
        QByteArray bytes;
        M::ReplyStatus status;
        int lengthOrError;   // length wanted (incomplete, complete) or the error (invalid)
    };
    const QByteArray regs = WithCrc(Hex("01 03 04 00 0A 80 05"));
    // With nothing received the master asks for five bytes, the length of an exception reply, so
    // it does not wait for bytes an exception would not bring. Those five then settle the rest: a
    // byte count of 4 makes the wanted length 3 + 4 + 2 = 9. A foreign slave is refused on the
    // first byte and a foreign function on the second. Nine coils need two data bytes, so a byte
    // count of one is refused.
    const Case cases[] = {
        { "nothing yet: the head", 3, 2, -1, {}, M::ReplyIncomplete, 5 },
        { "head of a read", 3, 2, -1, regs.left(5), M::ReplyIncomplete, 9 },
        { "whole read", 3, 2, -1, regs, M::ReplyComplete, 9 },
        { "other slave", 3, 2, -1, Hex("02"), M::ReplyInvalid, SERR_FORMAT },
        { "other function", 3, 2, -1, Hex("01 04"), M::ReplyInvalid, SERR_FORMAT },
        { "other byte count", 3, 2, -1, Hex("01 03 02 00 0A"), M::ReplyInvalid, SERR_FORMAT },
        { "bad checksum", 3, 2, -1, Hex("01 03 04 00 0A 80 05 00 00"), M::ReplyInvalid, SERR_CHECKSUM },
        { "exception head", 3, 2, -1, Hex("01 83"), M::ReplyIncomplete, 5 },
        { "exception", 3, 2, -1, WithCrc(Hex("01 83 02")), M::ReplyException, 5 },
        { "garbled exception", 3, 2, -1, Hex("01 83 02 00 00"), M::ReplyInvalid, SERR_CHECKSUM },
        { "exception of another function", 3, 2, -1, WithCrc(Hex("01 84 02")), M::ReplyInvalid, SERR_FORMAT },
        { "coils", 1, 10, -1, WithCrc(Hex("01 01 02 CD 01")), M::ReplyComplete, 7 },
        { "coils, byte count of nine", 1, 9, -1, WithCrc(Hex("01 01 01 CD")), M::ReplyInvalid, SERR_FORMAT },
        { "write echo", 6, 0x8005, 7, WithCrc(Hex("01 06 00 07 80 05")), M::ReplyComplete, 8 },
        { "echo of another register", 6, 0x8005, 7, WithCrc(Hex("01 06 00 08 80 05")), M::ReplyInvalid, SERR_FORMAT },
        { "echo, register not asked", 5, 0xFF00, -1, WithCrc(Hex("01 05 00 08 FF 00")), M::ReplyComplete, 8 },
        { "multiple write echo", 16, 2, 1, WithCrc(Hex("01 10 00 01 00 02")), M::ReplyComplete, 8 },
        { "multiple write, other count", 16, 2, 1, WithCrc(Hex("01 10 00 01 00 03")), M::ReplyInvalid, SERR_FORMAT },
        { "no such function", 7, 1, -1, Hex("01 07 00 00 00"), M::ReplyInvalid, SERR_FORMAT },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The braces hold slave address, function, count or value, and start register. A start of
        // -1 leaves the register of a write echo uncompared, which is why an echo of register 8
        // passes there; with start 7 it is refused.
        const M::ReplyVerdict v = M::CheckReply({ 1, c.function, c.countOrValue, c.start },
                                                reinterpret_cast<const uint8_t*>(c.bytes.constData()),
                                                int(c.bytes.size()), 0);
        EXPECT_EQ(v.status, c.status);
        EXPECT_EQ(v.status == M::ReplyInvalid ? v.error : v.length, c.lengthOrError);
    }
}

// The master over a line without time: what it sends, what it takes and what it throws away.
class SerialMasterLine : public ::testing::Test {
protected:
    ScriptedLine line;
    SerialMaster master;
    void SetUp() override { master.UseLine(&line); }

    // Decodes the reply of the last Transact as signed registers. The -7 fill is no value the
    // tests expect, so a slot that Decode leaves alone shows up.
    std::vector<int32_t> Values(int count)
    {
        std::vector<int32_t> out(size_t(count), -7);
        master.Decode(out.data(), 3, count, PROT_MODBUS, false);
        return out;
    }
};

// A reply that missed its time-out is thrown away with the quiet after the failure, never taken as
// the reply to the next request for a block of the same size.
TEST_F(SerialMasterLine, LateReplyNeverAnswersTheNextRequest)
{
    // The first read finds an empty line and times out; only then does ScriptedLine put the nine
    // late bytes on it, just where the second request would find them.
    line.Add({}, WithCrc(Hex("01 03 04 00 0A 00 0B")));   // block A's reply, late
    line.Add(WithCrc(Hex("01 03 04 00 14 00 15")));        // block B's reply
    EXPECT_EQ(master.Transact(1, 0, 3, 2, PROT_MODBUS), 0);
    EXPECT_EQ(master.Error(), SERR_SHORT_READ);
    EXPECT_TRUE(master.QuietPending());
    EXPECT_EQ(master.Transact(1, 10, 3, 2, PROT_MODBUS), 1);
    EXPECT_EQ(Values(2), (std::vector<int32_t> { 20, 21 }));
    EXPECT_EQ(line.quietWaits, 1);
    EXPECT_EQ(line.discarded, 9);
    ASSERT_EQ(line.written.size(), 2u);
    EXPECT_EQ(line.written[1].left(6).toHex(' '), QByteArray("01 03 00 0a 00 02"));
    // A good exchange leaves nothing to wait for.
    line.Add(WithCrc(Hex("01 03 04 00 01 00 02")));
    EXPECT_EQ(master.Transact(1, 0, 3, 2, PROT_MODBUS), 1);
    EXPECT_EQ(line.quietWaits, 1);
}

// Whatever kind of failure, the next request waits for the quiet; an exception reply is an answer in
// full: it ends the exchange at once as error 7, with the line in step.
TEST_F(SerialMasterLine, FailuresWaitForQuietAndExceptionsEndAtOnce)
{
    struct Case {
        const char* name;
        QByteArray reply;
        int error;
        bool quiet;      // the next request waits for the quiet
        int leftOnLine;  // bytes the read did not take
    };
    const QByteArray tail = Hex("AA BB CC DD");
    // The bytes left show where the read stopped. The replies with a wrong function or slave are
    // nine bytes long and are dropped after two and one, leaving 7 and 8; the wrong byte count is
    // seen at the third of seven, leaving 4. The exception takes its five bytes and leaves the
    // four of the tail.
    const Case cases[] = {
        { "exception", WithCrc(Hex("01 83 02")) + tail, SERR_SHORT_READ, false, 4 },
        { "other function", WithCrc(Hex("01 04 04 00 0A 80 05")), SERR_FORMAT, true, 7 },
        { "other slave", WithCrc(Hex("02 03 04 00 0A 80 05")), SERR_FORMAT, true, 8 },
        { "other byte count", WithCrc(Hex("01 03 02 00 0A")), SERR_FORMAT, true, 4 },
        { "bad checksum", Hex("01 03 04 00 0A 80 05 00 00"), SERR_CHECKSUM, true, 0 },
        { "short", Hex("01 03 04 00"), SERR_SHORT_READ, true, 0 },
        { "silence", {}, SERR_SHORT_READ, true, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        line.Add(c.reply);
        EXPECT_EQ(master.Transact(1, 0, 3, 2, PROT_MODBUS), 0);
        EXPECT_EQ(master.Error(), c.error);
        EXPECT_EQ(master.QuietPending(), c.quiet);
        EXPECT_EQ(int(line.input.size()), c.leftOnLine);
        const int waitsBefore = line.quietWaits;
        // After the exception the four tail bytes are still on the line and no quiet is waited
        // for, so the master has to clear them before it reads this reply.
        line.Add(WithCrc(Hex("01 03 04 00 0A 80 05")));
        EXPECT_EQ(master.Transact(1, 0, 3, 2, PROT_MODBUS), 1);
        EXPECT_EQ(line.quietWaits - waitsBefore, c.quiet ? 1 : 0);
        EXPECT_EQ(Values(2), (std::vector<int32_t> { 10, -5 }));
    }
}

// The other protocols' failures leave the same quiet to wait for.
TEST_F(SerialMasterLine, OtherProtocolsWaitForQuietAfterAFailure)
{
    struct Case {
        const char* name;
        int protocol;
        QByteArray bad, good;
    };
    // A pump reply is 29 bytes: the lead i, three filler characters, 22 hex digits, two checksum
    // digits and a carriage return. The checksum is the low byte of the sum of the first 26: here
    // 1455 = 0x5AF, sent as AF with the high digit first.
    QByteArray ztrk = "iabc" + QByteArray(22, '0');
    unsigned sum = 0;
    for (char ch : ztrk)
        sum += uint8_t(ch);
    ztrk += QByteArray(1, SerialMaster::NibbleToHex(int(sum >> 4))) + SerialMaster::NibbleToHex(int(sum)) + "\r";
    // Each row has a bad and a good reply to the same request. The controller's last byte is the
    // XOR of the four before it, 02 ^ 12 ^ 01 ^ 00 = 11, so 12 fails. For the gauge the scripted
    // line hands over its answer when DTR comes on, not on a write.
    const Case cases[] = {
        { "heating controller", PROT_DANFOS, Hex("02 12 01 00 12"), Hex("02 12 01 00 11") },
        { "pump, wrong lead", PROT_OLM_ZTRK, "I" + ztrk.mid(1), ztrk },
        { "pump, short", PROT_OLM_ZTRK, ztrk.left(20), ztrk },
        { "gauge, short", PROT_SYLVAC, "+0012", "+0012.34\r" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        line.Add(c.bad);
        EXPECT_EQ(master.Transact(1, 0x1234, 4, 1, c.protocol), 0);
        EXPECT_TRUE(master.QuietPending());
        const int waitsBefore = line.quietWaits;
        line.Add(c.good);
        EXPECT_EQ(master.Transact(1, 0x1234, 4, 1, c.protocol), 1);
        EXPECT_EQ(line.quietWaits - waitsBefore, 1);
        EXPECT_FALSE(master.QuietPending());
    }
}

TEST(SerialMasterHex, DigitsBothWays)
{
    const char digits[] = "0123456789ABCDEF";
    for (int v = 0; v < 16; ++v) {
        EXPECT_EQ(SerialMaster::NibbleToHex(v), digits[v]);
        EXPECT_EQ(SerialMaster::NibbleToHex(v + 0x30), digits[v]);   // only the low nibble counts
        EXPECT_EQ(SerialMaster::HexDigitValue(digits[v]), v);
    }
    // Lower-case digits count too. The characters / : @ G and g sit just outside the digit ranges,
    // where a slip in a bound would show; 255 means no digit.
    struct Case { char c; int v; };
    for (Case c : { Case { 'a', 10 }, Case { 'f', 15 }, Case { 'g', 255 }, Case { 'G', 255 }, Case { ' ', 255 },
                    Case { '/', 255 }, Case { ':', 255 }, Case { '@', 255 } })
        EXPECT_EQ(SerialMaster::HexDigitValue(c.c), c.v) << c.c;
}

TEST(ModbusWords, ValueRules)
{
    // Negative registers are sign and magnitude, not two's complement: -5 is 0x8000 | 5 = 0x8005,
    // and -32767 is 0xFFFF. 40000 goes out as it is, but its top bit is set, so it comes back
    // right only with unsigned decoding. 0x8000 is a minus zero and reads as 0.
    EXPECT_EQ(ModbusWords::RegisterWord(-5), 0x8005);
    EXPECT_EQ(ModbusWords::RegisterWord(-32767), 0xFFFF);
    EXPECT_EQ(ModbusWords::RegisterWord(32767), 0x7FFF);
    EXPECT_EQ(ModbusWords::RegisterWord(40000), 40000);
    EXPECT_EQ(ModbusWords::DecodeRegister(0x8005, false), -5);
    EXPECT_EQ(ModbusWords::DecodeRegister(0x8005, true), 32773);
    EXPECT_EQ(ModbusWords::DecodeRegister(0x8000, false), 0);
    EXPECT_EQ(ModbusWords::CoilWord(1), 0xFF00);
    EXPECT_EQ(ModbusWords::CoilWord(2), 0xFF00);
    EXPECT_EQ(ModbusWords::CoilWord(-3), 0xFF00);
    EXPECT_EQ(ModbusWords::CoilWord(0), 0x0000);
    EXPECT_TRUE(ModbusWords::RegisterCountAllowed(3, 125));
    EXPECT_FALSE(ModbusWords::RegisterCountAllowed(3, 126));
    EXPECT_FALSE(ModbusWords::RegisterCountAllowed(4, 200));
    EXPECT_TRUE(ModbusWords::RegisterCountAllowed(1, 255));
    EXPECT_TRUE(ModbusWords::RegisterCountAllowed(0, 255));
}

// The channel's codes give these port settings, and these termios bits (a pseudo-terminal cannot
// show data bits or parity, so the image the port applies is checked here).
TEST(SerialMasterSettings, FrameAndBaudCodes)
{
    using S = SerialSettings;
    struct Case { int frame; int bits; S::Parity parity; int stop; S::Check check; };
    // Codes 8 and 255, past the last defined one, fall back to the settings of code 0. Seven bits
    // without parity leave the port's parity check as it was, unlike the other rows, which switch
    // it on or off.
    const Case cases[] = {
        { 0, 8, S::NoParity, 2, S::CheckOff },   { 1, 8, S::EvenParity, 1, S::CheckOn },
        { 2, 8, S::OddParity, 1, S::CheckOn },   { 3, 8, S::NoParity, 1, S::CheckOff },
        { 4, 7, S::NoParity, 2, S::CheckUnchanged }, { 5, 7, S::EvenParity, 2, S::CheckOn },
        { 6, 7, S::OddParity, 2, S::CheckOn },   { 7, 7, S::NoParity, 1, S::CheckUnchanged },
        { 8, 8, S::NoParity, 2, S::CheckOff },   { 255, 8, S::NoParity, 2, S::CheckOff },
    };
    for (const Case& c : cases) {
        S s = SerialMaster::SettingsFor(3, c.frame);
        EXPECT_EQ(s.dataBits, c.bits) << c.frame;
        EXPECT_EQ(s.parity, c.parity) << c.frame;
        EXPECT_EQ(s.stopBits, c.stop) << c.frame;
        EXPECT_EQ(s.parityCheck, c.check) << c.frame;

        // Each row runs with INPCK clear and set beforehand; only so can CheckUnchanged be told
        // from on and off.
        for (tcflag_t before : { tcflag_t(0), tcflag_t(INPCK) }) {
            termios t {};
            // Flow control, line mode, echo and CR translation are switched on first, so the
            // checks below prove that ApplySettings clears them rather than finding them clear.
            t.c_iflag = before | IXON | ICRNL;
            t.c_lflag = ICANON | ECHO;
            t.c_cflag = CRTSCTS;
            ASSERT_TRUE(SerialPort::ApplySettings(s, t));
            EXPECT_EQ(t.c_cflag & CSIZE, c.bits == 7 ? tcflag_t(CS7) : tcflag_t(CS8)) << c.frame;
            EXPECT_EQ(bool(t.c_cflag & PARENB), c.parity != S::NoParity) << c.frame;
            EXPECT_EQ(bool(t.c_cflag & PARODD), c.parity == S::OddParity) << c.frame;
            EXPECT_EQ(bool(t.c_cflag & CSTOPB), c.stop == 2) << c.frame;
            bool check = c.check == S::CheckUnchanged ? bool(before & INPCK) : c.check == S::CheckOn;
            EXPECT_EQ(bool(t.c_iflag & INPCK), check) << c.frame;
            // Binary transfer, no flow control of any kind.
            EXPECT_FALSE(t.c_iflag & (IXON | IXOFF | ICRNL));
            EXPECT_FALSE(t.c_lflag & (ICANON | ECHO));
            EXPECT_FALSE(t.c_cflag & CRTSCTS);
            S back = SerialPort::ReadSettings(t);
            EXPECT_EQ(back.dataBits, c.bits);
            EXPECT_EQ(back.stopBits, c.stop);
            EXPECT_EQ(back.parity, c.parity);
        }
    }
    struct Baud { int code, baud; };
    // Codes 5 and -1, outside the table of 0 to 4, give 9600, the same as code 3.
    for (Baud b : { Baud { 0, 1200 }, Baud { 1, 2400 }, Baud { 2, 4800 }, Baud { 3, 9600 }, Baud { 4, 19200 },
                    Baud { 5, 9600 }, Baud { -1, 9600 } }) {
        S s = SerialMaster::SettingsFor(b.code, 3);
        EXPECT_EQ(s.baud, b.baud) << b.code;
        termios t {};
        ASSERT_TRUE(SerialPort::ApplySettings(s, t));
        EXPECT_EQ(SerialPort::ReadSettings(t).baud, b.baud);
    }
}

}
