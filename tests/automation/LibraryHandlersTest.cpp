/*
 * Runs script statements, picked by their numeric code, against a project double and checks the
 * answer, the target points, the text points and the recorded calls. A test builds a
 * LibraryProject, puts a marker value in the target, runs the statement through Exec or Execute
 * and compares what is left there. The project answers for the roles a statement calls: some calls
 * go on to its database or archive records, others are written to a list in the order they come.
 * Missing inputs and most bad values let the script go on, while a few failures end the run with a
 * message. Expected times depend on the time zone, so tests that compute them fix the zone first.
 */
#include "ScriptTestProject.h"
#include "ScriptedPrompt.h"
#include "TzScope.h"
#include "automation/ScriptCall.h"
#include "automation/ScriptText.h"
#include "history/Tav_Rekord.h"
#include <QDateTime>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <vector>

namespace {

constexpr Adres kText0 = ADR_TEKST;       // text points t0 and t1
constexpr Adres kText1 = ADR_TEKST + 1;
// These three addresses must match the positions of 2, 4 and 5 in the format list the
// LibraryProject constructor passes on: ten zeros fill points 0 to 9, so format 2 lands on point
// 10, 4 on 11 and 5 on 12.
constexpr Adres kCents = 10;              // format 2: "123.45"
constexpr Adres kClock = 11;              // format 4: a time of day
constexpr Adres kDate = 12;               // format 5: a date

// The script project with the roles these functions reach: a view with a Tab order, print pages
// that record what is asked of them, two channels with a block each, connection names, and the
// archive records of points 0 (minutes) and 1 (quarter hours) with their day files in a folder of
// their own.
struct LibraryProject : ScriptProject {
    // Must stay declared before archiveDir, whose initializer calls dir.filePath: members are
    // built in the order of declaration. The folder and the day files in it go away with the
    // project.
    QTemporaryDir dir;
    QString archiveDir = dir.filePath(QStringLiteral("ARCHIWUM"));
    Tav_Rekord minutes;
    Tav_Rekord quarters;

    bool view = true;
    // The Tab position holding the focus, -1 when no control has it.
    int focused = -1;
    // Tab positions that accept the focus; CanFocusControl and FocusControl both decide by this
    // set.
    std::set<int> focusable;
    QStringList asked;   // what the print pages and the modem were asked, in order
    bool dialable = true;

    LibraryProject() : ScriptProject({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 4, 5})
    {
        UseText(0);
        UseText(1);
        // Point 0 is archived by the minute and point 1 by the quarter hour, one kind each, so the
        // archive test can ask for a spacing the record does not hold.
        minutes.SetPoint(0);
        minutes.SetArch1(1);
        minutes.SetArch15(0);
        quarters.SetPoint(1);
        quarters.SetArch1(0);
        quarters.SetArch15(1);
        for (int c = 0; c < 2; ++c) {
            db.GetChannel(c)->name = QStringLiteral("kanal_%1").arg(c);
            db.GetBlock(c)->name = QStringLiteral("blok_%1").arg(c);
            // Block c hangs on channel c, so suspending channel 1 must show on block 1; the
            // communication test reads that block's error count.
            db.GetBlock(c)->channel = uint8_t(c);
        }
        db.SetChannelCnt(2);
        db.SetBlockCnt(2);
    }
    // Gives null for a point other than 0 and 1. The two archive readers turn that null into
    // false, which is how a point without a record is tested.
    Tav_Rekord* Record(int32_t point) { return point == 0 ? &minutes : point == 1 ? &quarters : nullptr; }

    bool HasActiveView() const override { return view; }
    int GetFocusedControl() const override { return focused; }
    int CanFocusControl(int n) const override { return focusable.count(n) ? 1 : 0; }
    // A position outside the set drops the focus to -1 instead of leaving it where it was.
    void FocusControl(int n) override { focused = focusable.count(n) ? n : -1; }

    // The print calls add one line each to `asked`, arguments included, so a single list
    // comparison checks both the order and the values.
    void ClearPrintPages() override { asked << QStringLiteral("clear"); }
    void AddPrintPage(int n) override { asked << QStringLiteral("page %1").arg(n); }
    void AddScreenToPage(int n, int dx, int dy) override { asked << QStringLiteral("merge %1 %2 %3").arg(n).arg(dx).arg(dy); }
    void SetPrintPageSize(int w, int h) override { asked << QStringLiteral("size %1 %2").arg(w).arg(h); }
    void PrintPages(bool preview) override { asked << (preview ? QStringLiteral("preview") : QStringLiteral("print")); }

    // Suspending goes to the database itself, so its effect on channels and blocks is what the
    // tests see, not a recorded call.
    void SuspendChannel(int32_t a) override { db.SuspendChannel(a); }
    void ResumeChannel(int32_t a) override { db.ResumeChannel(a); }
    int IsChannelSuspended(int32_t a) const override { return db.IsChannelSuspended(a); }
    QString LinkName(int id) const override
    {
        // Id 7 is the one known connection; another id gets the fallback name, which the test
        // expects to reach the text point like a real one.
        return id == 7 ? QStringLiteral("Przepompownia Łąkowa") : QStringLiteral("Nieznane połączenie");
    }
    void StartArchiveDownload(int32_t n) override { asked << QStringLiteral("download %1").arg(n); }
    bool DialFirstDevice() override
    {
        asked << QStringLiteral("dial");
        return dialable;
    }
    void Disconnect() override { asked << QStringLiteral("hang up"); }

