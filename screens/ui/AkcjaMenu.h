#pragma once
#include "screens/ui/ElementCommands.h"
#include "screens/ui/PopupMenu.h"
#include <functional>
#include <vector>

class ElementHost;
class Tav_Akcja;

// The editor's pop-up menu of an action area: the heading "Akcja", "&Własności" (the action
// dialog), then "Kopiuj", "Usuń", "Na wierzch", "Na spód" and "Zapisz Obraz". The caller of the
// menu marks the project and the screen modified and refreshes the views afterwards.
//
// "Usuń", "Na wierzch" and "Na spód" destroy the area the menu was opened on; Run then answers
// false and neither the area nor this object may be used again.
class AkcjaMenu {
public:
    enum Command : int {
        CMD_AKCJA = 32799,
        CMD_KOPIUJ = ElementCommands::CMD_KOPIUJ,
        CMD_USUN = ElementCommands::CMD_USUN,
        CMD_ZAPISZ_OBRAZ = ElementCommands::CMD_ZAPISZ_PLANSZE,
        CMD_WLASNOSCI = 32828,
        CMD_NA_WIERZCH = ElementCommands::CMD_NA_WIERZCH,
        CMD_NA_SPOD = ElementCommands::CMD_NA_SPOD,
    };
    // How far "Kopiuj" moves the copy to the left and up.
    static constexpr int kCopyOffset = 10;

    // "&Własności" opens the area's own dialog (Tav_Akcja::Edit) unless another is given.
    using Editor = std::function<int(Tav_Akcja& area)>;
    AkcjaMenu(ElementHost& host, Tav_Akcja& area, Editor editor = {});

    std::vector<PopupItem> Items() const;
    // Shows the menu at (x, y) of the host's window and carries out the choice.
    void Exec(int x, int y);
    // One command; false when the area is gone.
    bool Run(int command);

private:
    ElementHost& host_;
    Tav_Akcja& area_;
    Editor editor_;
};
