#pragma once
#include <cstdint>

// Value rules shared by every path that talks Modbus (serial master, modem, Modbus TCP), so that a
// coil or a register means the same thing whichever way it is written.
namespace ModbusWords {

// Registers a block of holding or input registers may ask for in one read (the Modbus limit; the
// largest reply then still fits the master's reply buffer).
constexpr int kMaxRegisterCount = 125;

// Whether the block's register count can be read in one request; block types 3 and 4 are
// registers, the others count bits (up to 255, one byte) or are not polled.
constexpr bool RegisterCountAllowed(int blockType, int count)
{
    return !((blockType == 3 || blockType == 4) && count > kMaxRegisterCount);
}

// The coil is switched ON exactly when the value is non-zero.
constexpr uint16_t CoilWord(int32_t value) { return value != 0 ? 0xFF00 : 0x0000; }

// A register value as sent: a negative value in sign-and-magnitude form (bit 15 set, magnitude in
// bits 0..14), a value of 0..65535 as it stands. Callers check the range first.
constexpr uint16_t RegisterWord(int32_t value)
{
    return value < 0 ? uint16_t(0x8000 | ((-value) & 0x7FFF)) : uint16_t(value & 0xFFFF);
}

// A register as read: sign and magnitude unless the block keeps raw unsigned values.
constexpr int32_t DecodeRegister(uint16_t raw, bool unsignedValues)
{
    if (unsignedValues)
        return raw;
    return (raw & 0x8000) ? -int32_t(raw & 0x7FFF) : int32_t(raw);
}

}
