#pragma once
#include <chrono>

// The Caps Lock and Num Lock states for the status bar, read from the keyboard LEDs the kernel
// shows under /sys/class/leds; both off where there are none (a remote or virtual display).
// The LEDs' folder is listed again only every kRelist: a keyboard plugged in shows by then.
class KeyboardLocks {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr Clock::duration kRelist = std::chrono::seconds(10);

    struct State {
        bool caps = false;
        bool num = false;
    };
    static State Read();
    // Tests read LEDs from a folder of their own; an empty path restores /sys/class/leds.
    // Process-wide as /sys/class/leds is: the status bar reads the locks with nothing to pass.
    static void SetLedFolderForTests(const char* folder);
    // Tests move the time the listing goes by; null restores the steady clock.
    static void SetClockForTests(Clock::time_point (*now)());
};
