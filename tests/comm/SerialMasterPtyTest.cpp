/*
 * Runs the serial master against a real terminal, with PtyResponder's thread as the device, so
 * that opening, time-outs, gaps between bytes and late replies are checked with the clock running.
 * A test queues the device's reply, calls Transact or WriteValue, compares the request the device
 * recorded and then decodes the values the master kept. Modem lines, which a pseudo-terminal
 * lacks, come from FakeLines set on the open port. The waits between cases matter: they let
 * delayed bytes land before the next exchange starts.
 */
#include "ComPorts.h"
#include "PtyResponder.h"
#include "core/KanalRec.h"
#include "comm/SerialMaster.h"

#include "platform/SettingsStore.h"
#include <QElapsedTimer>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <functional>

namespace {

// Modem lines of a device that a pseudo-terminal does not have.
class FakeLines : public SerialLineControl {
public:
    bool linesWork = true;
    bool statusWorks = true;
    unsigned status = 0;
    // A running total that the tests do not reset; a gauge reading fails when it has grown during
    // the exchange.
    uint64_t errors = 0;
    std::vector<std::pair<unsigned, bool>> calls;
    // Runs inside SetLine on the caller's thread, which lets a test answer at the very moment the
    // master raises DTR. It is skipped while linesWork is false.
    std::function<void(unsigned, bool)> onSet;

    bool SetLine(int, Line line, bool on) override
    {
        calls.emplace_back(unsigned(line), on);
        if (linesWork && onSet)
            onSet(unsigned(line), on);
        return linesWork;
    }
    bool GetStatus(int, unsigned& s) override
    {
        s = status;
        return statusWorks;
    }
    bool ReadErrorCount(int, uint64_t& total) override
    {
        total = errors;
        return true;
    }
};

class SerialMasterPty : public ::testing::Test {
protected:
    // Declared before the master, so the master, and with it the port, goes first and the terminal
    // outlives it.
    PtyResponder device;
    SerialMaster master;

