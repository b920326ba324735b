/*
 * Turns a description of menu entries into a Qt menu and reports the command chosen from it. The
 * PopupItem makers fill in the entries, Build converts them recursively, and Track shows the
 * result and reads the command back from the chosen action's data. Find searches the description
 * itself and needs no Qt menu.
 */
#include "screens/ui/PopupMenu.h"
#include "platform/UiServices.h"
#include <QAction>
#include <QCursor>
#include <QLabel>
#include <QMenu>
#include <QWidgetAction>
#include <memory>
#include <utility>

PopupItem PopupItem::Cmd(const QString& text, int command, bool checked)
{
    PopupItem item;
    item.text = text;
    item.command = command;
    item.checked = checked;
    return item;
}

PopupItem PopupItem::Sep()
{
    PopupItem item;
    item.kind = Separator;
    return item;
}

PopupItem PopupItem::Heading(const QString& text, int command)
{
    // Built as a command first so that text and number are set, then changed to a title.
    PopupItem item = Cmd(text, command);
    item.kind = Title;
    return item;
}

PopupItem PopupItem::Sub(const QString& text, std::vector<PopupItem> items)
{
    PopupItem item;
    item.kind = SubMenu;
    item.text = text;
    item.items = std::move(items);
    return item;
}

namespace {

void AddItems(QMenu* menu, const std::vector<PopupItem>& items)
{
    for (const PopupItem& item : items) {
        switch (item.kind) {
        case PopupItem::Separator:
            menu->addSeparator();
            break;
        case PopupItem::Title: {
            // A disabled action would be greyed; a label is shown as it is and cannot be chosen.
            auto* action = new QWidgetAction(menu);
            // The menu is the parent of label and action, so both are deleted with it.
            auto* label = new QLabel(item.text, menu);
            label->setContentsMargins(8, 3, 8, 3);
            action->setDefaultWidget(label);
            action->setData(item.command);
            menu->addAction(action);
            break;
        }
        case PopupItem::SubMenu:
            // Recursion handles any depth. The sub-menu's own entry gets no command data, only the
            // entries inside it do.
            AddItems(menu->addMenu(item.text), item.items);
            break;
        case PopupItem::Command: {
            QAction* action = menu->addAction(item.text);
            action->setData(item.command);
            if (item.checked) {
                // Must come before setChecked, since an action that is not checkable shows no
                // mark.
                action->setCheckable(true);
                action->setChecked(true);
            }
            break;
        }
        }
    }
}

}   // namespace

namespace PopupMenu {

QMenu* Build(const std::vector<PopupItem>& items, QWidget* parent)
{
    auto* menu = new QMenu(parent);
    AddItems(menu, items);
    return menu;
}

int Track(const std::vector<PopupItem>& items, QWidget* window, int x, int y)
{
    // The window is the menu's parent and would keep it until the window itself is destroyed; the
    // unique_ptr deletes it after each use.
    std::unique_ptr<QMenu> menu(Build(items, window));
    const QPoint at = window ? window->mapToGlobal(QPoint(x, y)) : QCursor::pos();
    const QAction* chosen = UiServices::Get().RunMenu(*menu, at);
    // The action belongs to the menu, so its data is read before the menu is deleted on return.
    // Command 0 cannot be told from no choice, so entries should not use it.
    return chosen ? chosen->data().toInt() : 0;
}

// Depth-first, first match wins. The result points into the caller's vector and is valid only
// while that stays unchanged.
const PopupItem* Find(const std::vector<PopupItem>& items, int command)
{
    for (const PopupItem& item : items) {
        if (item.kind == PopupItem::SubMenu) {
            if (const PopupItem* inner = Find(item.items, command))
                return inner;
        } else if (item.kind != PopupItem::Separator && item.command == command) {
            // Headings are found as well as commands, but a sub-menu's own entry is not.
            return &item;
        }
    }
    return nullptr;
}

}   // namespace PopupMenu
