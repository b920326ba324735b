// The single address space of the document: values, texts, names, limits and system variables.
#include "app/CVitrel2Doc.h"
#include "core/FormatPkt.h"
#include "platform/Prompt.h"
#include <limits>

namespace {

const char16_t* const kSysVarNames[LICZBA_ZMIENNYCH_SYS] = {
    u"czas",
    u"sekundy",
    u"minuty",
    u"godziny",
    u"dzień",
    u"miesiąc",
    u"rok",
    u"dzień tygodnia",
    u"numer planszy",
    u"restart",
    u"operator",
    u"połączenie modemowe",
    u"numer aktywnego połączenia",
    u"ramka wysłana przez modem",
    u"ramka odebrana przez modem",
    u"pobieranie archiwum",
    u"Błąd połączenia",
    u"Błąd ustawiania danych",
    u"Ile ramek TCP/IP",
};

constexpr int kSysOperator = 10;
constexpr Adres kOperatorAddr = ADR_SYS + kSysOperator;

const QString kRangeMessage = QStringLiteral("Wartość poza dopuszczalnym zakresem");

bool IsPointAddr(Adres a) { return a >= 0 && a < MAX_PKT; }
bool IsChannelAddr(Adres a) { return a >= ADR_KANAL && a < ADR_KANAL + MAX_KANAL; }
bool IsBlockAddr(Adres a) { return a >= ADR_BLOK && a < ADR_BLOK + MAX_BLOK; }
bool IsSysAddr(Adres a) { return a >= ADR_SYS && a < ADR_SYS + LICZBA_ZMIENNYCH_SYS; }
bool IsTextPointAddr(Adres a) { return a >= ADR_TEKST && a < ADR_TEKST + MAX_TEKST; }
bool IsGroupAddr(Adres a) { return a >= ADR_GRUPA && a < ADR_GRUPA + MAX_GRUPA; }
bool FitsInt16(int32_t v) { return v >= std::numeric_limits<int16_t>::min() && v <= std::numeric_limits<int16_t>::max(); }

}   // namespace

int32_t CVitrel2Doc::GetValue(Adres address)
{
    if (address < 0 || !points_)
        return BRAK_WARTOSCI;
    if (IsPointAddr(address)) {
        // A block index past the table (kept from the file) names no block: no value.
        return points_[address].HasUsableBlock() ? values_[address] : BRAK_WARTOSCI;
    }
    if (IsChannelAddr(address))
        return channels_[address - ADR_KANAL].status.load();
    if (IsBlockAddr(address)) {
        // A block whose settings cannot be polled is never polled: it shows failed.
        const BlokRec& block = blocks_[address - ADR_BLOK];
        if (!block.HasUsableSettings())
            return BlokRec::kFailedErrorCount;
        return block.errorCount.load();
    }
    if (IsSysAddr(address))
        return GetSysVar(address - ADR_SYS);
    if (IsDatabaseAddr(address))
        return address;
    return BRAK_WARTOSCI;
}

int CVitrel2Doc::SetValue(Adres address, int32_t value)
{
    if (address < 0 || !points_)
        return 0;
    if (IsPointAddr(address)) {
        if (!points_[address].HasUsableBlock())
            return 0;
        values_[address] = value;
        if (points_[address].block >= 0)
            QueueWrite(address);
        return 1;
    }
    if (IsChannelAddr(address)) {
        channels_[address - ADR_KANAL].status = value;
        return 1;
    }
    if (IsBlockAddr(address)) {
        // The error count is one byte: a value past it is refused, not wrapped. Scripts may write
        // it every tick, so the message waits for a good write before it is shown again.
        if (value < std::numeric_limits<int8_t>::min() || value > std::numeric_limits<int8_t>::max()) {
            if (!blockRangeShown_) {
                blockRangeShown_ = true;
                Prompt::Show(kRangeMessage, Prompt::Ok | Prompt::IconWarning);
            }
            return 0;
        }
        blockRangeShown_ = false;
        blocks_[address - ADR_BLOK].errorCount = static_cast<int8_t>(value);
        return 1;
    }
    return 0;
}

int CVitrel2Doc::GetValueText(Adres address, QString& text)
{
    if (address < 0)
        return 0;
    if (address == kOperatorAddr)
        text = OperatorName();
    else if (IsTextPointAddr(address))
        text = textPoints_.GetValue(address);
    else if (IsDatabaseAddr(address))
        text = DatabaseItemName(address - ADR_BAZA);
    else
        FormatValue(text, GetValue(address), GetFormat(address));
    return 1;
}

int CVitrel2Doc::SetValueText(Adres address, const QString& text)
{
    if (IsTextPointAddr(address)) {
        textPoints_.SetValue(address, text);
        return 1;
    }
    if (address == kOperatorAddr)
        return 1;
    if (address >= ADR_SYS || address < 0 || !points_)
        return 0;
    // Only existing points, channels and blocks take a value.
    if (!IsPointAddr(address) && !IsChannelAddr(address) && !IsBlockAddr(address))
        return 0;
    int32_t value = 0;
    if (!TextToValue(GetFormat(address), text.left(MAX_TEKSTU_WARTOSCI), value)) {
        Prompt::Show(kRangeMessage, Prompt::Ok | Prompt::IconWarning);
        return 0;
    }
    if (IsPointAddr(address) && !CheckRange(address, value))
        return 0;
    return SetValue(address, value);
}