    void SetUp() override
    {
        ASSERT_TRUE(device.IsReady());
        device.MapCom(kComSerialMasterPty);
    }
    void Open(int protocol = PROT_MODBUS, int extra = 0)
    {
        ASSERT_EQ(master.Open(kComSerialMasterPty, 4, 3, protocol, extra), 1);
    }
};

TEST_F(SerialMasterPty, OpenReconfiguresWithoutReopening)
{
    ASSERT_EQ(master.Open(kComSerialMasterPty, 4, 3, PROT_MODBUS, 0), 1);
    // The same handle after the second Open proves that the port was set up anew without being
    // closed.
    int handle = master.Port().Handle();
    SerialSettings s;
    ASSERT_TRUE(master.Port().CurrentSettings(s));
    EXPECT_EQ(s.baud, 19200);
    EXPECT_EQ(s.stopBits, 1);

    ASSERT_EQ(master.Open(kComSerialMasterPty, 1, 0, PROT_MODBUS, 0), 1);
    EXPECT_EQ(master.Port().Handle(), handle);
    ASSERT_TRUE(master.Port().CurrentSettings(s));
    EXPECT_EQ(s.baud, 2400);
    EXPECT_EQ(s.stopBits, 2);

    // Time-outs of timing factor 1: 40, 7, 200 + extra, 22, 0; protocol 3 gets no extra.
    master.Open(kComSerialMasterPty, 4, 3, PROT_MODBUS, 350);
    const SerialTimeouts& t = master.Port().Timeouts();
    EXPECT_EQ(t.readInterval, 40);
    EXPECT_EQ(t.readTotalMultiplier, 7);
    EXPECT_EQ(t.readTotalConstant, 550);
    EXPECT_EQ(t.writeTotalMultiplier, 22);
    EXPECT_EQ(t.writeTotalConstant, 0);
    master.Open(kComSerialMasterPty, 4, 3, PROT_DANFOS, 350);
    EXPECT_EQ(master.Port().Timeouts().readTotalConstant, 200);
    // A damaged channel record's extra time: bounded to a minute, never negative.
    master.Open(kComSerialMasterPty, 4, 3, PROT_MODBUS, 2000000000);
    EXPECT_EQ(master.Port().Timeouts().readTotalConstant, 200 + SerialMaster::kMaxExtraReplyMs);
    EXPECT_EQ(master.ReplyTimeoutMs(), 200 + SerialMaster::kMaxExtraReplyMs);
    // The bound has to be applied before the 200 is added: INT32_MAX + 200 does not fit an int.
    master.Open(kComSerialMasterPty, 4, 3, PROT_MODBUS, INT32_MAX);
    EXPECT_EQ(master.Port().Timeouts().readTotalConstant, 200 + SerialMaster::kMaxExtraReplyMs);
    master.Open(kComSerialMasterPty, 4, 3, PROT_MODBUS, -5);
    EXPECT_EQ(master.Port().Timeouts().readTotalConstant, 200);

    // The port is ours alone while it is open.
    SerialMaster other;
    EXPECT_EQ(other.Open(kComSerialMasterPty, 4, 3, PROT_MODBUS, 0), 0);
    master.Close();
    EXPECT_FALSE(master.IsOpen());
    EXPECT_EQ(other.Open(kComSerialMasterPty, 4, 3, PROT_MODBUS, 0), 1);
}

TEST_F(SerialMasterPty, ClosedOrMissingPort)
{
    EXPECT_EQ(master.Transact(1, 0, 3, 1, PROT_MODBUS), 0);
    EXPECT_EQ(master.Error(), SERR_CLOSED);
    for (int protocol : { int(PROT_SYLVAC), int(PROT_DANFOS), int(PROT_OLM_ZTRK) }) {
        EXPECT_EQ(master.Transact(1, 0, 3, 1, protocol), 0);
        EXPECT_EQ(master.Error(), SERR_CLOSED) << protocol;
    }
    SettingsStore::WriteString(QStringLiteral("Porty"), QStringLiteral("COM9"), QStringLiteral("/nonexistent/tty"));
    EXPECT_EQ(master.Open(9, 4, 3, PROT_MODBUS, 0), 0);
    EXPECT_EQ(master.Open(0, 4, 3, PROT_MODBUS, 0), 0);
    EXPECT_EQ(master.Transact(1, 0, 3, 1, 7), 0);   // no such protocol
}

// One exchange: what the master asks, the reply and its timing as a PtyResponder step, and the
// outcome. When result is 0 the value lists stay empty and error is compared instead.
struct ReadCase {
    const char* name;
    int protocol, type, count;
    QByteArray reply;
    int delayMs, splitAt, pauseMs;
    int result, error;
    std::vector<int32_t> values;          // signed decoding
    std::vector<int32_t> unsignedValues;  // with the unsigned flag (empty: same)
};

TEST_F(SerialMasterPty, ModbusReads)
{
    const QByteArray regs = Hex("01 03 04 00 0A 80 05");
    // Coil bits come lowest first: CD 01 is 1 0 1 1 0 0 1 1, then 1 0 for coils nine and ten. For
    // two registers the whole wait is 200 + 7 x 9 = 263 ms, so a delay of 120 is in time and 400
    // is not. The interval allowed between bytes is 40 ms, so a pause of 15 after the fourth byte
    // passes and one of 120 ends the read.
    const std::vector<ReadCase> cases = {
        { "registers", PROT_MODBUS, 3, 2, WithCrc(regs), 0, -1, 0, 1, 0, { 10, -5 }, { 10, 32773 } },
        { "variant checksum", PROT_MODBUS_INVCRC, 3, 2, WithCrc(regs, 1), 0, -1, 0, 1, 0, { 10, -5 }, {} },
        { "standard checksum on variant channel", PROT_MODBUS_INVCRC, 3, 2, WithCrc(regs), 0, -1, 0, 0, SERR_CHECKSUM, {}, {} },
        { "input registers", PROT_MODBUS, 4, 1, WithCrc(Hex("01 04 02 7F FF")), 0, -1, 0, 1, 0, { 32767 }, {} },
        { "ten coils", PROT_MODBUS, 1, 10, WithCrc(Hex("01 01 02 CD 01")), 0, -1, 0, 1, 0,
          { 1, 0, 1, 1, 0, 0, 1, 1, 1, 0 }, {} },
        { "eight inputs", PROT_MODBUS, 2, 8, WithCrc(Hex("01 02 01 81")), 0, -1, 0, 1, 0, { 1, 0, 0, 0, 0, 0, 0, 1 }, {} },
        { "other device", PROT_MODBUS, 3, 2, WithCrc(Hex("02 03 04 00 0A 80 05")), 0, -1, 0, 0, SERR_FORMAT, {}, {} },
        { "garbled", PROT_MODBUS, 3, 2, Hex("01 03 04 00 0A 81 05 C4 A3"), 0, -1, 0, 0, SERR_CHECKSUM, {}, {} },
        // A reply of the same length to another request is not taken.
        { "other function", PROT_MODBUS, 3, 2, WithCrc(Hex("01 04 04 00 0A 80 05")), 0, -1, 0, 0, SERR_FORMAT, {}, {} },
        { "other byte count", PROT_MODBUS, 3, 2, WithCrc(Hex("01 03 02 00 0A")), 0, -1, 0, 0, SERR_FORMAT, {}, {} },
        // An exception reply ends the exchange as a short read, without waiting for the time-out.
        { "exception reply", PROT_MODBUS, 3, 2, WithCrc(Hex("01 83 02")), 0, -1, 0, 0, SERR_SHORT_READ, {}, {} },
        { "truncated", PROT_MODBUS, 3, 2, WithCrc(regs).left(6), 0, -1, 0, 0, SERR_SHORT_READ, {}, {} },
        { "late but in time", PROT_MODBUS, 3, 2, WithCrc(regs), 120, -1, 0, 1, 0, { 10, -5 }, {} },
        { "too late", PROT_MODBUS, 3, 2, WithCrc(regs), 400, -1, 0, 0, SERR_SHORT_READ, {}, {} },
        { "gap shorter than the interval", PROT_MODBUS, 3, 2, WithCrc(regs), 0, 4, 15, 1, 0, { 10, -5 }, {} },
        { "gap longer than the interval", PROT_MODBUS, 3, 2, WithCrc(regs), 0, 4, 120, 0, SERR_SHORT_READ, {}, {} },
        { "silence", PROT_MODBUS, 3, 2, QByteArray(), 0, -1, 0, 0, SERR_SHORT_READ, {}, {} },
    };
    // Opened once for all cases: the protocol given to Transact, not the one given to Open, picks
    // the checksum of an exchange.
    Open();
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        device.Add({ 8, c.reply, c.delayMs, c.splitAt, c.pauseMs });
        size_t before = device.Requests().size();
        QElapsedTimer timer;
        timer.start();
        EXPECT_EQ(master.Transact(1, 0x10, c.type, c.count, c.protocol), c.result);
        if (!c.result) {
            EXPECT_EQ(master.Error(), c.error);
            if (c.reply.isEmpty())
                EXPECT_GE(timer.elapsed(), 260);   // 200 + 7 x 9 bytes
        }
        ASSERT_TRUE(device.WaitRequests(before + 1, 1000));
        // The expected request: slave 1, function, register 0x0010 and count. Only the low byte of
        // the count is filled in, enough for counts up to 255.
        QByteArray body = Hex("01 00 00 10 00 00");
        body[1] = char(c.type);
        body[5] = char(c.count);
        EXPECT_EQ(device.Requests().back().toHex(' '),
                  WithCrc(body, c.protocol == PROT_MODBUS_INVCRC ? 1 : 0).toHex(' '));
        if (c.result) {
            std::vector<int32_t> out(size_t(c.count), -7);
            master.Decode(out.data(), c.type, c.count, c.protocol, false);
            EXPECT_EQ(out, c.values);
            if (!c.unsignedValues.empty()) {
                master.Decode(out.data(), c.type, c.count, c.protocol, true);
                EXPECT_EQ(out, c.unsignedValues);
            }
        }
        // Let a late reply land; the next request waits for the line's quiet and throws it away.
        std::this_thread::sleep_for(std::chrono::milliseconds(std::max(c.delayMs, c.pauseMs) + 20));
    }
}

