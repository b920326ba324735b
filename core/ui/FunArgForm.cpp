/*
 * Carries a value reference through the argument dialog. Open copies it into fields_, ChangeKind
 * and Chosen change those fields, and Accept turns them and the edit's text into a new reference.
 * The reference itself is written by Accept alone, after a constant has parsed, so a refused text
 * leaves both it and fields_ as they were.
 */
#include "core/ui/FunArgForm.h"
#include "core/FormatPkt.h"
#include "core/ValueText.h"
#include <algorithm>

void FunArgForm::Open(const TagFunArg& arg, ProjectValues* document)
{
    QString stored;
    arg.Get(fields_.decimals, fields_.value, fields_.kind, stored);
    fields_.text.clear();
    arg.Describe(fields_.text, document);
}

void FunArgForm::ChangeKind(int kind)
{
    fields_.kind = kind;
    fields_.text.clear();
    fields_.decimals = 0;
    fields_.value = kind == ARG_STALA ? 0 : -1;
}

void FunArgForm::Chosen(int32_t value, const QString& name)
{
    if (value < 0)
        return;
    fields_.value = value;
    fields_.text = name;
}

bool FunArgForm::ParseConstant(const QString& typed, int32_t& decimals, int32_t& value)
{
    // A decimal comma, as the engineer types it, counts as the point.
    QString text = typed.trimmed();
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    // Digits after the point, cut to 3: "12,345" has 6 characters with the point at 2 and gives 6
    // - 2 - 1 = 3, while "1.23456" gives 5 and is cut to 3.
    const int32_t places = point < 0 ? 0 : int32_t(std::min<qsizetype>(text.size() - point - 1, kMaxDecimals));
    // Letters are no constant 0: the text must be a number, as in the operator's edit fields.
    if (!ValueText::Read(places, text.left(kMaxConstantChars), value))
        return false;
    decimals = places;
    return true;
}

bool FunArgForm::Accept(const QString& editText, TagFunArg& arg, QString* message)
{
    // Results collect in locals, so that a constant that fails to parse returns before any field
    // changes.
    int32_t decimals = 0;
    int32_t value = fields_.value;
    QString text;
    if (fields_.kind == ARG_STALA) {
        if (!ParseConstant(editText, decimals, value)) {
            if (message)
                *message = ValueText::UnreadableMessage(FORMAT_1_MIEJSCE);
            return false;
        }
    } else if (fields_.kind == ARG_TEKST) {
        text = editText;
    }
    fields_.decimals = decimals;
    fields_.value = value;
    fields_.text = text;
    arg.Set(decimals, value, fields_.kind, text);
    return true;
}
