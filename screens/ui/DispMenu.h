#pragma once
#include "screens/ui/PopupMenu.h"
#include <vector>

class ElementHost;
class QWidget;
class Tav_Disp;

// The editor's pop-up menu of a value display: its entries, and the commands carried out on the
// display and on the host's current screen. The caller marks the project and the screen modified
// and refreshes the views afterwards.
class DispMenu {
public:
    enum Command : int {
        CMD_TEKST = 32799,
        CMD_WARTOSC = 32800,
        CMD_ANIMACJE_TLA = 32803,
        CMD_CZCIONKA = 32805,
        CMD_TYTUL = 32806,
        CMD_DO_LEWEJ = 32808,
        CMD_CENTRALNE = 32809,
        CMD_DO_PRAWEJ = 32810,
        CMD_KOLOR_TLA = 32828,
        CMD_RAMKA_BRAK = 32861,
        CMD_RAMKA_PROSTA = 32862,
        CMD_RAMKA_WKLESLA = 32863,
        CMD_RAMKA_WYPUKLA = 32864,
        CMD_ANIMACJE_TEKSTU = 32869,
    };
    // The animation dialog's modes: colour only (background), colour and text (text).
    static constexpr int kBackgroundMode = 4;
    static constexpr int kTextMode = 5;

    DispMenu(ElementHost& host, Tav_Disp& display) : host_(host), display_(display) {}

    // The heading "Wyświetlacz", "&Kolor tła", "Tekst", the point's name (or "Wartość"),
    // "&Czcionka", "&Ramka" and "&Wyrównanie" (the current choice checked), "Animacje tła",
    // "Animacje tekstu", then the common tail.
    std::vector<PopupItem> Items() const;
    // Shows the menu at (x, y) of the host's window and carries out the choice.
    void Run(int x, int y);
    // One command. False when the display is gone ("Usuń", "Na wierzch", "Na spód"): the caller
    // must not touch it any more.
    bool Execute(int command);

private:
    ElementHost& host_;
    Tav_Disp& display_;

    QWidget* Window() const;
    // The display's own commands.
    void Own(int command);
    void ChooseBackColour();
    void EditText();
    void EditAnimations(bool background);
};
