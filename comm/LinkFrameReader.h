#pragma once
#include "comm/CMsg.h"
#include <QByteArray>

// Cuts the bytes a connection receives into frames: any split of the stream, several frames in one
// read and a frame of any type with or without data. The bytes held never exceed one frame's
// bound plus the last read: a frame whose header announces more than CMsg::kMaxFrameSize is
// refused before anything is allocated for it, and the reader stays broken (the connection is to
// be closed, since the stream cannot be followed past it).
class LinkFrameReader {
public:
    enum Result { Frame, NeedMore, TooLong };

    void Append(const char* bytes, int count);
    // The next complete frame into out; NeedMore keeps the partial frame for the next bytes.
    Result Next(CMsg& out);
    // Bytes received and not yet cut into frames.
    int Buffered() const { return int(buffer_.size() - pos_); }
    bool IsBroken() const { return broken_; }
    void Clear();

private:
    QByteArray buffer_;
    qsizetype pos_ = 0;
    bool broken_ = false;
};