// A slave that answers after the time-out: its late reply to one block is thrown away before the
// next request, never read as the reply of the next block of the same size.
TEST_F(SerialMasterPty, LateReplyIsNotTakenForTheNextRequest)
{
    Open(PROT_MODBUS, 800);   // a time-out of 1000 + 7 x 9 ms, and as long a quiet after it
    // The first wait ends after about 1063 ms and this reply lands at about 1500, some 440 ms into
    // the quiet that the second Transact sits out. Without that quiet its nine bytes, right in
    // slave, function and length, would pass as the reply for register 10.
    device.Add({ 8, WithCrc(Hex("01 03 04 00 0A 00 0B")), 1500, -1, 0 });
    device.Add(8, WithCrc(Hex("01 03 04 00 14 00 15")));
    EXPECT_EQ(master.Transact(1, 0, 3, 2, PROT_MODBUS), 0);
    EXPECT_EQ(master.Error(), SERR_SHORT_READ);
    EXPECT_EQ(master.Transact(1, 10, 3, 2, PROT_MODBUS), 1);
    std::vector<int32_t> out(2, -7);
    master.Decode(out.data(), 3, 2, PROT_MODBUS, false);
    EXPECT_EQ(out, (std::vector<int32_t> { 20, 21 }));
    // Both requests reached the slave; the second one asked for the second block.
    ASSERT_EQ(device.Requests().size(), 2u);
    EXPECT_EQ(device.Requests()[1].left(6).toHex(' '), QByteArray("01 03 00 0a 00 02"));
}

