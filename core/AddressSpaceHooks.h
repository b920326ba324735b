#pragma once
#include "core/Adres.h"
#include "platform/Prompt.h"
#include <QString>
#include <cstdint>

// What the address space asks of the program above the core: the text points, the logged-in
// operator, the current screen, the network section's variables, the names of database items and
// the route of a device write. The document answers for them.
class AddressSpaceHooks {
public:
    // Text point ADR_TEKST + i: its current text (empty for a slot not in use) and a new one
    // (ignored for a slot not in use).
    virtual QString TextPointValue(Adres address) const = 0;
    virtual void SetTextPointValue(Adres address, const QString& text) = 0;
    // The name of text point slot i; empty for a slot not in use.
    virtual QString TextPointName(int slot) const = 0;
    // The logged-in user's name (system variable 10 as a text).
    virtual QString OperatorName() const = 0;
    // The number of the current screen (system variable 8).
    virtual int32_t CurrentScreenNumber() const = 0;
    // System variables 11 to 16 and 18, kept by the network section.
    virtual int32_t NetworkSysVar(int n) const = 0;
    // The database, table or field with that id (address - ADR_BAZA).
    virtual QString DatabaseItemName(int id) const = 0;
    // A device point's new value on its way to the device (only run time sends it).
    virtual void SendToDevice(Adres address) = 0;
    // A value refused as out of range: a message box at once, unless the program defers it (a
    // value set inside the run-time tick).
    virtual void Warn(const QString& text) { Prompt::Show(text, Prompt::Ok | Prompt::IconWarning); }

protected:
    ~AddressSpaceHooks() = default;
};
