/*
 * Carries out the library functions that scripts call: time, archive, focus, communication,
 * printing and texts. A handler that uses arguments first checks with Needs that they are there,
 * then reads its inputs from the ScriptCall, hands the work to the host's roles, the project or
 * the script helpers, and stores the result in its outputs. With arguments missing it does
 * nothing, and the script still goes on. Only MakeTime, JoinTexts and TextToNumber can end in
 * call.Fail. The handlers keep no state of their own between calls.
 */
#include "automation/LibraryHandlers.h"
#include "automation/ScriptCall.h"
#include "automation/ScriptHost.h"
#include "automation/ScriptText.h"
#include "automation/ScriptTime.h"
#include "automation/TagProgFun.h"
#include "core/AddressSpace.h"
#include "core/FormatPkt.h"
#include "core/PointsDatabase.h"
#include "core/ProjectValues.h"
#include "platform/Cp1250.h"
#include "platform/Prompt.h"
#include "platform/WaitCursor.h"
#include <QGuiApplication>
#include <limits>
#include <vector>

namespace LibraryHandlers {
namespace {

constexpr int kMinutesOfDay = 1440;

const char kBefore1970[] = "Funkcja - Utwórz czas - nie działa gdy data sprzed 1970 roku";
const char kMakeTimeFailed[] = "Błąd przy konwersji czasu. Funkcja: Utwórz czas";
const char kSplitTimeFailed[] = "Błąd przy konwersji czasu. Funkcja: Rozbij czas";

// Asked before any In or Out, so the handlers can index their arguments without further checks.
bool Needs(const ScriptCall& call, int inputs, int outputs) { return call.statement.HasArgs(inputs, outputs); }

// The argument's own value field, which the callers use as a point address or a channel, where
// call.Value is used for plain numbers.
int32_t Address(const ScriptCall& call, int input) { return call.In(input)->GetValueField(); }

void StoreText(const ScriptCall& call, int output, const QString& text)
{
    call.Out(output)->SetPointText(call.project, text);
}

}   // namespace

// ---- "Czas" ----

int MakeTime(ScriptCall& call)
{
    if (!Needs(call, 6, 1))
        return ScriptCall::kGoOn;
    ScriptTime::Fields when;
    // Pairs the inputs with the fields by position: input 0 is the year and input 5 the second.
    int32_t* fields[] = {&when.year, &when.month, &when.day, &when.hour, &when.minute, &when.second};
    for (int i = 0; i < 6; ++i)
        *fields[i] = call.Value(call.In(i));
    int32_t seconds = 0;
    // A date before 1970 is only reported: the output gets 0 and the script runs on. The other
    // failures leave the output unwritten and go to Fail below.
    switch (ScriptTime::Make(when, seconds)) {
    case ScriptTime::Made::Ok:
        call.Store(call.Out(0), seconds);
        return ScriptCall::kGoOn;
    case ScriptTime::Made::Before1970:
        Prompt::Show(QString::fromUtf8(kBefore1970), Prompt::Ok);
        call.Store(call.Out(0), 0);
        return ScriptCall::kGoOn;
    case ScriptTime::Made::OutOfRange:
    case ScriptTime::Made::TooLate:
        break;
    }
    // A field out of range, or a time past the 32 bits of a point: the run ends here, told in the
    // journal; the cycle never sees it.
    return call.Fail(QString::fromUtf8(kMakeTimeFailed));
}

int SplitTime(ScriptCall& call)
{
    if (!Needs(call, 1, 6))
        return ScriptCall::kGoOn;
    const int32_t t = call.Value(call.In(0));
    // The value -1 is refused with a message before any splitting, and the six outputs keep what
    // they had.
    if (t == -1) {
        Prompt::Show(QString::fromUtf8(kSplitTimeFailed));
        return ScriptCall::kGoOn;
    }
    ScriptTime::Fields when;
    // A time that cannot be split gives 0 for year, month and day and -1 for hour, minute and
    // second, so the outputs are still all written.
    if (!ScriptTime::Split(t, when))
        when = {0, 0, 0, -1, -1, -1};
    const int32_t fields[] = {when.year, when.month, when.day, when.hour, when.minute, when.second};
    for (int i = 0; i < 6; ++i)
        call.Store(call.Out(i), fields[i]);
    return ScriptCall::kGoOn;
}

int TimeFromText(ScriptCall& call)
{
    if (!Needs(call, 1, 7))
        return ScriptCall::kGoOn;
    ScriptTime::Fields when;
    const bool ok = ScriptTime::Parse(call.Text(call.In(0)), when);
    if (!ok)
        when = {-1, -1, -1, -1, -1, -1};
    // The first output tells whether the text was read. On failure the seven outputs are 0
    // followed by six times -1, so no old time is left in them.
    const int32_t fields[] = {ok ? 1 : 0, when.year, when.month, when.day, when.hour, when.minute, when.second};
    for (int i = 0; i < 7; ++i)
        call.Store(call.Out(i), fields[i]);
    return ScriptCall::kGoOn;
}

// ---- "Archiwum" ----

int ArchiveDay(ScriptCall& call)
{
    if (!Needs(call, 6, 1) || !call.project)
        return ScriptCall::kGoOn;
    AddressSpace& values = call.project->Values();
    const int32_t year = call.Value(call.In(0));
    const int32_t month = call.Value(call.In(1));
    const int32_t day = call.Value(call.In(2));
    // A day holds 1440 minutes: a larger count copies the whole day and no more.
    const int32_t count = std::min(call.Value(call.In(3)), kMinutesOfDay);
    // Input 4 is the archived point and input 5 the first point to fill. Either one being invalid
    // stores 0 and copies nothing.
    const int32_t point = Address(call, 4);
    const int32_t target = Address(call, 5);
    const TagFunArg* y = call.Out(0);
    if (!values.IsValidAddr(point) || !values.IsValidAddr(target)) {
        call.Store(y, 0);
        return ScriptCall::kGoOn;
    }
    // The buffer has room for the whole day whatever the count, because the reader gets only a
    // pointer and no size. Minutes it does not fill stay at BRAK_WARTOSCI.
    std::vector<int32_t> minutes(kMinutesOfDay, BRAK_WARTOSCI);
    if (!call.host.Roles().archives.ReadArchiveDay(point, minutes.data(), year, month, day)) {
        call.Store(y, 0);
        return ScriptCall::kGoOn;
    }
    // Up to 96 values are taken as quarter-hours: value 95 comes from minute 95 * 15 = 1425. From
    // 97 on, the values are consecutive minutes, so a count of 97 copies minutes 0 to 96. A count
    // of zero or less copies nothing and still stores 1.
    const int step = count <= 96 ? 15 : 1;
    for (int32_t i = 0; i < count; ++i) {
        // The sum is made in 64 bits, so a target near the top of the 32-bit range cannot
        // overflow. An address that is not valid is skipped and the rest are still copied.
        const int64_t to = int64_t(target) + i;
        if (to <= std::numeric_limits<int32_t>::max() && values.IsValidAddr(Adres(to)))
            values.SetValue(Adres(to), minutes[size_t(i) * size_t(step)]);
    }
    call.Store(y, 1);
    return ScriptCall::kGoOn;
}

int ArchiveValue(ScriptCall& call)
{
    if (!Needs(call, 6, 1) || !call.project)
        return ScriptCall::kGoOn;
    int32_t when[5];
    for (int i = 0; i < 5; ++i)
        when[i] = call.Value(call.In(i));
    const int32_t point = Address(call, 5);
    int32_t value = BRAK_WARTOSCI;
    // An invalid address stops the test before the archive is asked. The value is set again on
    // failure, so anything the reader may have left in it is dropped.
    if (!call.project->Values().IsValidAddr(point)
        || !call.host.Roles().archives.ReadArchiveValue(point, when[0], when[1], when[2], when[3], when[4], value))
        value = BRAK_WARTOSCI;
    call.Store(call.Out(0), value);
    return ScriptCall::kGoOn;
}

// ---- "Fokus" ----

int GetFocus(ScriptCall& call)
{
    ScreenControl& screens = call.host.Roles().screens;
    // With no active view the output keeps its old value; the script is not told.
    if (Needs(call, 0, 1) && screens.HasActiveView())
        call.Store(call.Out(0), screens.GetFocusedControl());
    return ScriptCall::kGoOn;
}

int SetFocus(ScriptCall& call)
{
    ScreenControl& screens = call.host.Roles().screens;
    if (Needs(call, 1, 0) && screens.HasActiveView())
        screens.FocusControl(call.Value(call.In(0)));
    return ScriptCall::kGoOn;
}

int CanFocus(ScriptCall& call)
{
    ScreenControl& screens = call.host.Roles().screens;
    if (Needs(call, 1, 1) && screens.HasActiveView())
        call.Store(call.Out(0), screens.CanFocusControl(call.Value(call.In(0))));
    return ScriptCall::kGoOn;
}

// ---- "Komunikacja" ----

int LinkName(ScriptCall& call)
{
    if (Needs(call, 1, 1))
        StoreText(call, 0, call.host.Roles().links.LinkName(call.Value(call.In(0))));
    return ScriptCall::kGoOn;
}

int ArchiveDownload(ScriptCall& call)
{
    if (Needs(call, 1, 0))
        call.host.Roles().links.StartArchiveDownload(call.Value(call.In(0)));
    return ScriptCall::kGoOn;
}

int HangUp(ScriptCall& call)
{
    call.host.Roles().links.Disconnect();
    return ScriptCall::kGoOn;
}

int DialDevice(ScriptCall& call)
{
    call.host.Roles().links.DialFirstDevice();
    return ScriptCall::kGoOn;
}

int SuspendChannel(ScriptCall& call)
{
    if (Needs(call, 1, 0))
        call.host.Roles().links.SuspendChannel(Address(call, 0));
    return ScriptCall::kGoOn;
}

int ResumeChannel(ScriptCall& call)
{
    if (Needs(call, 1, 0))
        call.host.Roles().links.ResumeChannel(Address(call, 0));
    return ScriptCall::kGoOn;
}

int IsChannelActive(ScriptCall& call)
{
    // The role answers whether the channel is suspended, the script asks whether it is active, so
    // the answer is turned round: suspended gives 0.
    if (Needs(call, 1, 1))
        call.Store(call.Out(0), call.host.Roles().links.IsChannelSuspended(Address(call, 0)) ? 0 : 1);
    return ScriptCall::kGoOn;
}

int FailedPolls(ScriptCall& call)
{
    // The counters belong to the point itself, so its address is passed, not the value it holds.
    if (Needs(call, 1, 1) && call.project)
        call.Store(call.Out(0), call.project->Database().GetFailCnt(Address(call, 0)));
    return ScriptCall::kGoOn;
}

int GoodPolls(ScriptCall& call)
{
    if (Needs(call, 1, 1) && call.project)
        call.Store(call.Out(0), call.project->Database().GetOkCnt(Address(call, 0)));
    return ScriptCall::kGoOn;
}

int ResetPollCounters(ScriptCall& call)
{
    if (call.project)
        call.project->Database().ResetCounters();
    return ScriptCall::kGoOn;
}

int LastPollTime(ScriptCall& call)
{
    if (Needs(call, 1, 1) && call.project) {
        const int64_t t = call.project->Database().GetLastPollTime(Address(call, 0));
        // Only the low 32 bits of the time are kept: 2147483647 passes unchanged, while one second
        // more comes out negative.
        call.Store(call.Out(0), int32_t(uint32_t(uint64_t(t))));
    }
    return ScriptCall::kGoOn;
}

// ---- "Drukowanie" ----

int ClearPrintPages(ScriptCall& call)
{
    call.host.Roles().screens.ClearPrintPages();
    return ScriptCall::kGoOn;
}

int AddPrintPage(ScriptCall& call)
{
    if (!Needs(call, 1, 0))
        return ScriptCall::kGoOn;
    // The wait cursor is a local object and so lasts until the handler returns.
    WaitCursor wait;
    call.host.Roles().screens.AddPrintPage(call.Value(call.In(0)));
    return ScriptCall::kGoOn;
}

int AddScreenToPage(ScriptCall& call)
{
    if (!Needs(call, 3, 0))
        return ScriptCall::kGoOn;
    WaitCursor wait;
    call.host.Roles().screens.AddScreenToPage(call.Value(call.In(0)), call.Value(call.In(1)), call.Value(call.In(2)));
    return ScriptCall::kGoOn;
}

int SetPageSize(ScriptCall& call)
{
    if (Needs(call, 2, 0))
        call.host.Roles().screens.SetPrintPageSize(call.Value(call.In(0)), call.Value(call.In(1)));
    return ScriptCall::kGoOn;
}

int PrintPages(ScriptCall& call)
{
    WaitCursor wait;
    // Printing and preview share one call of the screens' role: false here, true in PreviewPages.
    call.host.Roles().screens.PrintPages(false);
    return ScriptCall::kGoOn;
}

int PreviewPages(ScriptCall& call)
{
    WaitCursor wait;
    call.host.Roles().screens.PrintPages(true);
    return ScriptCall::kGoOn;
}

// ---- "Teksty" ----

int JoinTexts(ScriptCall& call)
{
    if (!Needs(call, 1, 1))
        return ScriptCall::kGoOn;
    QString joined;
    // Needs asked for one input, but however many the call has are joined, in their order.
    for (int i = 0; i < call.InCount(); ++i) {
        joined += call.Text(call.In(i));
        // Checked after each piece, so the text cannot grow far past the limit. Exactly kMaxText
        // characters still pass; one more fails the call and leaves the output unwritten.
        if (joined.size() > ScriptText::kMaxText)
            return call.Fail(QStringLiteral("Tekst dłuższy niż %1 znaków").arg(ScriptText::kMaxText));
    }
    StoreText(call, 0, joined);
    return ScriptCall::kGoOn;
}

int TextLength(ScriptCall& call)
{
    // The length is cut to the largest int32_t before the cast, so it cannot turn negative.
    if (Needs(call, 1, 1))
        call.Store(call.Out(0), int32_t(std::min<qsizetype>(call.Text(call.In(0)).size(),
                                                           std::numeric_limits<int32_t>::max())));
    return ScriptCall::kGoOn;
}

int CompareTexts(ScriptCall& call)
{
    if (!Needs(call, 2, 1))
        return ScriptCall::kGoOn;
    // The texts are compared as Cp1250 bytes, so case counts, and characters that encode to the
    // same byte are equal.
    const bool same = Cp1250::Encode(call.Text(call.In(0))) == Cp1250::Encode(call.Text(call.In(1)));
    call.Store(call.Out(0), same ? 1 : 0);
    return ScriptCall::kGoOn;
}

int FindText(ScriptCall& call)
{
    if (Needs(call, 3, 1))
        call.Store(call.Out(0),
                   ScriptText::Find(call.Text(call.In(0)), call.Text(call.In(1)), call.Value(call.In(2))));
    return ScriptCall::kGoOn;
}

int TextHead(ScriptCall& call)
{
    if (Needs(call, 2, 1))
        StoreText(call, 0, ScriptText::Head(call.Text(call.In(0)), call.Value(call.In(1))));
    return ScriptCall::kGoOn;
}

int TextTail(ScriptCall& call)
{
    if (Needs(call, 2, 1))
        StoreText(call, 0, ScriptText::Tail(call.Text(call.In(0)), call.Value(call.In(1))));
    return ScriptCall::kGoOn;
}

int TextToNumber(ScriptCall& call)
{
    if (!Needs(call, 1, 1))
        return ScriptCall::kGoOn;
    const TagFunArg* y = call.Out(0);
    QString text = call.Text(call.In(0));
    // A decimal comma is read as a point, so "12,5" becomes "12.5". The failure message shows the
    // text in this changed form.
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    // Longer text is cut without a message, and only its first 198 characters are read.
    text.truncate(198);
    // Y's own format, not clamped: a time-of-day or date point reads its kind of text.
    int32_t value = 0;
    // The format comes from the output point, so the same text can give different raw values for
    // different outputs. On failure Y keeps its old value.
    if (!TextToValue(int(y->GetDecimals(call.project)), text, value))
        return call.Fail(QStringLiteral("Liczba poza zakresem: %1").arg(text));
    call.Store(y, value);
    return ScriptCall::kGoOn;
}

int SpellOut(ScriptCall& call)
{
    if (Needs(call, 1, 1))
        StoreText(call, 0, ScriptText::SpellAmount(call.Value(call.In(0))));
    return ScriptCall::kGoOn;
}

}   // namespace LibraryHandlers
