/*
 * Hands the help page beside the program to the desktop or to a viewer set by tests.
 */
#include "app/HelpFile.h"
#include "platform/Paths.h"
#include "platform/Prompt.h"
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace HelpFile {

namespace {
HelpFile::Viewer& ViewerHook()
{
    // Made on first use and empty until set, which selects the desktop.
    static Viewer viewer;
    return viewer;
}
}

QString Path() { return Paths::Join(Paths::ProgramFolder(), QStringLiteral("Vitrel2.html")); }

void SetViewerForTests(Viewer viewer) { ViewerHook() = std::move(viewer); }

bool Show(QWidget* parent)
{
    const QString path = Path();
    // A missing file and a refused hand-over share the message below.
    if (QFileInfo(path).isFile()) {
        const QUrl url = QUrl::fromLocalFile(path);
        if (ViewerHook() ? ViewerHook()(url) : QDesktopServices::openUrl(url))
            return true;
    }
    Prompt::Show(QStringLiteral("Nie można otworzyć pliku pomocy:\n%1").arg(path), Prompt::Ok | Prompt::IconWarning,
                 QString(), parent);
    return false;
}

}   // namespace HelpFile
