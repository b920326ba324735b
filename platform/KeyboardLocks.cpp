#include "KeyboardLocks.h"
#include <QDir>
#include <QFile>
#include <QString>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace {

// The status bar asks ten times a second. The LED class folder is listed once and again only
// after kRelist (a keyboard plugged in or pulled out meanwhile shows then): the brightness files
// found stay open and are read again in place; one that cannot be read any more (its keyboard
// gone) has the folder listed at the next read.
struct Leds {
    QString folder = QStringLiteral("/sys/class/leds");
    bool listed = false;
    KeyboardLocks::Clock::time_point listedAt;
    std::vector<int> caps;
    std::vector<int> num;

    ~Leds() { Forget(); }
    void Forget()
    {
        for (int fd : caps)
            ::close(fd);
        for (int fd : num)
            ::close(fd);
        caps.clear();
        num.clear();
        listed = false;
    }
    void List(KeyboardLocks::Clock::time_point now)
    {
        Forget();
        listed = true;
        listedAt = now;
        const QDir leds(folder);
        if (!leds.exists())
            return;
        for (const QString& name : leds.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System)) {
            std::vector<int>* kind = name.endsWith(QLatin1String("::capslock")) ? &caps
                : name.endsWith(QLatin1String("::numlock"))                      ? &num
                                                                                  : nullptr;
            if (!kind)
                continue;
            const QByteArray path = QFile::encodeName(leds.filePath(name + QStringLiteral("/brightness")));
            const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
            if (fd >= 0)
                kind->push_back(fd);
        }
    }
};

Leds& TheLeds()
{
    static Leds leds;
    return leds;
}

KeyboardLocks::Clock::time_point (*g_now)() = &KeyboardLocks::Clock::now;

// Any of the keyboards' LEDs lit; `gone` is set when one cannot be read.
bool AnyLit(const std::vector<int>& files, bool& gone)
{
    bool lit = false;
    for (int fd : files) {
        char text[16];
        const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
        if (n < 0) {
            gone = true;
            continue;
        }
        text[n] = '\0';
        if (std::atoi(text) > 0)
            lit = true;
    }
    return lit;
}

}   // namespace

KeyboardLocks::State KeyboardLocks::Read()
{
    Leds& leds = TheLeds();
    const Clock::time_point now = g_now();
    if (!leds.listed || now - leds.listedAt >= kRelist || now < leds.listedAt)
        leds.List(now);
    State state;
    bool gone = false;
    state.caps = AnyLit(leds.caps, gone);
    state.num = AnyLit(leds.num, gone);
    if (gone)
        leds.listed = false;
    return state;
}

void KeyboardLocks::SetLedFolderForTests(const char* folder)
{
    Leds& leds = TheLeds();
    leds.Forget();
    leds.folder = (folder && *folder) ? QString::fromLocal8Bit(folder) : QStringLiteral("/sys/class/leds");
}

void KeyboardLocks::SetClockForTests(Clock::time_point (*now)())
{
    g_now = now ? now : &Clock::now;
}
