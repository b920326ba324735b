// The computer link's reassembly of what a peer sends: any bytes, cut into reads wherever the
// input says, give the same messages, flags and verdict as when they come in one read; nothing is
// queued past the in-queue's bound, and a frame over the bound breaks the connection off before
// anything is allocated for it. On an accepted connection not admitted yet, what follows a hello
// waits for the hello's admission (which the input grants or refuses), as the connection's thread
// does it.
//
// Input: byte 0 the flags (bit 0: the accepting side before its hello; bit 1: the hello is
// refused), then up to 32 read lengths (the length taken first), then the stream.
#include "FuzzSupport.h"
#include "comm/CMsg.h"
#include "comm/TKanal.h"
#include "platform/TcpSocket.h"

#include <memory>
#include <vector>

namespace {

struct Outcome {
    std::vector<std::pair<uint32_t, QByteArray>> in;
    int accepted = 0;
    int disconnected = 0;
    int fault = 0;
    int number = 0;
    bool operator==(const Outcome&) const = default;
};

// One read as the connection's thread takes it: the bytes, the reassembly and, before admission,
// the hello's verdict.
void Read(TKanal& k, const char* bytes, int count, bool refuse, bool& refused)
{
    if (refused)
        return;
    k.AppendReceived(bytes, count);
    k.ParseReceived();
    if (k.GetMode() == TKanal::kAccepting && k.GetNumber() == 0) {
        if (!k.GetControlMessage())
            return;
        if (refuse) {
            refused = true;   // the thread sends its disconnect and reads no more
            return;
        }
        k.Admit(14251, 1000);
        k.ParseReceived();
    }
}

Outcome Run(bool accepting, bool refuse, const QByteArray& stream, const std::vector<int>& reads)
{
    std::unique_ptr<TKanal> k = accepting ? std::make_unique<TKanal>(nullptr, TcpSocket())
                                          : std::make_unique<TKanal>(nullptr, QStringLiteral("127.0.0.1"), 1, 1001, 1);
    bool refused = false;
    int from = 0;
    for (int n : reads) {
        n = std::min(n, int(stream.size()) - from);
        Read(*k, stream.constData() + from, n, refuse, refused);
        from += n;
    }
    Read(*k, stream.constData() + from, int(stream.size()) - from, refuse, refused);
    Fuzz::Check(k->QueuedIn() >= 0 && k->QueuedIn() <= TKanal::kMaxQueuedBytes, "the in-queue past its bound");

    Outcome o;
    o.accepted = k->IsAccepted();
    o.disconnected = k->IsPeerDisconnected();
    o.fault = k->GetFault();
    o.number = k->GetNumber();
    // Each turn takes one message (an empty data message is taken and dropped); a frame is at
    // least 8 bytes, so this many turns empty the queue.
    for (qsizetype turn = 0; turn <= stream.size() / CMsg::kHeaderSize + 1; ++turn) {
        std::unique_ptr<CMsg> m = k->GetControlMessage();
        if (!m)
            m = k->GetDataMessage();
        if (!m)
            continue;
        Fuzz::Check(m->GetLength() <= CMsg::kMaxDataSize, "a frame past the bound was kept");
        o.in.emplace_back(m->GetType(), m->GetData());
    }
    Fuzz::Check(!k->GetControlMessage() && !k->GetDataMessage() && k->QueuedIn() == 0, "messages left behind");
    return o;
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::Init();
    ByteReader in(data, size);
    const int flags = in.Byte();
    const QByteArray cuts = in.Bytes(32);
    const QByteArray stream = in.Rest();
    std::vector<int> reads;
    for (char c : cuts)
        reads.push_back(uint8_t(c));

    const bool accepting = flags & 1;
    const bool refuse = flags & 2;
    const Outcome whole = Run(accepting, refuse, stream, {});
    const Outcome pieces = Run(accepting, refuse, stream, reads);
    Fuzz::Check(whole == pieces, "the reads' cuts changed what was received");
    std::vector<int> bytes(size_t(stream.size()), 1);
    Fuzz::Check(Run(accepting, refuse, stream, bytes) == whole, "byte by byte differs from whole");
    return 0;
}
