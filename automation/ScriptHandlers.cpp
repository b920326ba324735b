/*
 * Carries out the arithmetic, logic, control and conversion statements of a script, taking all
 * input from the ScriptCall and keeping no state between calls. A value is a 32-bit integer with a
 * separate decimal count, so 1.5 is 15 with one decimal; handlers that mix counts rescale before
 * Store, while others work on the bare integers. Handlers that need arguments check them first
 * and, when they are missing, store nothing and still answer kGoOn, so the output keeps its old
 * value and the script carries on. Only EndScript answers kStop.
 */
#include "automation/ScriptHandlers.h"
#include "automation/ScriptCall.h"
#include "automation/ScriptHost.h"
#include "automation/TagProgFun.h"
#include "core/AddressSpace.h"
#include "core/ProjectValues.h"
#include "platform/Prompt.h"
#include <QApplication>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

TagFunArg* ScriptCall::In(int i) const { return statement.Input(i); }
TagFunArg* ScriptCall::Out(int i) const { return statement.Output(i); }
int ScriptCall::InCount() const { return statement.InputCount(); }
int ScriptCall::OutCount() const { return statement.OutputCount(); }

int ScriptCall::Decimals(const TagFunArg* arg) const
{
    // A count outside 0 to 3 is taken as 0, so callers can loop on the result or use it as a scale
    // without checking it again.
    const int32_t d = arg->GetDecimals(project);
    return d >= 0 && d <= 3 ? int(d) : 0;
}

QString ScriptCall::Text(const TagFunArg* arg) const
{
    QString text;
    arg->GetText(project, text);
    return text;
}

