#include "platform/Paths.h"
#include "platform/PasswordSealer.h"
#include "TestUi.h"
#include "platform/SettingsStore.h"
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// A test that counts password hashes must not count those an earlier test left running.
class SealerSettles : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { PasswordSealer::WaitIdle(); }
};
}

// Every test program runs with a QApplication (offscreen), settings, a program home folder and the
// user's data and state folders of its own (nothing of the user's, nor of another run), and a
// message box that no test expected counts as a failure.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Before the application: Qt's runtime folder too (made private, as a temporary folder is).
    QTemporaryDir scratch;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(scratch.path()));
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new SealerSettles);

    SettingsStore::UseFileForTests(scratch.filePath(QStringLiteral("settings.ini")));
    QDir().mkpath(scratch.filePath(QStringLiteral("home")));
    Paths::SetProgramHomeForTests(scratch.filePath(QStringLiteral("home")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(scratch.filePath(QStringLiteral("data"))));
    qputenv("XDG_STATE_HOME", QFile::encodeName(scratch.filePath(QStringLiteral("state"))));
    TestUi unexpected([](const Prompt::Request& r) {
        ADD_FAILURE() << "unexpected message box: " << r.text.toStdString();
        return int(Prompt::AnswerCancel);
    });
    return RUN_ALL_TESTS();
}
