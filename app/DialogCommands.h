#pragma once

class CMainFrame;
class CVitrel2Doc;

// The commands that open the engineer's dialogs (points, reference search, options, the list
// editors, the drawing defaults) and the operator's access commands, on the frame's router.
namespace DialogCommands {
void Register(CMainFrame& frame, CVitrel2Doc& document);
// What the dialogs need of the running program: the point picker's active document, the users
// section's dialogs, the sections' point finders.
void Install(CVitrel2Doc& document);
}
