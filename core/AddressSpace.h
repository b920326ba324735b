#pragma once
#include "core/Adres.h"
#include <QString>
#include <atomic>
#include <cstdint>

class AddressSpaceHooks;
class MTime;
class PointsDatabase;

// The single address space of a project: every value that the screens, actions, scripts and
// sections read or write is reached through one address (points, channels, blocks, system
// variables, text points, groups, database items). Values are turned into texts and texts into
// values by the point's display format, and entered values are checked against its limits.
class AddressSpace {
public:
    // failedWrites: system variable 17, raised from any thread by whoever fails a device write.
    AddressSpace(PointsDatabase& database, MTime& clock, AddressSpaceHooks& hooks,
                 std::atomic<int32_t>& failedWrites);
    AddressSpace(const AddressSpace&) = delete;
    AddressSpace& operator=(const AddressSpace&) = delete;

    PointsDatabase& Database() { return db_; }

    int32_t GetValue(Adres address);
    // Stores the value; a device point also goes to its device. 0 when nothing was stored (an
    // address that names nothing writable, a value outside the field's width).
    int SetValue(Adres address, int32_t value);
    // 0 for a negative address, else 1 and the text of the address.
    int GetValueText(Adres address, QString& text);
    // 1 when stored; 0 for an address that takes no text or value, or a value out of range (the
    // range message is shown).
    int SetValueText(Adres address, const QString& text);
    QString GetAddrName(Adres address) const;
    int IsValidAddr(Adres address) const;
    static int IsTextAddr(Adres address);
    static int IsDatabaseAddr(Adres address);
    int GetFormat(Adres address) const;
    int32_t GetMax(Adres address) const;
    int32_t GetMin(Adres address) const;
    // 1 when set; 0 for an address that is not a point, or a limit outside -32768..32767.
    int SetMax(Adres address, int32_t value);
    int SetMin(Adres address, int32_t value);
    // 1 when the value lies within the point's limits (or it has none); else the range message, 0.
    int CheckRange(Adres address, int32_t value);

    static int GetSysVarCount() { return LICZBA_ZMIENNYCH_SYS; }
    // Null above the last variable.
    static QString GetSysVarName(int n);
    int32_t GetSysVar(int n);

    // The restart flag (system variable 9): set when the address space is made and at every
    // run-time start; reading the variable clears it.
    void SetRestartFlag() { restartFlag_.store(1); }
    // Failed device writes (system variable 17), raised from any thread; reading clears it.
    void RaiseFailedWrites() { failedWrites_.fetch_add(1); }

private:
    PointsDatabase& db_;
    MTime& clock_;
    AddressSpaceHooks& hooks_;
    std::atomic<int32_t>& failedWrites_;
    std::atomic<int32_t> restartFlag_{1};
    bool blockRangeShown_ = false;
};
