#pragma once
#include "TestUi.h"
#include "screens/ui/PopupMenu.h"
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QWidgetAction>
#include <functional>
#include <vector>

// Answers the elements' pop-up menus for its life span: the real menu is built as for a person, the
// answer is given its entries (read back from the menu) and gives the command to choose (0, or a
// command the menu does not hold: closed without a choice).
class PopupPicks : public TestUi {
public:
    using Answer = std::function<int(const std::vector<PopupItem>& items)>;
    explicit PopupPicks(Answer answer)
    {
        OnMenu([answer = std::move(answer)](QMenu& menu) { return ActionOf(menu, answer(ItemsOf(menu))); });
    }

    static std::vector<PopupItem> ItemsOf(const QMenu& menu)
    {
        std::vector<PopupItem> items;
        for (QAction* action : menu.actions()) {
            if (action->isSeparator()) {
                items.push_back(PopupItem::Sep());
            } else if (QMenu* sub = action->menu()) {
                items.push_back(PopupItem::Sub(sub->title(), ItemsOf(*sub)));
            } else if (auto* heading = qobject_cast<QWidgetAction*>(action)) {
                auto* label = qobject_cast<QLabel*>(heading->defaultWidget());
                items.push_back(PopupItem::Heading(label ? label->text() : QString(), action->data().toInt()));
            } else {
                items.push_back(PopupItem::Cmd(action->text(), action->data().toInt(), action->isChecked()));
            }
        }
        return items;
    }
    static QAction* ActionOf(const QMenu& menu, int command)
    {
        for (QAction* action : menu.actions()) {
            if (QMenu* sub = action->menu()) {
                if (QAction* inner = ActionOf(*sub, command))
                    return inner;
            } else if (!action->isSeparator() && command != 0 && action->data().toInt() == command) {
                return action;
            }
        }
        return nullptr;
    }
};
