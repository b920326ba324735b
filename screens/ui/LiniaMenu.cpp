/*
 * Describes a line's pop-up menu and carries out its commands. Exec shows the entries and passes a
 * choice to Run, which leaves the shared commands to ElementCommands and handles colour, pen and
 * animations through a callback. Colour and pen go through ElementChoices, which gets the current
 * value, a setter for the line and the project default to change with it.
 */
#include "screens/ui/LiniaMenu.h"
#include "core/ElementList.h"
#include "screens/ElementHost.h"
#include "screens/Tav_Linia.h"
#include "screens/ui/ElementChoices.h"
#include "screens/ui/ElementCommands.h"
#include <memory>

LiniaMenu::LiniaMenu(ElementHost& host, Tav_Linia& line) : LiniaMenu(host, line, ElementDialogs::Program(host)) {}

LiniaMenu::LiniaMenu(ElementHost& host, Tav_Linia& line, ElementDialogs dialogs)
    : host_(host), line_(line), dialogs_(std::move(dialogs))
{
}

// Needs no line, so the entries are the same whatever the line's state.
std::vector<PopupItem> LiniaMenu::Items()
{
    std::vector<PopupItem> items{
        PopupItem::Heading(QStringLiteral("Linia"), CMD_LINIA),
        PopupItem::Sep(),
        PopupItem::Cmd(QStringLiteral("&Kolor"), CMD_KOLOR),
        PopupItem::Cmd(QStringLiteral("&Pióro"), CMD_PIORO),
        PopupItem::Sep(),
        PopupItem::Cmd(QStringLiteral("Animacje"), CMD_ANIMACJE),
    };
    ElementCommands::AppendTail(items, {QStringLiteral("Zapisz Obraz")});
    return items;
}

QWidget* LiniaMenu::Parent() const
{
    return host_.Window();
}

void LiniaMenu::Exec(int x, int y)
{
    if (const int command = ElementCommands::Track(host_, Items(), x, y))
        Run(command);
}

bool LiniaMenu::Run(int command)
{
    // Both offsets are negative, so a copy lands 10 to the left and 10 up from the original.
    const ElementCommands::Shared shared{QStringLiteral("Kasować wskazaną linię"), -kCopyOffset, -kCopyOffset};
    return ElementCommands::Execute(command, host_, line_, shared, [this](int own) {
        if (own == CMD_KOLOR)
            ChooseColour();
        else if (own == CMD_PIORO)
            ChoosePen();
        else if (own == CMD_ANIMACJE)
            EditAnimations();
    });
}

void LiniaMenu::ChooseColour()
{
    // The lambda writes to the line, while the member pointer names the default that belongs to
    // this choice; the two must stay a matching pair.
    ElementChoices::ChooseWithDefault(host_, dialogs_.colour, line_.GetColour(), Parent(),
                                      [this](COLORREF colour) { line_.SetColour(colour); }, &ElementDefaults::lineColour);
}

void LiniaMenu::ChoosePen()
{
    ElementChoices::ChooseWithDefault(host_, dialogs_.pen, line_.GetPenWidth(), Parent(),
                                      [this](int width) { line_.SetPenWidth(width); }, &ElementDefaults::penWidth);
}

void LiniaMenu::EditAnimations()
{
    // With no dialog supplied the command does nothing, and the line's animation list is not
    // requested.
    if (dialogs_.animations)
        dialogs_.animations(line_.Animations().GetOrCreate(), kAnimationMode, Parent());
}
