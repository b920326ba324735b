#pragma once
#include "platform/DcTypes.h"
#include <functional>

class CMainFrame;
class CVitrel2Doc;
class CVitrel2View;
class ElementList;
class Tav_ObrElem;

// The screen commands of the editor ("Plansze", the insert commands, undo and redo) on the frame's
// router, the screens section's links to the frame's view (print pages, reference-search hits)
// and the document's click dispatch.
namespace ScreenCommands {

// Registers the commands (with the view's editing commands, EditCommands) and sets the section's
// print-page and hit hooks; the view's clicks go to the document's click dispatch. Nothing without
// a view.
void Register(CMainFrame& frame, CVitrel2Doc& document);


// The document's click dispatch. Editor (double click only): the first element hit opens its menu;
// then the project and the screen are modified and the view refreshed. Run time: the click goes to
// the elements (ClickDispatch::RunTimeClick); an untaken double click reaches them only when trend
// configuration is on and the operator has the defaults' configuration level. 1 when an element
// took the click.
int OnClick(CVitrel2Doc& document, CVitrel2View* view, int keyFlags, int x, int y, int trigger);

}
