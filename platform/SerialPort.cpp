/*
 * Talks to a terminal device through a non-blocking descriptor, with poll supplying the waiting,
 * the deadlines and the cancelling. Open takes the device exclusively, Configure then sets speed,
 * frame and modem lines, and Read, Write and DiscardUntilQuiet move bytes until they are finished,
 * out of time or cancelled. A SerialCancel pairs a flag with an eventfd, so that a signal from
 * another thread can end a wait that is already under way. Modem lines and error counters go
 * through a SerialLineControl, which can be replaced by a substitute for ports made afterwards.
 */
#include "SerialPort.h"
#include "SettingsStore.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace {

class SystemLineControl final : public SerialLineControl {
public:
    bool SetLine(int fd, Line line, bool on) override
    {
        int bits = 0;
        if (line & Dtr)
            bits |= TIOCM_DTR;
        if (line & Rts)
            bits |= TIOCM_RTS;
        return ioctl(fd, on ? TIOCMBIS : TIOCMBIC, &bits) == 0;
    }
    bool GetStatus(int fd, unsigned& status) override
    {
        int bits = 0;
        if (ioctl(fd, TIOCMGET, &bits) != 0)
            return false;
        status = 0;
        if (bits & TIOCM_CTS)
            status |= Cts;
        if (bits & TIOCM_DSR)
            status |= Dsr;
        if (bits & TIOCM_RNG)
            status |= Ring;
        if (bits & TIOCM_CAR)
            status |= CarrierDetect;
        return true;
    }
    bool ReadErrorCount(int fd, uint64_t& total) override
    {
        serial_icounter_struct counts {};
        if (ioctl(fd, TIOCGICOUNT, &counts) != 0)
            return false;
        // The driver's counters are signed ints that may have wrapped; going through unsigned
        // keeps a counter of -1 as 4294967295 instead of subtracting from the sum.
        total = uint64_t(unsigned(counts.frame)) + unsigned(counts.parity) + unsigned(counts.overrun)
            + unsigned(counts.brk) + unsigned(counts.buf_overrun);
        return true;
    }
};

// Not owned here, and null stands for the system's control. A port copies the pointer when it is
// constructed, so a substitute must outlive the ports made while it was set.
std::atomic<SerialLineControl*> g_defaultLines { nullptr };

using Clock = std::chrono::steady_clock;

// Never negative, because poll takes a negative timeout as waiting without end. Fractions are cut
// off: 0.9 ms left gives 0.
int MillisLeft(Clock::time_point deadline)
{
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? int(left) : 0;
}

enum WaitResult { Ready, TimedOut, Failed, Cancelled };

// Waits for the events on fd, or for the cancel; a negative timeout waits without end.
WaitResult WaitFd(int fd, short events, int timeoutMs, const SerialCancel* cancel, short& revents)
{
    pollfd p[2] = { { fd, events, 0 }, { cancel ? cancel->Fd() : -1, POLLIN, 0 } };
    const nfds_t count = cancel && cancel->Fd() >= 0 ? 2 : 1;
    for (;;) {
        if (cancel && cancel->IsSignalled())
            return Cancelled;
        int r = ::poll(p, count, timeoutMs);
        if (r < 0) {
            if (errno == EINTR)
                continue;
            return Failed;
        }
        if (count == 2 && (p[1].revents & POLLIN))
            return Cancelled;
        if (r == 0)
            return TimedOut;
        revents = p[0].revents;
        return Ready;
    }
}

// B0 marks an unsupported speed. It must not reach a device, where it means hanging up the line,
// so ApplySettings refuses it.
speed_t SpeedFor(int baud)
{
    switch (baud) {
    case 300: return B300;
    case 600: return B600;
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    default: return B0;
    }
}

int BaudFor(speed_t speed)
{
    switch (speed) {
    case B300: return 300;
    case B600: return 600;
    case B1200: return 1200;
    case B2400: return 2400;
    case B4800: return 4800;
    case B9600: return 9600;
    case B19200: return 19200;
    case B38400: return 38400;
    case B57600: return 57600;
    case B115200: return 115200;
    default: return 0;
    }
}

}

SerialCancel::SerialCancel() : fd_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

SerialCancel::~SerialCancel()
{
    if (fd_ >= 0)
        ::close(fd_);
}

void SerialCancel::Signal()
{
    // The flag is set before the wake-up, so a waiter roused by the eventfd already finds it set.
    // The waits clear neither of them: the signal holds until Reset.
    flag_.store(true);
    if (fd_ >= 0) {
        const uint64_t one = 1;
        (void)!::write(fd_, &one, sizeof one);
    }
}