    // Answers true when the record exists and its ReadDay gives a nonzero result. The null check
    // comes first, so a point without a record does not reach ReadDay.
    bool ReadArchiveDay(int32_t point, int32_t* values, int y, int m, int d) override
    {
        Tav_Rekord* r = Record(point);
        return r && r->ReadDay(*this, archiveDir, values, y, m, d) != 0;
    }
    bool ReadArchiveValue(int32_t point, int y, int m, int d, int h, int mi, int32_t& value) override
    {
        Tav_Rekord* r = Record(point);
        return r && r->ReadValue(*this, archiveDir, value, y, m, d, h, mi) != 0;
    }

    // The statement run once: its answer, the failure in why.
    int Exec(int code, std::initializer_list<TagFunArg*> in, std::initializer_list<TagFunArg*> out,
             QString* why = nullptr)
    {
        // Statement hands over a raw pointer; the unique_ptr frees the statement when the call
        // ends, also if the run fails.
        std::unique_ptr<TagProgFun> s(Statement(code, in, out));
        // Execute gets a place for its message even when the caller passes no `why`. A given `why`
        // is overwritten on each call, so it does not keep the text of an earlier failure.
        QString failure;
        const int answer = s->Execute(Host(), &failure);
        if (why)
            *why = failure;
        return answer;
    }
    std::vector<int32_t> Values(Adres from, int n) const
    {
        std::vector<int32_t> v;
        for (int i = 0; i < n; ++i)
            v.push_back(Get(from + i));
        return v;
    }
    void Fill(Adres from, int n, int32_t value)
    {
        for (int i = 0; i < n; ++i)
            Set(from + i, value);
    }
};

// Reads the fields as local time, so the result changes with the zone in force when it is called.
// Tests that use it in a table must create their TzScope before the table.
int64_t LocalSeconds(int y, int m, int d, int h = 0, int mi = 0, int s = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, mi, s), Qt::LocalTime).toSecsSinceEpoch();
}

using LibrarySix = std::vector<int32_t>;

}   // namespace

// ---------------------------------------------------------------- "Czas"

// "Utwórz czas" into p0, then "Rozbij czas" of p0 into p1..p6; a field out of range or a time past
// 32 bits fails the statement with the message (the run's journal line), Y untouched.
TEST(LibraryTime, MakeAndSplit)
{
    // The table below calls LocalSeconds while it is being built, so the zone has to be set first.
    // Warsaw is one hour ahead of UTC in winter, hence 1970-01-01 01:00 is second 0 and 2038-01-19
    // 04:14:07 is 2147483647, the last second that fits; one second more fails.
    TzScope tz("Europe/Warsaw");
    // Days up to 31 are taken in any month and the surplus rolls over: 30 February 2009 is two
    // days past the 28th and becomes 2 March, 31 April becomes 1 May. Day 0 or 32, month 0 or 13,
    // hour 24, minute 60 and second -1 are refused instead.
    struct Case {
        LibrarySix when;
        int answer;
        int64_t made;   // -7: Y untouched
        LibrarySix split;
    } cases[] = {
        {{2009, 2, 30, 0, 0, 0}, ScriptCall::kGoOn, LocalSeconds(2009, 3, 2), {2009, 3, 2, 0, 0, 0}},
        {{2024, 7, 15, 13, 45, 30}, ScriptCall::kGoOn, LocalSeconds(2024, 7, 15, 13, 45, 30), {2024, 7, 15, 13, 45, 30}},
        {{2009, 4, 31, 12, 0, 0}, ScriptCall::kGoOn, LocalSeconds(2009, 5, 1, 12), {2009, 5, 1, 12, 0, 0}},
        {{1970, 1, 1, 1, 0, 0}, ScriptCall::kGoOn, 0, {1970, 1, 1, 1, 0, 0}},
        {{2038, 1, 19, 4, 14, 7}, ScriptCall::kGoOn, 2147483647, {2038, 1, 19, 4, 14, 7}},
        {{2038, 1, 19, 4, 14, 8}, ScriptCall::kFailed, -7, {}},
        {{2200, 1, 1, 0, 0, 0}, ScriptCall::kFailed, -7, {}},
        {{2009, 13, 1, 0, 0, 0}, ScriptCall::kFailed, -7, {}},
        {{2009, 0, 1, 0, 0, 0}, ScriptCall::kFailed, -7, {}},
        {{2009, 1, 0, 0, 0, 0}, ScriptCall::kFailed, -7, {}},
        {{2009, 1, 32, 0, 0, 0}, ScriptCall::kFailed, -7, {}},
        {{2009, 1, 1, 24, 0, 0}, ScriptCall::kFailed, -7, {}},
        {{2009, 1, 1, 0, 60, 0}, ScriptCall::kFailed, -7, {}},
        {{2009, 1, 1, 0, 0, -1}, ScriptCall::kFailed, -7, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when[0] * 10000 + c.when[1] * 100 + c.when[2]);
        LibraryProject p;
        // The marker -7 is what `made` holds for failing rows, so the same comparison proves that
        // a failure writes nothing.
        p.Set(0, -7);
        QString why;
        // Built by hand because Exec takes initializer lists, while the six inputs come from a
        // vector. They are added in the order year, month, day, hour, minute, second.
        std::unique_ptr<TagProgFun> make(Statement(42, {}, {Point(0)}));
        for (int32_t v : c.when)
            make->AddInput(Const(v));
        EXPECT_EQ(make->Execute(p.Host(), &why), c.answer);
        EXPECT_EQ(p.Get(0), c.made);
        if (c.answer == ScriptCall::kFailed) {
            EXPECT_EQ(why, QStringLiteral("Błąd przy konwersji czasu. Funkcja: Utwórz czas"));
            // After a failure point 0 still holds the marker, so there is no time to split.
            continue;
        }
        // Splitting the made time gives the rolled-over date, not the fields that went in:
        // 2009-02-30 comes back as 2009, 3, 2.
        EXPECT_EQ(p.Exec(43, {Point(0)}, {Point(1), Point(2), Point(3), Point(4), Point(5), Point(6)}),
                  ScriptCall::kGoOn);
        EXPECT_EQ(p.Values(1, 6), c.split);
    }
}

