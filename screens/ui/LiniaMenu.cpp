#include "screens/ui/LiniaMenu.h"
#include "core/ElementList.h"
#include "screens/ElementHost.h"
#include "screens/Tav_Linia.h"
#include "screens/ui/ElementCommands.h"
#include <memory>

LiniaMenu::LiniaMenu(ElementHost& host, Tav_Linia& line) : LiniaMenu(host, line, ElementDialogs::Program(host)) {}

LiniaMenu::LiniaMenu(ElementHost& host, Tav_Linia& line, ElementDialogs dialogs)
    : host_(host), line_(line), dialogs_(std::move(dialogs))
{
}

std::vector<PopupItem> LiniaMenu::Items()
{
    return {
        PopupItem::Heading(QStringLiteral("Linia"), CMD_LINIA),
        PopupItem::Sep(),
        PopupItem::Cmd(QStringLiteral("&Kolor"), CMD_KOLOR),
        PopupItem::Cmd(QStringLiteral("&Pióro"), CMD_PIORO),
        PopupItem::Sep(),
        PopupItem::Cmd(QStringLiteral("Animacje"), CMD_ANIMACJE),
        PopupItem::Sep(),
        PopupItem::Cmd(QStringLiteral("Kopiuj"), CMD_KOPIUJ),
        PopupItem::Cmd(QStringLiteral("Usuń"), CMD_USUN),
        PopupItem::Cmd(QStringLiteral("Na wierzch"), CMD_NA_WIERZCH),
        PopupItem::Cmd(QStringLiteral("Na spód"), CMD_NA_SPOD),
        PopupItem::Sep(),
        PopupItem::Cmd(QStringLiteral("Zapisz Obraz"), CMD_ZAPISZ_OBRAZ),
    };
}

QWidget* LiniaMenu::Parent() const
{
    return host_.Window();
}

void LiniaMenu::Exec(int x, int y)
{
    if (const int command = PopupMenu::Track(Items(), Parent(), x, y))
        Run(command);
}

bool LiniaMenu::Run(int command)
{
    bool alive = true;
    if (ElementCommands::RunShared(command, host_, line_, QStringLiteral("Kasować wskazaną linię"), alive))
        return alive;
    switch (command) {
    case CMD_KOLOR:
        ChooseColour();
        return true;
    case CMD_PIORO:
        ChoosePen();
        return true;
    case CMD_ANIMACJE:
        EditAnimations();
        return true;
    case CMD_KOPIUJ:
        Copy();
        return true;
    default:
        return true;
    }
}

void LiniaMenu::ChooseColour()
{
    COLORREF colour = line_.GetColour();
    if (!dialogs_.colour || !dialogs_.colour(colour, Parent()))
        return;
    line_.SetColour(colour);
    ElementDefaults defaults = host_.GetDefaults();
    defaults.lineColour = colour;
    host_.SetDefaults(defaults);
}

void LiniaMenu::ChoosePen()
{
    int width = line_.GetPenWidth();
    if (!dialogs_.pen || !dialogs_.pen(width, Parent()))
        return;
    line_.SetPenWidth(width);
    ElementDefaults defaults = host_.GetDefaults();
    defaults.penWidth = width;
    host_.SetDefaults(defaults);
}

void LiniaMenu::EditAnimations()
{
    if (dialogs_.animations)
        dialogs_.animations(line_.Animations().GetOrCreate(), kAnimationMode, Parent());
}

void LiniaMenu::Copy()
{
    std::unique_ptr<Tav_Linia> copy = line_.Clone();
    copy->Offset(-kCopyOffset, -kCopyOffset);
    ElementCommands::AddCopy(host_, std::move(copy));
}
