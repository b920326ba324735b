#pragma once
#include "core/Adres.h"
#include "screens/ui/ElementCommands.h"
#include "screens/ui/ElementDialogs.h"
#include "screens/ui/PopupMenu.h"
#include <QString>
#include <vector>

class ElementHost;
class QWidget;
class Tav_Bar;

// The editor's pop-up menu of a rectangle (or bar) and what its commands do: "&Kolor" (the fill,
// which also becomes the project's default fill for new rectangles), the "&Ramka" sub-menu,
// "Animacje" (colour conditions), the width and the height point ("% X = " and "% Y = " with the
// point's name) and "Tło", then the commands every element's menu ends with. The caller of the
// menu marks the project and the screen modified and refreshes the views afterwards.
//
// "Usuń", "Na wierzch" and "Na spód" destroy the element the menu was opened on; Run then answers
// false and neither the element nor this object may be used again.
class BarMenu {
public:
    enum Command : int {
        CMD_PROSTOKAT = 32799,
        CMD_KOPIUJ = ElementCommands::CMD_KOPIUJ,
        CMD_USUN = ElementCommands::CMD_USUN,
        CMD_ANIMACJE = 32803,
        CMD_ZAPISZ_PLANSZE = ElementCommands::CMD_ZAPISZ_PLANSZE,
        CMD_KOLOR = 32828,
        CMD_NA_WIERZCH = ElementCommands::CMD_NA_WIERZCH,
        CMD_NA_SPOD = ElementCommands::CMD_NA_SPOD,
        CMD_RAMKA_BRAK = 32861,
        CMD_RAMKA_PROSTA = 32862,
        CMD_RAMKA_WKLESLA = 32863,
        CMD_RAMKA_WYPUKLA = 32864,
        CMD_PUNKT_X = 33433,
        CMD_TLO = 33434,
        CMD_PUNKT_Y = 33437,
    };
    // The animation dialog's mode for a rectangle: the colour only.
    static constexpr int kAnimationMode = 4;
    // How far "Kopiuj" moves the copy to the left and up.
    static constexpr int kCopyOffset = 10;

    // With the program's dialogs.
    BarMenu(ElementHost& host, Tav_Bar& bar);
    BarMenu(ElementHost& host, Tav_Bar& bar, ElementDialogs dialogs);

    // The entries, the points named as the host's project names them.
    std::vector<PopupItem> Items() const;

    // Shows the menu at (x, y) of the view and carries out the chosen command.
    void Exec(int x, int y);
    // Carries out one command; false when the element is gone.
    bool Run(int command);

private:
    ElementHost& host_;
    Tav_Bar& bar_;
    ElementDialogs dialogs_;

    QWidget* Parent() const;
    // "% X = " or "% Y = " and the point's name; nothing after "= " without a point.
    QString PointEntry(const QString& axis, Adres point) const;
    void ChooseFill();
    void ChooseBackground();
    void ChoosePoint(bool width);
    void EditAnimations();
};