TEST_F(SerialMasterPty, WritesRegistersAndCoils)
{
    struct Case { int protocol, function, value; const char* body; };
    // Negative values go out as sign and magnitude: -5 is 0x8005 and -32767 is 0xFFFF. Coil values
    // 1 and 2 both become FF 00.
    const Case cases[] = {
        { PROT_MODBUS, 6, -5, "01 06 00 07 80 05" },
        { PROT_MODBUS, 6, 1234, "01 06 00 07 04 D2" },
        { PROT_MODBUS, 6, -32767, "01 06 00 07 FF FF" },
        { PROT_MODBUS_INVCRC, 6, 3, "01 06 00 07 00 03" },
        { PROT_MODBUS, 5, 1, "01 05 00 07 FF 00" },
        { PROT_MODBUS, 5, 2, "01 05 00 07 FF 00" },
        { PROT_MODBUS, 5, 0, "01 05 00 07 00 00" },
    };
    Open();
    size_t n = 0;
    for (const Case& c : cases) {
        // One frame serves as the expected request and as the reply, since these writes are
        // answered by their echo.
        QByteArray request = WithCrc(Hex(c.body), c.protocol == PROT_MODBUS_INVCRC ? 1 : 0);
        device.Add(8, request);   // the device echoes the request
        EXPECT_EQ(master.WriteValue(1, 7, c.function, 1, c.protocol, c.value), 1) << c.body;
        ASSERT_TRUE(device.WaitRequests(++n, 1000));
        EXPECT_EQ(device.Requests().back().toHex(' '), request.toHex(' '));
    }
    // Protocols without a write request answer failure and send nothing.
    for (int protocol : { int(PROT_SYLVAC), int(PROT_DANFOS), int(PROT_OLM_ZTRK), 9 })
        EXPECT_EQ(master.WriteValue(1, 7, 6, 1, protocol, 1), 0) << protocol;
    EXPECT_EQ(master.WriteValue(1, 7, 3, 1, PROT_MODBUS, 1), 0);
    // Gives a stray request time to reach the device's thread, which would record it even without
    // a step in the script.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(device.Requests().size(), n);

    // No echo: a failed write.
    device.Add(8, QByteArray());
    EXPECT_EQ(master.WriteValue(1, 7, 6, 1, PROT_MODBUS, 5), 0);
    EXPECT_EQ(master.Error(), SERR_SHORT_READ);
}

