#pragma once

// The local time zone, read once. While TZ is unset, glibc looks at /etc/localtime again (a stat)
// at every local-time conversion, and the run time converts times many times a tick; TZ naming
// that same file gives the same zone, read once. A zone changed on the system while the program
// runs is seen at its next start. A TZ already set is left as it is.
class LocalZone {
public:
    static void Pin();
};
