/*
 * Turns a serial device into a control with stored properties and an event for arriving bytes.
 * Line settings, handshake and DTR live in fields, so they can be set while the port is closed and
 * are put on the device when it opens. Incoming data goes from the socket notifier to OnReadable,
 * which has Drain move it into input_ and then emits Comm; GetInput and GetInBufferCount drain as
 * well, so they also see bytes not yet notified. Output goes straight to the device and blocks the
 * caller until it is written or its deadline passes.
 */
#include "SerialControl.h"
#include "Cp1250.h"
#include <QSocketNotifier>
#include <QStringList>
#include <cerrno>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {
const QString kBadPort = QStringLiteral("Nieprawidłowy numer portu");
const QString kPortOpen = QStringLiteral("Port jest już otwarty");
const QString kCannotOpen = QStringLiteral("Nie można otworzyć portu COM%1 (%2)");
const QString kBadSettings = QStringLiteral("Nieprawidłowe parametry portu: %1");
const QString kPortClosed = QStringLiteral("Port jest zamknięty");
const QString kWriteFailed = QStringLiteral("Błąd zapisu do portu COM%1");
constexpr int kWriteDeadlineMs = 5000;
}

SerialControl::SerialControl(QObject* parent)
    : QObject(parent)
{
    // Brings settings_ in line with the default text, so that an opening without any SetSettings
    // call applies 9600,N,8,1.
    ParseSettings(settingsText_, settings_);
}

SerialControl::~SerialControl()
{
    notifier_.reset();
    if (dev_)
        dev_->Close();
}

// The result is built in a local copy and assigned at the very end, so a refused text leaves
// `settings` untouched. Spaces around a part and a small parity letter are accepted: "9600, n
// ,8,1" passes, while "9600,N,8" fails for having three parts.
bool SerialControl::ParseSettings(const QString& text, SerialSettings& settings)
{
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 4)
        return false;
    bool ok = false;
    const int baud = parts[0].trimmed().toInt(&ok);
    if (!ok || baud <= 0)
        return false;
    const QString parity = parts[1].trimmed().toUpper();
    SerialSettings s;
    if (parity == QLatin1String("N"))
        s.parity = SerialSettings::NoParity;
    else if (parity == QLatin1String("E"))
        s.parity = SerialSettings::EvenParity;
    else if (parity == QLatin1String("O"))
        s.parity = SerialSettings::OddParity;
    else
        return false;
    const int data = parts[2].trimmed().toInt(&ok);
    if (!ok || data < 5 || data > 8)
        return false;
    const int stop = parts[3].trimmed().toInt(&ok);
    if (!ok || (stop != 1 && stop != 2))
        return false;
    // ApplySettings is run on a blank termios just to learn whether the speed is supported: 14400
    // is a valid number but is refused here, before any port is touched.
    termios probe {};
    s.baud = baud;
    s.dataBits = data;
    s.stopBits = stop;
    s.parityCheck = s.parity == SerialSettings::NoParity ? SerialSettings::CheckOff : SerialSettings::CheckOn;
    if (!SerialPort::ApplySettings(s, probe))
        return false;   // a speed the system has no name for
    settings = s;
    return true;
}

bool SerialControl::SetSettings(const QString& text)
{
    SerialSettings parsed;
    if (!ParseSettings(text, parsed)) {
        error_ = kBadSettings.arg(text);
        return false;
    }
    const SerialSettings old = settings_;
    // ApplyLine reads settings_, so the new value has to be in place first; when the device
    // refuses it, the old one is restored and applied again.
    settings_ = parsed;
    if (Opened() && !ApplyLine()) {
        settings_ = old;
        ApplyLine();
        error_ = kBadSettings.arg(text);
        return false;
    }
    settingsText_ = text;
    return true;
}

bool SerialControl::SetCommPort(short port)
{
    if (Opened()) {
        error_ = kPortOpen;
        return false;
    }
    if (port < 1) {
        error_ = kBadPort;
        return false;
    }
    port_ = port;
    return true;
}

bool SerialControl::SetHandshaking(long mode)
{
    if (mode < HandshakeNone || mode > HandshakeBoth)
        return false;
    handshake_ = mode;
    return !Opened() || ApplyLine();
}

void SerialControl::SetDtrEnable(bool on)
{
    dtr_ = on;
    if (Opened())
        dev_->SetDtr(on);
}

