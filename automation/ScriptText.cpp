#include "automation/ScriptText.h"
#include "automation/TagProgFun.h"
#include "platform/TextSearch.h"

namespace ScriptText {
namespace {

struct Group {
    int64_t size;
    const char* forms[3];   // exactly one; ending in 2 to 4 but not 12 to 14; any other
};

constexpr Group kGroups[] = {
    {1000000000, {" miliard ", " miliardy ", " miliardów "}},
    {1000000, {" milion ", " miliony ", " milionów "}},
    {1000, {" tysiąc ", " tysiące ", " tysięcy "}},
};

int FormOf(int64_t n)
{
    if (n == 1)
        return 0;
    const int64_t last = n % 10;
    const int64_t lastTwo = n % 100;
    if (last >= 2 && last <= 4 && !(lastTwo >= 12 && lastTwo <= 14))
        return 1;
    return 2;
}

}   // namespace

QString SpellAmount(int32_t value)
{
    if (value == 0)
        return QStringLiteral("zero");
    QString text;
    // 64 bits: the size of the lowest value does not fit 32.
    int64_t rest = value;
    if (rest < 0) {
        text = QStringLiteral("minus ");
        rest = -rest;
    }
    for (const Group& group : kGroups) {
        const int64_t n = rest / group.size;
        rest -= n * group.size;
        if (n == 0)
            continue;
        TagProgFun::SpellNumber(text, int(n));
        text += QString::fromUtf8(group.forms[FormOf(n)]);
    }
    if (rest != 0)
        TagProgFun::SpellNumber(text, int(rest));
    return text;
}

int32_t Find(const QString& text, const QString& needle, int32_t start)
{
    if (start < 0 || start > text.size())
        return -1;
    // A search in time linear in the text: a plain one compares the needle's length at every place.
    const size_t at = TextSearch::Find(text.constData(), size_t(text.size()), needle.constData(), size_t(needle.size()),
                                       size_t(start));
    return at == TextSearch::kNone ? -1 : int32_t(at);
}

QString Head(const QString& text, int32_t n)
{
    if (n <= 0)
        return {};
    return text.left(n);
}

QString Tail(const QString& text, int32_t n)
{
    if (n <= 0)
        return {};
    return text.right(n);
}

}   // namespace ScriptText
