#pragma once

// The COM number each test file maps to a terminal of its own: distinct, so that tests of
// different files can run at the same time. A COM number is mapped to a name of the test's own
// (PtyName, or the peer's folder), never to the machine's /dev/pts name nor a fixed device, which
// another run of the suite may hold.
inline constexpr int kComSerialMasterPty = 3;
inline constexpr int kComSerialMasterPeer = 4;
inline constexpr int kComPollPeer = 5;
inline constexpr int kComPollLocal = 6;   // and 7 for a second device
inline constexpr int kComCloseCom = 42;
inline constexpr int kComTerminalGone = 43;   // a terminal's COM number once the terminal is gone
inline constexpr int kComModemPty = 12;    // the modem of the modem state tests
inline constexpr int kComModemFake = 13;   // the fake Hayes modem
inline constexpr int kComLiveScreen = 11;   // tests/app
inline constexpr int kComOperatorLive = 14;   // tests/app, the operator's writes
inline constexpr int kComArchiveLive = 15;   // tests/app, the archive of a polled point
inline constexpr int kComAlarmLive = 16;   // tests/app, the alarms
inline constexpr int kComArchiveController = 17;   // the controller keeping an archive of its own
inline constexpr int kComArchiveModem = 18;        // the fake modem in front of that controller
inline constexpr int kComArchiveNowhere = 19;      // a channel whose port does not open
inline constexpr int kComScriptLive = 20;   // tests/app, the script functions
inline constexpr int kComScriptDial = 21;   // tests/app, a script dialling a device (no port opens)
inline constexpr int kComModemFrame = 22;   // tests/app, the modem commands of the main window
inline constexpr int kComTrendLive = 23;   // tests/app, a live trend
