#pragma once
#include "core/Adres.h"
#include <atomic>
#include <cstdint>
#include <functional>

class PollingTables;
class SerialPolling;

// Where a device write goes, by the kind of its point's channel: a Modbus TCP channel to its
// device, another network channel through the computer link to its server, a modem channel to the
// modem connection's queue, any other channel to the write queue of its port's polling thread. A
// write that cannot go is counted as failed (system variable 17), never lost quietly.
class WriteRouter {
public:
    // The network section's ways out; one that is missing fails its writes.
    struct Routes {
        std::function<void(Adres point)> modbusTcp;
        // False when it could not be sent.
        std::function<bool(Adres point)> link;
        std::function<void(Adres point)> modem;
    };

    // failedWrites: system variable 17, raised from any thread.
    WriteRouter(PollingTables& tables, SerialPolling& serial, std::atomic<int32_t>& failedWrites, Routes routes = {});

    // Sends the current value of a device point to its device; only in run time (a block has a
    // value buffer only then: in the editor only the stored value changes).
    void Route(Adres address);

private:
    PollingTables& tables_;
    SerialPolling& serial_;
    std::atomic<int32_t>& failedWrites_;
    Routes routes_;

    void Failed() { failedWrites_.fetch_add(1); }
};
