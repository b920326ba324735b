// The download of a controller's archive as the modem state machine drives it: request frames
// built (mode 1), the replies of a controller of our own taken (mode 2).
#include "ArchiveDownloadFrames.h"
#include "ModemRig.h"

#include <gtest/gtest.h>

namespace download_frames {

using P = DownloadProject;
using Stored = RecordingStore::Stored;

// Each triple is function code, address and value as the controller received them: 5 writes a
// coil, with 0xFF00 for on and 0 for off, and 6 writes a register. The function gives the braced
// lists a type, which EXPECT_EQ could not deduce by itself.
std::vector<std::array<int, 3>> Writes(std::initializer_list<std::array<int, 3>> writes) { return writes; }

// Date words are month times 100 plus day. Time words are year since 2000 times 1000, plus hour
// times 10, plus quarter: 7143 is 2007, hour 14, quarter 3, hence 14:45, and 101 with 8000 is 1
// January 2008, 00:00.
TEST(ArchiveDownloadFrames, ARecordIsStoredAtItsOwnDateAndTheHandshakeFollowsTheSteps)
{
    P project;
    FrameController controller;
    controller.Add(1231, 7143, 0, { 25, -3, 7 });
    controller.Add(101, 8000, 0, { 26, 4, 8 });
    TagSterArch def;
    SetUpDefinition(def, { P::kValue0, P::kValue1, P::kValue2 });
    def.SetClearing(1, P::kClear);
    FrameDownload run;
    EXPECT_EQ(run.Run(def, project, controller), TagSterArch::kOver);

    // Order matters here: records come in index order, and within a record the points follow the
    // order of the definition's list.
    EXPECT_EQ(project.store.stored,
              (std::vector<Stored> { { P::kValue0, 25, 2007, 12, 31, 14, 45, false },
                                     { P::kValue1, -3, 2007, 12, 31, 14, 45, false },
                                     { P::kValue2, 7, 2007, 12, 31, 14, 45, false },
                                     { P::kValue0, 26, 2008, 1, 1, 0, 0, false },
                                     { P::kValue1, 4, 2008, 1, 1, 0, 0, false },
                                     { P::kValue2, 8, 2008, 1, 1, 0, 0, false } }));
    // Access asked once, the data flag cleared, each record selected, then the index at the end,
    // the data flag set and the archive cleared.
    EXPECT_EQ(controller.writes, Writes({ { 5, 0, 0xFF00 }, { 5, 2, 0 }, { 6, 10, 0 }, { 6, 10, 1 }, { 6, 10, 2 },
                                          { 5, 2, 0xFF00 }, { 5, 3, 0xFF00 } }));
    // Each reply moves one step: the minutes step passed over without its flag.
    EXPECT_EQ(run.states, (std::vector<int32_t> { 1, 5, 6, 7, 8, 9, 11, 7, 8, 9, 11, 12, 13, 14, 100 }));
    // Progress is a pair of records done and records to read. The total is known as soon as the
    // count reply is taken, so the first entry already says 2.
    EXPECT_EQ(run.progress.front(), (FrameDownload::Progress { 0, 2 }));
    // Entry 7 belongs to the eighth reply, the values of the first record: count, access request,
    // access state, data flag, selection, date and time come before it. An added or dropped step
    // shifts this index and those of the requests below.
    EXPECT_EQ(run.progress[7], (FrameDownload::Progress { 1, 2 }));
    EXPECT_EQ(run.progress.back(), (FrameDownload::Progress { 2, 2 }));
    // The values of a record come in one read from the lowest register.
    EXPECT_EQ(run.requests[7], RtuFrame({ 1, 3, 0, 20, 0, 3 }));
    EXPECT_EQ(run.requests[1], RtuFrame({ 1, 5, 0, 0, 0xFF, 0 }));
    EXPECT_EQ(run.requests[2], RtuFrame({ 1, 1, 0, 0, 0, 8 }));   // the access state's whole block
}

// Both directions are covered: the first request is checked byte by byte, and the stored record
// shows that replies carrying the same checksum were accepted.
TEST(ArchiveDownloadFrames, ChannelProtocolZeroUsesTheVariantChecksumBothWays)
{
    P project(PROT_MODBUS_INVCRC);
    FrameController controller;
    controller.crcMode = 1;
    controller.Add(1231, 7143, 0, { 5 });
    TagSterArch def;
    SetUpDefinition(def, { P::kValue0 });
    FrameDownload run;
    EXPECT_EQ(run.Run(def, project, controller), TagSterArch::kOver);
    ASSERT_EQ(project.store.stored.size(), 1u);
    const QByteArray first = run.requests.front();
    // The checksum covers the six bytes before it and travels low byte first. The casts to uint8_t
    // below are needed because a plain char of 0x80 or more may be negative and would not equal
    // the masked int.
    const int crc = SerialMaster::Crc16(reinterpret_cast<const uint8_t*>(first.constData()), 6, 1);
    EXPECT_EQ(uint8_t(first[6]), crc & 0xFF);
    EXPECT_EQ(uint8_t(first[7]), crc >> 8);
    // Guards against an empty proof: if both checksum modes gave the same bytes for this request,
    // the checks above would pass with the wrong mode too.
    EXPECT_NE(first, RtuFrame({ 1, 3, 0, 10, 0, 1 }));
}

// With the flag set, state 10 appears between the time step (9) and the values step (11), and the
// register's 37 replaces the 45 that quarter digit 3 would give. As clearing is off, the run goes
// from 13 straight to the end state.
TEST(ArchiveDownloadFrames, MinutesComeFromTheirRegisterWhenTheFlagIsSet)
{
    P project;
    FrameController controller;
    controller.Add(615, 24123, 37, { 11 });   // quarter digit 3 ignored: 12:37
    TagSterArch def;
    SetUpDefinition(def, { P::kValue0 });
    def.SetMinutes(1, P::kMinute);
    FrameDownload run;
    EXPECT_EQ(run.Run(def, project, controller), TagSterArch::kOver);
    EXPECT_EQ(project.store.stored, (std::vector<Stored> { { P::kValue0, 11, 2024, 6, 15, 12, 37, false } }));
    EXPECT_EQ(run.states, (std::vector<int32_t> { 1, 5, 6, 7, 8, 9, 10, 11, 12, 13, 100 }));
}

// With a count of 0 there is nothing to select, so neither the access coil nor the lowering of the
// data flag may appear among the writes. The closing writes still go out in their usual order,
// with clearing last and only when it is set.
TEST(ArchiveDownloadFrames, NoRecordsWritesTheIndexAndTheFlagsWithoutAskingForAccess)
{
    for (bool clearing : { false, true }) {
        SCOPED_TRACE(clearing);
        P project;
        FrameController controller;
        controller.registers[10] = 0;
        TagSterArch def;
        SetUpDefinition(def, { P::kValue0 });
        def.SetClearing(clearing ? 1 : 0, P::kClear);
        FrameDownload run;
        EXPECT_EQ(run.Run(def, project, controller), TagSterArch::kOver);
        auto expected = Writes({ { 6, 10, 0 }, { 5, 2, 0xFF00 } });
        if (clearing)
            expected.push_back({ 5, 3, 0xFF00 });
        EXPECT_EQ(controller.writes, expected);
        EXPECT_TRUE(project.store.stored.empty());
        EXPECT_EQ(run.progress.back(), (FrameDownload::Progress { 0, 0 }));
    }
}

// The wanted count picks the tail of the archive: with 20 records and 5 wanted, reading starts at
// index 20 - 5 = 15. Zero means no limit, and a wish larger than the archive reads what there is.
TEST(ArchiveDownloadFrames, RecordsWantedReadOnlyTheLastOnes)
{
    struct Case {
        int records, wanted;
        std::vector<int> selected;   // indexes written to select a record
        // The wish is kept at 5 when it could be met, but falls back to 0 when the archive held
        // only 3 records.
        int wantedAfter;
        FrameDownload::Progress first, last;
    };
    const Case cases[] = {
        { 20, 5, { 15, 16, 17, 18, 19 }, 5, { 0, 5 }, { 5, 5 } },
        { 3, 5, { 0, 1, 2 }, 0, { 0, 3 }, { 3, 3 } },
        { 4, 0, { 0, 1, 2, 3 }, 0, { 0, 4 }, { 4, 4 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.records);
        P project;
        FrameController controller;
        // Each record's value equals its index, so the first stored value tells which record was
        // really read and not just which index was written.
        for (int i = 0; i < c.records; ++i)
            controller.Add(1231, 7140, 0, { i });
        TagSterArch def;
        SetUpDefinition(def, { P::kValue0 });
        def.SetRecordsWanted(c.wanted);
        FrameDownload run;
        EXPECT_EQ(run.Run(def, project, controller), TagSterArch::kOver);
        // Function 6 is used for selecting a record and for the closing index write, so filtering
        // on it leaves the selections plus one last entry, which is dropped before comparing.
        std::vector<int> selected;
        for (const auto& w : controller.writes)
            if (w[0] == 6)
                selected.push_back(w[2]);
        selected.pop_back();   // the index put at the end
        EXPECT_EQ(selected, c.selected);
        EXPECT_EQ(controller.writes.back(), (std::array<int, 3> { 5, 2, 0xFF00 }));
        EXPECT_EQ(int(project.store.stored.size()), int(c.selected.size()));
        EXPECT_EQ(project.store.stored.front().value, c.selected.front());
        EXPECT_EQ(def.GetRecordsWanted(), c.wantedAfter);
        // The total is the number of records to be read, not the archive's count: 5, not 20, in
        // the first case.
        EXPECT_EQ(run.progress.front(), c.first);
        EXPECT_EQ(run.progress.back(), c.last);
    }
}

// A record whose date or time cannot exist must neither be stored nor count as a fatal failure.
// The bad record comes first, so storing the good one after it proves that the loop went on.
TEST(ArchiveDownloadFrames, ImpossibleDatesAndTimesAreSkippedAndTheDownloadGoesOn)
{
    // The words are raw register contents: 1301 splits into month 13 and day 1, 31 into month 0
    // and day 31, and 7240 into year 7, hour 24, quarter 0. The February cases differ in year:
    // 8140 is in leap year 2008, 7140 in 2007.
    struct Case {
        const char* what;
        int date, time, minute;
        bool minutesFlag;
    };
    const Case cases[] = {
        { "quarter digit 5", 1231, 7145, 0, false },
        { "hour 24", 1231, 7240, 0, false },
        { "month 13", 1301, 7140, 0, false },
        { "month 0", 31, 7140, 0, false },
        { "day 0", 1200, 7140, 0, false },
        { "31 April", 431, 7140, 0, false },
        { "30 February", 230, 8140, 0, false },
        { "29 February of 2007", 229, 7140, 0, false },
        { "negative date", -1231, 7140, 0, false },
        { "negative time word", 1231, -1000, 0, false },
        { "minute 60", 1231, 7140, 60, true },
        { "minute -1", 1231, 7140, -1, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        P project;
        FrameController controller;
        controller.Add(c.date, c.time, c.minute, { 1 });
        // Minute 5 keeps this record valid in the cases that read the minutes register as well; in
        // the others the time is 14:00 from the quarter digit.
        controller.Add(229, 8140, 5, { 2 });   // 29 February 2008 is a day
        TagSterArch def;
        SetUpDefinition(def, { P::kValue0 });
        def.SetMinutes(c.minutesFlag ? 1 : 0, P::kMinute);
        FrameDownload run;
        EXPECT_EQ(run.Run(def, project, controller), TagSterArch::kOver);
        ASSERT_EQ(project.store.stored.size(), 1u);
        EXPECT_EQ(project.store.stored[0].value, 2);
        EXPECT_EQ(project.store.stored[0].month, 2);
        EXPECT_EQ(project.store.stored[0].day, 29);
        EXPECT_EQ(controller.writes.back(), (std::array<int, 3> { 5, 2, 0xFF00 }));
    }
}

// The last field of a stored entry is true only for the record dated on the store's today, 31
// December 2007. Only kValue1 has a record in the store, so kValue0 is skipped while kValue1 still
// gets its own values, 2 and 4, and not those of its neighbour.
TEST(ArchiveDownloadFrames, TodaysRecordAlsoSetsTheQuarterSlotAndPointsWithoutARecordArePassedOver)
{
    P project;
    project.store.todayYear = 2007;
    project.store.todayMonth = 12;
    project.store.todayDay = 31;
    project.store.withRecord = { P::kValue1 };
    FrameController controller;
    controller.Add(1231, 7143, 0, { 1, 2 });
    controller.Add(1230, 7143, 0, { 3, 4 });
    TagSterArch def;
    SetUpDefinition(def, { P::kValue0, P::kValue1 });
    FrameDownload run;
    EXPECT_EQ(run.Run(def, project, controller), TagSterArch::kOver);
    EXPECT_EQ(project.store.stored, (std::vector<Stored> { { P::kValue1, 2, 2007, 12, 31, 14, 45, true },
                                                           { P::kValue1, 4, 2007, 12, 30, 14, 45, false } }));
}

// Failures of different kinds share one limit: no reply, a well-formed reply with an unacceptable
// value, access not yet granted, and values that cannot be stored. The step is repeated in place
// each time, so a controller slow to grant access gets eleven polls.
TEST(ArchiveDownloadFrames, ElevenFailedStepsEndTheDownloadWithAFailure)
{
    struct Case {
        const char* what;
        // Changes the project or the controller after the record is added and before the run.
        // 0x8003 has the sign bit set, so as a 16-bit signed count it is -32765, and address 9 is
        // not the device 1 that the requests name.
        std::function<void(P&, FrameController&)> arrange;
        int32_t stuckAt;
    };
    const Case cases[] = {
        { "access never granted", [](P&, FrameController& c) { c.grant = false; }, TagSterArch::kWaitAccess },
        { "no archive section", [](P& p, FrameController&) { p.withArchives = false; }, TagSterArch::kReadValues },
        { "negative record count", [](P&, FrameController& c) { c.registers[10] = 0x8003; }, TagSterArch::kReadCount },
        { "controller silent", [](P&, FrameController& c) { c.address = 9; }, TagSterArch::kReadCount },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        P project;
        FrameController controller;
        controller.Add(1231, 7143, 0, { 1 });
        c.arrange(project, controller);
        TagSterArch def;
        SetUpDefinition(def, { P::kValue0 });
        FrameDownload run;
        EXPECT_EQ(run.Run(def, project, controller), TagSterArch::kFailed);
        // Eleven failed replies leave the state where it was; the twelfth call tells the failure.
        ASSERT_EQ(run.states.size() >= 12, true);
        // Takes the eleven states before the last one; the last entry is the failure itself and is
        // left out.
        const std::vector<int32_t> tail(run.states.end() - 12, run.states.end() - 1);
        EXPECT_EQ(tail, std::vector<int32_t>(11, c.stuckAt));
        EXPECT_EQ(def.GetFailures(), 0);   // counted afresh for the next download
        EXPECT_TRUE(project.store.stored.empty());
        if (c.stuckAt == TagSterArch::kReadCount)
            EXPECT_EQ(def.GetRecordCount(), 0);
    }
}

// Each case spoils one property of an otherwise proper reply, and the download must end in failure
// with nothing stored.
TEST(ArchiveDownloadFrames, RepliesThatDoNotAnswerTheRequestAreFailures)
{
    // Replaces the two checksum bytes with fresh ones, low byte first. Without this an altered
    // reply would be refused for its checksum, and the check of the altered field would go
    // untested. Mode 1 yields a checksum that is consistent but wrong for this channel.
    auto crcAgain = [](QByteArray reply, int mode = 0) {
        reply.chop(2);
        const int crc = SerialMaster::Crc16(reinterpret_cast<const uint8_t*>(reply.constData()), int(reply.size()), mode);
        reply.append(char(crc & 0xFF));
        reply.append(char(crc >> 8));
        return reply;
    };
    struct Case {
        const char* what;
        // Receives the reply by value and returns what the download gets to see. Some cases touch
        // only certain function codes: the byte count exists only in read replies, and the
        // register echo only in write replies, so that case passes the count step and fails at the
        // first write.
        std::function<QByteArray(QByteArray)> garble;
    };
    const Case cases[] = {
        { "other device", [&](QByteArray r) { r[0] = 2; return crcAgain(r); } },
        { "other function", [&](QByteArray r) { r[1] = char(r[1] == 3 ? 4 : 3); return crcAgain(r); } },
        { "other byte count", [&](QByteArray r) { if (r[1] == 3) r[2] = char(r[2] + 2); return crcAgain(r); } },
        { "bad checksum", [](QByteArray r) { r[r.size() - 1] = char(r[r.size() - 1] ^ 0x55); return r; } },
        { "variant checksum", [&](QByteArray r) { return crcAgain(r, 1); } },
        { "cut short", [](QByteArray r) { r.chop(1); return r; } },
        { "nothing", [](QByteArray) { return QByteArray(); } },
        { "exception", [&](QByteArray) { return crcAgain(QByteArray("\x01\x83\x02\x00\x00", 5)); } },
        { "echo of another register", [&](QByteArray r) { if (r[1] == 6 || r[1] == 5) r[3] = char(r[3] + 1); return crcAgain(r); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        P project;
        FrameController controller;
        controller.Add(1231, 7143, 0, { 1 });
        TagSterArch def;
        SetUpDefinition(def, { P::kValue0 });
        FrameDownload run;
        run.garble = c.garble;
        EXPECT_EQ(run.Run(def, project, controller), TagSterArch::kFailed);
        EXPECT_TRUE(project.store.stored.empty());
    }
    // Trailing bytes after a good reply are no fault (a modem line may add them).
    P project;
    FrameController controller;
    controller.Add(1231, 7143, 0, { 1 });
    TagSterArch def;
    SetUpDefinition(def, { P::kValue0 });
    FrameDownload run;
    run.garble = [](QByteArray r) { return r + QByteArray("\r\n"); };
    EXPECT_EQ(run.Run(def, project, controller), TagSterArch::kOver);
    EXPECT_EQ(project.store.stored.size(), 1u);
}

// An unusable list makes the download end as over, not as failed, before a single request is
// built. The limit is on distance: registers 20 and 120 are 100 apart and pass, 20 and 121 are
// not.
TEST(ArchiveDownloadFrames, ArchivedPointsOutsideTheirBoundsAreNeverDownloaded)
{
    struct Case {
        const char* what;
        std::vector<int32_t> points;
        const char* problem;   // empty: usable
    };
    // The same point repeated is enough, as the length limit counts entries and not distinct
    // points; a hundred copies are still usable.
    std::vector<int32_t> hundredOne(101, P::kValue0);
    const Case cases[] = {
        { "registers 20 and 120", { P::kValue0, P::kFar }, "" },
        { "registers 20 and 121", { P::kValue0, P::kFarther }, "Rejestry danych archiwowanych są odległe o więcej niż 100" },
        { "another channel", { P::kValue0, P::kOtherChannel }, "Punkt p13 nie należy do kanału indeksu danych" },
        { "internal point", { P::kInternal }, "Punkt p14 nie jest punktem sterownika" },
        { "no such point", { 900 }, "Brak punktu o adresie 900" },
        { "a hundred and one", hundredOne, "Lista danych archiwowanych ma więcej niż 100 punktów" },
        { "a hundred", std::vector<int32_t>(100, P::kValue0), "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        P project;
        FrameController controller;
        controller.Add(1231, 7143, 0, { 1 });
        TagSterArch def;
        // The points go straight into the list below, past AddProblem, so lists that it would
        // refuse can be set up too.
        SetUpDefinition(def, {});
        for (int32_t p : c.points)
            def.GetPointList()->AddTail(new Tav_Idx(p, 0));
        EXPECT_EQ(def.ListProblem(&project), QString::fromUtf8(c.problem));
        FrameDownload run;
        const int32_t result = run.Run(def, project, controller);
        if (*c.problem) {
            EXPECT_EQ(result, TagSterArch::kOver);
            EXPECT_TRUE(run.requests.empty());   // the controller is not touched
            // Mode 0, the opening call, must by itself report the end for such a list, whatever
            // Run does around it.
            int32_t state = 0, done = -1, total = -1;
            EXPECT_EQ(def.DownloadStep(&project, state, done, total, 0), TagSterArch::kOver);
        } else {
            EXPECT_EQ(result, TagSterArch::kOver);
            EXPECT_FALSE(project.store.stored.empty());
        }
    }
    // The span's read: 101 registers from the lowest.
    P project;
    FrameController controller;
    controller.Add(1231, 7143, 0, std::vector<int>(101, 0));
    // Value 100 lies in register 20 + 100 = 120, the one kFar reads, so 77 comes through only if
    // the last register of the span is fetched and matched.
    controller.records[0].values[100] = 77;
    TagSterArch def;
    // The farther point is listed first on purpose: the read must still start at register 20,
    // while storing follows the list, so kFar is stored first.
    SetUpDefinition(def, { P::kFar, P::kValue0 });
    FrameDownload run;
    EXPECT_EQ(run.Run(def, project, controller), TagSterArch::kOver);
    EXPECT_EQ(run.requests[7], RtuFrame({ 1, 3, 0, 20, 0, 101 }));
    EXPECT_EQ(project.store.stored.front(), (Stored { P::kFar, 77, 2007, 12, 31, 14, 45, false }));
}

// AddProblem answers for one candidate against the list as it stands: an empty text means it may
// be added. With kValue0 at register 20 in the list, register 120 is still allowed and 121 is not.
TEST(ArchiveDownloadFrames, AdditionsOutsideTheBoundsAreRefused)
{
    P project;
    TagSterArch def;
    SetUpDefinition(def, { P::kValue0 });
    EXPECT_EQ(def.AddProblem(&project, P::kFar), QString());
    EXPECT_EQ(def.AddProblem(&project, P::kFarther), "Rejestry danych archiwowanych mogą być odległe najwyżej o 100");
    EXPECT_EQ(def.AddProblem(&project, P::kOtherChannel), "Punkt p13 nie należy do kanału indeksu danych");
    EXPECT_EQ(def.AddProblem(&project, P::kInternal), "Punkt p14 nie jest punktem sterownika");
    EXPECT_EQ(def.AddProblem(&project, 900), "Brak punktu o adresie 900");
    // Before the index register is chosen any controller's point may start the list.
    def.SetPoints(-1, -1, -1, -1, -1, -1);
    EXPECT_EQ(def.AddProblem(&project, P::kOtherChannel), QString());
    // Starts at 1 because kValue0 is already in the list; the loop fills it to exactly kMaxPoints.
    // The next candidate is then refused for the count, though its register would fit.
    for (int i = 1; i < TagSterArch::kMaxPoints; ++i)
        def.GetPointList()->AddTail(new Tav_Idx(P::kValue1, 0));
    EXPECT_EQ(def.AddProblem(&project, P::kValue2), "Lista danych archiwowanych może mieć najwyżej 100 punktów");
}

// A step with nothing to send must return its own state with length 0 in mode 1, and must not
// count that as a failure.
TEST(ArchiveDownloadFrames, RequestsOfStepsWithoutAnExchangeOrAPoint)
{
    P project;
    TagSterArch def;
    SetUpDefinition(def, { P::kValue0 });
    struct Case {
        const char* what;
        int32_t state;
        // The cases share one definition, so a change stays in force for the next case. Each call
        // to SetPoints therefore passes the full set, and the last case puts the data flag coil
        // back.
        std::function<void()> arrange;
    };
    const Case cases[] = {
        { "minutes without the flag", TagSterArch::kReadMinutes, [] {} },
        { "clearing without the flag", TagSterArch::kClearArchive, [] {} },
        { "no data flag coil", TagSterArch::kClearDataFlag,
          [&] { def.SetPoints(P::kRequest, P::kState, P::kIndex, P::kDate, P::kTime, -1); } },
        { "access coil outside its block", TagSterArch::kWaitAccess,
          [&] { def.SetPoints(P::kRequest, P::kOutsideCoils, P::kIndex, P::kDate, P::kTime, P::kDataFlag); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        uint8_t frame[16] = {};
        // The starting values are ones a correct call would not leave or produce by chance: length
        // must change from 5 to 0, and done must stay at -7.
        int32_t state = c.state, done = -7, total = -7, length = 5;
        EXPECT_EQ(def.DownloadStep(&project, state, done, total, 1, frame, &length), c.state);
        EXPECT_EQ(length, 0);
        EXPECT_EQ(done, -7);   // mode 1 tells no progress
        EXPECT_EQ(def.GetFailures(), 0);
    }
    // Taken as a reply, the step without its flag is done without one.
    int32_t state = TagSterArch::kClearArchive, done = 0, total = 0, length = 0;
    EXPECT_EQ(def.DownloadStep(&project, state, done, total, 2, nullptr, &length), TagSterArch::kOver);
    state = TagSterArch::kReadMinutes;
    EXPECT_EQ(def.DownloadStep(&project, state, done, total, 2, nullptr, &length), TagSterArch::kReadValues);
}

}   // namespace download_frames
