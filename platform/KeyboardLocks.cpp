#include "KeyboardLocks.h"
#include <QDir>
#include <QFile>
#include <QString>

namespace {
QString& LedFolder()
{
    static QString folder = QStringLiteral("/sys/class/leds");
    return folder;
}

// Any keyboard's LED of that kind lit.
bool AnyLit(const QDir& leds, const QString& suffix)
{
    for (const QString& name : leds.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System)) {
        if (!name.endsWith(suffix))
            continue;
        QFile brightness(leds.filePath(name + QStringLiteral("/brightness")));
        if (brightness.open(QIODevice::ReadOnly) && brightness.readAll().trimmed().toInt() > 0)
            return true;
    }
    return false;
}
}

KeyboardLocks::State KeyboardLocks::Read()
{
    State state;
    const QDir leds(LedFolder());
    if (!leds.exists())
        return state;
    state.caps = AnyLit(leds, QStringLiteral("::capslock"));
    state.num = AnyLit(leds, QStringLiteral("::numlock"));
    return state;
}

void KeyboardLocks::SetLedFolderForTests(const char* folder)
{
    LedFolder() = (folder && *folder) ? QString::fromLocal8Bit(folder) : QStringLiteral("/sys/class/leds");
}
