#pragma once
#include "app/CVitrel2Doc.h"
#include "platform/Prompt.h"
#include "common/RunTimeWindowAnswers.h"

#include <QCoreApplication>
#include <chrono>
#include <functional>
#include <thread>

// A document with a small points database for the serial polling tests. Run time starts and stops
// through the document's own start and stop; only the closing window is left out (the stop joins the
// threads after it all the same).
struct PollRig {
    RunTimeWindowAnswers windows { RunTimeWindowAnswers::None, nullptr };
    CVitrel2Doc doc;

    PollRig()
    {
        doc.AllocBaza();
    }
    ~PollRig()
    {
        Stop();
    }

    int Channel(int com, int protocol, int address = 1)
    {
        KanalRec c;
        c.name = QStringLiteral("kanal");
        c.comPort = uint8_t(com);
        c.deviceAddress = uint8_t(address);
        c.baudCode = 4;
        c.frameCode = 3;
        c.protocol = uint8_t(protocol);
        return doc.AddChannel(c, 0, -1);
    }
    int Block(int channel, int type, int start, int count, int period = 0, bool unsignedValues = false)
    {
        BlokRec b;
        b.name = QStringLiteral("blok");
        b.channel = uint8_t(channel);
        b.type = uint8_t(type);
        b.start = uint16_t(start);
        b.count = uint8_t(count);
        int i = doc.AddBlock(b, 0, -1);
        doc.GetBlock(i)->pollPeriod = period;
        doc.GetBlock(i)->unsignedValues = unsignedValues ? 1 : 0;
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

    // Run-time start: the polling threads running after it (-1 when it failed).
    int Start() { return doc.StartRunTime() ? doc.CountPollThreads() : -1; }
    void Stop() { doc.StopRunTime(); }

    int32_t BufferValue(int block, int offset)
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

    // What the frame does after a tick: each message the tick left, in a box.
    void ShowTickMessages()
    {
        for (const TickMessage& message : doc.TakeTickMessages())
            Prompt::Show(message.text, message.style);
    }

    // Runs the per-tick copy until the condition holds.
    bool TickUntil(const std::function<bool()>& condition, int timeoutMs)
    {
        return WaitFor([&] {
            doc.UpdateValues();
            return condition();
        }, timeoutMs);
    }

    // Sums system variable 17 (read-and-clear) until it reaches the count.
    int FailedWrites(int atLeast, int timeoutMs)
    {
        int total = 0;
        WaitFor([&] {
            total += doc.GetSysVar(17);
            return total >= atLeast;
        }, timeoutMs);
        return total;
    }

    static bool WaitFor(const std::function<bool()>& condition, int timeoutMs)
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            if (condition())
                return true;
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
};