void SerialCancel::Reset()
{
    flag_.store(false);
    if (fd_ >= 0) {
        // One read returns the whole count to zero, however many signals came: after three calls
        // of Signal it takes 3. The descriptor is non-blocking, so a Reset without a signal does
        // not hang.
        uint64_t count = 0;
        (void)!::read(fd_, &count, sizeof count);
    }
}

bool SerialCancel::IsSignalled() const { return flag_.load(); }

bool SerialCancel::Wait(int ms) const
{
    if (IsSignalled())
        return true;
    if (fd_ < 0) {
        // Without an eventfd the flag is looked at every few milliseconds.
        const auto end = Clock::now() + std::chrono::milliseconds(ms);
        while (Clock::now() < end) {
            if (IsSignalled())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(std::min(5, std::max(1, MillisLeft(end)))));
        }
        return IsSignalled();
    }
    pollfd p { fd_, POLLIN, 0 };
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        int r = ::poll(&p, 1, MillisLeft(end));
        if (r > 0 || IsSignalled())
            return true;
        if (r == 0 || (r < 0 && errno != EINTR))
            return IsSignalled();
    }
}

SerialLineControl& SerialLineControl::System()
{
    static SystemLineControl control;
    return control;
}

SerialPort::SerialPort() : lines_(g_defaultLines.load()) {}

SerialPort::~SerialPort() { Close(); }

void SerialPort::SetDefaultLineControl(SerialLineControl* control) { g_defaultLines.store(control); }

SerialLineControl& SerialPort::Lines() { return lines_ ? *lines_ : SerialLineControl::System(); }

QString SerialPort::DeviceForCom(int com)
{
    return SettingsStore::GetString(QStringLiteral("Porty"), QStringLiteral("COM%1").arg(com),
                                    QStringLiteral("/dev/ttyS%1").arg(com - 1));
}

