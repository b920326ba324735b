#pragma once
#include <QString>
#include <chrono>
#include <cstdint>
#include <memory>

// Hashes passwords into their stored form (PasswordHash::Make) on worker threads, so that neither
// a save nor the window waits for Argon2id. A job lives as long as someone holds its handle: one
// that nobody holds any more is dropped before it starts, and one already running finishes into
// its own state, never into a password that is gone.
class PasswordSealer {
public:
    class Job;
    using Handle = std::shared_ptr<Job>;

    // At most this many hashes run at once: each holds 64 MiB.
    static constexpr int kMaxWorkers = 4;

    // Queues the password; the workers take the jobs in order.
    static Handle Start(const QString& password);
    // True when Take will not wait: the stored form is ready, or the worker gave up for want of
    // memory (Take then hashes, or throws, itself).
    static bool IsDone(const Handle& job);
    // The stored form. A running job is waited for; one still queued is hashed here. Throws
    // std::bad_alloc when the hash cannot get its memory.
    static QString Take(const Handle& job);

    // Jobs finished in this process so far; WaitForMore returns once the count passes seen, or
    // after the timeout.
    static std::uint64_t Finished();
    static void WaitForMore(std::uint64_t seen, std::chrono::milliseconds timeout);
    // Waits until no job is queued or being hashed: a count of hashes (Derivations) taken after it
    // sees no job that an earlier caller began.
    static void WaitIdle();
    // The worker threads (between 1 and kMaxWorkers, by the processors).
    static int Workers();
};
