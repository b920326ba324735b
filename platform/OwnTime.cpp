#include "platform/OwnTime.h"
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace OwnTime {

namespace {

// The nanoseconds the calling thread has waited on a run queue (the second figure of its
// schedstat); 0 when the system does not tell.
long long Waited()
{
    const int fd = ::open("/proc/thread-self/schedstat", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    char text[96];
    const ssize_t n = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (n <= 0)
        return 0;
    text[n] = '\0';
    char* rest = nullptr;
    std::strtoull(text, &rest, 10);   // the time it ran
    if (rest == text)
        return 0;
    const char* waited = rest;
    const unsigned long long value = std::strtoull(waited, &rest, 10);
    return rest == waited ? 0 : static_cast<long long>(value);
}

}   // namespace

std::chrono::nanoseconds Now()
{
    const auto waited = std::chrono::nanoseconds(Waited());
    return std::chrono::steady_clock::now().time_since_epoch() - waited;
}

}   // namespace OwnTime
