#pragma once

class CMainFrame;
class CVitrel2View;
class CVitrel2Doc;
class QPrinter;

// The view's link to the open project and the print commands of both menus.
namespace PrintCommands {
// Links the frame's view to the document (the current screen it shows, the editor's grid, the
// document's print mapping and drawn-to-screen flag) and registers the print, direct print and
// print preview commands and "Druk bez tła" with its check mark on the frame's router. The view
// prints on the printer that print set-up configures.
void Register(CMainFrame& frame, CVitrel2Doc& document, QPrinter& printer);
// The link alone: the view shows the document's current screen.
void LinkView(CVitrel2View& view, CVitrel2Doc& document);
}