bool SerialPort::Open(const QString& device)
{
    Close();
    QByteArray path = device.toLocal8Bit();
    // O_NONBLOCK keeps the opening from waiting for a carrier and is left on afterwards: Read and
    // Write depend on getting EAGAIN instead of blocking past their deadlines. O_NOCTTY stops the
    // line from becoming the program's controlling terminal.
    int fd = ::open(path.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    // Not shared: a second opener (another thread or program) is refused while we hold it.
    if (!isatty(fd) || ioctl(fd, TIOCEXCL) != 0 || flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    device_ = device;
    errorBaseline_ = 0;
    uint64_t total = 0;
    if (Lines().ReadErrorCount(fd_, total))
        errorBaseline_ = total;
    return true;
}

void SerialPort::Close()
{
    if (fd_ < 0)
        return;
    // Exclusive mode belongs to the terminal, not to this descriptor, so it is switched off before
    // closing; the flock ends with the descriptor.
    ioctl(fd_, TIOCNXCL);
    ::close(fd_);
    fd_ = -1;
}

// Changes only the bits named here and leaves the rest of `t` as the caller read it; an
// unsupported speed returns before anything is changed. The clearing sets up a raw line, where
// bytes pass without echo, line editing or translation.
bool SerialPort::ApplySettings(const SerialSettings& s, termios& t)
{
    speed_t speed = SpeedFor(s.baud);
    if (speed == B0)
        return false;
    t.c_iflag &= ~tcflag_t(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF | IXANY
                           | IGNPAR);
    t.c_oflag &= ~tcflag_t(OPOST);
    t.c_lflag &= ~tcflag_t(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    t.c_cflag &= ~tcflag_t(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
    t.c_cflag |= CREAD | CLOCAL;
    t.c_cflag |= s.dataBits == 7 ? CS7 : s.dataBits == 6 ? CS6 : s.dataBits == 5 ? CS5 : CS8;
    if (s.parity != SerialSettings::NoParity) {
        t.c_cflag |= PARENB;
        if (s.parity == SerialSettings::OddParity)
            t.c_cflag |= PARODD;
    }
    if (s.stopBits == 2)
        t.c_cflag |= CSTOPB;
    if (s.parityCheck == SerialSettings::CheckOn)
        t.c_iflag |= INPCK;
    else if (s.parityCheck == SerialSettings::CheckOff)
        t.c_iflag &= ~tcflag_t(INPCK);
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    cfsetispeed(&t, speed);
    cfsetospeed(&t, speed);
    return true;
}

SerialSettings SerialPort::ReadSettings(const termios& t)
{
    SerialSettings s;
    s.baud = BaudFor(cfgetospeed(&t));
    switch (t.c_cflag & CSIZE) {
    case CS5: s.dataBits = 5; break;
    case CS6: s.dataBits = 6; break;
    case CS7: s.dataBits = 7; break;
    default: s.dataBits = 8; break;
    }
    if (t.c_cflag & PARENB)
        s.parity = (t.c_cflag & PARODD) ? SerialSettings::OddParity : SerialSettings::EvenParity;
    else
        s.parity = SerialSettings::NoParity;
    s.stopBits = (t.c_cflag & CSTOPB) ? 2 : 1;
    s.parityCheck = (t.c_iflag & INPCK) ? SerialSettings::CheckOn : SerialSettings::CheckOff;
    return s;
}

bool SerialPort::Configure(const SerialSettings& settings)
{
    if (fd_ < 0)
        return false;
    termios t {};
    if (tcgetattr(fd_, &t) != 0 || !ApplySettings(settings, t) || tcsetattr(fd_, TCSANOW, &t) != 0)
        return false;
    // DTR and RTS on; a device without modem lines (a pseudo-terminal) refuses, which is harmless.
    Lines().SetLine(fd_, SerialLineControl::Line(SerialLineControl::Dtr | SerialLineControl::Rts), true);
    return true;
}

bool SerialPort::CurrentSettings(SerialSettings& settings) const
{
    termios t {};
    if (fd_ < 0 || tcgetattr(fd_, &t) != 0)
        return false;
    settings = ReadSettings(t);
    return true;
}

bool SerialPort::Purge()
{
    if (fd_ < 0)
        return false;
    // Flushing wakes the driver (and the far side of a pseudo-terminal) on every poll; with
    // nothing waiting in either direction there is nothing to discard.
    int in = 0, out = 0;
    if (ioctl(fd_, FIONREAD, &in) == 0 && ioctl(fd_, TIOCOUTQ, &out) == 0 && in == 0 && out == 0)
        return true;
    return tcflush(fd_, TCIOFLUSH) == 0;
}

// Gives the number of bytes read, fewer than asked when a deadline passes, or -1 on a failure,
// cancel or hang-up; bytes already stored in the buffer are then not reported.
int SerialPort::Read(uint8_t* buffer, int size, const FrameLength& length)
{
    if (fd_ < 0)
        return -1;
    if (size <= 0)
        return 0;
    // The deadline follows the size asked, as it always has, even when the frame turns out shorter.
    const long long total = (long long)timeouts_.readTotalMultiplier * size + timeouts_.readTotalConstant;
    // With both values 0 there is no total deadline. Otherwise a multiplier of 2, a constant of 50
    // and a size of 100 give 250 ms for the whole read.
    const bool hasTotal = timeouts_.readTotalMultiplier > 0 || timeouts_.readTotalConstant > 0;
    const Clock::time_point start = Clock::now();
    const Clock::time_point deadline = start + std::chrono::milliseconds(hasTotal ? total : 0);
    Clock::time_point lastByte {};
    int got = 0;
    int want = size;
    if (length) {
        want = std::min(size, length(buffer, 0));
        if (want <= 0)
            return 0;
    }
    while (got < want) {
        int wait = -1;
        if (hasTotal)
            wait = MillisLeft(deadline);
        // The gap between bytes counts only after the first one, and the nearer limit wins: with
        // 200 ms left in total, an interval of 20 and the last byte 5 ms ago, the wait is 15.
        if (got > 0 && timeouts_.readInterval > 0) {
            int gap = MillisLeft(lastByte + std::chrono::milliseconds(timeouts_.readInterval));
            wait = wait < 0 ? gap : std::min(wait, gap);
        }
        short revents = 0;
        const WaitResult r = WaitFd(fd_, POLLIN, wait, cancel_, revents);
        if (r == Failed || r == Cancelled)
            return -1;
        if (r == TimedOut)
            break;   // one of the deadlines passed: a short read
        if (revents & (POLLERR | POLLNVAL))
            return -1;
        // Never past the frame: what follows it stays for the next reader (or the next purge).
        ssize_t n = ::read(fd_, buffer + got, size_t(want - got));
        if (n < 0) {
            if (errno == EAGAIN || errno == EINTR)
                continue;
            return -1;
        }
        if (n == 0) {
            if (revents & POLLHUP)
                return -1;   // the other end is gone
            continue;
        }
        got += int(n);
        lastByte = Clock::now();
        if (length) {
            // The frame length may become known only as bytes arrive. If `length` answers 3 for an
            // empty buffer and 8 once those 3 are in, `want` grows to 8 and 5 more are read; at 8
            // the answer no longer exceeds `got` and the read ends.
            const int w = length(buffer, got);
            if (w <= got)
                break;
            want = std::min(size, w);
        }
    }
    return got;
}

// Gives the number of bytes the driver accepted, fewer than `size` when time ran out, or -1 on a
// failure or cancel. Accepted bytes may still be on their way out. A total of 0 means no deadline.
int SerialPort::Write(const uint8_t* buffer, int size)
{
    if (fd_ < 0)
        return -1;
    const long long total = (long long)timeouts_.writeTotalMultiplier * size + timeouts_.writeTotalConstant;
    const bool hasTotal = total > 0;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(hasTotal ? total : 0);
    int put = 0;
    while (put < size) {
        if (cancel_ && cancel_->IsSignalled())
            return -1;
        ssize_t n = ::write(fd_, buffer + put, size_t(size - put));
        if (n > 0) {
            put += int(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return -1;
        short revents = 0;
        const WaitResult r = WaitFd(fd_, POLLOUT, hasTotal ? MillisLeft(deadline) : -1, cancel_, revents);
        if (r == Failed || r == Cancelled)
            return -1;
        if (r == TimedOut)
            break;
        if (revents & (POLLERR | POLLNVAL | POLLHUP))
            return -1;
    }
    return put;
}

// Reads and throws away input until the line has been silent for quietMs: 1 when it was, 0 when
// limitMs ran out first, -1 on a failure or cancel. Silence before the call counts through
// quietSince: with quietMs 50 and the last byte 30 ms ago, an idle line needs 20 ms more.
int SerialPort::DiscardUntilQuiet(int quietMs, Clock::time_point quietSince, int limitMs)
{
    if (fd_ < 0)
        return -1;
    const Clock::time_point limit = Clock::now() + std::chrono::milliseconds(std::max(0, limitMs));
    Clock::time_point last = quietSince;
    uint8_t scrap[256];
    for (;;) {
        // Whatever is waiting goes, and the quiet is counted from now.
        for (;;) {
            ssize_t n = ::read(fd_, scrap, sizeof scrap);
            if (n > 0) {
                last = Clock::now();
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && errno != EAGAIN)
                return -1;
            break;   // nothing more now (or the far end closed: it is quiet)
        }
        const Clock::time_point now = Clock::now();
        const Clock::time_point quietAt = last + std::chrono::milliseconds(std::max(0, quietMs));
        if (now >= quietAt)
            return 1;
        if (now >= limit)
            return 0;
        short revents = 0;
        // MillisLeft rounds down, so one millisecond is added; otherwise the last fraction would
        // be spent in polls with a timeout of 0.
        const WaitResult r = WaitFd(fd_, POLLIN, std::min(MillisLeft(quietAt), MillisLeft(limit)) + 1, cancel_, revents);
        if (r == Failed || r == Cancelled)
            return -1;
        if (r == Ready && (revents & (POLLERR | POLLNVAL)))
            return -1;
        // POLLHUP makes every poll return at once, so polling on would spin until the quiet time
        // is over.
        if (r == Ready && (revents & POLLHUP) && !(revents & POLLIN)) {
            // A closed far end sends nothing more; the quiet is waited out all the same.
            if (!Pause(MillisLeft(quietAt)))
                return -1;
        }
    }
}

bool SerialPort::Pause(int ms)
{
    if (cancel_)
        return !cancel_->Wait(ms);
    std::this_thread::sleep_for(std::chrono::milliseconds(std::max(0, ms)));
    return true;
}

bool SerialPort::SetDtr(bool on) { return fd_ >= 0 && Lines().SetLine(fd_, SerialLineControl::Dtr, on); }

bool SerialPort::SetRts(bool on) { return fd_ >= 0 && Lines().SetLine(fd_, SerialLineControl::Rts, on); }

bool SerialPort::GetModemStatus(unsigned& status)
{
    return fd_ >= 0 && Lines().GetStatus(fd_, status);
}

unsigned SerialPort::TakeLineErrors()
{
    uint64_t total = 0;
    if (fd_ < 0 || !Lines().ReadErrorCount(fd_, total))
        return 0;
    // With a baseline of 10 a total of 13 gives 3, and a second call gives 0 if nothing new came.
    // A total below the baseline is taken as counters that started again, so all of it is new: 4
    // gives 4.
    uint64_t seen = total >= errorBaseline_ ? total - errorBaseline_ : total;
    errorBaseline_ = total;
    return unsigned(seen);
}
