#pragma once

// The Caps Lock and Num Lock states for the status bar, read from the keyboard LEDs the kernel
// shows under /sys/class/leds; both off where there are none (a remote or virtual display).
class KeyboardLocks {
public:
    struct State {
        bool caps = false;
        bool num = false;
    };
    static State Read();
    // Tests read LEDs from a folder of their own; an empty path restores /sys/class/leds.
    // Process-wide as /sys/class/leds is: the status bar reads the locks with nothing to pass.
    static void SetLedFolderForTests(const char* folder);
};
