#pragma once
#include "screens/ui/PopupMenu.h"
#include <vector>

class ElementHost;
class QWidget;
class Tav_Trend;

// The editor's pop-up menu of a trend: the heading "Trend", "&Czcionka" (the font of every text of
// the trend with the colour of its labels), "&Własności" (the property sheet), "Kopiuj", "Usuń",
// "Na wierzch", "Na spód" and "Zapisz Obraz". The caller marks the project and the screen modified
// and refreshes the views afterwards.
class TrendMenu {
public:
    enum Command : int {
        CMD_TREND = 32799,
        CMD_WLASNOSCI = 32800,
        CMD_CZCIONKA = 32805,
    };
    // How far "Kopiuj" moves the copy, to the left and up.
    static constexpr int kCopyShift = 10;

    TrendMenu(ElementHost& host, Tav_Trend& trend) : host_(host), trend_(trend) {}

    std::vector<PopupItem> Items() const;
    // Shows the menu at (x, y) of the host's window and carries out the choice.
    void Run(int x, int y);
    // One command. False when the trend is gone ("Usuń", "Na wierzch", "Na spód"): neither the
    // caller nor the menu touches it any more.
    bool Execute(int command);

private:
    ElementHost& host_;
    Tav_Trend& trend_;
};
