/*
 * Builds the trend's pop-up menu and carries out the choice: Run tracks the list from Items and
 * passes a nonzero command to Execute. Execute gives it to ElementCommands with a lambda that
 * handles the font and the property sheet.
 */
#include "history/ui/TrendMenu.h"
#include "history/Tav_Trend.h"
#include "screens/ElementHost.h"
#include "screens/ui/ElementCommands.h"
#include "screens/ui/XCzcionka.h"

std::vector<PopupItem> TrendMenu::Items() const
{
    std::vector<PopupItem> items{
        PopupItem::Heading(QStringLiteral("Trend"), CMD_TREND),
        PopupItem::Sep(),
        PopupItem::Cmd(QStringLiteral("&Czcionka"), CMD_CZCIONKA),
        PopupItem::Cmd(QStringLiteral("&Własności"), CMD_WLASNOSCI),
    };
    ElementCommands::AppendTail(items, {QStringLiteral("Zapisz Obraz"), true});
    return items;
}

void TrendMenu::Run(int x, int y)
{
    if (const int command = ElementCommands::Track(host_, Items(), x, y))
        Execute(command);
}

bool TrendMenu::Execute(int command)
{
    // kCopyShift is 10, so both offsets passed are -10: left and up.
    const ElementCommands::Shared shared{QStringLiteral("Kasować wskazany trend"), -kCopyShift, -kCopyShift};
    Tav_Trend& trend = trend_;
    QWidget* window = host_.Window();
    return ElementCommands::Execute(command, host_, trend, shared, [&trend, window](int own) {
        switch (own) {
        case CMD_CZCIONKA: {
            LogFont font = trend.GetFont();
            COLORREF colour = trend.GetLabelColor();
            // Choose works on local copies, so the trend keeps its font and label colour unless
            // Choose returns true.
            if (XCzcionka::Choose(font, colour, window)) {
                trend.SetFont(font);
                trend.SetLabelColor(colour);
            }
            break;
        }
        case CMD_WLASNOSCI:
            trend.Edit();
            break;
        default:
            break;
        }
    });
}
