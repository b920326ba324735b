#pragma once
#include "screens/ui/PopupMenu.h"
#include <vector>

class ElementHost;
class QWidget;
class Tav_Tekst;

// The editor's pop-up menu of a text: its entries, and the commands carried out on the text and
// on the host's current screen. The caller marks the project and the screen modified and
// refreshes the views afterwards.
class TekstMenu {
public:
    enum Command : int {
        CMD_TEKST = 32799,
        CMD_WARTOSC = 32800,
        CMD_ANIMACJE = 32803,
        CMD_CZCIONKA = 32805,
        CMD_DO_LEWEJ = 32808,
        CMD_CENTRALNE = 32809,
        CMD_DO_PRAWEJ = 32810,
    };
    // The animation dialog's mode: colour and text.
    static constexpr int kAnimationMode = 5;

    TekstMenu(ElementHost& host, Tav_Tekst& text) : host_(host), text_(text) {}

    // "Tekst", "&Czcionka", "&Wyrównanie" (no check mark), "Animacje", the point's name (or
    // "Wartość"), then the common tail.
    std::vector<PopupItem> Items() const;
    // Shows the menu at (x, y) of the host's window and carries out the choice.
    void Run(int x, int y);
    // One command. False when the text is gone ("Usuń", "Na wierzch", "Na spód"): the caller must
    // not touch it any more.
    bool Execute(int command);

private:
    ElementHost& host_;
    Tav_Tekst& text_;

    QWidget* Window() const;
    void ChooseFont();
    void PickPoint();
};
