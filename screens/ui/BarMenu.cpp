/*
 * Builds a rectangle's pop-up menu and applies its commands to the element. Exec shows the entries
 * and hands a non-zero choice to Run; ElementCommands carries out the shared commands there and
 * calls back for the menu's own ones. Those go to small helpers that open a dialog from dialogs_
 * and write its answer into the bar. The dialogs are passed in as callables, and the helpers here
 * that call one directly do nothing when it is empty.
 */
#include "screens/ui/BarMenu.h"
#include "core/AddressSpace.h"
#include "core/BazaDocument.h"
#include "core/ElementList.h"
#include "screens/ElementHost.h"
#include "screens/Tav_Bar.h"
#include "screens/ui/ElementChoices.h"
#include "screens/ui/ElementCommands.h"
#include <memory>

BarMenu::BarMenu(ElementHost& host, Tav_Bar& bar) : BarMenu(host, bar, ElementDialogs::Program(host)) {}

BarMenu::BarMenu(ElementHost& host, Tav_Bar& bar, ElementDialogs dialogs)
    : host_(host), bar_(bar), dialogs_(std::move(dialogs))
{
}

std::vector<PopupItem> BarMenu::Items() const
{
    std::vector<PopupItem> items{
        PopupItem::Heading(QStringLiteral("Prostokąt"), CMD_PROSTOKAT),
        PopupItem::Sep(),
        PopupItem::Cmd(QStringLiteral("&Kolor"), CMD_KOLOR),
        PopupItem::Sub(QStringLiteral("&Ramka"),
                       {
                           PopupItem::Cmd(QStringLiteral("&brak"), CMD_RAMKA_BRAK),
                           PopupItem::Cmd(QStringLiteral("&prosta"), CMD_RAMKA_PROSTA),
                           PopupItem::Cmd(QStringLiteral("wk&lęsła"), CMD_RAMKA_WKLESLA),
                           PopupItem::Cmd(QStringLiteral("&wypukła"), CMD_RAMKA_WYPUKLA),
                       }),
        PopupItem::Sep(),
        PopupItem::Cmd(QStringLiteral("Animacje"), CMD_ANIMACJE),
        PopupItem::Cmd(PointEntry(QStringLiteral("X"), bar_.GetWidthPoint()), CMD_PUNKT_X),
        PopupItem::Cmd(PointEntry(QStringLiteral("Y"), bar_.GetHeightPoint()), CMD_PUNKT_Y),
        PopupItem::Cmd(QStringLiteral("Tło"), CMD_TLO),
    };
    ElementCommands::AppendTail(items, {QStringLiteral("Zapisz planszę")});
    return items;
}

QString BarMenu::PointEntry(const QString& axis, Adres point) const
{
    QString text = QStringLiteral("% ") + axis + QStringLiteral(" = ");
    // Address 0 is a real point and only a negative one means none. Without a project there is no
    // address space to ask, so the entry also ends after "= ".
    if (point >= 0) {
        if (BazaDocument* project = host_.Project())
            text += project->Values().GetAddrName(point);
    }
    return text;
}

QWidget* BarMenu::Parent() const
{
    return host_.Window();
}

void BarMenu::Exec(int x, int y)
{
    // The entries are built anew for each opening, so the X and Y lines show the points the bar
    // has now.
    if (const int command = ElementCommands::Track(host_, Items(), x, y))
        Run(command);
}

bool BarMenu::Run(int command)
{
    const ElementCommands::Shared shared{QStringLiteral("Kasować wskazany prostokąt"), -kCopyOffset, -kCopyOffset};
    return ElementCommands::Execute(command, host_, bar_, shared, [this](int own) {
        switch (own) {
        case CMD_KOLOR:
            ChooseFill();
            break;
        case CMD_RAMKA_BRAK:
        case CMD_RAMKA_PROSTA:
        case CMD_RAMKA_WKLESLA:
        case CMD_RAMKA_WYPUKLA:
            // The four frame commands have consecutive codes, so the distance from the first is
            // the style: CMD_RAMKA_WKLESLA gives 32863 - 32861 = 2. A new frame command must keep
            // this order.
            bar_.SetFrameStyle(own - CMD_RAMKA_BRAK);
            break;
        case CMD_ANIMACJE:
            EditAnimations();
            break;
        case CMD_PUNKT_X:
            ChoosePoint(true);
            break;
        case CMD_PUNKT_Y:
            ChoosePoint(false);
            break;
        case CMD_TLO:
            ChooseBackground();
            break;
        default:
            break;
        }
    });
}

void BarMenu::ChooseFill()
{
    // The lambda colours this bar, and the member pointer tells the shared helper which project
    // default goes with the choice.
    ElementChoices::ChooseWithDefault(host_, dialogs_.colour, bar_.GetFillColour(), Parent(),
                                      [this](COLORREF colour) { bar_.SetFillColour(colour); }, &ElementDefaults::fillColour);
}

void BarMenu::ChooseBackground()
{
    // The dialog works on a local copy, so the bar keeps its background unless the dialog answers
    // true.
    COLORREF colour = bar_.GetBackColour();
    if (dialogs_.colour && dialogs_.colour(colour, Parent()))
        bar_.SetBackColour(colour);
}

// Cancel in the picker takes the point away: with neither point left the element is a plain
// rectangle again, and its record ends after the conditions.
void BarMenu::ChoosePoint(bool width)
{
    // Without a dialog there is no answer to store, so the point stays; this differs from a
    // cancelled pick, which is stored.
    if (!dialogs_.point)
        return;
    const Adres chosen = dialogs_.point(width ? bar_.GetWidthPoint() : bar_.GetHeightPoint(), Parent());
    if (width)
        bar_.SetWidthPoint(chosen);
    else
        bar_.SetHeightPoint(chosen);
}

void BarMenu::EditAnimations()
{
    // GetOrCreate gives the dialog a list to fill even when the bar has no conditions yet.
    if (dialogs_.animations)
        dialogs_.animations(bar_.Animations().GetOrCreate(), kAnimationMode, Parent());
}
