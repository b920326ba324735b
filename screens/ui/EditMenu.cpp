/*
 * Offers the commands of an edit field and carries them out on it, from the context menu down to
 * the single setter or dialog. Tav_Edit::ContextMenu builds the menu on the stack and calls Run,
 * which sends a choice through Execute to ElementCommands. What is not a shared command returns to
 * Own. Shared commands can delete the field, so code after Execute must heed its result.
 */
#include "screens/ui/EditMenu.h"
#include "platform/UiServices.h"
#include "screens/ui/ElementChoices.h"
#include "core/AddressSpace.h"
#include "core/BazaDocument.h"
#include "screens/ElementHost.h"
#include "screens/Tav_Edit.h"
#include "screens/ui/ElementCommands.h"
#include "screens/ui/ElementDialogs.h"
#include "screens/ui/XEditProp.h"

QWidget* EditMenu::Window() const
{
    return host_.Window();
}

QString EditMenu::PointEntry() const
{
    // Only a negative address means that no point is set; 0 is a real point. Without a project no
    // name can be looked up, so point 0 then shows "Brak punktu". ElementCommands::PointEntry
    // differs here: it shows "Wartość" for a nameless point too.
    const Adres point = field_.GetPoint();
    if (point < 0)
        return QStringLiteral("Wartość");
    BazaDocument* project = host_.Project();
    const QString name = project ? project->Values().GetAddrName(point) : QString();
    return name.isEmpty() ? QStringLiteral("Brak punktu") : name;
}

std::vector<PopupItem> EditMenu::Items() const
{
    const int frame = field_.GetFrame();
    std::vector<PopupItem> items;
    items.push_back(PopupItem::Heading(QStringLiteral("Pole Edycji"), CMD_TYTUL));
    items.push_back(PopupItem::Sep());
    items.push_back(PopupItem::Cmd(QStringLiteral("W&łasności"), CMD_WLASNOSCI));
    items.push_back(PopupItem::Cmd(PointEntry(), CMD_PUNKT));
    items.push_back(PopupItem::Cmd(QStringLiteral("&Czcionka"), CMD_CZCIONKA));
    items.push_back(PopupItem::Sub(
        QStringLiteral("&Ramka"),
        {PopupItem::Cmd(QStringLiteral("&brak"), CMD_RAMKA_BRAK, frame == Tav_Edit::kNoFrame),
         PopupItem::Cmd(QStringLiteral("&prosta"), CMD_RAMKA_PROSTA, frame == Tav_Edit::kPlainFrame),
         PopupItem::Cmd(QStringLiteral("wk&lęsła"), CMD_RAMKA_WKLESLA, frame == Tav_Edit::kSunkenFrame),
         PopupItem::Cmd(QStringLiteral("&wypukła"), CMD_RAMKA_WYPUKLA, frame == Tav_Edit::kRaisedFrame)}));
    items.push_back(PopupItem::Sep());
    items.push_back(PopupItem::Cmd(QStringLiteral("Animacje"), CMD_ANIMACJE));
    // Like every element's menu, it ends with the shared commands.
    ElementCommands::AppendTail(items);
    return items;
}

void EditMenu::Run(int x, int y)
{
    if (const int command = ElementCommands::Track(host_, Items(), x, y))
        Execute(command);
}

bool EditMenu::Execute(int command)
{
    return ElementCommands::Execute(command, host_, field_, {QStringLiteral("Kasować wskazany wyświetlacz")},
                                    [this](int own) { Own(own); });
}

// The ids have a meaning only within their own menu: 32828 picks the point here but the background
// colour in DispMenu, and 32800 opens the properties here but picks the point there.
void EditMenu::Own(int command)
{
    switch (command) {
    case CMD_WLASNOSCI: {
        XEditProp dialog(Window());
        dialog.SetDocument(host_.Project());
        // The dialog gets the field itself, so its result is not needed here. Project and field
        // are both handed over before it runs.
        dialog.SetElement(&field_);
        UiServices::Get().RunModal(dialog);
        break;
    }
    case CMD_PUNKT:
        ElementChoices::PickPoint(host_, field_, Window());
        break;
    case CMD_CZCIONKA:
        ElementChoices::ChooseFont(field_, Window());
        break;
    case CMD_RAMKA_BRAK:
    case CMD_RAMKA_PROSTA:
    case CMD_RAMKA_WKLESLA:
    case CMD_RAMKA_WYPUKLA:
        // The ids of the frames follow one another from CMD_RAMKA_BRAK, so 32864 - 32861 sets
        // frame 3. A new id put between them would shift the numbers.
        field_.SetFrame(command - CMD_RAMKA_BRAK);
        break;
    case CMD_ANIMACJE:
        ElementDialogs::Program(host_).animations(field_.Animations().GetOrCreate(), kAnimationMode, Window());
        break;
    default:
        break;
    }
}

// The field's menu is opened from here, so that the element does not reach up into its dialogs.
void Tav_Edit::ContextMenu(int x, int y)
{
    EditMenu menu(ElementHost::Current(), *this);
    // The choice may delete this very element, so no member may be used after Run returns.
    menu.Run(x, y);
}
