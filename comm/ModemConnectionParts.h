#pragma once
#include "comm/TpNet.h"
#include "core/KanalRec.h"
#include <QString>
#include <cstdint>

// What the source files of ModemConnection (ModemConnection*.cpp) share among themselves; no
// other code includes it.
namespace ModemConnectionParts {

inline const char* const kBaudTexts[KanalRec::kBaudCodes] = { "1200", "2400", "4800", "9600", "19200" };

inline constexpr int kConnectTicks = 900;     // waiting for the modem's answer to a dial or "ATA"
inline constexpr int kCarrierTicks = 20;      // a lost carrier is tolerated this long

struct ModemParams {
    int32_t tone = 1;
    int32_t port = -1;
    QString init;
    int32_t answer = 0;
    int32_t extra = 0;
};

inline ModemParams ParamsOf(const TpNet& section)
{
    ModemParams p;
    section.GetModemParams(p.tone, p.port, p.init, p.answer, p.extra);
    return p;
}

inline bool IsModemChannel(const KanalRec& channel)
{
    return channel.IsUsed() && !channel.IsNetwork() && channel.modem != 0;
}

}   // namespace ModemConnectionParts