namespace ScriptHandlers {
namespace {

// Keeps the low 32 bits. Going through unsigned types makes the reduction modulo 2^32 explicit.
int32_t Wrap(int64_t v) { return int32_t(uint32_t(uint64_t(v))); }
// Signed overflow is undefined in C++, so the sum is made in unsigned arithmetic and wraps:
// 2147483647 + 1 gives -2147483648. Sub and Mul work the same way.
int32_t Add(int32_t a, int32_t b) { return int32_t(uint32_t(a) + uint32_t(b)); }
int32_t Sub(int32_t a, int32_t b) { return int32_t(uint32_t(a) - uint32_t(b)); }
int32_t Mul(int32_t a, int32_t b) { return int32_t(uint32_t(a) * uint32_t(b)); }

// Truncating division and remainder that stay defined for the lowest value by -1.
int32_t Div(int32_t a, int32_t b) { return Wrap(int64_t(a) / b); }
// The 64-bit operand matters for the lowest value by -1, which is undefined in 32 bits; here it
// gives 0. As in Div, b must not be 0, which Divide checks beforehand.
int32_t Rem(int32_t a, int32_t b) { return int32_t(int64_t(a) % b); }

// A and B brought to the larger of their decimal counts; c is that count.
struct Aligned {
    int32_t a;
    int32_t b;
    int c;
};

// Both inputs must exist, so callers test HasArgs with two inputs first. For 1.5 (15, one decimal)
// and 2.25 (225, two decimals) the result is a = 150, b = 225, c = 2.
Aligned Align(const ScriptCall& call)
{
    const TagFunArg* A = call.In(0);
    const TagFunArg* B = call.In(1);
    const int da = call.Decimals(A);
    const int db = call.Decimals(B);
    const int c = std::max(da, db);
    return {TagProgFun::Rescale(call.Value(A), da, c), TagProgFun::Rescale(call.Value(B), db, c), c};
}

// The leading decimal number of a text (sign, digits, a dot); 0 when it does not begin with one.
double Number(const QString& text)
{
    // Characters outside Latin-1 turn into a placeholder that is neither digit nor dot, so they
    // simply end the number.
    const QByteArray bytes = text.trimmed().toLatin1();
    qsizetype i = 0;
    QByteArray number;
    if (i < bytes.size() && (bytes[i] == '-' || bytes[i] == '+'))
        number.append(bytes[i++]);
    bool dot = false;
    bool digit = false;
    // Stops at the first character that cannot continue the number: "-12.5 kg" gives -12.5,
    // "1.2.3" gives 1.2 and "1e5" gives 1, as exponents are not read.
    for (; i < bytes.size(); ++i) {
        const char ch = bytes[i];
        if (ch >= '0' && ch <= '9') {
            digit = true;
            number.append(ch);
        } else if (ch == '.' && !dot) {
            dot = true;
            number.append(ch);
        } else {
            break;
        }
    }
    // A lone sign or dot has no digit and counts as 0; ".5" has one and is read.
    if (!digit)
        return 0.0;
    return std::strtod(number.constData(), nullptr);
}

// A number truncated toward zero into 32 bits, held at the range's ends.
int32_t Truncate(double r)
{
    // NaN fails every comparison below and would reach the cast, which is undefined for it.
    if (std::isnan(r))
        return std::numeric_limits<int32_t>::min();
    r = std::trunc(r);
    // Both limits are exact as doubles, and the cast is undefined outside them, so they are tested
    // before converting.
    if (r >= 2147483647.0)
        return std::numeric_limits<int32_t>::max();
    if (r <= -2147483648.0)
        return std::numeric_limits<int32_t>::min();
    return int32_t(r);
}

// The project file's name without folder and extension: empty when it has no ".".
QString Caption(ScriptHost& host)
{
    QString path = host.Roles().services.ProjectPath();
    // Either kind of slash may end the folder. With neither, both searches give -1 and the name
    // starts at 0.
    const qsizetype slash = std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
    const QString name = path.mid(slash + 1);
    // The first dot counts, not the last: "plant.v2.prj" gives "plant".
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.left(dot);
}

// Counts the class starts at or below the address, less one. A negative address reaches none of
// them and gets -1.
int AddressClass(int64_t a)
{
    static constexpr int64_t kBounds[] = {0, ADR_KANAL, ADR_BLOK, ADR_SYS, ADR_TEKST, ADR_GRUPA, ADR_BAZA};
    int k = -1;
    for (int64_t bound : kBounds)
        if (a >= bound)
            ++k;
    return k;
}

// base + i when it stays in base's own address class; -1 otherwise.
Adres IndexedTarget(int32_t base, int32_t i)
{
    // Added in 64 bits, so a large index cannot wrap round to a valid-looking address; the sum is
    // narrowed only after the range test.
    const int64_t target = int64_t(base) + i;
    if (base < 0 || target < 0 || target > std::numeric_limits<int32_t>::max())
        return -1;
    return AddressClass(base) == AddressClass(target) ? Adres(target) : -1;
}

}   // namespace

int Nop(ScriptCall&) { return ScriptCall::kGoOn; }

int Sum(ScriptCall& call)
{
    if (!call.HasLists())
        return ScriptCall::kGoOn;
    // The largest decimal count must be known before anything is added, hence two passes over the
    // inputs: 1.5 + 2.25 is added as 150 + 225 = 375 with two decimals.
    int c = 0;
    for (int i = 0; i < call.InCount(); ++i)
        c = std::max(c, call.Decimals(call.In(i)));
    int32_t s = 0;
    for (int i = 0; i < call.InCount(); ++i)
        s = Add(s, TagProgFun::Rescale(call.Value(call.In(i)), call.Decimals(call.In(i)), c));
    const TagFunArg* y = call.Out(0);
    call.Store(y, TagProgFun::Rescale(s, c, call.Decimals(y)));
    return ScriptCall::kGoOn;
}

int Difference(ScriptCall& call)
{
    if (!call.statement.HasArgs(2, 1))
        return ScriptCall::kGoOn;
    const Aligned v = Align(call);
    const TagFunArg* y = call.Out(0);
    call.Store(y, TagProgFun::Rescale(Sub(v.a, v.b), v.c, call.Decimals(y)));
    return ScriptCall::kGoOn;
}

// Multiplies the bare integers and adds up their decimal counts, then shifts to the output's
// count. 1.5 * 2.25 is 15 * 225 = 3375 with three decimals; an output with one decimal takes two
// divisions by 10 and gets 33, that is 3.3. Digits dropped this way are truncated, and overflow
// wraps.
int Product(ScriptCall& call)
{
    if (!call.HasLists())
        return ScriptCall::kGoOn;
    int32_t p = 1;
    int s = 0;
    for (int i = 0; i < call.InCount(); ++i) {
        p = Mul(p, call.Value(call.In(i)));
        s += call.Decimals(call.In(i));
    }
    const TagFunArg* y = call.Out(0);
    const int dy = call.Decimals(y);
    // The product's count is not a display format: it may pass 3.
    if (p > BRAK_WARTOSCI) {
        for (; s < dy; ++s)
            p = Mul(p, 10);
        for (; s > dy; --s)
            p /= 10;
    }
    call.Store(y, p);
    return ScriptCall::kGoOn;
}

namespace {

// Shared by Quotient and Modulo. With equal decimal counts the scales cancel out, so the dividend
// is first multiplied by 10 for each decimal of the output: 7.50 / 2 becomes 750 and 200, and for
// one decimal 7500 / 200 = 37, that is 3.7.
int Divide(ScriptCall& call, bool remainder)
{
    if (!call.HasLists() || !call.statement.HasArgs(2, 1))
        return ScriptCall::kGoOn;
    Aligned v = Align(call);
    // Division by zero stores nothing: the output keeps its earlier value and the script goes on.
    if (v.b == 0)
        return ScriptCall::kGoOn;
    const TagFunArg* y = call.Out(0);
    if (v.a > BRAK_WARTOSCI)
        for (int d = call.Decimals(y); d > 0; --d)
            v.a = Mul(v.a, 10);
    call.Store(y, remainder ? Rem(v.a, v.b) : Div(v.a, v.b));
    return ScriptCall::kGoOn;
}

}   // namespace

int Quotient(ScriptCall& call) { return Divide(call, false); }
int Modulo(ScriptCall& call) { return Divide(call, true); }

int And(ScriptCall& call)
{
    if (!call.HasLists())
        return ScriptCall::kGoOn;
    // All ones is the neutral start for AND, so the first input passes through unchanged. The bits
    // are those of the stored integers, whatever their decimals.
    uint32_t r = ~0u;
    for (int i = 0; i < call.InCount(); ++i)
        r &= uint32_t(call.Value(call.In(i)));
    call.Store(call.Out(0), int32_t(r));
    return ScriptCall::kGoOn;
}

int Or(ScriptCall& call)
{
    if (!call.HasLists())
        return ScriptCall::kGoOn;
    uint32_t r = 0;
    for (int i = 0; i < call.InCount(); ++i)
        r |= uint32_t(call.Value(call.In(i)));
    call.Store(call.Out(0), int32_t(r));
    return ScriptCall::kGoOn;
}

int Screen(ScriptCall& call)
{
    if (call.InCount() == 0)
        return ScriptCall::kGoOn;
    const int32_t n = call.Value(call.In(0));
    // A negative number leaves the current screen open and triggers no refresh.
    if (n < 0)
        return ScriptCall::kGoOn;
    ScreenControl& screens = call.host.Roles().screens;
    screens.OpenScreen(n);
    screens.RefreshAll();
    // The fifth periodic refresh from now is a complete one again.
    screens.SetRefreshCountdown(5);
    return ScriptCall::kGoOn;
}

int EndScript(ScriptCall&) { return ScriptCall::kStop; }

int Compare(ScriptCall& call)
{
    if (!call.HasLists() || !call.statement.HasArgs(2, 0))
        return ScriptCall::kGoOn;
    // The stored integers, decimals not brought together.
    const int32_t a = call.Value(call.In(0));
    const int32_t b = call.Value(call.In(1));
    // All three results are worked out before the first Store, so an output that is also an input
    // cannot alter the later ones. Each output is optional, as HasArgs asks for none and missing
    // ones are skipped.
    const bool results[] = {a > b, a == b, a < b};
    for (int i = 0; i < 3; ++i)
        if (const TagFunArg* out = call.Out(i))
            call.Store(out, results[i] ? 1 : 0);
    return ScriptCall::kGoOn;
}

int Message(ScriptCall& call)
{
    if (!call.statement.HasArgs(1, 0))
        return ScriptCall::kGoOn;
    Prompt::Show(call.Text(call.In(0)), Prompt::Ok | Prompt::IconInformation, Caption(call.host));
    return ScriptCall::kGoOn;
}

int Question(ScriptCall& call)
{
    if (!call.statement.HasArgs(1, 1))
        return ScriptCall::kGoOn;
    const int answer = Prompt::Show(call.Text(call.In(0)), Prompt::YesNo | Prompt::IconQuestion, Caption(call.host));
    // Any answer other than yes is stored as 0.
    call.Store(call.Out(0), answer == Prompt::AnswerYes ? 1 : 0);
    return ScriptCall::kGoOn;
}

int RunScript(ScriptCall& call)
{
    if (!call.statement.HasArgs(1, 0))
        return ScriptCall::kGoOn;
    const int32_t n = call.Value(call.In(0));
    if (n >= 0)
        call.host.RunScript(n);
    return ScriptCall::kGoOn;
}

// The first input supplies an address, not its value; the second input's value is added to it. The
// base decides whether text or a number is read, and the target must be of the same kind and
// address class, otherwise the output is left alone.
int GetIndexed(ScriptCall& call)
{
    if (!call.statement.HasArgs(2, 1) || !call.project)
        return ScriptCall::kGoOn;
    AddressSpace& values = call.project->Values();
    const int32_t base = call.In(0)->GetValueField();
    const Adres target = IndexedTarget(base, call.Value(call.In(1)));
    const TagFunArg* y = call.Out(0);
    if (AddressSpace::IsTextAddr(base)) {
        QString text;
        if (target >= 0 && AddressSpace::IsTextAddr(target)) {
            values.GetValueText(target, text);
            y->SetPointText(call.project, text);
        }
    } else if (values.IsValidAddr(base)) {
        if (target >= 0 && values.IsValidAddr(target))
            call.Store(y, values.GetValue(target));
    }
    return ScriptCall::kGoOn;
}

// The writing counterpart of GetIndexed, with the same address rules. A number is passed on as its
// stored integer, without rescaling to the target's decimals.
int SetIndexed(ScriptCall& call)
{
    if (!call.statement.HasArgs(3, 0) || !call.project)
        return ScriptCall::kGoOn;
    AddressSpace& values = call.project->Values();
    const int32_t base = call.In(0)->GetValueField();
    const Adres target = IndexedTarget(base, call.Value(call.In(1)));
    const TagFunArg* w = call.In(2);
    if (AddressSpace::IsTextAddr(base)) {
        if (target >= 0 && AddressSpace::IsTextAddr(target))
            values.SetValueText(target, call.Text(w));
    } else if (values.IsValidAddr(base)) {
        if (target >= 0 && values.IsValidAddr(target))
            values.SetValue(target, call.Value(w));
    }
    return ScriptCall::kGoOn;
}

int Beeper(ScriptCall& call)
{
    // The desktop has one sound for every message-beep type.
    if (call.statement.HasArgs(1, 0))
        QApplication::beep();
    return ScriptCall::kGoOn;
}

int While(ScriptCall&) { return ScriptCall::kGoOn; }
int End(ScriptCall&) { return ScriptCall::kGoOn; }

int LockAccess(ScriptCall& call)
{
    call.host.Roles().services.Logout();
    return ScriptCall::kGoOn;
}

int Equal(ScriptCall& call)
{
    if (!call.statement.HasArgs(2, 1))
        return ScriptCall::kGoOn;
    const Aligned v = Align(call);
    const TagFunArg* y = call.Out(0);
    call.Store(y, TagProgFun::Rescale(Sub(v.a, v.b), v.c, call.Decimals(y)) == 0 ? 1 : 0);
    return ScriptCall::kGoOn;
}

// Compares the numbers at the start of the two texts rather than the stored integers. A text
// without a leading number counts as 0.
int CompareFloat(ScriptCall& call)
{
    if (!call.statement.HasArgs(2, 3))
        return ScriptCall::kGoOn;
    const double a = Number(call.Text(call.In(0)));
    const double b = Number(call.Text(call.In(1)));
    call.Store(call.Out(0), a > b ? 1 : 0);
    call.Store(call.Out(1), a == b ? 1 : 0);
    call.Store(call.Out(2), a < b ? 1 : 0);
    return ScriptCall::kGoOn;
}

// Hands over the stored integer without rescaling: 15 with one decimal arrives as 15 whatever the
// output's count.
int Move(ScriptCall& call)
{
    if (call.statement.HasArgs(1, 1))
        call.Store(call.Out(0), call.Value(call.In(0)));
    return ScriptCall::kGoOn;
}

int SquareRoot(ScriptCall& call)
{
    if (!call.statement.HasArgs(1, 1))
        return ScriptCall::kGoOn;
    const TagFunArg* x = call.In(0);
    const TagFunArg* y = call.Out(0);
    double v = Number(call.Text(x));
    const int32_t dx = x->GetDecimals(call.project);
    if (dx >= 1 && dx <= 3)
        for (int d = 0; d < dx; ++d)
            v /= 10.0;
    // A negative input has no real root; the lowest 32-bit value is stored instead and the script
    // goes on.
    if (v < 0) {
        call.Store(y, std::numeric_limits<int32_t>::min());
        return ScriptCall::kGoOn;
    }
    double r = std::sqrt(v);
    const int32_t dy = y->GetDecimals(call.project);
    // Scaling before truncation keeps the output's decimals: the root of 2 for two decimals is
    // 141.42, stored as 141.
    if (dy >= 1 && dy <= 3)
        for (int d = 0; d < dy; ++d)
            r *= 10.0;
    call.Store(y, Truncate(r));
    return ScriptCall::kGoOn;
}

// Joins two 16-bit halves, high one first, into an IEEE single and stores it with the output's
// decimals. Inputs 0x3FC0 and 0 form 1.5, which for one decimal prints as "1.5" and is stored as
// 15.
int FloatToInt(ScriptCall& call)
{
    if (!call.statement.HasArgs(2, 1))
        return ScriptCall::kGoOn;
    const int32_t a = call.Value(call.In(0));
    const int32_t b = call.Value(call.In(1));
    const TagFunArg* y = call.Out(0);
    if (a == BRAK_WARTOSCI || b == BRAK_WARTOSCI) {
        call.Store(y, BRAK_WARTOSCI);
        return ScriptCall::kGoOn;
    }
    const uint32_t bits = (uint32_t(a) & 0xffffu) << 16 | (uint32_t(b) & 0xffffu);
    float f;
    // Copying the bytes is the defined way to reinterpret the bits; a pointer cast would break the
    // aliasing rules.
    std::memcpy(&f, &bits, sizeof f);
    // A pattern that is no finite number, or digits past 32 bits, give no value.
    if (!std::isfinite(f)) {
        call.Store(y, BRAK_WARTOSCI);
        return ScriptCall::kGoOn;
    }
    // The largest finite float has 39 digits before the point, so with a point and three decimals
    // it fits easily.
    char digits[64];
    const int n = std::snprintf(digits, sizeof digits, "%.*f", call.Decimals(y), std::fabs(double(f)));
    if (n <= 0 || n >= int(sizeof digits)) {
        call.Store(y, BRAK_WARTOSCI);
        return ScriptCall::kGoOn;
    }
    int64_t v = 0;
    for (int i = 0; i < n; ++i) {
        // Skipping the decimal separator is what turns the printed text into the scaled integer.
        if (digits[i] < '0' || digits[i] > '9')
            continue;
        v = v * 10 + (digits[i] - '0');
        // Tested after each digit, so v stays far below the 64-bit limit however long the number
        // is.
        if (v > std::numeric_limits<int32_t>::max()) {
            call.Store(y, BRAK_WARTOSCI);
            return ScriptCall::kGoOn;
        }
    }
    call.Store(y, int32_t(v));
    return ScriptCall::kGoOn;
}

}   // namespace ScriptHandlers