// A year before 1970 and the two failures of "Rozbij czas" answer with their boxes or values and
// let the script go on.
TEST(LibraryTime, BoxesAndNegativeTimes)
{
    TzScope tz("Europe/Warsaw");
    LibraryProject p;
    ScriptedPrompt prompt;
    p.Set(0, 55);
    // The last second of 1969 gives a message box and 0 in the target, and the script goes on. The
    // old value 55 must be gone, unlike in the refused cases, which leave the target alone.
    EXPECT_EQ(p.Exec(42, {Const(1969), Const(12), Const(31), Const(23), Const(59), Const(59)}, {Point(0)}),
              ScriptCall::kGoOn);
    EXPECT_EQ(p.Get(0), 0);
    // Fatal on purpose: the next lines index the list, which must not happen when no box was
    // shown.
    ASSERT_EQ(prompt.Requests().size(), 1u);
    EXPECT_EQ(prompt.Requests()[0].text, QStringLiteral("Funkcja - Utwórz czas - nie działa gdy data sprzed 1970 roku"));
    EXPECT_EQ(prompt.Requests()[0].style, unsigned(Prompt::Ok));

    // Fills the six targets with 77 before the split, so a result of six 77s means the statement
    // wrote nothing.
    const auto split = [&](int32_t t) {
        p.Fill(1, 6, 77);
        EXPECT_EQ(p.Exec(43, {Const(t)}, {Point(1), Point(2), Point(3), Point(4), Point(5), Point(6)}),
                  ScriptCall::kGoOn);
        return p.Values(1, 6);
    };
    // Time -1 is the special case: a box appears and the targets stay. The other negative times,
    // -2 and BRAK_WARTOSCI, give zeros for the date and -1 for the time of day without a box.
    EXPECT_EQ(split(-1), LibrarySix(6, 77));
    ASSERT_EQ(prompt.Requests().size(), 2u);
    EXPECT_EQ(prompt.Requests()[1].text, QStringLiteral("Błąd przy konwersji czasu. Funkcja: Rozbij czas"));
    EXPECT_EQ(split(-2), (LibrarySix{0, 0, 0, -1, -1, -1}));
    EXPECT_EQ(split(BRAK_WARTOSCI), (LibrarySix{0, 0, 0, -1, -1, -1}));
    EXPECT_EQ(split(0), (LibrarySix{1970, 1, 1, 1, 0, 0}));
    // Still two boxes, so the three splits after -1 were silent.
    EXPECT_EQ(prompt.Requests().size(), 2u);
}

// A failing time ends only that run of the script: the statements after it do not run, the
// journal says why, the running flag is clear and the next tick runs the script again.
TEST(LibraryTime, FailureEndsTheRunNotTheCycle)
{
    LibraryProject p;
    TagProg script;
    script.SetName(QStringLiteral("zegar"));
    script.SetParams(1, 0);
    // Month 13 makes this first statement fail.
    script.AddStatement(Statement(42, {Const(2009), Const(13), Const(1), Const(0), Const(0), Const(0)}, {Point(0)}));
    // Targets point 1, which is set to 0 before the ticks; the 0 found there afterwards shows that
    // this statement did not run.
    script.AddStatement(Statement(63, {Const(1)}, {Point(1)}));
    p.scripts.AddScript(script);
    p.Set(1, 0);
    // Two ticks give two equal journal lines. If the failed run had left the script marked as
    // running, the second tick could not have added its line.
    p.scripts.Tick();
    p.scripts.Tick();
    EXPECT_EQ(p.Get(1), 0);
    EXPECT_FALSE(p.scripts.GetScript(0)->IsRunning());
    const QString line = QStringLiteral(
        "Skrypt \"zegar\", instrukcja 1 (Utwórz czas): Błąd przy konwersji czasu. Funkcja: Utwórz czas");
    EXPECT_EQ(p.journal, (QStringList{line, line}));
}

