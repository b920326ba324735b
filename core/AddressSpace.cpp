// The single address space: values, texts, names, limits and system variables.
#include "core/AddressSpace.h"
#include "core/AddressSpaceHooks.h"
#include "core/FormatPkt.h"
#include "core/MTime.h"
#include "core/PointsDatabase.h"
#include <limits>

namespace {

// Indexed by system variable number, in step with the cases of GetSysVar: entry 9 is the restart
// flag and entry 17 the failed writes. A new variable needs its name at the matching place.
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

// The operator has only a text. GetSysVar has no case for 10 and answers BRAK_WARTOSCI, so the
// text methods test for this address before they turn to values.
constexpr int kSysOperator = 10;
constexpr Adres kOperatorAddr = ADR_SYS + kSysOperator;

const QString kRangeMessage = QStringLiteral("Wartość poza dopuszczalnym zakresem");

// These tests cover the full capacity of each range, with the upper end excluded. Whether a point,
// channel or block is within the count in use is a separate question, answered by IsValidAddr.
bool IsPointAddr(Adres a) { return a >= 0 && a < MAX_PKT; }
bool IsChannelAddr(Adres a) { return a >= ADR_KANAL && a < ADR_KANAL + MAX_KANAL; }
bool IsBlockAddr(Adres a) { return a >= ADR_BLOK && a < ADR_BLOK + MAX_BLOK; }
bool IsSysAddr(Adres a) { return a >= ADR_SYS && a < ADR_SYS + LICZBA_ZMIENNYCH_SYS; }
bool IsTextPointAddr(Adres a) { return a >= ADR_TEKST && a < ADR_TEKST + MAX_TEKST; }
bool IsGroupAddr(Adres a) { return a >= ADR_GRUPA && a < ADR_GRUPA + MAX_GRUPA; }
bool FitsInt16(int32_t v) { return v >= std::numeric_limits<int16_t>::min() && v <= std::numeric_limits<int16_t>::max(); }

}   // namespace

// All four arguments are kept as references, so they must outlive this object.
AddressSpace::AddressSpace(PointsDatabase& database, MTime& clock, AddressSpaceHooks& hooks,
                           std::atomic<int32_t>& failedWrites)
    : db_(database), clock_(clock), hooks_(hooks), failedWrites_(failedWrites)
{
}

// Finds the range of the address and reads from there; text points and groups have no number and
// give BRAK_WARTOSCI. Reading is not always free of effects: system variables 9 and 17 are cleared
// by it, also when GetValueText does the reading.
int32_t AddressSpace::GetValue(Adres address)
{
    if (address < 0 || !db_.HasTables())
        return BRAK_WARTOSCI;
    if (IsPointAddr(address)) {
        // A block index past the table (kept from the file) names no block: no value.
        return db_.GetPoints()[address].HasUsableBlock() ? db_.GetValues()[address] : BRAK_WARTOSCI;
    }
    if (IsChannelAddr(address))
        return db_.GetChannels()[address - ADR_KANAL].status.load();
    if (IsBlockAddr(address)) {
        // A block whose settings cannot be polled is never polled: it shows failed.
        const BlokRec& block = db_.GetBlocks()[address - ADR_BLOK];
        if (!block.HasUsableSettings())
            return BlokRec::kFailedErrorCount;
        return block.errorCount.load();
    }
    if (IsSysAddr(address))
        return GetSysVar(address - ADR_SYS);
    // A database item has no number of its own, so its address stands for it.
    if (IsDatabaseAddr(address))
        return address;
    return BRAK_WARTOSCI;
}

