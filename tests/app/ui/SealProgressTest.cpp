#include "app/Tav_Login.h"
#include "app/TpLogIn.h"
#include "app/ui/SealProgress.h"
#include "common/ByteFixture.h"
#include "platform/Archive.h"
#include "platform/PasswordHash.h"
#include "platform/SettingsStore.h"
#include <QApplication>
#include <QProgressDialog>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// The labels of the progress dialogs on the screen.
QStringList ShownProgress()
{
    QStringList labels;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QProgressDialog*>(w); dialog && dialog->isVisible())
            labels << dialog->labelText();
    return labels;
}

// Notes what a 5 ms timer sees while the save waits: that the event loop turns, and the dialogs.
struct Watch {
    QTimer timer;
    int turns = 0;
    QStringList seen;
    Watch()
    {
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            ++turns;
            seen += ShownProgress();
        });
        timer.start();
    }
};

void AddUsers(TpLogIn& section, int count)
{
    for (int i = 0; i < count; ++i) {
        auto* user = new Tav_Login;
        user->Set(QStringLiteral("p%1").arg(i), QStringLiteral("u%1").arg(i), 1);
        ASSERT_TRUE(section.AddUser(user));
    }
}

TEST(SealProgressTest, ASaveWaitsForTheHashesWithTheWindowTurningAndAProgressDialog)
{
    SettingsStore::Remove(TpLogIn::kSettingsSection, TpLogIn::kAdminPasswordKey);
    TpLogIn section;
    AddUsers(section, 8);
    ASSERT_EQ(section.PasswordsToSeal(), 8);
    {
        // The program has its windows up before any save: the first dialog of a process, which
        // loads the fonts and the style, is not the wait's to pay.
        QProgressDialog warm(QStringLiteral("..."), QString(), 0, 1);
        warm.show();
        QCoreApplication::processEvents();
    }
    Watch watch;
    SealProgress::Wait(section, nullptr, 0);
    EXPECT_EQ(section.PasswordsToSeal(), 0);
    EXPECT_GT(watch.turns, 1) << "the window stood still while the hashes ran";
    EXPECT_TRUE(watch.seen.contains(SealProgress::kLabel));
    EXPECT_TRUE(ShownProgress().isEmpty());

    const auto before = PasswordHash::Derivations();
    const QByteArray saved = WriteWith([&](Archive& ar) { section.Save(ar); });
    EXPECT_EQ(PasswordHash::Derivations(), before);
    EXPECT_FALSE(saved.contains("\np7\n"));
}

TEST(SealProgressTest, AShortWaitOrNoneShowsNoDialog)
{
    SettingsStore::Remove(TpLogIn::kSettingsSection, TpLogIn::kAdminPasswordKey);
    TpLogIn section;
    {
        Watch watch;
        SealProgress::Wait(section, nullptr, 0);   // nothing pending
        EXPECT_TRUE(watch.seen.isEmpty());
    }
    AddUsers(section, 1);
    Watch watch;
    SealProgress::Wait(section, nullptr, 60000);
    EXPECT_EQ(section.PasswordsToSeal(), 0);
    EXPECT_TRUE(watch.seen.isEmpty());
}

}   // namespace