QByteArray Ecl(const char* hex) { return Hex(hex); }

TEST_F(SerialMasterPty, DanfosEcl)
{
    struct Case { const char* name; QByteArray reply; int delayMs, splitAt; int result, error; int32_t value; };
    // A reply is 02, the request's first byte, two value bytes and the XOR of those four: 02 ^ 12
    // ^ 01 ^ 00 = 11. A wrong marker or echo with a right checksum still gives a value and only
    // leaves SERR_FORMAT behind.
    const Case cases[] = {
        { "good", Ecl("02 12 01 00 11"), 0, -1, 1, 0, 200 },        // (1 * 256 + 0) * 100 / 128
        { "fraction cut", Ecl("02 12 00 65 75"), 0, -1, 1, 0, 78 }, // 101 * 100 / 128
        { "odd marker noted", Ecl("03 12 01 00 10"), 0, -1, 1, SERR_FORMAT, 200 },
        { "other echo noted", Ecl("02 13 01 00 10"), 0, -1, 1, SERR_FORMAT, 200 },
        { "bad checksum", Ecl("02 12 01 00 12"), 0, -1, 0, SERR_CHECKSUM, 0 },
        { "truncated", Ecl("02 12 01 00"), 0, -1, 0, SERR_SHORT_READ, 0 },
        { "stalled", Ecl("02 12 01 00 11"), 0, 2, 0, SERR_SHORT_READ, 0 },
        { "slow but in time", Ecl("02 12 01 00 11"), 120, -1, 1, 0, 200 },
        // The channel's extra reply time does not lengthen this protocol's wait (200 + 7 x 5).
        { "too slow", Ecl("02 12 01 00 11"), 350, -1, 0, SERR_SHORT_READ, 0 },
    };
    // The extra second is given to show that it is ignored; if it counted, the reply after 350 ms
    // would be in time.
    Open(PROT_DANFOS, 1000);
    size_t n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        device.Add({ 5, c.reply, c.delayMs, c.splitAt, 150 });
        EXPECT_EQ(master.Transact(1, 0x1234, 4, 1, PROT_DANFOS), c.result);
        // Compared after successes too: the good exchange that follows a failed one must set the
        // error back to 0.
        EXPECT_EQ(master.Error(), c.error);
        ASSERT_TRUE(device.WaitRequests(++n, 1000));
        // Register 0x1234 goes out as its two bytes, then two zeros and the XOR 12 ^ 34 = 26.
        EXPECT_EQ(device.Requests().back().toHex(' '), QByteArray("12 34 00 00 26"));
        if (c.result) {
            int32_t v = -7;
            master.Decode(&v, 4, 1, PROT_DANFOS, false);
            EXPECT_EQ(v, c.value);
        }
        // Waits until bytes still on their way have landed. The reply due after 350 ms is given up
        // at about 235, so 350 - 200 = 150 ms more is enough; replies in time need no wait.
        std::this_thread::sleep_for(std::chrono::milliseconds(c.splitAt >= 0 ? 200 : c.delayMs > 235 ? c.delayMs - 200 : 0));
    }
}

// Builds a 29-byte pump reply: lead i, three filler characters, 22 field characters, two checksum
// digits and an end byte. The sum is taken over the fields as given, so lower-case fields get a
// checksum that fits them.
QByteArray Ztrk(const QByteArray& fields, bool lowerSum = false, char end = '\r')
{
    QByteArray r, check;
    // Bytes 1..3 are not read; one of them is chosen so that the checksum has a letter in it.
    for (char filler = 'a'; filler <= 'z'; ++filler) {
        r = "iab" + QByteArray(1, filler) + fields;
        unsigned sum = 0;
        for (char ch : r)
            sum += uint8_t(ch);
        check = QByteArray(1, SerialMaster::NibbleToHex(int(sum >> 4))) + SerialMaster::NibbleToHex(int(sum));
        // Only a letter changes under toLower; with a checksum of two decimal digits the
        // lower-case checksum case would be the same as the good one.
        if (check.toLower() != check)
            break;
    }
    r += lowerSum ? check.toLower() : check;
    r += end;
    return r;
}

