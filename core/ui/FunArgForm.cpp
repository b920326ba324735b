#include "core/ui/FunArgForm.h"
#include "core/FormatPkt.h"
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
    QString text = typed;
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    decimals = point < 0 ? 0 : int32_t(std::min<qsizetype>(text.size() - point - 1, kMaxDecimals));
    QString digits = text.left(kMaxConstantChars);
    ParseValue(decimals, digits);
    return ReadDecimal(digits, value);
}

bool FunArgForm::Accept(const QString& editText, TagFunArg& arg)
{
    int32_t decimals = 0;
    int32_t value = fields_.value;
    QString text;
    if (fields_.kind == ARG_STALA) {
        if (!ParseConstant(editText, decimals, value))
            return false;
    } else if (fields_.kind == ARG_TEKST) {
        text = editText;
    }
    fields_.decimals = decimals;
    fields_.value = value;
    fields_.text = text;
    arg.Set(decimals, value, fields_.kind, text);
    return true;
}
