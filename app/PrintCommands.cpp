/*
 * Connects the frame's view to the open project and puts the four print commands on the frame's
 * router. The view talks to the document through an adapter: drawing, grid, background and print
 * scale go straight to the document, while clicks, status text and focus pass through the main
 * frame or the screen commands. Register links the view before it installs the handlers, so a
 * command finds the view with its document, screen and printer already set.
 */
#include "app/PrintCommands.h"
#include "app/CMainFrame.h"
#include "app/CVitrel2Doc.h"
#include "app/MenuIds.h"
#include "app/ScreenCommands.h"
#include "app/TpDefault.h"
#include "screens/CVitrel2View.h"
#include "screens/TpObrazy.h"
#include <QLayout>

namespace PrintCommands {

using namespace Cmd;

namespace {

// The view owns this adapter, while the document is only referenced and must outlive the view.
class DocumentLink : public ViewDocument {
public:
    explicit DocumentLink(CVitrel2Doc& doc) : doc_(doc) {}

    ElementList* GetScreenElements() override { return doc_.GetScreenElements(); }
    void DrawScreen(Dc* dc, int hint) override { doc_.DrawScreen(dc, hint); }
    COLORREF GetBackground() const override { return doc_.GetScreens().GetBackground(); }
    Grid GetGrid() const override
    {
        // Read afresh at each call, so a change of the defaults shows at the next drawing without
        // telling the view.
        const TpDefault& d = doc_.GetDefaults();
        return {d.gridVisible, d.gridType, d.gridColour, d.gridStepX, d.gridStepY};
    }
    void SetDrawingToScreen(int flag) override { doc_.SetDrawingToScreen(flag); }
    void SetPrintScale(double scale, int marginX, int marginY) override { doc_.SetPrintScale(scale, marginX, marginY); }
    int OnClick(int keyFlags, int x, int y, int trigger) override
    {
        // Stays 0, a click not taken, if the guarded call ends before it assigns a result.
        int taken = 0;
        CMainFrame::RunGuarded(
            [&] { taken = ScreenCommands::OnClick(doc_, CVitrel2View::GetActiveView(), keyFlags, x, y, trigger); });
        return taken;
    }
    void SetStatusText(const QString& text) override
    {
        if (CMainFrame* frame = CMainFrame::Main())
            frame->SetStatusText(text);
    }
    // The main window's own part, its view, holds the keys then: Tab and Enter still come through.
    void FocusMainWindow() override
    {
        CMainFrame* frame = CMainFrame::Main();
        if (!frame)
            return;
        frame->activateWindow();
        if (CVitrel2View* view = frame->GetView())
            view->setFocus(Qt::OtherFocusReason);
        else
            frame->setFocus(Qt::OtherFocusReason);
    }

private:
    CVitrel2Doc& doc_;
};

}

void LinkView(CVitrel2View& view, CVitrel2Doc& doc)
{
    view.SetDocument(std::make_unique<DocumentLink>(doc));
    view.SetScreen(&doc.GetScreens().Current());
}

void Register(CMainFrame& frame, CVitrel2Doc& doc, QPrinter& printer)
{
    CVitrel2View* view = frame.GetView();
    // Without a view none of the four commands gets a handler here.
    if (!view)
        return;
    LinkView(*view, doc);
    view->SetPrinter(&printer);
    CMainFrame* f = &frame;
    // The frame pointer is copied into the hook, which runs when a preview ends and long after
    // this call has returned.
    view->SetEndPreviewHook([f](int runTime) { f->SetRunTimeBars(runTime); });

    // A print from the command line comes before the window is shown: the view gets its size
    // from the frame's layout first.
    auto laidOut = [f, view] {
        // Only a hidden frame needs this; a visible one has been laid out by Qt already.
        if (!f->isVisible() && f->layout())
            f->layout()->activate();
        return view;
    };
    frame.SetHandler(ID_FILE_PRINT, CMainFrame::RouteView, { [laidOut] { laidOut()->OnFilePrint(); } });
    frame.SetHandler(ID_FILE_PRINT_DIRECT, CMainFrame::RouteView, { [laidOut] { laidOut()->OnFilePrintDirect(); } });
    frame.SetHandler(ID_FILE_PRINT_PREVIEW, CMainFrame::RouteView, { [laidOut] { laidOut()->OnFilePrintPreview(); } });
    // The empty middle member leaves the command without an enable rule. The last one drives the
    // check mark from the same flag that the action flips, so the two cannot drift apart.
    frame.SetHandler(ID_PRINT_NO_BACKGROUND, CMainFrame::RouteView,
                     { [view] { view->SetPrintWithoutBackground(!view->IsPrintWithoutBackground()); }, {},
                       [view] { return view->IsPrintWithoutBackground() != 0; } });
}

}   // namespace PrintCommands
