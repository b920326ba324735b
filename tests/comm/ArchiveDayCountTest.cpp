/*
 * Hand-built archive-day replies go straight into the link's store step, and a fake host's two
 * records show which days got written. One link and one pair of records serve the whole table, so
 * each row builds on what the rows before it left behind.
 */
#include "comm/CMsg.h"
#include "comm/LinkMsg.h"
#include "comm/LinkTestDoubles.h"
#include "comm/NetLink.h"
#include "comm/TpNet.h"
#include <gtest/gtest.h>

// A fetched day is written only when it holds as many values as the client's record writes: 1440
// for a minute record, 96 for a quarter-hour record; a day of the other kind is refused whole.
TEST(ArchiveDayCount, ReplyMustMatchTheRecordsKind)
{
    FakeNetHost host;
    TpNet net;
    net.Link().SetNetHost(&host);
    FakeNetRecord& minute = host.archives.Add(7);
    FakeNetRecord& quarter = host.archives.Add(8, true);
    auto reply = [](int32_t c, int32_t count) {
        QByteArray data = LinkMsg::Words({ LinkMsg::ArchiveDayReply, 1, c, 2024, 5, 6, count });
        // Each value encodes its position, so the first and last stored values reveal a shifted or
        // truncated day.
        for (int i = 0; i < count; ++i)
            LinkMsg::Append(data, 100 + i);
        return CMsg(RAMKA_DANE, data);
    };
    struct Case {
        const char* name;
        int32_t c, count;
        size_t minuteDays, quarterDays;
    };
    // The expected sizes are running totals, so row order matters: the last row's 1 and 1 mean
    // that unknown record 9 added nothing.
    const Case cases[] = {
        { "96 values for a minute record", 7, LinkMsg::kDay15, 0, 0 },
        { "1440 values for a quarter-hour record", 8, LinkMsg::kDay1, 0, 0 },
        { "1440 values for a minute record", 7, LinkMsg::kDay1, 1, 0 },
        { "96 values for a quarter-hour record", 8, LinkMsg::kDay15, 1, 1 },
        { "no such record", 9, LinkMsg::kDay1, 1, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        net.Link().StoreArchiveDay(nullptr, reply(c.c, c.count));
        EXPECT_EQ(minute.written.size(), c.minuteDays);
        EXPECT_EQ(quarter.written.size(), c.quarterDays);
    }
    // Stops the test before indexing an empty list. The last values should be 1539 (100 + 1440 -
    // 1) and 195 (100 + 96 - 1).
    ASSERT_EQ(minute.written.size(), 1u);
    EXPECT_EQ(minute.written[0].values.front(), 100);
    EXPECT_EQ(minute.written[0].values.back(), 100 + LinkMsg::kDay1 - 1);
    ASSERT_EQ(quarter.written.size(), 1u);
    EXPECT_EQ(quarter.written[0].values.size(), size_t(LinkMsg::kDay15));
    EXPECT_EQ(quarter.written[0].values.back(), 100 + LinkMsg::kDay15 - 1);
    net.Link().SetNetHost(nullptr);
}
