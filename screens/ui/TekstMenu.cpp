/*
 * Builds the pop-up menu of a text element and carries out what is chosen in it. Run shows the
 * entries from Items through ElementCommands::Track and passes a non-zero command to Execute.
 * Execute hands the command to ElementCommands::Execute together with a callback for the text's
 * own commands, so the entries of the common tail need no case here. The menu keeps no state
 * between calls: the changes go straight into the text and the host.
 */
#include "screens/ui/TekstMenu.h"
#include "core/AddressSpace.h"
#include "core/BazaDocument.h"
#include "core/ui/XBaza.h"
#include "screens/ElementHost.h"
#include "screens/Tav_Tekst.h"
#include "screens/ui/ElementCommands.h"
#include "screens/ui/ElementDialogs.h"
#include "screens/ui/XCzcionka.h"

QWidget* TekstMenu::Window() const
{
    return host_.Window();
}

std::vector<PopupItem> TekstMenu::Items() const
{
    std::vector<PopupItem> items;
    items.push_back(PopupItem::Cmd(QStringLiteral("Tekst"), CMD_TEKST));
    items.push_back(PopupItem::Sep());
    items.push_back(PopupItem::Cmd(QStringLiteral("&Czcionka"), CMD_CZCIONKA));
    items.push_back(PopupItem::Sub(QStringLiteral("&Wyrównanie"),
                                   {PopupItem::Cmd(QStringLiteral("do lewej"), CMD_DO_LEWEJ),
                                    PopupItem::Cmd(QStringLiteral("centralne"), CMD_CENTRALNE),
                                    PopupItem::Cmd(QStringLiteral("do prawej"), CMD_DO_PRAWEJ)}));
    items.push_back(PopupItem::Sep());
    items.push_back(PopupItem::Cmd(QStringLiteral("Animacje"), CMD_ANIMACJE));
    items.push_back(PopupItem::Cmd(ElementCommands::PointEntry(host_, text_.GetPoint()), CMD_WARTOSC));
    ElementCommands::AppendTail(items);
    return items;
}

void TekstMenu::Run(int x, int y)
{
    // A 0 from Track means there is nothing to carry out.
    if (const int command = ElementCommands::Track(host_, Items(), x, y))
        Execute(command);
}

bool TekstMenu::Execute(int command)
{
    // Near the top left corner the copy goes right and down, elsewhere left and up.
    const CPoint anchor = text_.GetAnchor();
    // An anchor at (5, 200) gives the shifts 10 and -10: right, away from the near edge, and up.
    // An anchor of exactly 10 still counts as near.
    const ElementCommands::Shared shared{QStringLiteral("Kasować wskazany Tekst"), anchor.x <= 10 ? 10 : -10,
                                         anchor.y <= 10 ? 10 : -10};
    return ElementCommands::Execute(command, host_, text_, shared, [this](int own) {
        switch (own) {
        case CMD_TEKST:
            text_.EditText(Window());
            break;
        case CMD_CZCIONKA:
            ChooseFont();
            break;
        case CMD_DO_LEWEJ:
            text_.SetAlignment(Tav_Tekst::kLeft);
            break;
        case CMD_CENTRALNE:
            text_.SetAlignment(Tav_Tekst::kCentre);
            break;
        case CMD_DO_PRAWEJ:
            text_.SetAlignment(Tav_Tekst::kRight);
            break;
        case CMD_ANIMACJE:
            ElementDialogs::Program(host_).animations(text_.Animations().GetOrCreate(), kAnimationMode, Window());
            break;
        case CMD_WARTOSC:
            PickPoint();
            break;
        default:
            break;
        }
    });
}

void TekstMenu::ChooseFont()
{
    LogFont font = text_.GetFont();
    COLORREF colour = text_.GetColour();
    // Choose works on local copies, so a cancelled dialog leaves the text as it was.
    if (!XCzcionka::Choose(font, colour, Window()))
        return;
    text_.SetFont(font);
    text_.SetColour(colour);
    // The next new text takes them.
    ElementDefaults defaults = host_.GetDefaults();
    // The defaults are read, changed in two fields and written back, so the rest of them keep
    // their values.
    defaults.textColour = colour;
    defaults.font = font;
    host_.SetDefaults(defaults);
}

void TekstMenu::PickPoint()
{
    BazaDocument* project = host_.Project();
    if (!project)
        return;
    const Adres picked = XBaza::PickPoint(*project, -1, Window());
    // A negative answer is no choice: the text keeps its point.
    if (picked >= 0)
        text_.SetPoint(picked);
}
