// Where a device write goes by the kind of its point's channel, and what a write that cannot go
// counts.
#include "app/CVitrel2Doc.h"
#include "comm/DatabaseTables.h"
#include "comm/SerialPolling.h"
#include "comm/WriteRouter.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

enum Kind { Serial, ModbusTcp, Link, Modem };

struct Case {
    const char* name;
    Kind kind;
    bool routed;        // the network section offers that way out
    bool linkSends;     // the link could send it
    bool running;       // the block has its value buffer (run time)
    const char* taken;  // the way the write went, empty: none
    int failed;
};

TEST(WriteRouter, WritesGoByTheKindOfTheirChannel)
{
    const Case cases[] = {
        { "Modbus TCP", ModbusTcp, true, false, true, "modbus", 0 },
        { "Modbus TCP without its way", ModbusTcp, false, false, true, "", 1 },
        { "link", Link, true, true, true, "link", 0 },
        { "link that cannot send", Link, true, false, true, "link", 1 },
        { "link without its way", Link, false, false, true, "", 1 },
        { "modem", Modem, true, false, true, "modem", 0 },
        { "modem without its way", Modem, false, false, true, "", 1 },
        // No polling thread serves the port: it would wait in the queue for ever.
        { "serial port without a thread", Serial, true, false, true, "", 1 },
        // In the editor only the stored value changes.
        { "editor", ModbusTcp, true, false, false, "", 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CVitrel2Doc doc;
        doc.AllocBaza();
        KanalRec channel;
        channel.name = QStringLiteral("kanal");
        channel.comPort = 5;
        channel.target = c.kind == ModbusTcp || c.kind == Link ? KAN_SERWER_SIECIOWY : KAN_URZADZENIE;
        channel.modbusTcp = c.kind == ModbusTcp ? 1 : 0;
        channel.modem = c.kind == Modem ? 1 : 0;
        BlokRec block;
        block.name = QStringLiteral("blok");
        block.channel = uint8_t(doc.AddChannel(channel, 0, -1));
        block.type = BLOK_REJESTR;
        block.count = 2;
        const int b = doc.AddBlock(block, 0, -1);
        if (c.running)
            doc.GetBlock(b)->lock.AllocBuffer(2);
        PktRec point;
        point.name = QStringLiteral("punkt");
        point.block = int16_t(b);
        point.reg = 1;
        const int p = doc.AddPoint(point, 1);

        DatabaseTables tables(doc.Database());
        std::atomic<int32_t> failed { 0 };
        SerialPolling serial(tables, failed);
        std::vector<std::string> taken;
        std::vector<Adres> points;
        WriteRouter::Routes routes;
        // Outlives the routes that call it.
        auto take = [&](const char* way, Adres a) {
            taken.push_back(way);
            points.push_back(a);
        };
        if (c.routed) {
            routes.modbusTcp = [&](Adres a) { take("modbus", a); };
            routes.link = [&](Adres a) {
                take("link", a);
                return c.linkSends;
            };
            routes.modem = [&](Adres a) { take("modem", a); };
        }
        WriteRouter router(tables, serial, failed, routes);
        router.Route(p);

        EXPECT_EQ(taken, *c.taken ? std::vector<std::string> { c.taken } : std::vector<std::string> {});
        if (!points.empty())
            EXPECT_EQ(points.front(), p);
        EXPECT_EQ(failed.load(), c.failed);
        EXPECT_EQ(serial.WriteQueue().Count(), 0);
    }
}

TEST(WriteRouter, PointOutsideTheTablesGoesNowhere)
{
    CVitrel2Doc doc;
    doc.AllocBaza();
    DatabaseTables tables(doc.Database());
    std::atomic<int32_t> failed { 0 };
    SerialPolling serial(tables, failed);
    int calls = 0;
    WriteRouter router(tables, serial, failed,
                       { [&](Adres) { ++calls; }, [&](Adres) { return ++calls > 0; }, [&](Adres) { ++calls; } });
    for (Adres a : { -1, MAX_PKT, 0 })
        router.Route(a);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(failed.load(), 0);
}

}   // namespace
