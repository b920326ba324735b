#pragma once
#include "screens/ui/PopupMenu.h"
#include <functional>
#include <vector>

class ElementHost;
class ElementList;
class QWidget;
class Tav_Akcja;
class Tav_LibObj;

// The editor's pop-up menu of a library symbol: its entries, and the commands carried out on the
// symbol and on the host's current screen. The caller marks the project and the screen modified
// and refreshes the views afterwards.
class LibObjMenu {
public:
    enum Command : int {
        CMD_OBIEKT = 32799,
        CMD_ANIMACJE = 32803,
        CMD_AKCJA = 32828,
        CMD_ANIMACJE_TLA = 32869,
        CMD_WLASNOSCI = 33433,
    };
    // The animation dialog's modes: colour and text (main list), colour only (second list).
    static constexpr int kMainMode = 5;
    static constexpr int kBackMode = 4;

    // The dialogs the commands open, each true on OK; the program's by default, tests give theirs.
    struct Dialogs {
        // The property sheet "Własności Obiektu" (XObjProperty) on the symbol.
        std::function<bool(Tav_LibObj& symbol, QWidget* parent)> properties;
        // The animation dialog (XAnimacja) on the list with the mode flags.
        std::function<bool(ElementList& list, int mode, QWidget* parent)> animations;
        // The action dialog (XAkcja) on the symbol's action area.
        std::function<bool(Tav_Akcja& action, QWidget* parent)> action;

        static Dialogs Program(ElementHost& host);
    };

    LibObjMenu(ElementHost& host, Tav_LibObj& symbol);
    LibObjMenu(ElementHost& host, Tav_LibObj& symbol, Dialogs dialogs);

    // The heading "Obiekt", "Własności", "Animacje", "Animacje tła", "Akcja", then the common tail
    // ("Kopiuj", "Usuń", "Na wierzch", "Na spód", "Zapisz planszę").
    std::vector<PopupItem> Items() const;
    // Shows the menu at (x, y) of the host's window and carries out the choice.
    void Run(int x, int y);
    // One command. False when the symbol is gone ("Usuń", "Na wierzch", "Na spód"): the caller must
    // not touch it any more.
    bool Execute(int command);

private:
    ElementHost& host_;
    Tav_LibObj& symbol_;
    Dialogs dialogs_;

    // The symbol's own commands.
    void Own(int command);
};
