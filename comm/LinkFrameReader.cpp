/*
 * Collects received bytes in one buffer and cuts frames off its front by moving a read position; a
 * call to Next gives at most one frame, so callers repeat it until it returns something other than
 * Frame.
 */
#include "comm/LinkFrameReader.h"
#include <QtEndian>

void LinkFrameReader::Append(const char* bytes, int count)
{
    if (broken_ || count <= 0)
        return;
    // What was cut already goes before the buffer grows, so it holds one partial frame at most.
    if (pos_ > 0) {
        buffer_.remove(0, pos_);
        pos_ = 0;
    }
    buffer_.append(bytes, count);
}

LinkFrameReader::Result LinkFrameReader::Next(CMsg& out)
{
    if (broken_)
        return TooLong;
    const qsizetype left = buffer_.size() - pos_;
    if (left < CMsg::kHeaderSize) {
        if (left == 0) {
            buffer_.clear();
            pos_ = 0;
        }
        return NeedMore;
    }
    const char* head = buffer_.constData() + pos_;
    const uint32_t type = qFromLittleEndian<uint32_t>(head);
    const uint32_t length = qFromLittleEndian<uint32_t>(head + 4);
    if (length > uint32_t(CMsg::kMaxDataSize)) {
        broken_ = true;
        buffer_.clear();
        pos_ = 0;
        return TooLong;
    }
    // Nothing is consumed yet, so the same header is read again on the next call: with length 20,
    // 28 bytes must be held before the frame is cut.
    if (left - CMsg::kHeaderSize < qsizetype(length))
        return NeedMore;
    out = CMsg(type, length ? QByteArray(head + CMsg::kHeaderSize, qsizetype(length)) : QByteArray());
    pos_ += CMsg::kHeaderSize + qsizetype(length);
    return Frame;
}

void LinkFrameReader::Clear()
{
    buffer_.clear();
    pos_ = 0;
    broken_ = false;
}
