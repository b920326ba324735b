#include "CMainFrame.h"
#include "CVitrel2Doc.h"
#include "MenuIds.h"
#include "screens/CVitrel2View.h"
#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace {
// The run-time menu bar's entry with that text (a pop-up or a command at the top level).
QAction* TopEntry(QMenuBar* bar, const QString& text)
{
    for (QAction* action : bar->actions())
        if (action->text() == text)
            return action;
    return nullptr;
}
}

void CVitrel2Doc::SetMenusForMode()
{
    CMainFrame* frame = CMainFrame::Main();
    if (!frame || frame->GetDocument() != this)
        return;
    QMenuBar* bar = frame->LoadMenu(runTime_ ? Cmd::IDR_RUNTIME : Cmd::IDR_MAINFRAME);
    if (runTime_) {
        // From the last position backwards: entries whose sections have nothing to show.
        const struct {
            const char* text;
            bool keep;
        } entries[] = {
            { "Kon&figuracje", defaults_.reportConfig != 0 },
            { "Po&łącz", net_.HasDeviceLink() != 0 },
            { "A&larmy", alarms_.HasAlarms() },
            { "Arc&hiwum", archives_.HasRecords() },
            { "&Raporty", reports_.HasRunTimeReports() != 0 },
        };
        for (const auto& entry : entries) {
            if (entry.keep)
                continue;
            if (QAction* action = TopEntry(bar, QString::fromUtf8(entry.text))) {
                bar->removeAction(action);
                action->deleteLater();
            }
        }
        menuItems_.AppendToMenu(bar, Cmd::ID_USER_MENU_FIRST);
        // The user items' actions send their ids through the frame like every other entry.
        for (QAction* action : bar->actions()) {
            const int id = action->data().toInt();
            if (id >= Cmd::ID_USER_MENU_FIRST && id <= Cmd::ID_USER_MENU_LAST && !action->property("routed").toBool()) {
                action->setProperty("routed", true);
                QObject::connect(action, &QAction::triggered, frame, [frame, id] { frame->OnCommand(id); },
                                 Qt::QueuedConnection);
            }
        }
    }
    frame->InstallMenu(bar, runTime_);
    frame->SetRunTimeBars(runTime_);
    if (CVitrel2View* view = frame->GetView())
        view->OnModeChanged(runTime_);
}