TEST_F(SerialMasterPty, OlmZtrk)
{
    const QByteArray fields = "00A0FF12340A0B0C1F2E";   // 3+3+3+3 + 2+2+2 + 4 = 22 characters
    ASSERT_EQ(QByteArray("00A0FF123").size() + 13, 22);
    // Four fields of three digits, three of two and one of four: 00A 0FF 123 40A, 0B 0C 1F, 2E3D.
    const QByteArray full = "00A0FF12340A" + QByteArray("0B0C1F") + "2E3D";
    ASSERT_EQ(full.size(), 22);
    struct Case { const char* name; QByteArray reply; int result, error; std::vector<int32_t> values; };
    // The digits of a field may be lower case but those of the checksum may not. The garbled case
    // overwrites a field character without mending the sum, so it fails on the checksum.
    const Case cases[] = {
        { "good", Ztrk(full), 1, 0, { 0x00A, 0x0FF, 0x123, 0x40A, 0x0B, 0x0C, 0x1F, 0x2E3D } },
        { "lower-case fields", Ztrk("00a0ff12340a0b0c1f2e3d"), 1, 0,
          { 0x00A, 0x0FF, 0x123, 0x40A, 0x0B, 0x0C, 0x1F, 0x2E3D } },
        { "lower-case checksum", Ztrk(full, true), 0, SERR_CHECKSUM, {} },
        { "no carriage return", Ztrk(full, false, '\n'), 0, SERR_FORMAT, {} },
        { "wrong lead", "I" + Ztrk(full).mid(1), 0, SERR_FORMAT, {} },
        { "garbled field", [&] { QByteArray r = Ztrk(full); r[10] = 'X'; return r; }(), 0, SERR_CHECKSUM, {} },
        { "truncated", Ztrk(full).left(20), 0, SERR_SHORT_READ, {} },
        { "slow but in time", Ztrk(full), 1, 0, { 0x00A, 0x0FF, 0x123, 0x40A, 0x0B, 0x0C, 0x1F, 0x2E3D } },
    };
    (void)fields;
    Open(PROT_OLM_ZTRK);
    size_t n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        device.Add(7, c.reply, std::string(c.name) == "slow but in time" ? 250 : 0);   // within 200 + 7 x 29
        EXPECT_EQ(master.Transact(1, 0, 4, 8, PROT_OLM_ZTRK), c.result);
        if (!c.result)
            EXPECT_EQ(master.Error(), c.error);
        ASSERT_TRUE(device.WaitRequests(++n, 1000));
        // The two digits before the carriage return are the sum of the first four characters: 0x49
        // + 3 x 0x30 = 0xD9.
        EXPECT_EQ(device.Requests().back(), QByteArray("I000D9\r"));
        if (c.result) {
            std::vector<int32_t> out(8, -7);
            master.Decode(out.data(), 4, 8, PROT_OLM_ZTRK, false);
            EXPECT_EQ(out, c.values);
            std::vector<int32_t> few(3, -7);
            master.Decode(few.data(), 4, 3, PROT_OLM_ZTRK, false);   // only as many as the block has
            EXPECT_EQ(few, std::vector<int32_t>(c.values.begin(), c.values.begin() + 3));
        }
    }
}

