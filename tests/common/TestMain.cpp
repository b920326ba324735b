#include "platform/Paths.h"
#include "platform/PasswordSealer.h"
#include "TestUi.h"
#include "platform/SettingsStore.h"
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// A test that counts password hashes must not count those an earlier test left running.
class SealerSettles : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { PasswordSealer::WaitIdle(); }
};
}

// Every test program runs with a QApplication (offscreen), settings and a program home folder of
// its own, and a message box that no test expected counts as a failure.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new SealerSettles);

    QTemporaryDir scratch;
    SettingsStore::UseFileForTests(scratch.filePath(QStringLiteral("settings.ini")));
    QDir().mkpath(scratch.filePath(QStringLiteral("home")));
    Paths::SetProgramHomeForTests(scratch.filePath(QStringLiteral("home")));
    TestUi unexpected([](const Prompt::Request& r) {
        ADD_FAILURE() << "unexpected message box: " << r.text.toStdString();
        return int(Prompt::AnswerCancel);
    });
    return RUN_ALL_TESTS();
}