// Does not look at a point's limits; only SetValueText checks those. System variables, text
// points, groups and database items are refused with 0.
int AddressSpace::SetValue(Adres address, int32_t value)
{
    if (address < 0 || !db_.HasTables())
        return 0;
    if (IsPointAddr(address)) {
        if (!db_.GetPoints()[address].HasUsableBlock())
            return 0;
        // Stored before the hook is called, which is given only the address and not the value. A
        // point with a negative block number is stored here and sent nowhere.
        db_.GetValues()[address] = value;
        if (db_.GetPoints()[address].block >= 0)
            hooks_.SendToDevice(address);
        return 1;
    }
    if (IsChannelAddr(address)) {
        db_.GetChannels()[address - ADR_KANAL].status = value;
        return 1;
    }
    if (IsBlockAddr(address)) {
        // The error count is one byte: a value past it is refused, not wrapped. Scripts may write
        // it every tick, so the message waits for a good write before it is shown again.
        if (value < std::numeric_limits<int8_t>::min() || value > std::numeric_limits<int8_t>::max()) {
            // One flag serves all blocks. Writing 200, 200, 5, 200 warns at the first and the
            // last: 5 fits in -128..127 and arms the message again.
            if (!blockRangeShown_) {
                blockRangeShown_ = true;
                hooks_.Warn(kRangeMessage);
            }
            return 0;
        }
        blockRangeShown_ = false;
        db_.GetBlocks()[address - ADR_BLOK].errorCount = static_cast<int8_t>(value);
        return 1;
    }
    return 0;
}

int AddressSpace::GetValueText(Adres address, QString& text)
{
    if (address < 0)
        return 0;
    // The operator, text points and database items are named by the hooks. Everything else is
    // formatted as a number, and an address without a value still returns 1, with BRAK_WARTOSCI
    // passed to FormatValue.
    if (address == kOperatorAddr)
        text = hooks_.OperatorName();
    else if (IsTextPointAddr(address))
        text = hooks_.TextPointValue(address);
    else if (IsDatabaseAddr(address))
        text = hooks_.DatabaseItemName(address - ADR_BAZA);
    else
        FormatValue(text, GetValue(address), GetFormat(address));
    return 1;
}

int AddressSpace::SetValueText(Adres address, const QString& text)
{
    // Text points are kept behind the hooks, so they are handled before the test for tables.
    if (IsTextPointAddr(address)) {
        hooks_.SetTextPointValue(address, text);
        return 1;
    }
    if (address == kOperatorAddr)
        return 1;
    if (address >= ADR_SYS || address < 0 || !db_.HasTables())
        return 0;
    // Only existing points, channels and blocks take a value.
    if (!IsPointAddr(address) && !IsChannelAddr(address) && !IsBlockAddr(address))
        return 0;
    int32_t value = 0;
    // Only the first MAX_TEKSTU_WARTOSCI characters are read. Channels and blocks have no format
    // of their own and are read with format 0.
    if (!TextToValue(GetFormat(address), text.left(MAX_TEKSTU_WARTOSCI), value)) {
        hooks_.Warn(kRangeMessage);
        return 0;
    }
    // CheckRange shows the message itself, so none is added here. For a block, SetValue does its
    // own range test.
    if (IsPointAddr(address) && !CheckRange(address, value))
        return 0;
    return SetValue(address, value);
}

QString AddressSpace::GetAddrName(Adres address) const
{
    if (address < 0)
        return QString();
    // System variables, text points and database items are answered first because their names do
    // not come from the tables and are available without them.
    if (IsSysAddr(address))
        return GetSysVarName(address - ADR_SYS);
    if (IsTextPointAddr(address))
        return hooks_.TextPointName(address - ADR_TEKST);
    if (IsDatabaseAddr(address))
        return hooks_.DatabaseItemName(address - ADR_BAZA);
    if (!db_.HasTables())
        return QString();
    if (IsPointAddr(address))
        return db_.GetPoints()[address].name;
    if (IsChannelAddr(address))
        return db_.GetChannels()[address - ADR_KANAL].name;
    if (IsBlockAddr(address))
        return db_.GetBlocks()[address - ADR_BLOK].name;
    if (IsGroupAddr(address))
        return db_.GetGroups()[address - ADR_GRUPA].GetName();
    return QString();
}

