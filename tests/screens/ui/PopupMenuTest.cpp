/*
 * Checks how a list of PopupItem values becomes a QMenu, how an entry is looked up by command, and
 * how a choice comes back as a command number. Every test uses the same sample list. Track is
 * tried with a chooser that answers in place of the menu, and then with the real menu driven by
 * keys from a timer.
 */
#include "common/PopupPicks.h"
#include "UiDrive.h"
#include "screens/ui/PopupMenu.h"
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <QWidgetAction>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The tests reach entries by position, the colour at 2, the submenu at 3 and the delete entry
// last, so a change of order here breaks them.
std::vector<PopupItem> PopupSample()
{
    return {PopupItem::Heading(QStringLiteral("Wyświetlacz"), 32806),
            PopupItem::Sep(),
            PopupItem::Cmd(QStringLiteral("&Kolor tła"), 32828),
            PopupItem::Sub(QStringLiteral("&Ramka"), {PopupItem::Cmd(QStringLiteral("&brak"), 32861),
                                                      PopupItem::Cmd(QStringLiteral("&prosta"), 32862, true)}),
            PopupItem::Cmd(QStringLiteral("Usuń"), 32802)};
}

}   // namespace

TEST(PopupMenuTest, BuildsTheEntriesWithTheirCommands)
{
    // The caller owns the menu that Build returns.
    std::unique_ptr<QMenu> menu(PopupMenu::Build(PopupSample()));
    const QList<QAction*> actions = menu->actions();
    // A submenu counts as one action; its two entries belong to the inner menu.
    ASSERT_EQ(actions.size(), 5);
    // The heading is shown as it is and cannot be chosen.
    auto* heading = qobject_cast<QWidgetAction*>(actions[0]);
    ASSERT_NE(heading, nullptr);
    auto* label = qobject_cast<QLabel*>(heading->defaultWidget());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("Wyświetlacz"));
    EXPECT_TRUE(actions[1]->isSeparator());
    EXPECT_EQ(actions[2]->text(), QStringLiteral("&Kolor tła"));
    EXPECT_EQ(actions[2]->data().toInt(), 32828);
    EXPECT_FALSE(actions[2]->isChecked());
    QMenu* frames = actions[3]->menu();
    ASSERT_NE(frames, nullptr);
    ASSERT_EQ(frames->actions().size(), 2);
    EXPECT_FALSE(frames->actions()[0]->isChecked());
    EXPECT_TRUE(frames->actions()[1]->isChecked());
    EXPECT_EQ(frames->actions()[1]->data().toInt(), 32862);

    // Find also looks inside submenus. The list is a temporary, so the result is used before the
    // statement ends.
    EXPECT_EQ(PopupMenu::Find(PopupSample(), 32862)->text, QStringLiteral("&prosta"));
    EXPECT_EQ(PopupMenu::Find(PopupSample(), 32806)->kind, PopupItem::Title);
    EXPECT_EQ(PopupMenu::Find(PopupSample(), 1), nullptr);
}

TEST(PopupMenuTest, TrackAsksTheChooserOrTheRealMenu)
{
    std::vector<QString> seen;
    // Held in an optional so that it can be taken away halfway through the test.
    std::optional<PopupPicks> chooser;
    chooser.emplace([&](const std::vector<PopupItem>& items) {
        seen.push_back(items[2].text);
        return 32802;
    });
    EXPECT_EQ(PopupMenu::Track(PopupSample(), nullptr, 0, 0), 32802);
    // While the chooser is in place, Track asks it and opens nothing, so it has to go before the
    // real menu is tried.
    chooser.reset();
    EXPECT_EQ(seen, std::vector<QString>{QStringLiteral("&Kolor tła")});

    // The real menu: "Usuń" chosen with the keyboard, then a menu closed without a choice.
    QWidget window;
    window.resize(200, 200);
    window.show();
    // Set up before Track, which blocks until the menu closes; the timer runs while the menu is
    // open.
    QTimer::singleShot(0, [] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        menu->setActiveAction(menu->actions().last());
        UiDrive::Key(menu, Qt::Key_Return);
    });
    EXPECT_EQ(PopupMenu::Track(PopupSample(), &window, 10, 10), 32802);
    QTimer::singleShot(0, [] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget()))
            UiDrive::Key(menu, Qt::Key_Escape);
    });
    // Closing the menu without a choice gives 0, so 0 can't serve as the number of a real command.
    EXPECT_EQ(PopupMenu::Track(PopupSample(), &window, 10, 10), 0);
}
