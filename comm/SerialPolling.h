#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>

// Run-time tables of the serial polling threads that the document keeps: the registered port
// slots, one thread per slot, its stop flag and the port it serves.
struct SerialPolling {
    static constexpr int kSlots = 8;
    static constexpr int kTableWaitMs = 1000;   // waits for the write queue's lock over the tables

    int32_t portSlots[kSlots] {};                // COM numbers registered for this run; 0 = free
    std::thread threads[kSlots];
    std::atomic<int32_t> stopFlags[kSlots] {};   // 1: the thread is to end; it clears the flag as it ends
    std::atomic<int32_t> servedPorts[kSlots] {}; // COM number a running thread polls; 0 = none
    // Called by the block-to-point copy on a loss of communication (the restart of run time:
    // journal, stop, count-down window, start). Set by the run-time code.
    std::function<void(int channel)> lossRestart;
    bool copying = false;   // the block-to-point copy is running (guards re-entry)
};
