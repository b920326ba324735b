#include "screens/ui/AkcjaMenu.h"
#include "screens/ElementHost.h"
#include "screens/Tav_Akcja.h"
#include "screens/ui/ElementCommands.h"
#include <memory>

AkcjaMenu::AkcjaMenu(ElementHost& host, Tav_Akcja& area, Editor editor)
    : host_(host), area_(area), editor_(std::move(editor))
{
    if (!editor_)
        editor_ = [](Tav_Akcja& a) { return a.Edit(); };
}

std::vector<PopupItem> AkcjaMenu::Items() const
{
    return {
        PopupItem::Heading(QStringLiteral("Akcja"), CMD_AKCJA),
        PopupItem::Sep(),
        PopupItem::Cmd(QStringLiteral("&Własności"), CMD_WLASNOSCI),
        PopupItem::Sep(),
        PopupItem::Cmd(QStringLiteral("Kopiuj"), CMD_KOPIUJ),
        PopupItem::Cmd(QStringLiteral("Usuń"), CMD_USUN),
        PopupItem::Cmd(QStringLiteral("Na wierzch"), CMD_NA_WIERZCH),
        PopupItem::Cmd(QStringLiteral("Na spód"), CMD_NA_SPOD),
        PopupItem::Sep(),
        PopupItem::Cmd(QStringLiteral("Zapisz Obraz"), CMD_ZAPISZ_OBRAZ),
    };
}

void AkcjaMenu::Exec(int x, int y)
{
    if (const int command = PopupMenu::Track(Items(), host_.Window(), x, y))
        Run(command);
}

bool AkcjaMenu::Run(int command)
{
    bool alive = true;
    if (ElementCommands::RunShared(command, host_, area_, QStringLiteral("Kasować wskazaną akcję"), alive))
        return alive;
    switch (command) {
    case CMD_WLASNOSCI:
        editor_(area_);
        return true;
    case CMD_KOPIUJ: {
        std::unique_ptr<Tav_ObrElem> copy = area_.Clone();
        copy->Offset(-kCopyOffset, -kCopyOffset);
        ElementCommands::AddCopy(host_, std::move(copy));
        return true;
    }
    default:
        return true;
    }
}
