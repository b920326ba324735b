#pragma once
#include <QByteArray>
#include <cstdint>

// The contents of version n of a saved file: a first line naming the version, then bytes that
// follow from n, 40 to 300 KiB in all, so that a kill lands in the middle of a write often.
inline QByteArray SaveContents(const QByteArray& name, uint32_t n)
{
    QByteArray bytes = name + " wersja " + QByteArray::number(n) + '\n';
    uint32_t x = n * 2654435761u + 1u;
    const int size = 40 * 1024 + int((n * 7919u) % (260u * 1024u));
    bytes.reserve(size);
    while (bytes.size() < size) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        bytes += char('a' + x % 26);
    }
    return bytes;
}

// The version that a file's first line names, or 0.
inline uint32_t SavedVersion(const QByteArray& bytes)
{
    const qsizetype end = bytes.indexOf('\n');
    const qsizetype at = bytes.lastIndexOf(' ', end);
    if (end < 0 || at < 0)
        return 0;
    return bytes.mid(at + 1, end - at - 1).toUInt();
}
