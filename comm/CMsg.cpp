/*
 * Holds a message's type and payload and writes them as one frame: type and size as 32-bit
 * little-endian numbers, then the payload.
 */
#include "comm/CMsg.h"
#include <QtEndian>

void CMsg::SetData(const char* bytes, int length)
{
    type_ = RAMKA_DANE;
    data_ = length > 0 && bytes ? QByteArray(bytes, length) : QByteArray();
}

QByteArray CMsg::ToFrame() const
{
    QByteArray frame(kHeaderSize + data_.size(), Qt::Uninitialized);
    qToLittleEndian<uint32_t>(type_, frame.data());
    // The size counts the payload without the header: 5 bytes of data give 5.
    qToLittleEndian<uint32_t>(uint32_t(data_.size()), frame.data() + 4);
    if (!data_.isEmpty())
        memcpy(frame.data() + kHeaderSize, data_.constData(), size_t(data_.size()));
    return frame;
}
