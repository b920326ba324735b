#pragma once
#include "screens/ui/ElementCommands.h"
#include "screens/ui/ElementDialogs.h"
#include "screens/ui/PopupMenu.h"
#include <vector>

class ElementHost;
class QWidget;
class Tav_Linia;

// The editor's pop-up menu of a line and what its commands do: "&Kolor" and "&Pióro" (each also
// becomes the project's default for new lines), "Animacje" (colour conditions), then the commands
// every element's menu ends with. The caller of the menu marks the project and the screen modified
// and refreshes the views afterwards.
//
// "Usuń", "Na wierzch" and "Na spód" destroy the line the menu was opened on; Run then answers
// false and neither the line nor this object may be used again.
class LiniaMenu {
public:
    enum Command : int {
        CMD_LINIA = 32799,
        CMD_KOPIUJ = ElementCommands::CMD_KOPIUJ,
        CMD_USUN = ElementCommands::CMD_USUN,
        CMD_ANIMACJE = 32803,
        CMD_ZAPISZ_OBRAZ = ElementCommands::CMD_ZAPISZ_PLANSZE,
        CMD_KOLOR = 32828,
        CMD_PIORO = 32829,
        CMD_NA_WIERZCH = ElementCommands::CMD_NA_WIERZCH,
        CMD_NA_SPOD = ElementCommands::CMD_NA_SPOD,
    };
    // The animation dialog's mode for a line: the colour only.
    static constexpr int kAnimationMode = 4;
    // How far "Kopiuj" moves the copy to the left and up.
    static constexpr int kCopyOffset = 10;

    // With the program's dialogs.
    LiniaMenu(ElementHost& host, Tav_Linia& line);
    LiniaMenu(ElementHost& host, Tav_Linia& line, ElementDialogs dialogs);

    static std::vector<PopupItem> Items();

    // Shows the menu at (x, y) of the view and carries out the chosen command.
    void Exec(int x, int y);
    // Carries out one command; false when the line is gone.
    bool Run(int command);

private:
    ElementHost& host_;
    Tav_Linia& line_;
    ElementDialogs dialogs_;

    QWidget* Parent() const;
    void ChooseColour();
    void ChoosePen();
    void EditAnimations();
};
