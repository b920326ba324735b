#pragma once
#include "app/CVitrel2Doc.h"
#include "comm/Tav_Link.h"
#include "comm/ModemConnection.h"
#include "comm/TpNet.h"
#include "comm/ui/XDial.h"
#include "platform/SerialControl.h"
#include "platform/SerialPort.h"
#include "platform/SettingsStore.h"
#include "common/PtyName.h"

#include <QApplication>
#include <QByteArray>
#include <QStringList>
#include <QWidget>
#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <mutex>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

// The modem lines a pseudo-terminal does not have: every DTR change is recorded, the carrier is
// what the test says (present at first).
struct ModemLineFake : SerialLineControl {
    std::mutex lock;
    std::vector<bool> dtr;
    std::atomic<unsigned> status { CarrierDetect };

    bool SetLine(int, Line line, bool on) override
    {
        if (line & Dtr) {
            std::lock_guard<std::mutex> hold(lock);
            dtr.push_back(on);
        }
        return true;
    }
    bool GetStatus(int, unsigned& s) override
    {
        s = status.load();
        return true;
    }
    bool ReadErrorCount(int, uint64_t&) override { return false; }
    std::vector<bool> DtrChanges()
    {
        std::lock_guard<std::mutex> hold(lock);
        return dtr;
    }
    void ClearDtr()
    {
        std::lock_guard<std::mutex> hold(lock);
        dtr.clear();
    }
};

// A project with a points database, and its network section lent a serial control, a main window
// and a status bar as the main frame lends them. Blocks get their value buffers as run time gives
// them; the serial control's receive events go to the network section as the frame sends them.
struct ModemRig {
    ModemLineFake lines;   // first: it outlives every port
    CVitrel2Doc doc;
    QWidget mainWindow;
    SerialControl control;
    QStringList statusBar;
    int commEvents = 0;   // receive events handed to the network section
    TpNet& net;

    ModemRig()
        : net(doc.GetNet())
    {
        doc.AllocBaza();
        SerialPort::SetDefaultLineControl(&lines);
        net.Modem().SetHost({ &doc, &control, &mainWindow, [this](const QString& text) { statusBar << text; } });
        QObject::connect(&control, &SerialControl::Comm, &mainWindow, [this] {
            if (control.GetCommEvent() != SerialControl::EvReceive)
                return;
            net.Modem().CheckIncomingCall();
            ++commEvents;
        });
    }
    ~ModemRig()
    {
        net.Modem().SetHost({});
        net.Modem().SetArchiveStep(nullptr);
        net.Modem().ClosePort();
        if (XDial* window = net.Modem().GetDialWindow())
            delete window;
        control.SetPortOpen(false);
        SerialPort::SetDefaultLineControl(nullptr);
    }

    int ModemChannel(int com, int modemLink = -1, int baudCode = 3, int frameCode = 3, int protocol = PROT_MODBUS,
                     int address = 1)
    {
        KanalRec c;
        c.name = QStringLiteral("modem");
        c.comPort = uint8_t(com);
        c.deviceAddress = uint8_t(address);
        c.baudCode = int16_t(baudCode);
        c.frameCode = uint8_t(frameCode);
        c.protocol = uint8_t(protocol);
        c.modem = 1;
        c.modemLink = modemLink;
        return doc.AddChannel(c, 0, -1);
    }
    int SerialChannel(int com)
    {
        KanalRec c;
        c.name = QStringLiteral("kabel");
        c.comPort = uint8_t(com);
        c.baudCode = 3;
        c.frameCode = 3;
        c.protocol = PROT_MODBUS;
        return doc.AddChannel(c, 0, -1);
    }
    // A block with a value buffer, as run time gives it.
    int Block(int channel, int type, int start, int count, bool unsignedValues = false)
    {
        BlokRec b;
        b.name = QStringLiteral("blok");
        b.channel = uint8_t(channel);
        b.type = uint8_t(type);
        b.start = uint16_t(start);
        b.count = uint8_t(count);
        const int i = doc.AddBlock(b, 0, -1);
        doc.GetBlock(i)->unsignedValues = unsignedValues ? 1 : 0;
        doc.GetBlock(i)->lock.AllocBuffer(count);
        return i;
    }
    int Point(int block, int reg, const char* name = "punkt")
    {
        PktRec p;
        p.name = QString::fromLatin1(name);
        p.block = int16_t(block);
        p.reg = int16_t(reg);
        return doc.AddPoint(p, 1);
    }
    Tav_Link* DeviceLink(const QString& name, const QString& phone, int variable = 0, int noInit = 0, int leased = 0)
    {
        auto* link = new Tav_Link;
        link->SetName(name);
        link->SetPhone(phone);
        link->SetId(net.GetNextLinkId());
        net.SetNextLinkId(net.GetNextLinkId() + 1);
        link->SetOptions(variable, noInit, leased);
        net.GetLinks()->AddTail(link);
        return link;
    }
    void ModemParams(int com, int answerCalls = 0, int extraReplyTime = 0, int tone = 1,
                     const QString& init = QStringLiteral("ATV1Q0E0"))
    {
        net.SetModemParams(tone, com, init, answerCalls, extraReplyTime);
    }
    // A dial window on the main window, dialling the link through the rig's control.
    XDial* Dial(Tav_Link* link)
    {
        auto* window = new XDial(&mainWindow);
        window->show();
        net.Modem().StartDial(link, &control, window);
        return window;
    }
    // A hang-up's ticks on the line: "+++", the DTR pulse, and DTR held off until "ATH".
    static constexpr int kHangUpTicks = 2 + ModemConnection::kDtrLowTicks;

