#include "FuzzSupport.h"
#include "common/ScriptedPrompt.h"
#include "platform/Paths.h"
#include "platform/SettingsStore.h"
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {
struct Environment {
    std::unique_ptr<QApplication> app;
    std::unique_ptr<QTemporaryDir> scratch;
    std::unique_ptr<ScriptedPrompt> prompt;
};

Environment& Env()
{
    // Never destroyed: the targets run until the process exits, and Qt objects must not outlive
    // the application in static destruction order.
    static Environment* env = new Environment;
    return *env;
}

QString ScratchBase()
{
    const QFileInfo shm(QStringLiteral("/dev/shm"));
    if (shm.isDir() && shm.isWritable())
        return shm.filePath() + QStringLiteral("/vitrel2-fuzz-XXXXXX");
    return QDir::tempPath() + QStringLiteral("/vitrel2-fuzz-XXXXXX");
}
}

void Fuzz::Init()
{
    Environment& env = Env();
    if (env.app)
        return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "vitrel2-fuzz";
    static char* argv[] = {name, nullptr};
    env.app = std::make_unique<QApplication>(argc, argv);
    env.scratch = std::make_unique<QTemporaryDir>(ScratchBase());
    if (!env.scratch->isValid())
        Fail("no scratch folder");
    // The environment is never destroyed (see Env), so the folder goes at exit. A crash leaves it.
    std::atexit([] { Env().scratch.reset(); });
    const QString home = env.scratch->filePath(QStringLiteral("home"));
    QDir().mkpath(home);
    SettingsStore::UseFileForTests(env.scratch->filePath(QStringLiteral("settings.ini")));
    Paths::SetProgramHomeForTests(home);
    env.prompt = std::make_unique<ScriptedPrompt>();

    // The font set-up keeps caches for the life of the process: made here, before the first input,
    // they are not taken for leaks of that input.
    QImage warm(8, 8, QImage::Format_RGB32);
    QPainter painter(&warm);
    painter.setFont(QFont(QStringLiteral("Arial"), 10));
    painter.drawText(0, 8, QStringLiteral("Ąg"));
}

QString Fuzz::ScratchDir() { return Env().scratch->path(); }

ScriptedPrompt& Fuzz::Prompt() { return *Env().prompt; }

void Fuzz::Fail(const char* what)
{
    std::fprintf(stderr, "fuzz invariant broken: %s\n", what);
    std::fflush(stderr);
    std::abort();
}

// Under LeakSanitizer: fontconfig keeps what it finds for the life of the process and never frees
// it; that is no leak of the code under test.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
