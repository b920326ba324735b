#include "platform/KeyboardLocks.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

KeyboardLocks::Clock::time_point g_ledsNow;

// The status bar reads the locks on every tick: the LEDs' brightness is read each time, the folder
// listing that finds the keyboards only every kRelist (a keyboard plugged in, a folder made later,
// a keyboard pulled out show then).
TEST(KeyboardLocks, LightsAreReadEachTimeKeyboardsFoundAgainAfterTheRelistTime)
{
    g_ledsNow = KeyboardLocks::Clock::now();
    KeyboardLocks::SetClockForTests([] { return g_ledsNow; });
    QTemporaryDir dir;
    const QString leds = dir.filePath(QStringLiteral("leds"));
    auto light = [&](const QString& name, const char* value) {
        QDir().mkpath(leds + QLatin1Char('/') + name);
        QFile f(leds + QLatin1Char('/') + name + QStringLiteral("/brightness"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(value);
    };
    auto read = [] {
        const KeyboardLocks::State s = KeyboardLocks::Read();
        return std::make_pair(s.caps, s.num);
    };
    auto later = [] { g_ledsNow += KeyboardLocks::kRelist; };

    // No LED folder yet (a virtual display): both off; one made later is found after the time.
    KeyboardLocks::SetLedFolderForTests(leds.toLocal8Bit().constData());
    EXPECT_EQ(read(), std::make_pair(false, false));
    light(QStringLiteral("input3::capslock"), "1\n");
    EXPECT_EQ(read(), std::make_pair(false, false));
    later();
    EXPECT_EQ(read(), std::make_pair(true, false));

    // A lit or darkened LED shows at the next read.
    light(QStringLiteral("input3::capslock"), "0\n");
    EXPECT_EQ(read(), std::make_pair(false, false));
    light(QStringLiteral("input3::capslock"), "1\n");
    EXPECT_EQ(read(), std::make_pair(true, false));

    // A second keyboard plugged in counts after the time; pulled out, it stops counting.
    light(QStringLiteral("input9::numlock"), "1\n");
    EXPECT_EQ(read(), std::make_pair(true, false));
    later();
    EXPECT_EQ(read(), std::make_pair(true, true));
    ASSERT_TRUE(QDir(leds + QStringLiteral("/input9::numlock")).removeRecursively());
    later();
    EXPECT_EQ(read(), std::make_pair(true, false));

    KeyboardLocks::SetClockForTests(nullptr);
    KeyboardLocks::SetLedFolderForTests(nullptr);
}

}   // namespace
