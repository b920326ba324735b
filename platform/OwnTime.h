#pragma once
#include <chrono>

// A clock of the calling thread's own time: the monotonic clock less the time the thread waited,
// ready to run, for a processor that other threads and programs had (a busy machine's share). What
// it waits for of its own (the disk) counts. Where the system does not tell that wait, the plain
// monotonic clock. A read costs a small file read: for turns and limits, not for every step.
namespace OwnTime {

std::chrono::nanoseconds Now();

}   // namespace OwnTime