TEST_F(SerialMasterPty, SylvacThroughModemLines)
{
    FakeLines lines;
    Open(PROT_SYLVAC);
    master.Port().SetLineControl(&lines);

    // Bit blocks read the ring indicator.
    lines.status = SerialLineControl::Ring;
    ASSERT_EQ(master.Transact(1, 0, 1, 1, PROT_SYLVAC), 1);
    int32_t v = -7;
    master.Decode(&v, 1, 1, PROT_SYLVAC, false);
    EXPECT_EQ(v, 1);
    // Carrier detect is on and ring is off, so the bit must read 0: another line of the status
    // does not count.
    lines.status = SerialLineControl::CarrierDetect;
    ASSERT_EQ(master.Transact(1, 0, 2, 1, PROT_SYLVAC), 1);
    master.Decode(&v, 2, 1, PROT_SYLVAC, false);
    EXPECT_EQ(v, 0);
    lines.statusWorks = false;
    EXPECT_EQ(master.Transact(1, 0, 1, 1, PROT_SYLVAC), 0);   // an unknown line is no reading
    lines.statusWorks = true;

    // Register blocks pulse DTR; the gauge answers with its 9-character reading.
    struct Case { const char* name; QByteArray reading; uint64_t lineErrors; int result; int32_t value; };
    // The value is the reading's digits with the point dropped and the sign kept: -0003.50 is -350
    // and 12.345 is 12345, so the number of decimals is not passed on. The line error case sends a
    // good reading and fails only because the error total rose.
    const Case cases[] = {
        { "two decimals", "+0012.34\r", 0, 1, 1234 },
        { "negative", "-0003.50\r", 0, 1, -350 },
        { "three decimals", "  12.345\r", 0, 1, 12345 },
        { "no point", "    1234\r", 0, 1, 1234 },
        { "short", "+0012", 0, 0, 0 },
        { "line error", "+0012.34\r", 1, 0, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lines.calls.clear();
        QByteArray reading = c.reading;
        uint64_t errors = c.lineErrors;
        // Holds references to locals of this round, so the next round replaces it and a reset
        // follows the loop.
        lines.onSet = [&](unsigned line, bool on) {
            if (line == SerialLineControl::Dtr && on) {
                // The error is counted before the bytes are pushed, so it is already there when
                // the master has read them.
                lines.errors += errors;
                device.Push(reading);
            }
        };
        EXPECT_EQ(master.Transact(1, 0, 3, 1, PROT_SYLVAC), c.result);
        ASSERT_EQ(lines.calls.size(), 2u);
        EXPECT_EQ(lines.calls[0], std::make_pair(unsigned(SerialLineControl::Dtr), false));
        EXPECT_EQ(lines.calls[1], std::make_pair(unsigned(SerialLineControl::Dtr), true));
        if (c.result) {
            master.Decode(&v, 3, 1, PROT_SYLVAC, false);
            EXPECT_EQ(v, c.value);
        }
    }
    lines.onSet = nullptr;
    lines.linesWork = false;
    EXPECT_EQ(master.Transact(1, 0, 3, 1, PROT_SYLVAC), 0);
    // lines is a local and the master belongs to the fixture, which outlives it, so the port must
    // let go of the pointer here.
    master.Port().SetLineControl(nullptr);
}

// A test's terminal is opened by a name of its own: once the terminal is gone its COM number opens
// nothing, though the system gives the terminal's /dev/pts name to the next one made (here our
// own; beside another run of the suite, maybe that run's, which a late opener would lock).
TEST(SerialMasterPtyName, AGoneTerminalsComOpensNothing)
{
    QString terminal;
    {
        // The inner scope ends the device and its terminal, while the COM mapping stays in the
        // settings.
        PtyResponder device;
        ASSERT_TRUE(device.IsReady());
        device.MapCom(kComTerminalGone);
        terminal = QFileInfo(device.Device()).canonicalFilePath();
        ASSERT_TRUE(terminal.startsWith(QStringLiteral("/dev/")));
    }
    // Made before the Open, so that the old terminal's system name may already be in use again.
    PtyResponder next;
    ASSERT_TRUE(next.IsReady());
    SerialMaster master;
    EXPECT_EQ(master.Open(kComTerminalGone, 4, 3, PROT_MODBUS, 0), 0)
        << SerialPort::DeviceForCom(kComTerminalGone).toStdString() << " opened; the terminal was " << terminal.toStdString()
        << ", the next is " << QFileInfo(next.Device()).canonicalFilePath().toStdString();
}

}
