#pragma once

class CMainFrame;

// The view's editing commands of the menus and the accelerators: the clipboard, the animation
// clipboard, the selection lock and the "Format" alignment family, with their enable rules. In run
// time the clipboard commands act on the focused control and are always enabled; the commands that
// need a selection are disabled there.
namespace EditCommands {
// Registers them on the frame's router for the frame's view; nothing without a view.
void Register(CMainFrame& frame);
}
