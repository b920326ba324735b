#pragma once
#include "screens/ui/PopupMenu.h"
#include <vector>

class ElementHost;
class QWidget;
class Tav_BitMapa;

// The editor's pop-up menu of a bitmap: "Bitmapa" (the file dialog), "Animacje" (picture
// conditions: a file name as the text, chosen with "Wybierz"), "Orginał" (the picture's own size),
// "Edytuj" (the picture editor on the file), "Kopiuj", "Usuń", "Na wierzch", "Na spód" and
// "Zapisz Obraz". The caller marks the project and the screen modified and refreshes the views
// afterwards.
class BitmapMenu {
public:
    enum Command : int {
        CMD_BITMAPA = 32799,
        CMD_ANIMACJE = 32803,
        CMD_EDYTUJ = 32829,
        CMD_ORGINAL = 32837,
    };
    // The animation dialog's mode: text, "Wybierz" and the picture choice.
    static constexpr int kAnimationMode = 11;
    // How far "Kopiuj" moves the copy, to the left and up.
    static constexpr int kCopyShift = 10;

    BitmapMenu(ElementHost& host, Tav_BitMapa& bitmap) : host_(host), bitmap_(bitmap) {}

    std::vector<PopupItem> Items() const;
    // Shows the menu at (x, y) of the host's window and carries out the choice.
    void Run(int x, int y);
    // One command. False when the bitmap is gone ("Usuń", "Na wierzch", "Na spód"): the caller
    // must not touch it any more.
    bool Execute(int command);

private:
    ElementHost& host_;
    Tav_BitMapa& bitmap_;

    QWidget* Window() const;
    void EditAnimations();
    void EditPicture();
};
