#pragma once
#include <QByteArray>
#include <cstdint>

// Frame types of the computer link (LinkFrameType). A type the program does not produce is taken
// like a hello: a control frame.
enum LinkFrameType : uint32_t {
    RAMKA_DANE = 0,          // a data message (LinkMsg)
    RAMKA_POWITANIE = 2,     // hello: the sender's link port, twice
    RAMKA_AKCEPTACJA = 3,    // accept
    RAMKA_ROZLACZENIE = 4,   // disconnect, the last frame before closing
};

// One message of the computer link: a frame type and the bytes that follow it on the stream
// (LinkFrame: uint32 type, uint32 length, the bytes; little-endian, no checksum).
class CMsg {
public:
    static constexpr int kHeaderSize = 8;
    // No frame is longer than this, header included: a longer one breaks the connection, so no
    // buffer is ever sized from a peer's number beyond it. The largest message the program sends
    // (2048 values) takes 8 KiB.
    static constexpr int kMaxFrameSize = 64 * 1024;
    static constexpr int kMaxDataSize = kMaxFrameSize - kHeaderSize;

    CMsg() = default;
    CMsg(uint32_t type, QByteArray data) : type_(type), data_(std::move(data)) {}

    uint32_t GetType() const { return type_; }
    void SetType(uint32_t type) { type_ = type; }
    // A data message (type 0) holding a copy of the bytes.
    void SetData(const char* bytes, int length);
    const QByteArray& GetData() const { return data_; }
    int GetLength() const { return int(data_.size()); }
    bool IsData() const { return type_ == RAMKA_DANE; }

    // The whole frame as it goes on the stream.
    QByteArray ToFrame() const;

private:
    uint32_t type_ = RAMKA_DANE;
    QByteArray data_;
};
