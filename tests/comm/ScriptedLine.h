#pragma once
#include "platform/SerialPort.h"

#include <QByteArray>
#include <deque>
#include <vector>

// A serial line without time: each request written takes the next answer of the script. An
// answer's bytes are there for the read at once; its late bytes come only after the read has run
// out of them (as a reply that missed its time-out would), and are there for whatever reads next.
class ScriptedLine final : public SerialLine {
public:
    struct Answer {
        QByteArray reply;
        QByteArray late;
    };

    std::deque<Answer> script;
    QByteArray input;                  // what the line holds now
    std::vector<QByteArray> written;   // every request, in order
    int quietWaits = 0;                // DiscardUntilQuiet calls
    int discarded = 0;                 // bytes they threw away
    bool open = true;
    unsigned modemStatus = 0;
    bool modemStatusWorks = true;
    unsigned lineErrors = 0;

    void Add(const QByteArray& reply, const QByteArray& late = {}) { script.push_back({ reply, late }); }

    bool IsOpen() const override { return open; }
    bool Purge() override
    {
        input.clear();
        return true;
    }
    int Write(const uint8_t* buffer, int size) override
    {
        written.emplace_back(reinterpret_cast<const char*>(buffer), size);
        Arrive();
        return size;
    }
    int Read(uint8_t* buffer, int size, const FrameLength& length = nullptr) override
    {
        int want = length ? std::min(size, length(buffer, 0)) : size;
        int got = 0;
        while (got < want && !input.isEmpty()) {
            buffer[got] = uint8_t(input[0]);
            input.remove(0, 1);
            ++got;
            if (length) {
                const int w = length(buffer, got);
                if (w <= got)
                    return got;
                want = std::min(size, w);
            }
        }
        if (got < want) {
            // The read ran out of bytes (a time-out); what comes late is there from now on.
            input += late_;
            late_.clear();
        }
        return got;
    }
    int DiscardUntilQuiet(int, std::chrono::steady_clock::time_point, int) override
    {
        ++quietWaits;
        discarded += int(input.size() + late_.size());
        input.clear();
        late_.clear();
        return 1;
    }
    bool Pause(int) override { return true; }
    bool SetDtr(bool on) override
    {
        // The gauge sends its reading when DTR comes back on.
        if (on)
            Arrive();
        return true;
    }
    bool GetModemStatus(unsigned& status) override
    {
        status = modemStatus;
        return modemStatusWorks;
    }
    unsigned TakeLineErrors() override
    {
        unsigned n = lineErrors;
        lineErrors = 0;
        return n;
    }

private:
    QByteArray late_;

    void Arrive()
    {
        if (script.empty())
            return;
        input += script.front().reply;
        late_ += script.front().late;
        script.pop_front();
    }
};
