#pragma once
#include <functional>

class CMainFrame;
class CVitrel2Doc;

// The commands that open the engineer's dialogs (points, reference search, options, the list
// editors, the drawing defaults) and the operator's access commands, on the frame's router.
namespace DialogCommands {
// titleChanged: the window caption follows the document's title (a dialog may save the project
// under a new name or set its title).
void Register(CMainFrame& frame, CVitrel2Doc& document, std::function<void()> titleChanged);
// What the dialogs need of the running program: the point picker's active document, the
// sections' point finders.
void Install(CVitrel2Doc& document);
}
