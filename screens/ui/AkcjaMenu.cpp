/*
 * Builds the entry list of an action area's pop-up menu and carries out the chosen command. Exec
 * shows the list and passes a non-zero answer to Run, which leaves the shared commands to
 * ElementCommands and handles only CMD_WLASNOSCI itself, through the editor.
 */
#include "screens/ui/AkcjaMenu.h"
#include "screens/ElementHost.h"
#include "screens/Tav_Akcja.h"
#include "screens/ui/ElementCommands.h"
#include <memory>

AkcjaMenu::AkcjaMenu(ElementHost& host, Tav_Akcja& area, Editor editor)
    : host_(host), area_(area), editor_(std::move(editor))
{
    // Calling an empty std::function throws, so the area's own dialog fills the gap.
    if (!editor_)
        editor_ = [](Tav_Akcja& a) { return a.Edit(); };
}

std::vector<PopupItem> AkcjaMenu::Items() const
{
    std::vector<PopupItem> items{
        PopupItem::Heading(QStringLiteral("Akcja"), CMD_AKCJA),
        PopupItem::Sep(),
        PopupItem::Cmd(QStringLiteral("&Własności"), CMD_WLASNOSCI),
    };
    ElementCommands::AppendTail(items, {QStringLiteral("Zapisz Obraz")});
    return items;
}

void AkcjaMenu::Exec(int x, int y)
{
    if (const int command = ElementCommands::Track(host_, Items(), x, y))
        Run(command);
}

bool AkcjaMenu::Run(int command)
{
    const ElementCommands::Shared shared{QStringLiteral("Kasować wskazaną akcję"), -kCopyOffset, -kCopyOffset};
    return ElementCommands::Execute(command, host_, area_, shared, [this](int own) {
        if (own == CMD_WLASNOSCI)
            editor_(area_);
    });
}
