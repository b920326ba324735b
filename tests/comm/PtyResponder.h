#pragma once
#include "common/PtyName.h"
#include <QByteArray>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// A scripted device on a pseudo-terminal: the code under test opens Device(), a name of the
// test's own (PtyName), mapped to a COM number through the "Porty" setting; the responder reads
// each request of a known length and
// answers with the next step of its script: the reply bytes, after a delay, optionally split by a
// pause, or nothing at all.
class PtyResponder {
public:
    struct Step {
        int requestLength = 8;
        QByteArray reply;
        int delayMs = 0;
        int splitAt = -1;     // bytes sent before the pause
        int pauseMs = 0;
    };

    PtyResponder();
    ~PtyResponder();

    bool IsReady() const { return master_ >= 0 && !device_.isEmpty(); }
    QString Device() const { return device_; }
    // Maps COM com to this terminal.
    void MapCom(int com) const;

    void Add(const Step& step);
    void Add(int requestLength, const QByteArray& reply, int delayMs = 0)
    {
        Add(Step { requestLength, reply, delayMs, -1, 0 });
    }
    // Bytes sent by the device without being asked (for replies triggered by a modem line).
    void Push(const QByteArray& bytes);

    // Every request received so far.
    std::vector<QByteArray> Requests() const;
    // Waits until n requests were received.
    bool WaitRequests(size_t n, int timeoutMs) const;

private:
    int master_ = -1;
    int slave_ = -1;
    std::unique_ptr<PtyName> name_;
    QString device_;
    std::thread thread_;
    std::atomic<bool> stop_ { false };
    mutable std::mutex mutex_;
    std::vector<Step> steps_;
    size_t next_ = 0;
    std::vector<QByteArray> requests_;

    void Run();
};

QByteArray Hex(const char* text);   // "01 03 00 00" -> bytes
QByteArray WithCrc(const QByteArray& frame, int mode = 0);
