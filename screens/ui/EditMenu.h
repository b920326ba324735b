#pragma once
#include "screens/ui/PopupMenu.h"
#include <QString>
#include <vector>

class ElementHost;
class QWidget;
class Tav_Edit;

// The editor's pop-up menu of an edit field: its entries, and the commands carried out on the
// field and on the host's current screen. The caller marks the project and the screen modified and
// refreshes the views afterwards.
class EditMenu {
public:
    enum Command : int {
        CMD_WLASNOSCI = 32800,
        CMD_ANIMACJE = 32803,
        CMD_CZCIONKA = 32805,
        CMD_TYTUL = 32806,
        CMD_PUNKT = 32828,
        CMD_RAMKA_BRAK = 32861,
        CMD_RAMKA_PROSTA = 32862,
        CMD_RAMKA_WKLESLA = 32863,
        CMD_RAMKA_WYPUKLA = 32864,
    };
    // The animation dialog's modes for the field: colour and text.
    static constexpr int kAnimationMode = 5;

    EditMenu(ElementHost& host, Tav_Edit& field) : host_(host), field_(field) {}

    // The heading "Pole Edycji", "Własności", the point's entry, "Czcionka", "Ramka" (the current
    // frame checked), "Animacje", then "Kopiuj", "Usuń", "Na wierzch" and "Zapisz Planszę".
    std::vector<PopupItem> Items() const;
    // The point's entry: its name; "Wartość" without a point, "Brak punktu" for a point without a
    // name.
    QString PointEntry() const;
    // Shows the menu at (x, y) of the host's window and carries out the choice.
    void Run(int x, int y);
    // One command. False when the field is gone ("Usuń", "Na wierzch"): the caller must not touch it
    // any more.
    bool Execute(int command);

private:
    ElementHost& host_;
    Tav_Edit& field_;

    QWidget* Window() const;
    // The field's own commands.
    void Own(int command);
};
