// Built into the ThreadSanitizer build only. The timed mutexes of libstdc++ 12 lock through
// pthread_mutex_clocklock, which the sanitizer's runtime (GCC 12, clang 14) does not intercept: it
// never sees those locks taken and reports every access they guard as a race. Routed here to
// pthread_mutex_timedlock, which it does intercept, with the deadline moved to the realtime clock.
#include <pthread.h>
#include <time.h>

extern "C" int pthread_mutex_clocklock(pthread_mutex_t* mutex, clockid_t clock, const struct timespec* deadline)
{
    if (clock == CLOCK_REALTIME)
        return pthread_mutex_timedlock(mutex, deadline);
    timespec now {};
    timespec real {};
    clock_gettime(clock, &now);
    clock_gettime(CLOCK_REALTIME, &real);
    long long left = (long long)(deadline->tv_sec - now.tv_sec) * 1000000000LL + (deadline->tv_nsec - now.tv_nsec);
    if (left < 0)
        left = 0;
    long long ns = real.tv_nsec + left % 1000000000LL;
    real.tv_sec += time_t(left / 1000000000LL + ns / 1000000000LL);
    real.tv_nsec = long(ns % 1000000000LL);
    return pthread_mutex_timedlock(mutex, &real);
}
