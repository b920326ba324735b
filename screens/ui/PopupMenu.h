#pragma once
#include <QString>
#include <functional>
#include <vector>

class QMenu;
class QWidget;

// One entry of an element's pop-up menu.
struct PopupItem {
    enum Kind { Command, Separator, Title, SubMenu };

    Kind kind = Command;
    QString text;
    int command = 0;
    // A check mark beside the entry.
    bool checked = false;
    // The entries of a sub-menu.
    std::vector<PopupItem> items;

    static PopupItem Cmd(const QString& text, int command, bool checked = false);
    static PopupItem Sep();
    // A heading that cannot be chosen, shown in the normal colour (not greyed).
    static PopupItem Heading(const QString& text, int command);
    static PopupItem Sub(const QString& text, std::vector<PopupItem> items);
};

// The editor's pop-up menus of the screen elements: an element describes its menu as entries,
// the menu is shown at a point of the view and the chosen command comes back to the element,
// which carries it out.
namespace PopupMenu {

// A menu of the entries; every chosen action carries its command as data (an int).
QMenu* Build(const std::vector<PopupItem>& items, QWidget* parent = nullptr);

// Shows the menu at (x, y) of the window (the view; null: where the mouse is) through the UI
// services and waits for the choice: the command chosen, 0 for none.
int Track(const std::vector<PopupItem>& items, QWidget* window, int x, int y);

// The entry of the command, searched through the sub-menus too; null when there is none.
const PopupItem* Find(const std::vector<PopupItem>& items, int command);

}   // namespace PopupMenu
