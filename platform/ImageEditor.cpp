/*
 * Picks a picture editor from the setting or a list of known programs and runs it on one file.
 * Both public starters take a command from Configured and pass it to Run, which either blocks
 * until the program ends or leaves it running detached. The setting and the programs are looked up
 * again at each start. The only state kept here is the folder list that tests put in place of the
 * PATH.
 */
#include "ImageEditor.h"
#include "SettingsStore.h"
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace {
const QString kSection = QStringLiteral("Programy");
const QString kKey = QStringLiteral("EdytorObrazow");
const QString kOpener = QStringLiteral("xdg-open");

QStringList& SearchPath()
{
    static QStringList folders;
    return folders;
}

bool IsProgramFile(const QString& path)
{
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable();
}
}

void ImageEditor::SetSearchPathForTests(const QStringList& folders)
{
    SearchPath() = folders;
}

QString ImageEditor::FindProgram(const QString& name)
{
    if (name.contains(QLatin1Char('/')))
        return IsProgramFile(name) ? name : QString();
    // An empty folder list makes Qt search the PATH.
    return QStandardPaths::findExecutable(name, SearchPath());
}

ImageEditor::Command ImageEditor::Configured()
{
    const QString setting = SettingsStore::GetString(kSection, kKey).trimmed();
    if (!setting.isEmpty()) {
        // A program whose path has spaces in it is taken whole before the words are split.
        if (const QString whole = FindProgram(setting); !whole.isEmpty())
            return {whole, {}};
        // With "gimp -n" set, the program is gimp and -n stays as an argument before the file.
        QStringList words = QProcess::splitCommand(setting);
        if (words.isEmpty())
            return {};
        const QString program = words.takeFirst();
        const QString found = FindProgram(program);
        // A program that is not there is still named, so that starting it fails as such.
        return {found.isEmpty() ? program : found, words};
    }
    for (const QString name : {QStringLiteral("kolourpaint"), QStringLiteral("gimp"), kOpener}) {
        if (const QString found = FindProgram(name); !found.isEmpty())
            return {found, {}};
    }
    return {};
}

bool ImageEditor::Run(const Command& command, const QString& file, bool wait)
{
    if (command.IsEmpty())
        return false;
    QProcess process;
    process.setProgram(command.program);
    process.setArguments(QStringList(command.arguments) << file);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    if (!wait)
        return process.startDetached();
    process.start();
    if (!process.waitForStarted(-1))
        return false;
    // No time limit, as drawing may take hours. The exit code is not looked at: true means only
    // that the editor started.
    process.waitForFinished(-1);
    return true;
}

bool ImageEditor::EditAndWait(const QString& file)
{
    return Run(Configured(), file, true);
}

bool ImageEditor::Edit(const QString& file)
{
    const Command editor = Configured();
    if (Run(editor, file, true))
        return true;
    const QString opener = FindProgram(kOpener);
    // When the editor that failed was the opener itself, trying it again would gain nothing.
    if (opener.isEmpty() || opener == editor.program)
        return false;
    return Run({opener, {}}, file, false);
}
