#pragma once
#include "core/Adres.h"
#include "core/TagFunArg.h"
#include <QString>
#include <cstdint>

class ProjectValues;

// What the argument dialog ("Argument Funkcji") does with a value reference, without widgets: the
// fields it shows, which controls a kind enables, what a change of kind resets and what OK writes.
class FunArgForm {
public:
    // Characters of a constant's text that OK reads.
    static constexpr int kMaxConstantChars = 10;
    // Decimals a constant keeps at most.
    static constexpr int kMaxDecimals = 3;

    struct Fields {
        int32_t kind = ARG_PUNKT;
        int32_t value = -1;
        int32_t decimals = 0;
        // The value edit: the description of the reference when the dialog opens.
        QString text;
    };

    // The fields of the reference, the edit showing its description.
    void Open(const TagFunArg& arg, ProjectValues* document);
    const Fields& Get() const { return fields_; }
    Fields& Edit() { return fields_; }

    // "Wybierz" serves the point and the screen kinds.
    static bool ChooseEnabled(int kind) { return kind == ARG_PUNKT || kind == ARG_PLANSZA; }
    // The value edit takes a constant or a literal.
    static bool EditEnabled(int kind) { return kind == ARG_STALA || kind == ARG_TEKST; }

    // Another kind: the text empty, no decimals; a constant starts at 0, every other kind without
    // a value (-1).
    void ChangeKind(int kind);
    // A point or a screen chosen with "Wybierz": a value below 0 leaves everything as it is;
    // otherwise the value and, shown in the edit, its name.
    void Chosen(int32_t value, const QString& name);

    // OK with the edit's text. A constant takes its decimals from the digits after the first '.'
    // (at most 3) and its value from the first 10 characters read in that many decimals; false,
    // with what to say in message, when that is no number or does not fit 32 bits (nothing
    // written). Every other kind has no decimals; all but the literal drop the text. The reference
    // then takes decimals, value, kind and text.
    bool Accept(const QString& editText, TagFunArg& arg, QString* message = nullptr);

    // A constant's decimals and value from a typed text (ValueText::Read in those decimals); false
    // when the text is no number or the value does not fit.
    static bool ParseConstant(const QString& text, int32_t& decimals, int32_t& value);

private:
    Fields fields_;
};