// "Czas z tekstu": day first, or year first after a four-digit year; the same under any locale.
TEST(LibraryTime, TimeFromText)
{
    // The first number of `want` says whether the text was read; on refusal the six time fields
    // are all -1. Two-digit years fall in two centuries, 09 being 2009 and 45 being 1945, while a
    // three-digit year is refused. An hour needs its minutes, seconds may be left out, and
    // trailing characters other than white space spoil the text. Unlike "Utwórz czas", a day the
    // month lacks is refused here, not rolled over.
    struct Case {
        const char* text;
        LibrarySix want;   // OK?, year, month, day, hour, minute, second
    } cases[] = {
        {"2.3.2009", {1, 2009, 3, 2, 0, 0, 0}},
        {"02-03-2009 12:30", {1, 2009, 3, 2, 12, 30, 0}},
        {"2009/03/02 23:59:59", {1, 2009, 3, 2, 23, 59, 59}},
        {"2009-3-2", {1, 2009, 3, 2, 0, 0, 0}},
        {"  1.12.2009\t", {1, 2009, 12, 1, 0, 0, 0}},
        {"13.01.2009", {1, 2009, 1, 13, 0, 0, 0}},
        {"29.02.2024 7:05:09", {1, 2024, 2, 29, 7, 5, 9}},
        {"2.3.09", {1, 2009, 3, 2, 0, 0, 0}},
        {"2.3.45", {1, 1945, 3, 2, 0, 0, 0}},
        {"1.13.2009", {0, -1, -1, -1, -1, -1, -1}},
        {"31.4.2009", {0, -1, -1, -1, -1, -1, -1}},
        {"29.02.2023", {0, -1, -1, -1, -1, -1, -1}},
        {"2.3.2009 24:00", {0, -1, -1, -1, -1, -1, -1}},
        {"2.3.2009 12:60", {0, -1, -1, -1, -1, -1, -1}},
        {"2.3.2009 12", {0, -1, -1, -1, -1, -1, -1}},
        {"2.3.2009 12:30:", {0, -1, -1, -1, -1, -1, -1}},
        {"2.3.2009r", {0, -1, -1, -1, -1, -1, -1}},
        {"2.3.2009 r.", {0, -1, -1, -1, -1, -1, -1}},
        {"2.3.209", {0, -1, -1, -1, -1, -1, -1}},
        {"20090302", {0, -1, -1, -1, -1, -1, -1}},
        {"12:30", {0, -1, -1, -1, -1, -1, -1}},
        {"marzec 2009", {0, -1, -1, -1, -1, -1, -1}},
        {"", {0, -1, -1, -1, -1, -1, -1}},
        {"２.３.２００９", {0, -1, -1, -1, -1, -1, -1}},   // full-width digits are no digits here
    };
    // American usage puts the month first, so "2.3.2009" read by the default locale could become 3
    // February. Both passes must give 2 March.
    for (const QLocale& locale : {QLocale(QLocale::Polish, QLocale::Poland), QLocale(QLocale::English, QLocale::UnitedStates)}) {
        QLocale::setDefault(locale);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.text);
            LibraryProject p;
            // The marker 77 is in neither kind of answer, so the -1 values are proved to be
            // written.
            p.Fill(0, 7, 77);
            EXPECT_EQ(p.Exec(61, {Literal(QString::fromUtf8(c.text))},
                             {Point(0), Point(1), Point(2), Point(3), Point(4), Point(5), Point(6)}),
                      ScriptCall::kGoOn);
            EXPECT_EQ(p.Values(0, 7), c.want);
        }
    }
    // The default locale belongs to the whole process; without this line, later tests would run
    // under the American one.
    QLocale::setDefault(QLocale::c());
}

// ---------------------------------------------------------------- "Archiwum"

