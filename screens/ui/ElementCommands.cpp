/*
 * Carries out the commands that the element menus have in common and frames each menu's own
 * commands. Execute opens a ScreenEdit on the current screen, runs the command and then commits if
 * something changed. Moving to the top or bottom replaces the element with a clone, so afterwards
 * the caller's reference is as dead as after a deletion. The helpers return true when they
 * succeed, which Execute turns into whether the original element still lives.
 */
#include "screens/ui/ElementCommands.h"
#include "core/AddressSpace.h"
#include "core/BazaDocument.h"
#include "platform/Prompt.h"
#include "screens/EditedScreen.h"
#include "screens/ElementHost.h"
#include "screens/ScreenEdit.h"
#include "screens/Tav_ObrElem.h"
#include <optional>
#include <utility>

namespace {

// The host's current screen when the element is one of its elements; null otherwise.
EditedScreen* ScreenHolding(ElementHost& host, const Tav_ObrElem& element)
{
    EditedScreen* screen = host.CurrentScreen();
    if (!screen)
        return nullptr;
    // Elements are compared by address, so an equal copy on the screen does not count.
    for (Tav_Element* item : screen->Elements()) {
        if (item == &element)
            return screen;
    }
    return nullptr;
}

bool Replace(ElementHost& host, Tav_ObrElem& element, bool toTop)
{
    EditedScreen* screen = ScreenHolding(host, element);
    if (!screen)
        return false;
    // The clone is made before anything is changed, so a failure leaves selection and list as they
    // were.
    std::unique_ptr<Tav_ObrElem> copy = element.Clone();
    if (!copy)
        return false;
    host.DeselectAll();
    // The plain pointer is taken now because the move below empties copy.
    Tav_ObrElem* placed = copy.get();
    // Through the screen, so that an element that carries an id gets one as it enters.
    screen->AddElement(std::move(copy));
    ElementList& elements = screen->Elements();
    // The new element enters on top and is moved to index 0 only for the bottom. With A, B, C and
    // B sent down, the list goes from A, B, C, B2 to B2, A, B, C, and deleting the old B leaves
    // B2, A, C.
    if (!toTop && elements.Detach(placed))
        elements.InsertBefore(placed, 0);
    elements.Delete(&element);
    return true;
}

}   // namespace

namespace ElementCommands {

void AppendTail(std::vector<PopupItem>& items, const Tail& tail)
{
    if (tail.separatorBefore)
        items.push_back(PopupItem::Sep());
    items.push_back(PopupItem::Cmd(QStringLiteral("Kopiuj"), CMD_KOPIUJ));
    items.push_back(PopupItem::Cmd(QStringLiteral("Usuń"), CMD_USUN));
    items.push_back(PopupItem::Cmd(QStringLiteral("Na wierzch"), CMD_NA_WIERZCH));
    items.push_back(PopupItem::Cmd(QStringLiteral("Na spód"), CMD_NA_SPOD));
    items.push_back(PopupItem::Sep());
    items.push_back(PopupItem::Cmd(tail.save, CMD_ZAPISZ_PLANSZE));
}

bool Execute(int command, ElementHost& host, Tav_ObrElem& element, const Shared& shared,
             const std::function<void(int command)>& own)
{
    // Saving is dealt with first, so it runs outside any ScreenEdit.
    if (command == CMD_ZAPISZ_PLANSZE) {
        host.SaveScreen();
        return true;
    }
    // The edit must exist before the command runs and be committed after it. Without a current
    // screen it stays empty, and the menu's own commands still run.
    std::optional<ScreenEdit> edit;
    if (EditedScreen* screen = host.CurrentScreen())
        edit.emplace(*screen, [&host] { host.DeselectAll(); });
    bool alive = true;
    switch (command) {
    case CMD_USUN:
        // Delete gives false when the user declines, so alive stays true and the caller may go on
        // using the element.
        alive = !Delete(host, element, shared.deleteQuestion);
        break;
    case CMD_NA_WIERZCH:
        alive = !MoveToTop(host, element);
        break;
    case CMD_NA_SPOD:
        alive = !MoveToBottom(host, element);
        break;
    case CMD_KOPIUJ:
        if (std::unique_ptr<Tav_ObrElem> copy = element.Clone()) {
            // The copy is shifted before it joins the screen; the original does not move.
            copy->Offset(shared.copyDx, shared.copyDy);
            AddCopy(host, std::move(copy));
        }
        break;
    default:
        if (own)
            own(command);
        break;
    }
    if (edit)
        edit->CommitIfChanged();
    return alive;
}

int Track(ElementHost& host, const std::vector<PopupItem>& items, int x, int y)
{
    return PopupMenu::Track(items, host.Window(), x, y);
}

bool AddCopy(ElementHost& host, std::unique_ptr<Tav_ObrElem> copy)
{
    EditedScreen* screen = host.CurrentScreen();
    // On failure the copy is destroyed with the parameter, so the caller keeps nothing to release.
    if (!screen || !copy)
        return false;
    screen->AddElement(std::move(copy));
    return true;
}

bool Delete(ElementHost& host, Tav_ObrElem& element, const QString& question)
{
    // The element is looked up before the question, so nobody is asked about an element that is
    // not on the current screen.
    EditedScreen* screen = ScreenHolding(host, element);
    if (!screen)
        return false;
    if (Prompt::Show(question, Prompt::YesNo | Prompt::IconQuestion, QString(), host.Window()) != Prompt::AnswerYes)
        return false;
    // The selection is dropped while the element still exists, so that it cannot go on referring
    // to a deleted one.
    host.DeselectAll();
    return screen->Elements().Delete(&element) != -1;
}

bool MoveToTop(ElementHost& host, Tav_ObrElem& element)
{
    return Replace(host, element, true);
}

bool MoveToBottom(ElementHost& host, Tav_ObrElem& element)
{
    return Replace(host, element, false);
}

QString PointEntry(ElementHost& host, int32_t point)
{
    // Address 0 is a valid point. A missing project or an empty name falls through to the same
    // text as no point at all.
    if (point >= 0) {
        if (BazaDocument* project = host.Project()) {
            const QString name = project->Values().GetAddrName(point);
            if (!name.isEmpty())
                return name;
        }
    }
    return QStringLiteral("Wartość");
}

}   // namespace ElementCommands
