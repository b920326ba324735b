/*
 * Builds a menu from the display's current state and turns the chosen id into a change of the
 * display. Run shows the entries and passes the choice to Execute, which leaves it to
 * ElementCommands::Execute. The shared commands are carried out there; other ids come back through
 * the callback to Own, which sets a property directly or opens a dialog. Own therefore runs inside
 * the edit that the shared code opens and commits around it.
 */
#include "screens/ui/DispMenu.h"
#include "platform/UiServices.h"
#include "screens/ui/ElementChoices.h"
#include "core/AddressSpace.h"
#include "core/BazaDocument.h"
#include "core/ui/XNazwaProf.h"
#include "platform/Dc.h"
#include "screens/ElementHost.h"
#include "screens/Tav_Disp.h"
#include "screens/ui/ElementCommands.h"
#include "screens/ui/ElementDialogs.h"
#include <QColorDialog>

QWidget* DispMenu::Window() const
{
    return host_.Window();
}

std::vector<PopupItem> DispMenu::Items() const
{
    // Frame and alignment are read each time the entries are built, so the check marks follow the
    // display. A value that matches none of the constants leaves its submenu without a mark.
    const int frame = display_.GetFrame();
    const int align = display_.GetAlignment();
    std::vector<PopupItem> items;
    items.push_back(PopupItem::Heading(QStringLiteral("Wyświetlacz"), CMD_TYTUL));
    items.push_back(PopupItem::Sep());
    items.push_back(PopupItem::Cmd(QStringLiteral("&Kolor tła"), CMD_KOLOR_TLA));
    items.push_back(PopupItem::Cmd(QStringLiteral("Tekst"), CMD_TEKST));
    items.push_back(PopupItem::Cmd(ElementCommands::PointEntry(host_, display_.GetPoint()), CMD_WARTOSC));
    items.push_back(PopupItem::Cmd(QStringLiteral("&Czcionka"), CMD_CZCIONKA));
    items.push_back(PopupItem::Sub(
        QStringLiteral("&Ramka"),
        {PopupItem::Cmd(QStringLiteral("&brak"), CMD_RAMKA_BRAK, frame == Tav_Disp::kNoFrame),
         PopupItem::Cmd(QStringLiteral("&prosta"), CMD_RAMKA_PROSTA, frame == Tav_Disp::kPlainFrame),
         PopupItem::Cmd(QStringLiteral("wk&lęsła"), CMD_RAMKA_WKLESLA, frame == Tav_Disp::kSunkenFrame),
         PopupItem::Cmd(QStringLiteral("&wypukła"), CMD_RAMKA_WYPUKLA, frame == Tav_Disp::kRaisedFrame)}));
    items.push_back(PopupItem::Sub(
        QStringLiteral("&Wyrównanie"),
        {PopupItem::Cmd(QStringLiteral("do lewej"), CMD_DO_LEWEJ, align == Tav_Disp::kLeft),
         PopupItem::Cmd(QStringLiteral("centralne"), CMD_CENTRALNE, align == Tav_Disp::kCentre),
         PopupItem::Cmd(QStringLiteral("do prawej"), CMD_DO_PRAWEJ, align == Tav_Disp::kRight)}));
    items.push_back(PopupItem::Sep());
    items.push_back(PopupItem::Cmd(QStringLiteral("Animacje tła"), CMD_ANIMACJE_TLA));
    items.push_back(PopupItem::Cmd(QStringLiteral("Animacje tekstu"), CMD_ANIMACJE_TEKSTU));
    ElementCommands::AppendTail(items);
    return items;
}

void DispMenu::Run(int x, int y)
{
    // Zero means that there is no command to carry out. Execute may delete the display, so
    // display_ must not be used after it returns.
    if (const int command = ElementCommands::Track(host_, Items(), x, y))
        Execute(command);
}

bool DispMenu::Execute(int command)
{
    // The question is the one asked before deletion. The callback may capture this because it is
    // called before Execute returns and is not needed later.
    return ElementCommands::Execute(command, host_, display_, {QStringLiteral("Kasować wskazany wyświetlacz")},
                                    [this](int own) { Own(own); });
}

void DispMenu::Own(int command)
{
    switch (command) {
    case CMD_KOLOR_TLA:
        ChooseBackColour();
        break;
    case CMD_TEKST:
        EditText();
        break;
    case CMD_WARTOSC:
        ElementChoices::PickPoint(host_, display_, Window());
        break;
    case CMD_CZCIONKA:
        ElementChoices::ChooseFont(display_, Window());
        break;
    case CMD_RAMKA_BRAK:
    case CMD_RAMKA_PROSTA:
    case CMD_RAMKA_WKLESLA:
    case CMD_RAMKA_WYPUKLA:
        // The frame number is the distance from the first id: CMD_RAMKA_WKLESLA gives 32863 -
        // 32861 = 2. The four ids must stay consecutive and in the order of the frame constants,
        // or the menu sets another frame than the one it names.
        display_.SetFrame(command - CMD_RAMKA_BRAK);
        break;
    case CMD_DO_LEWEJ:
        display_.SetAlignment(Tav_Disp::kLeft);
        break;
    case CMD_CENTRALNE:
        display_.SetAlignment(Tav_Disp::kCentre);
        break;
    case CMD_DO_PRAWEJ:
        display_.SetAlignment(Tav_Disp::kRight);
        break;
    case CMD_ANIMACJE_TLA:
        EditAnimations(true);
        break;
    case CMD_ANIMACJE_TEKSTU:
        EditAnimations(false);
        break;
    // Ids without a case here, such as the heading's, change nothing.
    default:
        break;
    }
}

void DispMenu::ChooseBackColour()
{
    QColorDialog dialog(Dc::ToQColor(display_.GetBackColour()), Window());
    dialog.setWindowTitle(QStringLiteral("Kolor"));
    // The colour is written only after this check, so a cancel leaves the display untouched.
    if (UiServices::Get().RunModal(dialog) != QDialog::Accepted)
        return;
    const QColor chosen = dialog.currentColor();
    if (chosen.isValid())
        display_.SetBackColour(Dc::FromQColor(chosen));
}

void DispMenu::EditText()
{
    XNazwaProf prompt(Window());
    prompt.SetCaption(QStringLiteral("Wprowadź tekst"));
    prompt.SetText(display_.GetTypedText());
    // An empty text is taken over like any other; only leaving the prompt without OK keeps the old
    // one.
    if (UiServices::Get().RunModal(prompt) == QDialog::Accepted)
        display_.SetTypedText(prompt.GetText());
}

void DispMenu::EditAnimations(bool background)
{
    // This is a reference to the display's own list, so GetOrCreate works on the display and not
    // on a copy. List and mode are chosen by the same flag and must stay paired: 4 goes with the
    // background list, 5 with the text list.
    AnimList& list = background ? display_.BackgroundAnimations() : display_.TextAnimations();
    ElementDialogs::Program(host_).animations(list.GetOrCreate(), background ? kBackgroundMode : kTextMode, Window());
}