// Needs an open port, as dev_ is used unchecked. Configure comes first because it clears the flow
// control bits that are set below.
bool SerialControl::ApplyLine()
{
    if (!dev_->Configure(settings_))
        return false;
    // The port's own set-up has no flow control; the handshake is laid over it here.
    termios state {};
    const int fd = dev_->Handle();
    if (tcgetattr(fd, &state) != 0)
        return false;
    state.c_cflag &= ~tcflag_t(CRTSCTS);
    state.c_iflag &= ~tcflag_t(IXON | IXOFF);
    if (handshake_ == HandshakeRtsCts || handshake_ == HandshakeBoth)
        state.c_cflag |= CRTSCTS;
    if (handshake_ == HandshakeXonXoff || handshake_ == HandshakeBoth)
        state.c_iflag |= IXON | IXOFF;
    return tcsetattr(fd, TCSANOW, &state) == 0;
}

bool SerialControl::SetPortOpen(bool open)
{
    if (!open) {
        notifier_.reset();
        if (dev_)
            dev_->Close();
        input_.clear();
        return true;
    }
    if (Opened()) {
        error_ = kPortOpen;
        return false;
    }
    if (!dev_)
        dev_ = std::make_unique<SerialPort>();
    const QString device = SerialPort::DeviceForCom(port_);
    if (!dev_->Open(device)) {
        error_ = kCannotOpen.arg(port_).arg(device);
        return false;
    }
    if (!ApplyLine()) {
        dev_->Close();
        error_ = kBadSettings.arg(settingsText_);
        return false;
    }
    SerialTimeouts timeouts;
    timeouts.writeTotalConstant = kWriteDeadlineMs;
    dev_->SetTimeouts(timeouts);
    // Comes after ApplyLine, since Configure switches DTR on whatever dtr_ says.
    dev_->SetDtr(dtr_);
    input_.clear();
    event_ = EvNone;
    notifier_ = std::make_unique<QSocketNotifier>(dev_->Handle(), QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, [this] { OnReadable(); });
    return true;
}

QString SerialControl::Device() const
{
    return Opened() ? dev_->Device() : QString();
}

bool SerialControl::GetCarrier()
{
    unsigned status = 0;
    if (!Opened() || !dev_->GetModemStatus(status))
        return false;
    return (status & SerialLineControl::CarrierDetect) != 0;
}

bool SerialControl::Drain()
{
    if (!Opened())
        return false;
    const int fd = dev_->Handle();
    for (;;) {
        int waiting = 0;
        if (ioctl(fd, FIONREAD, &waiting) != 0)
            return false;
        if (waiting <= 0)
            return true;
        QByteArray chunk(waiting, Qt::Uninitialized);
        const ssize_t n = ::read(fd, chunk.data(), size_t(waiting));
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            return false;
        }
        if (n == 0)
            return true;
        chunk.truncate(int(n));
        // Zero bytes are dropped on arrival, so changing the option later does not affect bytes
        // already in input_.
        if (nullDiscard_)
            chunk.replace(QByteArray(1, '\0'), QByteArray());
        input_.append(chunk);
    }
}

void SerialControl::OnReadable()
{
    const int before = int(input_.size());
    bool alive = Drain();
    if (alive && input_.size() == before) {
        // Readable with nothing to read: the other end hung up. Stop listening, or the notifier
        // would fire without end; the port stays open until it is closed.
        pollfd p { dev_->Handle(), POLLIN, 0 };
        // The size can also stay the same because nullDiscard_ removed a chunk of zero bytes, so
        // only a hang-up or error reported by poll counts as the end.
        if (::poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)))
            alive = false;
    }
    if (!alive && notifier_)
        notifier_->setEnabled(false);
    // Both new bytes and a reached threshold are needed. With a threshold of 5, 3 bytes raise
    // nothing, 2 more raise the event, and if the handler leaves them there the next byte raises
    // it again at 6.
    if (input_.size() > before && rThreshold_ > 0 && input_.size() >= rThreshold_) {
        event_ = EvReceive;
        emit Comm();
        event_ = EvNone;
    }
}

short SerialControl::GetInBufferCount()
{
    Drain();
    // Capped to fit the return type: 40000 waiting bytes are reported as 32767, though GetInput
    // still returns all of them.
    return short(std::min<qsizetype>(input_.size(), 32767));
}

QByteArray SerialControl::GetInput()
{
    Drain();
    QByteArray taken;
    taken.swap(input_);
    return taken;
}

QString SerialControl::GetInputText()
{
    return Cp1250::Decode(GetInput());
}

bool SerialControl::SetOutput(const QByteArray& bytes)
{
    if (!Opened()) {
        error_ = kPortClosed;
        return false;
    }
    if (bytes.isEmpty())
        return true;
    const int written = dev_->Write(reinterpret_cast<const uint8_t*>(bytes.constData()), int(bytes.size()));
    // Write gives a short count when the deadline passes and -1 on a failure; both count as
    // failed, though part of the bytes may already be on their way.
    if (written != bytes.size()) {
        error_ = kWriteFailed.arg(port_);
        return false;
    }
    return true;
}

bool SerialControl::SetOutput(const QString& text)
{
    return SetOutput(Cp1250::Encode(text));
}
