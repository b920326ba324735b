/*
 * Binds the view's editing commands to the frame's router, each as an action paired with an enable
 * test, both run later when the router needs them. The lambdas keep the plain view pointer, so the
 * view must live as long as the handlers can be called, and Register has to run once the frame has
 * its view.
 */
#include "app/EditCommands.h"
#include "app/CMainFrame.h"
#include "app/MenuIds.h"
#include "screens/CVitrel2View.h"

namespace EditCommands {

using namespace Cmd;

void Register(CMainFrame& frame)
{
    CVitrel2View* view = frame.GetView();
    if (!view)
        return;
    constexpr auto kView = CMainFrame::RouteView;

    // In run time these four work on whatever control has the focus: the view cannot tell
    // whether the control has something to copy, so they stay enabled.
    auto selected = [view] { return view->IsRunTime() || view->HasSelection(); };
    frame.SetHandler(ID_EDIT_COPY, kView, { [view] { view->EditCopy(); }, selected });
    frame.SetHandler(ID_EDIT_CUT, kView, { [view] { view->EditCut(); }, selected });
    frame.SetHandler(ID_EDIT_DELETE, kView, { [view] { view->EditDelete(); }, selected });
    frame.SetHandler(ID_EDIT_PASTE, kView, { [view] { view->EditPaste(); }, [view] {
        return view->IsRunTime() || view->HasClipboard();
    } });

    // The rest need the editor's selection.
    auto editing = [view](int atLeast) { return !view->IsRunTime() && view->GetSelectionCount() >= atLeast; };
    // Exactly one element must be selected as the source; pasting below accepts one or more
    // targets.
    frame.SetHandler(ID_COPY_ANIM, kView, { [view] { view->CopyAnimations(); }, [view] {
        return !view->IsRunTime() && view->GetSelectionCount() == 1;
    } });
    frame.SetHandler(ID_PASTE_ANIM, kView, { [view] { view->PasteAnimations(); }, [view, editing] {
        return editing(1) && view->HasAnimationClipboard();
    } });
    frame.SetHandler(ID_SELECT_OFF, kView, { [view] { view->DisableSelection(); }, [editing] { return editing(1); } });
    // Locked elements are unlocked in both modes.
    frame.SetHandler(ID_SELECT_ON, kView, { [view] { view->RestoreSelection(); },
                                            [view] { return view->HasLockedElement(); } });

    struct Code {
        int id;
        int code;
    };
    // The codes go to AlignSelection unchanged: 0 to 3 align edges, 4 to 7 match sizes. The
    // spacing commands below carry on with 8 and 9, through SpaceSelection.
    const Code align[] = {
        { ID_ALIGN_TOP, 0 },    { ID_ALIGN_BOTTOM, 1 },   { ID_ALIGN_LEFT, 2 },   { ID_ALIGN_RIGHT, 3 },
        { ID_SIZE_TALLEST, 4 }, { ID_SIZE_SHORTEST, 5 }, { ID_SIZE_WIDEST, 6 }, { ID_SIZE_NARROWEST, 7 },
    };
    auto twoOrMore = [editing] { return editing(2); };
    // The code is captured by value because the table and the loop variable are gone when the
    // command runs.
    for (const Code& c : align)
        frame.SetHandler(c.id, kView, { [view, code = c.code] { view->AlignSelection(code); }, twoOrMore });
    frame.SetHandler(ID_SPACE_VERT, kView, { [view] { view->SpaceSelection(8); }, twoOrMore });
    frame.SetHandler(ID_SPACE_HORZ, kView, { [view] { view->SpaceSelection(9); }, twoOrMore });
    frame.SetHandler(ID_AXIS_VERT, kView, { [view] { view->CommonAxis(true); }, twoOrMore });
    frame.SetHandler(ID_AXIS_HORZ, kView, { [view] { view->CommonAxis(false); }, twoOrMore });
}

}   // namespace EditCommands