QString CVitrel2Doc::GetAddrName(Adres address) const
{
    if (address < 0)
        return QString();
    if (IsSysAddr(address))
        return GetSysVarName(address - ADR_SYS);
    if (IsTextPointAddr(address))
        return textPoints_.GetName(address - ADR_TEKST);
    if (IsDatabaseAddr(address))
        return DatabaseItemName(address - ADR_BAZA);
    if (!points_)
        return QString();
    if (IsPointAddr(address))
        return points_[address].name;
    if (IsChannelAddr(address))
        return channels_[address - ADR_KANAL].name;
    if (IsBlockAddr(address))
        return blocks_[address - ADR_BLOK].name;
    if (IsGroupAddr(address))
        return groups_[address - ADR_GRUPA].GetName();
    return QString();
}

int CVitrel2Doc::IsValidAddr(Adres address) const
{
    if (address < 0)
        return 0;
    if (IsSysAddr(address) || IsDatabaseAddr(address))
        return 1;
    if (address < MAX_PKT)
        return address < pointCnt_ ? 1 : 0;
    if (IsChannelAddr(address))
        return address - ADR_KANAL < channelCnt_ ? 1 : 0;
    if (IsBlockAddr(address))
        return address - ADR_BLOK < blockCnt_ ? 1 : 0;
    return 0;
}

int CVitrel2Doc::IsTextAddr(Adres address)
{
    return (address >= ADR_TEKST && address < ADR_GRUPA) || address == kOperatorAddr ? 1 : 0;
}

int CVitrel2Doc::IsDatabaseAddr(Adres address)
{
    return address >= ADR_BAZA ? 1 : 0;
}

int CVitrel2Doc::GetFormat(Adres address) const
{
    return points_ && IsPointAddr(address) ? points_[address].format : 0;
}

int32_t CVitrel2Doc::GetMax(Adres address) const
{
    return points_ && IsPointAddr(address) ? points_[address].max : BRAK_WARTOSCI;
}

int32_t CVitrel2Doc::GetMin(Adres address) const
{
    return points_ && IsPointAddr(address) ? points_[address].min : BRAK_WARTOSCI;
}

int CVitrel2Doc::SetMax(Adres address, int32_t value)
{
    if (!points_ || !IsPointAddr(address) || !FitsInt16(value))
        return 0;
    points_[address].max = static_cast<int16_t>(value);
    return 1;
}

int CVitrel2Doc::SetMin(Adres address, int32_t value)
{
    if (!points_ || !IsPointAddr(address) || !FitsInt16(value))
        return 0;
    points_[address].min = static_cast<int16_t>(value);
    return 1;
}

int CVitrel2Doc::CheckRange(Adres address, int32_t value)
{
    if (!points_ || !IsPointAddr(address))
        return 1;
    const PktRec& p = points_[address];
    if (p.max == p.min || (value >= p.min && value <= p.max))
        return 1;
    Prompt::Show(kRangeMessage, Prompt::Ok | Prompt::IconWarning);
    return 0;
}

QString CVitrel2Doc::GetSysVarName(int n)
{
    if (n < 0 || n >= LICZBA_ZMIENNYCH_SYS)
        return QString();
    return QString::fromUtf16(kSysVarNames[n]);
}

int32_t CVitrel2Doc::GetSysVar(int n)
{
    int a = 0, b = 0, c = 0;
    switch (n) {
    case 0:
        return static_cast<int32_t>(clock_.GetTime());
    case 1: clock_.GetHMS(a, b, c); return c;
    case 2: clock_.GetHMS(a, b, c); return b;
    case 3: clock_.GetHMS(a, b, c); return a;
    case 4: clock_.GetYMD(a, b, c); return c;
    case 5: clock_.GetYMD(a, b, c); return b;
    case 6: clock_.GetYMD(a, b, c); return a;
    case 7: return clock_.GetWeekday();
    case 8: return CurrentScreenNumber();
    case 9: return restartFlag_.exchange(0);
    case 17: return failedWrites_.exchange(0);
    case 11: case 12: case 13: case 14: case 15: case 16: case 18:
        return NetworkSysVar(n);
    default:
        return BRAK_WARTOSCI;
    }
}

// ---- What other sections answer ----

QString CVitrel2Doc::OperatorName() const
{
    return logIn_.GetCurrentUser();
}

int32_t CVitrel2Doc::CurrentScreenNumber() const
{
    return screens_.GetFileNumber();
}

// Stand-ins until the network section's modem service lands.

int32_t CVitrel2Doc::NetworkSysVar(int n) const
{
    switch (n) {
    case 11: return net_.IsModemConnected();
    case 12: return standIns_.activeLinkId;
    case 13: return standIns_.modemState == 5 ? 1 : 0;
    case 14: return standIns_.modemState == 7 || standIns_.modemState == 8 ? 1 : 0;
    case 15: return standIns_.archiveDownload;
    case 16: return standIns_.linkError;
    case 18: return standIns_.linkFrames;
    default: return BRAK_WARTOSCI;
    }
}

QString CVitrel2Doc::DatabaseItemName(int id) const
{
    return databases_.GetItemName(id);
}
