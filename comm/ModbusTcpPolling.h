#pragma once
#include "comm/TmdbTcpKanal.h"
#include "core/Adres.h"
#include "core/ElementList.h"

#include <QString>
#include <cstdint>

struct BlokRec;
struct KanalRec;
class ProjectValues;

// Modbus TCP devices in run time: one connection (TmdbTcpKanal) per distinct address and port of
// the Modbus TCP channels in use, every block of those channels read on every 15th cycle tick, and
// the operator's writes. Runs in the window thread; the network section builds it at run-time
// start, polls it on every tick and deletes it at run-time stop.
//
// A block's error count rises with each pass and returns to 0 with each reply decoded into its
// buffer, so ten passes without a good reply fail the block (its points read -100000). Only replies
// that match their request are decoded; an exception or a malformed reply counts as a failed poll,
// and so does a pass in which the block's read could not go or its previous one is still unanswered.
// A device slower than a pass is not sent more reads than it answers.
// Values are coded the same way both ways: sign and magnitude, or raw 0..65535 with the block's
// unsigned flag; a coil is ON exactly when the value is not 0.
class ModbusTcpPolling {
public:
    static constexpr int kPassTicks = 15;
    // Reads are tagged with their block's index; each write gets a tag of its own from this range,
    // so that every write is awaited, answered and counted by itself. The range is far wider than
    // the requests a connection awaits, so a tag comes round again only long after its reply.
    static constexpr int kWriteTagBase = 10000;
    static constexpr int kWriteTags = 1 << 20;
    static constexpr int kBlockWaitMs = 1000;
    // A block has one read in flight at a time; one unanswered for this many passes is sent anew
    // (its late reply is then not taken).
    static constexpr int kResendPasses = 3;

    ModbusTcpPolling() = default;
    ~ModbusTcpPolling() = default;
    ModbusTcpPolling(const ModbusTcpPolling&) = delete;
    ModbusTcpPolling& operator=(const ModbusTcpPolling&) = delete;

    static bool IsModbusTcp(const KanalRec& channel);

    // Run-time start: a connection for each address and port of the Modbus TCP channels in use
    // (none for a free slot or an empty address); the first connects are started at the first pass.
    void Build(ProjectValues* project);
    // Run-time stop: every connection closed and destroyed.
    void Delete();
    bool IsBuilt() const { return built_; }
    const ElementList& Connections() const { return connections_; }
    // The connection of that address and port, or null.
    TmdbTcpKanal* Find(const QString& host, int port) const;

    // Every cycle tick: a polling pass on every 15th call (none without connections).
    void Poll(ProjectValues* project);
    // One pass now: the replies that have come (decoded into their blocks), reconnects, then one
    // read request for each block of a Modbus TCP channel.
    void Pass(ProjectValues* project);

    // Sends the current value of a point of a Modbus TCP channel to its device, as a request of its
    // own. A value its register cannot hold, a suspended channel, a missing or lost connection:
    // nothing is sent and system variable 17 rises (as it does for an exception reply to the write,
    // once for each write refused).
    void Write(ProjectValues* project, Adres point);

    // The PDUs sent (unit, function, data): a block's read; a point's write, false (nothing built)
    // for a value its register cannot hold or a block type that is not read.
    static void BuildRead(const BlokRec& block, int unit, uint8_t pdu[6]);
    static bool BuildWrite(const BlokRec& block, int reg, int32_t value, int unit, uint8_t pdu[6]);
    // The values of a read reply's data: count of them into out, coded by the function (1 and 2
    // bits, least significant first; 3 and 4 registers, high byte first); never reads past size
    // bytes (values beyond them are left as they were). The number of values stored.
    static int Decode(int function, const uint8_t* data, int size, int count, bool unsignedValues, int32_t* out);

private:
    ElementList connections_;
    bool built_ = false;
    int32_t tick_ = 0;
    int32_t waited_[MAX_BLOK] {};   // passes the block's read has waited for its reply; 0 none
    int32_t nextWrite_ = 0;          // the next write's tag, less kWriteTagBase

    void TakeReplies(ProjectValues* project, TmdbTcpKanal& connection);
    void SendRequests(ProjectValues* project);
};
