/*
 * Plays the device end of a serial line: the constructor makes a pseudo-terminal and starts a
 * thread, which cuts the bytes it receives into requests, records each one and writes back the
 * next scripted reply. Tests add steps and read the record from their own thread, so script and
 * record are shared under one mutex, which is let go before the device sleeps or writes. A step
 * must be added before its request arrives, because a request that finds the script used up is
 * recorded but not answered.
 */
#include "PtyResponder.h"
#include "comm/SerialMaster.h"
#include "platform/SettingsStore.h"

#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

PtyResponder::PtyResponder()
{
    char name[128] = {};
    termios raw {};
    cfmakeraw(&raw);
    if (openpty(&master_, &slave_, name, &raw, nullptr) != 0) {
        master_ = slave_ = -1;
        return;
    }
    // Non-blocking, so a read or write on the master end cannot hold the thread and keep the
    // destructor's join waiting.
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    name_ = std::make_unique<PtyName>(QString::fromLocal8Bit(name));
    device_ = name_->Path();
    thread_ = std::thread([this] { Run(); });
}

PtyResponder::~PtyResponder()
{
    name_.reset();   // before the terminal's own name is free for another
    stop_ = true;
    if (thread_.joinable())
        thread_.join();
    if (master_ >= 0)
        ::close(master_);
    if (slave_ >= 0)
        ::close(slave_);
}

void PtyResponder::MapCom(int com) const
{
    SettingsStore::WriteString(QStringLiteral("Porty"), QStringLiteral("COM%1").arg(com), device_);
}

void PtyResponder::Add(const Step& step)
{
    std::lock_guard<std::mutex> lock(mutex_);
    steps_.push_back(step);
}

void PtyResponder::Push(const QByteArray& bytes)
{
    if (master_ >= 0)
        (void)!::write(master_, bytes.constData(), size_t(bytes.size()));
}

std::vector<QByteArray> PtyResponder::Requests() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
}

bool PtyResponder::WaitRequests(size_t n, int timeoutMs) const
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (requests_.size() >= n)
                return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

void PtyResponder::Run()
{
    QByteArray pending;
    while (!stop_) {
        pollfd p { master_, POLLIN, 0 };
        if (::poll(&p, 1, 10) <= 0 || !(p.revents & POLLIN))
            continue;
        char buf[512];
        ssize_t n = ::read(master_, buf, sizeof buf);
        if (n <= 0)
            continue;
        pending.append(buf, int(n));
        for (;;) {
            Step step;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                // The current step says how long its request is; once the script is used up, eight
                // bytes make a request. With five bytes pending and eight wanted, the loop ends
                // and the bytes stay in pending for the next read.
                int want = next_ < steps_.size() ? steps_[next_].requestLength : 8;
                if (pending.size() < want)
                    break;
                requests_.push_back(pending.left(want));
                pending.remove(0, want);
                if (next_ >= steps_.size())
                    continue;   // unscripted request: no answer
                step = steps_[next_++];
            }
            if (step.delayMs > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(step.delayMs));
            // A split at 4 of a nine-byte reply sends four bytes, sleeps pauseMs and sends the
            // other five. With -1, or a split at or past the end, the reply goes out in one piece.
            if (step.splitAt >= 0 && step.splitAt < step.reply.size()) {
                (void)!::write(master_, step.reply.constData(), size_t(step.splitAt));
                std::this_thread::sleep_for(std::chrono::milliseconds(step.pauseMs));
                (void)!::write(master_, step.reply.constData() + step.splitAt,
                               size_t(step.reply.size() - step.splitAt));
            } else if (!step.reply.isEmpty()) {
                (void)!::write(master_, step.reply.constData(), size_t(step.reply.size()));
            }
        }
    }
}

QByteArray Hex(const char* text) { return QByteArray::fromHex(QByteArray(text).replace(' ', "")); }

QByteArray WithCrc(const QByteArray& frame, int mode)
{
    int crc = SerialMaster::Crc16(reinterpret_cast<const uint8_t*>(frame.constData()), int(frame.size()), mode);
    QByteArray out = frame;
    // Low byte first: 0x0A84 goes out as 84 0A.
    out.append(char(crc & 0xFF));
    out.append(char((crc >> 8) & 0xFF));
    return out;
}