int AddressSpace::IsValidAddr(Adres address) const
{
    if (address < 0)
        return 0;
    if (IsSysAddr(address) || IsDatabaseAddr(address))
        return 1;
    // Points, channels and blocks are valid only up to the count in use: with 10 points, address 9
    // is valid and 10 is not. Text points and groups give 0.
    if (address < MAX_PKT)
        return address < db_.GetPointCnt() ? 1 : 0;
    if (IsChannelAddr(address))
        return address - ADR_KANAL < db_.GetChannelCnt() ? 1 : 0;
    if (IsBlockAddr(address))
        return address - ADR_BLOK < db_.GetBlockCnt() ? 1 : 0;
    return 0;
}

int AddressSpace::IsTextAddr(Adres address)
{
    return (address >= ADR_TEKST && address < ADR_GRUPA) || address == kOperatorAddr ? 1 : 0;
}

int AddressSpace::IsDatabaseAddr(Adres address)
{
    // There is no upper end: every address from ADR_BAZA up counts as a database item.
    return address >= ADR_BAZA ? 1 : 0;
}

int AddressSpace::GetFormat(Adres address) const
{
    return db_.HasTables() && IsPointAddr(address) ? db_.GetPoints()[address].format : 0;
}

int32_t AddressSpace::GetMax(Adres address) const
{
    return db_.HasTables() && IsPointAddr(address) ? db_.GetPoints()[address].max : BRAK_WARTOSCI;
}

int32_t AddressSpace::GetMin(Adres address) const
{
    return db_.HasTables() && IsPointAddr(address) ? db_.GetPoints()[address].min : BRAK_WARTOSCI;
}

int AddressSpace::SetMax(Adres address, int32_t value)
{
    // The width is tested before the cast, which would otherwise turn 40000 into -25536.
    if (!db_.HasTables() || !IsPointAddr(address) || !FitsInt16(value))
        return 0;
    db_.GetPoints()[address].max = static_cast<int16_t>(value);
    return 1;
}

int AddressSpace::SetMin(Adres address, int32_t value)
{
    if (!db_.HasTables() || !IsPointAddr(address) || !FitsInt16(value))
        return 0;
    db_.GetPoints()[address].min = static_cast<int16_t>(value);
    return 1;
}

int AddressSpace::CheckRange(Adres address, int32_t value)
{
    if (!db_.HasTables() || !IsPointAddr(address))
        return 1;
    const PktRec& p = db_.GetPoints()[address];
    // Equal limits mean no limits, so 0 and 0 accept any value. With 0 and 100 both ends are
    // allowed, and 101 brings the message.
    if (p.max == p.min || (value >= p.min && value <= p.max))
        return 1;
    hooks_.Warn(kRangeMessage);
    return 0;
}

QString AddressSpace::GetSysVarName(int n)
{
    if (n < 0 || n >= LICZBA_ZMIENNYCH_SYS)
        return QString();
    return QString::fromUtf16(kSysVarNames[n]);
}

int32_t AddressSpace::GetSysVar(int n)
{
    int a = 0, b = 0, c = 0;
    switch (n) {
    case 0:
        return static_cast<int32_t>(clock_.GetTime());
    // The clock fills hours, minutes, seconds, or year, month, day, in that order. At 14:05:30
    // variable 1 gives 30, variable 2 gives 5 and variable 3 gives 14.
    case 1: clock_.GetHMS(a, b, c); return c;
    case 2: clock_.GetHMS(a, b, c); return b;
    case 3: clock_.GetHMS(a, b, c); return a;
    case 4: clock_.GetYMD(a, b, c); return c;
    case 5: clock_.GetYMD(a, b, c); return b;
    case 6: clock_.GetYMD(a, b, c); return a;
    case 7: return clock_.GetWeekday();
    case 8: return hooks_.CurrentScreenNumber();
    case 9: return restartFlag_.exchange(0);
    // exchange reads and clears in one step, so a failure raised by another thread meanwhile is
    // kept for the next reading. After three failures the first reading gives 3 and the next 0.
    case 17: return failedWrites_.exchange(0);
    case 11: case 12: case 13: case 14: case 15: case 16: case 18:
        return hooks_.NetworkSysVar(n);
    default:
        return BRAK_WARTOSCI;
    }
}
