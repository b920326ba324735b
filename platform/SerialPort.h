#pragma once
#include <QString>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>

struct termios;

// The modem and error lines of a serial device. The port reaches them only through this interface,
// so tests can stand in for a device whose lines a pseudo-terminal does not have.
class SerialLineControl {
public:
    enum Line : unsigned { Dtr = 0x01, Rts = 0x02 };
    enum Status : unsigned { Cts = 0x10, Dsr = 0x20, Ring = 0x40, CarrierDetect = 0x80 };

    virtual ~SerialLineControl() = default;
    virtual bool SetLine(int fd, Line line, bool on) = 0;
    // Status bits of the input lines.
    virtual bool GetStatus(int fd, unsigned& status) = 0;
    // The running count of line errors (framing, parity, overrun, break) of the device; false when
    // the device cannot tell (a pseudo-terminal), which callers treat as no error.
    virtual bool ReadErrorCount(int fd, uint64_t& total) = 0;

    // The control over the real ioctls.
    static SerialLineControl& System();
};

// Timing of reads and writes in milliseconds, as the program has always stated them for a COM port:
// a read ends at a total deadline (constant + multiplier x bytes asked) or when the gap after a
// received byte exceeds the interval; 0 in a field means "not used".
struct SerialTimeouts {
    int readInterval = 0;
    int readTotalMultiplier = 0;
    int readTotalConstant = 0;
    int writeTotalMultiplier = 0;
    int writeTotalConstant = 0;
};

struct SerialSettings {
    enum Parity { NoParity, EvenParity, OddParity };
    enum Check { CheckOff, CheckOn, CheckUnchanged };
    int baud = 9600;
    int dataBits = 8;
    Parity parity = NoParity;
    int stopBits = 1;
    Check parityCheck = CheckOff;
};

// Wakes a blocked read, write or pause of the ports that watch it (an eventfd in their poll set), so
// that a thread waiting for a slow device can be told to end at once. Stays signalled until Reset.
class SerialCancel {
public:
    SerialCancel();
    ~SerialCancel();
    SerialCancel(const SerialCancel&) = delete;
    SerialCancel& operator=(const SerialCancel&) = delete;

    void Signal();
    void Reset();
    bool IsSignalled() const;
    // Sleeps up to ms; true (at once) when signalled meanwhile.
    bool Wait(int ms) const;
    // -1 when the system gave no eventfd: then only Wait and IsSignalled work, by polling a flag.
    int Fd() const { return fd_; }

private:
    int fd_ = -1;
    std::atomic<bool> flag_ { false };
};

// A serial line as the master talks over it: the port below, or a scripted line in tests.
class SerialLine {
public:
    // After each arrival of bytes: the whole length the frame needs, judged from the bytes so far.
    // A read stops when it has that many bytes; a value not above the count in hand stops it at once.
    using FrameLength = std::function<int(const uint8_t* data, int got)>;

    virtual ~SerialLine() = default;
    virtual bool IsOpen() const = 0;
    // Discards what is waiting in both directions.
    virtual bool Purge() = 0;
    // Reads up to size bytes within the read time-outs: the count read (short on a time-out), -1
    // when the read itself failed or was cancelled.
    virtual int Read(uint8_t* buffer, int size, const FrameLength& length = nullptr) = 0;
    // Writes within the write time-outs: the count written, -1 on a failure.
    virtual int Write(const uint8_t* buffer, int size) = 0;
    // Reads and throws away until no byte has come for quietMs (counted from quietSince or the last
    // byte, whichever is later): 1 then; 0 when the line still talked after limitMs; -1 on a failure
    // or a cancel.
    virtual int DiscardUntilQuiet(int quietMs, std::chrono::steady_clock::time_point quietSince, int limitMs) = 0;
    // Sleeps ms; false when cancelled.
    virtual bool Pause(int ms) = 0;
    virtual bool SetDtr(bool on) = 0;
    virtual bool GetModemStatus(unsigned& status) = 0;
    // Line errors since the last call (0 when the device cannot tell).
    virtual unsigned TakeLineErrors() = 0;
};

// A serial device opened for exclusive use: termios set-up, reads with a total deadline and an
// inter-byte interval, writes with a deadline, purge, modem lines. COM n is the device named by the
// setting "Porty/COM<n>" (default /dev/ttyS<n-1>).
class SerialPort final : public SerialLine {
public:
    SerialPort();
    ~SerialPort();
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    static QString DeviceForCom(int com);

    // Opens the device for reading and writing, not shared with any other opener.
    bool Open(const QString& device);
    bool IsOpen() const override { return fd_ >= 0; }
    void Close();
    const QString& Device() const { return device_; }
    // The open descriptor (-1 when closed); for telling one opening from another.
    int Handle() const { return fd_; }
    // The settings the device holds now.
    bool CurrentSettings(SerialSettings& settings) const;

    // Applies the settings to the device (raw binary transfer, no flow control); false when the
    // device refuses them.
    bool Configure(const SerialSettings& settings);
    void SetTimeouts(const SerialTimeouts& timeouts) { timeouts_ = timeouts; }
    const SerialTimeouts& Timeouts() const { return timeouts_; }
    bool Purge() override;
    // The cancel that ends a wait of this port early (null: none); the caller keeps it alive.
    void SetCancel(const SerialCancel* cancel) { cancel_ = cancel; }

    int Read(uint8_t* buffer, int size, const FrameLength& length = nullptr) override;
    int Write(const uint8_t* buffer, int size) override;
    int DiscardUntilQuiet(int quietMs, std::chrono::steady_clock::time_point quietSince, int limitMs) override;
    bool Pause(int ms) override;

    bool SetDtr(bool on) override;
    bool SetRts(bool on);
    bool GetModemStatus(unsigned& status) override;
    unsigned TakeLineErrors() override;

    // The control used by this port; null restores the process default.
    void SetLineControl(SerialLineControl* control) { lines_ = control; }
    // Ports made after this call use the given control (tests); null restores the system one.
    // Process-wide: the ports are made deep inside polling and links, which are given no control.
    static void SetDefaultLineControl(SerialLineControl* control);

    // The termios image of the settings, applied over the given state (kept for the "unchanged" parts).
    // Returns false for a baud rate the system does not name.
    static bool ApplySettings(const SerialSettings& settings, termios& state);
    static SerialSettings ReadSettings(const termios& state);

private:
    int fd_ = -1;
    QString device_;
    SerialTimeouts timeouts_;
    SerialLineControl* lines_ = nullptr;
    uint64_t errorBaseline_ = 0;
    const SerialCancel* cancel_ = nullptr;

    SerialLineControl& Lines();
};
