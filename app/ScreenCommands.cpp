#include "app/ScreenCommands.h"
#include "app/CMainFrame.h"
#include "app/CVitrel2Doc.h"
#include "app/EditCommands.h"
#include "app/MenuIds.h"
#include "app/TpDefault.h"
#include "app/TpLogIn.h"
#include "app/XDefaultChoosers.h"
#include "core/TagFind.h"
#include "history/Tav_Trend.h"
#include "platform/Prompt.h"
#include "screens/CVitrel2View.h"
#include "screens/ClickDispatch.h"
#include "screens/EditedScreen.h"
#include "screens/ElementHost.h"
#include "screens/Tav_Akcja.h"
#include "screens/Tav_Bar.h"
#include "screens/Tav_BitMapa.h"
#include "screens/Tav_Disp.h"
#include "screens/Tav_Edit.h"
#include "screens/Tav_LibObj.h"
#include "screens/Tav_Linia.h"
#include "screens/Tav_Tekst.h"
#include "screens/TpObrazy.h"
#include "screens/ui/XLibObj.h"

namespace ScreenCommands {

using namespace Cmd;

namespace {

// The view takes the new element as its insert tool; an element not made (a dialog cancelled)
// leaves the view as it was.
template <class Element>
void Insert(CVitrel2View* view, std::unique_ptr<Element> element)
{
    if (element)
        view->SetInsertTool(std::move(element));
}

// An element that owns a run-time control takes an element id of the current screen first; with
// none left the message is shown and nothing is made.
template <class Element>
void InsertWithId(CVitrel2Doc& doc, CVitrel2View* view)
{
    const int32_t id = doc.NewElementId();
    if (id < 0) {
        Prompt::Show(QString::fromUtf8(kNoElementIdsText), Prompt::Ok);
        return;
    }
    auto element = std::make_unique<Element>();
    element->SetId(id);
    Insert(view, std::move(element));
}

}   // namespace

int OnClick(CVitrel2Doc& doc, CVitrel2View* view, int keyFlags, int x, int y, int trigger)
{
    ElementList* elements = doc.GetScreenElements();
    if (!elements)
        return 0;
    if (!doc.IsRunTime()) {
        if (trigger != KLIK_PODWOJNY || !ClickDispatch::EditorClick(*elements, x, y))
            return 0;
        doc.SetModifiedFlag();
        doc.GetScreens().SetModified();
        if (view)
            view->OnUpdate(CVitrel2View::HINT_ODSWIEZ);
        return 1;
    }
    CVitrel2Doc* d = &doc;
    return ClickDispatch::RunTimeClick(*elements, keyFlags, x, y, trigger, [d] {
        const TpDefault& defaults = d->GetDefaults();
        return defaults.trendConfig != 0 && d->GetLogIn().HasAccess(defaults.configLevel);
    });
}

void Register(CMainFrame& frame, CVitrel2Doc& doc)
{
    CVitrel2View* view = frame.GetView();
    if (!view)
        return;
    CVitrel2Doc* d = &doc;
    TpObrazy* screens = &doc.GetScreens();

    TpObrazy::ViewHooks& hooks = screens->Hooks();
    hooks.printPages = [screens](bool preview) {
        CVitrel2View* active = CVitrel2View::GetActiveView();
        if (!active)
            return;
        active->SetPrintSource(CVitrel2View::PrintPages, &screens->GetPrintSource());
        if (preview)
            active->OnFilePrintPreview();
        else
            active->OnFilePrint();
    };
    hooks.elementClipboard = []() -> ElementList* {
        CVitrel2View* active = CVitrel2View::GetActiveView();
        return active ? &active->ClipboardElements() : nullptr;
    };
    hooks.selectHit = [d](const TagFind& hit) {
        CVitrel2View* active = CVitrel2View::GetActiveView();
        if (!active)
            return;
        active->DeselectAll();
        active->SelectAt(hit.GetPlace(), hit.GetSecond(), hit.GetElementType());
        active->SetFullRedraw();
        d->RefreshAll();
    };

    // ---- "Plansze" ----
    // A new or another screen replaces the elements: selections go first, the picture after.
    auto replacing = [d, view](int (TpObrazy::*operation)()) {
        view->DeselectAll();
        if ((d->GetScreens().*operation)())
            d->RefreshAll();
    };
    frame.SetHandler(ID_SCREEN_NEW, CMainFrame::RouteFrame, { [replacing] { replacing(&TpObrazy::NewScreen); } });
    frame.SetHandler(ID_SCREEN_OPEN, CMainFrame::RouteFrame,
                     { [replacing] { replacing(&TpObrazy::OpenScreenDialog); } });
    frame.SetHandler(ID_SCREEN_SAVE, CMainFrame::RouteFrame, { [screens] { screens->SaveScreen(); } });
    frame.SetHandler(ID_SCREEN_SAVE_AS, CMainFrame::RouteFrame, { [screens] { screens->SaveScreenAs(); } });
    frame.SetHandler(ID_SCREEN_BACKGROUND, CMainFrame::RouteFrame, { [d, screens] {
        COLORREF colour = screens->GetBackground();
        // "&Kolor tła": the colour dialog.
        if (!XDefaultChoosers::ChooseColour(colour))
            return;
        screens->SetBackground(colour);
        d->RefreshAll();
    } });
    frame.SetHandler(ID_SCREEN_RENAME, CMainFrame::RouteFrame, { [screens] { screens->RenameDialog(); } });
    frame.SetHandler(ID_SCREEN_EXPORT, CMainFrame::RouteFrame, { [screens] { screens->ExportScreen(); } });
    // The import empties the screen even when the file then fails: the picture follows either way.
    frame.SetHandler(ID_SCREEN_IMPORT, CMainFrame::RouteFrame, { [d, view, screens] {
        view->DeselectAll();
        screens->ImportScreen();
        d->RefreshAll();
    } });

    // ---- insert commands ----
    frame.SetHandler(ID_INS_TEXT, CMainFrame::RouteFrame, { [view] {
        Insert(view, Tav_Tekst::New(ElementHost::Current().GetDefaults(), view));
    } });
    frame.SetHandler(ID_INS_RECT, CMainFrame::RouteFrame, { [view] {
        auto bar = std::make_unique<Tav_Bar>();
        bar->TakeDefaults(ElementHost::Current().GetDefaults());
        Insert(view, std::move(bar));
    } });
    frame.SetHandler(ID_INS_LINE, CMainFrame::RouteFrame, { [view] {
        auto line = std::make_unique<Tav_Linia>();
        line->TakeDefaults(ElementHost::Current().GetDefaults());
        Insert(view, std::move(line));
    } });
    frame.SetHandler(ID_INS_BITMAP, CMainFrame::RouteFrame, { [view] { Insert(view, Tav_BitMapa::New(view)); } });
    frame.SetHandler(ID_INS_DISP, CMainFrame::RouteFrame, { [view] { Insert(view, std::make_unique<Tav_Disp>()); } });
    // A new trend in readable colours; its buttons take their ids when run time first draws it.
    frame.SetHandler(ID_INS_TREND, CMainFrame::RouteFrame, { [view] { Insert(view, Tav_Trend::New()); } });
    // The area's own dialog first; an area not confirmed there is not placed.
    frame.SetHandler(ID_INS_ACTION, CMainFrame::RouteFrame, { [view] {
        auto area = std::make_unique<Tav_Akcja>();
        if (area->Edit() == 1)
            Insert(view, std::move(area));
    } });

    // The edit field's run-time control needs an element id of the current screen.
    frame.SetHandler(ID_INS_EDIT, CMainFrame::RouteFrame, { [d, view] { InsertWithId<Tav_Edit>(*d, view); } });
    // Only with the symbol library; the picker makes the symbol of the chosen type.
    CMainFrame* f = &frame;
    frame.SetHandler(ID_INS_LIBOBJ, CMainFrame::RouteFrame, { [view] { Insert(view, XLibObj::ChooseNew(view)); },
                                                             [f] { return f->IsLibraryPresent(); } });

    // ---- undo and redo ----
    // In run time both undo the last edit of the focused control; the editor's go through the
    // section's snapshots.
    auto history = [d, view](int (TpObrazy::*operation)()) {
        if (d->IsRunTime()) {
            view->UndoFocusedControl();
            return;
        }
        view->DeselectAll();
        (d->GetScreens().*operation)();
        d->RefreshAll();
    };
    frame.SetHandler(ID_UNDO, CMainFrame::RouteFrame, { [history] { history(&TpObrazy::Undo); }, [d, screens] {
        return d->IsRunTime() || screens->GetUndoCount() > 0;
    } });
    frame.SetHandler(ID_REDO, CMainFrame::RouteFrame, { [history] { history(&TpObrazy::Redo); },
                                                        [screens] { return screens->GetRedoCount() > 0; } });

    EditCommands::Register(frame);
}

}   // namespace ScreenCommands
