#pragma once
#include <QString>
#include <functional>

class QUrl;
class QWidget;

// The program's help: one file named after the program beside it, shown by the desktop's viewer.
namespace HelpFile {
// Where the help file is looked for.
QString Path();
// Shows the help file; a missing file or a viewer that cannot be started is told in a message
// box. True when it was handed to the viewer.
bool Show(QWidget* parent = nullptr);
// Tests take the hand-over instead of the desktop (true: the viewer took it); an empty function
// restores the desktop. Process-wide as the desktop is: the help key reaches it from anywhere.
using Viewer = std::function<bool(const QUrl& url)>;
void SetViewerForTests(Viewer viewer);
}