    void Tick(int n = 1)
    {
        for (int i = 0; i < n; ++i)
            net.Modem().Cycle(&doc);
    }
    // Ticks as the cycle timer gives them, 100 ms apart: a modem tells "+++" from data by the
    // pause after it.
    void TimedTicks(int n)
    {
        for (int i = 0; i < n; ++i) {
            Tick();
            const auto next = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
            WaitFor([&] { return std::chrono::steady_clock::now() >= next; });
        }
    }
    int State() const { return net.Modem().GetState(); }
    int LineStep() const { return net.Modem().GetLineStep(); }
    QString Status() const
    {
        return net.Modem().GetDialWindow() ? net.Modem().GetDialWindow()->StatusText() : QString();
    }
    int32_t Buffer(int block, int offset)
    {
        BlokRec& b = *doc.GetBlock(block);
        int32_t v = -7;
        if (b.lock.Lock(1000)) {
            if (b.GetBuffer() && offset < b.lock.GetBufferSize())
                v = b.GetBuffer()[offset];
            b.lock.Unlock();
        }
        return v;
    }
    // System variable 17 summed until it reaches the count (it clears on reading).
    int FailedWrites() { return doc.GetSysVar(17); }

    static bool WaitFor(const std::function<bool()>& condition, int guardMs = 20000)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(guardMs);
        for (;;) {
            if (condition())
                return true;
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
};

// The modem played by the test on the other end of a pseudo-terminal mapped to a COM number
// (by a name of the test's own, which names nothing once the modem is gone).
struct PtyModem {
    int master = -1;
    int slave = -1;
    int com = 0;
    std::unique_ptr<PtyName> name;
    QByteArray heard;   // everything the program sent, in order

    explicit PtyModem(int comNumber)
        : com(comNumber)
    {
        char terminal[128] = {};
        termios raw {};
        cfmakeraw(&raw);
        if (openpty(&master, &slave, terminal, &raw, nullptr) != 0)
            return;
        fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
        name = std::make_unique<PtyName>(QString::fromLocal8Bit(terminal));
        SettingsStore::WriteString("Porty", QStringLiteral("COM%1").arg(com), name->Path());
    }
    ~PtyModem()
    {
        name.reset();
        if (master >= 0)
            ::close(master);
        if (slave >= 0)
            ::close(slave);
    }
    bool IsReady() const { return master >= 0 && name && !name->Path().isEmpty(); }

    // Reads what has come so far.
    void Drain()
    {
        char buffer[512];
        for (;;) {
            const ssize_t n = ::read(master, buffer, sizeof buffer);
            if (n <= 0)
                return;
            heard.append(buffer, int(n));
        }
    }
    // Waits until the program has sent this (from the start of the line so far); true then.
    bool Heard(const QByteArray& bytes)
    {
        return ModemRig::WaitFor([&] {
            Drain();
            return heard.contains(bytes);
        });
    }
    // The same from another thread (no event processing): reads until the bytes came.
    bool HeardRaw(const QByteArray& bytes, int guardMs = 20000)
    {
        QByteArray got;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(guardMs);
        while (!got.contains(bytes) && std::chrono::steady_clock::now() < deadline) {
            pollfd p { master, POLLIN, 0 };
            if (::poll(&p, 1, 20) > 0) {
                char buffer[256];
                const ssize_t n = ::read(master, buffer, sizeof buffer);
                if (n > 0)
                    got.append(buffer, int(n));
            }
        }
        return got.contains(bytes);
    }
    // Takes what was heard so far (after waiting for at least n bytes).
    QByteArray Take(int n = 0)
    {
        ModemRig::WaitFor([&] {
            Drain();
            return heard.size() >= n;
        });
        QByteArray taken;
        taken.swap(heard);
        return taken;
    }
    // Sends the bytes and waits until the control holds them.
    bool Say(SerialControl& control, const QByteArray& bytes)
    {
        const int before = control.GetInBufferCount();
        if (::write(master, bytes.constData(), size_t(bytes.size())) != bytes.size())
            return false;
        return ModemRig::WaitFor([&] { return control.GetInBufferCount() >= before + bytes.size(); });
    }
};

// A Modbus RTU frame with its CRC-16 (the standard checksum).
inline QByteArray RtuFrame(std::initializer_list<int> bytes)
{
    QByteArray frame;
    for (int b : bytes)
        frame.append(char(uint8_t(b)));
    uint16_t crc = 0xFFFF;
    for (char c : frame) {
        crc ^= uint8_t(c);
        for (int i = 0; i < 8; ++i)
            crc = (crc & 1) ? uint16_t((crc >> 1) ^ 0xA001) : uint16_t(crc >> 1);
    }
    frame.append(char(crc & 0xFF));
    frame.append(char(crc >> 8));
    return frame;
}
