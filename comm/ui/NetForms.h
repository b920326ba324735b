#pragma once
#include "core/ui/FieldRange.h"
#include <QString>

class TpNet;

// What "Konfiguracja sieciowa" (XSiec) shows and writes, without its widgets.
struct NetSettingsForm {
    // Seconds before run time restarts after a lost link.
    static constexpr FieldRange kLossDelayRange { 1, 60000 };

    bool tcpIp = false;
    bool modem = false;
    bool controllerArchives = false;
    QString serverAddress;   // shown only while TCP/IP is on
    bool lossDetection = false;
    int lossDelay = 1500;

    static NetSettingsForm FromNet(const TpNet& net);

    // "Połączenia" and "Parametry Modemu" follow "modem"; the address follows "TCP/IP".
    bool ModemButtonsEnabled() const { return modem; }
    bool AddressEnabled() const { return tcpIp; }
    // TCP/IP off empties the address.
    void SetTcpIp(bool on);

    // OK: flags, the archives flag, the address, the delay and detection go into the section in
    // that order. True when any stored setting changed.
    bool WriteTo(TpNet& net) const;
};

// What "Parametry modemu" (XModemNet) shows and writes, without its widgets.
struct ModemParamsForm {
    static constexpr FieldRange kComRange { 1, 15 };
    // Cycle ticks of 100 ms added to every reply wait; up to a minute.
    static constexpr FieldRange kExtraReplyRange { 0, 600 };

    bool toneDialling = true;
    int com = -1;
    QString initString = QStringLiteral("ATV1Q0E0&D1");
    bool answerCalls = false;
    int extraReplyTime = 0;

    static ModemParamsForm FromNet(const TpNet& net);
    bool operator==(const ModemParamsForm&) const = default;

    // Stores the five values only when one of them changed; true then.
    bool WriteTo(TpNet& net) const;
};
