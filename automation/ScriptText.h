#pragma once
#include <QString>
#include <cstdint>

// Text work of the script functions of the "Teksty" category. Texts count as code page 1250
// bytes (every Polish letter one), as the program has always counted them: one byte is one
// UTF-16 unit of the text (Cp1250 maps unit by unit), so the texts are cut where they stand and
// keep every character.
namespace ScriptText {

// The longest text a script function makes (bytes); a longer result is refused, so that a loop
// joining a text to itself cannot take all memory.
constexpr qsizetype kMaxText = 1 << 20;

// The value in Polish words, each followed by a blank: "zero" for 0; the billions, millions and
// thousands each with its group word in the form the group's number takes (" tysiąc " only for
// exactly one, " tysiące " for 2 to 4 but not 12 to 14, " tysięcy " otherwise), then the rest; a
// negative value is "minus " and the words of its size.
QString SpellAmount(int32_t value);

// The position of the first needle at or after start, -1 when there is none or start lies outside
// 0 to the text's length; an empty needle is found at start.
int32_t Find(const QString& text, const QString& needle, int32_t start);

// The first or the last n bytes; below 0 none, beyond the length all.
QString Head(const QString& text, int32_t n);
QString Tail(const QString& text, int32_t n);

}   // namespace ScriptText
