/*
 * Checks conversions between calendar fields and 32-bit epoch seconds in two ways. The first test
 * sends one batch of text requests to a Python child process and compares the answer lines with
 * the results of Make and Split; the second needs no Python and checks Make's result codes against
 * fixed expectations. Both sides must work in the same zone, so a TzScope is built before any
 * conversion and the child gets the same name through TZ. Order alone ties an answer to its
 * request.
 */
#include "TzScope.h"
#include "automation/ScriptTime.h"
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace {

// Python's answers, one a line, to the requests given (tests/automation/local_time_reference.py),
// in the zone given; empty when Python is not there.
QStringList AskLocalTimeReference(const char* zone, const QStringList& requests)
{
    const QString python = QStringLiteral("/usr/bin/python3");
    if (!QFile::exists(python))
        return {};
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TZ"), QString::fromLatin1(zone));
    process.setProcessEnvironment(env);
    process.start(python, {QStringLiteral(VITREL2_TEST_DIR "/automation/local_time_reference.py")});
    if (!process.waitForStarted(10000))
        return {};
    process.write((requests.join(QLatin1Char('\n')) + QLatin1Char('\n')).toLatin1());
    // Ends the child's input; a reader waiting for end of file would otherwise last until the
    // timeout below.
    process.closeWriteChannel();
    if (!process.waitForFinished(30000))
        return {};
    // Dropping empty parts removes the piece after the final newline, so the count can equal the
    // number of requests.
    return QString::fromLatin1(process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

using Fields = ScriptTime::Fields;

QString FieldsText(const Fields& p)
{
    // Serves both as request text and as the expected form of a split answer, so it has no zero
    // padding: "2024 3 31 1 59 59".
    return QStringLiteral("%1 %2 %3 %4 %5 %6").arg(p.year).arg(p.month).arg(p.day).arg(p.hour).arg(p.minute).arg(p.second);
}

}   // namespace

// "Utwórz czas" and "Rozbij czas" give what Python's time.mktime and time.localtime give under
// Warsaw time: the hours either side of both change-overs, the hour that does not exist in March
// and the one that comes twice in October, carried days, the first second and the 32-bit end.
TEST(ScriptTime, AgreesWithPythonUnderWarsawTime)
{
    const char* zone = "Europe/Warsaw";
    TzScope tz(zone);
    // Midnight on 1970-01-01 in Warsaw is -3600, yet it must come out as Ok. 2038-01-19 04:14:07
    // is 2147483647, the last value that fits; one second later is TooLate.
    const std::vector<Fields> made = {
        {2009, 2, 30, 0, 0, 0},   {2009, 3, 2, 0, 0, 0},    {2024, 3, 31, 1, 59, 59}, {2024, 3, 31, 2, 0, 0},
        {2024, 3, 31, 2, 30, 0},  {2024, 3, 31, 3, 0, 0},   {2024, 10, 27, 1, 59, 59}, {2024, 10, 27, 2, 0, 0},
        {2024, 10, 27, 2, 30, 0}, {2024, 10, 27, 3, 0, 0},  {2024, 12, 31, 23, 59, 59}, {2000, 2, 29, 12, 0, 0},
        {1970, 1, 1, 0, 0, 0},    {1970, 1, 1, 1, 0, 0},    {1996, 10, 27, 2, 30, 0},  {2038, 1, 19, 4, 14, 7},
        {2038, 1, 19, 4, 14, 8},  {2099, 12, 31, 23, 59, 59},
    };
    // 1711846799 is 01:59:59 and the next second 03:00:00; 1729990799 is 02:59:59 summer time and
    // the next second 02:00:00 winter time.
    const std::vector<int32_t> split = {
        0,          1,          3599,       1711846799, 1711846800, 1711850400, 1729990799,
        1729990800, 1729994400, 1735685999, 1234567890, 2147483647,
    };
    QStringList requests;
    for (const Fields& p : made)
        requests << QStringLiteral("make ") + FieldsText(p);
    for (int32_t t : split)
        requests << QStringLiteral("split %1").arg(t);
    const QStringList answers = AskLocalTimeReference(zone, requests);
    if (answers.isEmpty())
        GTEST_SKIP() << "no /usr/bin/python3";
    ASSERT_EQ(answers.size(), requests.size());

    for (size_t i = 0; i < made.size(); ++i) {
        SCOPED_TRACE(requests[qsizetype(i)].toStdString());
        // Held in 64 bits because the reference goes past the 32-bit end, which decides the
        // expected result.
        const int64_t python = answers[qsizetype(i)].toLongLong();
        int32_t ours = -7;
        const ScriptTime::Made result = ScriptTime::Make(made[i], ours);
        if (python > std::numeric_limits<int32_t>::max()) {
            EXPECT_EQ(result, ScriptTime::Made::TooLate);
            continue;
        }
        ASSERT_EQ(result, ScriptTime::Made::Ok);
        EXPECT_EQ(ours, python);
    }
    for (size_t i = 0; i < split.size(); ++i) {
        // Split requests were appended after the 18 make requests, so the first split answer is at
        // index 18.
        const qsizetype at = qsizetype(made.size() + i);
        SCOPED_TRACE(requests[at].toStdString());
        Fields p;
        ASSERT_TRUE(ScriptTime::Split(split[i], p));
        EXPECT_EQ(FieldsText(p), answers[at]);
    }
}

// Before 1970 and out-of-range fields are told apart; no field is ever taken modulo.
TEST(ScriptTime, RefusesWhatItCannotMake)
{
    TzScope tz("Europe/Warsaw");
    // A day past the month's end is carried (31 February is Ok), but hour -1 and second 60 are
    // refused. The extreme years and month are the limits of a 32-bit int.
    struct Case {
        Fields when;
        ScriptTime::Made want;
    } cases[] = {
        {{1969, 12, 31, 23, 59, 59}, ScriptTime::Made::Before1970},
        {{-2147483647 - 1, 1, 1, 0, 0, 0}, ScriptTime::Made::Before1970},
        {{2147483647, 1, 1, 0, 0, 0}, ScriptTime::Made::TooLate},
        {{2024, 2, 31, 0, 0, 0}, ScriptTime::Made::Ok},
        {{2024, 1, 1, -1, 0, 0}, ScriptTime::Made::OutOfRange},
        {{2024, 1, 1, 0, 0, 60}, ScriptTime::Made::OutOfRange},
        {{2024, -2147483647 - 1, 1, 0, 0, 0}, ScriptTime::Made::OutOfRange},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(FieldsText(c.when).toStdString());
        // A marker value: after a refusal it must still be there, proving that Make left the
        // output alone.
        int32_t t = -7;
        EXPECT_EQ(ScriptTime::Make(c.when, t), c.want);
        if (c.want != ScriptTime::Made::Ok)
            EXPECT_EQ(t, -7);
    }
}
