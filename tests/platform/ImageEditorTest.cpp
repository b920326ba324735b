#include "platform/ImageEditor.h"
#include "platform/SettingsStore.h"
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// Fake editors: shell scripts that note how they were called, in a folder of their own.
class EditorFolder {
public:
    EditorFolder() { EXPECT_TRUE(dir_.isValid()); }

    QString Path(const QString& name) const { return dir_.filePath(name); }
    QString Folder() const { return dir_.path(); }

    // A program that writes its name and each argument on a line of its own into <name>.log, runs
    // the extra lines of script, and ends.
    QString Add(const QString& name, const QString& extra = QString())
    {
        const QString path = Path(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        const QString log = Path(name + QStringLiteral(".log"));
        file.write(QStringLiteral("#!/bin/sh\n"
                                  "{ echo \"%1\"; for a in \"$@\"; do echo \"$a\"; done; } > \"%2.part\"\n"
                                  "%3\n"
                                  "mv \"%2.part\" \"%2\"\n")
                       .arg(name, log, extra)
                       .toUtf8());
        file.close();
        file.setPermissions(file.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser);
        return path;
    }

    // The lines the program wrote; empty when it did not run (to its end).
    QStringList Log(const QString& name) const
    {
        QFile file(Path(name + QStringLiteral(".log")));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }

private:
    QTemporaryDir dir_;
};

class ImageEditorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SettingsStore::Remove(QStringLiteral("Programy"), QStringLiteral("EdytorObrazow"));
        ImageEditor::SetSearchPathForTests({programs.Folder()});
    }
    void TearDown() override
    {
        SettingsStore::Remove(QStringLiteral("Programy"), QStringLiteral("EdytorObrazow"));
        ImageEditor::SetSearchPathForTests({});
    }
    void Configure(const QString& setting)
    {
        SettingsStore::WriteString(QStringLiteral("Programy"), QStringLiteral("EdytorObrazow"), setting);
    }

    EditorFolder programs;
};

}   // namespace

TEST_F(ImageEditorTest, DefaultIsTheFirstOfKolourpaintGimpAndXdgOpenFound)
{
    EXPECT_TRUE(ImageEditor::Configured().IsEmpty());
    programs.Add(QStringLiteral("xdg-open"));
    EXPECT_EQ(ImageEditor::Configured().program, programs.Path("xdg-open"));
    programs.Add(QStringLiteral("gimp"));
    EXPECT_EQ(ImageEditor::Configured().program, programs.Path("gimp"));
    programs.Add(QStringLiteral("kolourpaint"));
    EXPECT_EQ(ImageEditor::Configured().program, programs.Path("kolourpaint"));
    EXPECT_TRUE(ImageEditor::Configured().arguments.isEmpty());
}

TEST_F(ImageEditorTest, SettingNamesTheProgramWholeOrAsACommandLine)
{
    programs.Add(QStringLiteral("kolourpaint"));
    struct Case {
        const char* setting;
        QString program;
        QStringList arguments;
    };
    const QString spaced = programs.Add(QStringLiteral("My Editor"));
    const Case cases[] = {
        {"gimp", QStringLiteral("gimp"), {}},   // not found: named anyway, so starting it fails
        {"kolourpaint", programs.Path("kolourpaint"), {}},
        {"kolourpaint --geometry \"800 600\"", programs.Path("kolourpaint"), {"--geometry", "800 600"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        Configure(QString::fromUtf8(c.setting));
        const ImageEditor::Command command = ImageEditor::Configured();
        EXPECT_EQ(command.program, c.program);
        EXPECT_EQ(command.arguments, c.arguments);
    }
    // A path with a space in it is one program, not a program and an argument.
    Configure(spaced);
    EXPECT_EQ(ImageEditor::Configured().program, spaced);
    EXPECT_TRUE(ImageEditor::Configured().arguments.isEmpty());
}

TEST_F(ImageEditorTest, FileReachesTheEditorAsOneArgumentAndNoShellReadsIt)
{
    programs.Add(QStringLiteral("kolourpaint"));
    Configure(QStringLiteral("kolourpaint -x"));
    const QString marker = programs.Path(QStringLiteral("marker"));
    const QString file = programs.Path(QStringLiteral("a b;touch %1 $(touch %1) `touch %1`.bmp")).arg(marker);
    ASSERT_TRUE(ImageEditor::EditAndWait(file));
    // Waited for: the log is complete when the call returns.
    EXPECT_EQ(programs.Log(QStringLiteral("kolourpaint")), (QStringList{"kolourpaint", "-x", file}));
    EXPECT_FALSE(QFileInfo::exists(marker));
}

TEST_F(ImageEditorTest, ChattyEditorDoesNotHangTheWait)
{
    // Far more output than a pipe holds, on both channels: it goes nowhere, and the wait ends.
    programs.Add(QStringLiteral("gimp"), QStringLiteral("head -c 2000000 /dev/zero; head -c 2000000 /dev/zero >&2"));
    ASSERT_TRUE(ImageEditor::EditAndWait(programs.Path(QStringLiteral("p.bmp"))));
    EXPECT_EQ(programs.Log(QStringLiteral("gimp")).value(1), programs.Path(QStringLiteral("p.bmp")));
}

TEST_F(ImageEditorTest, EditFallsBackToTheOpenerWithoutWaiting)
{
    const QString file = programs.Path(QStringLiteral("p.bmp"));
    Configure(programs.Path(QStringLiteral("missing-editor")));
    EXPECT_FALSE(ImageEditor::EditAndWait(file));
    EXPECT_FALSE(ImageEditor::Edit(file)) << "no opener either";

    programs.Add(QStringLiteral("xdg-open"));
    ASSERT_TRUE(ImageEditor::Edit(file));
    // Not waited for: the opener's log comes when it comes.
    while (programs.Log(QStringLiteral("xdg-open")).isEmpty())
        QThread::msleep(10);
    EXPECT_EQ(programs.Log(QStringLiteral("xdg-open")), (QStringList{"xdg-open", file}));
}

TEST_F(ImageEditorTest, EditWaitsForAWorkingEditorAndStartsNothingElse)
{
    programs.Add(QStringLiteral("gimp"));
    programs.Add(QStringLiteral("xdg-open"));
    ASSERT_TRUE(ImageEditor::Edit(programs.Path(QStringLiteral("p.png"))));
    EXPECT_EQ(programs.Log(QStringLiteral("gimp")).size(), 2);
    EXPECT_TRUE(programs.Log(QStringLiteral("xdg-open")).isEmpty());
}
