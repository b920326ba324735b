/*
 * Describes a library symbol's pop-up menu and carries out the chosen command. Run shows the
 * entries and hands the choice to Execute, which goes through the shared ElementCommands and gets
 * the symbol's own commands back in Own. Own opens one of the replaceable dialogs on a part of the
 * symbol. Host and symbol are held by reference, so both must outlive the menu object.
 */
#include "screens/ui/LibObjMenu.h"
#include "platform/UiServices.h"
#include "screens/ElementHost.h"
#include "screens/Tav_Akcja.h"
#include "screens/Tav_LibObj.h"
#include "screens/ui/ElementCommands.h"
#include "screens/ui/ElementDialogs.h"
#include "screens/ui/XAkcja.h"
#include "screens/ui/XObjProperty.h"

LibObjMenu::Dialogs LibObjMenu::Dialogs::Program(ElementHost& host)
{
    Dialogs dialogs;
    dialogs.properties = [](Tav_LibObj& symbol, QWidget* parent) { return XObjProperty::Edit(symbol, parent); };
    dialogs.animations = ElementDialogs::Program(host).animations;
    // The host is captured by reference, so these dialogs must not be used after it is gone.
    dialogs.action = [&host](Tav_Akcja& action, QWidget* parent) {
        XAkcja dialog(host, parent);
        dialog.SetAction(&action);
        return UiServices::Get().RunModal(dialog) == QDialog::Accepted;
    };
    return dialogs;
}

LibObjMenu::LibObjMenu(ElementHost& host, Tav_LibObj& symbol)
    : LibObjMenu(host, symbol, Dialogs::Program(host))
{
}

LibObjMenu::LibObjMenu(ElementHost& host, Tav_LibObj& symbol, Dialogs dialogs)
    : host_(host), symbol_(symbol), dialogs_(std::move(dialogs))
{
}

std::vector<PopupItem> LibObjMenu::Items() const
{
    std::vector<PopupItem> items;
    items.push_back(PopupItem::Heading(QStringLiteral("Obiekt"), CMD_OBIEKT));
    items.push_back(PopupItem::Sep());
    items.push_back(PopupItem::Cmd(QStringLiteral("Własności"), CMD_WLASNOSCI));
    items.push_back(PopupItem::Cmd(QStringLiteral("Animacje"), CMD_ANIMACJE));
    items.push_back(PopupItem::Cmd(QStringLiteral("Animacje tła"), CMD_ANIMACJE_TLA));
    items.push_back(PopupItem::Cmd(QStringLiteral("Akcja"), CMD_AKCJA));
    ElementCommands::AppendTail(items, {QStringLiteral("Zapisz planszę")});
    return items;
}

void LibObjMenu::Run(int x, int y)
{
    // Track gives 0 when nothing was chosen, and then no command is run.
    if (const int command = ElementCommands::Track(host_, Items(), x, y))
        Execute(command);
}

bool LibObjMenu::Execute(int command)
{
    // The question is the text for deleting; the callback runs during this call, while this object
    // is still in use.
    return ElementCommands::Execute(command, host_, symbol_, {QStringLiteral("Kasować wskazany obiekt")},
                                    [this](int own) { Own(own); });
}

void LibObjMenu::Own(int command)
{
    QWidget* parent = host_.Window();
    switch (command) {
    case CMD_WLASNOSCI:
        // Calling an empty std::function throws, so a dialog that was not supplied turns its
        // command into no action.
        if (dialogs_.properties)
            dialogs_.properties(symbol_, parent);
        break;
    case CMD_ANIMACJE:
        // The list is requested only once a dialog exists to edit it, so GetOrCreate is not called
        // for nothing.
        if (dialogs_.animations)
            dialogs_.animations(symbol_.Animations().GetOrCreate(), kMainMode, parent);
        break;
    case CMD_ANIMACJE_TLA:
        // Same dialog as for the main list, but on the symbol's second list and with mode 4
        // instead of 5.
        if (dialogs_.animations)
            dialogs_.animations(symbol_.Animations2().GetOrCreate(), kBackMode, parent);
        break;
    case CMD_AKCJA:
        if (dialogs_.action)
            dialogs_.action(symbol_.GetOrCreateAction(), parent);
        break;
    default:
        break;
    }
}
