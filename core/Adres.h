#pragma once
#include <cstdint>

// One signed 32-bit address reaches every value of a project; negative means "none".
using Adres = int32_t;

// The value that means "no value" or "invalid value" everywhere.
constexpr int32_t BRAK_WARTOSCI = -100000;

constexpr Adres ADR_KANAL = 20000;   // channel i
constexpr Adres ADR_BLOK = 21000;    // block i
constexpr Adres ADR_SYS = 22000;     // system variable n
constexpr Adres ADR_TEKST = 23000;   // text point i
constexpr Adres ADR_GRUPA = 24000;   // point group g
constexpr Adres ADR_BAZA = 30000;    // database item id

// Fixed table sizes of the points database.
constexpr int MAX_PKT = 2048;
constexpr int MAX_KANAL = 32;
constexpr int MAX_BLOK = 128;
constexpr int MAX_GRUPA = 128;
constexpr int MAX_JEDN = 32;          // unit slots; at most MAX_JEDN - 1 names
constexpr int MAX_TEKST = 300;        // text points
constexpr int LICZBA_ZMIENNYCH_SYS = 19;

// Block field of an internal point in group g is GRUPA_PKT_BAZA - g.
constexpr int GRUPA_PKT_BAZA = -600;
