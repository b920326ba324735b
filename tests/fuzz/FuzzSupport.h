#pragma once
#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

class ScriptedPrompt;

// What every fuzz target shares: one offscreen QApplication, a program home and settings file of
// the process's own in a scratch folder (on /dev/shm when there is one, since the program syncs
// what it writes), and every message box answered by the scripted prompt.
namespace Fuzz {
// Sets the process up on the first call; cheap afterwards. Every target calls it first.
void Init();
// The scratch folder of this process (made by Init).
QString ScratchDir();
// The prompt answering every box; targets clear it on each input so it does not grow.
ScriptedPrompt& Prompt();
// Stops the run with a message on stderr: an invariant that the input broke. Under libFuzzer the
// abort is a crash with the input saved; the replay main reports the file it was running.
[[noreturn]] void Fail(const char* what);
inline void Check(bool ok, const char* what)
{
    if (!ok)
        Fail(what);
}
}

// Takes typed values off the front of the input; past its end every value is 0 or empty, so a
// target never has to check the length.
class ByteReader {
public:
    ByteReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    size_t Left() const { return size_ - pos_; }
    bool Empty() const { return pos_ >= size_; }

    template <typename T> T Take()
    {
        static_assert(std::is_trivially_copyable_v<T>);
        T v{};
        const size_t n = sizeof(T) < Left() ? sizeof(T) : Left();
        std::memcpy(&v, data_ + pos_, n);
        pos_ += n;
        return v;
    }
    uint8_t Byte() { return Take<uint8_t>(); }
    bool Bool() { return Byte() & 1; }
    // 0 .. count-1 (count > 0).
    int Pick(int count) { return int(Take<uint16_t>() % unsigned(count)); }
    // Up to max bytes, the length taken first.
    QByteArray Bytes(size_t max)
    {
        size_t n = Take<uint16_t>() % (max + 1);
        if (n > Left())
            n = Left();
        QByteArray out(reinterpret_cast<const char*>(data_ + pos_), qsizetype(n));
        pos_ += n;
        return out;
    }
    // Everything not taken yet.
    QByteArray Rest()
    {
        QByteArray out(reinterpret_cast<const char*>(data_ + pos_), qsizetype(Left()));
        pos_ = size_;
        return out;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};
