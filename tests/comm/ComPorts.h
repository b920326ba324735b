#pragma once

// The COM number each test file maps to a terminal of its own: distinct, so that tests of
// different files can run at the same time.
inline constexpr int kComSerialMasterPty = 3;
inline constexpr int kComSerialMasterPeer = 4;
inline constexpr int kComPollPeer = 5;
inline constexpr int kComPollLocal = 6;   // and 7 for a second device
inline constexpr int kComCloseCom = 42;
inline constexpr int kComModemPty = 12;    // the modem of the modem state tests
inline constexpr int kComModemFake = 13;   // the fake Hayes modem
inline constexpr int kComLiveScreen = 11;   // tests/app
inline constexpr int kComOperatorLive = 14;   // tests/app, the operator's writes
inline constexpr int kComArchiveLive = 15;   // tests/app, the archive of a polled point
inline constexpr int kComAlarmLive = 16;   // tests/app, the alarms
inline constexpr int kComTrendLive = 17;   // tests/app, a live trend