// "Pobierz z archiwum" and "Weź z archiwum" over day files a record wrote: p0's minute file holds
// 10 × the minute, p1's quarter file 7 × the quarter.
TEST(LibraryArchive, DayIntoARowAndOneValue)
{
    LibraryProject p;
    // With 2000 points the row from 100 can take 1900 values, address 2500 is not valid, and a row
    // from 1990 runs off the end after ten values.
    p.db.SetPointCnt(2000);
    std::vector<int32_t> day(1440), quarter(96);
    for (int i = 0; i < 1440; ++i)
        day[size_t(i)] = i * 10;
    for (int i = 0; i < 96; ++i)
        quarter[size_t(i)] = i * 7;
    // The day files must exist before the statements read them. Only 5 March 2024 is written, so
    // day 6 serves as the missing file.
    ASSERT_EQ(p.minutes.WriteDay(p, p.archiveDir, day.data(), 2024, 3, 5), 1);
    ASSERT_EQ(p.quarters.WriteDay(p, p.archiveDir, quarter.data(), 2024, 3, 5), 1);

    // Lies below the row, so filling the row does not disturb the answer.
    const Adres y = 2;
    const Adres row = 100;
    // The count picks the spacing. 96 values from the minute file take minutes 0, 15, 30 and so
    // on: offset 95 is minute 1425, value 14250. 1440 values from the quarter file put quarter n
    // at offset 15 × n, so offset 15 holds 7 and 1425 holds 665, with BRAK_WARTOSCI between. A
    // count of 5000 stops at 1440. A count of 0 still answers 1 but writes nothing. With the
    // target at 1990, offset 9 gets minute 135, value 1350, and offset 10 is already past the
    // points.
    struct Case {
        const char* what;
        int32_t point;
        int32_t target;
        int32_t count;
        int32_t day;
        int32_t y;
        std::map<int, int32_t> seen;   // offset from the target (the row when not valid) -> value
    } cases[] = {
        {"96 quarters", 1, row, 96, 5, 1, {{0, 0}, {1, 7}, {95, 665}, {96, -5}}},
        {"96 from minutes take every 15th", 0, row, 96, 5, 1, {{0, 0}, {1, 150}, {95, 14250}, {96, -5}}},
        {"1440 from quarters", 1, row, 1440, 5, 1, {{0, 0}, {1, BRAK_WARTOSCI}, {15, 7}, {1425, 665}, {1439, BRAK_WARTOSCI}}},
        {"1440 minutes", 0, row, 1440, 5, 1, {{0, 0}, {1, 10}, {1439, 14390}, {1440, -5}}},
        {"at most a day", 0, row, 5000, 5, 1, {{1439, 14390}, {1440, -5}, {1899, -5}}},
        {"none asked", 0, row, 0, 5, 1, {{0, -5}}},
        {"no day file", 0, row, 96, 6, 0, {{0, -5}}},
        {"no record", 3, row, 96, 5, 0, {{0, -5}}},
        {"point not valid", 2500, row, 96, 5, 0, {{0, -5}}},
        {"target not valid", 0, 2500, 96, 5, 0, {{0, -5}}},
        {"targets past the points stay", 0, 1990, 20, 5, 1, {{0, 0}, {9, 1350}, {10, BRAK_WARTOSCI}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The rows share one project, so the marker has to be put back over 100 to 1999 each time,
        // or values from the row before would pass for new ones.
        p.Fill(row, 1900, -5);
        p.Set(y, -5);
        EXPECT_EQ(p.Exec(45, {Const(2024), Const(3), Const(c.day), Const(c.count), Point(c.point), Point(c.target)},
                         {Point(y)}),
                  ScriptCall::kGoOn);
        EXPECT_EQ(p.Get(y), c.y);
        // A target that is not valid has nothing to read back, so the usual row is checked instead
        // for stray writes.
        const Adres base = c.target < 2000 ? c.target : row;
        for (const auto& [offset, value] : c.seen)
            EXPECT_EQ(p.Get(base + offset), value) << "offset " << offset;
    }

    // Asks for one value of March 2024, day 5 unless told otherwise. The marker in Y shows that
    // BRAK_WARTOSCI, too, is written as an answer.
    const auto one = [&](int32_t point, int h, int mi, int d = 5) {
        p.Set(y, -5);
        EXPECT_EQ(p.Exec(78, {Const(2024), Const(3), Const(d), Const(h), Const(mi), Point(point)}, {Point(y)}),
                  ScriptCall::kGoOn);
        return p.Get(y);
    };
    // 8:15 is minute 495, value 4950.
    EXPECT_EQ(one(0, 8, 15), 4950);
    EXPECT_EQ(one(0, 23, 59), 14390);
    EXPECT_EQ(one(1, 8, 15), 33 * 7);
    // 8:29 is minute 509, which still falls in quarter 33 (minutes 495 to 509), so it gives the
    // same 231 as 8:15.
    EXPECT_EQ(one(1, 8, 29), 33 * 7);
    // An hour out of range, a missing day file, a point without a record and a negative point all
    // give the same empty value and let the script go on.
    EXPECT_EQ(one(0, 24, 0), BRAK_WARTOSCI);
    EXPECT_EQ(one(0, 8, 15, 6), BRAK_WARTOSCI);
    EXPECT_EQ(one(3, 8, 15), BRAK_WARTOSCI);
    EXPECT_EQ(one(-1, 8, 15), BRAK_WARTOSCI);
}

// ---------------------------------------------------------------- "Fokus"

TEST(LibraryFocus, TabOrderOfTheView)
{
    LibraryProject p;
    // Position 2 is left out to show the difference: code 54 answers 0 for it and code 51 leaves
    // no control focused.
    p.focusable = {1, 3};
    p.Set(0, -5);
    EXPECT_EQ(p.Exec(50, {}, {Point(0)}), ScriptCall::kGoOn);
    EXPECT_EQ(p.Get(0), -1);
    p.Exec(51, {Const(3)}, {});
    p.Exec(50, {}, {Point(0)});
    EXPECT_EQ(p.Get(0), 3);
    p.Exec(54, {Const(1)}, {Point(0)});
    EXPECT_EQ(p.Get(0), 1);
    p.Exec(54, {Const(2)}, {Point(0)});
    EXPECT_EQ(p.Get(0), 0);
    p.Exec(51, {Const(2)}, {});   // not focusable: the main window takes it
    p.Exec(50, {}, {Point(0)});
    EXPECT_EQ(p.Get(0), -1);

    // Without a view every focus function leaves everything alone.
    p.view = false;
    // Set directly, because the statement that moves the focus is itself under test here.
    p.focused = 1;
    p.Set(0, -5);
    p.Exec(50, {}, {Point(0)});
    p.Exec(54, {Const(1)}, {Point(0)});
    p.Exec(51, {Const(3)}, {});
    EXPECT_EQ(p.Get(0), -5);
    // Position 3 could take the focus, so its staying at 1 is due to the missing view.
    EXPECT_EQ(p.focused, 1);
}

// ---------------------------------------------------------------- "Komunikacja"

TEST(LibraryComm, ChannelsCountersAndTheModem)
{
    LibraryProject p;
    KanalRec& channel = *p.db.GetChannel(1);
    BlokRec& block = *p.db.GetBlock(1);
    channel.okCount = 12;
    channel.failCount = 3;
    // Lies past 32 bits on purpose: code 76 gives the low 32 bits, so 2^32 + 5 is read as 5.
    channel.lastGoodPoll = (int64_t(1) << 32) + 5;
    block.okCount = 40;
    block.failCount = 2;
    block.lastPoll = 1700000000;
    // Runs a one-input statement and returns point 0. The marker -5 is none of the expected
    // answers, so a statement that writes nothing is caught.
    const auto out = [&](int code, TagFunArg* x) {
        p.Set(0, -5);
        EXPECT_EQ(p.Exec(code, {x}, {Point(0)}), ScriptCall::kGoOn) << code;
        return p.Get(0);
    };
    // Codes 73, 74 and 76 read failures, successes and the poll time of a channel or block.
    // Another address gives -1 for the counters but 0 for the time. Code 68 answers 1 for anything
    // that is not a suspended channel, even for a plain point or a block.
    struct Case {
        int code;
        int32_t address;
        int32_t want;
    } cases[] = {
        {73, ADR_KANAL + 1, 3},       {74, ADR_KANAL + 1, 12},      {76, ADR_KANAL + 1, 5},
        {73, ADR_BLOK + 1, 2},        {74, ADR_BLOK + 1, 40},       {76, ADR_BLOK + 1, 1700000000},
        {73, 5, -1},                  {74, ADR_SYS, -1},            {76, 5, 0},
        {68, ADR_KANAL + 1, 1},       {68, 5, 1},                   {68, ADR_BLOK + 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code * 100000 + c.address);
        // A point reference to the channel and a constant holding its address name it alike.
        EXPECT_EQ(out(c.code, Point(c.address)), c.want);
        EXPECT_EQ(out(c.code, Const(c.address)), c.want);
    }

    // Suspending channel 1 must leave channel 0 running and mark the block on channel 1 as failed;
    // resuming sets that block's error count back to 0.
    p.Exec(66, {Point(ADR_KANAL + 1)}, {});
    EXPECT_EQ(out(68, Point(ADR_KANAL + 1)), 0);
    EXPECT_EQ(out(68, Point(ADR_KANAL)), 1);
    EXPECT_EQ(block.errorCount.load(), BlokRec::kFailedErrorCount);
    p.Exec(67, {Const(ADR_KANAL + 1)}, {});
    EXPECT_EQ(out(68, Point(ADR_KANAL + 1)), 1);
    EXPECT_EQ(block.errorCount.load(), 0);

    // Takes no address: it clears the counters of channels and blocks alike. One success count and
    // one failure count, 12 and 2 before, are checked.
    p.Exec(75, {}, {});
    EXPECT_EQ(out(74, Point(ADR_KANAL + 1)), 0);
    EXPECT_EQ(out(73, Point(ADR_BLOK + 1)), 0);

    p.Set(0, -5);
    p.Exec(40, {Const(7)}, {Point(kText0)});
    p.Exec(40, {Const(8)}, {Point(kText1)});
    EXPECT_EQ(p.texts[0], QStringLiteral("Przepompownia Łąkowa"));
    EXPECT_EQ(p.texts[1], QStringLiteral("Nieznane połączenie"));
    p.Exec(41, {Const(120)}, {});
    p.Exec(48, {}, {});
    p.Exec(44, {}, {});
    EXPECT_EQ(p.asked, (QStringList{QStringLiteral("download 120"), QStringLiteral("dial"), QStringLiteral("hang up")}));
}

// ---------------------------------------------------------------- "Drukowanie"

// A printout of two pages, the second with two screens on it, as a script composes it.
TEST(LibraryPrint, ComposesThePagesInOrder)
{
    LibraryProject p;
    // The statements are created while the list is built, before the first one runs, and the loop
    // body then takes them over one by one. Pages 2 and 0 are asked for in that order and must not
    // be sorted.
    for (auto* s : {Statement(36, {}, {}), Statement(55, {Const(400), Const(600)}, {}), Statement(31, {Const(2)}, {}),
                    Statement(31, {Const(0)}, {}), Statement(56, {Const(1), Const(0), Const(300)}, {}),
                    Statement(32, {}, {}), Statement(62, {}, {})}) {
        std::unique_ptr<TagProgFun> statement(s);
        EXPECT_EQ(statement->Execute(p.Host()), ScriptCall::kGoOn);
    }
    // Missing inputs ask nothing.
    p.Exec(31, {}, {});
    // One input of two, and below it two of three: a partly filled statement must ask nothing, not
    // use a default for the rest.
    p.Exec(55, {Const(1)}, {});
    p.Exec(56, {Const(1), Const(2)}, {});
    EXPECT_EQ(p.asked, (QStringList{"clear", "size 400 600", "page 2", "page 0", "merge 1 0 300", "print", "preview"}));
}

// ---------------------------------------------------------------- "Teksty"

// Each text function over literals, constants and the text points; lengths and positions count
// one byte for each Polish letter.
TEST(LibraryText, FunctionTable)
{
    // Whether `text` is null decides both where the result goes, t0 or p0, and which of the two is
    // compared.
    struct Case {
        const char* what;
        int code;
        std::vector<TagFunArg*> in;
        const char* text;   // expected text in t0; null: a number in p0
        int32_t number;
    };
    const auto L = [](const char* s) { return Literal(QString::fromUtf8(s)); };
    // Positions count characters, not UTF-8 bytes: "Żółć" has length 4, and the b of "źdźbło" is
    // at 3, where UTF-8 would give 5. A search may start at the very end, 6 in "abcabc", but there
    // only an empty needle is found; 7 or -1 finds nothing. Head and tail with too large a count
    // give the whole text.
    std::vector<Case> cases = {
        {"join", 24, {L("Pompa "), Const(12), L(" – "), Point(kText1)}, "Pompa 12 – stoi", 0},
        {"join one", 24, {L("ąę")}, "ąę", 0},
        {"length counts bytes", 57, {L("Żółć")}, nullptr, 4},
        {"length empty", 57, {L("")}, nullptr, 0},
        {"length of a point", 57, {Point(0)}, nullptr, 5},   // p0 holds -1234
        {"equal", 58, {L("Łódź"), L("Łódź")}, nullptr, 1},
        {"case counts", 58, {L("Łódź"), L("łódź")}, nullptr, 0},
        {"prefix differs", 58, {L("abc"), L("ab")}, nullptr, 0},
        {"find from 3", 70, {L("abcabc"), L("c"), Const(3)}, nullptr, 5},
        {"find from 0", 70, {L("abcabc"), L("c"), Const(0)}, nullptr, 2},
        {"find from 6", 70, {L("abcabc"), L("c"), Const(6)}, nullptr, -1},
        {"find from 7", 70, {L("abcabc"), L("c"), Const(7)}, nullptr, -1},
        {"find before 0", 70, {L("abcabc"), L("c"), Const(-1)}, nullptr, -1},
        {"find empty at start", 70, {L("abcabc"), L(""), Const(4)}, nullptr, 4},
        {"find empty at the end", 70, {L("abcabc"), L(""), Const(6)}, nullptr, 6},
        {"find after a Polish letter", 70, {L("źdźbło"), L("b"), Const(0)}, nullptr, 3},
        {"head", 71, {L("Żółty kot"), Const(5)}, "Żółty", 0},
        {"head -1", 71, {L("abc"), Const(-1)}, "", 0},
        {"head beyond", 71, {L("abc"), Const(10)}, "abc", 0},
        {"tail", 72, {L("Żółty kot"), Const(3)}, "kot", 0},
        {"tail beyond", 72, {L("abc"), Const(10)}, "abc", 0},
        {"tail 0", 72, {L("abc"), Const(0)}, "", 0},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        LibraryProject p;
        // For "length of a point" this is input and target at once: the point is read as the five
        // characters "-1234" before 5 is written over it.
        p.Set(0, -1234);
        p.texts[1] = QStringLiteral("stoi");
        // A text none of the rows expects, so an unwritten t0 shows, also where the answer is an
        // empty text.
        p.texts[0] = QStringLiteral("przed");
        std::unique_ptr<TagProgFun> s(Statement(c.code, {}, {c.text ? Point(kText0) : Point(0)}));
        for (TagFunArg* a : c.in)
            s->AddInput(a);
        QString why;
        EXPECT_EQ(s->Execute(p.Host(), &why), ScriptCall::kGoOn) << why.toStdString();
        if (c.text)
            EXPECT_EQ(p.texts[0], QString::fromUtf8(c.text));
        else
            EXPECT_EQ(p.Get(0), c.number);
    }
}

// "Znajdź tekst" gives what a plain search of the text gives, over random short texts of Polish
// letters and from any start.
TEST(LibraryText, FindGivesWhatAPlainSearchGives)
{
    // The fixed seed gives the same texts in each run, so a failing round can be repeated.
    std::mt19937 random(51);
    // So few letters make matches frequent, and the pairs a/A and ą/Ą would reveal a search that
    // ignores case.
    const QString letters = QStringLiteral("aąbAĄ ");
    // Makes a text of 0 to `most` letters, so empty texts and empty needles turn up as well.
    const auto text = [&](int most) {
        QString t;
        for (int i = int(random() % unsigned(most + 1)); i > 0; --i)
            t += letters[int(random() % unsigned(letters.size()))];
        return t;
    };
    for (int round = 0; round < 20000; ++round) {
        const QString haystack = text(12);
        const QString needle = text(random() % 4 == 0 ? 6 : 3);
        // Runs from -2 to 13 while the text has at most 12 letters, so starts before the text and
        // past its end are covered.
        const int32_t start = int32_t(random() % 16) - 2;
        // The range check must come before indexOf, which counts a negative start from the end of
        // the text, where Find is expected to give -1.
        const qsizetype plain = start < 0 || start > haystack.size() ? -1 : haystack.indexOf(needle, start);
        ASSERT_EQ(ScriptText::Find(haystack, needle, start), plain)
            << haystack.toStdString() << " / " << needle.toStdString() << " from " << start;
    }
}

// "Znajdź tekst" over a text at its bound with needles that a plain search compares at nearly
// every place (one letter and half a mebibyte of another, or the other way round) gives the
// right positions, in one statement of a run.
TEST(LibraryText, FindOverATextAtItsBoundWithLongNeedles)
{
    // Half of the 1048576 character limit is 524288. Comparing a needle of that length at as many
    // places would take some 275 billion steps, so a plain search would in effect hang the run.
    const qsizetype half = qsizetype(ScriptText::kMaxText / 2);
    const QString as = QString(half, QLatin1Char('a'));
    // In the third row the text is half + (half - 1) a's and a b, and the needle is half a's and a
    // b, so it fits just once, ending with the text and starting at half - 1. In the last two rows
    // the b stands at `half`: a start of 7 finds it, a start of half + 1 is already past it.
    struct Case {
        const char* what;
        QString text;
        QString needle;
        int32_t start;
        int32_t position;
    } cases[] = {
        {"b then a's, nowhere", as + as, QLatin1Char('b') + as.left(half - 1), 0, -1},
        {"a's then b, nowhere", as + as, as + QLatin1Char('b'), 0, -1},
        {"a's then b, at the end", as + as.left(half - 1) + QLatin1Char('b'), as + QLatin1Char('b'), 0, int32_t(half - 1)},
        {"b then a's, in the middle", as + QLatin1Char('b') + as.left(half - 1), QLatin1Char('b') + as.left(half - 1), 7,
         int32_t(half)},
        {"b then a's, before the start", as + QLatin1Char('b') + as.left(half - 1), QLatin1Char('b') + as.left(half - 1),
         int32_t(half + 1), -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LibraryProject p;
        p.texts[0] = c.text;
        p.texts[1] = c.needle;
        EXPECT_EQ(p.Exec(70, {Point(kText0), Point(kText1), Const(c.start)}, {Point(0)}), ScriptCall::kGoOn);
        EXPECT_EQ(p.Get(0), c.position);
    }
}

// "Zamień tekst na liczbę" reads the text in the format of Y; a number past 32 bits is refused.
TEST(LibraryText, TextToNumber)
{
    TzScope tz("Europe/Warsaw");
    // `read` repeats the address inside `y`, so the result can be fetched after the run. The
    // format of the target decides the scale: "12,5" into two decimals is 1250, and "12:30:15"
    // into a time of day is 12 × 3600 + 30 × 60 + 15 = 45015. Text that is no number gives 0 and
    // goes on; a number too large fails and leaves the marker.
    struct Case {
        const char* text;
        TagFunArg* y;
        Adres read;
        int answer;
        int64_t want;
    } cases[] = {
        {"12,5", Point(kCents), kCents, ScriptCall::kGoOn, 1250},
        {"12.5", Point(kCents), kCents, ScriptCall::kGoOn, 1250},
        {"-3,14159", Point(kCents), kCents, ScriptCall::kGoOn, -314},
        {"42", Point(0), 0, ScriptCall::kGoOn, 42},
        {"abc", Point(0), 0, ScriptCall::kGoOn, 0},
        {"12:30:15", Point(kClock), kClock, ScriptCall::kGoOn, 45015},
        {"02-03-2009", Point(kDate), kDate, ScriptCall::kGoOn, LocalSeconds(2009, 3, 2)},
        {"99999999999", Point(0), 0, ScriptCall::kFailed, -5},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.text);
        LibraryProject p;
        p.Set(c.read, -5);
        QString why;
        EXPECT_EQ(p.Exec(53, {Literal(QString::fromUtf8(c.text))}, {c.y}, &why), c.answer);
        EXPECT_EQ(p.Get(c.read), c.want);
        // Only the start of the message is compared; the rest is left open.
        if (c.answer == ScriptCall::kFailed)
            EXPECT_TRUE(why.startsWith(QStringLiteral("Liczba poza zakresem"))) << why.toStdString();
    }
}

// "Wyraź słownie": the group word takes the form its number asks for.
TEST(LibraryText, SpellOut)
{
    // The plural depends on the last digits of the group: 2 to 4 give "tysiące" (22, 104), but 12
    // to 14 give "tysięcy" (12, 13, 112), and so does 21, since the singular is for exactly one.
    // The spaces are part of the result: two before a group word and one at the end, except after
    // "zero". The lowest 32-bit number is there because its magnitude, 2147483648, does not fit in
    // 32 bits.
    struct Case {
        int32_t value;
        const char* words;
    } cases[] = {
        {0, "zero"},
        {15, "piętnaście "},
        {215, "dwieście piętnaście "},
        {1000, "jeden  tysiąc "},
        {1001, "jeden  tysiąc jeden "},
        {2500, "dwa  tysiące pięćset "},
        {5000, "pięć  tysięcy "},
        {12000, "dwanaście  tysięcy "},
        {13000, "trzynaście  tysięcy "},
        {21000, "dwadzieścia jeden  tysięcy "},
        {22000, "dwadzieścia dwa  tysiące "},
        {112000, "sto dwanaście  tysięcy "},
        {104000, "sto cztery  tysiące "},
        {1000000, "jeden  milion "},
        {3000000, "trzy  miliony "},
        {15000000, "piętnaście  milionów "},
        {1000000000, "jeden  miliard "},
        {2147483647,
         "dwa  miliardy sto czterdzieści siedem  milionów czterysta osiemdziesiąt trzy  tysiące sześćset "
         "czterdzieści siedem "},
        {-42, "minus czterdzieści dwa "},
        {-2147483647 - 1,
         "minus dwa  miliardy sto czterdzieści siedem  milionów czterysta osiemdziesiąt trzy  tysiące "
         "sześćset czterdzieści osiem "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        LibraryProject p;
        EXPECT_EQ(p.Exec(65, {Const(c.value, 2)}, {Point(kText0)}), ScriptCall::kGoOn);
        EXPECT_EQ(p.texts[0], QString::fromUtf8(c.words));
    }
}

// A text point joined to itself in a loop stops at the limit with a journal line; the script's
// next run is not refused.
TEST(LibraryText, JoiningPastTheLimitEndsTheRun)
{
    LibraryProject p;
    // One letter doubles on each pass: 20 joins give 2^20 = 1048576 characters, exactly the limit.
    // The 21st would give twice that and ends the run, leaving the text at the limit.
    p.texts[0] = QStringLiteral("x");
    TagProg script;
    script.SetName(QStringLiteral("rosnie"));
    // The loop statement has no arguments, and code 35 further down closes its body. The failing
    // join is what ends this script.
    auto* loop = new TagProgFun;
    loop->SetCode(34);
    script.AddStatement(loop);
    script.AddStatement(Statement(24, {Point(kText0), Point(kText0)}, {Point(kText0)}));
    script.AddStatement(Statement(35, {}, {}));
    p.scripts.AddScript(script);
    p.scripts.RunScript(0);
    EXPECT_EQ(p.texts[0].size(), ScriptText::kMaxText);
    ASSERT_EQ(p.journal.size(), 1);
    EXPECT_TRUE(p.journal[0].endsWith(QStringLiteral("Tekst dłuższy niż 1048576 znaków"))) << p.journal[0].toStdString();
    // A flag left set by the failure would make the next run be refused.
    EXPECT_FALSE(p.scripts.GetScript(0)->IsRunning());
}

// Each function with too few references does nothing.
TEST(LibraryHandlers, MissingReferencesDoNothing)
{
    LibraryProject p;
    // Codes that work without inputs, such as 32, 44 or 75, are left out because for them an empty
    // input list is complete. Codes 31, 55 and 56 are covered by the print test.
    for (int code : {24, 40, 41, 42, 43, 45, 51, 53, 54, 57, 58, 61, 65, 66, 67, 68, 70, 71, 72, 73, 74, 76, 78}) {
        SCOPED_TRACE(code);
        p.Set(0, 999);
        // The target is given and the inputs are missing, so a statement that wrote a default
        // answer would replace the 999.
        std::unique_ptr<TagProgFun> s(Statement(code, {}, {Point(0)}));
        QString why;
        EXPECT_EQ(s->Execute(p.Host(), &why), ScriptCall::kGoOn) << why.toStdString();
        EXPECT_EQ(p.Get(0), 999);
    }
    // Covers code 41, whose effect would be a recorded download, not a changed point.
    EXPECT_TRUE(p.asked.isEmpty());
}
